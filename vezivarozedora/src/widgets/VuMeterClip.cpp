/*
 * Builds a clip lamp from a document element and drives it from a peak parameter and an optional
 * reset-mode parameter. Create settles which bound id plays which role, then applies the reset
 * time and the glow margins. Parameter changes enter through UpdateViewFromModel, which lights the
 * lamp or starts a countdown; timerCallback and a mouse press both put it out through SwitchOff.
 * mLit, mAutoReset and mResetTimeMs carry the state between these calls.
 */
#include "vezivarozedora/src/widgets/VuMeterClip.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cfloat>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

VuMeterClip::VuMeterClip(const std::string& name, IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int32_t peakParam, int32_t resetModeParam)
    : Button(name, true), IViewControlled(generator, paramIds, this), mPeakParam(peakParam),
      mResetModeParam(resetModeParam)
{
}

VuMeterClip::~VuMeterClip()
{
    // Ends a pending countdown while the object is still whole, so the timer cannot call into a
    // half-destroyed lamp.
    Stop();
}

std::unique_ptr<SmartComponent> VuMeterClip::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // The element's own id goes first unless the list already has it: id 4 with the list 5, 6
    // binds 4, 5, 6.
    if (std::find(ids.begin(), ids.end(), parameters.mId) == ids.end() && parameters.mId != -1)
        ids.insert(ids.begin(), parameters.mId);
    // The roles go by the titles the element gives its parameters, else by the parameters' names.
    int32_t peak = -1;
    int32_t resetMode = -1;
    // Titles pair with ids only when every entry has one.
    const bool titled = parameters.mNames.size() == parameters.mIds.size();
    for (std::size_t i = 0; titled && i < parameters.mIds.size(); ++i)
    {
        if (parameters.mNames[i] == "Peak")
            peak = parameters.mIds[i];
        else if (parameters.mNames[i] == "Reset Mode")
            resetMode = parameters.mIds[i];
    }
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, request.mContext);
    auto clip = std::make_unique<VuMeterClip>(request.mComponentName, &request.mBuilder, ids, peak, resetMode);
    // Names can only be read through the controllers, so the clip is built first with the roles
    // known so far and corrected below. An id of -1 ends this search rather than being skipped.
    for (const int32_t id : ids)
    {
        if (id == -1 || (peak != -1 && resetMode != -1))
            break;
        const std::string& name = clip->GetController(id)->GetName();
        if (peak == -1 && name == "Peak")
            peak = id;
        else if (resetMode == -1 && name == "Reset Mode")
            resetMode = id;
    }
    // Without a "Peak" the lamp watches its own parameter.
    clip->mPeakParam = peak != -1 ? peak : parameters.mId;
    clip->mResetModeParam = resetMode;
    SetToggleAttributes(*clip, record);
    const Utils::Node* style =
        Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const auto& numbers = request.mContext.mNumericConstants;
    const auto number = [&](const char* name) {
        return Utils::GetAttribute<double>(name, request.mElement, style, 0.0, numbers, DBL_MAX);
    };
    clip->SetResetTime(Utils::TruncateToInt(number("reset-time")));
    clip->SetGlowMargins(static_cast<float>(number("glow-margin-vertical")),
                         static_cast<float>(number("glow-margin-horizontal")));
    return clip;
}

// Index 1 and unknown indexes fall to the default of 0, which the caller takes as "hold until
// clicked".
int VuMeterClip::ResetTimeForMode(int index)
{
    switch (index)
    {
    case 0:
        return 200;
    case 2:
        return 1500;
    case 3:
        return 3000;
    default:
        return 0;
    }
}

// Zero or a negative time means hold, and cancels a countdown. A positive time counts from the
// next Start; a running countdown keeps its length.
void VuMeterClip::SetResetTime(int ms)
{
    mResetTimeMs = ms;
    mAutoReset = ms >= 1;
    if (!mAutoReset)
        Stop();
}

void VuMeterClip::SetGlowMargins(float vertical, float horizontal)
{
    mGlowMarginVertical = vertical;
    mGlowMarginHorizontal = horizontal;
}

void VuMeterClip::UpdateViewFromModel(int32_t paramId)
{
    // The test against -1 keeps a refresh sent with id -1 from being taken for a mode change when
    // no mode parameter is bound.
    if (paramId == mResetModeParam && mResetModeParam != -1)
    {
        mResetMode = GetController(mResetModeParam)->GetDiscreteIndex();
        const int time = ResetTimeForMode(mResetMode);
        if (time > 0)
        {
            // Going from mode 2 to mode 3 starts a countdown of 1500 and stores 3000 for later
            // ones. Leaving a hold mode, whose time is 0, starts one of 1, so a lit lamp goes out
            // almost at once.
            mAutoReset = true;
            // A change of mode ends a pending reset after the time of the mode it leaves.
            Start(std::max(1, mResetTimeMs));
            mResetTimeMs = time;
        }
        else
        {
            mAutoReset = false;
            Stop();
            mResetTimeMs = 0;
        }
        return;
    }
    if (mPeakParam == -1)
        return;
    // While the peak stays at the threshold each update cancels the countdown, so time counts only
    // from the fall. The IsRunning test below keeps further low levels from pushing the end back.
    if (GetController(mPeakParam)->GetNormalizedValue() >= kClipValue)
    {
        Stop();
        mLit = true;
        SetToggleState(true);
    }
    else if (mLit && mAutoReset && !IsRunning())
        Start(std::max(1, mResetTimeMs));
}

void VuMeterClip::SwitchOff()
{
    mLit = false;
    SetToggleState(false);
}

// Stopping after one firing makes IsRunning false again, so the next fall of the peak can start a
// new countdown.
void VuMeterClip::timerCallback()
{
    SwitchOff();
    Stop();
}

void VuMeterClip::mouseDown(const juce::MouseEvent&)
{
    SwitchOff();
}

void VuMeterClip::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
}

void VuMeterClip::PaintBackground(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    juce::Graphics::ScopedSaveState saved(g);
    // A margin shrinks one axis about its centre, and the vertical one wins if both are set. With
    // a width of 100 and a margin of 0.25, w is 50, the scale 0.5 and the shift 25. The shift
    // follows the scaling, so it is in unscaled pixels.
    if (mGlowMarginVertical > 0.0f)
    {
        const int w = Utils::TruncateToCoordinate((1.0f - 2.0f * mGlowMarginVertical) * static_cast<float>(W));
        if (W > 0)
            g.addTransform(juce::AffineTransform::scale(static_cast<float>(w) / static_cast<float>(W), 1.0f)
                               .translated(static_cast<float>((W - w) / 2), 0.0f));
    }
    else if (mGlowMarginHorizontal > 0.0f)
    {
        const int h = Utils::TruncateToCoordinate((1.0f - 2.0f * mGlowMarginHorizontal) * static_cast<float>(H));
        if (H > 0)
            g.addTransform(juce::AffineTransform::scale(1.0f, static_cast<float>(h) / static_cast<float>(H))
                               .translated(0.0f, static_cast<float>((H - h) / 2)));
    }
    const juce::Image image = GetStateImage();
    // Without a state image the button paints itself, still under the transform set above.
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat());
    else
        Button::PaintBackground(g);
}
}
