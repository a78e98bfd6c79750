/*
 * Forwards a plain value to ShowStatus and hides the bar when kHideTimer fires.
 */
#include "vezivarozedora/src/widgets/IStatusBar.h"

namespace Velmora::VeziVarozedOra
{
void IStatusBar::ShowValue(double value)
{
    // Copied to a member first, since ShowStatus takes an address that must outlive this call.
    mCurrentValue = value;
    ShowStatus(&mCurrentValue, false, {});
}

void IStatusBar::PaintBackground(juce::Graphics& g)
{
    DrawFill(g, false, false, juce::Colour(kNoColour), false);
}

void IStatusBar::timerCallback(int timerId)
{
    if (timerId == kHideTimer)
        HideStatus();
}
}
