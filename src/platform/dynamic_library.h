// Libraries the game opens when it first needs them rather than links: a linked library is mapped
// and relocated at every launch, with everything it pulls in, even by a player who never uses it.
#pragma once

#include <string>

namespace engine {

// A shared library opened by its soname with dlopen and never closed: the functions bound from it
// stay valid for the rest of the process. Open once (a function-local static) and keep it.
class DynamicLibrary {
public:
    explicit DynamicLibrary(const char* soname);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Points `function` at the library's symbol `name`; a symbol the library lacks leaves it null
    // and makes the library incomplete.
    template <class Function>
    void Bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(Symbol(name));
    }

    // Opened and every bound symbol found.
    bool ok() const { return handle_ && missing_.empty(); }
    // Why it is not ok(), for a message that starts with what the library is for ("The web
    // library"): "... libcurl.so.4 cannot be loaded (dlerror's text)" or "... is too old (it lacks
    // curl_multi_init)". Empty when ok().
    std::string Failure(const std::string& what) const;

private:
    void* Symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string openError_;
    std::string missing_;  // the first symbol not found
};

}  // namespace engine
