#include "vezivarozedora/src/graphics/DrawableLine.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/graphics/DrawableKeywords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;
using namespace DrawableKeywords;

namespace
{
// The C text-to-integer reading (leading number, else 0), kept within int.
int LeadingInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
}

void DrawableLine::GetDrawableLineAttribute(DrawableLine& line, const Node* element, const XMLReadContext& context)
{
    line.CheckParentBounds();
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto coordinate = [&](const std::string& name) {
        return Utils::GetRequiredAttribute<int>(name, element, style, context.mNumericConstants, "", INT_MAX);
    };
    const int x1 = coordinate(kX1);
    const int x2 = coordinate(kX2);
    const int y1 = coordinate(kY1);
    const int y2 = coordinate(kY2);
    line.SetRelPoints(x1, x2, y1, y2);

    if (const auto* colour = Utils::FindAttribute(kLineColor, element, style))
        line.mColour = VColour::GetColourFromAttribute(colour, context);
    if (const auto* thickness = Utils::FindAttribute(kLineThickness, element, style))
        line.mThickness = static_cast<float>(std::atof(xml_tools::AttributeValue(thickness).c_str()));
    const auto* arrowWidth = Utils::FindAttribute(kArrowWidth, element, style);
    const auto* arrowLength = Utils::FindAttribute(kArrowLength, element, style);
    if (arrowWidth != nullptr && arrowLength != nullptr)
    {
        line.mArrow = true;
        line.mRelArrowWidth = static_cast<float>(LeadingInt(xml_tools::AttributeValue(arrowWidth))) /
                              static_cast<float>(line.mParentBounds.getWidth());
        line.mRelArrowLength = static_cast<float>(LeadingInt(xml_tools::AttributeValue(arrowLength))) /
                               static_cast<float>(line.mParentBounds.getHeight());
    }
    const auto* straight = Utils::FindAttribute(kStraightLine, element, style);
    line.mStraight = straight != nullptr &&
                     xml_tools::ReadAttributeValue(straight, xml_tools::NameOf(element), context, context.mTextConstants);
}

void DrawableLine::SetRelPoints(int x1, int x2, int y1, int y2)
{
    const int pw = mParentBounds.getWidth();
    const int ph = mParentBounds.getHeight();
    if (pw == 0 || ph == 0)
        VELMORA_THROW("Parent Bounds should be defined before parsing the line");
    mRelX1 = static_cast<float>(x1) / static_cast<float>(pw);
    mRelX2 = static_cast<float>(x2) / static_cast<float>(pw);
    mRelY1 = static_cast<float>(y1) / static_cast<float>(ph);
    mRelY2 = static_cast<float>(y2) / static_cast<float>(ph);
}

void DrawableLine::Draw(juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState save(g);
    g.setColour(mColour);
    const float w = static_cast<float>(mParentBounds.getWidth());
    const float h = static_cast<float>(mParentBounds.getHeight());
    const float x1 = w * mRelX1;
    const float y1 = h * mRelY1;
    const float x2 = w * mRelX2;
    const float y2 = h * mRelY2;
    const float t = mThickness;

    if (mStraight && (x1 == x2 || y1 == y2) && !(x1 == x2 && y1 == y2))
    {
        // Whole pixels, so a thin rule stays crisp. A line drawn backwards covers the same pixels.
        const int half = static_cast<int>(std::floor(t / 2.0f));
        const int thick = static_cast<int>(std::round(t));
        juce::Rectangle<int> rule;
        if (y1 == y2)
            rule = {static_cast<int>(std::min(x1, x2)), static_cast<int>(y1) - half,
                    static_cast<int>(std::max(x1, x2)) - static_cast<int>(std::min(x1, x2)), thick};
        else
            rule = {static_cast<int>(x1) - half, static_cast<int>(std::min(y1, y2)), thick,
                    static_cast<int>(std::max(y1, y2)) - static_cast<int>(std::min(y1, y2))};
        g.fillRect(rule);
        return;
    }
    const juce::Line<float> line(x1, y1, x2, y2);
    if (mArrow)
    {
        g.drawArrow(line, t, w * mRelArrowWidth, h * mRelArrowLength);
        return;
    }
    juce::Path path;
    path.addLineSegment(line, t);
    if (!g.isClipEmpty())
        g.fillPath(path);
}
}
