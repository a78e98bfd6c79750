// The toolbar's menus: each is built anew when it opens, shown without a modal loop, and its
// result applied apart from the showing.
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"

#include "basictools/CLog.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <filesystem>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Flags handed to LoadPresetFromPath when "New Preset..." loads the default preset.
constexpr int kMenuLoadFlags = 3;
}

// Besides returning the menu tree, the build stores what ApplyMainMenuResult needs to decode an
// answer: mMenuBanks, mMenuResolutionCount and mFirstCustomMenuId. The two methods must therefore
// agree on the id layout, and a change to the order or number of the variable entries has to be
// made in both.
PresetMenuItem BrowserToolbarPreset::BuildMainMenu()
{
    PresetBrowserController& controller = Controller();
    const bool soundDesign = IsSoundDesignOn();
    const bool factory = mPresetManager != nullptr && mPresetManager->GetCurrentPreset().mId.mIsFactory;
    // The pack list depends on the mode. It is kept in the member because a bank's id is only its
    // index in this list plus kMenuFirstBank.
    mMenuBanks = controller.GetPackNames(soundDesign ? 2 : 1);
    // Without a builder the list is empty, so the menu shows no resolutions and their id range has
    // no width.
    const std::vector<XMLReadContext::Resolution> resolutions =
        mBuilder != nullptr ? mBuilder->mContext.mResolutions : std::vector<XMLReadContext::Resolution>();
    const std::string currentResolution = mBuilder != nullptr ? mBuilder->mContext.mCurrentResolution : std::string();
    const int banks = static_cast<int>(mMenuBanks.size());
    mMenuResolutionCount = static_cast<int>(resolutions.size());
    // Width of the variable id block. With 3 banks and 2 resolutions, n is 5: banks take 18 to 20,
    // resolutions 21 and 22, "User Manual" 23, "FAQ" 24, and custom items start at 25.
    const int n = banks + mMenuResolutionCount;

    PresetMenuItem menu = PresetMenuItem::SubMenu();
    auto& items = menu.mChildren;
    const std::string defaultPath = controller.GetDefaultPresetPath();
    std::error_code error;
    // The error_code overload reports a failed file check as false instead of throwing, so an
    // unreadable path just leaves the entry out.
    if (!defaultPath.empty() && std::filesystem::exists(defaultPath, error))
    {
        items.push_back(PresetMenuItem::Item("New Preset...", kMenuNewPreset));
        items.push_back(PresetMenuItem::Separator());
    }
    if (mEnableSave)
    {
        // The last argument enables the entry: for a factory preset outside sound design mode,
        // Save stays listed but cannot be chosen. The actions menu leaves its Save out instead.
        items.push_back(
            PresetMenuItem::Item(soundDesign ? "Save (SD)" : "Save Preset", kMenuSave, false, soundDesign || !factory));
        items.push_back(PresetMenuItem::Item("Save Preset As...", kMenuSaveAs));
        items.push_back(PresetMenuItem::Item("Import...", kMenuImport));
        PresetMenuItem exports = PresetMenuItem::SubMenu("Export");
        exports.mChildren.push_back(PresetMenuItem::Item("Export Preset...", kMenuExportPreset));
        PresetMenuItem bankMenu = PresetMenuItem::SubMenu("Export Bank");
        for (int i = 0; i < banks; ++i)
            bankMenu.mChildren.push_back(PresetMenuItem::Item(mMenuBanks[static_cast<std::size_t>(i)], kMenuFirstBank + i));
        exports.mChildren.push_back(std::move(bankMenu));
        items.push_back(std::move(exports));
        items.push_back(PresetMenuItem::Separator());
    }
    PresetMenuItem resize = PresetMenuItem::SubMenu("Resize Window");
    // The entries name their keys only where those are known to reach the editor.
    const bool namesKeys = mStandalone || mHostFlag == 1;
    resize.mChildren.push_back(PresetMenuItem::Item(namesKeys ? "Zoom Out (Ctrl -)" : "Zoom Out", kMenuZoomOut));
    resize.mChildren.push_back(PresetMenuItem::Item(namesKeys ? "Zoom In (Ctrl +)" : "Zoom In", kMenuZoomIn));
    // The third argument ticks the entry whose name equals the builder's current resolution; if no
    // name matches, none is ticked.
    for (int i = 0; i < mMenuResolutionCount; ++i)
    {
        const std::string& name = resolutions[static_cast<std::size_t>(i)].mName;
        resize.mChildren.push_back(PresetMenuItem::Item(name, kMenuFirstBank + banks + i, name == currentResolution));
    }
    items.push_back(std::move(resize));
    if (mAudioSettingsEnabled)
        items.push_back(PresetMenuItem::Item("Audio Midi Settings", kMenuAudioSettings));
    items.push_back(PresetMenuItem::Separator());
    items.push_back(PresetMenuItem::Item("Tutorials", kMenuTutorials));
    PresetMenuItem help = PresetMenuItem::SubMenu("Help");
    // Without an address there is no page to open.
    help.mChildren.push_back(PresetMenuItem::Item("User Manual", kMenuFirstBank + n, false, !mHelpAddress.empty()));
    help.mChildren.push_back(PresetMenuItem::Item("FAQ", kMenuFirstBank + n + 1, false, !mHelpAddress.empty()));
    items.push_back(std::move(help));
    items.push_back(PresetMenuItem::Item("About", kMenuAbout));
    items.push_back(PresetMenuItem::Separator());
    // The marker file offers the mode's switch.
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
    {
        items.push_back(PresetMenuItem::Separator());
        items.push_back(PresetMenuItem::Item("Sound Designer Mode ", kMenuSoundDesignMode, soundDesign));
    }
    // Either condition is enough: the mode being switched on, or validator mode, which offers the
    // window even while the mode is off.
    if (mPresetManager != nullptr && (soundDesign || mPresetManager->IsValidatorMode()))
        items.push_back(PresetMenuItem::Item("Open Sound Design Window ", kMenuSoundDesignWindow));
    // The mode files are looked up on each build, so the entry follows the file's state at the
    // next opening of the menu.
    if (mBuilder != nullptr && DeclarativeUI::UIBuilder::ReadModeFile("tutoeditor"))
        items.push_back(PresetMenuItem::Item("Open Tuto Editor Window ", kMenuTutoEditorWindow));
    if (mBuilder != nullptr && DeclarativeUI::UIBuilder::ReadModeFile("debug"))
        items.push_back(PresetMenuItem::Item("Open Debug Window ", kMenuDebugWindow));
    // The 2 skips "User Manual" and "FAQ". The id is stored before the hook runs, and
    // HandleCustomMenuItem later receives this same value, so a subclass can number its items
    // relative to it.
    mFirstCustomMenuId = kMenuFirstBank + n + 2;
    AddCustomMenuItems(mFirstCustomMenuId, menu);
    return menu;
}

// Decodes an id with the layout of the last BuildMainMenu. The variable ranges are tested first,
// then the fixed ids, which all lie below kMenuFirstBank and so cannot collide with them. Before
// any build both counts are zero, and id 18 would mean "User Manual".
void BrowserToolbarPreset::ApplyMainMenuResult(int result)
{
    // JUCE answers 0 when a menu is dismissed without a choice.
    if (result <= 0)
        return;
    const int banks = static_cast<int>(mMenuBanks.size());
    const int n = banks + mMenuResolutionCount;
    if (result >= kMenuFirstBank && result < kMenuFirstBank + banks)
        return ExportBank(mMenuBanks[static_cast<std::size_t>(result - kMenuFirstBank)]);
    // The range is empty unless the last build found a builder with resolutions, which is why
    // mBuilder is used here without a null test. With 3 banks, id 22 gives index 22 - 18 - 3 = 1.
    if (result >= kMenuFirstBank + banks && result < kMenuFirstBank + n)
    {
        const auto& resolutions = mBuilder->mContext.mResolutions;
        const auto index = static_cast<std::size_t>(result - kMenuFirstBank - banks);
        // The resolutions are read again from the builder, not kept from the build, so the list
        // may be shorter by now; an index past its end does nothing.
        if (index < resolutions.size())
            mBuilder->SetResolution(resolutions[index].mName);
        return;
    }
    if (result == kMenuFirstBank + n)
        return OpenHelpPage("/resources");
    if (result == kMenuFirstBank + n + 1)
        return OpenHelpPage("/faq");
    switch (result)
    {
    case kMenuSave:
        // Plain Save goes out as a signal, while Save As calls SavePreset directly.
        mSave(1);
        return;
    case kMenuSaveAs:
        SavePreset(true, 0);
        return;
    case kMenuNewPreset:
        // The hook runs before the load, while the preset being left is still the current one.
        BeforeNewPreset();
        Controller().LoadPresetFromPath(0, Controller().GetDefaultPresetPath(), kMenuLoadFlags);
        return;
    case kMenuImport:
        Import(mPresetFileFilter);
        Controller().RefreshActiveFilters();
        return;
    case kMenuExportPreset:
        ExportPreset();
        return;
    case kMenuAudioSettings:
        mOpenAudioSettings();
        return;
    case kMenuAbout:
        mOpenAbout();
        return;
    case kMenuTutorials:
        mTutoClicked();
        return;
    case kMenuSoundDesignMode:
        // Flips the option. The next build reads it again and changes the Save entry, the bank
        // list and the tick to match.
        if (mPresetManager != nullptr)
            mPresetManager->SetSoundDesignOption(!mPresetManager->GetSoundDesignOption());
        return;
    case kMenuSoundDesignWindow:
        OpenSoundDesignWindow();
        return;
    case kMenuTutoEditorWindow:
        OpenTutoEditorWindow();
        return;
    case kMenuDebugWindow:
        if (mBuilder != nullptr)
            mBuilder->OpenDebugWindow();
        return;
    case kMenuZoomIn:
        mZoomIn();
        return;
    case kMenuZoomOut:
        mZoomOut();
        return;
    // Custom items arrive here, as does any other id without a case above, so an override must
    // check the id against the first custom id before acting on it.
    default:
        HandleCustomMenuItem(mFirstCustomMenuId, result);
    }
}

void BrowserToolbarPreset::OpenHelpPage(const std::string& page)
{
    // Needs both an address and an opener. The page is appended as it is and begins with a slash,
    // so the address should not end with one.
    if (mHelpAddress.empty() || !mUrlOpener)
        return;
    CLog::GetInstance()->Log("gui", CLog::kNotice, "Open help page ", mHelpAddress + page);
    mUrlOpener(mHelpAddress + page);
}

void BrowserToolbarPreset::ShowMenu(const PresetMenuItem& menu, juce::Component* target, std::function<void(int)> apply,
                                    int maxColumns)
{
    juce::PopupMenu popup = PresetPopupMenu::ToPopupMenu(menu);
    // Inside the editor's window, so a menu from the strip's right end opens over the editor
    // instead of past its edge.
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withParentComponent(getTopLevelComponent());
    // With a target the menu hangs from that component and is at least as wide; without one it
    // opens at the mouse.
    if (target != nullptr)
        options = options.withTargetComponent(target).withMinimumWidth(target->getWidth());
    else
        options = options.withMousePosition();
    if (maxColumns > 0)
        options = options.withMaximumNumColumns(maxColumns);
    // Never a nested modal loop inside a host: its own locks would wait on it.
    popup.showMenuAsync(options, [alive = mAlive, apply = std::move(apply)](int result) {
        // The callback holds its own share of the flag, so the flag can still be read after the
        // toolbar is destroyed. The test must come before apply, whose captured "this" would then
        // be dangling.
        if (*alive)
            apply(result);
    });
}

void BrowserToolbarPreset::ShowMainMenu()
{
    const PresetMenuItem menu = BuildMainMenu();
    if (mSettingsButton != nullptr)
        mSettingsButton->SetToggleState(true);
    // ShowMenu returns at once, so the button can only be released in the callback. That also runs
    // with 0 on dismissal; otherwise the button would stay lit after a cancelled menu.
    ShowMenu(menu, mSettingsButton, [this](int result) {
        if (mSettingsButton != nullptr)
            mSettingsButton->SetToggleState(false);
        ApplyMainMenuResult(result);
    });
}

PresetMenuItem BrowserToolbarPreset::BuildPresetActionsMenu()
{
    PresetMenuItem menu = PresetMenuItem::SubMenu();
    if (mPresetManager == nullptr)
        return menu;
    Controller();
    const PresetData& current = mPresetManager->GetCurrentPreset();
    // A factory preset can still be saved when it belongs to a playlist, a case the main menu's
    // Save does not admit.
    const bool savable = IsSoundDesignOn() || !current.mId.mIsFactory || current.mId.mPlaylistPreset != 0;
    if (savable)
        menu.mChildren.push_back(PresetMenuItem::Item("Save", kActionSave));
    menu.mChildren.push_back(PresetMenuItem::Item("Save As", kActionSaveAs));
    // Deleting needs everything saving needs, and is also withheld from a preset converted to a
    // multi.
    if (savable && !current.mId.mConvertedToMulti)
        menu.mChildren.push_back(PresetMenuItem::Item("Delete Preset", kActionDelete));
    if (CanAddToPlaylist())
        menu.mChildren.push_back(PresetMenuItem::Item("Add Preset To Playlist", kActionAddToPlaylist));
    return menu;
}

void BrowserToolbarPreset::ApplyPresetActionsResult(int result)
{
    if (result == kActionSave)
        mSave(1);
    else if (result == kActionSaveAs)
        SavePreset(true, 0);
    else if (result == kActionDelete)
        mDeletePreset();
    else if (result == kActionAddToPlaylist)
        AddCurrentPresetToPlaylist();
}

bool BrowserToolbarPreset::CanAddToPlaylist() const
{
    PresetBrowserController& controller = Controller();
    const PlaylistController* playlists = controller.FindPlaylistController();
    if (playlists == nullptr || !playlists->HasDatabase() || playlists->GetPlaylists().empty())
        return false;
    Project::ProjectManager& projects = controller.GetProjectManager();
    const std::string& current = projects.GetCurrentProjectName();
    const std::vector<std::string> names = projects.GetProjectNames();
    // A current project name alone is not enough: it must also be among the names the project
    // manager lists.
    return !current.empty() && std::find(names.begin(), names.end(), current) != names.end();
}

void BrowserToolbarPreset::ShowPresetActionsMenu()
{
    const PresetMenuItem menu = BuildPresetActionsMenu();
    // No target is given, so this menu opens at the mouse position.
    ShowMenu(menu, nullptr, [this](int result) { ApplyPresetActionsResult(result); });
}

void BrowserToolbarPreset::ShowPresetMenu()
{
    if (mPresetButton == nullptr)
        return;
    PresetBrowserController& controller = Controller();
    mPresetMenu->SetAttachWidget(mPresetButton);
    mPresetMenu->SetSelectedPreset(controller.GetModel().GetCurrentPreset(), -1);
    mPresetButton->SetToggleState(true);
    // This menu is shown by PresetPopupMenu and not through ShowMenu, so the callback has to make
    // the alive test itself before it touches a member.
    mPresetMenu->ShowPopupMenu(PresetPopupMenu::kTypesMenu, true, [this, alive = mAlive](int result) {
        if (!*alive)
            return;
        if (mPresetButton != nullptr)
            mPresetButton->SetToggleState(false);
        ApplyPresetMenuResult(result);
    });
}

void BrowserToolbarPreset::ApplyPresetMenuResult(int result)
{
    if (result <= 0)
        return;
    PresetBrowserController& controller = Controller();
    // A local copy, so the filter and result refreshes below cannot alter the choice.
    const PresetDataId chosen = mPresetMenu->GetSelectedPreset();
    const int firstSection = mPresetMenu->GetAllTypesStart();
    const int allTypes = mPresetMenu->GetAllTypesCount();
    // The section an entry was picked from decides the filters. With a start of 10 and a count of
    // 5, ids 1 to 10 leave the filters alone, 11 to 15 clear them all, and 16 upwards narrow the
    // list to the chosen preset's type.
    if (result > firstSection && result <= firstSection + allTypes)
        controller.ClearAllFilters(true);
    else if (result > firstSection + allTypes)
    {
        // The clearing comes first, or it would wipe the type just selected; the filters and
        // results are refreshed only once both changes are in place.
        controller.ClearAllFilters(false);
        controller.GetTypesController().SetSelectedValues({chosen.mType}, false);
        controller.RefreshActiveFilters();
        controller.RefreshResults(true, true);
    }
    const std::string path = controller.FindPresetFilePath(chosen, true);
    // A zero instrument id or a preset without a file leaves the model's current preset as it was.
    // The model is set before ApplySelectedPreset, which runs in either case.
    if (chosen.mInstrumentId != 0 && !path.empty())
        controller.GetModel().SetCurrentPreset(chosen, path, -1);
    ApplySelectedPreset();
}
}
