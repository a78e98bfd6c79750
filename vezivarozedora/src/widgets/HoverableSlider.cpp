/*
 * Builds an image-strip knob from its XML element, then keeps it drawn from one of two strips.
 * Create loads both strips, binds the parameter and picks a size. After that the mouse handlers
 * switch mCurrentStrip, and PaintBackground takes the current value's frame from that strip. JUCE
 * sends enter and exit by hitTest, so the circle computed there also decides when the hover
 * picture shows. The normal frame is shrunk by the ratio of the two frame widths, which keeps the
 * knob in place when the picture changes.
 */
#include "vezivarozedora/src/widgets/HoverableSlider.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

HoverableSlider::HoverableSlider(const std::string& name, const SliderAttribute& settings,
                                 IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : Slider(name, settings, generator, paramIds)
{
}

std::unique_ptr<SmartComponent> HoverableSlider::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    request.mChildren = false;
    const SliderAttribute settings = GetSliderAttribute(request.mElement, request.mContext, request.mComponentName);
    auto knob = std::make_unique<HoverableSlider>(request.mComponentName, settings, &request.mBuilder,
                                                  std::vector<int32_t>{parameters.mId});
    if (!knob->ReloadStateImage(kNormalStrip, settings.mImage))
        VELMORA_THROW("Can't find image strip " + settings.mImage + " for slider " + request.mComponentName);
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, request.mContext, parameters,
                                             *knob, true);
    knob->ReadDiscreteness();
    knob->UpdateViewFromModel(-1);
    MidiAssignable::Init(*knob, request.mBuilder.GetMidiAssignmentManager(), knob.get());
    Utils::RegisterParamTooltip(knob.get(), knob.get(), request.mContext.mParamTooltipManager, parameters);

    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    // The hover strip is mandatory, from the element or its predefined style. The null test comes
    // first in the condition below, so a missing attribute throws without trying to load an empty
    // path.
    const Attribute* hover = Utils::FindAttribute(kHoverStrip, request.mElement, style);
    const std::string hoverPath =
        hover != nullptr ? Utils::SubstituteConstants(xml_tools::AttributeValue(hover), request.mContext.mTextConstants)
                         : std::string();
    if (hover == nullptr || !knob->ReloadStateImage(kHoverStrip, hoverPath))
        VELMORA_THROW(std::string("Attribute (") + kHoverStrip + ") required not defined");
    // Read only when given, so the member's default of 1 stays otherwise. SetHitRadius drops zero
    // and negative values in the same way.
    if (Utils::FindAttribute("hit-radius", request.mElement, style) != nullptr)
        knob->SetHitRadius(Utils::GetAttribute<float>("hit-radius", request.mElement, style, 1.0f,
                                                      request.mContext.mNumericConstants, 1e9f));

    // Sized after the strip with the wider frames.
    int normalWidth = 0;
    int normalHeight = 0;
    int hoverWidth = 0;
    int hoverHeight = 0;
    knob->GetIndexedStateImageSize(kNormalStrip, 1, normalWidth, normalHeight);
    knob->GetIndexedStateImageSize(kHoverStrip, 1, hoverWidth, hoverHeight);
    // Each missing dimension is filled in separately, and both come from the strip with the wider
    // frame, even if the other is taller. Equal widths choose the hover strip. With frames of 60 x
    // 60 and 100 x 90 and no size in the element, the knob becomes 100 x 90.
    const bool normalWider = normalWidth > hoverWidth;
    if (knob->getWidth() <= 0 || knob->getHeight() <= 0)
        knob->setBounds(knob->getX(), knob->getY(),
                        knob->getWidth() > 0 ? knob->getWidth() : (normalWider ? normalWidth : hoverWidth),
                        knob->getHeight() > 0 ? knob->getHeight() : (normalWider ? normalHeight : hoverHeight));
    return knob;
}

void HoverableSlider::SetHitRadius(float factor)
{
    if (factor > 0.0f)
        mHitRadius = factor;
}

// The frame index does not change here, just the strip it is taken from, so a repaint is enough.
void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mCurrentStrip = kHoverStrip;
    repaint();
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    mCurrentStrip = kNormalStrip;
    repaint();
}

bool HoverableSlider::hitTest(int x, int y)
{
    const double W = getWidth();
    const double H = getHeight();
    const double dx = x - W / 2.0;
    const double dy = y - H / 2.0;
    // The factor scales the squared radius, so the real radius is W / 2 x sqrt(mHitRadius): at a
    // width of 100, a factor of 1 gives 50 pixels and 0.25 gives 25. Height only moves the centre.
    // Points exactly on the circle are outside.
    if (dx * dx + dy * dy >= W * W * static_cast<double>(mHitRadius) / 4.0)
        return false;
    return Slider::hitTest(x, y);
}

// Gives a null image for a strip without a path, which PaintBackground detects with isValid.
juce::Image HoverableSlider::Frame(const std::string& strip, int frame) const
{
    const std::string path = GetStateImagePath(strip);
    if (path.empty())
        return {};
    return VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(frame));
}

juce::Rectangle<int> HoverableSlider::NormalFrameArea(int normalFrameWidth, int hoverFrameWidth) const
{
    if (normalFrameWidth <= 0 || hoverFrameWidth <= 0)
        return getLocalBounds();
    // One ratio serves both axes, so frame heights play no part. In a 100 x 100 component, frames
    // 50 and 100 wide give x = 0.5 and an area of 50 x 50 at (25, 25). A normal frame wider than
    // the hover frame gives a negative offset and an area larger than the component.
    const float x = static_cast<float>(normalFrameWidth) / static_cast<float>(hoverFrameWidth);
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    return {static_cast<int>(std::trunc((1.0f - x) * W / 2.0f)), static_cast<int>(std::trunc(H * (1.0f - x) / 2.0f)),
            static_cast<int>(W * x), static_cast<int>(H * x)};
}

void HoverableSlider::PaintBackground(juce::Graphics& g)
{
    const int f = GetCurrentFrame();
    const juce::Image frame = Frame(mCurrentStrip, f);
    if (!frame.isValid())
        return;
    juce::Rectangle<int> area = getLocalBounds();
    if (mCurrentStrip == kNormalStrip)
    {
        const juce::Image hover = Frame(kHoverStrip, f);
        // Without a hover frame the ratio becomes 1 and the normal frame fills the component.
        area = NormalFrameArea(frame.getWidth(), hover.isValid() ? hover.getWidth() : frame.getWidth());
    }
    // With alphaOnly the frame's alpha is a mask filled with the current colour, so overlays
    // follow the knob's outline instead of covering its rectangle.
    const auto draw = [&](bool alphaOnly) {
        g.drawImage(frame, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, frame.getWidth(),
                    frame.getHeight(), alphaOnly);
    };
    // drawImage uses the context's current opacity, so it is reset before the picture is drawn.
    g.setOpacity(1.0f);
    draw(false);
    if (auto& bindings = GetBindings(); !bindings.empty() && bindings.front().mMidiLearn.PaintMidiLearnOverlay(g))
        draw(true);
    // Tints the finished picture; a transparent foreground colour leaves it as it is.
    g.setColour(GetForegroundColour());
    draw(true);
}
}
