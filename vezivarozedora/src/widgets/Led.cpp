/*
 * Creates a lamp from its XML element and paints it according to the parameter's current value. A
 * parameter update stores no value; it marks that one has arrived and asks for a repaint, and
 * painting then reads the value from the controller.
 */
#include "vezivarozedora/src/widgets/Led.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

Led::Led(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

std::unique_ptr<SmartComponent> Led::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    auto led = std::make_unique<Led>(request.mComponentName, &request.mBuilder, parameters.mId);
    // The image is optional; without one, painting falls back to the two discs. A path that is
    // given but fails to load throws instead.
    if (const auto* a = Utils::FindAttribute("image", request.mElement, nullptr))
    {
        const std::string path = Utils::SubstituteConstants(xml_tools::AttributeValue(a), request.mContext.mTextConstants);
        if (!led->LoadStateImage("image", path, true))
            VELMORA_THROW("Can't find image " + path + " for Led " + request.mComponentName);
    }
    return led;
}

int Led::LampAlpha(float value)
{
    // Written as a negated comparison so that NaN also gives 0 and never reaches the rounding.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Halves round away from zero: 0.5 gives 127.5, hence 128.
    return static_cast<int>(std::lround(value * 255.0f));
}

void Led::UpdateViewFromModel(int32_t)
{
    // Must be set before the repaint can show anything, as painting returns early without it.
    mValueSeen = true;
    repaint();
}

void Led::PaintBackground(juce::Graphics& g)
{
    if (!mValueSeen)
        return;
    const float v = GetController(-1)->GetNormalizedValue();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Image image = GetStateImage("image");
    if (image.isValid())
    {
        SmartComponent::PaintBackground(g);
        // Opacity applies to the image drawn next, so the background beneath stays unaffected.
        g.setOpacity(std::clamp(v, 0.0f, 1.0f));
        g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, w, h), juce::RectanglePlacement::stretchToFit);
        return;
    }
    g.setColour(GetBackgroundColour());
    g.fillEllipse(0.0f, 0.0f, w, h);
    // The margin comes from the width on both axes: a 20 by 20 lamp has an inset of 3 and an inner
    // disc of 14.
    const float inset = 0.15f * w;
    // The cast picks the overload taking 0 to 255, not the float one taking 0 to 1. The result
    // replaces the foreground colour's own alpha.
    g.setColour(GetForegroundColour().withAlpha(static_cast<juce::uint8>(LampAlpha(v))));
    g.fillEllipse(inset, inset, w - 2.0f * inset, h - 2.0f * inset);
}
}
