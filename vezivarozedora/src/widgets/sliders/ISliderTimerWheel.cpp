/*
 * Closes the wheel turn's gesture on the first tick, which also stops the timer.
 */
#include "vezivarozedora/src/widgets/sliders/ISliderTimerWheel.h"

#include "vezivarozedora/src/widgets/sliders/ISlider.h"

namespace Velmora::VeziVarozedOra
{
void ISliderTimerWheel::timerCallback()
{
    Stop();
    mSlider.CloseWheelGesture();
}
}
