/*
 * Lets the user browse factory and user sample banks and writes the chosen sample's path into a
 * parameter. Two places are tracked apart: the loaded one, which follows the parameter's value,
 * and the shown one, which follows the user's browsing; Refresh brings the bank and sample lists
 * in line with both. Parameter changes arrive through UpdateViewFromModel, while bank clicks,
 * arrow keys, imports and removals change the shown place or the parameter. The child lists must
 * be found and set up in UpdateAfterChildrenLoading before InitAfterAllGUILoaded shows the first
 * value.
 */
#include "vezivarozedora/src/SampleBrowser/SampleBrowser.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;
namespace Utils = DeclarativeUI::UIBuilderUtils;
namespace fs = std::filesystem;

namespace
{
void BrowserLogError(const std::string& text)
{
    CLog::GetInstance()->Log("sample", CLog::kError, text);
}
}

// One parameter means a single sample. With more, the first selects the current slot and the rest
// hold one sample path each: five parameters make four samples, and the selector must then have
// exactly four discrete values. The list must not be empty, which Create checks before building
// the browser.
SampleBrowser::SampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& params, const Settings& settings)
    : VTopLevelComponent(name, kCenterOnOpening), IViewControlled(generator, params, this),
      mSingleMode(params.size() == 1), mSampleParamCount(params.size() == 1 ? 1 : static_cast<int>(params.size()) - 1),
      mParams(params),
      mFolders(settings.mRoot, settings.mSubFolder, settings.mDefaultBank, settings.mDefaultSample,
               settings.mDefaultUserBank)
{
    if (!mSingleMode && GetController(mParams[0])->GetNbDiscreteValues() != mSampleParamCount)
        VELMORA_THROW("SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.");
    // The loop skips the selector in multi mode, as it holds a discrete value and not a path.
    for (std::size_t i = mSingleMode ? 0 : 1; i < mParams.size(); ++i)
        if (!GetController(mParams[i])->HasDataValue())
            VELMORA_THROW("SampleBrowser : Sample path param must be a data.");
    if (settings.mRoot.empty())
        VELMORA_THROW("SampleBrowser : sample root folder not defined.");
    // Until a parameter names a place, the lists show the default factory bank.
    mLoadedTop = mFolders.Top(true);
    mLoadedBank = mFolders.GetDefaultBank();
    RegisterSignal("FileNameChanged", &mFileNameChanged);
    RegisterSignal("OpenFolderNavigator", &mOpenFolderNavigator);
    RegisterSignal("OpenFileNavigator", &mOpenFileNavigator);
    RegisterSignal("RemovedSample", &mRemovedSample);
    RegisterSignal("RemovedFolder", &mRemovedFolder);
    RegisterSignal("SwitchedToFactoryBankList", &mSwitchedToFactoryBankList);
}

SampleBrowser::~SampleBrowser()
{
    // Buttons deleted earlier were set to null by onSmartComponentDeleted, so the listener is
    // removed only from those still alive.
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button != nullptr)
            SmartComponent::RemoveListener(button, this);
}

std::unique_ptr<SmartComponent> SampleBrowser::Create(const DeclarativeUI::WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    std::vector<int32_t> params;
    // The single id goes in front of the id list, so when both are given it becomes the slot
    // selector: id 10 with ids 11 and 12 gives {10, 11, 12}, where 10 chooses between 11 and 12.
    if (parameters.mId != -1)
        params.push_back(parameters.mId);
    params.insert(params.end(), parameters.mIds.begin(), parameters.mIds.end());
    if (params.empty())
        VELMORA_THROW("SampleBrowser : no sample parameter.");
    Settings settings;
    // Without a samples manager the root stays empty and the constructor throws.
    if (const WrapperLib::ISamplesManager* manager = request.mBuilder.GetSamplesManager())
        settings.mRoot = manager->GetSamplesFolder();
    const Utils::Node* node = request.mElement;
    const auto& texts = context.mTextConstants;
    settings.mDefaultBank = Utils::GetRequiredAttribute("default-bank", node, nullptr, texts, "");
    settings.mDefaultSample = Utils::GetRequiredAttribute("default-sample", node, nullptr, texts, "");
    settings.mDefaultUserBank = Utils::GetRequiredAttribute("default-user-bank", node, nullptr, texts, "");
    settings.mSubFolder = Utils::GetAttribute("bank-subfolder", node, nullptr, "", texts);
    auto browser = std::make_unique<SampleBrowser>(name, &request.mBuilder, params, settings);
    browser->ReadTopLevelAttributes(node, name, context);
    return browser;
}

bool SampleBrowser::RegisterSlots(const std::string& name)
{
    using namespace DeclarativeUI;
    if (name == "AddFolder")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { ImportFolder(s, true); });
    else if (name == "AddSample")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { ImportSample(s, true, true); });
    else if (name == "AddSamples")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { ImportSamples(s); });
    else if (name == "AddMultipleSamples")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { ImportMany(s); });
    else if (name == "LoadPrevious")
        RegisterSlot<e_void_void>(name, [this] { Step(-1); });
    else if (name == "LoadNext")
        RegisterSlot<e_void_void>(name, [this] { Step(+1); });
    else if (name == "LoadingFailed")
        RegisterSlot<e_void_void>(name, [this] { ShowLoadingFailed(""); });
    else if (name == "LoadInSampleRoot")
        RegisterSlot<e_void_string>(name, [this](const std::string& s) { LoadInSampleRoot(s); });
    else if (name == "ViewFactoryBankList")
        RegisterSlot<e_void_int>(name, [this](int v) { ViewList(v); });
    else
        return VTopLevelComponent::RegisterSlots(name);
    return true;
}

void SampleBrowser::UpdateAfterChildrenLoading()
{
    VTopLevelComponent::UpdateAfterChildrenLoading();
    // The children are found by names built on this component's own: a browser called "Picker"
    // needs "Picker_SampleList", "Picker_Close" and so on. A missing one stops the loading.
    const std::string n = getName().toStdString();
    mFactoryBankList = dynamic_cast<SampleBankList*>(FindChild(n + "_FactoryBankList", true));
    if (mFactoryBankList == nullptr)
        VELMORA_THROW("SampleBrowser : couldn't find sample factory bank list component.");
    mUserBankList = dynamic_cast<SampleBankList*>(FindChild(n + "_UserBankList", true));
    if (mUserBankList == nullptr)
        VELMORA_THROW("SampleBrowser : couldn't find sample user bank list component.");
    mSampleList = dynamic_cast<SampleList*>(FindChild(n + "_SampleList", true));
    if (mSampleList == nullptr)
        VELMORA_THROW("SampleBrowser : couldn't find sample list component.");
    mCloseButton = FindChild(n + "_Close", true);
    if (mCloseButton == nullptr)
        VELMORA_THROW("SampleBrowser : couldn't find close button.");
    mImportFolderButton = FindChild(n + "_ImportFolder", true);
    if (mImportFolderButton == nullptr)
        VELMORA_THROW("SampleBrowser : couldn't find import folder button.");
    mImportSampleButton = FindChild(n + "_ImportSample", true);
    if (mImportSampleButton == nullptr)
        VELMORA_THROW("SampleBrowser : couldn't find import sample button.");
    const bool soundDesign = IsSoundDesignMode();
    // SetUp splits the roles of two lists of the same class: the last argument makes the first one
    // list factory banks and the second one user banks.
    mFactoryBankList->SetUp(this, mFolders.GetDefaultUserBank(), mFolders.GetSubFolder(), true);
    mUserBankList->SetUp(this, mFolders.GetDefaultUserBank(), mFolders.GetSubFolder(), false);
    mSampleList->SetUp(this, mFolders.GetDefaultSample());
    for (SampleBrowserList* list : {static_cast<SampleBrowserList*>(mFactoryBankList),
                                    static_cast<SampleBrowserList*>(mUserBankList),
                                    static_cast<SampleBrowserList*>(mSampleList)})
        list->SetSoundDesignMode(soundDesign);
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        SmartComponent::AddListener(button, this);
    mCurrentBankList = mFactoryBankList;
}

void SampleBrowser::InitAfterAllGUILoaded()
{
    VTopLevelComponent::InitAfterAllGUILoaded();
    // Called with the sample parameter and not the selector, so that the lists also move to the
    // bank of the first value; a slot change would leave them where they are.
    UpdateViewFromModel(CurrentSampleParam());
    mMessagePopup = &MessagePopup::FindFrom(*this);
}

bool SampleBrowser::IsSoundDesignMode()
{
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return presets != nullptr && presets->IsSoundDesignMode();
}

int32_t SampleBrowser::CurrentSampleParam()
{
    if (mSingleMode)
        return mParams[0];
    // Clamping keeps the index inside the sample parameters, and the + 1 steps over the selector.
    // With four samples, index 2 gives mParams[3], while an index of 7 is cut to 3 and gives
    // mParams[4].
    const int k = std::clamp(GetController(mParams[0])->GetDiscreteIndex(), 0, mSampleParamCount - 1);
    return mParams[static_cast<std::size_t>(k) + 1];
}

std::string SampleBrowser::ReadValue(int32_t paramId)
{
    const DeclarativeUI::IParameterController::DataBlock data = GetController(paramId)->GetValueData();
    if (data.mData == nullptr)
        return {};
    const char* text = reinterpret_cast<const char*>(data.mData);
    // The block may or may not end with a terminator, so the length is bounded by its size: nine
    // bytes holding "kick.wav" and a zero give eight characters.
    return std::string(text, strnlen(text, data.mSize));
}

void SampleBrowser::UpdateViewFromModel(int32_t paramId)
{
    if (!mSingleMode && paramId == mParams[0])
    {
        // A slot change is replayed as a change of the newly current sample. The flag tells that
        // inner call to leave the shown bank alone, so switching slots does not take the user away
        // from the bank being browsed.
        mSlotChange = true;
        UpdateViewFromModel(CurrentSampleParam());
        mSlotChange = false;
        return;
    }
    // Samples of the other slots may change at any time; they are read when their slot becomes
    // current.
    if (paramId != CurrentSampleParam())
        return;
    const SampleBrowserFolders::Location at = mFolders.Locate(ReadValue(paramId));
    // A value that names no place keeps the previous loaded bank, but its name is still taken over
    // below.
    if (at.mPlaced)
    {
        mLoadedTop = at.mTop;
        mLoadedBank = at.mBank;
    }
    mLoadedName = at.mName;
    if (mSingleMode || !mSlotChange)
        ShowListOf(mLoadedTop, mLoadedBank);
    Refresh(false, false);
    mFileNameChanged(mLoadedName.empty() ? std::string("Empty") : mLoadedName);
}

// Applies the shown place to both lists. It reads mShownTop, mShownBank and mCurrentBankList, so
// callers set those first. The flags are handed to the lists as their force arguments, one for the
// banks and one for the samples.
void SampleBrowser::Refresh(bool forceBanks, bool forceSamples)
{
    if (mCurrentBankList != nullptr)
    {
        mCurrentBankList->SetFolder(mFolders.GetRoot(), forceBanks, false, false);
        mCurrentBankList->SelectByName(mShownBank);
    }
    mShownFactory = mCurrentBankList == mFactoryBankList;
    if (mSampleList == nullptr)
        return;
    // The default sample is offered in one bank only, the default factory bank, and only when one
    // is defined.
    const bool withDefault =
        mShownFactory && mShownBank == mFolders.GetDefaultBank() && !mFolders.GetDefaultSample().empty();
    mSampleList->SetFolder(mFolders.BankFolder(mShownTop, mShownBank).generic_string(), forceSamples, mShownFactory,
                           withDefault);
    // A sample of the same name in another bank is not the loaded one, so both top and bank must
    // match before a row is marked.
    if (mLoadedTop == mShownTop && mLoadedBank == mShownBank)
        mSampleList->SelectByName(mLoadedName);
    else
        mSampleList->ClearSelection();
}

// Records the new place and announces the kind of list, but fills nothing: a Refresh has to
// follow.
void SampleBrowser::ShowList(bool factory, const std::string& bank)
{
    mShownTop = mFolders.Top(factory);
    mCurrentBankList = factory ? mFactoryBankList : mUserBankList;
    mShownBank = bank;
    // A widget told of the switch may answer through the ViewFactoryBankList slot. While the flag
    // is set ViewList ignores that, since it would replace the bank just set with the list's old
    // selection.
    mSwitching = true;
    mSwitchedToFactoryBankList(factory ? 1 : 0);
    mSwitching = false;
}

void SampleBrowser::ShowListOf(const std::string& top, const std::string& bank)
{
    ShowList(mFolders.IsFactoryTop(top), bank);
}

void SampleBrowser::ViewList(int v)
{
    if (mSwitching)
        return;
    const bool factory = v > 0;
    mShownTop = mFolders.Top(factory);
    mCurrentBankList = factory ? mFactoryBankList : mUserBankList;
    const std::string selected = mCurrentBankList != nullptr ? mCurrentBankList->GetSelectedName() : std::string();
    // Coming back to a list returns to the bank still selected in it; a list without a selection
    // falls to the default bank of its kind.
    mShownBank = !selected.empty() ? selected : factory ? mFolders.GetDefaultBank() : mFolders.GetDefaultUserBank();
    Refresh(true, true);
}

void SampleBrowser::OnBankChosen(const std::string& bank)
{
    // The top stays as it is, because the bank is taken from the list already on view.
    mShownBank = bank;
    Refresh(false, false);
}

void SampleBrowser::ChooseSample(const std::string& path, bool isDefault)
{
    // The default sample is stored as an empty path, so the written block is just the terminator
    // and ReadValue gives an empty string for it.
    const std::string p = isDefault ? std::string() : path;
    // The limit counts the path's bytes without the terminator. A longer path leaves the parameter
    // unchanged.
    if (p.size() > SampleBrowserFolders::kMaxPathBytes)
    {
        BrowserLogError("The selected sample path is too long to be loaded. (" + p + ").");
        ShowLoadingFailed("Sample path is too long.");
        return;
    }
    // With its terminator, as the samples manager writes path parameters.
    const std::string bytes = p + '\0';
    SetParamValueRecord(CurrentSampleParam(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, true);
    // Taking the keyboard here lets the up and down arrows step on from the chosen sample; Close
    // gives this up again.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

// Shows bank i for Step and returns how many samples it has. Choosing the row goes through
// OnBankChosen, which refreshes the sample list, so the count belongs to the new bank. A row that
// does not exist counts as 0 samples.
int SampleBrowser::MoveBankTo(int i)
{
    SampleBankList* banks = mCurrentBankList;
    SampleBrowserItem* row = banks != nullptr ? banks->GetRow(static_cast<std::size_t>(i)) : nullptr;
    if (row == nullptr || mSampleList == nullptr)
        return 0;
    banks->RowChosen(*row);
    banks->SelectByName(row->getName().toStdString());
    return static_cast<int>(mSampleList->GetRowCount());
}

void SampleBrowser::ChooseRow(std::size_t row)
{
    if (mSampleList == nullptr)
        return;
    if (SampleBrowserItem* item = mSampleList->GetRow(row))
        mSampleList->RowChosen(*item);
}

void SampleBrowser::Step(int delta)
{
    // Stepping starts from the loaded sample, not from what is being browsed: with bank A loaded
    // and bank B on view, the lists go back to A first, so that the selected indexes below are
    // those of the loaded sample.
    if (mShownTop != mLoadedTop || mShownBank != mLoadedBank)
    {
        ShowListOf(mLoadedTop, mLoadedBank);
        Refresh(false, false);
    }
    if (mCurrentBankList == nullptr || mSampleList == nullptr)
        return;
    // The search gets the counts and selected indexes by value and may call MoveBankTo to go on in
    // another bank. The row it returns is looked up in the sample list as it stands after such a
    // move; without a result nothing is chosen.
    const auto landed = SampleBrowserFolders::Step(
        static_cast<int>(mCurrentBankList->GetRowCount()), static_cast<int>(mCurrentBankList->GetSelectedIndex()),
        static_cast<int>(mSampleList->GetRowCount()), static_cast<int>(mSampleList->GetSelectedIndex()), delta,
        [this](int i) { return MoveBankTo(i); });
    if (landed)
        ChooseRow(static_cast<std::size_t>(landed->mRow));
}

void SampleBrowser::ImportFolder(const std::string& path, bool refresh)
{
    std::string error;
    std::vector<std::string> failures;
    const std::optional<std::string> bank =
        mFolders.ImportFolder(fs::path(path), mSampleList != nullptr ? mSampleList->GetExtensions() : std::set<std::string>{".wav"},
                              error, failures);
    // Single files can fail while the bank is still created, so these are logged whether or not
    // the import succeeded.
    for (const std::string& failure : failures)
        BrowserLogError(failure);
    if (!bank)
    {
        BrowserLogError(error);
        return;
    }
    // The new bank becomes the shown one even without a refresh, which ImportMany relies on. The
    // loaded sample does not change.
    ShowList(false, *bank);
    if (refresh)
        Refresh(true, true);
}

void SampleBrowser::ImportSample(const std::string& path, bool refresh, bool load)
{
    // Outside sound design mode nothing is imported into a factory bank; the view moves to the
    // default user bank first, and the import below reads its target from there.
    if (!IsSoundDesignMode() && mFolders.IsFactoryTop(mShownTop))
        ShowList(false, mFolders.GetDefaultUserBank());
    std::string error;
    const std::optional<std::string> target = mFolders.ImportSample(fs::path(path), mShownTop, mShownBank, error);
    if (!error.empty())
        BrowserLogError(error);
    if (target && load)
        ChooseSample(*target, false);
    if (refresh)
        Refresh(false, true);
}

void SampleBrowser::ImportSamples(const std::string& text)
{
    const std::vector<std::string> pieces = StringSplit::Split(text, ';', StringSplit::kSkipEmpty);
    // A single path is imported and loaded. With several, such as "a.wav;b.wav", all are imported,
    // none is loaded, and the lists are refreshed once after the loop.
    for (const std::string& piece : pieces)
        ImportSample(piece, pieces.size() == 1, pieces.size() == 1);
    Refresh(false, true);
}

void SampleBrowser::ImportMany(const std::string& text)
{
    const std::vector<std::string> pieces = StringSplit::Split(text, ';', StringSplit::kSkipEmpty);
    const std::set<std::string> extensions =
        mSampleList != nullptr ? mSampleList->GetExtensions() : std::set<std::string>{".wav"};
    // Order matters in a mixed list: a folder that was imported becomes the shown bank, so files
    // after it go into that bank. For "Drums;kick.wav", with Drums a folder, kick.wav joins the
    // bank made from it. Only the final piece is loaded, and only if it is an accepted file; other
    // files are skipped without a message.
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        std::error_code error;
        // With the error code overload a path that cannot be examined counts as no folder and does
        // not throw out of the loop.
        if (fs::is_directory(pieces[i], error))
            ImportFolder(pieces[i], false);
        else if (SampleBrowserFolders::IsAcceptedFile(pieces[i], extensions))
            ImportSample(pieces[i], false, i + 1 == pieces.size());
    }
    Refresh(true, true);
}

void SampleBrowser::LoadInSampleRoot(const std::string& text)
{
    const std::vector<std::string> pieces = StringSplit::Split(text, '/', StringSplit::kSkipEmpty);
    // Just a bank and a sample name are accepted, as in "Bank/kick.wav"; a deeper or shorter path
    // is ignored.
    if (pieces.size() != 2)
        return;
    OnBankChosen(pieces[0]);
    ChooseSample(pieces[1], pieces[1] == mFolders.GetDefaultSample());
}

void SampleBrowser::RemoveBank(const std::string& name)
{
    if (mCurrentBankList != mUserBankList)
        return;
    const fs::path folder = mFolders.TopFolder(false) / name;
    // Only a real bank folder directly in the user banks, never what a link points at.
    if (!mFolders.MayDeleteBank(folder))
        return;
    // Passing false keeps the deletion from following symbolic links inside the bank. If it fails,
    // the view and the signals are left untouched.
    if (!juce::File(juce::String::fromUTF8(folder.c_str())).deleteRecursively(false))
        return;
    // The shown and the loaded bank are checked separately, since the deleted bank may be either,
    // both or neither.
    if (name == mShownBank)
        ShowList(true, mFolders.GetDefaultBank());
    if (name == mLoadedBank)
    {
        mLoadedTop = mFolders.Top(true);
        mLoadedBank = mFolders.GetDefaultBank();
        mLoadedName.clear();
    }
    // The refresh is posted, not run here: the request can come from a row of the very list that
    // would be refilled, and the row would be destroyed during its own call. JUCE takes ownership
    // of the message.
    postMessage(new SampleBrowserMessage(kBankRemoved));
    mRemovedFolder(folder.generic_string());
}

void SampleBrowser::RemoveSample(const std::string& path)
{
    if (!mFolders.MayDeleteSample(fs::path(path), IsSoundDesignMode()))
        return;
    // JUCE also reports success for a file that no longer exists, so a stale row still leads to a
    // refresh.
    if (!juce::File(juce::String::fromUTF8(path.c_str())).deleteFile())
        return;
    postMessage(new SampleBrowserMessage(kSampleRemoved));
    mRemovedSample(path);
}

void SampleBrowser::handleMessage(const juce::Message& message)
{
    const auto* posted = dynamic_cast<const SampleBrowserMessage*>(&message);
    if (posted == nullptr)
        return;
    // Each removal forces just the list that lost an entry; the other is passed through without
    // force.
    if (posted->mKind == kBankRemoved)
        Refresh(true, false);
    else if (posted->mKind == kSampleRemoved)
        Refresh(false, true);
}

void SampleBrowser::ShowLoadingFailed(const std::string& reason)
{
    // The popup is found in InitAfterAllGUILoaded; a failure reported earlier shows no message.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Loading failed");
    mMessagePopup->SetMessage("Failed to load sample" + (reason.empty() ? std::string(".") : ": " + reason));
    mMessagePopup->SetButton(0, "OK", [] {}, true);
    mMessagePopup->Open("");
}

void SampleBrowser::Open(const std::string& text)
{
    // The place last browsed is kept between openings; the loaded one is used when none has been
    // set yet. The forced refresh follows in either case.
    if (mShownTop.empty() || mShownBank.empty())
        ShowListOf(mLoadedTop, mLoadedBank);
    Refresh(true, true);
    VTopLevelComponent::Open(text);
}

void SampleBrowser::Close(const std::string& text)
{
    setWantsKeyboardFocus(false);
    VTopLevelComponent::Close(text);
}

// Up and down are consumed here and move through the samples by one, crossing banks through Step;
// other keys go to the base class.
bool SampleBrowser::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        Step(-1);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        Step(+1);
        return true;
    }
    return VTopLevelComponent::keyPressed(key);
}

void SampleBrowser::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // The null test matters because a deleted button's pointer is null too, and a null widget
    // would otherwise match it.
    if (widget != nullptr && widget == mCloseButton)
        Close("");
    else if (widget != nullptr && widget == mImportFolderButton)
        mOpenFolderNavigator();
    else if (widget != nullptr && widget == mImportSampleButton)
        mOpenFileNavigator();
    else
        VTopLevelComponent::onSmartComponentClicked(widget, event);
}

void SampleBrowser::onSmartComponentDeleted(SmartComponent* widget)
{
    // Clearing the pointer keeps the destructor from unregistering at a button that is gone.
    for (SmartComponent** button : {&mCloseButton, &mImportFolderButton, &mImportSampleButton})
        if (*button == widget)
            *button = nullptr;
    VTopLevelComponent::onSmartComponentDeleted(widget);
}
}
