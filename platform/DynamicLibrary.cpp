/*
 * Wraps the system loader so that a failed load yields a readable text and a null handle is
 * ignored by lookup and closing.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace Platform
{
void* DynamicLibrary::Open(const std::string& path, std::string& errorText)
{
    if (path.empty())
    {
        // dlopen("") would hand back the main program.
        errorText = "empty library path";
        return nullptr;
    }
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        // Reading the message also clears it, so it is fetched once and kept.
        const char* text = ::dlerror();
        errorText = text ? text : "cannot load " + path;
    }
    return handle;
}

void* DynamicLibrary::Symbol(void* handle, const char* name)
{
    if (!handle || !name)
        return nullptr;
    return ::dlsym(handle, name);
}

void DynamicLibrary::Close(void* handle)
{
    if (handle)
        ::dlclose(handle);
}
}
