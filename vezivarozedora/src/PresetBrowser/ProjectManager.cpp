/*
 * Keeps each project as one archive in the "projects" folder and moves the data of the registered
 * modules in and out of it. Saving lets every module write into a staging folder, which is then
 * packed; loading unpacks into a folder of its own, finds each module's data and then restores the
 * modules. The current project's name, its changed flag and the loading flag steer these paths,
 * and a question about unsaved changes may postpone the work to a callback. The project list and
 * the project component are optional, and mReadyMutex lets the list be attached before or after
 * Initialize.
 */
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/BundleArchive.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::Project
{
namespace
{
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The same per-user folder the playlists live in.
std::string DefaultDataFolder()
{
    return Resources::GetInstance()->GetUserDataFolder();
}

// Both constants must include the leading dot, because extension() returns it; the comparison is
// case-sensitive.
bool HasProjectExtension(const fs::path& path)
{
    return path.extension() == ProjectManager::kExtension || path.extension() == ProjectManager::kImportExtension;
}
}

ProjectManager::ProjectManager(const std::string& dataFolder)
    : mResourcesFolder(dataFolder.empty() ? DefaultDataFolder() : dataFolder)
{
}

// The counterpart of Initialize: whichever of the two runs second shows the list as ready. The
// lock is held during both calls and std::mutex is not recursive, so ShowReady and Refresh must
// not call SetList, ForgetList or IsReady.
void ProjectManager::SetList(IList* list)
{
    std::lock_guard<std::mutex> lock(mReadyMutex);
    mProjectList = list;
    if (mIsReady && mProjectList != nullptr)
    {
        mProjectList->ShowReady();
        mProjectList->Refresh();
    }
}

void ProjectManager::ForgetList(const IList* list)
{
    std::lock_guard<std::mutex> lock(mReadyMutex);
    // Compared first, so that a list going away late does not detach the one that has replaced it.
    if (mProjectList == list)
        mProjectList = nullptr;
}

bool ProjectManager::IsReady() const
{
    std::lock_guard<std::mutex> lock(mReadyMutex);
    return mIsReady;
}

fs::path ProjectManager::GetProjectsFolder() const
{
    return mResourcesFolder / "projects";
}

fs::path ProjectManager::GetProjectFilePath(const std::string& name) const
{
    // The extension is appended and not set through replace_extension, which would turn a project
    // named "Live 1.2" into "Live 1".
    return GetProjectsFolder() / (name + kExtension);
}

std::string ProjectManager::GetStagingFolderPath() const
{
    // Separate from the folder that LoadProjectSteps unpacks into, so saving and loading do not
    // clear each other's files.
    return (GetProjectsFolder() / "tmp").string();
}

std::string ProjectManager::GetProjectInfoPath() const
{
    return (GetProjectsFolder() / kInfoFileName).string();
}

void ProjectManager::ShowCurrent()
{
    if (mProjectComponent != nullptr)
        mProjectComponent->ShowProjectName(mCurrentProjectName);
    if (mProjectList != nullptr)
        mProjectList->MarkCurrentProject(mCurrentProjectName);
}

void ProjectManager::RefreshList()
{
    if (mProjectList != nullptr)
        mProjectList->Refresh();
}

void ProjectManager::Initialize()
{
    const fs::path folder = GetProjectsFolder();
    // create_directory makes a single level, so the data folder itself must already exist;
    // otherwise this throws.
    if (!fs::exists(folder))
        fs::create_directory(folder);
    // Read before the ready flag is set, so a list that is attached in the meantime is not
    // refreshed from project information that has not been read.
    ReadProjectInfo();
    std::lock_guard<std::mutex> lock(mReadyMutex);
    mIsReady = true;
    if (mProjectList != nullptr)
    {
        mProjectList->ShowReady();
        mProjectList->Refresh();
    }
}

// True just when there is a component to ask with, a current project with changes, at least two
// projects, and ValidateProjectName refuses the current name. Callers use mProjectComponent
// without a test of their own after a true result.
bool ProjectManager::IsSaveQuestionDue(bool skipPrompt)
{
    if (skipPrompt || mProjectComponent == nullptr || mCurrentProjectName.empty())
        return false;
    if (GetProjectNames().size() < 2 || !mIsChanged)
        return false;
    std::string error;
    return !ValidateProjectName(mCurrentProjectName, mProjectWord, error);
}

bool ProjectManager::NewProject(const std::string& name) { return NewProject(name, {}); }

// Returns true as soon as the name is accepted; when the question is shown, the project may not
// exist yet.
bool ProjectManager::NewProject(const std::string& name, const std::vector<PresetData>& presets)
{
    std::string error;
    if (!ValidateProjectName(name, mProjectWord, error))
        return false;
    if (IsSaveQuestionDue(false))
        mProjectComponent->AskToSave("Do you want to save changes on " + mProjectWord + " " + mCurrentProjectName +
                                         " before creating a new one ?",
                                     [this, name, presets] { CreateNewProject(name, presets); });
    else
        CreateNewProject(name, presets);
    RefreshList();
    return true;
}

void ProjectManager::CreateNewProject(const std::string& name, const std::vector<PresetData>& presets)
{
    // Set first, because SaveProject at the end takes its target from this member.
    mCurrentProjectName = name;
    UpdateProjectList(false);
    // The modules are reset before the presets are added; the other way round the reset would
    // throw the presets away.
    for (IProjectModule* module : mModules)
        module->Reset(false);
    // Into the fresh first playlist before the first save, so the archive holds them.
    if (!presets.empty() && mProjectList != nullptr)
        if (PresetBrowser::PlaylistController* playlists = mProjectList->GetPlaylistController())
        {
            // The call below addresses playlist 0, so one has to exist after the reset.
            if (playlists->GetPlaylists().empty())
                playlists->CreateUntitledPlaylist();
            playlists->AddPresetsToPlaylist(presets, 0, -1);
        }
    ShowCurrent();
    SaveProject();
    if (mProjectList != nullptr)
        mProjectList->AfterProjectLoaded();
}

bool ProjectManager::SaveProjectAs(const std::string& name)
{
    std::string error;
    if (!ValidateProjectName(name, mProjectWord, error))
        return false;
    // SaveProject has no name argument, so the new name must become the current one before the
    // call.
    mCurrentProjectName = name;
    ShowCurrent();
    return SaveProject();
}

// False without a current project. When packing fails the changed flag stays as it was, so the
// question about unsaved changes can still come up.
bool ProjectManager::SaveProject()
{
    if (mCurrentProjectName.empty())
        return false;
    const std::string name = mCurrentProjectName;
    const fs::path staging = CreateStagingFolder();
    for (IProjectModule* module : mModules)
        module->SaveToProject(staging);
    std::string reason;
    // The archive replaces the last good one only once it is whole.
    const bool packed =
        PresetBrowser::BundleArchive::Pack(staging.string(), name + kExtension, GetProjectFilePath(name).string(), reason);
    // Done before the result is examined, so the staging folder goes after a failure too.
    CleanStagingFolder();
    if (!packed)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Cannot save project ", name, ": ", reason);
        return false;
    }
    UpdateProjectList(true);
    CLog::GetInstance()->Log("internal", CLog::kNotice, "Project ", name, " successfully saved");
    RefreshList();
    SetProjectChanged(false);
    return true;
}

// Refuses an empty name, a call during a running load, and the current project unless force is
// set. True can also mean that the question was shown, with the load still to come in its
// callback.
bool ProjectManager::SwitchToProject(const std::string& name, bool force, bool skipPrompt, bool openPlaylists)
{
    if (name.empty() || mIsLoading)
        return false;
    if (name == mCurrentProjectName && !force)
        return false;
    if (IsSaveQuestionDue(skipPrompt))
    {
        mProjectComponent->AskToSave("Do you want to save changes on " + mProjectWord + " " + mCurrentProjectName +
                                         " before closing it ?",
                                     [this, name, openPlaylists] { LoadProject(name, openPlaylists); });
        return true;
    }
    return LoadProject(name, openPlaylists);
}

// Wraps LoadProjectSteps so that the loading flag is reset and the pending presets are taken on
// every way out, exceptions included.
bool ProjectManager::LoadProject(const std::string& name, bool openPlaylists)
{
    mIsLoading = true;
    bool loaded = false;
    // Pending presets join the playlists only of a load that worked; they go in every case.
    auto finish = [&] {
        if (mProjectList != nullptr)
        {
            std::vector<PresetData>& pending = mProjectList->GetPendingPresets();
            PresetBrowser::PlaylistController* playlists = mProjectList->GetPlaylistController();
            std::vector<PresetData> taken;
            // The swap empties the list's pending presets before they are added, so a failed load
            // leaves none behind for the next one.
            taken.swap(pending);
            if (loaded && !taken.empty() && playlists != nullptr)
                playlists->AddPresetsToPlaylist(taken, -1, -1);
        }
        mIsLoading = false;
    };
    try
    {
        loaded = LoadProjectSteps(name, openPlaylists);
    }
    catch (...)
    {
        // Without finish here the loading flag would stay set, and SwitchToProject would refuse
        // every later project.
        loaded = false;
        finish();
        throw;
    }
    finish();
    return loaded;
}

bool ProjectManager::LoadProjectSteps(const std::string& name, bool openPlaylists)
{
    CLog* log = CLog::GetInstance();
    const fs::path file = GetProjectFilePath(name);
    // The error_code overloads report file trouble as a result, so that a failing check or cleanup
    // ends in a log entry or a false return and not in an exception.
    std::error_code error;
    if (!fs::exists(file, error))
    {
        log->Log("internal", CLog::kError, "Impossible to load project ", name,
                 ". File not found: ", Slashes(file.string()));
        return false;
    }
    // Every member is checked before anything is unpacked, and every module's data is found in
    // the unpacked tree before the live data is touched.
    PresetBrowser::BundleArchive archive;
    std::string reason;
    std::string top;
    if (!archive.Read(file.string(), reason) || !archive.CheckMembers({}, top, reason))
    {
        log->Log("internal", CLog::kError, "Impossible to load project ", name, ": ", reason);
        return false;
    }
    const fs::path unpack = file.parent_path() / "tmp_loadproject";
    if (!archive.UnpackInto(unpack.string(), reason))
    {
        log->Log("internal", CLog::kError, "Impossible to load project ", name, ": ", reason);
        fs::remove_all(unpack, error);
        return false;
    }
    const fs::path root = unpack / (name + kExtension);
    // An archive keeps the top folder name it was packed with. If project A's file was renamed to
    // B, the folder A plus extension is renamed to B plus extension here; otherwise the lookup
    // under root would find nothing.
    if (fs::path(top) != root.filename() && HasProjectExtension(top))
    {
        fs::rename(unpack / top, root, error);
        if (error)
        {
            log->Log("internal", CLog::kWarning, "Cannot rename imported project folder: ", error.message());
            return false;
        }
    }
    std::vector<fs::path> sources;
    for (IProjectModule* module : mModules)
    {
        // A module with a data file name stores one regular file; an empty name means a folder
        // called like the last part of its data path, so a path ending in "playlists" is looked up
        // as root/playlists.
        const std::string stored = module->GetDataFileName();
        const fs::path source = root / (stored.empty() ? module->GetDataPath().filename() : fs::path(stored));
        const bool present = stored.empty() ? fs::is_directory(source, error) : fs::is_regular_file(source, error);
        if (!present)
        {
            log->Log("internal", CLog::kWarning, "Error in project openning: ",
                     stored.empty() ? source.filename().string() : stored, " not found in archive.");
            // The first missing item ends the load while the live data and the current project are
            // still untouched.
            fs::remove_all(unpack, error);
            return false;
        }
        sources.push_back(source);
    }
    // The loop above added exactly one source per module in the same order, so one index serves
    // both. From here on live data is replaced, and nothing below rolls it back.
    for (size_t i = 0; i < mModules.size(); ++i)
        mModules[i]->RestoreFromProject(sources[i]);
    fs::remove_all(unpack, error);
    // Just a warning: the modules have their data by now, so a folder left behind does not fail
    // the load.
    if (error)
        log->Log("internal", CLog::kWarning, "Cannot remove folder ", Slashes(unpack.string()), ": Unknown Error");
    mCurrentProjectName = name;
    ShowCurrent();
    UpdateProjectList(false);
    // A second pass, so that a module is told only after all modules are restored and the current
    // name is set.
    for (IProjectModule* module : mModules)
        module->OnProjectLoaded();
    log->Log("internal", CLog::kNotice, "Project ", name, " successfully loaded");
    RefreshList();
    if (openPlaylists && mProjectList != nullptr)
        mProjectList->AfterProjectLoaded();
    // Comes last, so that changes flagged while the modules and the list were being updated do not
    // count as the user's edits.
    SetProjectChanged(false);
    return true;
}

// False for an empty name, a missing file or a failed removal; in these cases the project
// information is not rewritten.
bool ProjectManager::DeleteProject(const std::string& name)
{
    const fs::path file = GetProjectFilePath(name);
    std::error_code error;
    if (name.empty() || !fs::exists(file, error))
        return false;
    fs::remove_all(file, error);
    if (error)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Cannot delete project ", name, ": ", error.message());
        return false;
    }
    // With no current name SaveProject does nothing, so a later save does not bring the deleted
    // project back.
    if (name == mCurrentProjectName)
        mCurrentProjectName.clear();
    std::vector<ProjectEntry> entries = ReadProjectList();
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const ProjectEntry& e) { return e.name == name; });
    if (at != entries.end())
    {
        entries.erase(at);
        WriteProjectInfo(entries);
    }
    RefreshList();
    return true;
}

// Puts a copy of the reserved demo in the place of a user project of the same name, which is moved
// to the backup, and opens it. Without the reserved file nothing is changed.
bool ProjectManager::LoadDemoProject()
{
    const fs::path folder = GetProjectsFolder();
    const fs::path demo = folder / "reserved" / (std::string(kDemoName) + kExtension);
    const fs::path userCopy = folder / (std::string(kDemoName) + kExtension);
    const fs::path backup = folder / "reserved" / (std::string(kDemoName) + kDemoBackupSuffix + kExtension);
    if (!fs::exists(demo))
        return false;
    if (fs::exists(backup))
    {
        // The demo is shown already: the backup is the user's own project and the copy beside
        // it is the demo's, so the backup stays and so does the project to return to.
        fs::remove(userCopy);
    }
    else
    {
        // Noted before the switch below changes the current name; RestoreUserDemoProject returns
        // to it.
        mPreviousProjectName = mCurrentProjectName;
        if (fs::exists(userCopy))
            fs::rename(userCopy, backup);
    }
    // copy_file throws when the target exists, which is why both branches above clear the place
    // first.
    fs::copy_file(demo, userCopy);
    // Forced because the demo's name may already be the current one, and without the question
    // because the playlist call below needs the demo loaded by then, not waiting for an answer.
    const bool result = SwitchToProject(kDemoName, true, true, true);
    if (mProjectComponent != nullptr)
    {
        PresetBrowser::PresetBrowserController* browser = mProjectComponent->GetPresetBrowserController();
        if (browser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        browser->GetPlaylistController().LoadItem(1, false, false);
    }
    GetProjectNames();
    return result;
}

// The demo's copy has to be deleted before the backup can take its name again. The previous
// project is opened if it is still listed; with no earlier project the name is empty and no switch
// follows.
void ProjectManager::RestoreUserDemoProject()
{
    const fs::path folder = GetProjectsFolder();
    const fs::path userCopy = folder / (std::string(kDemoName) + kExtension);
    const fs::path backup = folder / "reserved" / (std::string(kDemoName) + kDemoBackupSuffix + kExtension);
    if (mProjectList != nullptr)
        mProjectList->ClosePlaylistView();
    DeleteProject(kDemoName);
    if (fs::exists(backup))
        fs::rename(backup, userCopy);
    const std::vector<std::string> names = GetProjectNames();
    if (std::find(names.begin(), names.end(), mPreviousProjectName) != names.end())
        SwitchToProject(mPreviousProjectName, true, true, true);
}

// Returns a newly made, empty folder or throws. A leftover, for example from a save that an
// exception cut short, is removed first so that old files do not get into the new archive.
std::string ProjectManager::CreateStagingFolder()
{
    const std::string path = GetStagingFolderPath();
    if (fs::exists(path))
    {
        CleanStagingFolder();
        // One that cannot be removed is an error, never a loop.
        if (fs::exists(path))
            throw fs::filesystem_error("Cannot clean temporary project folder", path,
                                       std::make_error_code(std::errc::directory_not_empty));
    }
    try
    {
        fs::create_directory(path);
    }
    catch (const fs::filesystem_error& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError,
                                 "Cannot create temporary directory to save project files: ", e.what());
        throw;
    }
    return path;
}

// A missing folder is no error, and a failed removal is logged and not thrown; CreateStagingFolder
// therefore checks again after calling this.
void ProjectManager::CleanStagingFolder()
{
    const std::string path = GetStagingFolderPath();
    std::error_code error;
    if (!fs::exists(path, error))
        return;
    fs::remove_all(path, error);
    if (error)
        CLog::GetInstance()->Log("internal", CLog::kError, "Cannot clean temporary project folder: ", error.message());
}
}
