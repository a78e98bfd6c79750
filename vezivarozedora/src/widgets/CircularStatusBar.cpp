/*
 * Builds a ring-shaped status bar from its attributes and paints it from the watched value. Create
 * reads the two required ring sizes, lets the shared status bar helper make the widget, and then
 * stores the sizes unscaled; painting multiplies them by the render scale. The fill is drawn
 * first, and a missing value or a hidden bar ends the painting there.
 */
#include "vezivarozedora/src/widgets/CircularStatusBar.h"

#include "vezivarozedora/src/widgets/StatusBarCreation.h"

#include <limits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

std::unique_ptr<SmartComponent> CircularStatusBar::Create(const WidgetRequest& request)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const auto& numbers = request.mContext.mNumericConstants;
    constexpr float kLargest = std::numeric_limits<float>::max();
    const auto radius = Utils::GetRequiredAttribute<float>("radius", request.mElement, style, numbers,
                                                           request.mComponentName, kLargest);
    const auto thickness = Utils::GetRequiredAttribute<float>("thickness", request.mElement, style, numbers,
                                                              request.mComponentName, kLargest);
    std::unique_ptr<SmartComponent> widget = CreateStatusBarWidget<CircularStatusBar>(request);
    // The helper returns the base type; the reference cast throws if the widget is of another
    // class.
    dynamic_cast<CircularStatusBar&>(*widget).SetRing(radius, thickness);
    return widget;
}

void CircularStatusBar::PaintBackground(juce::Graphics& g)
{
    DrawFill(g, false, false, juce::Colour(kNoColour), false);
    if (mWatched == nullptr || !mShown)
        return;
    const double value = *mWatched;
    if (!IsValid(value))
    {
        DrawTextContent(g, false);
        return;
    }
    const float s = GetRenderScale();
    const float r = mRadius * s;
    juce::Path arc;
    // Angles are radians clockwise from the top: 0.25 gives pi/2, a quarter ring ending at 3
    // o'clock.
    arc.addCentredArc(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f, r, r, 0.0f, 0.0f,
                      static_cast<float>(value) * juce::MathConstants<float>::twoPi, true);
    g.setColour(GetForegroundColour());
    g.strokePath(arc, juce::PathStrokeType(mThickness * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
}
