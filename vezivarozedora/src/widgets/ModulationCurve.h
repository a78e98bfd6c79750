#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/HandleDragView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A transfer curve of three handles over four parameters (start level, middle X and Y, end
// level): a quadratic curve from the start handle at x 0 to the end handle at x 1 with the
// middle handle as its control point, over two axis arrows. Dragging a handle writes its
// parameters inside one edit gesture.
class ModulationCurve : public HandleDragView, public DeclarativeUI::IViewControlled
{
public:
    struct Colours
    {
        juce::Colour mLine{0x00000000u};
        juce::Colour mArrow{0x00000000u};
        juce::Colour mBackground{0x00000000u};
    };

    ModulationCurve(const std::string& name, const Colours& colours,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids);
    ~ModulationCurve() override;

    // "modulation-curve": four bound parameters (fewer is refused) and the three colours.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintBackground(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;

    // Value to pixel and back.
    juce::Point<int> ValueToPixel(float x, float y) const;
    juce::Point<float> PixelToValue(juce::Point<float> pixel) const;
    // 1 start, 2 middle, 3 end; -1 when every handle is farther than the hit radius.
    int HitTest(float x, float y) const;
    // Holds the handle HitTest finds and opens its gestures.
    bool SelectPoint(float x, float y) override;
    int GetActiveHandle() const { return mSelectedPoint; }

    std::array<int32_t, 4> mParamIds{-1, -1, -1, -1};
    float mStartY = 0.0f;
    float mMiddleX = 0.0f;
    float mMiddleY = 0.0f;
    float mEndY = 0.0f;
    juce::Colour mLineColour;
    juce::Colour mArrowColour;
    juce::Colour mBackgroundColour;
    float mViewMinX = -0.055f;
    // -0.055 .. 1.045, the span stored as the slightly short float the curve always used.
    float mViewRangeX = 1.0999999f;
    float mViewMinY = -0.1f;
    float mViewRangeY = 1.2f;
    float mViewMaxY = 1.1f;

private:
    juce::Point<float> PointerToValue(juce::Point<float> pointer) const override { return PixelToValue(pointer); }
    void HandlePressed(juce::Point<float> value) override;
    void MoveSelectedHandle(juce::Point<float> value, const juce::MouseEvent& e) override;
    void ReleaseSelectedHandle() override;
    void ReadValues();
    void Write(int slot, float value);
    void SetHandle(float x, float y);
    std::vector<int> HandleSlots(int handle) const;
};
}
