#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/IPollingStatusBar.h"

#include <memory>

namespace Velmora::VeziVarozedOra
{
// The ring status bar ("circularstatusbar"): an arc clockwise from 12 o'clock for a known
// value, the status text for an unknown one. Message thread only.
class CircularStatusBar : public IPollingStatusBar
{
public:
    explicit CircularStatusBar(const std::string& name) : IPollingStatusBar(name) {}

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetRing(float radius, float thickness)
    {
        mRadius = radius;
        mThickness = thickness;
    }
    float GetRadius() const { return mRadius; }
    float GetThickness() const { return mThickness; }

    void PaintBackground(juce::Graphics& g) override;

private:
    float mRadius = 0.0f;
    float mThickness = 1.0f;
};
}
