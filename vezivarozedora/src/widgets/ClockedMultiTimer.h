#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Velmora::VeziVarozedOra
{
class SliderClock;

// The time source widgets compare their deadlines with; JUCE's millisecond counter when empty.
using MillisecondSource = std::function<uint32_t()>;
uint32_t MillisecondsNow(const MillisecondSource& source);

// A juce::MultiTimer whose timers can be driven by an injected clock (tests step time by
// hand); without one they are JUCE timers. Small integer ids, each ticking timerCallback(id).
// Message thread only.
class ClockedMultiTimer
{
public:
    ClockedMultiTimer() = default;
    virtual ~ClockedMultiTimer();
    ClockedMultiTimer(const ClockedMultiTimer&) = delete;
    ClockedMultiTimer& operator=(const ClockedMultiTimer&) = delete;

    virtual void timerCallback(int timerId) = 0;

    void startTimer(int timerId, int intervalMs);
    void stopTimer(int timerId);
    bool isTimerRunning(int timerId) const;
    // Stops every timer first; the clock must outlive this object or be unset.
    void SetTimerClock(SliderClock* clock);

private:
    class Entry : public SliderTimer
    {
    public:
        Entry(ClockedMultiTimer& owner, int id) : mOwner(owner), mId(id) {}
        void timerCallback() override { mOwner.timerCallback(mId); }

    private:
        ClockedMultiTimer& mOwner;
        int mId;
    };

    // Entries live until destruction, so a tick may stop or restart its own timer.
    std::map<int, std::unique_ptr<Entry>> mTimers;
    SliderClock* mClock = nullptr; // not owned
};
}
