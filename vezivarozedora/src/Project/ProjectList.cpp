/*
 * Shows the project manager's projects as rows and turns clicks, row menus and preset drags into
 * calls on that manager. Refresh rebuilds the rows from the manager's names, and
 * MarkCurrentProject then colours the current one. Clicks, rested drags and drops on another
 * project all go through OpenRow and LoadRow; mBrowsePanelMode, set on the way, decides in
 * AfterProjectLoaded whether the playlist view or the browse panel opens. During a drag,
 * mDragHover holds the row under the pointer and mOpenedByHover the row the rest timer has already
 * opened. Callbacks that may run later hold a SafePointer, because the list can be destroyed
 * before them.
 */
#include "vezivarozedora/src/Project/ProjectList.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/ViewPartners.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra::Project
{
using namespace DeclarativeUI;
namespace ListUtils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Ids start at 1 because JUCE reports 0 for a menu dismissed without a choice.
constexpr int kExportRowId = 1;
constexpr int kDeleteRowId = 2;
}

ProjectList::ProjectList(const std::string& name, Preset::IPresetManager* presetManager)
    : SCList(name), mPresetManager(presetManager),
      mProjectManager(&PresetBrowser::RequireBrowserController(presetManager)->GetProjectManager()),
      mPlaylistController(PresetBrowser::RequireBrowserController(presetManager)->FindPlaylistController())
{
    RegisterSignal("ShouldOpenPlaylistView", &mShouldOpenPlaylistView);
    RegisterSignal("ShouldClosePlaylistView", &mShouldClosePlaylistView);
    RegisterSignal("GoOnStage", &mGoOnStage);
    RegisterSlot<e_void_int>("display-activeness", [this](int value) { SetDisplayActive(value != 0); });
    RegisterSlot<e_void_void>("refresh", [this] { Refresh(); });
    // Default save-mode chooser. launchAsync returns at once, so the FileChooser is kept in a
    // member to stay alive until its callback has run.
    mChooser = [this](const std::string& title, const juce::File& proposed, const std::string& pattern,
                      std::function<void(const juce::File&)> done) {
        mFileChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), proposed,
                                                           juce::String::fromUTF8(pattern.c_str()), true);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;
        // A cancelled chooser yields an empty juce::File, which the receiver has to test for.
        mFileChooser->launchAsync(flags, [done = std::move(done)](const juce::FileChooser& chooser) {
            done(chooser.getResult());
        });
    };
}

ProjectList::~ProjectList()
{
    stopTimer();
    // The manager and the browser outlive the editor: neither may call a list that is gone.
    if (mRegistered)
    {
        mProjectManager->ForgetList(this);
        // The view is cleared only while it is still this list, so another list that has
        // registered since then stays in place.
        if (PresetBrowser::PresetBrowserController* browser =
                mPresetManager != nullptr ? mPresetManager->FindBrowserController() : nullptr)
            if (browser->GetPlaylistListView() == this)
                browser->SetPlaylistListView(nullptr);
    }
}

std::unique_ptr<SmartComponent> ProjectList::Create(const WidgetRequest& request)
{
    auto list = std::make_unique<ProjectList>(request.mComponentName, request.mBuilder.GetPresetManager());
    list->ReadColours(request.mElement, request.mContext);
    return list;
}

void ProjectList::ReadColours(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    const auto* style = ListUtils::FindPredefinedStyle(ListUtils::FindAttribute("predefined-style", node, nullptr),
                                                       context.mPredefinedStyles, context.mTextConstants);
    // An attribute that is not found leaves the target colour at the value it had.
    const auto colour = [&](const char* name, juce::Colour& target) {
        if (const auto* a = ListUtils::FindAttribute(name, node, style))
            target = VColour::GetColourFromAttribute(a, context);
    };
    colour("text-color-active", mTextColourActive);
    colour("text-color-hover", mTextColourHover);
    colour("bg-active-color", mBackgroundActive);
    mWord = ListUtils::GetAttribute("project-word", node, style, "", context.mTextConstants);
}

PresetBrowser::PresetBrowserController& ProjectList::Browser() const
{
    return *PresetBrowser::RequireBrowserController(mPresetManager);
}

void ProjectList::InitAfterAllGUILoaded()
{
    // The list starts hidden and the buttons below start disabled; ShowReady reverses all of it.
    setVisible(false);
    SetAllowMultipleSelection(false);
    mBrowsePanel = PresetBrowser::FindViewPartner<SmartComponent>(*this, "Playlist Browse Panel");
    mMessagePopup = PresetBrowser::FindViewPartner<MessagePopup>(*this, "MessagePopup");
    // The one partner the list insists on. The others may be null and are tested before use.
    mCreateButton = PresetBrowser::FindViewPartner<SmartComponent>(*this, "Create New Project Button");
    if (mCreateButton == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "Create New Project Button" + " not found");
    mStageButton = PresetBrowser::FindViewPartner<SmartComponent>(*this, "Toolbar_Preset_Stage");
    mSelectedIcon = PresetBrowser::FindViewPartner<SmartComponent>(*this, "Selected Playlist Button Icon");
    mCreateButton->setEnabled(false);
    if (mStageButton != nullptr)
        mStageButton->setEnabled(false);
    Browser().SetPlaylistListView(this);
    // Set only once the lookups are over: if the mandatory button is missing, the throw above
    // leaves this false. SetList comes last because it may show the list at once, which needs the
    // partners found above.
    mRegistered = true;
    // Under the manager's ready mutex: shown at once when the manager is ready already.
    mProjectManager->SetList(this);
}

void ProjectList::ShowReady()
{
    // From here on MarkCurrentProject may close the playlist view when there is no current
    // project.
    mManagerReady = true;
    setVisible(true);
    if (mCreateButton != nullptr)
        mCreateButton->setEnabled(true);
    if (mStageButton != nullptr)
        mStageButton->setEnabled(true);
}

// isShowing also takes the parents into account, so a list inside a hidden panel is not active.
bool ProjectList::IsActive() const { return mDisplayActive && isShowing(); }

// Null for an index out of range, including -1, and for a row that is not a project row. Callers
// rely on this to pass on an index that may be stale or not found.
ProjectItemComponent* ProjectList::GetProjectRow(int index) const
{
    if (index < 0 || index >= static_cast<int>(GetRows().size()))
        return nullptr;
    return dynamic_cast<ProjectItemComponent*>(GetRows()[static_cast<std::size_t>(index)].mWidget);
}

int ProjectList::CountProjectRows() const
{
    int count = 0;
    for (const Row& row : GetRows())
        if (dynamic_cast<ProjectItemComponent*>(row.mWidget) != nullptr)
            ++count;
    return count;
}

// Rebuilds all rows instead of comparing old and new, so row pointers and indexes taken before the
// call must not be used after it.
void ProjectList::Refresh()
{
    ClearSelection();
    ClearRows();
    // The highlight is an index into the old rows; kept, it would make HighlightRow reset the
    // colour of an unrelated new row.
    mBrowseHighlight = {};
    const float scale = GetRenderScale();
    const int rowHeight = static_cast<int>(scale * static_cast<float>(kRowHeight));
    ProjectRowColours colours;
    colours.mNormalBackground = GetBackgroundColour();
    colours.mCurrentBackground = mBackgroundActive;
    colours.mNormalText = GetTextColour();
    // The current row's text takes the "text-color-hover" colour, and a hovered row's text takes
    // "text-color-active".
    colours.mCurrentText = mTextColourHover;
    colours.mHoverText = mTextColourActive;
    // The marker matches the selected icon's text colour when that icon exists, else the current
    // row's text.
    colours.mMarker = mSelectedIcon != nullptr ? mSelectedIcon->GetTextColour() : mTextColourHover;
    const std::vector<std::string> names = mProjectManager->GetProjectNames();
    for (const std::string& name : names)
    {
        auto* row = new ProjectItemComponent(name, colours);
        row->setSize(getWidth(), rowHeight);
        row->SetJustification(GetJustification());
        row->SetFont(GetFont().withHeight(scale * GetFont().getHeight()));
        row->setLookAndFeel(&getLookAndFeel());
        AddRow(row);
    }
    // The total is scaled before it is cut to an integer, while each row is cut by itself. With a
    // row height of 30 and scale 1.25, a row gets 37 pixels, and four rows get a list of 150, not
    // 148.
    setSize(getWidth(), static_cast<int>(scale * static_cast<float>(names.size()) * kRowHeight));
    // New rows start as not current, so the mark has to be set again after each rebuild.
    MarkCurrentProject(mProjectManager->GetCurrentProjectName());
    LayoutChildren();
    repaint();
}

// Matches rows by name, so an empty name, meaning no current project, unmarks the rows. While the
// display is inactive no row is marked, whatever the name.
void ProjectList::MarkCurrentProject(const std::string& name)
{
    if (mSelectedIcon != nullptr)
        mSelectedIcon->Close("");
    for (const Row& row : GetRows())
        if (auto* item = dynamic_cast<ProjectItemComponent*>(row.mWidget))
            item->SetCurrent(mDisplayActive && item->GetProjectName() == name);
    // The manager's readiness as it told it: asking it here would take its ready mutex again
    // while it refreshes the list under it.
    if (name.empty() && mManagerReady)
        mShouldClosePlaylistView();
}

void ProjectList::SetDisplayActive(bool active)
{
    // Stored first because MarkCurrentProject reads it; marking again applies the change to the
    // rows already there.
    mDisplayActive = active;
    MarkCurrentProject(mProjectManager->GetCurrentProjectName());
}

// Selects the first row with this name. Without a match it returns false and leaves the selection
// as it was.
bool ProjectList::FindAndSelect(const std::string& name)
{
    for (std::size_t i = 0; i < GetRows().size(); ++i)
        if (auto* item = dynamic_cast<ProjectItemComponent*>(GetRows()[i].mWidget); item && item->GetProjectName() == name)
        {
            ClearSelection();
            SetSelectedIndex(static_cast<int>(i), false);
            return true;
        }
    return false;
}

// In browse panel mode the playlist view's signal is not sent, even when there is no browse panel
// to open. LoadRow calls this directly when the chosen project is already the current one.
void ProjectList::AfterProjectLoaded()
{
    if (!mBrowsePanelMode)
        mShouldOpenPlaylistView();
    else if (mBrowsePanel != nullptr)
        mBrowsePanel->Open("");
}

// Keeps the browse highlight on one row. Going from 2 to 5, row 5 gets its highlight colour, row 2
// returns to its resting colour and 5 is recorded. An index without a row, such as -1, only resets
// the previous row.
void ProjectList::HighlightRow(int index)
{
    ProjectItemComponent* row = GetProjectRow(index);
    if (row != nullptr)
    {
        row->SetTextColour(row->IsCurrent() ? row->GetColours().mCurrentText : row->GetColours().mHoverText);
        row->repaint();
    }
    // Skipped when the same row is highlighted again, as this would undo the colour just set.
    if (mBrowseHighlight.mValid && mBrowseHighlight.mIndex != index)
        if (ProjectItemComponent* previous = GetProjectRow(mBrowseHighlight.mIndex))
        {
            previous->SetTextColour(previous->RestingTextColour());
            previous->repaint();
        }
    if (row != nullptr)
        mBrowseHighlight = {index, true};
}

void ProjectList::LoadRow(int index, const std::string& name)
{
    if (mPresetManager != nullptr)
        mPresetManager->AddUsageText("Concert", "Load", name, 1);
    // Choosing the current project again does not reload it; it only opens its view.
    if (name != mProjectManager->GetCurrentProjectName())
    {
        // Posted: the click or drop that asked returns first.
        juce::MessageManager::callAsync([self = juce::Component::SafePointer<ProjectList>(this), name] {
            if (self != nullptr)
                self->mProjectManager->SwitchToProject(name, false, false, true);
        });
    }
    else
        AfterProjectLoaded();
    // For another project these lines run before the posted switch does, so nothing here may
    // assume that the new project is loaded.
    ClearSelection();
    SetSelectedIndex(index, false);
    Browser().ResetBrowse(true);
}

void ProjectList::OpenRow(int index, bool browsePanelMode)
{
    ProjectItemComponent* row = GetProjectRow(index);
    if (row == nullptr)
        return;
    // Must be set before LoadRow, which reaches AfterProjectLoaded at once when the project is
    // already current.
    mBrowsePanelMode = browsePanelMode;
    LoadRow(index, row->GetProjectName());
}

// The deletion happens only in the popup's "Delete" callback; without a popup nothing is deleted.
// closeView closes the playlist view just before the project goes.
void ProjectList::ConfirmDelete(const std::string& name, bool closeView)
{
    if (mMessagePopup == nullptr)
        return;
    const std::string& word = Word();
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Warning");
    const std::string message = "Are you sure you want to delete " + word + " \"" + name +
                                "\" ? This will delete any presets it contains. This process cannot be undone.";
    mMessagePopup->SetMessage(message);
    mMessagePopup->FitToMessage(message);
    mMessagePopup->SetButton(0, "Cancel", {}, true);
    // The name is captured by value because the answer comes after this method has returned, when
    // the caller's string may be gone.
    mMessagePopup->SetButton(1, "Delete",
                             [self = juce::Component::SafePointer<ProjectList>(this), name, closeView] {
                                 if (self == nullptr)
                                     return;
                                 if (closeView)
                                     self->mShouldClosePlaylistView();
                                 self->mProjectManager->DeleteProject(name);
                             },
                             true);
    mMessagePopup->Open("");
}

juce::PopupMenu ProjectList::BuildRowMenu() const
{
    const std::string& word = Word();
    juce::PopupMenu menu;
    menu.addItem(kExportRowId, juce::String::fromUTF8(("Export " + word).c_str()));
    menu.addItem(kDeleteRowId, juce::String::fromUTF8(("Delete " + word).c_str()));
    return menu;
}

// Any other id, such as the 0 of a dismissed menu, does nothing.
void ProjectList::RowMenuChosen(int id, const std::string& name)
{
    if (id == kExportRowId)
    {
        std::string pattern = std::string("*") + ProjectManager::kExtension;
        if (juce::String(pattern).trim().isEmpty())
            pattern = "*";
        // Proposes a file named after the project in the user's documents folder; the export
        // starts only once the chooser returns a file.
        mChooser("Export " + Word() + " to",
                 juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                     .getChildFile(juce::String::fromUTF8(name.c_str())),
                 pattern, [self = juce::Component::SafePointer<ProjectList>(this), name](const juce::File& file) {
                     if (self != nullptr && file != juce::File())
                         self->mProjectManager->ExportProject(name, file.getFullPathName().toStdString());
                 });
    }
    else if (id == kDeleteRowId)
        ConfirmDelete(name, false);
}

void ProjectList::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // Stays -1 for a widget that is not a row, which GetProjectRow turns into null, and the click
    // goes to the base class.
    int index = -1;
    for (std::size_t i = 0; i < GetRows().size(); ++i)
        if (GetRows()[i].mWidget == widget)
            index = static_cast<int>(i);
    ProjectItemComponent* row = GetProjectRow(index);
    if (row == nullptr)
    {
        SCList::onSmartComponentClicked(widget, event);
        return;
    }
    if (event.mods.isPopupMenu())
    {
        // Copied out of the row, since a Refresh while the menu is open can replace the rows.
        const std::string name = row->GetProjectName();
        // Shown without a modal loop: inside a host that loop would wait on the host's locks.
        BuildRowMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(row),
                                     [self = juce::Component::SafePointer<ProjectList>(this), name](int chosen) {
                                         if (self != nullptr)
                                             self->RowMenuChosen(chosen, name);
                                     });
        return;
    }
    // A plain click asks for the playlist view, not the browse panel that drags use.
    OpenRow(index, false);
}

// ---------------------------------------------------------------------------------------------
// Dragging presets

bool ProjectList::isInterestedInDragSource(const SourceDetails& details)
{
    // The source may already be gone; the cast of a null pointer gives null and the drag is
    // declined.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void ProjectList::itemDragEnter(const SourceDetails&) { mDragHover = {}; }

void ProjectList::RestoreCursor()
{
    if (mDragSourceComponent != nullptr)
        mDragSourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
}

// JUCE's own copying cursor is decoded from a GIF whose reader indexes before its table: this
// one is drawn, a pointer with a plus.
const juce::MouseCursor& ProjectList::CopyCursor()
{
    // Drawn on first use and kept, because itemDragMove asks for it on every move over a row.
    if (!mHasCopyCursor)
    {
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        juce::Graphics g(image);
        juce::Path arrow;
        arrow.startNewSubPath(1.0f, 1.0f);
        arrow.lineTo(1.0f, 16.0f);
        arrow.lineTo(5.0f, 12.5f);
        arrow.lineTo(11.0f, 11.0f);
        arrow.closeSubPath();
        g.setColour(juce::Colours::black);
        g.fillPath(arrow);
        g.setColour(juce::Colours::white);
        g.strokePath(arrow, juce::PathStrokeType(1.0f));
        g.setColour(juce::Colours::white);
        // A white disc with its centre at 17.5, 17.5. The two black bars cross there to form the
        // plus: 14.5 + 6 / 2 = 17.5 across, and the same down.
        g.fillEllipse(12.0f, 12.0f, 11.0f, 11.0f);
        g.setColour(juce::Colours::black);
        g.fillRect(14.5f, 17.0f, 6.0f, 1.5f);
        g.fillRect(16.75f, 14.5f, 1.5f, 6.0f);
        // The hot spot 1, 1 is the tip of the arrow, where its path starts.
        mCopyCursor = juce::MouseCursor(image, 1, 1);
        mHasCopyCursor = true;
    }
    return mCopyCursor;
}

// Finds the row under the pointer and restarts the rest timer on each move, so timerCallback runs
// only after the pointer has been still for kDragRestMs.
void ProjectList::itemDragMove(const SourceDetails& details)
{
    int found = -1;
    for (std::size_t i = 0; i < GetRows().size(); ++i)
        if (ProjectItemComponent* row = GetProjectRow(static_cast<int>(i));
            row != nullptr && row->getBounds().contains(details.localPosition))
        {
            found = static_cast<int>(i);
            break;
        }
    // Recorded before the early return, as RestoreCursor needs it there.
    mDragSourceComponent = details.sourceComponent.get();
    // A row that resting has already opened is not armed again, or it would reopen for as long as
    // the drag stays on it. Clearing mDragHover also makes itemDropped pass over that row.
    if (found < 0 || (mOpenedByHover.mValid && mOpenedByHover.mIndex == found))
    {
        stopTimer();
        RestoreCursor();
        mDragHover = {};
        return;
    }
    mDragHover = {found, true};
    mDragSource = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
    startTimer(kDragRestMs);
    if (mDragSourceComponent != nullptr)
        mDragSourceComponent->setMouseCursor(CopyCursor());
}

void ProjectList::itemDragExit(const SourceDetails&)
{
    stopTimer();
    RestoreCursor();
    // Forgotten on leaving, so that coming back to the same row can open it again.
    mOpenedByHover = {};
}

// A payload stored in the source wins over its present selection and is used up by this call. It
// is copied before ClearPayload empties it.
std::vector<PresetBrowser::PresetRow> ProjectList::TakeDragged(IPresetDragSource& source)
{
    if (!source.GetPayload().empty())
    {
        std::vector<PresetBrowser::PresetRow> rows = source.GetPayload();
        source.ClearPayload();
        return rows;
    }
    return source.GetSelectedPresets();
}

// Reads each preset from its file, keeping the order. Rows without a path or whose file cannot be
// read are dropped, so the result may be shorter than the input or empty.
std::vector<PresetData> ProjectList::ToRecords(const std::vector<PresetBrowser::PresetRow>& rows) const
{
    std::vector<PresetData> records;
    for (const PresetBrowser::PresetRow& row : rows)
    {
        PresetData record;
        if (!row.mFilePath.empty() &&
            PresetData::ReadPresetFile(row.mFilePath, record, PresetData::kCheckLocation | PresetData::kNormalize))
            records.push_back(std::move(record));
    }
    return records;
}

void ProjectList::timerCallback()
{
    // JUCE timers repeat until stopped; this one is meant to fire once per rest.
    stopTimer();
    if (!mDragHover.mValid || mDragSource == nullptr || mDragSourceComponent == nullptr)
        return;
    // Noted before the row opens, so further moves over it do not start the timer again.
    mOpenedByHover = mDragHover;
    // Fixes the dragged presets before OpenRow switches projects, which may change what the source
    // has selected. A payload already there from an earlier row is kept.
    if (mDragSource->GetPayload().empty())
        mDragSource->SetPayload(mDragSource->GetSelectedPresets());
    // Left with the drag source to run for the drop: it closes the browse panel and ends browse
    // panel mode, so a later load opens the playlist view again.
    mDragSource->SetPendingDropAction([self = juce::Component::SafePointer<ProjectList>(this)] {
        if (self == nullptr)
            return;
        if (self->mBrowsePanel != nullptr)
            self->mBrowsePanel->Close("");
        self->mBrowsePanelMode = false;
    });
    OpenRow(mDragHover.mIndex, true);
    mDragHover = {};
}

void ProjectList::itemDropped(const SourceDetails& details)
{
    stopTimer();
    RestoreCursor();
    mOpenedByHover = {};
    auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
    // The target is the row the last move recorded, not one worked out from the drop position.
    ProjectItemComponent* row = mDragHover.mValid ? GetProjectRow(mDragHover.mIndex) : nullptr;
    if (row != nullptr && source != nullptr)
    {
        const std::vector<PresetBrowser::PresetRow> dragged = TakeDragged(*source);
        if (mPresetManager != nullptr)
            for (const PresetBrowser::PresetRow& preset : dragged)
                mPresetManager->AddUsageText("Preset", "DropInConcert", preset.mId.mName, 1);
        if (row->GetProjectName() == mProjectManager->GetCurrentProjectName())
        {
            if (mPlaylistController != nullptr)
            {
                // The presets need a playlist to go into, so an empty project gets an untitled one
                // first.
                if (mPlaylistController->GetPlaylists().empty())
                    mPlaylistController->CreateUntitledPlaylist();
                mPlaylistController->AddPresetsToPlaylist(ToRecords(dragged), -1, -1);
            }
        }
        else
        {
            // Read and stored before OpenRow asks for the switch, since the dragged presets may
            // belong to the project being left.
            mPendingPresets = ToRecords(dragged);
            OpenRow(mDragHover.mIndex, true);
        }
    }
    // Cleared last, because OpenRow above still needs the index.
    mDragHover = {};
}

void ProjectList::LayoutChildren()
{
    const float scale = GetRenderScale();
    for (const Row& row : GetRows())
        if (auto* item = dynamic_cast<ProjectItemComponent*>(row.mWidget))
        {
            item->setSize(getWidth() - 1, static_cast<int>(scale * static_cast<float>(kRowHeight)));
            // Scaled from the list's own font, not the row's, so repeated layouts do not add up: a
            // height of 14 at scale 1.5 gives 21 each time.
            item->SetFont(GetFont().withHeight(scale * GetFont().getHeight()));
            item->LayoutChildren();
            item->repaint();
        }
    if (!GetRows().empty())
        ReorganizeToFit(0);
    repaint();
    SCList::LayoutChildren();
}
}
