#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace engine {

DynamicLibrary::DynamicLibrary(const char* soname) : soname_(soname) {
    // Bound now, not on the first call: a missing symbol shows here rather than as a crash later.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        openError_ = why ? why : "";
    }
}

void* DynamicLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol && missing_.empty()) missing_ = name;
    return symbol;
}

std::string DynamicLibrary::Failure(const std::string& what) const {
    if (!handle_)
        return what + ' ' + soname_ + " cannot be loaded" +
               (openError_.empty() ? std::string() : " (" + openError_ + ")");
    if (!missing_.empty()) return what + ' ' + soname_ + " is too old (it lacks " + missing_ + ")";
    return {};
}

}  // namespace engine
