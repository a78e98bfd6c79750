/*
 * Finds resource files and libraries by trying a list of folders in order, and derives product
 * name and data folder from the path of the loaded module. The list is built on first use from
 * paths fixed in the constructor. mListLock guards the list and the preferred resources folder,
 * and lookups work on copies so that no file access happens under the lock. The lock is not
 * recursive, so EnsureSearchPaths has to run before a method takes it.
 */
#include "basictools/Resources.h"

#include "basictools/CLog.h"
#include "basictools/pathutils.h"
#include "platform/KnownFolders.h"
#include "platform/ModulePath.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Velmora
{
namespace
{
constexpr const char* kChannel = "description";

bool Exists(const std::string& path)
{
    std::error_code ec;
    // The error_code form does not throw for a folder that cannot be read; that counts as not
    // found. A directory counts as existing.
    return std::filesystem::exists(path, ec);
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::string WithTrailingSlash(const std::string& folder)
{
    // An empty folder stays empty: adding a slash would turn it into the root.
    return (folder.empty() || folder.back() == '/') ? folder : folder + "/";
}

// Its address tells which loaded file holds this code.
void Anchor() {}
}

Resources::Resources()
    : Resources(GetDyLibFullPath(), [] {
          std::string folder;
          pathutils::GetKnownFolderPath(pathutils::KnownFolderId::ProgramData, folder);
          return folder;
      }())
{
}

Resources::Resources(const std::string& modulePath, const std::string& programDataFolder)
    : mProgramDataFolder(programDataFolder), mModulePath(modulePath)
{
    CLog* log = CLog::GetInstance();
    log->Log(kChannel, CLog::kInfo, "[CONF] ProgramData Path : ", mProgramDataFolder);
    if (mProgramDataFolder.empty())
        log->Log(kChannel, CLog::kError, "[CONF] ProgramData not found - Path : ", mProgramDataFolder);
    // Later paths are made by appending "/Velmora/", so a slash left here would be doubled. A
    // folder of only slashes ends up empty, which GetUserDataFolder treats as missing.
    while (!mProgramDataFolder.empty() && (mProgramDataFolder.back() == '/' || mProgramDataFolder.back() == '\\'))
        mProgramDataFolder.pop_back();

    log->Log(kChannel, CLog::kNotice, "[CONF] GetDyLibFullPath filename:", mModulePath);
    if (!mModulePath.empty())
    {
        // The file name of the module without its extension, so renaming the module also changes
        // its data folder.
        mProductName = pathutils::RemoveFileExtension(pathutils::GetFileName(mModulePath));
        // Makes a module under this older name share the data folder of the newer one.
        if (mProductName == "Tonarium 3")
            mProductName = "Tonarium 4";
        log->Log(kChannel, CLog::kNotice, "[CONF] productname:", mProductName);
    }
    else
    {
        log->Log(kChannel, CLog::kNotice, "[CONF] DyLibFullPath not found - Path : ");
    }
}

Resources::~Resources() = default;

std::string Resources::GetUserDataFolder() const
{
    // With either part missing, the joined path would name a wrong folder, so the result is empty.
    // Nothing is created here.
    if (mProgramDataFolder.empty() || mProductName.empty())
        return {};
    return mProgramDataFolder + "/Velmora/" + mProductName;
}

std::string Resources::MakeUserDataFolder(std::string& error) const
{
    return Platform::KnownFolders::InstrumentDataIn(mProgramDataFolder, mProductName, error);
}

// Builds the list once, however many threads ask. The first test avoids the lock when the list
// exists; the second catches a thread that waited while another built it.
void Resources::EnsureSearchPaths()
{
    if (mListBuilt.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(mListLock);
    if (mListBuilt.load(std::memory_order_relaxed))
        return;

    CLog* log = CLog::GetInstance();
    const std::string binary = pathutils::GetParentFolder(mModulePath) + "/";
    log->Log(kChannel, CLog::kNotice, "[CONF] Get Current Binary Folder absolute path:", binary);
    const std::string above = pathutils::GetParentFolder(binary);
    const std::string workingCopy =
        pathutils::GetParentFolder(pathutils::GetParentFolder(pathutils::GetParentFolder(mModulePath))) +
        "/data/resources/";
    log->Log(kChannel, CLog::kNotice, "[CONF] Get Working copy resources folder:", workingCopy);
    const std::string productData = mProgramDataFolder + "/Velmora/" + mProductName + "/";
    log->Log(kChannel, CLog::kNotice, "[CONF] Get Program Data Product Absolute path:", productData);

    // The order is the priority, since Find stops at the first match. Every entry ends with a
    // slash or is empty, because Find puts the name straight behind it.
    mSearchPaths.insert(mSearchPaths.end(), {
                                                binary,
                                                binary + "resources/",
                                                above + "/resources/",
                                                above + "/",
                                                std::string(), // the current directory
                                                workingCopy,
                                                productData,
                                                productData + "resources/",
                                            });
    // Set last: a thread that sees true through the acquire load also sees the complete list.
    mListBuilt.store(true, std::memory_order_release);
}

std::vector<std::string> Resources::GetSearchPaths()
{
    EnsureSearchPaths();
    std::lock_guard<std::mutex> lock(mListLock);
    // A copy, so the caller can go through it without the lock.
    return mSearchPaths;
}

bool Resources::FindFile(const std::string& name, std::string& folder, bool warn)
{
    return Find(name, folder, warn, false);
}

// Leaves out relative folders, among them the current directory.
bool Resources::FindLibrary(const std::string& name, std::string& folder, bool warn)
{
    return Find(name, folder, warn, true);
}

// Gives back the folder, not the full path: folder + name is the file found. When a relative name
// is not found, folder keeps its old content.
bool Resources::Find(const std::string& name, std::string& folder, bool warn, bool installFoldersOnly)
{
    EnsureSearchPaths();
    CLog* log = CLog::GetInstance();
    const int missLevel = warn ? CLog::kWarning : CLog::kInfo;

    if (IsAbsolute(name))
    {
        // An absolute name is complete by itself, so an empty folder keeps folder + name correct.
        // No list is searched.
        folder.clear();
        if (Exists(name))
            return true;
        log->Log(kChannel, missLevel, "[CONF] File not found: ", name);
        return false;
    }

    // Several plug-in instances share the list: work on a copy taken under its lock.
    std::string resourcesFolder;
    std::vector<std::string> searchPaths;
    {
        std::lock_guard<std::mutex> lock(mListLock);
        resourcesFolder = mResourcesFolder;
        searchPaths = mSearchPaths;
    }

    // A library must not be picked up from wherever the host happens to run.
    const auto usable = [installFoldersOnly](const std::string& candidateFolder) {
        return !installFoldersOnly || IsAbsolute(candidateFolder);
    };

    // The preferred folder goes ahead of the whole list.
    if (!resourcesFolder.empty() && usable(resourcesFolder))
    {
        const std::string candidate = resourcesFolder + name;
        if (Exists(candidate))
        {
            folder = resourcesFolder;
            log->Log(kChannel, CLog::kInfo, "[CONF] File found on ", candidate);
            return true;
        }
    }

    // Gathered only for the message logged when nothing matches.
    std::string tried;
    for (const std::string& entry : searchPaths)
    {
        if (!usable(entry))
            continue;
        const std::string candidate = entry + name;
        if (Exists(candidate))
        {
            folder = entry;
            log->Log(kChannel, CLog::kInfo, "[CONF] File found on ", candidate);
            return true;
        }
        tried += candidate;
        tried += '\n';
    }
    log->Log(kChannel, missLevel, "[CONF] File not found on ", tried);
    return false;
}

// Compares paths against the preferred folder and the list.
bool Resources::IsInResourceFolders(const std::string& path)
{
    EnsureSearchPaths();
    std::lock_guard<std::mutex> lock(mListLock);
    if (pathutils::IsInsideFolder(path, mResourcesFolder))
        return true;
    for (const std::string& entry : mSearchPaths)
    {
        // The empty entry is wherever the host runs: no resource folder.
        if (!entry.empty() && pathutils::IsInsideFolder(path, entry))
            return true;
    }
    return false;
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    CLog::GetInstance()->Log(kChannel, CLog::kInfo, "AddNewResourcesPath : ", folder);
    EnsureSearchPaths();
    if (folder.empty())
        return;
    const std::string entry = WithTrailingSlash(folder);
    std::lock_guard<std::mutex> lock(mListLock);
    // Adding a folder again moves it to the front instead of listing it twice. The slash is
    // already in place, so "/x" and "/x/" count as one folder.
    std::erase(mSearchPaths, entry);
    mSearchPaths.insert(mSearchPaths.begin(), entry);
    // The newest folder also becomes the preferred one, replacing an earlier choice.
    mResourcesFolder = entry;
}

// Changes the preferred folder alone and leaves the search list as it is. An empty folder removes
// the preference.
void Resources::SetResourcesFolder(const std::string& folder)
{
    const std::string entry = WithTrailingSlash(folder);
    std::lock_guard<std::mutex> lock(mListLock);
    mResourcesFolder = entry;
}

std::string Resources::GetResourcesFolder() const
{
    std::string folder;
    {
        // Held just for the copy, so logging happens outside the lock.
        std::lock_guard<std::mutex> lock(mListLock);
        folder = mResourcesFolder;
    }
    if (folder.empty())
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Resources Folder not yet defined");
    return folder;
}

// For a file directly inside a folder called "data", gives the folder above it and true: /a/data/x
// gives /a. Otherwise gives the file's own folder and false, so folder is set either way.
bool Resources::GetDataFolder(const std::string& path, std::string& folder)
{
    const std::string parent = pathutils::GetParentFolder(path);
    if (pathutils::GetFileName(parent) == "data")
    {
        folder = pathutils::GetParentFolder(parent);
        return true;
    }
    folder = parent;
    return false;
}

std::string Resources::GetDyLibFullPath()
{
    // An address inside this code leads to the library that contains it, even when a host
    // executable loaded that library. An empty path is reported but still returned, and the
    // constructor copes with it.
    std::string path = Platform::ModulePath::OfAddress(reinterpret_cast<const void*>(&Anchor));
    if (path.empty())
        std::fputs("GetDyLibFullPath: no loaded file holds this code\n", stderr);
    return path;
}

std::string Resources::GetHostFullPath()
{
    std::string path = Platform::ModulePath::Executable();
    if (path.empty())
        std::fputs("GetHostFullPath failed\n", stderr);
    return path;
}

namespace
{
// The whole stem must match, with or without the "lib" prefix of shared libraries:
// "libwrapperlibtests.so" matches "wrapperlibtests", a longer name does not.
bool ModuleNamed(const std::string& modulePath, const char* name)
{
    const std::string stem = pathutils::RemoveFileExtension(pathutils::GetFileName(modulePath));
    return stem == name || stem == std::string("lib") + name;
}
}

bool IsRunningInVeziVarozedOraTests(const std::string& modulePath)
{
    return ModuleNamed(modulePath, "jucevelmoralibtests");
}

bool IsRunningInVeziVarozedOraTests()
{
    // Asks about the module holding this code, not about the host executable.
    return IsRunningInVeziVarozedOraTests(Resources::GetDyLibFullPath());
}

bool IsRunningInWrapperLibTests(const std::string& modulePath)
{
    return ModuleNamed(modulePath, "wrapperlibtests");
}

bool IsRunningInWrapperLibTests()
{
    return IsRunningInWrapperLibTests(Resources::GetDyLibFullPath());
}
}
