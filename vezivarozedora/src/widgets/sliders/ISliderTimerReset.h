#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

namespace Velmora::VeziVarozedOra
{
class ISlider;

// The glide of a slider's main parameter back to its default after a release
// ("automatic-reset-ms"), in steps of about 10 ms.
class ISliderTimerReset : public SliderTimer
{
public:
    explicit ISliderTimerReset(ISlider& slider) : mSlider(slider) {}
    ~ISliderTimerReset() override = default;

    // 0 (no glide) until the slider's setting is given.
    void SetDuration(int durationMs) { mDurationMs = durationMs; }
    int GetDuration() const { return mDurationMs; }
    int GetStepsLeft() const { return mStepsLeft; }
    float GetReleaseValue() const { return mReleaseValue; }
    // Starts the glide over from the released view value (nothing moves for a duration of 0).
    void Restart(float releaseValue);

    void timerCallback() override;

private:
    ISlider& mSlider;
    int mDurationMs = 0;
    int mStepsLeft = 0;
    float mReleaseValue = 0.0f;
};
}
