#pragma once

#include "vezivarozedora/src/PresetBrowser/IProjectModule.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class PresetData;
namespace PresetBrowser
{
class PlaylistController;
class PresetBrowserController;
}
}

namespace Velmora::VeziVarozedOra::Project
{
// One listed project: its name and the time it was last saved (decimal seconds since 1970).
struct ProjectEntry
{
    std::string name;
    std::string date;
};

// The library of projects (the stage calls them concerts): one ZIP archive per project in the
// projects folder, the list file "project_info.xml", the current project and its changed flag.
// Moves the live data of its modules between the instrument and the archives. Message thread.
class ProjectManager
{
public:
    static constexpr const char* kExtension = ".vplst";
    static constexpr const char* kImportExtension = ".tnconcert";
    static constexpr const char* kInfoFileName = "project_info.xml";
    static constexpr const char* kDemoName = "Demo Playlist";
    static constexpr const char* kDemoBackupSuffix = "_tmp";

    // What the manager asks of the project panel.
    class IPanel
    {
    public:
        virtual ~IPanel() = default;
        virtual void ShowProjectName(const std::string& name) = 0;
        // A yes/no question: "Yes" saves, then runs then; "No" runs then only.
        virtual void AskToSave(const std::string& question, std::function<void()> then) = 0;
        virtual PresetBrowser::PresetBrowserController* GetPresetBrowserController() = 0;
    };

    // What the manager asks of the project list.
    class IList
    {
    public:
        virtual ~IList() = default;
        virtual void Refresh() = 0;
        virtual void MarkCurrentProject(const std::string& name) = 0;
        virtual void SelectProject(const std::string& name) = 0;
        virtual void AfterProjectLoaded() = 0;
        virtual void ClosePlaylistView() = 0;
        // Shows the list and enables its controls once the manager is ready.
        virtual void ShowReady() = 0;
        // Presets dropped on a project row that was not current; added once it loaded.
        virtual std::vector<PresetData>& GetPendingPresets() = 0;
        virtual PresetBrowser::PlaylistController* GetPlaylistController() = 0;
    };

    // The projects folder is dataFolder + "/projects"; an empty dataFolder takes the user's.
    explicit ProjectManager(const std::string& dataFolder = {});

    // The folder that holds the projects folder: the playlists' data folder once it is known.
    void SetResourcesFolder(const std::filesystem::path& folder) { mResourcesFolder = folder; }
    void SetPanel(IPanel* panel) { mProjectComponent = panel; }
    // Under the ready mutex: a list that comes after Initialize is shown at once.
    void SetList(IList* list);
    // A view going away unregisters only itself: a rebuilt editor's new view may be registered
    // before the old one is destroyed.
    void ForgetPanel(const IPanel* panel)
    {
        if (mProjectComponent == panel)
            mProjectComponent = nullptr;
    }
    void ForgetList(const IList* list);
    // Not owned; they must outlive the manager.
    void AddModule(IProjectModule* module) { mModules.push_back(module); }

    void Initialize();
    bool IsReady() const;
    bool NewProject(const std::string& name);
    // A new project whose first playlist starts with these presets (copies, as any added).
    bool NewProject(const std::string& name, const std::vector<PresetData>& presets);
    bool SaveProject();
    bool SaveProjectAs(const std::string& name);
    bool SwitchToProject(const std::string& name, bool force, bool skipPrompt, bool openPlaylists);
    bool DeleteProject(const std::string& name);
    bool LoadDemoProject();
    void RestoreUserDemoProject();
    bool ImportProject(const std::filesystem::path& file);
    bool ExportProject(const std::string& name, const std::string& destination);

    std::filesystem::path GetProjectsFolder() const;
    std::filesystem::path GetProjectFilePath(const std::string& name) const;
    std::string GetStagingFolderPath() const;
    std::string GetProjectInfoPath() const;
    std::string CreateStagingFolder();
    void CleanStagingFolder();

    // ---- List file ----
    bool ReadProjectInfo();
    std::vector<ProjectEntry> ReadProjectList();
    bool WriteProjectInfo(const std::vector<ProjectEntry>& entries);
    void UpdateProjectList(bool stampCurrent);
    std::vector<std::string> GetProjectNames();
    bool ValidateProjectName(const std::string& name, const std::string& word, std::string& error);
    std::string GetSavedCurrentProjectName();
    std::string GetCurrentProjectDate();
    void SetProjectChanged(bool changed);

    const std::string& GetCurrentProjectName() const { return mCurrentProjectName; }
    bool IsProjectChanged() const { return mIsChanged; }
    bool IsLoading() const { return mIsLoading; }
    const std::string& GetProjectWord() const { return mProjectWord; }

private:
    bool LoadProject(const std::string& name, bool openPlaylists);
    bool LoadProjectSteps(const std::string& name, bool openPlaylists);
    void CreateNewProject(const std::string& name, const std::vector<PresetData>& presets);
    bool ExportNow(const std::string& name, const std::string& destination);
    bool IsSaveQuestionDue(bool skipPrompt);
    void ShowCurrent();
    void RefreshList();

    IPanel* mProjectComponent = nullptr;
    IList* mProjectList = nullptr;
    bool mIsReady = false;
    mutable std::mutex mReadyMutex;
    std::string mProjectWord = "Playlist";
    bool mIsChanged = false;
    bool mIsLoading = false;
    std::vector<IProjectModule*> mModules;
    std::string mCurrentProjectName;
    std::string mPreviousProjectName;
    std::filesystem::path mResourcesFolder;
};
}
