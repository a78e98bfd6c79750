#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
struct CablePoint;

// The drawing of one patch cable: a polyline through its points stroked as a shaded tube, from
// a dark edge to a light core. Takes no mouse clicks, so jacks under a cable stay reachable.
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    static constexpr std::size_t kPointCount = 40;

    // One stroke of the tube, outermost first.
    struct Layer
    {
        float mWidth;
        int mShade;
        juce::Colour mColour;
    };

    explicit CableStyle(const std::string& name);
    ~CableStyle() override;

    void PaintBackground(juce::Graphics& g) override;
    // The tube's thickness; the component's own size follows the points.
    void SetWidth(int w) override;
    int GetThickness() const { return mThickness; }

    // Rebuilds the shading table from the base colour.
    void SetColour(juce::Colour base);
    const std::array<juce::Colour, 256>& GetShades() const { return mShades; }
    // The strokes PaintBackground makes for the current thickness.
    std::vector<Layer> GetLayers() const;

    // Takes the rounded positions of the points (in the parent's coordinates), moves the
    // component over them and repaints what the old and new segments cover.
    void UpdatePath(const std::vector<CablePoint>& points);
    const std::array<juce::Point<int>, kPointCount>& GetDrawnPositions() const { return mDrawnPositions; }
    const juce::Path& GetPath() const { return mPath; }

private:
    std::array<juce::Colour, 256> mShades{};
    int mThickness = 5;
    std::size_t mPointCount = kPointCount;
    std::array<juce::Point<int>, kPointCount> mDrawnPositions{};
    juce::Path mPath;
};
}
