#include "aaxmantle/src/PluginLocator.h"

#include "basictools/CLog.h"
#include "platform/ModulePath.h"

#include <fstream>
#include <initializer_list>
#include <mutex>

namespace
{
std::mutex& OverrideLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& OverrideFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

void Anchor() {}

// The test override, else the wrapper's own folder and then the system folders given.
std::vector<std::string> FoldersWith(std::initializer_list<const char*> systemFolders)
{
    {
        std::lock_guard<std::mutex> guard(OverrideLock());
        if (!OverrideFolders().empty())
            return OverrideFolders();
    }
    std::vector<std::string> folders;
    const std::string self = Platform::ModulePath::OfAddress(reinterpret_cast<const void*>(&Anchor));
    const size_t slash = self.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        folders.push_back(self.substr(0, slash));
    for (const char* folder : systemFolders)
        folders.emplace_back(folder);
    return folders;
}

std::string FirstReadable(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
    {
        std::ifstream file(candidate, std::ios::binary);
        if (file.is_open())
            return candidate;
        VELMORA_LOG("fakehost", CLog::kWarning, "VST file not found on ", candidate);
    }
    return {};
}
}

std::string PluginLocator::BundleModule(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + ".vst3/Contents/x86_64-linux/" + name + ".so";
}

std::vector<std::string> PluginLocator::Folders()
{
    return FoldersWith({"/usr/local/lib/vst3", "/usr/lib/vst3"});
}

std::vector<std::string> PluginLocator::Vst2Folders()
{
    return FoldersWith({"/usr/local/lib/vst", "/usr/lib/vst"});
}

std::string PluginLocator::Vst2Module(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + ".so";
}

std::vector<std::string> PluginLocator::CandidateFiles(const std::string& name)
{
    std::vector<std::string> files;
    for (const std::string& folder : Folders())
        files.push_back(BundleModule(folder, name));
    return files;
}

std::vector<std::string> PluginLocator::Vst2CandidateFiles(const std::string& name)
{
    std::vector<std::string> files;
    for (const std::string& folder : Vst2Folders())
        files.push_back(Vst2Module(folder, name));
    return files;
}

std::string PluginLocator::FindPluginFile(const std::string& name)
{
    return FirstReadable(CandidateFiles(name));
}

std::string PluginLocator::FindVst2PluginFile(const std::string& name)
{
    return FirstReadable(Vst2CandidateFiles(name));
}

void PluginLocator::SetFoldersForTesting(std::vector<std::string> folders)
{
    std::lock_guard<std::mutex> guard(OverrideLock());
    OverrideFolders() = std::move(folders);
}
