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
// A five-point envelope drawn straight from eleven parameters taken by position (start level,
// three timed points with their levels, a release time and end level, an alternative release
// time and its selector): a line through four handles, a fixed sustain plateau and a curved
// release. Each handle drags its segment's time horizontally and its level vertically, inside
// one edit gesture per parameter; the right button or ctrl drags finely.
class EnvelopeEditor : public HandleDragView, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kParamCount = 11;

    struct Style
    {
        bool mLockLastLevel = false;
        juce::Colour mLineColour{0x00000000u};
        int mPrecision = -1;
        int mFinePrecision = -5;
        // Pointer travel in pixels for a time's whole range at the normal precision; 0: the
        // time follows the view's time axis.
        float mTimeDragPixels = 0.0f;
    };

    // Fewer than eleven parameters or a precision of 0 is refused.
    EnvelopeEditor(const std::string& name, const Style& style, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids);
    ~EnvelopeEditor() override;

    // "envelopeeditor".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;

    void UpdatePoint(int i);
    // Holds the nearest handle within reach of a value position (and opens its gesture).
    bool SelectPoint(float x, float y) override;
    // The handle nearest a value position within reach, without holding it; -1 for none.
    int NearestHandle(float x, float y) const;
    juce::Point<float> HandleValue(int handle) const;
    int Px(float x) const;
    int Py(float y) const;
    juce::Point<float> MouseToValue(juce::Point<float> mouse) const;
    float GetTimeDragPixels() const { return mTimeDragPixels; }

    float mXMin = -0.05f;
    float mXRange = 4.29f;
    float mYMax = 1.03f;
    float mYRange = 1.06f;
    float mSustainWidth = 0.2f;
    std::array<float, 4> mTimes{};
    std::array<float, 5> mLevels{};
    std::array<float, 6> mPointX{};
    int mReleaseSelector = 0;
    juce::Colour mLineColour;
    bool mLockLastLevel = false;
    int mHandleSize = 0;

private:
    juce::Point<float> PointerToValue(juce::Point<float> pointer) const override { return MouseToValue(pointer); }
    void MoveSelectedHandle(juce::Point<float> value, const juce::MouseEvent& e) override;
    void ReleaseSelectedHandle() override;
    float Value(int position);
    void Write(int position, float value);
    std::vector<int> HandlePositions(int handle) const;
    void UpdatePointX();

    float mTimeDragPixels = 0.0f;
};
}
