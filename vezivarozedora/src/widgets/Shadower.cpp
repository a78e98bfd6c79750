#include "vezivarozedora/src/widgets/Shadower.h"

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

Shadower::Shadower(const std::string& name, float offsetX, float offsetY, float radius, float alpha, bool clipShadow)
    : SmartComponent(name), ISmartComponentListener(name), mOffsetX(offsetX), mOffsetY(offsetY), mRadius(radius),
      mAlpha(alpha), mClipShadow(clipShadow)
{
}

Shadower::~Shadower()
{
    if (GetNumSmartChildren() == 1)
        SmartComponent::RemoveListener(GetChild(0), this);
}

std::unique_ptr<SmartComponent> Shadower::Create(const WidgetRequest& request)
{
    const Utils::Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const float radius = Utils::GetAttribute<float>("radius", node, style, 4.0f, numbers, FLT_MAX);
    const float offsetX = Utils::GetAttribute<float>("off-x", node, style, 2.0f, numbers, FLT_MAX);
    const float offsetY = Utils::GetAttribute<float>("off-y", node, style, 2.0f, numbers, FLT_MAX);
    const float alpha = Utils::GetAttribute<float>("alpha", node, style, 0.4f, numbers, FLT_MAX);
    const bool clip = Utils::GetAttribute<bool>("clip-shadow", node, style, false, numbers, true);
    const int mode = Utils::GetAttribute<int>("toggle-mode", node, style, 1, numbers, INT_MAX);
    auto shadower = std::make_unique<Shadower>(request.mComponentName, offsetX, offsetY, radius, alpha, clip);
    shadower->SetToggleMode(mode);
    return shadower;
}

void Shadower::Normalise()
{
    if (mNormalised || getHeight() < 1)
        return;
    const float h = static_cast<float>(getHeight());
    mRadius /= h;
    mOffsetX /= h;
    mOffsetY /= h;
    mNormalised = true;
}

void Shadower::UpdateAfterChildrenLoading()
{
    Normalise();
    if (GetNumSmartChildren() != 1)
        VELMORA_THROW("Shadower component " + getName().toStdString() + " must have only one child.");
    mLoaded = true;
    SmartComponent::AddListener(GetChild(0), this);
    UpdateShadowShown();
}

void Shadower::UpdateShadowShown()
{
    SmartComponent* child = GetNumSmartChildren() == 1 ? GetChild(0) : nullptr;
    bool shown = child != nullptr && child->isVisible();
    if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && mToggleMode != 0)
        shown = shown && (mToggleMode == 1 ? !button->GetToggleState() : button->GetToggleState());
    mShadowShown = shown;
}

void Shadower::onSmartComponentStateChanged(SmartComponent*)
{
    UpdateShadowShown();
    repaint();
}

void Shadower::onSmartComponentVisibilityChanged(SmartComponent*, bool)
{
    UpdateShadowShown();
    repaint();
}

void Shadower::onSmartComponentResized(SmartComponent*)
{
    repaint();
}

void Shadower::onSmartComponentMoved(SmartComponent*)
{
    repaint();
}

int Shadower::RadiusAt(int height) const
{
    const int radius = static_cast<int>(static_cast<float>(height) * mRadius);
    return radius == 0 ? 1 : radius;
}

juce::Point<int> Shadower::OffsetAt(int height) const
{
    const float h = static_cast<float>(height);
    return {static_cast<int>(h * mOffsetX), static_cast<int>(h * mOffsetY)};
}

juce::Colour Shadower::ShadowColour() const
{
    int alpha = 0;
    if (mAlpha >= 1.0f)
        alpha = 255;
    else if (mAlpha > 0.0f)
        alpha = static_cast<int>(std::nearbyint(mAlpha * 255.0f));
    return juce::Colour(0xFF000000u).withAlpha(static_cast<juce::uint8>(alpha));
}

void Shadower::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    Normalise();
    // A wrapper without a height (or not normalised yet) has no shadow to scale.
    if (!mShadowShown || !mLoaded || !mNormalised || getHeight() < 1 || GetNumSmartChildren() != 1)
        return;
    const int h = getHeight();
    const juce::Rectangle<int> target = GetChild(0)->getBounds();
    if (mClipShadow)
    {
        g.saveState();
        g.excludeClipRegion(target);
    }
    juce::DropShadow(ShadowColour(), RadiusAt(h), OffsetAt(h)).drawForRectangle(g, target);
    if (mClipShadow)
        g.restoreState();
}
}
