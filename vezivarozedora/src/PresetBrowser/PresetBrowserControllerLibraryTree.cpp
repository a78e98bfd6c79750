// The library tree that a hardware controller browses without the mouse: instruments, types
// with their sub-types, the user's library and the banks. Each move highlights the matching
// button or filter value of the browser view, selects filter values, speaks the position and
// answers the two lines of the controller's display.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/ILibraryNodeView.h"
#include "vezivarozedora/src/PresetBrowser/IPlaylistListView.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Reasons handed to the tree-moved hook.
constexpr int32_t kReasonNone = 0;
constexpr int32_t kReasonEncoder = 1;
constexpr int32_t kReasonStep = 2;
// Besides naming the reason, this value makes EnterSelectedEntry return before its automatic
// entry, so a move up does not lead straight down again.
constexpr int32_t kReasonUp = 3;
}

// Without a browser view the result is null. The tree can still be built then, and the code that
// uses a node's view checks for null.
ILibraryNodeView* PresetBrowserController::FindNodeView(const std::string& name) const
{
    return mBrowserView != nullptr ? mBrowserView->FindNodeView(name) : nullptr;
}

LibraryNode& PresetBrowserController::AddChildNode(LibraryNode& parent, const std::string& name, uint32_t kind,
                                                   SmartFilledController* filter, ILibraryNodeView* view)
{
    return parent.AddChild(name, kind, filter, view);
}

// A value list has one unnamed child that stands for whichever value is entered. The values come
// from the node's own filter; the filter passed here belongs to the child, which lists its own
// values if it becomes a list too.
LibraryNode& PresetBrowserController::AddValueList(LibraryNode& node, uint32_t kind, int32_t autoEnter,
                                                   SmartFilledController* filter, ILibraryNodeView* view)
{
    node.mListsValues = true;
    node.mAutoEnter = autoEnter;
    return node.AddChild({}, kind, filter, view);
}

void PresetBrowserController::BuildLibraryTree()
{
    // The old nodes go: nothing may still point at one of them.
    mCurrentLibraryNode = nullptr;
    mLibraryRoot.ClearChildren();
    mLibraryRoot.mListsValues = false;
    if (mVariationsFilterShown)
    {
        LibraryNode& instruments = AddChildNode(mLibraryRoot, "Instruments", LibraryNode::kInstruments,
                                                &mVariationsController, FindNodeView("Variations Filter Button"));
        AddValueList(instruments, LibraryNode::kLeaf, LibraryNode::kAutoEnterNone, nullptr, nullptr);
    }
    if (mTypesController.IsVisible())
    {
        ILibraryNodeView* button = FindNodeView("Types Filter Button");
        LibraryNode& types = AddChildNode(mLibraryRoot, "Types", LibraryNode::kTypes, &mTypesController, button);
        // The sub-type list carries the Types button as its view, because for a value list
        // ApplyHighlight and ActivateSelection use the view of the single child.
        LibraryNode& subtypes =
            AddValueList(types, LibraryNode::kSubtypes, LibraryNode::kAutoEnterNone, &mSubtypesController, button);
        // This marks the sub-type list itself: a type with no more than one matching sub-type is
        // passed through to its results without a stop.
        AddValueList(subtypes, LibraryNode::kLeaf, LibraryNode::kAutoEnterPass, nullptr, nullptr);
    }
    LibraryNode& library = AddChildNode(mLibraryRoot, "My Library", LibraryNode::kMyLibrary, nullptr, nullptr);
    AddChildNode(library, "Recently Played", LibraryNode::kRecentlyPlayed, nullptr,
                 FindNodeView("Recently Played Sounds Button"));
    AddChildNode(library, "Liked Sounds", LibraryNode::kLikedSounds, nullptr, FindNodeView("Liked Sounds Button"));
    AddChildNode(library, "My Presets", LibraryNode::kMyPresets, nullptr, FindNodeView("My Presets Button"));
    if (mPacksController.IsVisible())
    {
        LibraryNode& banks = AddChildNode(mLibraryRoot, "My Banks", LibraryNode::kBanks, &mPacksController,
                                          FindNodeView("Packs Filter Button"));
        AddValueList(banks, LibraryNode::kLeaf, LibraryNode::kAutoEnterNone, nullptr, nullptr);
    }
}

void PresetBrowserController::AddPlaylistsNode()
{
    if (!mPlaylists || mPlaylists->GetPlaylists().empty())
        return;
    // Once in a row: a tree that already ends with the node keeps it.
    std::string last;
    if (mLibraryRoot.mListsValues && mLibraryRoot.mFilter != nullptr)
    {
        const std::vector<std::string>& values = mLibraryRoot.mFilter->GetValues();
        if (!values.empty())
            last = values.back();
    }
    else if (mLibraryRoot.HasChildren())
        last = mLibraryRoot.GetChild(mLibraryRoot.GetChildCount() - 1).mName;
    // While the node is still last, a second call changes nothing, so the playlist names below it
    // stay those of the first call until the tree is rebuilt.
    if (last == kMyPlaylistNode)
        return;
    LibraryNode& node = AddChildNode(mLibraryRoot, kMyPlaylistNode, LibraryNode::kPlaylists, nullptr, nullptr);
    node.mSelected = 0;
    node.mRestartAtFirst = true;
    for (const Playlist& playlist : mPlaylists->GetPlaylists())
        AddChildNode(node, playlist.name, LibraryNode::kPlaylist, nullptr, nullptr);
}

// For a value list this counts the filter's matching values, not the children, of which there is
// one however long the list is.
int32_t PresetBrowserController::CountSelectable(LibraryNode& node)
{
    if (!node.mListsValues)
        return static_cast<int32_t>(node.GetChildCount());
    return node.mFilter != nullptr ? static_cast<int32_t>(node.mFilter->GetMatchingIndices().size()) : 0;
}

std::string PresetBrowserController::HighlightedEntryName(LibraryNode& node)
{
    if (node.mListsValues)
        return node.mFilter != nullptr ? node.mFilter->GetValueName(node.mSelected) : std::string();
    const LibraryNode* entry = node.FindChild(node.mSelected);
    return entry != nullptr ? entry->mName : std::string();
}

// Value lists let the filter step, so that values that do not match are passed over. Otherwise the
// index wraps or stops at the ends, and an empty node gives 0.
int32_t PresetBrowserController::MoveIndex(LibraryNode& node, int32_t from, int32_t steps)
{
    if (node.mListsValues)
        return node.mFilter != nullptr ? node.mFilter->StepMatchingIndex(from, steps) : 0;
    const int32_t count = static_cast<int32_t>(node.GetChildCount());
    if (count == 0)
        return 0;
    if (node.mFilter != nullptr && node.mFilter->IsWrapping())
        return ((from + steps) % count + count) % count;
    // With 4 entries, two steps on from 3 stay at 3, and one step on from -1 reaches 0.
    return std::clamp(from + steps, 0, count - 1);
}

// Shows mSelected of the current node in the filter and on the buttons. Callers set mSelected to
// -1 first to clear the highlight of a node with named children, since no child has that index.
void PresetBrowserController::ApplyHighlight()
{
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr)
        return;
    if (node->mFilter != nullptr)
        node->mFilter->SetHighlightedIndex(node->mSelected, mBrowseAccumulator);
    if (node->mListsValues)
    {
        if (node->HasChildren())
            if (ILibraryNodeView* view = node->GetChild(0).mView)
            {
                view->SetHardwareHighlighted(true);
                view->SendMouseEnter();
            }
        return;
    }
    // All children are updated, not just the selected one, because the previously highlighted
    // child is not recorded and needs its mouse exit.
    for (size_t i = 0; i < node->GetChildCount(); ++i)
    {
        ILibraryNodeView* view = node->GetChild(i).mView;
        if (view == nullptr)
            continue;
        const bool selected = static_cast<int32_t>(i) == node->mSelected;
        view->SetHardwareHighlighted(selected);
        if (selected)
            view->SendMouseEnter();
        else
            view->SendMouseExit();
        view->Repaint();
    }
    if (node->mKind == LibraryNode::kPlaylists && mPlaylistListView != nullptr)
        mPlaylistListView->HighlightEntry(node->mSelected);
}

// A button that is already on gets no click, so callers may repeat this on every move of the
// cursor.
void PresetBrowserController::ClickNodeView(LibraryNode& node)
{
    ILibraryNodeView* view = node.mView;
    if (view == nullptr || view->IsToggledOn())
        return;
    // The mark is set only around the click, so code that runs within the click can see it and a
    // later mouse click does not carry it.
    view->SetHardwareTriggered(true);
    view->SendClick();
    view->SetHardwareTriggered(false);
    view->Repaint();
}

void PresetBrowserController::SelectValueInFilter()
{
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr || node->mFilter == nullptr)
        return;
    SmartFilledController& filter = *node->mFilter;
    const std::string name = HighlightedEntryName(*node);
    if (!(filter.HasAllEntry() && name == SmartFilledController::kAllEntry))
    {
        // Clearing has to come before the new selection, or it could wipe the value just chosen.
        // For the "all" entry neither step runs and only the notification goes out.
        ClearAllFilters(false);
        // Out of range there is no value to choose: the filter is left cleared.
        filter.SetSelectedValues(name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name}, true);
    }
    NotifyActiveFiltersChanged();
}

// Carries out what the highlighted entry stands for but leaves the cursor where it is;
// EnterSelectedEntry calls this and then moves down. On a node without children it confirms the
// browsed result, if the hardware browses results.
void PresetBrowserController::ActivateSelection(bool selectValue)
{
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr)
        return;
    if (!node->HasChildren())
    {
        if (mHardwareBrowsesResults)
            ConfirmBrowse();
        return;
    }
    if (node == &mLibraryRoot && mBrowserView != nullptr && !mBrowserView->IsAllSoundsShownAndOn())
        mBrowserView->ShowAllSounds();
    const int32_t last = static_cast<int32_t>(node->GetChildCount()) - 1;
    // The index may still be -1 from a cleared highlight, so it is clamped and the first child is
    // taken. A value list uses its single child whatever the index.
    LibraryNode& entry = node->mListsValues ? node->GetChild(0)
                                            : node->GetChild(static_cast<size_t>(std::clamp(node->mSelected, 0, last)));
    if (selectValue)
        SelectValueInFilter();
    // An entry with a button is triggered through it. The direct calls are for library entries
    // whose button was not found.
    if (entry.mView != nullptr)
        ClickNodeView(entry);
    else if (entry.mKind == LibraryNode::kMyPresets)
        ShowUserPresets();
    else if (entry.mKind == LibraryNode::kRecentlyPlayed)
        ShowRecentlyPlayed();
    else if (entry.mKind == LibraryNode::kLikedSounds)
        ShowLikedSounds();
}

// Activates the highlighted entry, moves the cursor into it and then settles there: a node without
// children shows results, any other highlights its own selection and may be passed through
// automatically.
void PresetBrowserController::EnterSelectedEntry(int32_t reason, bool selectValue)
{
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr)
        return;
    mBrowseAccumulator = 0.0f;
    // Read before the activation, which can change the filters and with them the value at this
    // index. The name is still needed for the child and the playlist view.
    const std::string name = HighlightedEntryName(*node);
    ActivateSelection(selectValue);

    if (node->HasChildren())
    {
        int32_t index = node->mSelected;
        if (index < 0 || index >= CountSelectable(*node))
            index = 0;
        LibraryNode* next = nullptr;
        if (node->mListsValues)
        {
            next = &node->GetChild(0);
            // The one child is shared by all values, so it takes the name of the value entered.
            // GetBrowseDisplay then shows that name as the title.
            next->mName = name;
        }
        else
            next = node->FindChild(index);
        mCurrentLibraryNode = next;
    }
    LibraryNode* current = mCurrentLibraryNode;
    if (current == nullptr)
        return;

    if (!current->HasChildren())
    {
        // Zero steps, so the results are read at their present position without moving on.
        BrowseResults({0, 0.0f});
        if (mBrowserView != nullptr)
            mBrowserView->ShowResults();
    }
    else
    {
        if (current->mRestartAtFirst)
            current->mSelected =
                current->mListsValues && current->mFilter != nullptr ? current->mFilter->StepMatchingIndex(-1, +1) : 0;
        ApplyHighlight();
        if (reason == kReasonUp)
        {
            OnLibraryTreeMoved(kReasonUp);
            if (current->mKind == LibraryNode::kPlaylist && mPlaylistListView != nullptr)
                mPlaylistListView->SelectEntry(current->mSelected, name);
            return;
        }
        // kAutoEnterSelect enters a list with exactly one value and chooses it; kAutoEnterPass
        // enters with one or none and leaves the filter alone. A type with a single sub-type thus
        // leads straight to its results, while two sub-types make the cursor stop here.
        if (current->mListsValues && current->mAutoEnter != LibraryNode::kAutoEnterNone)
        {
            const int32_t selectable = CountSelectable(*current);
            if (selectable == 1 && current->mAutoEnter == LibraryNode::kAutoEnterSelect)
                EnterSelectedEntry(kReasonEncoder, true);
            else if (selectable <= 1 && current->mAutoEnter == LibraryNode::kAutoEnterPass)
                EnterSelectedEntry(kReasonEncoder, false);
        }
    }
    if (reason != kReasonNone)
        OnLibraryTreeMoved(reason);
    // The cursor is read again because an automatic entry above may have moved it below the node
    // in current.
    if (mCurrentLibraryNode != nullptr && mCurrentLibraryNode->mKind == LibraryNode::kPlaylist &&
        mPlaylistListView != nullptr)
        mPlaylistListView->SelectEntry(mCurrentLibraryNode->mSelected, name);
}

// Moves the highlight within the current node. Without a current node the steps are not used: the
// cursor enters Types, or the first top-level node if there is no Types node.
void PresetBrowserController::MoveLibraryCursor(int32_t steps, int32_t reason)
{
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr)
    {
        mCurrentLibraryNode = &mLibraryRoot;
        for (size_t i = 0; i < mLibraryRoot.GetChildCount(); ++i)
            if (mLibraryRoot.GetChild(i).mKind == LibraryNode::kTypes)
            {
                mLibraryRoot.mSelected = static_cast<int32_t>(i);
                EnterSelectedEntry(reason, true);
                return;
            }
        GoUpOneLevel();
        return;
    }
    if (node->HasChildren())
    {
        const int32_t moved = MoveIndex(*node, node->mSelected, steps);
        // A backward move that changes nothing means the start of the list. With index 0 and steps
        // -1 the clamped result is 0 again, so the cursor leaves the list, unless the hardware
        // browses results, in which case it stays.
        if (mHardwareBrowsesResults || steps >= 0 || moved != node->mSelected)
        {
            node->mSelected = moved;
            ClickNodeView(*node);
            ApplyHighlight();
        }
        else if (node->mKind == LibraryNode::kTypes)
            mCurrentLibraryNode = nullptr; // backwards past the first type: out of the tree
        else
            GoUpOneLevel();
        return;
    }
    if (mHardwareBrowsesResults)
    {
        BrowseResults({steps, 0.0f});
        return;
    }
    GoUpOneLevel();
    // From the results below a sub-type the first call returns to the sub-type list, and this
    // second one goes on to the types.
    if (mCurrentLibraryNode != nullptr && mCurrentLibraryNode->mKind == LibraryNode::kSubtypes)
        GoUpOneLevel();
}

// Moves the cursor to the parent and undoes what entering did: views are left, the current preset
// is selected again and filters are cleared. It does not rest on the root; a move up from a
// top-level node ends in the first top-level node.
void PresetBrowserController::GoUpOneLevel()
{
    while (true)
    {
        LeaveLibraryViews();
        SelectPresetByPath(GetModel().GetCurrentPresetPath());
        ClearAllFilters(true);
        mBrowseAccumulator = 0.0f;
        if (mCurrentLibraryNode == nullptr)
            break;
        mCurrentLibraryNode = mCurrentLibraryNode->mParent;
        if (mCurrentLibraryNode != nullptr)
        {
            ClickNodeView(*mCurrentLibraryNode);
            ApplyHighlight();
        }
        if (mCurrentLibraryNode == nullptr || mCurrentLibraryNode == &mLibraryRoot)
            break;
        LibraryNode* parent = mCurrentLibraryNode->mParent;
        if (parent != nullptr && parent->mFilter != nullptr)
        {
            // Back in a sub-list: its parent's value is chosen again, so the list shows its values.
            mCurrentLibraryNode = parent;
            // Entering the parent's value leads back down into the same sub-list, so the cursor
            // ends where it was, but with the filter set for it.
            EnterSelectedEntry(kReasonUp, true);
        }
        else
            OnLibraryTreeMoved(kReasonUp);
        LibraryNode* current = mCurrentLibraryNode;
        // Lists that were passed through on the way down are passed on the way up too. With one
        // sub-type the loop runs again and reaches the types; with two it stops at the sub-types.
        if (current == nullptr || current->mAutoEnter == LibraryNode::kAutoEnterNone || CountSelectable(*current) > 1)
            return;
    }
    // Browsing starts again in the first top-level node.
    mCurrentLibraryNode = &mLibraryRoot;
    // The -1 removes the highlight from all top-level buttons. Entering node 0 highlights only
    // that node's own entries, so the old button would otherwise stay lit.
    mLibraryRoot.mSelected = -1;
    ApplyHighlight();
    mLibraryRoot.mSelected = 0;
    EnterSelectedEntry(kReasonUp, true);
}

// Goes sideways from inside an entry to a neighbour of that entry: up to the parent, along by the
// steps, and down again. On the root or without a cursor there is no neighbour and nothing
// happens.
void PresetBrowserController::StepLibrary(int32_t steps)
{
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr || node == &mLibraryRoot)
        return;
    node->mSelected = -1;
    ApplyHighlight();
    mCurrentLibraryNode = node->mParent;
    LibraryNode* grandparent = mCurrentLibraryNode != nullptr ? mCurrentLibraryNode->mParent : nullptr;
    // From the results of a sub-type the grandparent is the type list. Its value is selected again
    // first, so that the step runs over the sub-types of that type. SelectValueInFilter works on
    // the current node, hence the brief switch and back.
    if (grandparent != nullptr && grandparent->mFilter != nullptr)
    {
        LibraryNode* parent = mCurrentLibraryNode;
        mCurrentLibraryNode = grandparent;
        SelectValueInFilter();
        mCurrentLibraryNode = parent;
    }
    MoveLibraryCursor(steps, kReasonNone);
    EnterSelectedEntry(kReasonStep, true);
}

BrowseDisplay PresetBrowserController::BrowseLibrary(EncoderMove move)
{
    const int32_t steps = AccumulateSteps(move);
    if (IsPlaylistMode())
    {
        PlaylistController& playlists = GetPlaylistController();
        // With fewer than two playlists there is no other list to step to, so the encoder moves
        // through the presets instead.
        const bool single = playlists.GetPlaylists().size() < 2;
        if (steps > 0)
            single ? playlists.SelectNextPreset() : playlists.SelectNextPlaylist();
        else if (steps < 0)
            single ? playlists.SelectPreviousPreset() : playlists.SelectPreviousPlaylist();
        const std::string playlist = playlists.GetSelectedPlaylistName();
        Speak(playlist);
        return {playlists.GetSelectedItemDisplayName(true), playlist, false};
    }
    // Called even when the movement has not yet added up to a step, since this call is also what
    // first puts the cursor into the tree.
    MoveLibraryCursor(steps, kReasonEncoder);
    if (steps != 0)
        OnLibraryCursorMoved();
    BrowseDisplay display = GetBrowseDisplay();
    Speak(display.value);
    return display;
}

BrowseDisplay PresetBrowserController::ConfirmLibrary(int32_t select)
{
    if (IsPlaylistMode())
    {
        PlaylistController& playlists = GetPlaylistController();
        playlists.LoadSelectedItem();
        return {playlists.GetSelectedItemDisplayName(true), playlists.GetSelectedPlaylistName(), false};
    }
    // With select at 0 the cursor still goes down and buttons are still clicked, but the value is
    // not set in the filter.
    EnterSelectedEntry(kReasonEncoder, select != 0);
    return GetBrowseDisplay();
}

BrowseDisplay PresetBrowserController::EnterLibraryBrowse()
{
    // Has to be read before the flag is set below. In playlist mode the first call answers with
    // the playlist, and only a repeated call opens the tree, if that is allowed.
    const bool wasBrowsing = mLibraryLevelBrowsing;
    mBrowseAccumulator = 0.0f;
    mLibraryLevelBrowsing = true;
    if (IsPlaylistMode() && !(AllowsLibraryBrowseInPlaylistMode() && wasBrowsing))
    {
        PlaylistController& playlists = GetPlaylistController();
        return {playlists.GetSelectedItemDisplayName(true), playlists.GetSelectedPlaylistName(), false};
    }
    // With no cursor yet, this starts in the first top-level node; otherwise it goes up from where
    // browsing was left.
    GoUpOneLevel();
    BrowseDisplay display = GetBrowseDisplay();
    Speak("Browsing " + display.title + ", " + display.value);
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetBrowseModeParameter(0.0f);
        mPresetManager->ShowHardwareDisplayText(display.title, display.value, display.isCurrent, true);
    }
    return display;
}

// Unlike EnterLibraryBrowse this does not speak the position; it only sends it to the display and
// returns it.
BrowseDisplay PresetBrowserController::LeaveLibraryLevel()
{
    GoUpOneLevel();
    BrowseDisplay display = GetBrowseDisplay();
    if (mPresetManager != nullptr)
        mPresetManager->ShowHardwareDisplayText(display.title, display.value, display.isCurrent, true);
    return display;
}

BrowseLines PresetBrowserController::ResetBrowse(bool refreshView)
{
    mLibraryLevelBrowsing = false;
    mBrowseAccumulator = 0.0f;
    if (mCurrentLibraryNode != nullptr)
    {
        // The highlight must be cleared while the node is still current, because ApplyHighlight
        // does nothing once the pointer is null.
        mCurrentLibraryNode->mSelected = -1;
        ApplyHighlight();
        mCurrentLibraryNode = nullptr;
    }
    const bool playlistMode = IsPlaylistMode();
    BrowseLines lines;
    if (playlistMode)
    {
        const auto [playlist, preset] = GetPlaylistController().GetCurrentPlaylistAndPresetNames();
        lines = {playlist, preset};
    }
    else
        lines = BrowseResults({0, 0.0f});
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetBrowseModeParameter(1.0f);
        // In playlist mode no preset text is sent; the playlist and preset names go back to the
        // caller only.
        if (!playlistMode)
            mPresetManager->SendHardwareDisplayText(FormatPresetDisplayText(lines, lines.second));
    }
    if (refreshView && mBrowserView != nullptr)
        mBrowserView->ShowResults();
    return lines;
}

BrowseDisplay PresetBrowserController::GetBrowseDisplay()
{
    if (IsPlaylistMode())
    {
        PlaylistController& playlists = GetPlaylistController();
        return {playlists.GetSelectedItemDisplayName(true), playlists.GetSelectedPlaylistName(), false};
    }
    LibraryNode* node = mCurrentLibraryNode;
    if (node == nullptr)
        return {};
    BrowseDisplay display;
    display.title = node->mName;
    if (!node->HasChildren() && mHardwareBrowsesResults)
    {
        const PresetBrowserModel& model = GetModel();
        // The browsed row comes first and the current preset stands in when there is none: row -1
        // and preset index 5 show row 5. If both are negative, only the title is filled.
        const int32_t row = model.GetCurrentRow() >= 0 ? model.GetCurrentRow() : model.GetCurrentPresetIndex();
        if (row >= 0 && static_cast<size_t>(row) < model.GetRows().size())
        {
            display.value = model.GetRows()[static_cast<size_t>(row)].mId.mName;
            display.isCurrent = row == model.GetCurrentPresetIndex();
        }
        return display;
    }
    display.value = HighlightedEntryName(*node);
    return display;
}

// The word is the same for every instrument here, which is why GetCurrentPresetDisplayText can
// pass an empty name.
std::string PresetBrowserController::GetItemKindWord(const std::string& /*instrumentName*/) { return "Preset"; }

std::string PresetBrowserController::GetCurrentPresetDisplayText()
{
    const std::string name = mPresetManager != nullptr ? mPresetManager->GetCurrentPreset().mId.mName : std::string();
    return GetItemKindWord({}) + ":\n" + "*" + name;
}

// The second line starts with a star for the current preset and a space otherwise, so names line
// up: "*Pad" or " Pad". The comparison uses the name alone, and without a preset manager there is
// no star.
std::string PresetBrowserController::FormatPresetDisplayText(const BrowseLines& lines, const std::string& name)
{
    const bool current = mPresetManager != nullptr && name == mPresetManager->GetCurrentPreset().mId.mName;
    return GetItemKindWord(lines.first) + ":\n" + (current ? "*" : " ") + name;
}
}
