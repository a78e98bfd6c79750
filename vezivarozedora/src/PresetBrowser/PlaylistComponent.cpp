/*
 * Turns the playlist controller's songs into rows and sends user actions back to it. Data flows
 * one way: a method here asks the controller for a change, the controller answers through the
 * IView callbacks, and RebuildRows then replaces the rows from its lists. Row numbers are
 * therefore item indices, valid only until the next rebuild, while the fold state is kept by song
 * name and survives it. Popups and the zoomable are looked up in InitAfterAllGUILoaded, and only
 * for builder slot 0, so until then those pointers are null. Selection changes also drive the
 * notes signals.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistDetailComponent.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetsDetailComponent.h"
#include "vezivarozedora/src/PresetBrowser/ViewPartners.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <stdexcept>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

// The controller passed in is borrowed and has to outlive the view, because the destructor still
// unregisters from it.
PlaylistComponent::PlaylistComponent(const std::string& name, Preset::IPresetManager* presetManager,
                                     PlaylistController* playlistController, int32_t builderSlot)
    : PlaylistViewBase(name), mPresetManager(presetManager),
      mBrowserController(RequireBrowserController(presetManager)),
      mBuilderSlot(builderSlot), mDraggingLine(std::make_unique<SmartComponent>(name + "_DraggingLine")),
      mPlaylistController(playlistController)
{
    // A browser without playlists (a tool's, a test's) gets a view of none that edits nothing.
    if (mPlaylistController == nullptr)
    {
        // Falling back to an owned controller lets all later code use mPlaylistController without
        // a null test. Members are destroyed after the destructor body, so this one still exists
        // when RemoveView is called on it.
        mOwnController = std::make_unique<PlaylistController>();
        mPlaylistController = mOwnController.get();
    }
    mDraggingLine->setVisible(false);
    // With clicks refused, the mouse reaches the rows underneath the line. addChildComponent,
    // unlike addAndMakeVisible, leaves the line hidden until a drag shows it.
    mDraggingLine->setInterceptsMouseClicks(false, false);
    addChildComponent(mDraggingLine.get());
    // Signals are registered by address, so they have to stay members of the view.
    RegisterSignal("ItemDropped", &mItemDropped);
    RegisterSignal("PlaylistAdded", &mPlaylistAdded);
    RegisterSignal("PlaylistNbChanged", &mPlaylistNbChanged);
    RegisterSignal("DisplayPlaylistNotes", &mDisplayPlaylistNotes);
    RegisterSignal("SetPlaylistNotesText", &mSetPlaylistNotesText);
    RegisterSignal("SetPlaylistNotesLabel", &mSetPlaylistNotesLabel);
    RegisterSlot<e_void_void>("CreateNewPlaylist", [this] { CreateNewPlaylist(); });
    RegisterSlot<e_void_void>("DeleteCurrent", [this] { DeleteCurrentSelection(); });
    RegisterSlot<e_void_void>("ImportInPlaylists", [this] { ImportInPlaylists(); });
    RegisterSlot<e_void_string>("SetSelectedPlaylistNotes",
                                [this](const std::string& notes) { SetSelectedPlaylistNotes(notes); });
    mPlaylistController->AddView(this);
    setWantsKeyboardFocus(true);
    mOpenChooser = [this](const std::string& title, const std::string& pattern,
                          std::function<void(const juce::File&)> done) {
        // The chooser is kept in a member because launchAsync returns at once and destroying the
        // FileChooser would end its dialog. Opening a second one replaces the first. A cancelled
        // dialog reaches done as a default-constructed file.
        mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), juce::File(),
                                                       juce::String::fromUTF8(pattern.c_str()), true);
        mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [done = std::move(done)](const juce::FileChooser& chooser) { done(chooser.getResult()); });
    };
}

PlaylistComponent::~PlaylistComponent()
{
    // Unregistering comes first, so that the controller cannot call back into a view that is being
    // taken apart.
    mPlaylistController->RemoveView(this);
    removeChildComponent(mDraggingLine.get());
}

std::unique_ptr<SmartComponent> PlaylistComponent::Create(const WidgetRequest& request)
{
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    PresetBrowserController* browser = RequireBrowserController(presets);
    // A browser without playlists (a tool's) builds an empty view.
    PlaylistController* playlists = browser != nullptr ? browser->FindPlaylistController() : nullptr;
    auto view = std::make_unique<PlaylistComponent>(request.mComponentName, presets, playlists,
                                                    request.mBuilder.GetSlotIndex());
    view->ReadAttributes(request.mElement, request.mContext);
    return view;
}

void PlaylistComponent::ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    // The base reads its own attributes first; the drag line's colour is then looked up with the
    // predefined style as a second source, and stays unchanged when neither gives one.
    PlaylistViewBase::ReadAttributes(node, context);
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    if (const auto* a = Utils::FindAttribute("dragging-line-color", node, style))
        mDraggingLine->SetBackgroundColour(VColour::GetColourFromAttribute(a, context));
}

// ---------------------------------------------------------------------------------------------
// Rows

void PlaylistComponent::InitAfterAllGUILoaded()
{
    if (!GetMinimumHeightComponentName().empty())
        SetMinimumHeightComponent(FindViewPartner<SmartComponent>(*this, GetMinimumHeightComponentName()));
    // Only slot 0 shows playlists. Views in other slots hide themselves and stop here, so their
    // popup and zoomable pointers stay null, which is why later methods test them.
    if (mBuilderSlot != 0)
    {
        setVisible(false);
        return;
    }
    setVisible(true);
    // The popups and the zoomable are required: a layout that lacks one fails here with an
    // exception, while the interface loads, and not later in the middle of an edit.
    mMessagePopup = FindViewPartner<MessagePopup>(*this, "MessagePopup");
    if (mMessagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    mPresetSavePopup = FindViewPartner<PresetSavePopup>(*this, "PresetSavePopup");
    if (mPresetSavePopup == nullptr)
        throw std::runtime_error("Mandatory component preset save popup not found");
    mZoomable = FindViewPartner<ZoomableComponent>(*this, "Playlists Zoomable");
    if (mZoomable == nullptr)
        throw std::runtime_error("Mandatory component Playlist Zoomable not found");
    RebuildRows();
}

void PlaylistComponent::ClearItems()
{
    // The clipboard holds row numbers, not preset paths. After a rebuild the same numbers may mean
    // other rows, so copied rows can be pasted only until the rows are next cleared.
    mClipboard.clear();
    PlaylistViewBase::ClearItems();
}

// Walks songs in controller order, adding a header and then its entries, so row i stays item i.
// Anything that holds a row pointer or row number across this call has to look it up again.
void PlaylistComponent::RebuildRows()
{
    if (mBuilderSlot != 0)
        return;
    ClearItems();
    for (const Playlist& playlist : mPlaylistController->GetPlaylists())
    {
        // The running row count makes each component name unique within the view: the first header
        // ends in _Item_0 and its first entry in _Item_1.
        auto header = std::make_unique<PlaylistDetailComponent>(SmartComponent::GetName() + "_Item_" + std::to_string(GetItemCount()),
                                                                playlist, *this);
        header->SetText(playlist.name);
        PlaylistDetailComponent* added = header.get();
        AddItem(std::move(header), true);
        if (Button* arrow = added->GetExpandButton())
        {
            // The arrow is on for an unfolded song. Listening to it is what brings its clicks to
            // onSmartComponentClicked.
            arrow->SetToggleState(mFoldedSongs.count(playlist.name) == 0);
            arrow->SetTooltip("Fold or unfold this song");
            AddListener(arrow, this);
        }
        for (const PlaylistPreset& preset : playlist.presets)
        {
            auto row = std::make_unique<PresetsDetailComponent>(
                SmartComponent::GetName() + "_Item_" + std::to_string(GetItemCount()), preset, playlist.index, *this);
            row->SetText(PresetsDetailComponent::MakeRowText(preset.index, preset.name));
            AddItem(std::move(row), false);
        }
    }
    // These steps need the complete set of rows. ApplyFilter has to come after ApplyFolding, which
    // overwrites the visibility of every entry row.
    CurrentItemChanged(mPlaylistController->GetCurrentIndex());
    UpdateItemColours();
    ApplyFolding();
    ApplyFilter();
    mPlaylistNbChanged(static_cast<int>(mPlaylistController->GetPlaylists().size()));
}

void PlaylistComponent::LayoutChildren()
{
    PlaylistViewBase::LayoutChildren();
    // Names start after the header's expand arrow, in every row, so entries line up under it.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        EditableButton& row = *GetItem(i);
        row.SetJustification(juce::Justification::centredLeft);
        row.SetTextXPixels(row.getHeight());
    }
    // Keeps a visible drag line above the rows after a layout made during a drag; false means it
    // does not take the keyboard focus.
    if (mDraggingLine != nullptr && mDraggingLine->isVisible())
        mDraggingLine->toFront(false);
}

// One pass carries the fold state of the last header to the entries below it, which works only
// because entries directly follow their header. With song A folded at row 0, entries 1 and 2 are
// hidden, and song B's header at row 3 sets the state afresh. Headers keep their visibility.
void PlaylistComponent::ApplyFolding()
{
    bool folded = false;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (IsHeader(i))
        {
            const auto* header = dynamic_cast<const PlaylistDetailComponent*>(GetItem(i));
            folded = header != nullptr && mFoldedSongs.count(header->GetPlaylist().name) != 0;
        }
        else
            GetItem(i)->setVisible(!folded);
    }
}

// Looks the state up by song name, so it belongs to the name and not to the row. An entry row or a
// row out of range gives false, the same answer as a folded song.
bool PlaylistComponent::IsSongExpanded(int32_t headerRow) const
{
    if (headerRow < 0 || headerRow >= GetItemCount())
        return false;
    const auto* header = dynamic_cast<const PlaylistDetailComponent*>(GetItem(headerRow));
    return header != nullptr && mFoldedSongs.count(header->GetPlaylist().name) == 0;
}

void PlaylistComponent::SetSongExpanded(int32_t headerRow, bool expanded)
{
    if (headerRow < 0 || headerRow >= GetItemCount())
        return;
    auto* header = dynamic_cast<PlaylistDetailComponent*>(GetItem(headerRow));
    if (header == nullptr)
        return;
    if (expanded)
        mFoldedSongs.erase(header->GetPlaylist().name);
    else
        mFoldedSongs.insert(header->GetPlaylist().name);
    if (Button* arrow = header->GetExpandButton())
        arrow->SetToggleState(expanded);
    // Folding changes visibility only; rows are not rebuilt, so selection and clipboard stay
    // valid. Unfolding makes all the song's entries visible, so the filter has to be applied
    // again.
    ApplyFolding();
    ApplyFilter();
}

void PlaylistComponent::onSmartComponentClicked(SmartComponent* item, const juce::MouseEvent& e)
{
    // An arrow is recognised by comparing pointers with each header's button. Its click ends here
    // and never reaches the base class, so it is not handled as a click on the row.
    for (int i = 0; i < GetItemCount(); ++i)
        if (IsHeader(i) && GetItem(i)->GetExpandButton() == item)
            return SetSongExpanded(i, !IsSongExpanded(i));
    PlaylistViewBase::onSmartComponentClicked(item, e);
}

// Converts a playlist index into a row number, which differ as soon as a song has entries: if song
// 0 has three, they fill rows 1 to 3 and song 1's header is row 4.
int32_t PlaylistComponent::HeaderRowOf(int32_t playlist) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (IsHeader(i))
            if (const auto* header = dynamic_cast<const PlaylistDetailComponent*>(GetItem(i));
                header != nullptr && header->GetPlaylist().index == playlist)
                return i;
    return -1;
}

// Asks the controller's item list and not the row widgets; -1 and rows past the end give false, so
// callers may pass an unchecked row.
bool PlaylistComponent::IsEntryRow(int32_t row) const
{
    const auto& items = mPlaylistController->GetItems();
    return row >= 0 && static_cast<std::size_t>(row) < items.size() && !items[static_cast<std::size_t>(row)].isPlaylist;
}

int32_t PlaylistComponent::EntryCount(int32_t playlist) const
{
    const auto& playlists = mPlaylistController->GetPlaylists();
    if (playlist < 0 || static_cast<std::size_t>(playlist) >= playlists.size())
        return 0;
    return static_cast<int32_t>(playlists[static_cast<std::size_t>(playlist)].presets.size());
}

// Every row is first set back to the normal colour, so the previous current row needs no tracking.
// An index that is out of range or a header stops there, leaving nothing highlighted.
void PlaylistComponent::CurrentItemChanged(int32_t index)
{
    const juce::Colour normal = GetTextColour();
    // All four text colours are set alike, so the highlight does not change with hover or toggle
    // state.
    const auto paint = [](EditableButton& row, juce::Colour colour) {
        row.SetTextColour(colour);
        row.SetTextColourOff(colour);
        row.SetTextColourOn(colour);
        row.SetTextColourHover(colour);
        row.repaint();
    };
    for (int i = 0; i < GetItemCount(); ++i)
        paint(*GetItem(i), normal);
    if (index < 0 || index >= GetItemCount() || IsHeader(index))
    {
        repaint();
        return;
    }
    paint(*GetItem(index), GetTextColourActive());
    const int32_t playlist = mPlaylistController->GetPlaylistIndexOfItem(index);
    const int32_t header = HeaderRowOf(playlist);
    // The song's header is highlighted too, which still shows where the current entry is when its
    // song is folded.
    if (header >= 0)
        paint(*GetItem(header), GetTextColourActive());
    repaint();
}

void PlaylistComponent::ItemLoaded(int32_t index)
{
    if (index < 0 || index >= GetItemCount() || mZoomable == nullptr)
        return;
    const juce::Rectangle<int> row = GetItem(index)->getBounds();
    juce::Viewport& viewport = mZoomable->GetViewport();
    // A row that is already fully visible does not move the view. Otherwise it is centred: a row
    // at y 600, 20 high, in a zoomable 200 high gives 600 + 10 - 100 = 510.
    if (viewport.getViewArea().contains(row))
        return;
    viewport.setViewPosition(0, row.getY() + row.getHeight() / 2 - mZoomable->getHeight() / 2);
}

// Listeners are told twice: first with an empty selection, then with the new row. An index of -1
// leaves the selection empty after the first call.
void PlaylistComponent::SelectionChanged(int32_t index)
{
    mSelection.clear();
    mAnchor = index;
    NotifySelectionChanged();
    if (index != -1)
    {
        mSelection.insert(index);
        NotifySelectionChanged();
    }
    UpdateItemColours();
}

// Replaces the selection with one row and notifies once. A row out of range leaves the selection
// empty.
void PlaylistComponent::SelectOnly(int32_t row)
{
    mSelection.clear();
    if (row >= 0 && row < GetItemCount())
        mSelection.insert(row);
    mAnchor = row;
    UpdateItemColours();
    NotifySelectionChanged();
}

bool PlaylistComponent::IsShowingNow() const
{
    return isShowing();
}

void PlaylistComponent::NotifySelectionChanged()
{
    PlaylistViewBase::NotifySelectionChanged();
    // The notes appear only while the view is showing and exactly one header is selected; any
    // other selection hides and empties them. Name and notes are read from the controller, not
    // from the copy held by the row.
    if (mSelection.size() == 1 && IsShowingNow() && IsHeader(*mSelection.begin()))
    {
        const auto* header = dynamic_cast<const PlaylistDetailComponent*>(GetItem(*mSelection.begin()));
        const Playlist& playlist = mPlaylistController->GetPlaylist(header->GetPlaylist().index);
        mDisplayPlaylistNotes(1);
        mSetPlaylistNotesText(playlist.notes);
        mSetPlaylistNotesLabel(playlist.name);
        return;
    }
    mDisplayPlaylistNotes(0);
    mSetPlaylistNotesText(std::string());
    mSetPlaylistNotesLabel(std::string());
}

void PlaylistComponent::NotifyVisibilityChanged(bool showing)
{
    PlaylistViewBase::NotifyVisibilityChanged(showing);
    // Whether the view is showing is part of the test for the notes, so a change of visibility has
    // to run it again even though the selection is the same.
    NotifySelectionChanged();
}

bool PlaylistComponent::IsSelected(int index) const
{
    // During a drag from outside, the header of the target song counts as selected, so it can be
    // marked without touching mSelection.
    return index == mDropTargetHeader || PlaylistViewBase::IsSelected(index);
}

bool PlaylistComponent::IsSinglePresetEntrySelected() const
{
    return mSelection.size() == 1 && IsEntryRow(*mSelection.begin());
}

void PlaylistComponent::ItemClicked(int index)
{
    // A click on the row that is already current does not load it again.
    if (index >= 0 && index != mPlaylistController->GetCurrentIndex())
        mPlaylistController->LoadItem(index, false, false);
}

bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys mods = key.getModifiers();
    const bool loaded = mPlaylistController->GetCurrentIndex() != -1;
    // The arrow keys step from the current item and need no selection, so they are handled before
    // the test for an empty one. With nothing loaded they fall through.
    if (code == juce::KeyPress::downKey && loaded)
    {
        mPlaylistController->LoadNextPreset();
        return true;
    }
    if (code == juce::KeyPress::upKey && loaded)
    {
        mPlaylistController->LoadPreviousPreset();
        return true;
    }
    if (mSelection.empty())
        return false;
    if (code == juce::KeyPress::deleteKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        DeleteCurrentSelection();
        return true;
    }
    if (!mods.isCtrlDown())
        return false;
    // Upper-casing the key code lets one comparison match both 'c' and 'C'.
    const int letter = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code));
    if (letter == 'C')
    {
        CopySelection();
        return true;
    }
    if (letter == 'V')
    {
        // The set is sorted, so rbegin is the selected row furthest down: with rows 2 and 5
        // selected, the paste targets row 5.
        PasteItems(*mSelection.rbegin(), mClipboard, mClipboardIsCopy, true);
        return true;
    }
    if (letter == 'D')
    {
        DuplicateSelection();
        return true;
    }
    return false;
}

void PlaylistComponent::onSmartComponentMouseEnter(SmartComponent* item, const juce::MouseEvent&)
{
    if (IsHeader(IndexOf(item)))
        EmitString(kNewTooltipMessage, kHeaderHint);
}

void PlaylistComponent::onSmartComponentMouseExit(SmartComponent* item, const juce::MouseEvent&)
{
    if (IsHeader(IndexOf(item)))
        EmitString(kNewTooltipMessage, std::string());
}

void PlaylistComponent::CreateNewPlaylist()
{
    if (!mPlaylistController->CreateUntitledPlaylist())
        return;
    // Relies on the new song being last and, having no entries, its header being the last row by
    // the time the controller call returns.
    const int32_t last = GetItemCount() - 1;
    ItemLoaded(last);
    SelectOnly(last);
    // Renaming starts from the message loop, after the current event is finished. The rows may
    // have changed by then, so the job checks that the row is still a header.
    Post([last](PlaylistComponent& view) {
        if (view.IsHeader(last))
            view.StartRenamingRow(last);
    });
}

void PlaylistComponent::SetSelectedPlaylistNotes(const std::string& notes)
{
    if (mSelection.size() != 1 || !IsShowingNow() || !IsHeader(*mSelection.begin()))
        return;
    const int32_t row = *mSelection.begin();
    const auto* header = dynamic_cast<const PlaylistDetailComponent*>(GetItem(row));
    // Unchanged text ends here, without a controller call or a new selection.
    if (header->GetPlaylist().notes == notes)
        return;
    // The header must not be used after this call, since a PlaylistsChanged callback would replace
    // the rows. Only the row number is kept, and SelectOnly uses it to restore the selection and
    // send the notes again.
    mPlaylistController->SetPlaylistNotes(header->GetPlaylist().index, notes);
    SelectOnly(row);
}

void PlaylistComponent::ShowMessage(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    // The same popup also serves the copy warning, which adds a checkbox, so it is reset before
    // each use. Its title button is optional.
    mMessagePopup->Reset();
    if (mMessagePopup->GetTitleButton() != nullptr)
        mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(0, "Ok", nullptr, true);
    mMessagePopup->Open("");
}

}
