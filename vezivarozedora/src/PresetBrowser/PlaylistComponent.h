#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistViewBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MessagePopup;
class ZoomableComponent;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;

// The browser's playlist view ("playlistcomponent"): every song of the playlist controller as a
// header row followed by its entries, in the controller's flat order (row i is item i). A click
// loads an entry, a double click renames, a right click opens the editing menu; rows are copied,
// pasted, duplicated, deleted after a question and moved by dragging; presets dragged in from
// the result list become copies in the song under the pointer. Every change is a controller
// call, and the controller's rebuild redraws the rows. Menus and popups never wait in a modal
// loop, and every posted job checks that the view still exists. Message thread only.
class PlaylistComponent : public PlaylistViewBase, public PlaylistController::IView, public SavePopupListener
{
public:
    static constexpr const char* kDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    static constexpr const char* kWarnPreference = "Pref_WarnAboutPresetDuplication";
    static constexpr const char* kHeaderHint = "Drag & Drop presets from the presets list";

    // Throws std::runtime_error without a browser controller behind the preset manager; without
    // a playlist controller the view shows no songs.
    PlaylistComponent(const std::string& name, Preset::IPresetManager* presetManager,
                      PlaylistController* playlistController, int32_t builderSlot);
    ~PlaylistComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    void ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context);

    // ---- Rows ----
    void RebuildRows();
    bool IsSinglePresetEntrySelected() const;
    void ShowMessage(const std::string& title, const std::string& message);
    int32_t GetDropTargetHeader() const { return mDropTargetHeader; }
    const std::set<int32_t>& GetClipboard() const { return mClipboard; }
    DeclarativeUI::SmartComponent& GetDraggingLine() { return *mDraggingLine; }
    PlaylistController& GetController() { return *mPlaylistController; }
    // The first header row of that playlist, or -1.
    int32_t HeaderRowOf(int32_t playlist) const;
    // A song's arrow folds its entries away or shows them again; a folded song stays folded
    // when the rows are rebuilt.
    void SetSongExpanded(int32_t headerRow, bool expanded);
    bool IsSongExpanded(int32_t headerRow) const;

    // ---- Editing ----
    void CopySelection();
    void PasteItems(int32_t target, const std::set<int32_t>& rows, bool copy, bool fromPaste);
    // The row after which rows dropped at that point go: -1 before the first, -2 refused.
    int32_t ComputeDropIndex(const SourceDetails& details, const std::set<int32_t>& rows, bool copy) const;
    // The row under that point of the view; with upperHalfAbove, the upper half of a row counts
    // as the row above it.
    int32_t GetRowAt(const SourceDetails& details, bool upperHalfAbove) const;
    void DuplicateSelection();
    void DeleteCurrentSelection() override;
    // The question Delete asks for the selection, or "" when nothing would be deleted.
    std::string MakeDeleteQuestion(std::vector<int32_t>* playlists = nullptr,
                                   std::vector<std::string>* paths = nullptr) const;
    void SaveEntryAsPreset(int32_t row);
    void PopupSaveOk(const PresetDataId& id) override;
    void StartRenamingRow(int32_t row);
    void CreateNewPlaylist();
    // A playlist bundle, or presets added at the end of the last song, from a file the user
    // picks; the dialog shows without a modal loop.
    void ImportInPlaylists();
    // What the import does with the chosen file; a default-constructed file is a cancel.
    void ImportChosenFile(const juce::File& chosen);
    // The file dialog: title, pattern, then done with the chosen file. Tests answer without one.
    using OpenChooser = std::function<void(const std::string& title, const std::string& pattern,
                                           std::function<void(const juce::File&)> done)>;
    void SetOpenChooser(OpenChooser chooser) { mOpenChooser = std::move(chooser); }
    void SetSelectedPlaylistNotes(const std::string& notes);
    void PlaylistButtonTextValidated(int32_t playlist, const std::string& name);
    void PresetButtonTextValidated(int32_t playlist, int32_t entry, const std::string& name);

    // ---- Drag and drop ----
    void ShowDraggingLine(int y);
    void HideDraggingLine();
    void DragOverExternalPresets(const SourceDetails& details, int n);
    void DropExternalPresets(const SourceDetails& details, IPresetDragSource& source);
    void ShowCopyWarning();

    // ---- PlaylistViewBase ----
    void ClearItems() override;
    bool IsSelected(int index) const override;
    std::string GetDragDescription() const override { return kDragDescription; }
    void NotifySelectionChanged() override;
    void ItemClicked(int index) override;
    void ItemRightClicked(DeclarativeUI::SmartComponent* item) override;
    void LayoutChildren() override;

    // ---- SmartComponent ----
    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded() override;
    void NotifyVisibilityChanged(bool showing) override;

    // ---- juce::DragAndDropTarget ----
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* item, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* item, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* item, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* item, const juce::MouseEvent& e) override;

    // ---- IPresetDragSource ----
    std::string GetFirstDraggedPresetPath() const override;
    std::vector<PresetRow> GetSelectedPresets() override;

    // ---- PlaylistController::IView ----
    void PlaylistsChanged() override { RebuildRows(); }
    void CurrentItemChanged(int32_t index) override;
    void ItemLoaded(int32_t index) override;
    void SelectionChanged(int32_t index) override;

private:
    // What a posted paste or move carries.
    struct Job
    {
        int32_t mTarget = -1;
        int32_t mTargetPlaylist = -1;
        std::vector<std::string> mPaths;
        std::vector<std::string> mPlaylistNames;
        bool mFromPaste = false;
    };
    void CopyItemsTo(const Job& job);
    void MoveItemsTo(const Job& job);
    // Runs the job later on the message loop, and only while the view exists.
    template <typename Function>
    void Post(Function job)
    {
        juce::MessageManager::callAsync(
            [self = juce::Component::SafePointer<PlaylistComponent>(this), job]() mutable
            {
                if (self != nullptr)
                    job(*self);
            });
    }
    bool IsShowingNow() const;
    bool IsEntryRow(int32_t row) const;
    int32_t EntryCount(int32_t playlist) const;
    void SelectOnly(int32_t row);
    // Entries of folded songs hidden, the others shown.
    void ApplyFolding();

    Preset::IPresetManager* mPresetManager;
    PresetBrowserController* mBrowserController;
    int32_t mBuilderSlot;
    int32_t mDropTargetHeader = -1;
    std::set<int32_t> mClipboard;
    std::set<std::string> mFoldedSongs;
    bool mClipboardIsCopy = true;
    std::unique_ptr<DeclarativeUI::SmartComponent> mDraggingLine;
    MessagePopup* mMessagePopup = nullptr;
    PresetSavePopup* mPresetSavePopup = nullptr;
    PresetData mSaveBuffer;
    OpenChooser mOpenChooser;
    // Where the import chooser opens: the documents folder, then the last file's folder.
    juce::File mLastFolder;
    std::unique_ptr<juce::FileChooser> mChooser;
    ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mItemDropped;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mPlaylistAdded;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mPlaylistNbChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mDisplayPlaylistNotes;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSetPlaylistNotesText;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSetPlaylistNotesLabel;
    std::unique_ptr<PlaylistController> mOwnController;
    PlaylistController* mPlaylistController;
};
}
