#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "custom-shaped-component": a widget whose background is a polygon given by its "point"
// children in pixels at loading time, stretched with the widget afterwards. A closed shape is
// filled, outlined inside and covered with the foreground colour; an open one is only stroked.
class CustomShapedComponent : public DeclarativeUI::SmartComponent
{
public:
    CustomShapedComponent(const std::string& name, std::vector<std::pair<float, float>> points, bool closed);
    ~CustomShapedComponent() override;

    // Throws "CustomShapedComponent <name> needs at least 2 points to be drawn, 3 points if
    // closed" for too few points.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

    const juce::Path& GetUnitShape() const { return mUnitShape; }
    const juce::Path& GetDrawnShape() const { return mDrawnShape; }
    bool IsClosed() const { return mClosed; }
    // The outline's thickness as the border draws it; 0 without a border.
    float OutlineThickness() const;

private:
    std::vector<std::pair<float, float>> mPoints;
    juce::Path mUnitShape;
    juce::Path mDrawnShape;
    bool mClosed = true;
};
}
