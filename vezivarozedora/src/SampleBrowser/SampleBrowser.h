#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/SampleBrowser/SampleBankList.h"
#include "vezivarozedora/src/SampleBrowser/SampleBrowserFolders.h"
#include "vezivarozedora/src/SampleBrowser/SampleList.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MessagePopup;

// The sample browser panel ("samplebrowser"): bank lists of the factory and user banks of the
// samples folder and the sample list of the shown bank. It writes the chosen sample's path
// into the bound sample parameter (single mode, or the current slot's of several), follows
// that parameter to show where its sample lies, steps across banks, imports files and folders
// into user banks and deletes user banks and samples after the list's confirmation. The lists
// and buttons are its children in the GUI document, found by name. Message thread only.
class SampleBrowser : public VTopLevelComponent,
                      public DeclarativeUI::IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      public juce::MessageListener
{
public:
    // What a posted refresh refills after a removal.
    class SampleBrowserMessage : public juce::Message
    {
    public:
        explicit SampleBrowserMessage(int kind) : mKind(kind) {}
        const int mKind;
    };
    static constexpr int kBankRemoved = 0;
    static constexpr int kSampleRemoved = 1;

    struct Settings
    {
        std::string mRoot;
        std::string mDefaultBank;
        std::string mDefaultSample;
        std::string mDefaultUserBank;
        std::string mSubFolder;
    };

    // params: the sample parameter, or the slot parameter then one sample parameter per slot.
    // CException for a slot count that does not match, a sample parameter that holds no
    // data, or no samples folder.
    SampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& params, const Settings& settings);
    ~SampleBrowser() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool RegisterSlots(const std::string& name) override;
    using DeclarativeUI::IViewControlled::RegisterSlots;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void Open(const std::string& text) override;
    void Close(const std::string& text) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void handleMessage(const juce::Message& message) override;

    void OnBankChosen(const std::string& bank) override;
    void OnRemoveBank(const std::string& bank) override { RemoveBank(bank); }
    void OnSampleChosen(const std::string& path, bool isDefault) override { ChooseSample(path, isDefault); }
    void OnRemoveSample(const std::string& path) override { RemoveSample(path); }
    void OnSampleDoubleClicked() override { Close(""); }

    void Refresh(bool forceBanks, bool forceSamples);
    void ShowList(bool factory, const std::string& bank);
    void ShowListOf(const std::string& top, const std::string& bank);
    void ViewList(int v);
    void ChooseSample(const std::string& path, bool isDefault);
    void Step(int delta);
    void ImportFolder(const std::string& path, bool refresh);
    void ImportSample(const std::string& path, bool refresh, bool load);
    void ImportSamples(const std::string& text);
    void ImportMany(const std::string& text);
    void LoadInSampleRoot(const std::string& text);
    void RemoveBank(const std::string& name);
    void RemoveSample(const std::string& path);
    void ShowLoadingFailed(const std::string& reason);

    const SampleBrowserFolders& GetFolders() const { return mFolders; }
    const std::string& GetShownTop() const { return mShownTop; }
    const std::string& GetShownBank() const { return mShownBank; }
    const std::string& GetLoadedTop() const { return mLoadedTop; }
    const std::string& GetLoadedBank() const { return mLoadedBank; }
    const std::string& GetLoadedName() const { return mLoadedName; }
    bool IsSingleMode() const { return mSingleMode; }
    SampleBankList* GetCurrentBankList() const { return mCurrentBankList; }
    SampleBankList* GetFactoryBankList() const { return mFactoryBankList; }
    SampleBankList* GetUserBankList() const { return mUserBankList; }
    SampleList* GetSampleList() const { return mSampleList; }
    // The sample parameter of the current slot.
    int32_t CurrentSampleParam();

private:
    bool IsSoundDesignMode();
    std::string ReadValue(int32_t paramId);
    // Chooses the bank row i of the current bank list as a click would; the sample list's row
    // count after it.
    int MoveBankTo(int i);
    void ChooseRow(std::size_t row);

    bool mSingleMode;
    int mSampleParamCount;
    std::vector<int32_t> mParams;
    SampleBrowserFolders mFolders;
    std::string mLoadedTop;
    std::string mLoadedBank;
    std::string mLoadedName;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mFileNameChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenFolderNavigator;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenFileNavigator;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mRemovedSample;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mRemovedFolder;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSwitchedToFactoryBankList;
    std::string mShownTop;
    std::string mShownBank;
    bool mShownFactory = true;
    SampleBankList* mCurrentBankList = nullptr;
    SampleList* mSampleList = nullptr;
    SampleBankList* mFactoryBankList = nullptr;
    SampleBankList* mUserBankList = nullptr;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    bool mSlotChange = false;
    bool mSwitching = false;
};
}
