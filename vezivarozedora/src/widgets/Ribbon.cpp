/*
 * A touch strip that sends a value relative to where it was pressed and springs back to the middle
 * on release. The mouse handlers write the value to the bound parameter, and model updates show an
 * indicator image that a timer hides again. Centre links the two directions: mouseDrag turns a
 * position into a value with it, and GetIndicatorX does the reverse.
 */
#include "vezivarozedora/src/widgets/Ribbon.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

Ribbon::Ribbon(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

Ribbon::~Ribbon()
{
    stopTimer();
}

std::unique_ptr<SmartComponent> Ribbon::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const std::string image = Utils::GetRequiredAttribute("image", request.mElement, nullptr,
                                                          request.mContext.mTextConstants, request.mComponentName);
    auto ribbon = std::make_unique<Ribbon>(request.mComponentName, &request.mBuilder, parameters.mId);
    // An empty image name is accepted and leaves the ribbon without an indicator; a name that
    // cannot be loaded throws.
    if (!image.empty() && !ribbon->LoadStateImage("image", image, true))
        VELMORA_THROW("Can't find image " + image + " for ribbon " + request.mComponentName);
    return ribbon;
}

// The distance the image's left edge can move while the image stays inside the ribbon. Without an
// image it is the full width.
int Ribbon::GetTravel() const
{
    const juce::Image image = GetStateImage("image");
    return getWidth() - (image.isValid() ? image.getWidth() : 0);
}

// The position that stands for 0.5: the pressed point, or the middle of the travel while
// mTouchPosition is -1.
int Ribbon::Centre() const
{
    return mTouchPosition == -1 ? GetTravel() / 2 : mTouchPosition;
}

// Sets the reference point only; no value is sent until the mouse is dragged.
void Ribbon::mouseDown(const juce::MouseEvent& e)
{
    mTouchPosition = juce::roundToInt(e.position.x);
}

void Ribbon::mouseDrag(const juce::MouseEvent& e)
{
    const int n = GetTravel();
    int x = std::min(e.x, n);
    if (x < 1)
        x = 0;
    // n = 0 gives NaN or -inf here; both end as 0 below.
    float value = static_cast<float>(x + n - Centre()) / static_cast<float>(2 * n);
    if (value >= 1.0f)
        value = 1.0f;
    if (!(value > 0.0f))
        value = 0.0f;
    SetNormalizedValueOnAll(value, true);
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    SetNormalizedValueOnAll(0.5f, true);
}

void Ribbon::UpdateViewFromModel(int32_t)
{
    mShown = true;
    // Each update restarts the countdown, so the indicator hides kHideDelayMs after the last
    // change.
    startTimer(kHideDelayMs);
    repaint();
}

void Ribbon::timerCallback()
{
    stopTimer();
    mShown = false;
    mTouchPosition = -1;
    repaint();
}

int Ribbon::GetIndicatorX()
{
    const int n = GetTravel();
    const float v = GetController(-1)->GetNormalizedValue();
    // The inverse of the formula in mouseDrag: 0.625 with travel 200 and centre 100 gives 250 -
    // 100 = 150.
    const float raw = v * static_cast<float>(2 * n) + static_cast<float>(Centre() - n);
    // Converting NaN or a float outside the range of int is undefined, so both are dealt with
    // before the cast.
    int p = std::isnan(raw) ? 0 : static_cast<int>(std::clamp(raw, -1.0e9f, 1.0e9f));
    p = std::min(p, n);
    if (p < 1)
        p = 0;
    return p;
}

void Ribbon::PaintBackground(juce::Graphics& g)
{
    const juce::Image image = GetStateImage("image");
    if (!mShown || !image.isValid())
        return;
    // The image keeps its own width and is stretched to the ribbon's height.
    g.drawImage(image, GetIndicatorX(), 0, image.getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                false);
}
}
