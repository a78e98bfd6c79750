#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IStatusBar.h"

#include <memory>

namespace Velmora::VeziVarozedOra
{
// The text status bar ("statusbar"): a JUCE progress bar child that polls the value it is
// shown, with the status text in place of the percentage when asked. Message thread only.
class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& name) : IStatusBar(name) {}
    ~StatusBar() override;

    // "statusbar": the steps of "progressbar" without its two flags.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void HideStatus() override;
    bool IsStatusShown() const override { return mBar != nullptr; }
    void ShowStatus(double* value, bool showPercent, const std::string& text) override;

    juce::ProgressBar* GetJuceBar() const { return mBar.get(); }

private:
    void DropBar();

    // Watches the caller's double; the bar only reads it.
    double mWatchedCopy = 0.0;
    std::unique_ptr<juce::ProgressBar> mBar;
};
}
