#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "spinner": a busy indicator that turns its drawable's text (an icon glyph) around the centre
// of the text area, one turn per period, in 20 ms ticks, while it is visible and spinning.
// Message thread only.
class Spinner : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    // The period in seconds, positive.
    Spinner(const std::string& name, double period, bool spinning);
    ~Spinner() override;

    // Errors (no "period", a period that is not positive) are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool RegisterSlots(const std::string& name) override;
    void visibilityChanged() override;

    // Off stops and resets the angle; on starts the ticks when the widget is visible.
    void SetSpinning(bool on);
    bool IsSpinning() const { return mSpinning; }
    bool IsTicking() const { return isTimerRunning(); }
    double GetPeriod() const { return mPeriod; }
    // Radians per tick.
    float GetStep() const { return mStep; }
    float GetAngle() const { return mTextRotation; }
    // One tick, as the timer gives it.
    void Tick() { timerCallback(); }

private:
    void timerCallback() override;

    double mPeriod;
    float mStep;
    bool mSpinning;
};
}
