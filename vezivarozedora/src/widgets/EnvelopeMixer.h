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
// A path of five points inside the unit mixing square, shown turned by 45 degrees as a diamond
// ((0, 0) left, (1, 0) top, (1, 1) right, (0, 1) bottom). Each point is an X and a Y parameter
// (list positions 2i, 2i + 1) and is drawn with its own picture; dragging it writes both inside
// one gesture and, with "compute-coeff", the four corner weights of its position (positions
// 10 to 13). Segments are highlighted through slots.
class EnvelopeMixer : public HandleDragView, public DeclarativeUI::IViewControlled
{
public:
    struct Style
    {
        std::string mImagePath;
        int mPrecision = -1;
        int mFinePrecision = -5;
        bool mComputeCoefficients = false;
        juce::Colour mLineColour{0x00000000u};
        juce::Colour mHighlightLineColour{0x00000000u};
        // Outline of the mixing square (the diamond the points move in); transparent: none.
        juce::Colour mAreaColour{0x00000000u};
    };

    // Refuses a list without X0 ... Y4, without the four weights when they are computed, or a
    // precision of 0.
    EnvelopeMixer(const std::string& name, const Style& style, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids);
    ~EnvelopeMixer() override;

    // "envelopemixer"; a missing point picture ends the build.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The ten picture files of an "img-path" prefix, in state-key order.
    static std::vector<std::string> ImageFiles(const std::string& prefix);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;

    void UpdatePoint(int i);
    // Holds the nearest point within reach of a value position and opens its gesture.
    bool SelectPoint(float x, float y) override;
    int NearestPoint(float x, float y) const;
    void WriteParams(int point, float a, float b);
    juce::Point<int> ValueToPixel(float a, float b) const;
    juce::Point<float> PixelToValue(juce::Point<float> pixel) const;
    // 1..4, or 0 when no segment is highlighted.
    int HighlightedSegment() const;
    void SetHighlighted(int segment, bool on);

    std::array<float, 5> mX{};
    std::array<float, 5> mY{};
    std::array<bool, 4> mHighlighted{};
    juce::Colour mLineColour;
    juce::Colour mHighlightLineColour;
    juce::Colour mAreaColour;
    bool mComputeCoefficients = false;
    juce::Point<float> mImageScale;

private:
    juce::Point<float> PointerToValue(juce::Point<float> pointer) const override { return PixelToValue(pointer); }
    void MoveSelectedHandle(juce::Point<float> value, const juce::MouseEvent& e) override;
    void ReleaseSelectedHandle() override;
    int32_t IdAt(int position) const { return GetBindings()[static_cast<std::size_t>(position)].mParamId; }
};
}
