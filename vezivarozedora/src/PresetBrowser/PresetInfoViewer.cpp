/*
 * Shows the current preset, or the merged details of several selected rows, in editable controls
 * and writes the edits back. UpdateInfo fills mQuery and passes its details to ShowDetails, after
 * which UpdateEditState enables the controls according to CanEdit. SaveChanges goes the other way:
 * it commits text still being typed, compares the controls with the details in mQuery and sends
 * the controller one update per preset key. Until the children are loaded mNameBox is null, which
 * the main entry points test. Characteristics and tags appear both as a summary and as choices,
 * and the Sync methods keep the two alike.
 */
#include "vezivarozedora/src/PresetBrowser/PresetInfoViewer.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetEditRequest.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr const char* kInfoNoController = "The preset Browser Controller hasn't been created yet";
constexpr const char* kInfoMultiple = "Multiple Selection";
constexpr const char* kInfoPopupName = "MessagePopup";

const juce::String& InfoBaseSet()
{
    // Built on first use, so it does not depend on the order in which globals of other source
    // files are constructed.
    static const juce::String set(GuiKeywords::kAllowedNameCharacters.c_str());
    return set;
}

const juce::String& InfoExtendedSet()
{
    static const juce::String set(
        (GuiKeywords::kAllowedNameCharacters + GuiKeywords::kForbiddenNameCharacters).c_str());
    return set;
}

std::string InfoTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // For "  Pad " the first kept character is at 2 and the last at 4, so 3 characters are taken;
    // an all-blank text has returned above, which keeps npos out of the subtraction.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string InfoLower(std::string text)
{
    // tolower needs a value that fits an unsigned char, so a negative char, such as a byte of a
    // UTF-8 text, is converted first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool InfoContains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every item of the view on exactly when its name is among the names.
void InfoSwitchItems(SimpleFilledComponent& view, const std::vector<std::string>& names)
{
    // Items already in the wanted state are left alone, so a sync touches just the differences.
    for (const std::string& shown : view.GetAllNames())
        if (view.IsNameSelected(shown) != InfoContains(names, shown))
            view.SetNameSelected(InfoContains(names, shown), shown, false, false);
}

int InfoCollectPair(void* context, int columnCount, char** values, char**)
{
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        (*static_cast<std::map<std::string, std::string>*>(context))[values[0]] = values[1];
    return 0;
}

int InfoCollectFirst(void* context, int columnCount, char** values, char**)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::string>*>(context)->push_back(values[0]);
    return 0;
}

template <typename T>
T* InfoRequire(SmartComponent& root, const std::string& name, const std::string& message)
{
    // A child that is missing and one of another type both give null here, so the message covers
    // both.
    T* found = dynamic_cast<T*>(root.FindChild(name, true));
    if (found == nullptr)
        throw std::runtime_error(message);
    return found;
}
}

// The initialiser of mQuery runs before the null checks in the body and therefore tests the
// manager itself. The body throws before AddListener, because the destructor, which removes the
// listener, does not run for an object whose constructor threw.
PresetInfoViewer::PresetInfoViewer(const std::string& name, Preset::IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mQuery(presetManager != nullptr ? presetManager->FindBrowserController() : nullptr, presetManager)
{
    if (mPresetManager == nullptr || mPresetManager->FindBrowserController() == nullptr)
        throw std::runtime_error(kInfoNoController);
    ReloadCharacteristicNames();
    mPresetManager->AddListener(this);

    RegisterSignal("Save", &mSave);
    RegisterSignal("SaveAs", &mSaveAs);
    RegisterSignal("DisableEdit", &mDisableEdit);
    RegisterSlot<e_void_string_int>("AddOrRemoveCharacteristicsView",
                                    [this](const std::string& n, int v) { SyncCharacteristicsView(n, v); });
    RegisterSlot<e_void_string_int>("AddOrRemoveCharacteristicsSet",
                                    [this](const std::string& n, int v) { SyncCharacteristicSets(n, v); });
    RegisterSlot<e_void_string_int>("AddOrRemoveTagsView", [this](const std::string& n, int v) { SyncTagsView(n, v); });
    RegisterSlot<e_void_string_int>("AddOrRemoveTagsSet", [this](const std::string& n, int v) { SyncTagsSet(n, v); });
    RegisterSlot<e_void_void>("UpdateInfo", [this] { UpdateInfo(); });
    RegisterSlot<e_void_string_int>("component-event", [this](const std::string&, int) { UpdateInfo(); });
    RegisterSlot<e_void_void>("SaveChanges", [this] { SaveChanges(); });
    RegisterSlot<e_void_int>("SavePreset", [this](int value) { SavePreset(value); });
    RegisterSlot<e_void_int>("delete-preset", [this](int value) { ConfirmDeletePresets(value); });
    RegisterSlot<e_void_void>("SaveAndLoadNextPreset", [this] {
        SaveChanges();
        Controller().BrowseBySteps(1, true);
    });
}

PresetInfoViewer::~PresetInfoViewer()
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
        PresetBrowserController* controller = mPresetManager->FindBrowserController();
        // The callback captures this panel, so it must be gone before the panel is; a controller
        // other than the one the panel registered with is left alone.
        if (controller != nullptr && controller == mShownBy)
            controller->SetEditedIdentityShownCallback({});
    }
}

std::unique_ptr<SmartComponent> PresetInfoViewer::Create(const WidgetRequest& request)
{
    auto panel = std::make_unique<PresetInfoViewer>(request.mComponentName, request.mBuilder.GetPresetManager());
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // Set after construction; while it is true, ShowCharacteristicSets may append the additional
    // element to the lists of names.
    panel->mEditableCharacteristics = Utils::GetAttribute<bool>("editable-characteristics", request.mElement, style,
                                                                true, context.mNumericConstants, true);
    return panel;
}

// The controller is asked for on each call and not kept, and a missing one throws, so callers may
// use the reference untested.
PresetBrowserController& PresetInfoViewer::Controller() const
{
    PresetBrowserController* controller = mPresetManager != nullptr ? mPresetManager->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kInfoNoController);
    return *controller;
}

void PresetInfoViewer::ReloadCharacteristicNames()
{
    // Cleared first because InfoCollectPair only adds or overwrites entries, and names deleted
    // from the table would stay.
    mCharacteristicNamesByKey.clear();
    Controller().GetModel().GetDatabase().Execute("SELECT key_id, name FROM Characteristics", &InfoCollectPair,
                                                  &mCharacteristicNamesByKey);
}

// Finds the panel's children once they exist. The summary, the text boxes and the selectors are
// mandatory and throw when missing; the tag views, the delete button and the playlist title may be
// null, and the methods that use them test for that.
void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mSummary = InfoRequire<SmartFilledComponent>(
        *this, "preset_viewer_characteristics",
        "Mandatory component preset_viewer_characteristics for the characteristics not found");
    mTagsView = dynamic_cast<SmartFilledComponent*>(FindChild("preset_viewer_tags", true));
    if (mTagsView == nullptr)
        CLog::GetInstance()->Log("gui", CLog::kWarning, "Component preset_viewer_tags not found. Tags will not be displayed.");
    mDeleteButton = FindChild("Preset_Info_Delete", true);
    mTagsSet = dynamic_cast<SmartFilledComponent*>(FindChild("Tags Set", true));
    if (mTagsSet == nullptr)
        CLog::GetInstance()->Log("gui", CLog::kWarning, "Component Tags Set not found. Tags will not be displayed.");

    const auto box = [this](const std::string& name, int length, const juce::String& allowed) {
        TextBox* found = InfoRequire<TextBox>(*this, name, "Mandatory component " + name + " not found");
        found->SetInputRestriction(length, allowed);
        found->SetEditable(true);
        AddListener(found, this);
        return found;
    };
    mCommentBox = box("Preset Comments Editor", kCommentLength, InfoExtendedSet());
    // Keeps the document's own hint before ShowDetails replaces the tooltip with a comment.
    mCommentTooltip = mCommentBox->GetTooltip();
    mNameBox = box("Preset Name Editor", kNameLength, InfoBaseSet());
    mDesignerBox = box("Preset Sound Designer Editor", kDesignerLength, InfoBaseSet());

    const auto selector = [this](const std::string& name, int length, const juce::String& allowed) {
        auto* found = InfoRequire<BrowserCombobox>(*this, name, "Mandatory component " + name + " not found");
        AddListener(found, this);
        // Selectors start disabled; SetEditorsEnabled turns them on once a preset allows editing.
        found->setEnabled(false);
        if (found->GetTextBox() != nullptr)
            found->GetTextBox()->SetInputRestriction(length, allowed);
        return found;
    };
    mTypeSelector = selector("Preset Type Selector", kTypeLength, InfoExtendedSet());
    mPackSelector = selector("Preset Pack Selector", kPackLength, InfoBaseSet());
    if (mTagsSet != nullptr)
        mTagsSet->RestrictItemText();
    mPlaylistTitle = FindChild("Preset Playlist Title", true);
}

// The popup and the characteristic sets are searched from the document root and not from the
// panel, so this step has to wait until the whole interface is loaded.
void PresetInfoViewer::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    SmartComponent& root = DocumentRoot();
    mPopup = InfoRequire<MessagePopup>(root, kInfoPopupName, std::string("Mandatory component ") + kInfoPopupName + " not found");
    mCharacteristicSets.clear();
    for (const char* category : {"Styles", "Genres", "Characteristics"})
    {
        // Without sets the list stays empty, and the sync methods and SaveChanges then pass over
        // the characteristics.
        if (mPresetManager->HasNoCharacteristicSets())
            break;
        const std::string name = std::string("Characteristics Set ") + category;
        mCharacteristicSets.emplace_back(
            category, InfoRequire<SmartFilledComponent>(root, name, "Mandatory component " + name +
                                                                    " for the characteristics not found"));
    }
    ReloadCharacteristicNames();
    mCharacteristicNamesByCategory.clear();
    Controller().GetCharacteristicGroups(mCharacteristicNamesByCategory);
    // Remembered so that the destructor clears the callback on this controller and on no other.
    mShownBy = &Controller();
    mShownBy->SetEditedIdentityShownCallback([this](const PresetDataId& id) { ShowEditedIdentity(id); });
}

void PresetInfoViewer::InitAsynchronouslyAtTheEnd()
{
    SmartComponent::InitAsynchronouslyAtTheEnd();
    UpdateInfo();
    UpdateEditState();
}

bool PresetInfoViewer::IsSelectionMultiple() const
{
    PresetBrowserController& controller = Controller();
    // Without an attached browser there is no result list to ask, so the panel works as for a
    // single preset.
    if (!controller.IsBrowserAttached() || controller.GetBrowserView() == nullptr)
        return false;
    const PresetBrowserResultList* list = controller.GetBrowserView()->GetResultList();
    return list != nullptr && list->GetSelection().size() >= 2;
}

void PresetInfoViewer::UpdateInfo()
{
    PresetBrowserController& controller = Controller();
    // The panel's own refresh after a save re-selects rows; it reads the preset again after.
    if (!controller.IsBrowserAttached() || mNameBox == nullptr || mPresetManager->IsInfoPanelRefreshing())
        return;
    if (IsSelectionMultiple())
    {
        // For several rows the details come from the database, since the current preset says
        // nothing about the others selected.
        const std::vector<int>& selection = controller.GetBrowserView()->GetResultList()->GetSelection();
        mQuery.LoadSelectionDetails(std::vector<int32_t>(selection.begin(), selection.end()));
        ShowDetails(mQuery.GetDetails());
        mEditing = CanEdit();
        UpdateEditState();
        return;
    }
    // A single preset is described by its loaded identity and not by the selected row; mQuery then
    // looks for the row that matches it.
    const PresetData& current = mPresetManager->GetCurrentPreset();
    const PresetDataId& id = current.mId;
    PresetDetails details;
    details.mPresetName = id.mName;
    details.mComment = id.mComment;
    details.mDesigner = id.mSoundDesigner;
    details.mTypeName = id.mType;
    details.mSubtypeName = id.mSubtype;
    details.mPackName = id.mPack;
    // An mInstrumentId of 50 with an mMode other than 1 and two slots, the first holding 7, gives
    // the key "7"; with fewer than two slots it gives "0".
    uint32_t instrument = id.mInstrumentId;
    // A container's own id names no sound: its first part does.
    if ((instrument == 1 || instrument == 50 || instrument == 60) && id.mMode != 1)
        instrument = current.mSlotIds.size() < 2 ? 0 : current.mSlotIds.front().mInstrumentId;
    details.mInstrumentKey = std::to_string(instrument);
    if (PlaylistController* playlists = controller.FindPlaylistController())
    {
        const PlaylistPreset entry = playlists->GetCurrentPreset();
        // The playlist entry counts only while its name is the shown one; its path then lets
        // FindPresetKey search by file instead of by bank and instrument.
        if (!entry.path.empty() && entry.name == details.mPresetName)
        {
            details.mFilePath = entry.path;
            if (mPlaylistTitle != nullptr)
            {
                const auto [playlist, preset] = playlists->GetCurrentPlaylistAndPresetNames();
                mPlaylistTitle->SetText(playlist + ": " + preset);
                mPlaylistTitle->repaint();
            }
        }
    }
    // The keys are looked up from the names, and the details have to be complete before
    // FindPresetKey, which copies them into mQuery and adds the preset's own key.
    details.mTypeKey = controller.GetTypeKey(details.mTypeName);
    details.mSubtypeKey = mQuery.GetSubtypeKey(details.mSubtypeName, details.mTypeName);
    details.mPackKey = mQuery.GetPackKey(details.mPackName, mPresetManager->GetSoundDesignOption());
    details.mFavorite = id.mIsFavorite ? "1" : "0";
    details.mFactoryPack = id.mIsFactory;
    details.mHidden = id.mHideInBrowser;
    details.mCharacteristics = id.mCharacteristics;
    mQuery.FindPresetKey(details);
    ShowDetails(mQuery.GetDetails());
    mEditing = CanEdit();
    UpdateEditState();
}

void PresetInfoViewer::ShowDetails(const PresetDetails& details)
{
    std::vector<TextBox*> boxes = {mNameBox, mDesignerBox, mCommentBox, mTypeSelector->GetTextBox(),
                                   mPackSelector->GetTextBox()};
    const bool several = details.mPresetKeys.size() >= 2;
    // The hint goes in as a placeholder and is taken away again for a single preset.
    for (TextBox* box : boxes)
        if (box != nullptr)
            box->SetPlaceholderText(several ? kInfoMultiple : "");
    CharacteristicsMap characteristics = details.mCharacteristics;
    if (several)
    {
        // Characteristics are not among the merged columns, so for a selection they are loaded
        // here; -1 asks for those of all its presets together.
        characteristics.clear();
        mQuery.LoadCharacteristics(characteristics, -1);
    }
    ShowCharacteristicsSummary(characteristics);
    ShowCharacteristicSets(characteristics);

    mNameBox->SetText(details.mPresetName);
    mNameBox->LayoutChildren();
    mNameBox->repaint();
    mDesignerBox->SetText(details.mDesigner);
    mCommentBox->SetText(details.mComment);
    // The whole comment in its tooltip; the document's hint while there is none.
    mCommentBox->SetTooltip(details.mComment.empty() ? mCommentTooltip : details.mComment);
    if (details.Differs(PresetDetails::kTypeKey) || details.Differs(PresetDetails::kSubtypeKey))
    {
        // One disagreement blanks both, because a sub-type without its type, or the reverse, would
        // not describe all the presets.
        mTypeSelector->SetText("");
        mTypeSelector->SetCurrentType("");
    }
    else
    {
        // The box shows the more exact name: with type "Bass" and sub-type "Slap" it reads "Slap",
        // and with an empty sub-type it reads "Bass". The type itself is kept beside it by
        // SetCurrentType, where SaveChanges reads it back.
        mTypeSelector->SetText(details.mSubtypeName.empty() ? details.mTypeName : details.mSubtypeName);
        mTypeSelector->SetCurrentType(details.mTypeName);
    }
    mPackSelector->SetText(details.Differs(PresetDetails::kPackKey) ? std::string() : details.mPackName);
}

void PresetInfoViewer::ShowCharacteristicsSummary(const CharacteristicsMap& characteristics)
{
    std::vector<std::string> names;
    for (const auto& [category, list] : characteristics)
        names.insert(names.end(), list.begin(), list.end());
    mSummary->FillWithNames(names, false, true);
    mSummary->SetSelectedNames(names, true);
}

void PresetInfoViewer::ShowCharacteristicSets(const CharacteristicsMap& characteristics)
{
    std::vector<std::string> chosen;
    for (const auto& [category, list] : characteristics)
        chosen.insert(chosen.end(), list.begin(), list.end());
    for (auto& [category, set] : mCharacteristicSets)
    {
        const auto names = mCharacteristicNamesByCategory.find(category);
        if (names == mCharacteristicNamesByCategory.end())
            continue;
        // A reference into the cached map, so the appended element stays there for the next call;
        // the test of the last entry keeps it from being added again.
        std::vector<std::string>& list = names->second;
        const std::string extra = set->GetAdditionalElementName();
        // A set that appends its own additional element needs no second one.
        if (mEditableCharacteristics && !set->HasLastElement() && (list.empty() || list.back() != extra))
            list.push_back(extra);
        set->FillWithNames(list, true, true);
        set->SetSelectedNames(chosen, false);
    }
}

// Sound design mode opens factory presets too, provided the controller has a preset manager.
// Outside it, a selection with at least one factory bank is closed, and otherwise the current
// preset decides: factory and visible is closed, factory but hidden is open.
bool PresetInfoViewer::CanEdit()
{
    const bool soundDesign = mPresetManager->GetSoundDesignOption();
    const PresetDetails& details = mQuery.GetDetails();
    if (details.mPresetKeys.size() >= 2 && details.mFactoryPack && !soundDesign)
        return false;
    if (Controller().GetPresetManager() == nullptr)
        return false;
    if (soundDesign)
        return true;
    const PresetDataId& current = mPresetManager->GetCurrentPreset().mId;
    return !(current.mIsFactory && !current.mHideInBrowser);
}

void PresetInfoViewer::UpdateEditState()
{
    if (mNameBox == nullptr)
        return;
    const PresetDataId& current = mPresetManager->GetCurrentPreset().mId;
    // mNoEdit closes the editors but is not part of CanEdit, so the delete button below does not
    // follow it.
    if (!CanEdit() || current.mNoEdit)
    {
        SetEditorsEnabled(false, false);
        mDisableEdit();
    }
    else
    {
        // Puts back the length and characters that OnPresetNameChanged widens for a trailing '*'.
        mNameBox->SetInputRestriction(kNameLength, InfoBaseSet());
        // The name can be edited for one preset at a time; the other fields may be edited for a
        // whole selection.
        SetEditorsEnabled(mQuery.GetDetails().mPresetKeys.size() == 1, true);
    }
    // Has to follow SetEditorsEnabled, which would switch the selector on again.
    if (current.mHideInBrowser)
        mPackSelector->setEnabled(false);
    // Delete is offered only where it would be allowed.
    if (mDeleteButton != nullptr)
        mDeleteButton->setEnabled(CanEdit());
}

void PresetInfoViewer::SetEditorsEnabled(bool name, bool others)
{
    mNameBox->SetEditable(name);
    mNameBox->setEnabled(name);
    mCommentBox->SetEditable(others);
    mCommentBox->setEnabled(others);
    mTypeSelector->setEnabled(others);
    mPackSelector->setEnabled(others);
    // The characteristics stay readable and clickable (a click browses by them); only adding
    // one follows the edit state.
    mSummary->setEnabled(true);
    if (mTagsView != nullptr)
        mTagsView->setEnabled(others);
    mDesignerBox->SetEditable(others);
    mDesignerBox->setEnabled(others);
    SetCharacteristicsEditable(others);
    SetTagsEditable(others);
    RefreshTagChoices();
}

void PresetInfoViewer::SetCharacteristicsEditable(bool on)
{
    // When the state already fits, the refill is skipped, so repeated calls run no query and leave
    // the ticks in the sets alone.
    if (mSummary->HasLastElement() == on)
        return;
    mSummary->SetLastElement(on);
    CharacteristicsMap characteristics = mQuery.GetDetails().mCharacteristics;
    if (mQuery.GetDetails().mPresetKeys.size() >= 2)
    {
        characteristics.clear();
        mQuery.LoadCharacteristics(characteristics, -1);
    }
    ShowCharacteristicsSummary(characteristics);
    ShowCharacteristicSets(characteristics);
}

std::vector<std::string> PresetInfoViewer::ShownTags()
{
    std::vector<std::string> tags;
    if (!mQuery.GetDetails().mPresetKeys.empty())
        mQuery.LoadTags(tags, -1);
    return tags;
}

void PresetInfoViewer::SetTagsEditable(bool on)
{
    if (mTagsView == nullptr)
        return;
    mTagsView->SetLastElement(on);
    const std::vector<std::string> tags = ShownTags();
    mTagsView->FillWithNames(tags, false, true);
    mTagsView->SetSelectedNames(tags, false);
}

void PresetInfoViewer::RefreshTagChoices()
{
    if (mTagsSet == nullptr)
        return;
    std::vector<std::string> names;
    Controller().GetModel().GetDatabase().Execute("SELECT DISTINCT name FROM Tags", &InfoCollectFirst, &names);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Sorts bass, Vintage Factory, Ambient into Vintage Factory, Ambient, bass. For two equal
        // names the flags agree and the lower-case comparison is false, as std::sort requires of
        // its ordering.
        const bool aFirst = a == "Vintage Factory";
        const bool bFirst = b == "Vintage Factory";
        if (aFirst != bFirst)
            return aFirst;
        return InfoLower(a) < InfoLower(b);
    });
    if (!mTagsSet->HasLastElement())
        names.push_back(mTagsSet->GetAdditionalElementName());
    mTagsSet->FillWithNames(names, true, true);
    mTagsSet->SetSelectedNames(ShownTags(), false);
}

std::vector<std::string> PresetInfoViewer::ChosenNames(const SmartFilledComponent& view) const
{
    std::vector<std::string> names = view.GetSelectedNames();
    // The additional element is no real name; left in, it would be stored and linked like a
    // characteristic or tag.
    names.erase(std::remove(names.begin(), names.end(), view.GetAdditionalElementName()), names.end());
    return names;
}

// The sets lead here: after the change the summary is rebuilt from everything ticked in them.
// SyncCharacteristicSets works in the opposite direction.
void PresetInfoViewer::SyncCharacteristicsView(const std::string& name, int value)
{
    mSummary->SetNameSelected(value > 0, name, false, false);
    if (mCharacteristicSets.empty())
        return;
    std::vector<std::string> chosen;
    for (const auto& [category, set] : mCharacteristicSets)
        for (const std::string& selected : ChosenNames(*set))
            chosen.push_back(selected);
    mSummary->FillWithNames(chosen, false, true);
    InfoSwitchItems(*mSummary, chosen);
}

void PresetInfoViewer::SyncCharacteristicSets(const std::string& name, int value)
{
    if (mCharacteristicSets.empty())
        return;
    // Read before the sets change, so the summary as it stood at the start of the call decides how
    // they end up.
    const std::vector<std::string> summary = ChosenNames(*mSummary);
    for (const auto& [category, set] : mCharacteristicSets)
        if (InfoContains(set->GetAllNames(), name))
            set->SetNameSelected(value > 0, name, false, false);
    for (const auto& [category, set] : mCharacteristicSets)
        InfoSwitchItems(*set, summary);
}

void PresetInfoViewer::SyncTagsView(const std::string& name, int value)
{
    if (mTagsView == nullptr)
        return;
    mTagsView->SetNameSelected(value > 0, name, false, false);
    if (mTagsSet == nullptr)
        return;
    // The tag choices lead, so a tag unticked there disappears from the panel's list altogether.
    const std::vector<std::string> chosen = ChosenNames(*mTagsSet);
    mTagsView->FillWithNames(chosen, false, true);
    InfoSwitchItems(*mTagsView, chosen);
}

void PresetInfoViewer::SyncTagsSet(const std::string& name, int value)
{
    if (mTagsSet == nullptr)
        return;
    mTagsSet->SetNameSelected(value > 0, name, false, false);
    if (mTagsView != nullptr)
        InfoSwitchItems(*mTagsSet, ChosenNames(*mTagsView));
}

bool PresetInfoViewer::SaveChanges()
{
    PresetBrowserController& controller = Controller();
    // A copy, because the details as first shown are needed to the end, for the comparison, the
    // way back after a refusal and the list of keys, even if mQuery is filled again meanwhile.
    const PresetDetails shown = mQuery.GetDetails();
    if (!controller.IsBrowserAttached() || shown.mPresetKeys.empty() || mNameBox == nullptr)
        return false;
    const bool multiple = IsSelectionMultiple();
    const bool soundDesign = mPresetManager->GetSoundDesignOption();

    // Committed first, so that GetText below sees what is still being typed.
    for (TextBox* box : {mNameBox, mDesignerBox, mCommentBox})
        if (box->hasKeyboardFocus(true) || box->IsEditing())
        {
            box->CommitEditorText();
            box->SetEditing(false);
        }
    mTypeSelector->CommitPendingText();
    mPackSelector->CommitPendingText();

    // The bank must be stored before GetPackKey runs below, or a newly typed name would have no
    // key.
    mQuery.CommitTypedName(*mPackSelector, "Packs", {});
    std::string type = mTypeSelector->GetCurrentType();
    std::string subtype = mTypeSelector->GetTextBoxText();
    // A sub-type typed without a type takes the type that PresetTypes gives for it; when it is
    // unknown there, the type stays empty and CommitTypedName adds no row.
    if (type.empty() && !subtype.empty())
        if (const auto known = PresetTypes::GetTypeOfSubtype(subtype))
        {
            type = *known;
            mTypeSelector->SetCurrentType(type);
        }
    mQuery.CommitTypedName(*mTypeSelector, "Types", type);
    mTypeSelector->EndTextEditing();

    PresetDetails edited;
    std::string name = mNameBox->GetText();
    // Takes off one '*' that may follow the name, as OnPresetNameChanged allows: "Lead*" becomes
    // "Lead".
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    edited.mPresetName = InfoTrim(name);
    mNameBox->SetText(edited.mPresetName);
    edited.mComment = mCommentBox->GetText();
    edited.mTypeName = type;
    edited.mTypeKey = controller.GetTypeKey(type);
    edited.mSubtypeName = subtype;
    edited.mSubtypeKey = mQuery.GetSubtypeKey(subtype, type);
    // When the sub-type has no row under this type, the type's own empty-named sub-type is tried.
    if (edited.mSubtypeKey.empty())
    {
        edited.mSubtypeName.clear();
        edited.mSubtypeKey = mQuery.GetSubtypeKey({}, type);
    }
    // A sub-type that the type list does not hold changes neither of the selection's.
    if (multiple && edited.mSubtypeKey.empty())
    {
        edited.mTypeName.clear();
        edited.mTypeKey.clear();
    }
    edited.mPackName = InfoTrim(mPackSelector->GetTextBoxText());
    mPackSelector->SetText(edited.mPackName);
    edited.mPackKey = mQuery.GetPackKey(edited.mPackName, soundDesign);
    edited.mDesigner = mDesignerBox->GetText();
    edited.mFavorite = mPresetManager->GetCurrentPreset().mId.mIsFavorite ? "1" : "0";
    edited.mInstrumentKey = shown.mInstrumentKey;
    const std::pair<int, const std::string*> fields[] = {
        {PresetDetails::kPresetName, &edited.mPresetName}, {PresetDetails::kTypeKey, &edited.mTypeKey},
        {PresetDetails::kTypeName, &edited.mTypeName},     {PresetDetails::kSubtypeKey, &edited.mSubtypeKey},
        {PresetDetails::kSubtypeName, &edited.mSubtypeName}, {PresetDetails::kPackKey, &edited.mPackKey},
        {PresetDetails::kPackName, &edited.mPackName},     {PresetDetails::kDesigner, &edited.mDesigner},
        {PresetDetails::kComment, &edited.mComment}};
    // A field the presets disagree on was shown empty, and if it is still empty its bit stays set.
    // Designers "A" and "B" show nothing: leaving the box so sets bit 7 (128), while typing "C"
    // leaves the bit clear.
    for (const auto& [column, value] : fields)
        if (shown.Differs(column) && value->empty())
            edited.mDifferMask |= 1u << column;

    std::string message;
    // The check comes before characteristics, tags and preset fields are written, so a refusal
    // leaves those as they were; the panel then goes back to the details it showed before.
    if (!controller.ValidateSaveTarget(edited, shown, message))
    {
        if (mPopup != nullptr)
        {
            mPopup->Reset();
            mPopup->SetTitle("Operation canceled");
            mPopup->SetMessage(message);
            mPopup->SetButton(0, "Ok", {}, true);
            mPopup->Open("");
        }
        ShowDetails(shown);
        return false;
    }

    // While the bank filter holds the old bank, a preset moved to another one would no longer
    // match it, so the filters are cleared before the results are refreshed.
    if (edited.mPackName != kInfoMultiple && edited.mPackName != shown.mPackName &&
        controller.GetPacksController().GetSelectedValues().count(shown.mPackName) != 0)
        controller.ClearAllFilters(false);

    bool characteristicsApplied = false;
    CharacteristicsMap chosen;
    PresetInfoQuery::CharacteristicEdits edits;
    size_t chosenCount = 0;
    for (const auto& [category, set] : mCharacteristicSets)
    {
        // chosen collects the whole wanted state, which a single preset takes; edits collects just
        // the changes made in the sets, which ApplyCharacteristics applies to each of several
        // presets.
        const std::vector<std::string> names = ChosenNames(*set);
        chosenCount += names.size();
        if (!names.empty())
            chosen[category] = names;
        for (const auto& change : set->GetChangeList())
            if (change.first != set->GetAdditionalElementName())
                edits[category].push_back(change);
    }
    // Several presets with nothing ticked keep what they have; a single preset with nothing ticked
    // loses its characteristics.
    if (!(multiple && chosenCount == 0) && !mCharacteristicSets.empty())
    {
        if (mQuery.ApplyCharacteristics(chosen, edits))
        {
            // ApplyCharacteristics may have added names, so the cached groups are read again
            // before the sets are filled from them.
            mCharacteristicNamesByCategory.clear();
            controller.GetCharacteristicGroups(mCharacteristicNamesByCategory);
            ShowCharacteristicsSummary(chosen);
            ShowCharacteristicSets(chosen);
        }
        characteristicsApplied = true;
    }

    bool tagsApplied = false;
    // As with the characteristics, an empty choice counts only for a single preset.
    if (mTagsSet != nullptr && (!multiple || !ChosenNames(*mTagsSet).empty()))
    {
        PresetInfoQuery::EditList tagEdits;
        for (const auto& change : mTagsSet->GetChangeList())
            if (change.first != mTagsSet->GetAdditionalElementName())
                tagEdits.push_back(change);
        if (mQuery.ApplyTags(ChosenNames(*mTagsSet), tagEdits))
        {
            SetTagsEditable(true);
            RefreshTagChoices();
        }
        tagsApplied = true;
    }

    // A hidden preset is a playlist's copy: its entry there carries the name too.
    if (!multiple && mPresetManager->GetCurrentPreset().mId.mHideInBrowser &&
        mNameBox->GetText() != mPresetManager->GetCurrentPreset().mId.mName)
        if (PlaylistController* playlists = controller.FindPlaylistController())
            if (!playlists->GetCurrentPreset().path.empty() &&
                !playlists->RenamePlaylistPreset(playlists->GetPlaylistIndexOfItem(playlists->GetCurrentIndex()),
                                                 playlists->GetCurrentPresetIndexInPlaylist(),
                                                 mNameBox->GetText()))
                CLog::GetInstance()->Log("preset", CLog::kWarning, "The playlist entry was not renamed to ",
                                         mNameBox->GetText());

    PresetEditRequest request;
    request.mNewName = edited.mPresetName;
    request.mComment = edited.mComment;
    request.mPackName = edited.mPackName;
    request.mPackKey = edited.mPackKey;
    request.mDesignerName = edited.mDesigner;
    request.mTypeKey = edited.mTypeKey;
    request.mTypeName = edited.mTypeName;
    request.mSubtypeKey = edited.mSubtypeKey;
    request.mSubtypeName = edited.mSubtypeName;
    request.mFavorite = edited.mFavorite;
    // For several presets an empty comment may mean that they disagree, so it is written only for
    // a single preset, where it clears the old one.
    const bool applyComment = shown.mPresetKeys.size() == 1 || !edited.mComment.empty();
    for (const std::string& key : shown.mPresetKeys)
        controller.updatePreset(request, key, applyComment, characteristicsApplied, tagsApplied);

    controller.PurgeUnusedEntries(false);
    if (PlaylistController* playlists = controller.FindPlaylistController())
        playlists->SaveToFile();
    controller.PurgeUnusedEntries(true);

    controller.Refilter(false);
    // The bit is set when the differing names of a selection were left blank; no name changes
    // then.
    if ((edited.mDifferMask & (1u << PresetDetails::kPresetName)) != 0)
        controller.RefreshResults(true, !multiple);
    else
    {
        // The flag must be down again before the notice goes out, because UpdateInfo returns at
        // once while it is up.
        mPresetManager->SetInfoPanelRefreshing(true);
        controller.RefreshResults(true, true);
        mPresetManager->SetInfoPanelRefreshing(false);
        mPresetManager->PostAsyncMessage(Preset::IPresetManager::kNoticeCurrentPresetChanged);
    }
    if (mPresetManager->GetCurrentPreset().mId.mHideInBrowser)
    {
        mPresetManager->SetCurrentPresetModified(true);
        mPresetManager->PostAsyncMessage(Preset::IPresetManager::kNoticePresetLoaded);
    }
    FocusResultList();
    return true;
}

// A value of 0 does nothing. While editing, the save signal is sent only after SaveChanges
// succeeded, so a refused edit stops the signal as well; the flag is up just for the length of
// that signal.
void PresetInfoViewer::SavePreset(int value)
{
    if (value == 0)
        return;
    if (mEditing)
    {
        if (SaveChanges())
        {
            mPresetManager->SetSavedByInfoPanel(true);
            mSave();
            mPresetManager->SetSavedByInfoPanel(false);
        }
        return;
    }
    mPresetManager->SetSavedByInfoPanel(false);
    mSave();
}

void PresetInfoViewer::SetEditingAndUpdate(bool editing)
{
    mEditing = editing;
    UpdateEditState();
}

void PresetInfoViewer::ConfirmDeletePresets(int value)
{
    if (value == 0 || !Controller().IsBrowserAttached() || mPopup == nullptr)
        return;
    // Shows the details in mQuery again, which drops edits that were typed but not saved.
    if (mEditing)
        ShowDetails(mQuery.GetDetails());
    if (mEditing || CanEdit())
        SetEditingAndUpdate(false);
    mPopup->Reset();
    mPopup->SetTitle("Delete Presets");
    // Repeats the test behind the delete button, since the delete-preset slot does not look at
    // that button's state.
    if (!CanEdit())
    {
        mPopup->SetMessage("You are not allowed to delete the selected presets");
        mPopup->SetButton(0, "Ok", {}, true);
        mPopup->Open("");
        return;
    }
    const size_t count = mQuery.GetDetails().mPresetKeys.size();
    if (count == 0)
        return;
    const std::string message =
        "Are you sure you want to delete " + std::to_string(count) + (count == 1 ? " preset ?" : " presets ?");
    mPopup->SetMessage(message);
    mPopup->FitToMessage(message);
    mPopup->SetButton(0, "Ok", [this] { DeleteConfirmedPresets(); }, true);
    mPopup->SetButton(1, "Cancel", {}, true);
    mPopup->Open("");
}

bool PresetInfoViewer::DeleteConfirmedPresets()
{
    PresetBrowserController& controller = Controller();
    PlaylistController* playlists = controller.FindPlaylistController();
    const PlaylistPreset entry = playlists != nullptr ? playlists->GetCurrentPreset() : PlaylistPreset();
    // Without a current playlist entry the presets themselves are deleted; with one, its path is
    // taken out of the playlists and DeletePreset is not called.
    if (entry.path.empty())
    {
        // Copied, so that a reload of mQuery during the deletions cannot change the list under the
        // loop.
        const std::vector<std::string> keys = mQuery.GetDetails().mPresetKeys;
        for (const std::string& key : keys)
        {
            // The path is read first, since it cannot be looked up by key once the preset is
            // deleted.
            const std::string path = controller.GetPresetFilePath(key);
            if (!controller.DeletePreset(key, path))
                CLog::GetInstance()->Log("preset", CLog::kWarning, "Preset " + key + " was not deleted");
        }
        controller.PurgeUnusedEntries(true);
        controller.Refilter(true);
        controller.RefreshResults(true, true);
        controller.LoadResultRow(0);
        return true;
    }
    playlists->RemovePresetsFromPlaylists({entry.path});
    controller.PurgeUnusedEntries(true);
    return true;
}

void PresetInfoViewer::FocusResultList()
{
    PresetBrowserController& controller = Controller();
    if (!controller.IsBrowserAttached() || controller.GetBrowserView() == nullptr)
        return;
    // The focus moves only when it lies in this panel, so a save started elsewhere does not take
    // the keyboard from another control.
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || (focused != this && !isParentOf(focused)))
        return;
    if (PresetBrowserResultList* list = controller.GetBrowserView()->GetResultList())
        list->grabKeyboardFocus();
}

void PresetInfoViewer::onSmartComponentTextCommitted(SmartComponent* widget, bool committed)
{
    // The selectors report to this listener too, but only the three text boxes save on commit; an
    // edit that ends uncommitted just gives the focus back to the list.
    if (widget != mNameBox && widget != mDesignerBox && widget != mCommentBox)
        return;
    if (committed)
        SaveChanges();
    else
        FocusResultList();
}

void PresetInfoViewer::OnPresetNameChanged()
{
    if (mNameBox == nullptr || IsSelectionMultiple())
        return;
    // One character more, and '*' among the allowed ones, leave room for a mark after a name of
    // full length; SaveChanges strips it and UpdateEditState restores the limits.
    mNameBox->SetInputRestriction(kNameLength + 1, InfoBaseSet() + "*");
    mNameBox->SetText(mPresetManager->GetCurrentPreset().mId.mName);
}

// Copies the written fields into the current preset, so a later UpdateInfo does not bring back the
// old values; fields not copied here, such as the favourite, keep their state.
void PresetInfoViewer::ShowEditedIdentity(const PresetDataId& written)
{
    PresetDataId& current = mPresetManager->GetCurrentPreset().mId;
    current.mName = written.mName;
    current.mPack = written.mPack;
    current.mSoundDesigner = written.mSoundDesigner;
    current.mType = written.mType;
    current.mSubtype = written.mSubtype;
    current.mComment = written.mComment;
    current.mCharacteristics = written.mCharacteristics;
    current.mTags = written.mTags;
    current.mLastSaveTime = written.mLastSaveTime;
    if (mNameBox == nullptr || IsSelectionMultiple())
        return;
    // Only this copy changes and mQuery keeps its details; the copy carries over the preset keys,
    // by which ShowDetails tells one preset from several.
    PresetDetails details = mQuery.GetDetails();
    details.mPresetName = written.mName;
    details.mPackName = written.mPack;
    details.mDesigner = written.mSoundDesigner;
    details.mTypeName = written.mType;
    details.mSubtypeName = written.mSubtype;
    details.mComment = written.mComment;
    details.mCharacteristics = written.mCharacteristics;
    ShowDetails(details);
}

// A load changes more than the name: the panel shows the new current preset whole.
void PresetInfoViewer::OnCurrentPresetChanged()
{
    if (IsSelectionMultiple())
        return;
    UpdateInfo();
}

bool PresetInfoViewer::keyPressed(const juce::KeyPress& key)
{
    // The keys are shortcuts only in sound design mode and while the panel is visible; returning
    // false lets the key go on to other components.
    if (!mPresetManager->GetSoundDesignOption() || !isShowing())
        return false;
    switch (key.getTextCharacter())
    {
    case 'q':
    {
        // Brings mEditing back in line with CanEdit, for example after 'z' or a delete request has
        // cleared it.
        const bool editing = CanEdit();
        if (editing != mEditing)
            SetEditingAndUpdate(editing);
        mPackSelector->EndTextEditing();
        return true;
    }
    case 'z':
        SaveChanges();
        if (mEditing || CanEdit())
            SetEditingAndUpdate(false);
        return true;
    case 'd':
        Controller().BrowseBySteps(1, false);
        return true;
    default:
        return false;
    }
}
}
