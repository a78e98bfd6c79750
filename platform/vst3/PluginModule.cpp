/*
 * Counts nested module entries under one mutex and keeps the handle of the outermost one. Path and
 * folder do not depend on that count: each is worked out on first use and then kept.
 */
#include "platform/vst3/PluginModule.h"

#include "platform/ModulePath.h"

#include <mutex>

namespace Steinberg::Vst
{
namespace
{
std::mutex gEntryMutex;
int gEntryCount = 0;
void* gHandle = nullptr;

// Exists for its address, which lies inside this library and so leads Path to the right file.
void LocalAnchor()
{
}
}

bool PluginModule::Enter(void* sharedLibraryHandle)
{
    std::lock_guard<std::mutex> lock(gEntryMutex);
    if (gEntryCount++ == 0)
        gHandle = sharedLibraryHandle;
    return true;
}

bool PluginModule::Exit()
{
    std::lock_guard<std::mutex> lock(gEntryMutex);
    if (gEntryCount == 0)
        return false;
    if (--gEntryCount == 0)
        gHandle = nullptr;
    return true;
}

int PluginModule::EntryCount()
{
    std::lock_guard<std::mutex> lock(gEntryMutex);
    return gEntryCount;
}

void* PluginModule::Handle()
{
    std::lock_guard<std::mutex> lock(gEntryMutex);
    return gHandle;
}

const std::string& PluginModule::Path()
{
    static const std::string path = Platform::ModulePath::OfAddress(reinterpret_cast<const void*>(&LocalAnchor));
    return path;
}

const std::string& PluginModule::Folder()
{
    static const std::string folder = [] {
        const std::string& path = Path();
        // "/a/b/x.so" gives "/a/b/"; a path without a slash gives an empty string.
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }();
    return folder;
}
}
