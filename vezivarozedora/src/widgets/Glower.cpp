/*
 * Reads a thickness and a colour from a markup element, wraps one child and strokes a glow along
 * that child's outline in the wrapper's background. The thickness starts in pixels; Normalise
 * turns it into a fraction of the height, tried after loading and again at each paint, and
 * painting multiplies it back, so the glow scales with the wrapper.
 */
#include "vezivarozedora/src/widgets/Glower.h"

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"

#include <cfloat>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

Glower::Glower(const std::string& name, float thickness, juce::Colour colour)
    : SmartComponent(name), mThickness(thickness), mColour(colour)
{
}

Glower::~Glower() = default;

std::unique_ptr<SmartComponent> Glower::Create(const WidgetRequest& request)
{
    const Utils::Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const std::string& name = request.mComponentName;
    const float thickness =
        Utils::GetRequiredAttribute<float>("glow-thickness", node, style, context.mNumericConstants, name, FLT_MAX);
    const juce::Colour colour = VColour::GetColourAttribute("glow-color", node, style, context, name);
    return std::make_unique<Glower>(name, thickness, colour);
}

void Glower::Normalise()
{
    // The flag makes the division happen once; a second one would shrink the glow again. A
    // thickness of 8 at height 200 becomes 0.04, which paints as 12 pixels at height 300.
    if (mNormalised || getHeight() < 1)
        return;
    mThickness /= static_cast<float>(getHeight());
    mNormalised = true;
}

void Glower::UpdateAfterChildrenLoading()
{
    Normalise();
    // Having no child throws just as having two or more does.
    if (GetNumSmartChildren() != 1)
        VELMORA_THROW("Glower component " + getName().toStdString() + " must have only one child.");
}

juce::Path Glower::MakeOutline() const
{
    juce::Path path;
    // Any number of children other than one gives an empty path.
    const SmartComponent* child = GetNumSmartChildren() == 1 ? GetChild(0) : nullptr;
    if (child == nullptr)
        return path;
    const juce::Rectangle<float> area = child->getBounds().toFloat();
    const int sides = child->GetCornerFlags();
    const float corner = child->GetCornerSizePixels();
    if (sides == 0 || corner <= 0.0f)
    {
        path.addRectangle(area);
        return path;
    }
    // A corner is rounded as the child's own fill rounds it: when either of its two sides is
    // in the set ("t" rounds both top corners).
    const auto has = [sides](int a, int b) { return (sides & (a | b)) != 0; };
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                             has(VDrawable::kTop, VDrawable::kLeft), has(VDrawable::kTop, VDrawable::kRight),
                             has(VDrawable::kBottom, VDrawable::kLeft), has(VDrawable::kBottom, VDrawable::kRight));
    return path;
}

void Glower::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // A wrapper that had no height at loading gets its fraction here, from the first paint with a
    // height of at least 1.
    Normalise();
    if (GetNumSmartChildren() < 1 || !mNormalised || getHeight() < 1)
        return;
    VLookAndFeel::GetInstance()->StrokePathWithGlow(g, MakeOutline(), 1.0f,
                                                    static_cast<float>(getHeight()) * mThickness, mColour);
}
}
