#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

namespace Velmora::VeziVarozedOra
{
class ISlider;

// Closes the host gesture of a wheel turn once the wheel has rested a while, so that the clicks
// of one turn reach the host as one edit.
class ISliderTimerWheel : public SliderTimer
{
public:
    // The rest after the last wheel click that ends a turn.
    static constexpr int kRestMs = 400;

    explicit ISliderTimerWheel(ISlider& slider) : mSlider(slider) {}
    ~ISliderTimerWheel() override = default;

    void timerCallback() override;

private:
    ISlider& mSlider;
};
}
