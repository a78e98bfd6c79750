#pragma once

#include <juce_events/juce_events.h>

namespace Velmora::VeziVarozedOra
{
class SliderClock;

// A juce::Timer whose starts and stops go to an injected clock when one is set. The tick is
// timerCallback either way. Message thread only.
class SliderTimer : public juce::Timer
{
public:
    SliderTimer() = default;
    ~SliderTimer() override;

    void Start(int intervalMs);
    void Stop();
    bool IsRunning() const;
    // The clock must outlive the timer or be unset first.
    void SetClock(SliderClock* clock);

private:
    SliderClock* mClock = nullptr; // not owned
};
}
