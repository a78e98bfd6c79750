/*
 * Each tick moves the slider's hover amount one step in the chosen direction and repaints it,
 * until the step function reports the end and the timer stops itself.
 */
#include "vezivarozedora/src/widgets/sliders/ISliderTimerHover.h"

#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"

namespace Velmora::VeziVarozedOra
{
void ISliderTimerHover::Restart(bool towardsHovered)
{
    Stop();
    mTowardsHovered = towardsHovered;
    Start(SliderDragEngine::kHoverIntervalMs);
}

void ISliderTimerHover::timerCallback()
{
    bool stop = false;
    const float amount = SliderDragEngine::HoverStep(mSlider.mHoverAmount, mTowardsHovered, stop);
    if (stop)
        Stop();
    // Stored after the stop as well, so the fade ends on its final amount.
    mSlider.mHoverAmount = amount;
    mSlider.repaint();
}
}
