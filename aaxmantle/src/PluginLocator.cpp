#include "aaxmantle/src/PluginLocator.h"

#include "basictools/CLog.h"
#include "platform/ModulePath.h"

#include <fstream>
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
}

std::string PluginLocator::BundleModule(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + ".vst3/Contents/x86_64-linux/" + name + ".so";
}

std::vector<std::string> PluginLocator::Folders()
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
    folders.push_back("/usr/local/lib/vst3");
    folders.push_back("/usr/lib/vst3");
    return folders;
}

std::vector<std::string> PluginLocator::CandidateFiles(const std::string& name)
{
    std::vector<std::string> files;
    for (const std::string& folder : Folders())
        files.push_back(BundleModule(folder, name));
    return files;
}

std::string PluginLocator::FindPluginFile(const std::string& name)
{
    for (const std::string& candidate : CandidateFiles(name))
    {
        std::ifstream file(candidate, std::ios::binary);
        if (file.is_open())
            return candidate;
        VELMORA_LOG("fakehost", CLog::kWarning, "VST file not found on ", candidate);
    }
    return {};
}

void PluginLocator::SetFoldersForTesting(std::vector<std::string> folders)
{
    std::lock_guard<std::mutex> guard(OverrideLock());
    OverrideFolders() = std::move(folders);
}
