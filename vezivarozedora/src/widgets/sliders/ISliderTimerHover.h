#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

namespace Velmora::VeziVarozedOra
{
class ISlider;

// The fade of a slider's hover appearance ("hover-animation"): 0.16 per 20 ms tick.
class ISliderTimerHover : public SliderTimer
{
public:
    explicit ISliderTimerHover(ISlider& slider) : mSlider(slider) {}
    ~ISliderTimerHover() override = default;

    void Restart(bool towardsHovered);
    bool GetDirection() const { return mTowardsHovered; }

    void timerCallback() override;

private:
    ISlider& mSlider;
    bool mTowardsHovered = true;
};
}
