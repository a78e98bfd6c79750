/*
 * Runs the panel of the current project: it shows the project's name, change mark and date, and
 * turns slots and menu choices into calls on the project manager. Construction registers the
 * slots, UpdateAfterChildrenLoading finds the panel's own children, and InitAfterAllGUILoaded
 * finds the popups and views elsewhere in the window before it registers the panel with the
 * manager. Actions that need a name open the save popup and go on in its callback; errors and
 * questions share one message popup. Popups, file choosers and the menu answer later, so their
 * callbacks hold a SafePointer to the panel and check it first.
 */
#include "vezivarozedora/src/Project/ProjectComponent.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/ViewPartners.h"
#include "vezivarozedora/src/Project/ProjectList.h"
#include "vezivarozedora/src/Project/ProjectSavePopup.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Velmora::VeziVarozedOra::Project
{
using namespace DeclarativeUI;

namespace
{
// The ids tie BuildConcertMenu to ConcertMenuChosen. They must differ from each other and from 0,
// which JUCE reports when a menu is dismissed without a choice.
constexpr int kSaveAsId = 1;
constexpr int kRenameId = 2;
constexpr int kRevertId = 3;
constexpr int kImportId = 4;
constexpr int kExportId = 5;
constexpr int kDeleteId = 6;
constexpr int kSavePresetAsId = 7;
constexpr int kAutosaveId = 9;
constexpr int kUpdatePresetId = 10;
}

// RequireBrowserController throws when there is no preset manager or no browser, so
// mBrowserController is never null afterwards. The manager is reached through it, which means
// mBrowserController has to be declared before mProjectManager in the class, as members are
// initialised in that order.
ProjectComponent::ProjectComponent(const std::string& name, Preset::IPresetManager* presetManager)
    : SmartComponent(name), mPresetManager(presetManager),
      mBrowserController(PresetBrowser::RequireBrowserController(presetManager)),
      mProjectManager(&mBrowserController->GetProjectManager())
{
    RegisterSlot<e_void_void>("SaveProject", [this] { Save(); });
    RegisterSlot<e_void_void>("SaveProjectAs", [this] { SaveAs(); });
    RegisterSlot<e_void_void>("NewProject", [this] { New(); });
    // A drop target's slot number means nothing here.
    RegisterSlot<e_void_string_int>("NewProjectWithPreset", [this](const std::string& path, int) { NewWithPreset(path); });
    RegisterSlot<e_void_void>("LoadDemoProject", [this] { Manager().LoadDemoProject(); });
    RegisterSlot<e_void_void>("RestoreUserDemoProject", [this] { Manager().RestoreUserDemoProject(); });
    // The number passed is ignored; the signal only causes the date to be read again.
    RegisterSlot<e_void_int>("PlaylistNbChanged", [this](int) { UpdateDescription(); });
    RegisterSlot<e_void_void>("ShowCurrentConcertMenu", [this] { ShowConcertMenu(); });
    // Export asks for its target file through this function object, so another chooser can be put
    // in its place. Whatever replaces it must call done with the chosen file, or with an empty
    // juce::File when nothing was chosen.
    mChooser = [this](const std::string& title, const juce::File& proposed, const std::string& pattern,
                      std::function<void(const juce::File&)> done) {
        // The chooser is kept in a member because it has to outlive this call: destroying it would
        // end the dialog before it answers.
        mFileChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), proposed,
                                                           juce::String::fromUTF8(pattern.c_str()), true);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;
        mFileChooser->launchAsync(flags, [done = std::move(done)](const juce::FileChooser& chooser) {
            done(chooser.getResult());
        });
    };
}

// mRegistered becomes true only at the end of a successful lookup in InitAfterAllGUILoaded, so a
// panel whose setup threw does not ask the manager to forget it.
ProjectComponent::~ProjectComponent()
{
    // The manager outlives the editor: it must not call a panel that is gone.
    if (mRegistered)
        mProjectManager->ForgetPanel(this);
}

// Throws like the constructor when the browser does not exist yet. The project word defaults to an
// empty text.
std::unique_ptr<SmartComponent> ProjectComponent::Create(const WidgetRequest& request)
{
    auto panel = std::make_unique<ProjectComponent>(request.mComponentName, request.mBuilder.GetPresetManager());
    const auto* style = UIBuilderUtils::FindPredefinedStyle(
        UIBuilderUtils::FindAttribute("predefined-style", request.mElement, nullptr), request.mContext.mPredefinedStyles,
        request.mContext.mTextConstants);
    panel->SetWord(UIBuilderUtils::GetAttribute("project-word", request.mElement, style, "",
                                                request.mContext.mTextConstants));
    return panel;
}

// None of these lookups is checked here; the methods that use the pointers test them for null, so
// a page may leave out some of these children.
void ProjectComponent::UpdateAfterChildrenLoading()
{
    mMenuButton = FindChild("Current Concert Menu Button", true);
    mDescription = FindChild("Current Concert Description", true);
    mButtonGroup = FindChild("Project Panel Buttons", true);
    mSaveIndicator = FindChild("Save Current Project Container", true);
    mNameLabel = FindChild("Current Concert Name Display", true);
}

// All four partners are mandatory, and a missing one throws. SetPanel comes after the last lookup,
// so the manager never gets a panel whose setup failed on the way.
void ProjectComponent::InitAfterAllGUILoaded()
{
    mSavePopup = PresetBrowser::FindViewPartner<ProjectSavePopup>(*this, "ProjectSavePopup");
    if (mSavePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "ProjectSavePopup" +
                                 " not found, projects are disabled.");
    mMessagePopup = PresetBrowser::FindViewPartner<MessagePopup>(*this, "MessagePopup");
    if (mMessagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found  in BrowserToolbarPreset");
    mProjectList = PresetBrowser::FindViewPartner<ProjectList>(*this, "Project List");
    if (mProjectList == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "Project List" + " not found  in BrowserToolbarPreset");
    mPlaylistView = PresetBrowser::FindViewPartner<PresetBrowser::PlaylistComponent>(*this, "Playlists Filter");
    if (mPlaylistView == nullptr)
        throw std::runtime_error("Mandatory component Playlists Filter not found  in BrowserToolbarPreset");
    mProjectManager->SetPanel(this);
    mRegistered = true;
    // A project that was never saved has an empty saved name and is shown under kUnsavedName
    // instead.
    const std::string saved = Manager().GetSavedCurrentProjectName();
    ShowProjectName(saved.empty() ? std::string(kUnsavedName) : saved);
}

// Lengths are counted in bytes of UTF-8, not in characters. The change mark is added after the
// cut, so a long name cannot push it out.
std::string ProjectComponent::ShortenName(const std::string& name, bool changed)
{
    std::string text = name;
    if (text.size() > kMaxShownBytes)
    {
        // kShortenedBytes has to stay within kMaxShownBytes, or text[cut] could read past the end.
        // If the cut lands on the second byte of "é" (0xC3 0xA9), 0xA9 masks to 0x80 and the cut
        // moves back to 0xC3, so the whole letter is dropped.
        std::size_t cut = kShortenedBytes;
        // Back to the first byte of the character the cut would split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    if (changed)
        text += "*";
    return text;
}

// Turns seconds since 1970 into a local date, or into an empty text when they cannot be read:
// "86400" gives "Last updated on 02/01/1970" in UTC. Digits are read up to the first other
// character.
std::string ProjectComponent::DescribeDate(const std::string& seconds)
{
    // strtoull would accept leading blanks and a minus sign, and would wrap a negative number to a
    // huge one; asking for a digit first rules both out.
    if (seconds.empty() || !std::isdigit(static_cast<unsigned char>(seconds.front())))
        return {};
    // strtoull sets errno on overflow but does not clear it on success, so an older error would be
    // mistaken for one of its own.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(seconds.c_str(), &end, 10);
    // The second test keeps the cast to time_t below from changing the value.
    if (errno == ERANGE || value > static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max()))
        return {};
    const std::time_t when = static_cast<std::time_t>(value);
    std::tm local{};
    // Null means that the year does not fit the tm structure.
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char buffer[32];
    if (std::strftime(buffer, sizeof(buffer), "%d/%m/%Y", &local) == 0)
        return {};
    return std::string("Last updated on ") + buffer;
}

// Without the name label nothing is updated, not even the date or the save indicator.
void ProjectComponent::ShowProjectName(const std::string& name)
{
    if (mNameLabel == nullptr)
        return;
    // An empty name stands for no current project, so the list's playlist view is closed, provided
    // the manager is ready.
    if (name.empty() && mProjectList != nullptr && Manager().IsReady())
        mProjectList->ClosePlaylistView();
    if (mSaveIndicator != nullptr)
        mSaveIndicator->setVisible(Manager().IsProjectChanged());
    mNameLabel->SetText(ShortenName(name, Manager().IsProjectChanged()));
    mNameLabel->repaint();
    if (mButtonGroup != nullptr)
    {
        // The buttons follow the label's right edge, with their own height, width and vertical
        // position kept.
        mButtonGroup->setBounds(mNameLabel->getRight(), mButtonGroup->getY(), mButtonGroup->getWidth(),
                                mButtonGroup->getHeight());
        mButtonGroup->UpdateRelativeBoundsInParent();
    }
    UpdateDescription();
}

// The text is set even when DescribeDate returns nothing, which clears the date of the project
// shown before.
void ProjectComponent::UpdateDescription()
{
    if (mDescription == nullptr)
        return;
    mDescription->SetText(DescribeDate(Manager().GetCurrentProjectDate()));
    mDescription->repaint();
}

void ProjectComponent::ShowError(const std::string& text)
{
    if (mMessagePopup == nullptr)
        return;
    // AskToSave uses the same popup, so each of the two resets it before setting its own title,
    // text and buttons.
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Action canceled");
    mMessagePopup->SetMessage(text);
    mMessagePopup->FitToMessage(text);
    mMessagePopup->SetButton(0, "Ok", {}, true);
    mMessagePopup->Open("");
}

// Both answers go on with `then`; Yes calls Save first. The check of the panel guards only the
// Save call, so `then` must not rely on the panel still being there. An empty `then` is allowed.
void ProjectComponent::AskToSave(const std::string& question, std::function<void()> then)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Warning");
    mMessagePopup->SetMessage(question);
    mMessagePopup->FitToMessage(question);
    // The two buttons need the same function, so it is moved into one shared object that lives as
    // long as either callback.
    auto shared = std::make_shared<std::function<void()>>(std::move(then));
    mMessagePopup->SetButton(0, "No", [shared] { if (*shared) (*shared)(); }, true);
    mMessagePopup->SetButton(1, "Yes",
                             [self = juce::Component::SafePointer<ProjectComponent>(this), shared] {
                                 if (self != nullptr)
                                     self->Save();
                                 if (*shared)
                                     (*shared)();
                             },
                             true);
    mMessagePopup->Open("");
}

// Only a project that already has a saved name is written directly; for a new one the user has to
// give a name first.
void ProjectComponent::Save()
{
    if (!Manager().GetSavedCurrentProjectName().empty())
    {
        Manager().SaveProject();
        return;
    }
    VELMORA_LOG("project", CLog::kNotice, "Trying to save a new project. Redirecting to SaveAs.");
    SaveAs();
}

void ProjectComponent::SaveAs()
{
    if (mSavePopup == nullptr)
        return;
    // The popup opens with a proposal, such as "Tour Copy" for the project "Tour".
    AskProjectName(Manager().GetCurrentProjectName() + " Copy", "Save As",
                   [this](const std::string& name) { Manager().SaveProjectAs(name); });
    if (mProjectList != nullptr)
        mProjectList->Refresh();
}

void ProjectComponent::New()
{
    if (mSavePopup == nullptr)
        return;
    // Counted when the popup is about to open, whatever the user then answers.
    if (mPresetManager != nullptr)
        mPresetManager->AddUsageKey("Concert", "New", 1);
    AskProjectName("", "New " + Word(), [this](const std::string& name) { Manager().NewProject(name); });
}

// The preset is read before the name is asked for, so an unreadable file ends in an error message
// and the user is not made to type a name in vain.
void ProjectComponent::NewWithPreset(const std::string& path)
{
    if (mSavePopup == nullptr)
        return;
    PresetData record;
    if (path.empty() || !PresetData::ReadPresetFile(path, record, PresetData::kCheckLocation | PresetData::kNormalize))
    {
        VELMORA_LOG("project", CLog::kError, "Cannot start a new project with preset " + path + ": it cannot be read");
        ShowError("The preset could not be read.");
        return;
    }
    if (mPresetManager != nullptr)
        mPresetManager->AddUsageKey("Concert", "New", 1);
    // The record moves into the callback, which keeps it until the name arrives; the file is not
    // read a second time.
    AskProjectName("", "New " + Word(), [this, presets = std::vector<PresetData>{std::move(record)}](const std::string& name) {
        Manager().NewProject(name, presets);
    });
}

// Passes the name on as typed, whereas AskProjectName has the manager validate it first.
void ProjectComponent::AskName(const std::string& text, const std::string& title,
                               std::function<void(const std::string&)> then)
{
    if (mSavePopup == nullptr)
        return;
    mSavePopup->SetTexts(text, title);
    mSavePopup->OpenWithCallback(
        [self = juce::Component::SafePointer<ProjectComponent>(this), then = std::move(then)](const std::string& name) {
            if (self != nullptr)
                then(name);
        },
        "");
}

// Does not test mSavePopup itself, so callers must do so, as SaveAs, New and NewWithPreset do. A
// refused name shows the manager's error and `then` is not called.
void ProjectComponent::AskProjectName(const std::string& text, const std::string& title,
                                      std::function<void(const std::string&)> then)
{
    mSavePopup->SetTexts(text, title);
    // `then` runs on this view: the popup answers only while the view lives.
    mSavePopup->OpenWithCallback(
        [self = juce::Component::SafePointer<ProjectComponent>(this), then = std::move(then)](const std::string& name) {
            if (self == nullptr)
                return;
            std::string error;
            if (self->Manager().ValidateProjectName(name, self->Word(), error))
                then(name);
            else
                self->ShowError(error);
        },
        "");
}

// A rename is a save under the new name followed by the deletion of the old project. The deletion
// runs only when the save succeeded, so a failure leaves the old project in place.
void ProjectComponent::Rename()
{
    if (mSavePopup == nullptr)
        return;
    // Copied into the callback, so the deletion later names the project that was current when the
    // popup opened.
    const std::string old = Manager().GetCurrentProjectName();
    mSavePopup->SetTexts(old, "Rename " + Word());
    mSavePopup->OpenWithCallback(
        [self = juce::Component::SafePointer<ProjectComponent>(this), old](const std::string& name) {
            // An unchanged name has to stop here, before the steps that end in deleting `old`.
            if (self == nullptr || name == old)
                return;
            std::string error;
            if (!self->Manager().ValidateProjectName(name, self->Word(), error))
            {
                self->ShowError(error);
                return;
            }
            if (self->SaveUnderFreeName(name))
                self->Manager().DeleteProject(old);
        },
        "");
}

// Saves the project under the given name, or under a numbered one if the manager refuses it, and
// selects the new entry in the list. Returns false when the name is malformed or the save fails.
bool ProjectComponent::SaveUnderFreeName(const std::string& name)
{
    // The loop below ends only once a candidate is accepted, so a name that no added number could
    // mend must be turned away first.
    if (const int32_t code = PresetBrowser::ValidateName(name); code != PresetBrowser::NameValidation::kValid)
    {
        ShowError(PresetBrowser::GetNameValidationError(Word(), code));
        return false;
    }
    std::string candidate = name;
    std::string error;
    // Each candidate is built from the original name: if "Set" and "Set (1)" are refused, "Set
    // (2)" is tried, not "Set (1) (2)".
    for (int n = 1; !Manager().ValidateProjectName(candidate, Word(), error); ++n)
        candidate = name + " (" + std::to_string(n) + ")";
    // Taken before the save, so that comparing it with the list afterwards shows which entry was
    // added.
    const std::vector<std::string> before = Manager().GetProjectNames();
    if (!Manager().SaveProjectAs(candidate))
        return false;
    const std::vector<std::string> after = Manager().GetProjectNames();
    if (mProjectList != nullptr && after.size() == before.size() + 1)
    {
        // The first difference is the new entry, as long as both lists come in the same order: {A,
        // C} against {A, B, C} stops at 1, which is B. If it was added at the end, the index
        // equals the old size, which is still valid in the longer list.
        std::size_t at = 0;
        while (at < before.size() && before[at] == after[at])
            ++at;
        mProjectList->Refresh();
        mProjectList->SelectProject(after[std::min(at, after.size() - 1)]);
    }
    return true;
}

void ProjectComponent::Export()
{
    // Captured by the callback, so the project exported is the one that was current when the
    // dialog opened.
    const std::string name = Manager().GetCurrentProjectName();
    std::string pattern = std::string("*") + ProjectManager::kExtension;
    if (juce::String(pattern).trim().isEmpty())
        pattern = "*";
    mChooser("Export " + Word() + " to", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                             .getChildFile(juce::String::fromUTF8(name.c_str())),
             pattern, [self = juce::Component::SafePointer<ProjectComponent>(this), name](const juce::File& file) {
                 // An empty file means the dialog was cancelled.
                 if (self != nullptr && file != juce::File())
                     self->Manager().ExportProject(name, file.getFullPathName().toStdString());
             });
}

// True means changes are dropped when the preset is switched. This is also the answer when there
// is no preset manager or nothing has been stored yet.
bool ProjectComponent::IsAutosaveBypassed() const
{
    float value = 1.0f;
    if (mPresetManager == nullptr || !mPresetManager->GetStoredValue(kAutosavePreference, value))
        return true;
    // An exact comparison is enough, as the menu stores either 0 or 1.
    return value == 1.0f;
}

void ProjectComponent::ImportPresets()
{
    // A function set in mImport replaces the dialog and everything after it.
    if (mImport)
    {
        mImport();
        return;
    }
    PresetBrowser::PlaylistController* playlists = mBrowserController->FindPlaylistController();
    if (playlists == nullptr)
        return;
    mFileChooser = std::make_unique<juce::FileChooser>("Import Preset",
                                                       juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
                                                       "*", true);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::canSelectMultipleItems;
    mFileChooser->launchAsync(flags, [self = juce::Component::SafePointer<ProjectComponent>(this)](
                                         const juce::FileChooser& chooser) {
        if (self == nullptr)
            return;
        // Looked up again because the dialog may have been open for a while and the earlier
        // pointer may no longer hold.
        PresetBrowser::PlaylistController* controller = self->mBrowserController->FindPlaylistController();
        if (controller == nullptr)
            return;
        std::vector<std::string> paths;
        for (const juce::File& file : chooser.getResults())
            paths.push_back(file.getFullPathName().toStdString());
        // A cancelled dialog gives no files; leaving here avoids creating a playlist for nothing.
        if (paths.empty())
            return;
        // The files need a playlist to go into, so an empty project gets an untitled one first.
        if (controller->GetPlaylists().empty())
            controller->CreateUntitledPlaylist();
        controller->AddPresetFilesToPlaylist(paths, -1, -1);
    });
}

// Built anew for each opening, so its entries and tick follow the present selection, playlists and
// autosave preference.
juce::PopupMenu ProjectComponent::BuildConcertMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(kSaveAsId, juce::String::fromUTF8(("Save " + Word() + " As").c_str()));
    menu.addItem(kRenameId, juce::String::fromUTF8(("Rename " + Word()).c_str()));
    menu.addItem(kRevertId, juce::String::fromUTF8(("Revert changes on " + Word()).c_str()));
    // Importing is offered unless the playlists are fixed; having no playlist controller does not
    // remove the entry.
    PresetBrowser::PlaylistController* playlists = mBrowserController->FindPlaylistController();
    if (playlists == nullptr || !playlists->HasFixedPlaylists())
        menu.addItem(kImportId, "Import Preset");
    menu.addItem(kExportId, juce::String::fromUTF8(("Export " + Word()).c_str()));
    menu.addItem(kDeleteId, juce::String::fromUTF8(("Delete " + Word()).c_str()));
    if (mPlaylistView != nullptr && mPlaylistView->IsSinglePresetEntrySelected())
    {
        menu.addSeparator();
        menu.addItem(kSavePresetAsId, "Save Preset As");
    }
    menu.addSeparator();
    // Read once, so the tick and the "Update Preset" entry, which appears only while changes are
    // not kept automatically, agree with each other.
    const bool bypassed = IsAutosaveBypassed();
    menu.addItem(kAutosaveId, "Revert changes when switching Preset", true, bypassed);
    if (bypassed)
        menu.addItem(kUpdatePresetId, "Update Preset");
    return menu;
}

// A dismissed menu arrives as 0 and ends in the default branch.
void ProjectComponent::ConcertMenuChosen(int id)
{
    switch (id)
    {
    case kSaveAsId:
        SaveAs();
        break;
    case kRenameId:
        Rename();
        break;
    case kRevertId:
        // Reverting is done by switching to the project that is already current.
        Manager().SwitchToProject(Manager().GetCurrentProjectName(), true, true, true);
        break;
    case kImportId:
        ImportPresets();
        break;
    case kExportId:
        Export();
        break;
    case kDeleteId:
        if (mProjectList != nullptr)
            mProjectList->ConfirmDelete(Manager().GetCurrentProjectName(), true);
        break;
    case kSavePresetAsId:
        // Checked again because the selection may have changed while the menu was open, and
        // begin() below needs an entry to point to.
        if (mPlaylistView != nullptr && mPlaylistView->IsSinglePresetEntrySelected())
        {
            const int32_t row = *mPlaylistView->GetSelection().begin();
            // The row is fixed now, but saving waits for a later message, when this menu callback
            // has returned. The view may be gone by then, hence the SafePointer.
            juce::MessageManager::callAsync(
                [view = juce::Component::SafePointer<PresetBrowser::PlaylistComponent>(mPlaylistView), row] {
                    if (view != nullptr)
                        view->SaveEntryAsPreset(row);
                });
        }
        break;
    case kAutosaveId:
        // Toggles the preference: 1 becomes 0 and 0 becomes 1. With nothing stored it counts as
        // bypassed, so the first choice stores 0.
        if (mPresetManager != nullptr)
            mPresetManager->SetStoredValue(kAutosavePreference, IsAutosaveBypassed() ? 0.0f : 1.0f, true);
        break;
    case kUpdatePresetId:
        if (PresetBrowser::PlaylistController* playlists = mBrowserController->FindPlaylistController())
            playlists->SetProjectAsChanged();
        break;
    default:
        break;
    }
}

// The menu opens at its button, or at the panel itself if the page has no such button.
void ProjectComponent::ShowConcertMenu()
{
    juce::PopupMenu::Options options;
    if (mMenuButton != nullptr)
        options = options.withTargetComponent(mMenuButton);
    else
        options = options.withTargetComponent(this);
    // Shown without a modal loop: inside a host that loop would wait on the host's locks.
    BuildConcertMenu().showMenuAsync(options, [self = juce::Component::SafePointer<ProjectComponent>(this)](int chosen) {
        if (self != nullptr)
            self->ConcertMenuChosen(chosen);
    });
}
}
