#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"
#include "vezivarozedora/src/Services/IProjectPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class MessagePopup;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Preset
{
class IPresetManager;
}
namespace PresetBrowser
{
class PlaylistComponent;
class PresetBrowserController;
}
}

namespace Velmora::VeziVarozedOra::Project
{
class ProjectList;
class ProjectSavePopup;

// The head of the playlist pages ("project-panel", named "Project Main Panel"): the current
// concert's name with "*" while it has unsaved changes, the date it was last saved, and the
// concert menu; slots for save, save as and new. It is the project manager's panel, and leaves
// the manager when destroyed. Menus and choosers never wait in a modal loop. Message thread.
class ProjectComponent : public DeclarativeUI::SmartComponent, public ProjectManager::IPanel, public IProjectPanel
{
public:
    static constexpr std::size_t kMaxShownBytes = 22;
    static constexpr std::size_t kShortenedBytes = 19;
    static constexpr const char* kUnsavedName = "New Concert (unsaved)";
    static constexpr const char* kAutosavePreference = "BypassPlaylistPresetAutosave";
    // Save-mode chooser: title, proposed file, pattern; done receives the chosen file (none when
    // cancelled).
    using Chooser = std::function<void(const std::string& title, const juce::File& proposed, const std::string& pattern,
                                       std::function<void(const juce::File&)> done)>;

    // Throws std::runtime_error without a browser controller behind the preset manager.
    ProjectComponent(const std::string& name, Preset::IPresetManager* presetManager);
    ~ProjectComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The name as the label shows it: cut to 19 bytes and "..." above 22 bytes, never inside a
    // UTF-8 character, then "*" while changed.
    static std::string ShortenName(const std::string& name, bool changed);
    // "Last updated on dd/mm/YYYY" in local time, or "" when the date text does not start with
    // a number of seconds.
    static std::string DescribeDate(const std::string& seconds);

    void Save();
    void SaveAs();
    void New() override;
    // "+ New concert" with a preset dropped on it: the same name dialog, and the concert's first
    // song starts with that preset. The file is read at once: the new concert replaces the
    // playlists the preset may come from.
    void NewWithPreset(const std::string& path);
    void Rename();
    void Export();
    bool SaveUnderFreeName(const std::string& name);
    void UpdateDescription();
    void ShowConcertMenu();
    juce::PopupMenu BuildConcertMenu() const;
    void ConcertMenuChosen(int id);
    void ShowError(const std::string& text) override;
    void AskName(const std::string& text, const std::string& title,
                 std::function<void(const std::string&)> then) override;
    // The word its menu, dialog titles and name errors use for a project: the document's
    // "project-word", else the project manager's.
    const std::string& Word() const { return mWord.empty() ? mProjectManager->GetProjectWord() : mWord; }
    void SetWord(std::string word) { mWord = std::move(word); }
    // The name popup with its text and title; a name the project manager accepts goes to `then`,
    // any other shows why.
    void AskProjectName(const std::string& text, const std::string& title,
                        std::function<void(const std::string&)> then);
    void SetChooser(Chooser chooser) { mChooser = std::move(chooser); }
    void SetImportAction(std::function<void()> action) { mImport = std::move(action); }

    // ---- ProjectManager::IPanel ----
    void ShowProjectName(const std::string& name) override;
    void AskToSave(const std::string& question, std::function<void()> then) override;
    PresetBrowser::PresetBrowserController* GetPresetBrowserController() override { return mBrowserController; }

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

    DeclarativeUI::SmartComponent* GetNameLabel() const { return mNameLabel; }
    DeclarativeUI::SmartComponent* GetDescriptionLabel() const { return mDescription; }
    DeclarativeUI::SmartComponent* GetSaveIndicator() const { return mSaveIndicator; }
    ProjectSavePopup* GetSavePopup() const { return mSavePopup; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

private:
    bool IsAutosaveBypassed() const;
    void ImportPresets();
    ProjectManager& Manager() const { return *mProjectManager; }

    Preset::IPresetManager* mPresetManager;
    PresetBrowser::PresetBrowserController* mBrowserController;
    ProjectManager* mProjectManager;
    DeclarativeUI::SmartComponent* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mDescription = nullptr;
    DeclarativeUI::SmartComponent* mButtonGroup = nullptr;
    DeclarativeUI::SmartComponent* mSaveIndicator = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    ProjectSavePopup* mSavePopup = nullptr;
    ProjectList* mProjectList = nullptr;
    PresetBrowser::PlaylistComponent* mPlaylistView = nullptr;
    bool mRegistered = false;
    Chooser mChooser;
    std::unique_ptr<juce::FileChooser> mFileChooser;
    std::function<void()> mImport;
    std::string mWord;
};
}
