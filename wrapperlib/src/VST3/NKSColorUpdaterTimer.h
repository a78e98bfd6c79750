#pragma once

#include <juce_events/juce_events.h>

namespace Velmora::WrapperLib
{
class BaseController;

// One-shot: a while after the editor opens inside a host with the NKS integration, slot 0's
// parameters announce their values again so the host picks up the key colours the editor set.
class NKSColorUpdaterTimer : public juce::Timer
{
public:
    static constexpr int kPeriodMilliseconds = 500;
    // What the parameters are told the announcement came from.
    static constexpr unsigned kRefreshSource = 2;

    explicit NKSColorUpdaterTimer(BaseController& owner) : mOwner(owner) {}
    ~NKSColorUpdaterTimer() override { stopTimer(); }

    void timerCallback() override;

private:
    BaseController& mOwner;
};
}
