/*
 * Runs the preset strip: it shows the loaded preset's name, steps to the next or previous preset,
 * and handles saving, deleting, favourites and adding to a playlist. Slot 0 is the main strip,
 * which owns the buttons and popups; a strip with another slot number shows one part of the
 * preset. Clicks go to the browser controller, and the preset manager calls back with
 * OnPresetLoadRequested, OnPresetChanged and similar methods, which update the strip and fire
 * signals. Children are looked up in UpdateAfterChildrenLoading, popups later in
 * InitAfterAllGUILoaded, so many pointers stay null on part strips and are tested before use.
 */
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/Preset/PresetLoader.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/Tutorials/TutoZoneSelection.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorWindow.h"
#include "vezivarozedora/src/sounddesign/SoundDesignerWindow.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kToolbarNoController = "The preset Browser Controller hasn't been created yet";
constexpr const char* kToolbarProductName = "Solvane V3";
// Passed with the loads the toolbar asks for by path, so a stepped preset and one requested
// through a slot load in the same way.
constexpr int kToolbarLoadFlags = 3;

// A container id alone is not enough: a container whose mode is 0 counts as a single preset.
// PopupSaveOk relies on this when it writes mode 0 for a single library preset.
bool IsMultiPart(const PresetDataId& id)
{
    return Preset::InstrumentTable::IsContainerId(id.mInstrumentId) && id.mMode != 0;
}

// A multi-part preset waits in the loader for slot 0.
bool IsMultiLoadPending(Preset::IPresetManager* manager)
{
    if (manager == nullptr)
        return false;
    PresetLoader& loader = manager->GetPresetLoader();
    return loader.HasPendingPreset() && IsMultiPart(loader.GetPendingPreset().mId);
}

// A negative index means that no playlist is current, and the playlist controller itself may not
// exist yet; both answer false.
bool HasCurrentPlaylist(PresetBrowserController& controller)
{
    const PlaylistController* playlists = controller.FindPlaylistController();
    return playlists != nullptr && playlists->GetCurrentIndex() >= 0;
}

// A tour's preset file name ("02_First steps_Step1") as a musician reads it: the tour, then its
// step ("First steps - step 1"); other names come back unchanged.
std::string ReadableTourPresetName(const std::string& name)
{
    // For "02_First steps_Step1" the last "_Step" is at 14, so the digits start at 19 and the name
    // is 20 long. The size test matters because all_of is true on an empty range: without it
    // "Intro_Step" would pass as numbered. The cast to unsigned char keeps isdigit defined for
    // bytes above 127.
    const std::size_t step = name.rfind("_Step");
    const bool numbered = step != std::string::npos && step + 5 < name.size() &&
                          std::all_of(name.begin() + static_cast<std::ptrdiff_t>(step + 5), name.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!numbered)
        return name;
    return TutorialAction::GetTutoTitle(name.substr(0, step)) + " - step " + name.substr(step + 5);
}

// Rounded up, so a text of 100.2 pixels counts as 101 and is not taken to fit in 100.
int ToolbarTextWidth(const juce::Font& font, const juce::String& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}
}

// Works with a null manager, in which case no listener is added. The attributes of the document
// are not known yet here; ReadAttributes replaces the extension, filter and delay afterwards.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, Preset::IPresetManager* presetManager,
                                           const std::string& extension, int slotIndex)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mSlotIndex(slotIndex), mExtension(extension)
{
    mPresetFileFilter = mExtension.empty() ? "*" : "*." + mExtension;
    mLastFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // The chooser runs asynchronously and this returns at once, so the FileChooser is kept in
    // mChooser to outlive the call. The callback is moved into the launch and runs when the dialog
    // ends; after a cancel JUCE gives it an empty File.
    mSaveChooser = [this](const std::string& title, const juce::File& proposed, const std::string& pattern,
                          std::function<void(const juce::File&)> done) {
        // A pattern of blanks counts as no pattern and shows every file.
        const std::string filter = juce::String(pattern).trim().isEmpty() ? std::string("*") : pattern;
        mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), proposed,
                                                       juce::String::fromUTF8(filter.c_str()), true);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;
        mChooser->launchAsync(flags, [done = std::move(done)](const juce::FileChooser& chooser) {
            done(chooser.getResult());
        });
    };
    // Shares mChooser with the save dialog, so starting one dialog destroys the chooser of the
    // other. Unlike saving, it gives no overwrite warning.
    mOpenChooser = [this](const std::string& title, const juce::File& start, const std::string& pattern,
                          std::function<void(const juce::File&)> done) {
        const std::string filter = juce::String(pattern).trim().isEmpty() ? std::string("*") : pattern;
        mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), start,
                                                       juce::String::fromUTF8(filter.c_str()), true);
        const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        mChooser->launchAsync(flags, [done = std::move(done)](const juce::FileChooser& chooser) {
            done(chooser.getResult());
        });
    };
    mUrlOpener = [](const std::string& address) { juce::URL(juce::String::fromUTF8(address.c_str())).launchInDefaultBrowser(); };
    mPresetMenu = std::make_unique<PresetPopupMenu>(mPresetManager, 2, true);
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);

    // Signals and slots are found by these strings, so a renamed string breaks whatever connects
    // to it even though the code still compiles.
    RegisterSignal("CustomItemClicked", &mCustomItemClicked);
    RegisterSignal("LoadAnyPreset", &mLoadAnyPreset);
    RegisterSignal("LoadPresetFromPlaylist", &mLoadPresetFromPlaylist);
    RegisterSignal("LoadPreset", &mLoadPreset);
    RegisterSignal("LoadPresetMulti", &mLoadPresetMulti);
    RegisterSignal("ChangeCurrentPresetName", &mChangeCurrentPresetName);
    RegisterSignal("ChangeCurrentPresetMultiName", &mChangeCurrentPresetMultiName);
    RegisterSignal("StartLoadPresetMulti", &mStartLoadPresetMulti);
    RegisterSignal("StopLoadPresetMulti", &mStopLoadPresetMulti);
    RegisterSignal("StartLoadPreset", &mStartLoadPreset);
    RegisterSignal("StopLoadPreset", &mStopLoadPreset);
    RegisterSignal("OpenAudioSettings", &mOpenAudioSettings);
    RegisterSignal("OpenAbout", &mOpenAbout);
    RegisterSignal("ImportSuccessful", &mImportSuccessful);
    RegisterSignal("Save", &mSave);
    RegisterSignal("SaveDone", &mSaveDone);
    RegisterSignal("TutoClicked", &mTutoClicked);
    RegisterSignal("ZoomIn", &mZoomIn);
    RegisterSignal("ZoomOut", &mZoomOut);
    RegisterSignal("PresetLoadedAllDone", &mPresetLoadedAllDone);
    RegisterSignal("DeletePreset", &mDeletePreset);
    RegisterSignal("PresetAddedToPlaylist", &mPresetAddedToPlaylist);
    RegisterSignal("IsStandalone", &mIsStandalone);

    // The slot takes a number as a switch: 1 or more enables, 0 and negative values disable.
    RegisterSlot<e_void_int>("SetAudioSettingsEnabled", [this](int on) { mAudioSettingsEnabled = on > 0; });
    RegisterSlot<e_void_void>("PresetInfoMenuClicked", [this] { ShowPresetActionsMenu(); });
    RegisterSlot<e_void_void>("DeleteDisplayedPreset", [this] { DeleteDisplayedPreset(); });
    RegisterSlot<e_void_void>("ResultListChanged", [] {});
    // The text is kept because later refreshes rebuild the strip through StripText, which prefers
    // it for a tour preset. An empty step goes back to the title read from the preset's name.
    RegisterSlot<e_void_string>("ShowTourStep", [this](const std::string& step) {
        mTourStep = step;
        SetButtonText(mPresetButton, StripText(GetDisplayedPresetId()));
    });
    RegisterSlot<e_void_string_int>("NewPresetToLoad",
                                    [this](const std::string& path, int slot) { OnNewPresetToLoad(path, slot); });
    RegisterSlot<e_void_void>("Save", [this] { SavePreset(false, 0); });
    // The menus' "Save" signal carries a number; the document may route it back here.
    RegisterSlot<e_void_int>("SaveFromMenu", [this](int) { SavePreset(false, 0); });
    RegisterSlot<e_void_string>("ExportPack", [this](const std::string& bank) { ExportBank(bank); });
    RegisterSlot<e_void_void>("SaveAs", [this] { SavePreset(true, 0); });
    // The argument decides whether the child is duplicated during the conversion; the slot below
    // passes false for the other variant.
    RegisterSlot<e_void_void>("ConvertSingleToMulti", [this] {
        if (mPresetManager != nullptr)
            mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(true);
    });
    RegisterSlot<e_void_void>("ConvertSingleToMultiWithoutDuplicatingChild", [this] {
        if (mPresetManager != nullptr)
            mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(false);
    });
    RegisterSlot<e_void_void>("ConvertMultiToSingle", [this] {
        if (mPresetManager != nullptr)
            mPresetManager->ConvertCurrentEditedPresetFromMultiToSingle();
    });
}

// Undoes the registrations in the reverse spirit of the setup: timers and windows go first, then
// the button listeners, then the manager and the controller, so none of them can call a
// half-destroyed toolbar.
BrowserToolbarPreset::~BrowserToolbarPreset()
{
    *mAlive = false;
    // Drops a stepped preset that is still waiting for its delay, so it does not load after the
    // strip has gone.
    stopTimer(kReloadTimer);
    // Its controller lets go of the builder's components while they still exist.
    CloseTutoEditorWindow();
    // The buttons are null on a part strip, and also when the children were never looked up.
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        if (button != nullptr)
            RemoveListener(button, this);
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
        // Only the slot 0 strip announced itself with SetToolbar, so only it has to be forgotten.
        // FindBrowserController is used instead of Controller(), which throws when there is no
        // controller, and an exception leaving a destructor ends the program.
        if (mSlotIndex == 0)
            if (PresetBrowserController* controller = mPresetManager->FindBrowserController())
                controller->ForgetToolbar(this);
    }
}

// The toolbar is built with an empty extension, which gives the filter "*"; ReadAttributes then
// sets the extension and filter from the element.
std::unique_ptr<SmartComponent> BrowserToolbarPreset::Create(const WidgetRequest& request)
{
    auto toolbar = std::make_unique<BrowserToolbarPreset>(request.mComponentName, request.mBuilder.GetPresetManager(),
                                                          std::string(), request.mBuilder.GetSlotIndex());
    toolbar->ReadAttributes(request);
    return toolbar;
}

void BrowserToolbarPreset::ReadAttributes(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    mExtension = Utils::GetAttribute("extension", request.mElement, style, std::string(), context.mTextConstants);
    // The filter follows the extension and must be recomputed with it: "abc" gives "*.abc", an
    // empty extension gives "*".
    mPresetFileFilter = mExtension.empty() ? "*" : "*." + mExtension;
    // A plain pointer to the builder, which the toolbar does not own. The tutorial editor window
    // needs it later to reach the player and the global listener.
    mBuilder = &request.mBuilder;
    mStandalone = request.mBuilder.IsStandaloneHost();
    mHostFlag = request.mBuilder.GetHostFamily();
    // When the attributes are absent, inline delete is off, while saving and selecting after an
    // import are on.
    mInlineDelete = Utils::GetAttribute<int>("inline-delete", request.mElement, style, 0, context.mNumericConstants, 1) != 0;
    mEnableSave = Utils::GetAttribute<int>("enable-save", request.mElement, style, 1, context.mNumericConstants, 1) != 0;
    mSelectAfterImport =
        Utils::GetAttribute<int>("select-after-import", request.mElement, style, 1, context.mNumericConstants, 1) != 0;
    mHelpAddress = Utils::GetAttribute("help-address", request.mElement, style, std::string(), context.mTextConstants);
    mPresetLoadDelay = Utils::GetAttribute<int>("preset-load-delay", request.mElement, style, kDefaultLoadDelayMs,
                                                context.mNumericConstants, std::numeric_limits<int>::max());
}

// Throws both when there is no manager and when the manager has no controller yet, so callers may
// use the result, and mPresetManager too, without testing for null. Code that must go on without a
// controller calls FindBrowserController itself.
PresetBrowserController& BrowserToolbarPreset::Controller() const
{
    PresetBrowserController* controller = mPresetManager != nullptr ? mPresetManager->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kToolbarNoController);
    return *controller;
}

// A part strip returns early: its button, banner and popup pointers stay null, and this is why the
// other methods test them.
void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mSlotIndex != 0)
        return;
    Controller().SetToolbar(this);
    // The cast makes a child with the right name but another type count as missing.
    const auto find = [this](const char* name) { return dynamic_cast<Button*>(FindChild(name, true)); };
    mPresetButton = find("Toolbar_Preset_Preset");
    mSettingsButton = find("Toolbar_Settings_Button");
    mBanner = FindChild("Toolbar_banner", true);
    mPreviousButton = find("Toolbar_Preset_Previous");
    mNextButton = find("Toolbar_Preset_Next");
    mFavoriteButton = find("Toolbar_Preset_Favorite");
    // All five buttons are checked before the first AddListener, so a failure here leaves no
    // button with a listener. The banner is optional and is not part of the check.
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        if (button == nullptr)
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "Missing mandatory button in toolbar. ");
            VELMORA_THROW("Missing at least one mandatory button");
        }
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        AddListener(button, this);
    mPresetButton->SetEllipsize(true);
    // Remembered because OnPresetManagerRefresh loads this image again into both the normal and
    // the hover state.
    if (mBanner != nullptr)
        mBannerImage = mBanner->GetDefaultImagePath();
}

// Looks through the whole document, so it has to run after the other components exist, unlike the
// button lookup, which needs just the toolbar's own children.
void BrowserToolbarPreset::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (mSlotIndex == 0)
    {
        // The browser page may be missing, and then the strip simply has no list to update. The
        // two popups below are mandatory and stop the start-up with an exception.
        IPresetBrowserView* view = Controller().GetBrowserView();
        mBrowserPage = view != nullptr ? dynamic_cast<PresetBrowser*>(view->GetBrowserComponent()) : nullptr;
        mSavePopup = dynamic_cast<PresetSavePopup*>(DocumentRoot().FindChild("PresetSavePopup", true));
        if (mSavePopup == nullptr)
            throw std::runtime_error("Mandatory component preset save popup not found in BrowserToolbarPreset");
        // FindFrom's own exception is replaced by one that names the toolbar as the place where
        // the popup was needed.
        try
        {
            mMessagePopup = &MessagePopup::FindFrom(*this);
        }
        catch (const std::runtime_error&)
        {
            throw std::runtime_error("Mandatory component MessagePopup not found  in BrowserToolbarPreset");
        }
    }
    // The first refresh comes after the page and popups are known, because OnPresetChanged selects
    // the current preset in the page.
    OnPresetManagerRefresh();
    // A session restored before the editor opened loaded its preset with no strip to tell.
    if (mSlotIndex == 0)
        UpdateFavoriteButton();
    // Has to follow the popup lookup above, since ShowError does nothing while mMessagePopup is
    // null. Part strips stay quiet, so the message appears once.
    if (isVisible() && mSlotIndex == 0 && !Controller().GetModel().GetDatabase().IsLoaded())
        ShowError("Some critical files are corrupted. Please reinstall your plugin.");
    mIsStandalone(mStandalone ? 1 : 0);
}

// Slot numbers start at 1 and the list at 0: slot 2 reads mSlotIds[1]. When the preset has fewer
// parts than that, or the strip is slot 0, the id of the whole preset is returned; without a
// manager it is an empty id.
PresetDataId BrowserToolbarPreset::GetDisplayedPresetId() const
{
    if (mPresetManager == nullptr)
        return {};
    const PresetData& current = mPresetManager->GetCurrentPreset();
    if (mSlotIndex != 0 && current.mSlotIds.size() >= static_cast<std::size_t>(mSlotIndex))
        return current.mSlotIds[static_cast<std::size_t>(mSlotIndex - 1)];
    return current.mId;
}

void BrowserToolbarPreset::SetButtonText(Button* button, const std::string& text)
{
    if (button == nullptr)
        return;
    button->SetText(text);
    button->repaint();
}

// Also serves as the first fill of the strip from InitAfterAllGUILoaded, so it must cope with a
// missing banner and with a part strip.
void BrowserToolbarPreset::OnPresetManagerRefresh()
{
    if (mBanner != nullptr && !mBannerImage.empty())
    {
        mBanner->LoadStateImage("bg-image", mBannerImage, false);
        mBanner->LoadStateImage("bg-image-hover", mBannerImage, false);
    }
    if (mSlotIndex == 0)
        enablementChanged();
    OnPresetChanged();
}

// True when the focused component is a playlist or sits anywhere inside one, such as a row or its
// text field.
bool BrowserToolbarPreset::PlaylistHasTheKeys()
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (dynamic_cast<PlaylistComponent*>(focused) != nullptr ||
                                  focused->findParentComponentOfClass<PlaylistComponent>() != nullptr);
}

// Order matters to listeners: the strip and the browser page are updated first, then the stop
// signal ends what OnPresetLoadRequested started, and the loaded signals and the name follow.
void BrowserToolbarPreset::OnPresetChanged()
{
    const PresetDataId id = GetDisplayedPresetId();
    SetButtonText(mPresetButton, StripText(id));
    if (mSlotIndex == 0 && mBrowserPage != nullptr)
    {
        mBrowserPage->SelectCurrentPreset();
        mBrowserPage->NotifyNewPresetToDisplay();
        // The arrow keys step on from the preset just loaded, wherever the keys were before; but a
        // preset a playlist row loads leaves the keys with that playlist, whose copy, paste and
        // delete act on the row just clicked.
        PresetBrowserResultList* list = mBrowserPage->GetResultList();
        if (list != nullptr && list->isShowing() && !Controller().IsStoreViewActive() && !PlaylistHasTheKeys())
            list->grabKeyboardFocus();
    }
    // The stop signal is chosen by the preset waiting in the loader, with the same test as the
    // start signal, so the two form a pair. The loaded signal below is chosen by the preset now
    // displayed, which on a part strip is the part's id.
    if (IsMultiLoadPending(mPresetManager) && mSlotIndex == 0)
        mStopLoadPresetMulti();
    else
        mStopLoadPreset();
    if (IsMultiPart(id))
        mLoadPresetMulti();
    else
        mLoadPreset();
    // Sent for each loaded preset, not just playlist ones: 0 tells the listener that the preset
    // does not come from a playlist.
    mLoadPresetFromPlaylist(id.mPlaylistPreset);
    mLoadAnyPreset();
    UpdatePresetName();
    for (Button* button : {mNextButton, mPreviousButton})
        if (button != nullptr)
            button->setEnabled(true);
    setEnabled(true);
}

void BrowserToolbarPreset::OnPresetNameChanged(const PresetDataId& id, uint32_t slot, int32_t part)
{
    // While a preset is pending the name on the strip is about to be replaced, and OnPresetChanged
    // will set it when the load ends.
    if (mPresetManager != nullptr && mPresetManager->GetPresetLoader().HasPendingPreset())
        return;
    if (mPresetButton != nullptr)
    {
        // Slot 0 with part -1 means that the whole preset was renamed, so the given id is the one
        // to show. In other cases the id describes a part, and the strip reads its own displayed
        // id again.
        const PresetDataId shown = slot == 0 && part == -1 ? id : GetDisplayedPresetId();
        const std::string text = StripText(shown);
        // Skips the repaint when the fitted text has not changed.
        if (text != mPresetButton->GetText())
            SetButtonText(mPresetButton, text);
    }
    UpdatePresetName();
}

// While a tour plays its own preset, the strip names the tour and its step rather than the
// preset's file name; a tour name too long for the strip is shortened, never its step.
std::string BrowserToolbarPreset::StripText(const PresetDataId& id) const
{
    // Other presets take the plain route, where the end of the name is cut. For a tour that would
    // remove the step, the part that changes as the user advances.
    if (id.mPack != kTourPresetPack)
        return FitPresetNameToWidth(id.mName);
    const std::string shown = mTourStep.empty() ? ReadableTourPresetName(id.mName) : mTourStep;
    // Searches from the end, so a tour title that contains the separator itself is still split
    // before its step.
    const std::size_t at = shown.rfind(kTourStepSeparator);
    if (mPresetButton == nullptr || at == std::string::npos)
        return FitPresetNameToWidth(shown);
    const std::string mark = mPresetManager != nullptr ? mPresetManager->GetModifiedMark() : std::string();
    const juce::Font font = mPresetButton->GetCurrentFont();
    // The text is drawn inside the button's text area, which its text inset narrows.
    const int area = mPresetButton->GetTextArea().getWidth();
    // A text area of zero width, as before the first layout, would force the shortest text, so the
    // button's own width is used then.
    const int width = area > 0 ? std::min(area, mPresetButton->getWidth()) : mPresetButton->getWidth();
    const juce::String title = juce::String::fromUTF8(shown.substr(0, at).c_str());
    // The step keeps its separator and gets the modified mark, so both survive the shortening of
    // the title.
    const juce::String step = juce::String::fromUTF8(shown.substr(at).c_str()) + mark;
    juce::String candidate = title + step;
    // Drops one character of the title at a time. "First steps" becomes "First step...", later
    // "First..." because trimEnd removes the space left before the dots. It stops at one
    // character, so on a very narrow strip the result can still be too wide.
    for (int keep = title.length() - 1; keep > 0 && ToolbarTextWidth(font, candidate) > width; --keep)
        candidate = title.substring(0, keep).trimEnd() + "..." + step;
    return candidate.toStdString();
}

// Sends the full name with the modified mark, not the shortened strip text, since listeners have
// their own width. The signal depends on whether the displayed id is multi-part.
void BrowserToolbarPreset::UpdatePresetName()
{
    const PresetDataId id = GetDisplayedPresetId();
    const std::string text = id.mName + (mPresetManager != nullptr ? mPresetManager->GetModifiedMark() : "");
    if (IsMultiPart(id))
        mChangeCurrentPresetMultiName(text);
    else
        mChangeCurrentPresetName(text);
}

std::string BrowserToolbarPreset::FitPresetNameToWidth(const std::string& name) const
{
    // An empty name stays empty and does not get the modified mark.
    if (name.empty())
        return name;
    const std::string mark = mPresetManager != nullptr ? mPresetManager->GetModifiedMark() : std::string();
    if (mPresetButton == nullptr)
        return name + mark;
    const juce::Font font = mPresetButton->GetCurrentFont();
    const int width = mPresetButton->getWidth();
    // Counted in characters, not bytes, so a cut never splits a character's bytes.
    const juce::String whole = juce::String::fromUTF8(name.c_str());
    if (ToolbarTextWidth(font, whole + mark) <= width)
        return name + mark;
    const juce::String suffix = juce::String("...") + mark;
    const int length = whole.length();
    juce::String candidate = whole + suffix;
    // The first try already drops two characters: "Soft Piano" of length 10 gives "Soft Pia...".
    // The last try keeps none and leaves just the dots and the mark, returned even if they do not
    // fit. A one-character name skips the loop and gets the dots added.
    for (int i = 1; i < length; ++i)
    {
        candidate = whole.substring(0, length - i - 1) + suffix;
        if (ToolbarTextWidth(font, candidate) <= width)
            break;
    }
    return candidate.toStdString();
}

void BrowserToolbarPreset::OnPresetLoadFinished() { mPresetLoadedAllDone(); }

void BrowserToolbarPreset::RefreshPresetDisplay()
{
    UpdateFavoriteButton();
    // The controller has recorded the loaded preset's row only now.
    if (mSlotIndex == 0 && mBrowserPage != nullptr)
        mBrowserPage->SelectCurrentPreset();
}

void BrowserToolbarPreset::UpdateFavoriteButton()
{
    if (mFavoriteButton == nullptr || mPresetManager == nullptr)
        return;
    PresetBrowserController* controller = mPresetManager->FindBrowserController();
    // With a controller the liked state is looked up afresh; without one the flag stored in the
    // current preset's id is the best answer available.
    mFavoriteButton->SetToggleState(controller != nullptr ? controller->RefreshCurrentPresetLiked()
                                                          : mPresetManager->GetCurrentPreset().mId.mIsFavorite);
}

void BrowserToolbarPreset::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    // Pointers are compared, so an unknown component falls through without effect.
    if (component == mSettingsButton)
        ShowMainMenu();
    else if (component == mPresetButton)
        ShowPresetMenu();
    else if (component == mNextButton)
        LoadNextPreset();
    else if (component == mPreviousButton)
        LoadPreviousPreset();
    else if (component == mFavoriteButton)
        Controller().SetCurrentPresetFavorite(mFavoriteButton->GetToggleState());
}

// A press on Next or Previous while a stepped preset waits means another step is coming: the
// wait starts again, so quick clicks load only the last preset they reach.
void BrowserToolbarPreset::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || (component != mNextButton && component != mPreviousButton))
        return;
    // Restarts the wait only if one is running. Starting it without one would load the old
    // mPendingPath again.
    if (isTimerRunning(kReloadTimer))
        startTimer(kReloadTimer, mPresetLoadDelay);
}

// Stepping is refused while the save popup is visible, because PopupSaveOk reads the current
// preset again on confirmation and would otherwise save a different one than the user was asked
// about.
void BrowserToolbarPreset::LoadNextPreset()
{
    if (mSavePopup != nullptr && mSavePopup->isVisible())
        return;
    CLog::GetInstance()->Log("preset", CLog::kNotice, "Load Next Preset - val:", 1);
    if (IsNextBlocked())
        return;
    // A negative result means that no preset was selected, and the strip stays as it is.
    if (Controller().SelectNextPreset() >= 0)
        ApplySelectedPreset();
}

void BrowserToolbarPreset::LoadPreviousPreset()
{
    if (mSavePopup != nullptr && mSavePopup->isVisible())
        return;
    CLog::GetInstance()->Log("preset", CLog::kNotice, "Load Previous Preset - val:", 1);
    if (IsPreviousBlocked())
        return;
    if (Controller().SelectPreviousPreset() >= 0)
        ApplySelectedPreset();
}

// Loads nothing yet: it notes the path, shows the new name at once and leaves the load to
// timerCallback after mPresetLoadDelay. Controller() has thrown if the manager is null, so the
// manager can be used directly below.
void BrowserToolbarPreset::ApplySelectedPreset()
{
    PresetBrowserModel& model = Controller().GetModel();
    if (model.GetCurrentPresetPath().empty() || !mPresetManager->AcceptsPresetLoad())
        return;
    // The path is copied now, so the timer loads what the strip announced even if the model's
    // selection moves in the meantime.
    mPendingPath = model.GetCurrentPresetPath();
    const PresetDataId& selected = model.GetCurrentPreset();
    CLog::GetInstance()->Log("preset", CLog::kNotice, "PreviousNextReloadTimer Selected : ", selected.mPack, ",",
                             selected.mName);
    SetButtonText(mPresetButton, selected.mName);
    stopTimer(kReloadTimer);
    startTimer(kReloadTimer, mPresetLoadDelay);
}

void BrowserToolbarPreset::timerCallback(int timerId)
{
    // The two watch timers poll whether this strip is still on screen and close their window with
    // it. When the window was closed by other means, its pointer is null and the timer stops
    // itself.
    if (timerId == kSoundDesignWatchTimer)
    {
        if (mSoundDesignWindow == nullptr)
            stopTimer(kSoundDesignWatchTimer);
        else if (!isShowing())
            CloseSoundDesignWindow();
        return;
    }
    if (timerId == kTutoEditorWatchTimer)
    {
        if (mTutoEditorWindow == nullptr)
            stopTimer(kTutoEditorWatchTimer);
        else if (!isShowing())
            CloseTutoEditorWindow();
        return;
    }
    if (timerId > kReloadTimer)
        return;
    // These timers repeat until stopped, so without this the preset would be loaded again after
    // each delay.
    stopTimer(kReloadTimer);
    Controller().LoadPresetFromPath(0, mPendingPath, kToolbarLoadFlags);
}

// A path without a slot that reaches a part strip is meant for that part: on the strip of slot 2,
// slot 0 becomes slot 2. An explicit slot such as 3 is kept, and the main strip passes 0 on for
// the whole preset.
void BrowserToolbarPreset::OnNewPresetToLoad(const std::string& path, int slot)
{
    if (slot != 0 || mSlotIndex == 0)
    {
        Controller().LoadPresetFromPath(static_cast<uint32_t>(slot), path, kToolbarLoadFlags);
        return;
    }
    if (path.empty())
        return;
    CLog::GetInstance()->Log("preset", CLog::kNotice,
                             "Loading preset on a slot toolbar (solvane or tarn), transfert to the main browser");
    Controller().LoadPresetFromPath(static_cast<uint32_t>(mSlotIndex), path, kToolbarLoadFlags);
}

// Does nothing on a part strip, where the popup was not looked up. Reset comes first because
// DeleteDisplayedPreset fills the same popup with its own title and buttons.
void BrowserToolbarPreset::ShowError(const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(message);
    mMessagePopup->Open("");
}

void BrowserToolbarPreset::OnPresetLoadRequested(int code)
{
    // Ready means that the load is starting, not that it is done: the start signal goes out here
    // and OnPresetChanged sends the matching stop. Other codes are failures.
    if (code == PresetLoader::kReady)
    {
        for (Button* button : {mNextButton, mPreviousButton})
            if (button != nullptr)
                button->SetToggleState(false);
        if (IsMultiLoadPending(mPresetManager) && mSlotIndex == 0)
            mStartLoadPresetMulti();
        else
            mStartLoadPreset();
        return;
    }
    // A strip that is not on screen reports no failure.
    if (!isShowing())
        return;
    if (code == PresetLoader::kCannotOpen)
        ShowError("The preset can't be found.");
    else
        ShowError(std::string("This preset can't be opened in this version of ") + kToolbarProductName +
                  ".\nPlease update to the latest version.");
}

// Part 0 means the whole preset. The method decides which id is to be saved and whether it may be
// written directly; otherwise the save popup asks for a name and comes back through PopupSaveOk.
void BrowserToolbarPreset::SavePreset(bool saveAs, uint32_t part)
{
    if (mPresetManager == nullptr)
        return;
    const PresetData& current = mPresetManager->GetCurrentPreset();
    const std::unordered_map<std::string, std::string> fields = current.mId.GetNamedFields();
    mPresetManager->AddUsageTable("Preset", part == 0 ? "Save As" : "Save As Part",
                                  std::map<std::string, std::string>(fields.begin(), fields.end()), 1);
    // f is the part whose id is saved, 0 meaning the whole preset. A library preset that is single
    // saves its only part, so f is 1 whatever the argument; a multi-part one asked for part 2 gets
    // f 2 and the id in mSlotIds[1].
    uint32_t f = 0;
    if (current.mId.mInstrumentId == Preset::InstrumentTable::kLibraryInstrumentId)
        f = IsMultiPart(current.mId) ? part : 1;
    PresetDataId id = current.mId;
    if (f != 0 && current.mSlotIds.size() >= f)
        id = current.mSlotIds[f - 1];
    // Kept in a member because the popup answers later, and PopupSaveOk receives an id but no part
    // number.
    mPartBeingSaved = f;

    // A factory preset can be written over directly when sound design is on, or when the id is a
    // playlist's copy. In other cases the user must choose a new name.
    if (id.mIsFactory && !IsSoundDesignOn() && id.mPlaylistPreset == 0)
    {
        CLog::GetInstance()->Log("preset", CLog::kNotice, "can t save factory preset, use save as instead");
        saveAs = true;
    }
    if (id.mName.empty() || id.mPack.empty())
    {
        CLog::GetInstance()->Log("preset", CLog::kNotice,
                                 "can t save preset with no name or bank or type, use save as instead p b t ",
                                 id.ToDebugString());
        saveAs = true;
    }
    // Empty names are left out because the test above already sends them to the popup, and
    // refusedName would also block a strip that has no popup.
    const bool refusedName = !id.mName.empty() && !id.mPack.empty() &&
                             (ValidateName(id.mName) != NameValidation::kValid ||
                              ValidateName(id.mPack) != NameValidation::kValid);
    if (refusedName)
    {
        // A name the save popup would refuse is never written over directly: it may name a
        // path outside the presets folder.
        CLog::GetInstance()->Log("preset", CLog::kNotice, "can t save preset under a refused name, use save as instead ",
                                 id.ToDebugString());
        saveAs = true;
    }
    // A playlist copy is written back into the current playlist; when none is current there is no
    // place for it, so it is saved under a name instead.
    if (id.mPlaylistPreset != 0 && !HasCurrentPlaylist(Controller()))
    {
        CLog::GetInstance()->Log("preset", CLog::kNotice,
                                 "Can t save preset if the file have already been deleted, use save as instead p b t ",
                                 id.ToDebugString());
        saveAs = true;
    }
    if (saveAs && mSavePopup != nullptr)
    {
        // The id given to the popup no longer counts as a playlist copy, so the user names an
        // ordinary preset.
        id.mPlaylistPreset = 0;
        mSavePopup->Open(id, this, static_cast<int>(part));
        mSavePopup->Open("");
        return;
    }
    // Without a popup (a part's strip) the save goes on as a direct one, never under a refused name.
    if (refusedName)
        return;
    // Only the direct route sets the time here, just before it takes the same final step as the
    // popup.
    id.mLastSaveTime = GetCurrentTimeSeconds();
    PopupSaveOk(id);
}

// Reached from the popup's confirmation and directly from SavePreset. It works on a copy of the
// current preset, so an early return leaves the loaded one unchanged.
void BrowserToolbarPreset::PopupSaveOk(const PresetDataId& id)
{
    if (mPresetManager == nullptr)
        return;
    const PresetData& current = mPresetManager->GetCurrentPreset();
    PresetData record = current;
    if (mPartBeingSaved == 0)
    {
        record.mId = id;
        record.mId.mInstrumentId = Preset::InstrumentTable::kOwnInstrumentId;
    }
    else
    {
        // A single library preset has one part that shares its name, so the outer id and the
        // part's id both become the new one, and mode 0 keeps it single. For a multi-part preset
        // the outer id stays and just the part's entry is replaced.
        if (!IsMultiPart(current.mId))
        {
            record.mId = id;
            record.mId.mInstrumentId = Preset::InstrumentTable::kLibraryInstrumentId;
            record.mId.mMode = 0;
        }
        // The preset may have changed while the popup was open. Saving part 3 of a preset that now
        // has 2 parts would write past the end of the list.
        if (record.mSlotIds.size() < mPartBeingSaved)
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "could not save preset, its part is gone ",
                                     id.ToDebugString());
            return;
        }
        record.mSlotIds[mPartBeingSaved - 1] = id;
    }
    if (record.mId.mName.empty() || record.mId.mPack.empty())
        return;
    // Read from the current preset, because SavePreset clears the playlist number in the id it
    // hands to the popup.
    const bool inPlaylist = current.mId.mPlaylistPreset != 0;
    if (!mPresetManager->SaveCurrentPresetAs(record, mPartBeingSaved, !inPlaylist))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "could not save preset ... ", record.mId.ToDebugString());
        return;
    }
    // A save into a playlist is not announced with SaveDone.
    if (!inPlaylist)
        mSaveDone();
}

// Releases the step buttons, the same reset as when a load starts.
void BrowserToolbarPreset::PopupClosed()
{
    for (Button* button : {mNextButton, mPreviousButton})
        if (button != nullptr)
            button->SetToggleState(false);
}

void BrowserToolbarPreset::DeleteDisplayedPreset()
{
    if (mMessagePopup == nullptr)
        return;
    // The id is taken once, so the question and the deletion refer to the same preset.
    const PresetDataId id = GetDisplayedPresetId();
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete Presets");
    const auto refuse = [this](const std::string& message) {
        mMessagePopup->SetMessage(message);
        mMessagePopup->SetButton(0, "Ok", [] {}, true);
        mMessagePopup->Open("");
    };
    if (id.mIsFactory && !IsSoundDesignOn())
        return refuse("You are not allowed to delete the selected preset");
    // A playlist's own copy or a hidden preset has no file of its own to delete.
    const std::string path = Controller().FindPresetFilePath(id, true);
    if (path.empty())
        return refuse("The preset " + id.mName + " has no file of its own: nothing was deleted.");
    mMessagePopup->SetMessage("Are you sure you want to delete preset " + id.mName + "?");
    // The path is captured by value: if another preset is loaded while the question is open, Ok
    // still deletes the one named in the message. The results are refreshed whether or not the
    // deletion worked, so the list matches what is there.
    mMessagePopup->SetButton(0, "Ok", [this, path] {
        PresetBrowserController& controller = Controller();
        if (!controller.DeletePresetByPath(path))
            CLog::GetInstance()->Log("preset", CLog::kError, "The preset ", path, " could not be deleted");
        controller.RefreshResults(true, true);
    }, true);
    mMessagePopup->SetButton(1, "Cancel", [] {}, true);
    mMessagePopup->Open("");
}

void BrowserToolbarPreset::AddCurrentPresetToPlaylist()
{
    PlaylistController& playlists = Controller().GetPlaylistController();
    if (mPresetManager == nullptr)
        return;
    // With no playlist at all an untitled one is made first; the call to back() below needs at
    // least one.
    if (playlists.GetPlaylists().empty() && !playlists.CreateUntitledPlaylist())
    {
        CLog::GetInstance()->Log("playlist", CLog::kError, "No playlist could be made for the current preset");
        return;
    }
    // Success is judged by size: if the last playlist held 5 presets and now holds 6, the signal
    // goes out; if it still holds 5, only the log hears of it.
    const std::size_t before = playlists.GetPlaylists().back().presets.size();
    playlists.AddPresetsToPlaylist({mPresetManager->SnapshotCurrentPreset()}, -1, -1);
    // A full playlist takes nothing; the document hears only of an added preset.
    if (playlists.GetPlaylists().empty() || playlists.GetPlaylists().back().presets.size() == before)
    {
        CLog::GetInstance()->Log("playlist", CLog::kError, "The current preset was not added to the playlist ",
                                 playlists.GetPlaylists().empty() ? std::string() : playlists.GetPlaylists().back().name);
        return;
    }
    mPresetAddedToPlaylist();
}

// Centred on the screen, three eighths wide and seven eighths high. For 1600 by 800 that gives x
// 500, y 50, width 600 and height 700.
juce::Rectangle<int> BrowserToolbarPreset::SoundDesignWindowBounds(int width, int height)
{
    return {width / 2 - 3 * width / 16, height / 2 - 7 * height / 16, 3 * width / 8, 7 * height / 8};
}

// Wider than the sound design window and centred from left to right. For 1600 by 800 it gives x
// 200, y 50, width 1200 and height 640, which leaves 50 above and 110 below.
juce::Rectangle<int> BrowserToolbarPreset::TutoEditorWindowBounds(int width, int height)
{
    return {width / 2 - 6 * width / 16, height / 2 - 7 * height / 16, 6 * width / 8, 4 * height / 5};
}

void BrowserToolbarPreset::OpenSoundDesignWindow()
{
    const juce::Displays::Display* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // There may be no display, for example on a machine without a screen; then no window is
    // opened.
    if (main == nullptr)
        return;
    const int width = main->userArea.getWidth();
    const int height = main->userArea.getHeight();
    // Above the host's windows, except in the maker's standalone application.
    auto window = std::make_unique<SoundDesignManager::SoundDesignerWindow>(
        mPresetManager, static_cast<float>(width), static_cast<float>(height), mStandalone);
    SoundDesignManager::SoundDesignerWindow* shown = window.get();
    // The new window takes its place in the member before an earlier one is destroyed, so the
    // member never points to a window that is going. After the swap the local pointer holds the
    // old window, which is why the raw pointer was taken first.
    std::swap(mSoundDesignWindow, window);
    window.reset();
    // Closing destroys the window; the watch timer finds the null pointer at its next tick and
    // stops.
    shown->SetCloseCallback([this] { mSoundDesignWindow.reset(); });
    startTimer(kSoundDesignWatchTimer, 200);
    shown->setBounds(SoundDesignWindowBounds(width, height));
    shown->setUsingNativeTitleBar(true);
    shown->setVisible(true);
    CLog::GetInstance()->Log("gui", CLog::kNotice, "Sound design window opened");
}

void BrowserToolbarPreset::OpenTutoEditorWindow()
{
    // One editor at a time: a second request leaves the open window as it is, whereas the sound
    // design window is replaced.
    if (mTutoEditorWindow != nullptr || mBuilder == nullptr || mPresetManager == nullptr)
        return;
    const juce::Displays::Display* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (main == nullptr)
        return;
    const int width = main->userArea.getWidth();
    const int height = main->userArea.getHeight();
    auto* action = dynamic_cast<TutorialAction*>(mBuilder->GetTutorialAction());
    // The player goes first when the builder goes: it closes the window while all it points at
    // is there. Without a player there is nothing to edit.
    if (action == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Tutorials - the tutorial editor needs the tutorial player");
        return;
    }
    // May be null; it is passed on without a check, unlike the player, which is required.
    auto* zones = dynamic_cast<TutoZoneSelection*>(mBuilder->GetZoneSelection());
    mTutoEditorWindow = std::make_unique<TutoEditor::TutoEditorWindow>(*mPresetManager, action, zones, *mBuilder);
    mTutoEditorAction = action;
    // The hook is registered under this toolbar's address, the key that CloseTutoEditorWindow uses
    // to remove it.
    action->SetGoingHook(this, [this] { CloseTutoEditorWindow(); });
    // From here the builder points into the window's controller, so the window must not be
    // destroyed before this listener is taken back.
    mBuilder->SetGlobalComponentListener(&mTutoEditorWindow->GetController());
    mTutoEditorWindow->SetCloseCallback([this] { CloseTutoEditorWindow(); });
    startTimer(kTutoEditorWatchTimer, 200);
    mTutoEditorWindow->setBounds(TutoEditorWindowBounds(width, height));
    mTutoEditorWindow->setUsingNativeTitleBar(true);
    mTutoEditorWindow->setVisible(true);
    CLog::GetInstance()->Log("gui", CLog::kNotice, "Tutorial editor window opened");
}

// Called by the window's close button, the player's hook, the watch timer and the destructor. The
// null test makes a second call harmless.
void BrowserToolbarPreset::CloseTutoEditorWindow()
{
    stopTimer(kTutoEditorWatchTimer);
    if (mTutoEditorWindow == nullptr)
        return;
    // Only while the window is open are the player and the builder sure to be there.
    if (mTutoEditorAction != nullptr)
        mTutoEditorAction->RemoveGoingHook(this);
    mTutoEditorAction = nullptr;
    // Cleared only if it is still this window's controller, so a listener set by someone else in
    // the meantime is kept.
    if (mBuilder != nullptr && mBuilder->GetGlobalComponentListener() == &mTutoEditorWindow->GetController())
        mBuilder->SetGlobalComponentListener(nullptr);
    if (mTutoEditorWindow->getParentComponent() == this)
        removeChildComponent(mTutoEditorWindow.get());
    // Destroyed last, since the steps above still use the window and its controller.
    mTutoEditorWindow.reset();
}

// Used when the editor goes off screen. The reset waits for the window's running task, so the time
// it takes is logged.
void BrowserToolbarPreset::CloseSoundDesignWindow()
{
    stopTimer(kSoundDesignWatchTimer);
    // The window's core ends its running task before it goes.
    const double start = juce::Time::getMillisecondCounterHiRes();
    mSoundDesignWindow.reset();
    CLog::GetInstance()->Log("gui", CLog::kNotice, "Sound design window closed with the editor in ",
                             static_cast<int>(juce::Time::getMillisecondCounterHiRes() - start), " ms");
}
}
