#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
class ButtonControlled;

// The automatic reset of a parameter-bound button: once its parameter left the on value, the
// button fades from full alpha in steps of 10 ms and shows off about halfway through the
// duration; the parameter is not touched. The steps are scheduled by a JUCE timer, or by a
// clock a test drives by hand. Message thread only.
class ButtonTimerReset : public juce::Timer
{
public:
    // What schedules the steps.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual void Start(ButtonTimerReset& timer, int milliseconds) = 0;
        virtual void Stop(ButtonTimerReset& timer) = 0;
        virtual bool IsRunning(const ButtonTimerReset& timer) const = 0;
    };

    explicit ButtonTimerReset(ButtonControlled* owner);
    ~ButtonTimerReset() override;
    ButtonTimerReset(const ButtonTimerReset&) = delete;
    ButtonTimerReset& operator=(const ButtonTimerReset&) = delete;

    // None: the JUCE timer.
    void SetClock(Clock* clock);
    void SetDuration(int32_t milliseconds) { mDuration = milliseconds; }
    int32_t GetDuration() const { return mDuration; }

    // Starts the fade from the button's current state; a duration below 1 ms switches it off
    // at once.
    void Begin();
    void Cancel();
    bool IsRunning() const;
    int32_t GetRemainingSteps() const { return mRemainingSteps; }

    // One step.
    void timerCallback() override;

private:
    int32_t TotalSteps() const;
    void Schedule(int milliseconds);

    ButtonControlled* mOwner; // not owned
    int32_t mDuration = 0;
    int32_t mRemainingSteps = 0;
    float mStartLevel = 0.0f;
    Clock* mClock = nullptr; // not owned
};
}
