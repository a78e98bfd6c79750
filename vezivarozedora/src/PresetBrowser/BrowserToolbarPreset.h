#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/IBrowserToolbar.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/widgets/PresetPopupMenu.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class MessagePopup;
namespace DeclarativeUI
{
struct WidgetRequest;
class UIBuilder;
}
namespace SoundDesignManager
{
class SoundDesignerWindow;
}
namespace TutoEditor
{
class TutoEditorWindow;
}
class TutorialAction;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowser;
class PresetBrowserController;

// The preset strip of the editor ("browser_toolbar_preset"): the current preset's name with
// its modified mark, previous and next through the result list (loaded after a short delay, so
// quick steps load only the last), the heart, and Save / Save As through the save popup. It
// relays the preset events to the document as signals. Slot toolbars (slot 1, 2) only show
// and relay their part. Message thread only.
// The Settings button's main menu, the actions menu beside the name and the Preset button's
// menu are built apart from showing them and from applying their result (tests apply a result
// without a menu); they show without a modal loop, as must any menu or chooser inside a host.
class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public Preset::IPresetManager::IListener,
                             public SavePopupListener,
                             public IBrowserToolbar,
                             public juce::MultiTimer
{
public:
    static constexpr int kReloadTimer = 0;
    // While the sound design window is open: it closes with the editor, whose view only hides
    // the strip (the strip itself lives on for the next opening).
    static constexpr int kSoundDesignWatchTimer = 1;
    static constexpr int kTutoEditorWatchTimer = 2;
    static constexpr int kDefaultLoadDelayMs = 10;
    // The bank of the presets the tutorials load.
    static constexpr const char* kTourPresetPack = "Tutorials";
    static constexpr const char* kTourStepSeparator = " - step ";

    // Main menu ids; the banks of "Export Bank" follow from kMenuFirstBank, then the
    // resolutions, then "User Manual", "FAQ" and the custom items.
    static constexpr int kMenuSave = 1;
    static constexpr int kMenuSaveAs = 2;
    static constexpr int kMenuNewPreset = 3;
    static constexpr int kMenuImport = 4;
    static constexpr int kMenuExportPreset = 5;
    static constexpr int kMenuAudioSettings = 6;
    static constexpr int kMenuAbout = 7;
    static constexpr int kMenuTutorials = 9;
    static constexpr int kMenuSoundDesignMode = 11;
    static constexpr int kMenuSoundDesignWindow = 12;
    static constexpr int kMenuTutoEditorWindow = 13;
    static constexpr int kMenuDebugWindow = 14;
    static constexpr int kMenuZoomIn = 16;
    static constexpr int kMenuZoomOut = 17;
    static constexpr int kMenuFirstBank = 18;
    // Actions menu ids.
    static constexpr int kActionSave = 1;
    static constexpr int kActionSaveAs = 2;
    static constexpr int kActionDelete = 5;
    static constexpr int kActionAddToPlaylist = 6;

    BrowserToolbarPreset(const std::string& name, Preset::IPresetManager* presetManager, const std::string& extension,
                         int slotIndex);
    ~BrowserToolbarPreset() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Widget hooks.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // Preset manager notices.
    void OnPresetManagerChanged() override { OnPresetManagerRefresh(); }
    void OnCurrentPresetChanged() override { OnPresetChanged(); }
    void OnPresetLoadFinished() override;
    void OnPresetLoaded(const PresetDataId& id, uint32_t slot, int32_t part) override { OnPresetNameChanged(id, slot, part); }

    // The browser controller's calls.
    void NotifyLoadResult(int result) override { OnPresetLoadRequested(result); }
    void RefreshPresetDisplay() override;
    bool IsMenuShowing() const override { return mPresetMenu->IsShowing(); }

    virtual void OnPresetLoadRequested(int code);
    virtual void UpdateFavoriteButton();
    virtual void UpdatePresetName();
    virtual bool IsNextBlocked() { return false; }
    virtual bool IsPreviousBlocked() { return false; }

    void OnPresetManagerRefresh();
    void OnPresetChanged();
    // Whether the keyboard focus is in a playlist view.
    static bool PlaylistHasTheKeys();
    void OnPresetNameChanged(const PresetDataId& id, uint32_t slot, int32_t part);
    void OnNewPresetToLoad(const std::string& path, int slot);
    void LoadNextPreset();
    void LoadPreviousPreset();
    // The name followed by the modified mark, shortened with "..." to the Preset button's width.
    std::string FitPresetNameToWidth(const std::string& name) const;
    // The Preset button's text: the fitted name, or the tour and its step while a tour plays.
    std::string StripText(const PresetDataId& id) const;

    // Saving (over the file, or under a new name through the save popup).
    void SavePreset(bool saveAs, uint32_t part);
    void PopupSaveOk(const PresetDataId& id) override;
    void PopupClosed() override;
    // Asks, then deletes the displayed preset's file and row.
    void DeleteDisplayedPreset();
    // The current preset, with its live values, at the end of the last playlist (an untitled
    // one is made when there is none).
    void AddCurrentPresetToPlaylist();

    // Writes the bank's presets (its user presets only, outside sound design mode) into one
    // archive the user names in a save dialog; the dialog shows without a modal loop.
    void ExportBank(const std::string& bank);
    // Writes the current preset, with its live values, into an archive the user names.
    void ExportPreset();
    // Brings in one file the user picks, by its extension: presets and preset archives,
    // playlist bundles, projects, SysEx dumps (which need a converter this instrument lacks).
    void Import(const std::string& pattern);
    // What the import does with the chosen file (tests call it without a dialog).
    void ImportChosenFile(const juce::File& chosen);
    // The file dialogs: title, proposed file (the folder to open in), pattern, then done with
    // the chosen file (a default-constructed one when cancelled). Tests answer without one.
    using SaveChooser = std::function<void(const std::string& title, const juce::File& proposed,
                                           const std::string& pattern, std::function<void(const juce::File&)> done)>;
    void SetSaveChooser(SaveChooser chooser) { mSaveChooser = std::move(chooser); }
    void SetOpenChooser(SaveChooser chooser) { mOpenChooser = std::move(chooser); }
    // An export's file name, made a legal single file name: no separator, no "..".
    static std::string MakeExportFileName(const std::string& kind, const std::string& name, std::time_t when,
                                          uint32_t instrumentId);
    // The instrument whose name heads the current preset's export file.
    static uint32_t ExportInstrumentId(const PresetData& preset);

    // The menus as built now (each opening builds its menu anew).
    PresetMenuItem BuildMainMenu();
    void ApplyMainMenuResult(int result);
    void ShowMainMenu();
    PresetMenuItem BuildPresetActionsMenu();
    void ApplyPresetActionsResult(int result);
    void ShowPresetActionsMenu();
    // "Add Preset To Playlist" needs a current project the project manager lists and a playlist.
    bool CanAddToPlaylist() const;
    // The Preset button's menu: the presets of the list, "All Types", then by type.
    virtual void ShowPresetMenu();
    void ApplyPresetMenuResult(int result);
    // Subclasses add items from the first free id, and handle them.
    virtual void AddCustomMenuItems(int /*firstFreeId*/, PresetMenuItem& /*menu*/) {}
    virtual void HandleCustomMenuItem(int /*firstFreeId*/, int /*result*/) {}
    virtual void BeforeNewPreset() {}
    // The banks and resolutions the last main menu listed, its first custom id.
    const std::vector<std::string>& GetMenuBanks() const { return mMenuBanks; }
    int GetFirstCustomMenuId() const { return mFirstCustomMenuId; }
    // The help pages' address ("" disables the help entries); an address opens in the
    // desktop's browser, which tests replace.
    void SetHelpAddress(const std::string& address) { mHelpAddress = address; }
    void SetUrlOpener(std::function<void(const std::string&)> opener) { mUrlOpener = std::move(opener); }
    bool IsAudioSettingsEnabled() const { return mAudioSettingsEnabled; }
    const juce::File& GetLastFolder() const { return mLastFolder; }
    void SetLastFolder(const juce::File& folder) { mLastFolder = folder; }
    // The local time as the export file names write it: 20260131_14h05.
    static std::string ExportDateText(std::time_t when);

    PresetDataId GetDisplayedPresetId() const;
    const std::string& GetPresetFileFilter() const { return mPresetFileFilter; }
    const std::string& GetPendingPath() const { return mPendingPath; }
    int GetPresetLoadDelay() const { return mPresetLoadDelay; }
    int GetSlotIndex() const { return mSlotIndex; }
    bool IsReloadPending() const { return isTimerRunning(kReloadTimer); }
    // The reload delay's end (tests call it instead of waiting).
    void FireReloadTimer() { timerCallback(kReloadTimer); }
    Button* GetPresetButton() const { return mPresetButton; }
    Button* GetFavoriteButton() const { return mFavoriteButton; }
    PresetSavePopup* GetSavePopup() const { return mSavePopup; }
    const PresetPopupMenu& GetPresetMenu() const { return *mPresetMenu; }

    // The tool windows' bounds on a user area of the given size (x, y, w, h).
    static juce::Rectangle<int> SoundDesignWindowBounds(int width, int height);
    static juce::Rectangle<int> TutoEditorWindowBounds(int width, int height);
    // Opens the sound design window on the main display, in place of one already open.
    void OpenSoundDesignWindow();
    // Closes it, ending its task: the editor it came from has closed.
    void CloseSoundDesignWindow();
    SoundDesignManager::SoundDesignerWindow* GetSoundDesignWindow() const { return mSoundDesignWindow.get(); }
    // Opens the tutorial editor over the builder's player, zone overlay and components; while
    // one is open it does nothing. The editor's controller hears every component's clicks.
    void OpenTutoEditorWindow();
    // Closes it and gives the components' clicks back.
    void CloseTutoEditorWindow();
    TutoEditor::TutoEditorWindow* GetTutoEditorWindow() const { return mTutoEditorWindow.get(); }

protected:
    // The attributes both toolbar elements read.
    void ReadAttributes(const DeclarativeUI::WidgetRequest& request);
    PresetBrowserController& Controller() const;
    // Shown without a modal loop; the answer is dropped once the toolbar is gone. maxColumns 0
    // leaves the columns to the menu.
    void ShowMenu(const PresetMenuItem& menu, juce::Component* target, std::function<void(int)> apply,
                  int maxColumns = 0);
    bool IsInlineDelete() const { return mInlineDelete; }
    // Sound design mode as the main menu's "Sound Designer Mode " entry switches it: the
    // marker file alone only offers that entry, and saving takes the factory flag from the mode.
    bool IsSoundDesignOn() const { return mPresetManager != nullptr && mPresetManager->GetSoundDesignOption(); }

private:
    void timerCallback(int timerId) override;
    void ApplySelectedPreset();
    void ShowError(const std::string& message);
    void ShowProgress(const std::string& title, const std::string& message);
    void OpenHelpPage(const std::string& page);
    void ExportChosen(const juce::File& chosen, std::vector<PresetData> presets, const std::string& error);
    bool TakeChosenFile(const juce::File& chosen);
    void SetButtonText(Button* button, const std::string& text);

    Preset::IPresetManager* mPresetManager = nullptr;
    PresetBrowser* mBrowserPage = nullptr;
    Button* mPresetButton = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    Button* mFavoriteButton = nullptr;
    Button* mActionsButton = nullptr;
    DeclarativeUI::SmartComponent* mBanner = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    PresetSavePopup* mSavePopup = nullptr;
    std::string mPendingPath;
    uint32_t mPartBeingSaved = 0;
    std::string mBannerImage;
    int mSlotIndex = 0;
    std::string mExtension;
    std::string mPresetFileFilter;
    std::unique_ptr<PresetPopupMenu> mPresetMenu;
    int mPresetLoadDelay = kDefaultLoadDelayMs;
    // The tour and step a running tutorial shows ("ShowTourStep"), empty when none runs.
    std::string mTourStep;
    juce::File mLastFolder;
    SaveChooser mSaveChooser;
    SaveChooser mOpenChooser;
    std::unique_ptr<juce::FileChooser> mChooser;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    // The builder's host: the maker's standalone application, and the host's family code.
    bool mStandalone = false;
    int32_t mHostFlag = 0;
    bool mAudioSettingsEnabled = false;
    bool mEnableSave = true;
    bool mSelectAfterImport = true;
    bool mInlineDelete = false;
    std::string mHelpAddress;
    std::function<void(const std::string&)> mUrlOpener;
    std::vector<std::string> mMenuBanks;
    int mMenuResolutionCount = 0;
    int mFirstCustomMenuId = 0;
    // Ends a showing menu's answer quietly once the toolbar is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::unique_ptr<SoundDesignManager::SoundDesignerWindow> mSoundDesignWindow;
    std::unique_ptr<TutoEditor::TutoEditorWindow> mTutoEditorWindow;
    TutorialAction* mTutoEditorAction = nullptr; // not owned, set while the window is open

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mCustomItemClicked;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mLoadAnyPreset;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mLoadPresetFromPlaylist;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mLoadPreset;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mLoadPresetMulti;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mChangeCurrentPresetName;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mChangeCurrentPresetMultiName;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mStartLoadPresetMulti;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mStopLoadPresetMulti;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mStartLoadPreset;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mStopLoadPreset;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenAudioSettings;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenAbout;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mImportSuccessful;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSave;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mSaveDone;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mTutoClicked;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mZoomIn;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mZoomOut;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mPresetLoadedAllDone;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mDeletePreset;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mPresetAddedToPlaylist;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mIsStandalone;
};
}
