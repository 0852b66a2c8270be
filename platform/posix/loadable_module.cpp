/*
 * Loads a module and finds one symbol in it; null means failure, with the reason in `why`.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>

namespace platform {

void* symbol_of_module(const std::filesystem::path& path, const char* symbol, std::string& why) {
    // RTLD_NOW makes an unresolved function fail here, not when first called.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        why = error ? error : path.string() + " cannot be loaded";
        return nullptr;
    }
    void* found = ::dlsym(handle, symbol);
    if (!found) why = path.string() + " has no " + symbol;
    return found;
}

}  // namespace platform
