/*
 * Finds the shared sample-file library on disk, loads it once for the process and turns its
 * exported functions into callable entries. Control runs from GetInstance through the default
 * constructor, which gathers the search places, picks a folder from them and hands it to Bind; the
 * other constructor starts at Bind with a folder of the caller's choice. The search and the load
 * both report failure by throwing, so an object that exists has a loaded library behind it. A
 * single missing function does not stop construction and shows up as an empty entry.
 */
#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include "basictools/Resources.h"
#include "basictools/pathutils.h"

#include <filesystem>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kSharedFolder = "x64/";

bool IsFile(const std::string& path)
{
    // Only absolute paths: a relative one would follow the host's current folder.
    if (path.empty() || path.front() != '/')
        return false;
    // The error_code overload reports a missing or unreadable path as false instead of throwing,
    // so the search goes on to the next candidate.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string ThreeUp(const std::string& moduleFilePath)
{
    // Each step drops one path component: "/opt/app/Contents/lib/plugin.so" becomes "/opt/app"
    // after the three steps.
    std::string folder = moduleFilePath;
    for (int i = 0; i < 3; ++i)
        folder = pathutils::GetParentFolder(folder);
    return folder;
}
}

SndFileLibrary& SndFileLibrary::GetInstance()
{
    // A constructor that throws leaves the static unmade: the next call tries again.
    static SndFileLibrary library;
    return library;
}

SndFileLibrary::SearchPlaces SndFileLibrary::ProcessSearchPlaces()
{
    SearchPlaces places;
    places.mResourcesFolder = Resources::GetInstance()->GetResourcesFolder();
    places.mModuleFilePath = Resources::GetModuleFilePath();
#ifdef SOLVANE_SYSTEM_LIBRARY_DIR
    places.mSystemFolder = SOLVANE_SYSTEM_LIBRARY_DIR;
#endif
    return places;
}

// Order is priority: the first existing file wins, so a copy shipped with the install comes before
// the system's.
std::string SndFileLibrary::FindLibraryFolder(const SearchPlaces& places)
{
    const std::string name = std::string(kSharedFolder) + kLibraryFileName;
    std::vector<std::string> candidates;
    const std::string threeUp = ThreeUp(places.mModuleFilePath);
    // A known resources folder rules out the "data/Shared" guess, even when nothing is found
    // beside the resources. With "/opt/app/res" the first candidate is
    // "/opt/app/res/../Shared/x64/libsndfile.so.1".
    if (!places.mResourcesFolder.empty())
    {
        std::string resources = places.mResourcesFolder;
        if (resources.back() != '/')
            resources += '/';
        candidates.push_back(resources + "../Shared/" + name);
    }
    else if (!threeUp.empty())
        candidates.push_back(threeUp + "/data/Shared/" + name);
    if (!threeUp.empty())
        candidates.push_back(threeUp + "/Shared/" + name);
    // The system folder holds the file directly, without the "x64/" level of the shipped copies.
    if (!places.mSystemFolder.empty())
        candidates.push_back(places.mSystemFolder + "/" + kLibraryFileName);
    for (const std::string& candidate : candidates)
    {
        if (IsFile(candidate))
            return pathutils::GetParentFolder(candidate);
    }
    throw std::runtime_error("ERROR : unable to find libsndfile folder");
}

SndFileLibrary::SndFileLibrary()
{
    Bind(FindLibraryFolder(ProcessSearchPlaces()));
}

SndFileLibrary::SndFileLibrary(const std::string& folder)
{
    Bind(folder);
}

SndFileLibrary::~SndFileLibrary()
{
    // The entries point into the library: none may be called once it is gone.
    mLibrary.Release();
}

void SndFileLibrary::Bind(const std::string& folder)
{
    // Stored before the load, because the error text below quotes it.
    mLibraryPath = folder + "/" + kLibraryFileName;
    if (!LoadSharedLibrary(mLibrary, mLibraryPath))
    {
        std::string reason = mLibrary.GetErrorText();
        if (reason.empty())
            reason = "unknown error";
        throw std::runtime_error("ERROR : unable to load libsndfile at " + mLibraryPath + ": " + reason);
    }
    // The names must match the library's exported symbols letter for letter; a misspelt one raises
    // no error here and leaves its entry empty.
    BindEntry(sf_open, "sf_open");
    BindEntry(sf_wchar_open, "sf_wchar_open");
    BindEntry(sf_close, "sf_close");
    BindEntry(sf_readf_float, "sf_readf_float");
    BindEntry(sf_seek, "sf_seek");
    BindEntry(sf_strerror, "sf_strerror");
    BindEntry(sf_write_sync, "sf_write_sync");
    BindEntry(sf_writef_float, "sf_writef_float");
    BindEntry(sf_get_chunk_iterator, "sf_get_chunk_iterator");
    BindEntry(sf_get_chunk_size, "sf_get_chunk_size");
    BindEntry(sf_get_chunk_data, "sf_get_chunk_data");
    BindEntry(sf_open_virtual, "sf_open_virtual");
    BindEntry(sf_command, "sf_command");
    BindEntry(sf_readf_short, "sf_readf_short");
}

// Signature is deduced from the entry, so the looked-up pointer takes exactly the type declared in
// the header; that type has to agree with the library's real function, which nothing checks at run
// time.
template <typename Signature>
void SndFileLibrary::BindEntry(std::function<Signature>& entry, const char* name)
{
    if (Signature* function = mLibrary.GetFunction<Signature*>(name))
        entry = function;
    else
        entry = nullptr;
}
}
