/*
 * Paints a widget as a polygon that follows its size. Create reads the points,
 * UpdateAfterChildrenLoading turns them into fractions of the size at that moment, and
 * LayoutChildren scales these fractions to the current size and rounds the corners.
 * PaintBackground uses only that scaled shape, so a change to the points or the unit shape shows
 * only after another LayoutChildren.
 */
#include "vezivarozedora/src/widgets/CustomShapedComponent.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <limits>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != VDrawable::kNoColour;
}
}

CustomShapedComponent::CustomShapedComponent(const std::string& name, std::vector<std::pair<float, float>> points,
                                             bool closed)
    : SmartComponent(name), mPoints(std::move(points)), mClosed(closed)
{
    // Tests the member, as the parameter has been moved from. UpdateAfterChildrenLoading relies on
    // this check when it reads mPoints[0].
    if (mPoints.size() < 2 || (mClosed && mPoints.size() < 3))
        VELMORA_THROW("CustomShapedComponent " + name + " needs at least 2 points to be drawn, 3 points if closed");
}

CustomShapedComponent::~CustomShapedComponent() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> CustomShapedComponent::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const auto* element = request.mElement;
    const std::string nodeName(element->name(), element->name_size());
    bool closed = true;
    // Without the attribute the shape is closed. The points keep their document order, which is
    // the order the outline is drawn in.
    if (const Utils::Attribute* a = Utils::FindAttribute("closed-shape", element, nullptr); a != nullptr)
        closed = xml_tools::GetAttributeOrDefault(a, nodeName, context.mNumericConstants);
    std::vector<std::pair<float, float>> points;
    const float maximum = std::numeric_limits<float>::max();
    for (const auto* child = element->first_node("point"); child != nullptr; child = child->next_sibling("point"))
    {
        const float x = Utils::GetRequiredAttribute<float>("x", child, nullptr, context.mNumericConstants, "", maximum);
        const float y = Utils::GetRequiredAttribute<float>("y", child, nullptr, context.mNumericConstants, "", maximum);
        points.emplace_back(x, y);
    }
    return std::make_unique<CustomShapedComponent>(request.mComponentName, std::move(points), closed);
}

void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    // The points are in pixels at this size: the unit shape keeps them as fractions of it. A
    // second loading pass replaces the shape rather than adding a copy of it.
    mUnitShape.clear();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w > 0.0f && h > 0.0f)
    {
        // In a widget of 200 x 100 the point (50, 20) is kept as (0.25, 0.2); at 400 x 100 it is
        // then drawn at (100, 20). An empty widget is left without a shape, which avoids a
        // division by zero.
        mUnitShape.startNewSubPath(mPoints[0].first / w, mPoints[0].second / h);
        for (std::size_t i = 1; i < mPoints.size(); ++i)
            mUnitShape.lineTo(mPoints[i].first / w, mPoints[i].second / h);
        if (mClosed)
            mUnitShape.closeSubPath();
    }
    LayoutChildren();
}

void CustomShapedComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mDrawnShape.clear();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w > 0.0f && h > 0.0f)
    {
        mDrawnShape.addPath(mUnitShape, juce::AffineTransform::scale(w, h));
        // Rounded after scaling, so the radius stays in pixels and the corners aren't stretched
        // with the widget.
        const float r = GetCornerSizePixels();
        if (r > 0.0f)
            mDrawnShape = mDrawnShape.createPathWithRoundedCorners(r);
    }
    repaint();
}

float CustomShapedComponent::OutlineThickness() const
{
    return HasBorder() ? GetBorderThicknessPixels() : 0.0f;
}

void CustomShapedComponent::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<int> area = getLocalBounds();
    const juce::Graphics::ScopedSaveState state(g);
    if (mClosed)
    {
        // From here on the polygon limits all drawing, which is why filling the whole rectangle
        // colours just the shape, and why the text is cut at its edge. The saved state lifts the
        // clip again on return.
        g.reduceClipRegion(mDrawnShape);
        if (IsSet(GetBackgroundColour()))
        {
            g.setColour(GetBackgroundColour());
            g.fillRect(area);
        }
    }
    // A stroke is centred on its path: a closed shape with thickness 3 is stroked 6 wide, and the
    // inner 3 show.
    const float t = OutlineThickness();
    // The clip hides the outer half of a closed shape's outline.
    const float width = mClosed ? 2.0f * t : t;
    if (width > 0.0f && IsSet(GetBorderColour()) && !g.isClipEmpty())
    {
        juce::Path outline;
        juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath(outline, mDrawnShape, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
        if (!outline.isEmpty())
        {
            g.setColour(GetBorderColour());
            g.fillPath(outline);
        }
    }
    DrawTextContent(g, false);
    // Comes last so that it covers the text and outline too; an open shape has no clip to confine
    // it and skips it.
    if (mClosed && IsSet(GetForegroundColour()))
    {
        g.setColour(GetForegroundColour());
        g.fillRect(area);
    }
}
}
