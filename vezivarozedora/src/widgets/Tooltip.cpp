/*
 * Shows a text bubble on the desktop and hides it by polling a clock. ShowAt lays out the text and
 * clears mExpiryTime, HideAfter sets it and starts the timer, and timerCallback fades the bubble
 * once that time has passed. Zero means that no hide is pending.
 */
#include "vezivarozedora/src/widgets/Tooltip.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
Tooltip::Tooltip()
{
    setAlwaysOnTop(true);
    // No drop shadow from the look-and-feel.
    setComponentEffect(nullptr);
}

Tooltip::~Tooltip()
{
    Stop();
}

void Tooltip::SetClock(SliderClock* clock, MillisecondSource now)
{
    SliderTimer::SetClock(clock);
    mNow = std::move(now);
}

void Tooltip::ShowAt(juce::Component* target, const juce::String& text)
{
    // The layout comes before setPosition, which sizes the bubble through getContentSize and so
    // from mLayout.
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, juce::Font(14.0f));
    mLayout.createLayoutWithBalancedLineLengths(attributed, kMaxTextWidth);
    // A bubble shown again stays: its pending hide and any fade-out end here.
    mExpiryTime = 0;
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    if (target != nullptr)
        setPosition(target);
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    toFront(false);
    setVisible(true);
    setAlpha(1.0f);
    repaint();
}

void Tooltip::HideAfter(int delayMs)
{
    // A delay below 1 still waits for the next timer check; nothing is hidden inside this call.
    mExpiryTime = Now() + static_cast<uint32_t>(delayMs < 1 ? 0 : delayMs);
    if (!IsRunning())
        Start(kCheckIntervalMs);
}

void Tooltip::getContentSize(int& width, int& height)
{
    width = static_cast<int>(mLayout.getWidth()) + 16;
    height = static_cast<int>(mLayout.getHeight()) + 16;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    mLayout.draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    mExpiryTime = 0;
    if (!IsRunning())
        Start(kCheckIntervalMs);
}

void Tooltip::timerCallback()
{
    if (mExpiryTime == 0)
        return;
    // Counter differences stay right across its wrap.
    if (static_cast<int32_t>(Now() - mExpiryTime) >= 0)
    {
        Stop();
        mExpiryTime = 0;
        juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeOutMs);
    }
}
}
