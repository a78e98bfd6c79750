#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/graphics/IDrawable.h"

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// A line (with an optional arrow head) a component draws over itself. Its end points are
// given in parent pixels when it is read and then follow the parent's size; its thickness
// stays in pixels.
class DrawableLine : public IDrawable
{
public:
    using Node = rapidxml::xml_node<char>;

    explicit DrawableLine(std::string name) : IDrawable(std::move(name)) {}

    // Reads "x1", "x2", "y1", "y2" (required), "line-color", "line-thickness", "arrow-width"
    // with "arrow-length", "straight-line". Errors are CExceptions.
    static void GetDrawableLineAttribute(DrawableLine& line, const Node* element, const XMLReadContext& context);
    // The end points in parent pixels; throws while the parent has no size.
    void SetRelPoints(int x1, int x2, int y1, int y2);

    void Draw(juce::Graphics& g) override;

    juce::Colour GetColour() const { return mColour; }
    void SetColour(juce::Colour colour) { mColour = colour; }
    float GetThickness() const { return mThickness; }
    bool HasArrow() const { return mArrow; }
    bool IsStraight() const { return mStraight; }

private:
    float mRelX1 = 0.0f;
    float mRelX2 = 0.0f;
    float mRelY1 = 0.0f;
    float mRelY2 = 0.0f;
    float mThickness = 1.0f;
    juce::Colour mColour{0x00FFFFFFu};
    bool mArrow = false;
    bool mStraight = false;
    float mRelArrowWidth = 0.0f;
    float mRelArrowLength = 0.0f;
};
}
