/*
 * Draws a parameter's value as the hand of a round dial, followed by a fading trail of earlier
 * positions. UpdateViewFromModel turns the normalized value into an angle, PushAngle puts it at
 * the front of a bounded history, and PaintBackground reads that history. PushAngle keeps the
 * angles from rising towards the back, so each wedge of the trail is drawn forward from an older
 * angle to a newer one.
 */
#include "vezivarozedora/src/widgets/LiveClock.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

LiveClock::LiveClock(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

LiveClock::~LiveClock() = default;

std::unique_ptr<SmartComponent> LiveClock::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    auto clock = std::make_unique<LiveClock>(request.mComponentName, &request.mBuilder, parameters.mId);
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, request.mContext, parameters,
                                             *clock, false);
    return clock;
}

const AttributeTable& LiveClock::RegisterAttributes() const
{
    // The base table is asked for by its qualified name, since a plain virtual call would come
    // back into this override.
    static const AttributeTable table(SmartComponent::RegisterAttributes(), "liveclock");
    return table;
}

void LiveClock::PushAngle(float a)
{
    // Pushing 0.5 after 6.0 gives 0.5, 6.0; the older angle then drops a turn to about -0.28, so
    // the wedge spans 0.78 forward. Every older angle moves by the same turn, which keeps the gaps
    // between them.
    mAngles.push_front(a);
    if (mAngles.size() > kHistory)
        mAngles.pop_back();
    // A value that wrapped (or stepped back) keeps the trail running forward to it.
    if (mAngles.size() > 1 && mAngles[1] > mAngles[0])
        for (std::size_t i = 1; i < mAngles.size(); ++i)
            mAngles[i] -= kTurn;
}

void LiveClock::UpdateViewFromModel(int32_t)
{
    if (GetNbParams() == 0)
        return;
    PushAngle(GetController(-1)->GetNormalizedValue() * kTurn);
    repaint();
}

void LiveClock::PaintBackground(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour background = GetBackgroundColour();
    const juce::Colour foreground = GetForegroundColour();
    const juce::PathStrokeType stroke(0.11f * w, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour(background);
    g.fillEllipse(0.0f, 0.0f, w, h);
    const auto darken = [](juce::uint8 c) { return static_cast<juce::uint8>(static_cast<float>(c) * 0.71428573f); };
    juce::Path line;
    line.startNewSubPath(w / 2.0f, 1.0f);
    line.lineTo(w / 2.0f, h / 2.0f);
    g.setColour(juce::Colour::fromRGBA(darken(background.getRed()), darken(background.getGreen()),
                                       darken(background.getBlue()), background.getAlpha()));
    g.strokePath(line, stroke);
    if (mAngles.empty())
        return;
    const std::size_t n = mAngles.size();
    const float t = 0.1f * w;
    const float alpha = static_cast<float>(foreground.getAlpha());
    // Runs from the oldest pair to the newest. With 16 angles and an alpha of 255, the first wedge
    // gets 16 and the last 239; a single angle gives no wedge.
    for (std::size_t i = 1; i < n; ++i)
    {
        juce::Path wedge;
        wedge.addPieSegment(t, t, w - 2.0f * t, h - 2.0f * t, mAngles[n - i], mAngles[n - 1 - i], 0.0f);
        const float a = std::nearbyint(alpha * static_cast<float>(i) / static_cast<float>(n));
        g.setColour(foreground.withAlpha(static_cast<juce::uint8>(std::min(a, 255.0f))));
        g.fillPath(wedge);
    }
    const float a0 = mAngles[0];
    juce::Path hand;
    hand.startNewSubPath(w / 2.0f, h / 2.0f);
    // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise, as
    // addPieSegment does.
    hand.lineTo(w / 2.0f + std::sin(a0) * (w / 2.0f - t), h / 2.0f - std::cos(a0) * (h / 2.0f - t));
    g.setColour(foreground);
    g.strokePath(hand, stroke);
}
}
