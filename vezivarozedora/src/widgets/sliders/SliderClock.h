#pragma once

namespace Velmora::VeziVarozedOra
{
class SliderTimer;

// What drives the slider timers. Without one a timer runs on JUCE's timer thread messages;
// tests hand in a clock of their own and step time by hand.
class SliderClock
{
public:
    virtual ~SliderClock() = default;
    // Arms the timer to tick every intervalMs from now (replacing an earlier arming).
    virtual void Start(SliderTimer& timer, int intervalMs) = 0;
    virtual void Stop(SliderTimer& timer) = 0;
    virtual bool IsRunning(const SliderTimer& timer) const = 0;

protected:
    SliderClock() = default;
    SliderClock(const SliderClock&) = default;
    SliderClock& operator=(const SliderClock&) = default;
};
}
