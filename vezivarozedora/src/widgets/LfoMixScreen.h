#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "lfomixscreen": one period of an oscillator whose waves are switched on one by one and summed
// (a rising unipolar saw, a unipolar square, a triangle of 0.8 half-height), as the first
// instrument's LFO plays them. Bound by title to "Saw", "Square" and "Triangle" (a wave sounds
// while its parameter is above half way). The curve is scaled to fit with the zero line drawn;
// with no wave on it is flat at zero. Message thread only.
class LfoMixScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Wave : unsigned
    {
        kSaw = 1u,
        kSquare = 2u,
        kTriangle = 4u,
    };
    static const std::array<const char*, 3> kRoleNames;

    LfoMixScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, const std::vector<std::string>& names);
    ~LfoMixScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The summed output at a phase 0 .. 1 of the period, at full amplitude; the period starts
    // where the saw starts rising.
    static float ValueAt(float phase, unsigned waves);
    // The lowest and highest values of a period.
    static std::pair<float, float> RangeOf(unsigned waves);

    unsigned GetWaves() const { return mWaves; }
    // The y of the curve at a column, in component pixels (y down).
    float CurveY(int column) const;

    void UpdateViewFromModel(int32_t paramId) override;
    // Takes "fg-color" as the curve's colour, so that it is not painted over the whole widget.
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    juce::Colour GetCurveColour() const;

private:
    juce::Colour mCurveColour;
    bool mColourTaken = false;
    std::array<int32_t, 3> mRoleParams{-1, -1, -1};
    unsigned mWaves = 0;
};
}
