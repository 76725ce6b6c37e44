#include "world/level/level_library.h"

#include <utility>

#include "platform/engine.h"

namespace game::level {

LevelLibrary* LevelLibrary::Of(engine::Engine& engine) {
    return engine.module<LevelLibrary>();
}

LevelLibrary::Entry* LevelLibrary::Find(const std::string& file, const std::string& text) {
    if (!last_ || last_->file != file || last_->text != text) return nullptr;
    return last_.get();
}

LevelLibrary::Entry& LevelLibrary::Keep(std::string file, std::string text, LevelData data) {
    last_ = std::make_unique<Entry>();
    last_->file = std::move(file);
    last_->text = std::move(text);
    last_->data = std::move(data);
    return *last_;
}

}  // namespace game::level
