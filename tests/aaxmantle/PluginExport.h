#pragma once

#include <dlfcn.h>

#include <string>

namespace SolvaneTest
{
// A function the test plug-in at `path` exports, looked up in the copy the fake host already
// loaded (never loading a second one); null when that plug-in is not loaded or lacks the symbol.
template <typename Function>
Function FindPluginExport(const std::string& path, const char* name)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(handle, name));
    dlclose(handle);
    return function;
}
}
