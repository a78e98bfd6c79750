#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/IPlaylistListView.h"
#include "vezivarozedora/src/Project/ProjectItemComponent.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"
#include "vezivarozedora/src/widgets/SCList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class IPresetDragSource;
class MessagePopup;
namespace Preset
{
class IPresetManager;
}
namespace PresetBrowser
{
class PlaylistController;
class PresetBrowserController;
}
}

namespace Velmora::VeziVarozedOra::Project
{
// The browse panel's list of concerts ("project-list"): a row per project in the manager's
// order, the current one marked. A click opens a project and its playlists, a right click
// offers export and delete; presets dragged onto a row go into that project (loaded first when
// it is not current), and a drag resting 400 ms on a row opens it. It is the project manager's
// list and the browser's playlist list for hardware browsing, and leaves both when destroyed.
// Message thread only.
class ProjectList : public SCList,
                    public juce::DragAndDropTarget,
                    private juce::Timer,
                    public ProjectManager::IList,
                    public PresetBrowser::IPlaylistListView
{
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kDragRestMs = 400;
    using Chooser = std::function<void(const std::string& title, const juce::File& proposed, const std::string& pattern,
                                       std::function<void(const juce::File&)> done)>;

    // Throws std::runtime_error without a browser controller behind the preset manager.
    ProjectList(const std::string& name, Preset::IPresetManager* presetManager);
    ~ProjectList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The colours, and the word the row menu and the delete question name a project with (the
    // document's "project-word", else the project manager's).
    void ReadColours(const rapidxml::xml_node<char>* node, XMLReadContext& context);
    const std::string& Word() const { return mWord.empty() ? mProjectManager->GetProjectWord() : mWord; }
    void SetWord(std::string word) { mWord = std::move(word); }

    // ---- ProjectManager::IList ----
    void Refresh() override;
    void MarkCurrentProject(const std::string& name) override;
    void SelectProject(const std::string& name) override { FindAndSelect(name); }
    void AfterProjectLoaded() override;
    void ClosePlaylistView() override { mShouldClosePlaylistView(); }
    void ShowReady() override;
    std::vector<PresetData>& GetPendingPresets() override { return mPendingPresets; }
    PresetBrowser::PlaylistController* GetPlaylistController() override { return mPlaylistController; }

    // ---- PresetBrowser::IPlaylistListView ----
    bool IsActive() const override;
    void HighlightEntry(int index) override { HighlightRow(index); }
    void SelectEntry(int index, const std::string& name) override { LoadRow(index, name); }

    bool FindAndSelect(const std::string& name);
    void ConfirmDelete(const std::string& name, bool closeView);
    void HighlightRow(int index);
    void LoadRow(int index, const std::string& name);
    void OpenRow(int index, bool browsePanelMode);
    void SetDisplayActive(bool active);
    // The row menu: 1 export, 2 delete.
    juce::PopupMenu BuildRowMenu() const;
    void RowMenuChosen(int id, const std::string& name);
    void SetChooser(Chooser chooser) { mChooser = std::move(chooser); }

    ProjectItemComponent* GetProjectRow(int index) const;
    int CountProjectRows() const;
    bool IsBrowsePanelMode() const { return mBrowsePanelMode; }
    // Runs the drag's rest at once (tests do not wait for the timer).
    void FireDragTimer() { timerCallback(); }
    bool IsDragTimerRunning() const { return isTimerRunning(); }

    // ---- SmartComponent / SCList ----
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    // ---- juce::DragAndDropTarget ----
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

private:
    struct RowMark
    {
        int mIndex = -1;
        bool mValid = false;
    };
    void timerCallback() override;
    void RestoreCursor();
    const juce::MouseCursor& CopyCursor();
    std::vector<PresetBrowser::PresetRow> TakeDragged(IPresetDragSource& source);
    std::vector<PresetData> ToRecords(const std::vector<PresetBrowser::PresetRow>& rows) const;
    PresetBrowser::PresetBrowserController& Browser() const;

    DeclarativeUI::SmartComponent* mBrowsePanel = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SmartComponent* mCreateButton = nullptr;
    DeclarativeUI::SmartComponent* mStageButton = nullptr;
    DeclarativeUI::SmartComponent* mSelectedIcon = nullptr;
    Preset::IPresetManager* mPresetManager;
    ProjectManager* mProjectManager;
    PresetBrowser::PlaylistController* mPlaylistController;
    juce::Colour mTextColourActive{0u};
    juce::Colour mTextColourHover{0u};
    juce::Colour mBackgroundActive{0u};
    RowMark mBrowseHighlight;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mShouldOpenPlaylistView;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mShouldClosePlaylistView;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mGoOnStage;
    bool mBrowsePanelMode = false;
    bool mDisplayActive = false;
    RowMark mDragHover;
    RowMark mOpenedByHover;
    juce::Component::SafePointer<juce::Component> mDragSourceComponent;
    juce::MouseCursor mCopyCursor;
    bool mHasCopyCursor = false;
    IPresetDragSource* mDragSource = nullptr;
    std::vector<PresetData> mPendingPresets;
    bool mRegistered = false;
    bool mManagerReady = false;
    Chooser mChooser;
    std::string mWord;
    std::unique_ptr<juce::FileChooser> mFileChooser;
};
}
