#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IPollingStatusBar.h"

#include <memory>

namespace Velmora::VeziVarozedOra
{
// The flat horizontal status bar ("progressbar"): the
// filled span of a known value, or a segment sweeping every 2 s for an unknown one. Message
// thread only.
class ProgressBar : public IPollingStatusBar
{
public:
    explicit ProgressBar(const std::string& name) : IPollingStatusBar(name) {}

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetFullHide(bool on) { mFullHide = on; }
    // The filled span [start, end) in pixels for the current state; empty when nothing shows.
    juce::Range<float> GetFilledSpan() const;

    void PaintBackground(juce::Graphics& g) override;

private:
    bool mFullHide = false;
};
}
