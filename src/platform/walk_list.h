// A list kept in a fixed order that a pass can walk while the callbacks it makes add and remove
// entries: the cursor follows the entry being called, so each entry present when the walk
// reaches its place is visited once, and none is skipped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// `Order` gives each entry its fixed place (lower first); no two entries share one.
template <class T, std::uint64_t (*Order)(const T*)>
class WalkList {
public:
    void Insert(T* item) {
        const auto at = Find(item);
        if (at != items_.end() && *at == item) return;
        const size_t index = static_cast<size_t>(at - items_.begin());
        items_.insert(at, item);
        if (walking_ && index <= cursor_) ++cursor_;  // the one being called moved up
    }
    void Remove(T* item) {
        const auto at = Find(item);
        if (at == items_.end() || *at != item) return;
        const size_t index = static_cast<size_t>(at - items_.begin());
        items_.erase(at);
        // The one being called (or one before it) went: the next one is now one place lower.
        if (walking_ && index <= cursor_) --cursor_;
    }
    template <class Visit>
    void Walk(Visit&& visit) {
        walking_ = true;
        for (cursor_ = 0; cursor_ < items_.size(); ++cursor_) visit(items_[cursor_]);
        walking_ = false;
    }
    void Reserve(size_t count) { items_.reserve(count); }
    size_t Capacity() const { return items_.capacity(); }
    template <class Pred>
    void EraseIf(Pred&& pred) {
        std::erase_if(items_, pred);
    }
    void Clear() { items_.clear(); }

private:
    typename std::vector<T*>::iterator Find(T* item) {
        return std::lower_bound(items_.begin(), items_.end(), Order(item),
                                [](const T* a, std::uint64_t o) { return Order(a) < o; });
    }
    std::vector<T*> items_;
    size_t cursor_ = 0;
    bool walking_ = false;
};

}  // namespace engine
