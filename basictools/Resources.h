#pragma once

#include "basictools/CSingleton.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora
{
// Finds the instrument's read-only files by name: first in the resources folder set by the
// plug-in, then along a fixed list of folders derived from this library's own location and
// from the machine's program-data folder. Every folder it hands out ends with "/" (or is
// empty: the current directory).
class Resources : public CSingleton<Resources>
{
public:
    ~Resources() override;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // On success the folder holds where the file was found (empty for an absolute name);
    // the full path is that folder followed by the name. warn makes a miss a warning.
    bool FindFile(const std::string& name, std::string& folder, bool warn = false);

    // As FindFile, for a library about to be loaded: only the resources folder and the
    // install's own folders are searched, never the current directory.
    bool FindLibrary(const std::string& name, std::string& folder, bool warn = false);

    // Whether the path, resolved, lies inside the resources folder or a folder of the search
    // list (the current directory excepted): where files that name other files may point.
    bool IsInResourceFolders(const std::string& path);

    // Builds the search list once.
    void EnsureSearchPaths();
    std::vector<std::string> GetSearchPaths();

    // Puts the folder at the head of the search list and makes it the resources folder.
    void AddNewResourcesPath(const std::string& folder);
    void SetResourcesFolder(const std::string& folder);
    std::string GetResourcesFolder() const;

    // The base folder of a resources path: its parent, or the parent's parent (and true)
    // when the parent is a "data" folder.
    static bool GetDataFolder(const std::string& path, std::string& folder);

    // The machine's program-data folder without a trailing "/", "" when unknown.
    const std::string& GetProgramDataFolder() const { return mProgramDataFolder; }
    // This library's file name without folder and extension.
    const std::string& GetProductName() const { return mProductName; }
    // The instrument's own data folder, program data/Velmora/<product>: everything it writes goes
    // there, never into its bundle. "" when either part is unknown.
    std::string GetUserDataFolder() const;
    // The same, made on first use (mode 0700); "" with a reason naming the folder when it cannot be
    // made or written.
    std::string MakeUserDataFolder(std::string& error) const;

    // Full path of the library (or program) file that holds this code.
    static std::string GetDyLibFullPath();
    static std::string GetModuleFilePath() { return GetDyLibFullPath(); }
    // Full path of the host program, "" when it cannot be read.
    static std::string GetHostFullPath();

protected:
    // From this library's own file and the machine's program-data folder.
    Resources();
    // From a given library path and program-data folder ("" when unknown).
    Resources(const std::string& modulePath, const std::string& programDataFolder);

private:
    friend class CSingleton<Resources>;

    bool Find(const std::string& name, std::string& folder, bool warn, bool installFoldersOnly);

    std::string mProgramDataFolder;
    std::string mProductName;
    std::vector<std::string> mSearchPaths;
    std::string mResourcesFolder;
    std::string mModulePath;
    mutable std::mutex mListLock; // the list, once built, and the resources folder
    std::atomic<bool> mListBuilt{false};
};

// Whether the library that holds this code (or the module of that path) carries the GUI
// library's or the wrapper library's reserved test module name, so that code can tell it runs
// inside those test modules: "jucevelmoralibtests" or "libjucevelmoralibtests", and
// "wrapperlibtests" or "libwrapperlibtests", without folder and extension.
bool IsRunningInVeziVarozedOraTests();
bool IsRunningInVeziVarozedOraTests(const std::string& modulePath);
bool IsRunningInWrapperLibTests();
bool IsRunningInWrapperLibTests(const std::string& modulePath);
}
