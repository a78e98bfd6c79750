#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Lets one of N numbered parameters ("param_prefix" i "param_suffix", i = 1..N) drive the
// others ("linkedcompparamdispatcher"). The status slot names the master (state 3) and links
// (1) or unlinks (0) the others; each change of the master reported to "lcpdParamChanged"
// moves the linked ones by the same amount, to the same value ("absolute_link") or to their
// recorded distance ("keep_diff"). In signal mode it emits "lcpd_updateparam" per follower
// instead of writing it. Message thread only.
class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    LinkedComponentParamDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, bool signalMode, bool absolute,
                                   bool keepDifference);

    // Errors are CExceptions: a missing attribute, a parameter name nobody knows.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // position is 0-based among the N; state 0 unlinks, 1 links, 3 makes it the master.
    void SetStatus(int position, int state);
    void ParamChanged(int paramId, float value);

    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    bool HasMaster() const { return mHasMaster; }
    int32_t GetMaster() const { return mMaster; }
    bool IsLinked(int32_t paramId) const { return mLinks.count(paramId) != 0; }
    float GetDifference(int32_t paramId) const;

private:
    float ValueOf(int32_t paramId);

    int32_t mMaster = -1;
    bool mHasMaster = false;
    std::unordered_map<int32_t, float> mLinks;
    bool mKeepDifference;
    float mMasterValue = -1.0f;
    bool mSignalMode;
    bool mAbsolute;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_float> mUpdateParam;
};
}
