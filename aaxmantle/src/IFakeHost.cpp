#include "aaxmantle/src/IFakeHost.h"

#include "basictools/CLog.h"
#include "platform/DynamicLibrary.h"

void* IFakeHost::OpenPluginLibrary(const std::string& path, std::string& errorText)
{
    void* library = nullptr;
    if (!path.empty())
        library = Platform::DynamicLibrary::Open(path, errorText);
    else
        errorText = "no plug-in file";
    if (library)
        VELMORA_LOG("process", CLog::kNotice, "Loaded.");
    else
        VELMORA_LOG("process", CLog::kNotice, "Library not found - Path = ", path, " (", errorText, ")");
    return library;
}
