#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/SampleFile.h"
#include "vezivarozedora/src/widgets/SampleWidgetMath.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class IMessagePopup;
class MessagePopup;

// The checking side of a sample loader: a button that opens a chosen file, refuses it when its
// duration lies outside the configured limits (in the editor's "MessagePopup") and otherwise
// hands it on to LoadSample. Listens to the samples manager from construction to destruction.
// Message thread only.
class ISampleLoader : public Button, public WrapperLib::ISamplesManager::IListener
{
public:
    // Throws CException "[SAMPLE LOADER] Unable to find samples manager" without a manager.
    ISampleLoader(const std::string& name, WrapperLib::ISamplesManager* manager);
    ~ISampleLoader() override;

    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    // Finds the editor's "MessagePopup" when refusals are shown; std::runtime_error
    // "Mandatory component MessagePopup not found" without one.
    void InitAfterAllGUILoaded() override;

    // Checks, then loads; true when the load left no error. A failure of the sample-file
    // library is reported like a file that cannot be opened.
    virtual bool LoadSampleChecked(const std::string& path);
    virtual void LoadSample(const std::string& path) = 0;
    // Codes 0 and 9 are success; any other sets the status text "Error" and logs the code's text.
    virtual void SetLoadStatus(int32_t status, const std::string& path);

    // The slots: library failures are reported, never thrown into the host's loop.
    void FileSelected(const std::string& path);
    void FileSelectedChecked(const std::string& path);

    void SetDurationLimits(uint64_t minimumMs, uint64_t maximumMs)
    {
        mMinimumMs = minimumMs;
        mMaximumMs = maximumMs;
    }
    void SetShowPopup(bool on) { mShowPopup = on; }
    uint64_t GetMinimumMs() const { return mMinimumMs; }
    uint64_t GetMaximumMs() const { return mMaximumMs; }
    bool GetShowPopup() const { return mShowPopup; }
    const std::string& GetStatusText() const { return mStatusText; }
    // The popup as the dialog class behind it, for callers that know that class; none before
    // the lookup.
    template <typename Popup = MessagePopup>
    Popup* GetMessagePopup() const
    {
        return dynamic_cast<Popup*>(mPopup);
    }
    WrapperLib::ISamplesManager& GetSamplesManager() const { return *mManager; }

protected:
    // In the popup when there is one (titled "Error"), else logged.
    void Report(const std::string& message);
    void EmitSampleLoaded();
    void PaintBackground(juce::Graphics& g) override;

private:
    SampleFile mFile;
    uint64_t mMaximumMs = SampleWidgetMath::kNoMaximumDuration;
    uint64_t mMinimumMs = 0;
    IMessagePopup* mPopup = nullptr;
    bool mShowPopup = true;
    WrapperLib::ISamplesManager* mManager;
    std::string mStatusText;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mSampleLoaded;
};
}
