#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/ClockedMultiTimer.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// The base of the status bars: the progress of a long operation or a short status text. Timer
// 0 hides what is shown; timer 1 is the poll of the polling bars. A value outside 0..1 (NaN
// too) means that the progress is unknown. Message thread only.
class IStatusBar : public DeclarativeUI::SmartComponent, public ClockedMultiTimer
{
public:
    static constexpr int kHideTimer = 0;
    static constexpr int kPollTimer = 1;

    explicit IStatusBar(const std::string& name) : SmartComponent(name) {}

    static bool IsValid(double value) { return value >= 0.0 && value <= 1.0; }

    virtual void HideStatus() { stopTimer(kHideTimer); }
    virtual bool IsStatusShown() const = 0;
    // value points at a double the caller keeps alive while it is shown.
    virtual void ShowStatus(double* value, bool showPercent, const std::string& text) = 0;

    // What other subsystems call to drive a free bar.
    void ShowValue(double value);

    double GetCurrentValue() const { return mCurrentValue; }
    const std::string& GetStatusText() const { return mStatusText; }

    void PaintBackground(juce::Graphics& g) override;
    void timerCallback(int timerId) override;

protected:
    double mCurrentValue = 0.0;
    std::string mStatusText;
};
}
