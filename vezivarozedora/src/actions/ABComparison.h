#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IUndoSystem;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
// Two versions of the instrument's settings ("abcomparison"): the live one and a kept copy of
// the other. "SwitchStates" exchanges them, "DuplicateState" copies the live state over the
// other; each is one undo step. The last bound parameter is the A/B view parameter, which only
// the undo and redo of a switch change here. Nothing is saved. Message thread only.
class ABComparison : public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static constexpr std::size_t kDataBufferSize = 5120;
    using DataBuffer = std::array<uint8_t, kDataBufferSize>;

    // paramIds: the compared parameters, then the A/B view parameter.
    ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds);
    ~ABComparison() override;

    // The element "abcomparison". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // The existing parameters up to lastVst (host-visible) and lastInternal (internal, as
    // unsigned ids) that presets keep and comparisons do not exclude, then abView.
    static std::vector<int32_t> ChooseParams(DeclarativeUI::IParameterControllerGenerator& generator, uint32_t lastVst,
                                             uint32_t lastInternal, int32_t abView);

    void SwitchStates();
    void DuplicateState();

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    int32_t GetABViewParam() const { return mABView; }
    const std::map<int32_t, float>& GetLiveValues() const { return mLiveValues; }
    const std::map<int32_t, float>& GetOtherValues() const { return mOtherValues; }
    const DataBuffer* GetOtherData(int32_t id) const;
    const DataBuffer* GetLiveData(int32_t id) const;

private:
    WrapperLib::IUndoSystem* GetUndoSystem();
    void Switch();
    void Duplicate(bool withUndo);
    // Copies the parameter's current data into the buffer; never more than the buffer holds.
    std::size_t CopyData(int32_t id, DataBuffer& buffer);
    std::size_t CurrentDataLength(int32_t id);

    int32_t mABView = -1;
    std::map<int32_t, float> mLiveValues;
    std::map<int32_t, float> mOtherValues;
    std::map<int32_t, std::unique_ptr<DataBuffer>> mLiveData;
    std::map<int32_t, std::unique_ptr<DataBuffer>> mTrackedData;
    std::map<int32_t, std::unique_ptr<DataBuffer>> mOtherData;
    bool mSwitching = false;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mStartSwitchingStates;
    // Undo steps outlive the editor in the controller's history: they hold this only weakly.
    std::shared_ptr<ABComparison*> mSelf;
};
}
