/*
 * Runs the dialog that turns the user's typed name, author, bank, type, comment and
 * characteristics into a PresetDataId for a listener. The Open that takes a preset remembers it in
 * mStored and fills the fields; the Open that takes a text shows the dialog and starts the focus
 * delay. Save checks the fields, builds the identity and either hands it over at once or closes
 * the dialog and asks through the shared MessagePopup. That question ends in ConfirmOverwrite or
 * CancelOverwrite, which build the identity again from the fields, so the widgets must keep their
 * contents while the dialog is closed.
 */
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/ChildPartName.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr const char* kMissing = "Missing information";
constexpr const char* kMandatory = "'s name is mandatory.";

// Strips blanks, tabs and line ends on both sides; text made of nothing else gives an empty
// string. For two blanks, "ab" and a blank, the first kept position is 2, the last is 3, so two
// characters remain.
std::string TrimBoth(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Narrower than TrimBoth: it removes blanks at the end and leaves leading blanks, tabs and line
// ends alone.
std::string TrimTrailingSpaces(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool IsBlank(const std::string& text) { return TrimBoth(text).empty(); }

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}

PresetSavePopup::PresetSavePopup(const std::string& name, Preset::IPresetManager* presetManager)
    : VTopLevelComponent(name, 27), mPresetManager(presetManager)
{
}

// Stopped while the object is still whole, so that no tick reaches a popup that is being
// destroyed.
PresetSavePopup::~PresetSavePopup() { stopTimer(); }

std::unique_ptr<SmartComponent> PresetSavePopup::Create(const WidgetRequest& request)
{
    // Both tests must hold: slot 0 of that name still gets the real popup. The plain component
    // never runs UpdateAfterChildrenLoading below, so the fields may be absent there.
    if (request.mBuilder.GetSlotIndex() != 0 && request.mBuilder.GetSlotName() == "Ebonine")
    {
        request.mChildren = false;
        return std::make_unique<SmartComponent>(request.mComponentName);
    }
    auto popup = std::make_unique<PresetSavePopup>(request.mComponentName, request.mBuilder.GetPresetManager());
    popup->ReadTopLevelAttributes(request.mElement, request.mComponentName, request.mContext);
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    popup->mEditableCharacteristics = Utils::GetAttribute<bool>("editable-characteristics", request.mElement, style,
                                                                true, context.mNumericConstants, true);
    return popup;
}

void PresetSavePopup::UpdateAfterChildrenLoading()
{
    VTopLevelComponent::UpdateAfterChildrenLoading();
    // The names must match those of the GUI document, and the types must match too: a child of
    // another class becomes null in the cast and ends in the same exception as an absent one.
    mName = dynamic_cast<TextBox*>(FindChild("Save Preset Name Editor", true));
    mAuthor = dynamic_cast<TextBox*>(FindChild("Save Author Name Editor", true));
    mPack = dynamic_cast<BrowserCombobox*>(FindChild("Save Pack Selector", true));
    mType = dynamic_cast<BrowserCombobox*>(FindChild("Save Type Selector", true));
    mComment = dynamic_cast<TextBox*>(FindChild("Save Comment Name Editor", true));
    mCancel = dynamic_cast<Button*>(FindChild("Save Buttons Cancel", true));
    mOk = dynamic_cast<Button*>(FindChild("Save Buttons Ok", true));
    mTitle = dynamic_cast<Button*>(FindChild("Toolbar_Save_Title", true));
    if (!mName || !mAuthor || !mPack || !mType || !mComment || !mCancel || !mOk || !mTitle)
        throw CException("Missing mandatory button in PresetSavePopup", "PresetBrowser/PresetSavePopup", __LINE__);
    // Cleared first, so that a second run does not list a viewer twice. Unlike the fields above, a
    // viewer is optional: one that is not found is left out, and its key then appears in no
    // identity built here.
    mViewers.clear();
    for (const char* key : {"Styles", "Genres", "Characteristics"})
        if (auto* viewer =
                dynamic_cast<SmartFilledComponent*>(FindChild(std::string("Save Viewer Characteristics ") + key, true)))
        {
            viewer->RestrictItemText();
            mViewers.emplace_back(key, viewer);
        }
    mType->EndTextEditing();
    // The lengths 32, 21, 22, 20 and 250 equal the name, designer, pack, type and comment
    // constants of PresetInfoViewer, which edits the same details; change them together. Type and
    // comment also take the characters that are forbidden in the other fields.
    const juce::String setA(GuiKeywords::kAllowedNameCharacters.c_str());
    const juce::String setAB((GuiKeywords::kAllowedNameCharacters + GuiKeywords::kForbiddenNameCharacters).c_str());
    mName->SetInputRestriction(32, setA);
    mAuthor->SetInputRestriction(21, setA);
    if (mPack->GetTextBox() != nullptr)
        mPack->GetTextBox()->SetInputRestriction(22, setA);
    if (mType->GetTextBox() != nullptr)
        mType->GetTextBox()->SetInputRestriction(20, setAB);
    mComment->SetInputRestriction(250, setAB);
    // The list type is spelled out because the pointers are of different classes. Without this
    // registration neither the two buttons nor the Return key would reach the handlers below.
    for (SmartComponent* watched : std::initializer_list<SmartComponent*>{mName, mAuthor, mPack, mType, mComment,
                                                                          mCancel, mOk})
        AddListener(watched, this);
}

void PresetSavePopup::InitAfterAllGUILoaded()
{
    VTopLevelComponent::InitAfterAllGUILoaded();
    // The message popup lies outside this dialog, so it is looked up once the whole GUI is loaded
    // and not together with the children.
    mPopup = &MessagePopup::FindFrom(*this);
}

PresetBrowserController& PresetSavePopup::Browser() const
{
    PresetBrowserController* browser = mPresetManager != nullptr ? mPresetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

bool PresetSavePopup::IsSoundDesign() const { return mPresetManager != nullptr && mPresetManager->GetSoundDesignOption(); }

void PresetSavePopup::Open(const PresetDataId& preset, SavePopupListener* listener, int part)
{
    mListener = listener;
    // Kept for three uses: BuildPresetId starts from it, so details without a field here survive;
    // SelectProposedName compares the name with it; and Save looks at its factory flag.
    mStored = preset;
    mAuthor->SetText(preset.mSoundDesigner);
    const bool soundDesign = IsSoundDesign();
    const std::vector<std::string> banks = Browser().GetPackNames(soundDesign ? 2 : 1);
    const bool listed = std::find(banks.begin(), banks.end(), preset.mPack) != banks.end();
    // Outside sound design a factory preset is proposed for "User", since Save refuses "Factory"
    // as a bank there. Another bank is proposed only when the browser lists it and falls back to
    // "User" otherwise.
    if (preset.mPack == "Factory")
        mPack->SetText(soundDesign ? "Factory" : "User");
    else
        mPack->SetText(listed ? preset.mPack : "User");
    // Parts count from 1 here and child parts from 0, so part 2 asks for the name of child 1.
    mTitle->SetText(part != 0 ? "Save As (" + Preset::InstrumentTable::GetChildPartName(part - 1, preset.mInstrumentId) + ")"
                              : "Save As");
    mType->SetText(preset.mSubtype);
    mType->ClearNewEntry();
    mComment->SetText(preset.mComment);
    mName->SetText(preset.mName);
    std::map<std::string, std::vector<std::string>> groups;
    Browser().GetCharacteristicGroups(groups);
    // The values of all keys go into one list, and each viewer below is given the whole of it: {A}
    // under one key and {B} under another become {A, B}.
    std::vector<std::string> chosen;
    for (const auto& [key, values] : preset.mCharacteristics)
        chosen.insert(chosen.end(), values.begin(), values.end());
    for (const auto& [key, viewer] : mViewers)
    {
        const auto group = groups.find(key);
        // A viewer whose key the browser has no group for keeps its present contents.
        if (group == groups.end())
            continue;
        std::vector<std::string> names = group->second;
        if (mEditableCharacteristics)
            names.push_back(viewer->GetAdditionalElementName());
        viewer->FillWithNames(names, false, true);
        viewer->SelectNames(chosen, true, true);
    }
    mName->SetEditing(true);
    SelectProposedName();
}

void PresetSavePopup::Open(const std::string& text)
{
    VTopLevelComponent::Open(text);
    // The name is selected a second time after this delay, once the dialog is on the screen.
    startTimer(kFocusDelayMs);
}

// Runs for every way out, not just Cancel, so the listener must cope with either order: a direct
// save reports PopupSaveOk before PopupClosed, while an overwrite question reports PopupClosed
// first and PopupSaveOk later, if the user agrees.
void PresetSavePopup::Close(const std::string& text)
{
    // A tick after closing would put the name box back into editing mode.
    stopTimer();
    VTopLevelComponent::Close(text);
    if (mListener != nullptr)
        mListener->PopupClosed();
    if (mType != nullptr)
        mType->EndTextEditing();
}

void PresetSavePopup::timerCallback()
{
    // A juce timer repeats until it is stopped; this makes it fire once for each opening.
    stopTimer();
    if (mName == nullptr)
        return;
    mName->SetEditing(true);
    SelectProposedName();
}

// The proposed name is selected, so that typing replaces it; once the user has changed it, the
// caret goes to the end of what they typed instead.
void PresetSavePopup::SelectProposedName()
{
    juce::TextEditor& editor = mName->GetEditor();
    if (editor.getText().toStdString() != mStored.mName || editor.isEmpty())
    {
        mName->MoveCaretToEnd();
        return;
    }
    editor.selectAll();
    mName->repaint();
}

void PresetSavePopup::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // The null tests keep a null widget from matching a button pointer that is still null.
    if (widget != nullptr && widget == mCancel)
        Close("");
    else if (widget != nullptr && widget == mOk)
        Save();
    else
        VTopLevelComponent::onSmartComponentClicked(widget, event);
}

void PresetSavePopup::onSmartComponentReturnKey(SmartComponent* widget)
{
    // Return in the type field just ends the typing and in the bank field does nothing, so that
    // choosing an entry there does not save the preset by accident.
    if (widget == mType)
        mType->EndTextEditing();
    else if (widget != mPack && widget != nullptr)
        Save();
}

// The subject is put directly before the message, so "Preset Name" with kMandatory reads "Preset
// Name's name is mandatory."; a message that needs a blank must begin with one.
void PresetSavePopup::ShowMessage(const std::string& subject, const std::string& title, const std::string& message)
{
    if (mPopup == nullptr)
        return;
    mPopup->Reset();
    mPopup->SetTitle(title);
    mPopup->SetMessage(subject + message);
    mPopup->Open("");
}

// Stops at the first check that fails and leaves the dialog open with its contents, so the user
// can correct the field and press Ok again.
void PresetSavePopup::Save()
{
    const std::string name = TrimBoth(mName->GetText());
    // The trimmed text goes back into the box because BuildPresetId reads the box and strips only
    // trailing blanks. Without this the identity could differ from the name that was checked; the
    // bank is treated the same way.
    mName->SetText(name);
    if (name.empty())
        return ShowMessage("Preset Name", kMissing, kMandatory);
    if (IsBlank(mAuthor->GetText()))
        return ShowMessage("Author", kMissing, kMandatory);
    const std::string bank = TrimBoth(mPack->GetTextBoxText());
    mPack->SetText(bank);
    if (bank.empty())
        return ShowMessage("Bank", kMissing, kMandatory);
    const bool soundDesign = IsSoundDesign();
    // A blank type passes in one case, when all four conditions hold, and the comparisons are
    // case-sensitive: a bank typed as "factory" does not qualify.
    const bool untypedDefault =
        mType->GetCurrentType() == "Template" && bank == "Factory" && name == "Default" && soundDesign;
    if (!untypedDefault && IsBlank(mType->GetTextBoxText()))
        return ShowMessage("Type", kMissing, kMandatory);
    // Compared in lower case, so "FACTORY" and "factory" are refused as well.
    if (!soundDesign && Lower(bank) == "factory")
        return ShowMessage(bank, "Reserved bank name", " is a reserved bank name");
    PresetBrowserController& browser = Browser();
    for (const auto& [text, kind] : {std::pair{bank, "bank"}, std::pair{name, "preset"}})
        if (const int32_t code = ValidateName(text); code != NameValidation::kValid)
            return ShowMessage("", "Action canceled", GetNameValidationError(kind, code));

    const PresetDataId id = BuildPresetId();
    const bool known = !browser.FindPresetFilePath(id, true).empty();
    // A file is already there but the browser knows no preset with this identity, as with names
    // that differ only in case. That is refused and not offered for overwriting, and the dialog
    // stays open since Close is not called.
    if (mPresetManager->PresetFileExists(id) && !known)
    {
        mPopup->Reset();
        mPopup->SetTitle("Overwriting (Case-Sensitive)");
        mPopup->SetMessage("You are trying to update to an existing preset.\nOperation not permitted.");
        mPopup->SetButton(0, "Ok", [] {}, true);
        mPopup->Open("");
        return;
    }
    // The dialog is closed before the question is shown, and Cancel opens it again. The buttons
    // capture this, so the popup must outlive the question.
    const auto ask = [this](const std::string& title, const std::string& message) {
        Close("");
        mPopup->Reset();
        mPopup->SetTitle(title);
        mPopup->SetMessage(message);
        mPopup->SetButton(0, "Ok", [this] { ConfirmOverwrite(); }, true);
        mPopup->SetButton(1, "Cancel", [this] { CancelOverwrite(); }, true);
        mPopup->Open("");
    };
    // Must come before the general question, which is also true in this case and would hide the
    // stronger warning that a user preset is about to replace a factory one.
    if (soundDesign && !mStored.mIsFactory && known)
        return ask("Overwrite Factory file ?",
                   "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and "
                   "BANK name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? This "
                   "operation can not be reverted.");
    if (known)
        return ask("Overwrite existing file ?",
                   "The preset you chose already exists" +
                       (soundDesign ? std::string(" (") + (id.mIsFactory ? "FACTORY" : "USER") + ")" : std::string()) +
                       ". Are you sure you want to overwrite it ? This operation can not be reverted.");
    if (mListener != nullptr)
        mListener->PopupSaveOk(id);
    Close("");
}

// Not a mere reader: it may write the type it finds back into the type selector. One save can call
// it twice, in Save and again after the question.
PresetDataId PresetSavePopup::BuildPresetId()
{
    PresetDataId id = mStored;
    id.mName = TrimTrailingSpaces(mName->GetText());
    id.mSoundDesigner = TrimTrailingSpaces(mAuthor->GetText());
    id.mPack = TrimTrailingSpaces(mPack->GetTextBoxText());
    id.mSubtype = TrimTrailingSpaces(mType->GetTextBoxText());
    id.mType = mType->GetCurrentType();
    // A subtype that PresetTypes knows brings its type, which is stored in the selector so that
    // the next call finds it there. An unknown one becomes "Custom" in the identity alone, so the
    // next call looks it up again.
    if (id.mType.empty())
    {
        if (const std::optional<std::string> type = PresetTypes::GetTypeOfSubtype(id.mSubtype))
        {
            mType->SetCurrentType(*type);
            mType->SetPreviousType(*type);
            id.mType = *type;
        }
        else
            id.mType = "Custom";
    }
    id.mComment = mComment->GetText();
    // Emptied first because emplace does not replace a key that exists: the old values copied from
    // mStored would win over the new selection.
    id.mCharacteristics.clear();
    for (const auto& [key, viewer] : mViewers)
        id.mCharacteristics.emplace(key, viewer->GetSelectedNames());
    if (IsSoundDesign())
    {
        CLog::GetInstance()->Log("preset", CLog::kNotice, "Sound Design Mode : save into Factory");
        id.mIsFactory = true;
    }
    else
    {
        id.mIsFactory = false;
        // A user copy of a factory preset records which bank and name it came from. When the
        // source is a user preset, the original names copied from mStored stay as they are.
        if (mStored.mIsFactory)
        {
            id.mOriginalPackName = mStored.mPack;
            id.mOriginalPresetName = mStored.mName;
        }
    }
    return id;
}

bool PresetSavePopup::ConfirmOverwrite()
{
    // Built anew from the fields, which still hold what the user typed; the dialog itself was
    // closed before the question.
    const PresetDataId id = BuildPresetId();
    if (mListener != nullptr)
        mListener->PopupSaveOk(id);
    return true;
}

bool PresetSavePopup::CancelOverwrite()
{
    // The base class's Open shows the dialog again without starting the focus timer, so the name
    // is not selected anew. The identity below serves just the log entry.
    VTopLevelComponent::Open("");
    const PresetDataId id = BuildPresetId();
    CLog::GetInstance()->Log("preset", CLog::kInfo,
                             "save action canceled by the user to not overwrite another preset ", id.ToDebugString());
    return true;
}
}
