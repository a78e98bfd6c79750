/*
 * Turns a parameter's value into a level that jumps up at once and falls at a limited rate, with
 * an optional peak marker that holds before it falls. UpdateViewFromModel stores the target, and
 * Tick moves level and peak towards it, on the timer when one runs and otherwise directly on each
 * notification. InitFromAttributes has to come before UpdateAfterChildrenLoading, which decides
 * from the tick counts whether to start the timer.
 */
#include "vezivarozedora/src/widgets/IVuMeter.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/VuMeter.h"

#include <algorithm>
#include <cfloat>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

IVuMeter::IVuMeter(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

IVuMeter::~IVuMeter()
{
    Stop();
}

const IVuMeter::Node* IVuMeter::StyleOf(const Node* element, XMLReadContext& context)
{
    return Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                      context.mPredefinedStyles, context.mTextConstants);
}

void IVuMeter::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    const Node* style = StyleOf(element, context);
    const auto& numbers = context.mNumericConstants;
    const auto number = [&](const char* name, double byDefault) {
        return Utils::GetAttribute<double>(name, element, style, byDefault, numbers, DBL_MAX);
    };
    // Milliseconds to 40 ms ticks, the fraction dropped: 400 gives 10, 100 gives 2.
    const auto ticks = [](double ms) { return Utils::TruncateToInt(ms * 0.025); };
    mVertical = !Utils::GetAttribute<bool>("horizontal", element, style, false, numbers, true);
    mReleaseTicks = ticks(number("release-time", 400.0));
    // The default turns the release ticks back into milliseconds, so mReleaseTicks must be set
    // first; left out, the peak falls as fast as the level.
    mPeakReleaseTicks = ticks(number("peak-release-time", static_cast<double>(mReleaseTicks) * 40.0));
    mPeakHoldTicks = ticks(number("peak-hold-time", 400.0));
    mPeakCursorSize = Utils::TruncateToCoordinate(number("peak-cursor-size", 0.0));
    mInvert = Utils::GetAttribute<bool>("invert", element, style, false, numbers, true);
    const std::string mapping = Utils::GetAttribute("vu-mapping", element, style, "ppm", context.mTextConstants);
    if (mapping == "ppm")
        mMapping = kPpm;
    else if (mapping == "param")
        mMapping = kParam;
    else
        VELMORA_THROW("vu-mappingargument for component " + GetName() + "is not a valid vu-meter mapping.");
    mShowPeak = mPeakHoldTicks > 0 && mPeakCursorSize > 0;
}

float IVuMeter::MapLevel(float x)
{
    if (mMapping == kPpm)
        return VuMeter::VuLaw(x);
    if (GetNbParams() == 0)
        return 0.0f;
    const MappingTools::MappingDescriptor& mapping = GetController(-1)->GetValueMapping();
    const float span = mapping.GetMaxValue() - mapping.GetMinValue();
    return span != 0.0f ? mapping.ToPlain(x) / span : 0.0f;
}

void IVuMeter::UpdateAfterChildrenLoading()
{
    const int length = mVertical ? getHeight() : getWidth();
    mPeakCursorRatio = length > 0 ? static_cast<float>(mPeakCursorSize) / static_cast<float>(length) : 0.0f;
    // With no release and no peak there is nothing to animate, so no timer is started and each
    // notification is applied at once.
    if (mReleaseTicks > 0 || mShowPeak)
        Start(kTickMs);
}

void IVuMeter::UpdateViewFromModel(int32_t)
{
    mTargetLevel = GetNbParams() == 0 ? 0.0f : MapLevel(GetController(-1)->GetNormalizedValue());
    // A running timer picks the target up at its next tick, so of several values arriving between
    // two ticks just the last counts.
    if (!IsRunning())
        Tick();
}

void IVuMeter::timerCallback()
{
    Tick();
}

// Rises are immediate; a fall loses 1/ticks of full scale per call and stops at the target. With
// 10 ticks, 1.0 heading for 0 gives 0.9, and 0.55 heading for 0.5 gives 0.5. A step's result is
// capped at full scale, so 1.5 heading for 0 drops straight to 1.0.
float IVuMeter::Fall(float from, float to, int ticks)
{
    if (!(to < from) || ticks <= 0)
        return to;
    const float fall = from - 1.0f / static_cast<float>(ticks);
    return to <= fall ? std::min(fall, 1.0f) : to;
}

void IVuMeter::Repaint()
{
    ++mRepaintCount;
    repaint();
}

void IVuMeter::Tick()
{
    const float old = mLevel;
    mLevel = Fall(old, mTargetLevel, mReleaseTicks);
    UpdateValueFrame();
    if (isShowing() && NeedsRepaint(old, mLevel, false))
        Repaint();
    if (!mShowPeak)
        return;
    const float oldPeak = mPeakLevel;
    // The peak is compared with the target, not with the falling level. Reaching or passing the
    // peak rearms the hold: with 10 hold ticks the marker stays for ten ticks, starts down on the
    // eleventh and keeps falling until it meets the target.
    if (mPeakLevel > mTargetLevel)
    {
        if (mHoldCountdown >= 1)
            --mHoldCountdown;
        else
            mPeakLevel = mPeakReleaseTicks <= 0 ? mTargetLevel : Fall(mPeakLevel, mTargetLevel, mPeakReleaseTicks);
    }
    else
    {
        mPeakLevel = mTargetLevel;
        mHoldCountdown = mPeakHoldTicks;
    }
    UpdatePeakFrame();
    if (isShowing() && NeedsRepaint(oldPeak, mPeakLevel, true))
        Repaint();
}

std::unique_ptr<DeclarativeUI::SmartComponent> IVuMeter::CreateBound(const DeclarativeUI::WidgetRequest& request,
                                                                   const MakeMeter& make)
{
    using DeclarativeUI::ParametersAttributes;
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    std::unique_ptr<IVuMeter> meter = make(parameters.mId);
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, request.mContext, parameters,
                                             *meter, false);
    // InitFromAttributes is virtual, so it runs on the finished meter rather than in the base
    // constructor.
    meter->InitFromAttributes(request.mElement, request.mContext);
    return meter;
}
}
