/*
 * Glides the slider from its released view value to the default in one-shot steps: each tick stops
 * the timer, sets one value and starts the next interval while steps remain.
 */
#include "vezivarozedora/src/widgets/sliders/ISliderTimerReset.h"

#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
void ISliderTimerReset::Restart(float releaseValue)
{
    Stop();
    mStepsLeft = SliderDragEngine::ResetSteps(mDurationMs);
    mReleaseValue = releaseValue;
    if (mDurationMs > 0)
        Start(std::min(mDurationMs, SliderDragEngine::kResetStepMs));
}

void ISliderTimerReset::timerCallback()
{
    Stop();
    float target = static_cast<float>(mSlider.GetParamDefaultValue(-1));
    // The glide runs in view values, so on a reversed slider a default of 0.25 becomes a target of
    // 0.75.
    if (mSlider.mReverse)
        target = 1.0f - target;
    const int steps = SliderDragEngine::ResetSteps(mDurationMs);
    mSlider.QuantizeForParam(SliderDragEngine::ResetStepValue(target, mReleaseValue, mStepsLeft, steps));
    if (mStepsLeft > 1)
    {
        const int next = SliderDragEngine::ResetNextInterval(mDurationMs, mStepsLeft);
        --mStepsLeft;
        Start(next);
    }
}
}
