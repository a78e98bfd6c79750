/*
 * Shows the level of several meter parameters as one text that changes slowly enough to read.
 * UpdateViewFromModel takes both hold-mode and level changes; a level either shows at once or
 * starts a hold, and timerCallback reads the meters again when the hold ends. The text is replaced
 * only in UpdateText, which formats mPeak, so mPeak can run ahead of what is shown.
 */
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, int32_t holdModeParam)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mHoldModeParam(holdModeParam),
      mMeterParams(paramIds)
{
    // The hold-mode id is last by contract. It has to leave the meter list, or LoudestMeter would
    // count its value as a level.
    if (mHoldModeParam != -1 && !mMeterParams.empty())
        mMeterParams.pop_back();
    UpdateText();
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    Stop();
}

std::unique_ptr<SmartComponent> VuMeterPeakDisplay::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // With the list 7, 8 and the single id 9, all three are bound, 9 is the hold mode and 7 and 8
    // are the meters. With the single id 7, equal to the front, there is no hold mode.
    int32_t holdMode = -1;
    // Without a list the single parameter is the one meter.
    if (ids.empty())
        ids.push_back(parameters.mId);
    else if (parameters.mId != ids.front())
    {
        ids.push_back(parameters.mId);
        holdMode = parameters.mId;
    }
    auto display = std::make_unique<VuMeterPeakDisplay>(request.mComponentName, &request.mBuilder, ids, holdMode);
    const Node* element = request.mElement;
    const Node* style = UIBuilderUtils::FindPredefinedStyle(
        UIBuilderUtils::FindAttribute("predefined-style", element, nullptr), request.mContext.mPredefinedStyles,
        request.mContext.mTextConstants);
    if (const auto* a = UIBuilderUtils::FindAttribute(kHoldHighestAttribute, element, style))
        display->SetHoldHighest(xml_tools::GetAttribute(a, request.mElementName));
    if (const auto* a = element->first_attribute("reset-time"))
        display->SetHoldTime(std::atoi(xml_tools::AttributeValue(a).c_str()));
    if (const auto* a = element->first_attribute("display-dB"))
        display->SetDisplayDb(
            xml_tools::GetAttributeOrDefault(a, request.mElementName, request.mContext.mNumericConstants));
    display->UpdateText();
    return display;
}

std::string VuMeterPeakDisplay::FormatPeak(float peak, bool displayDb)
{
    if (peak == 0.0f)
        return "-inf";
    if (peak == 1.0f)
        return "CLIP";
    char number[64];
    std::snprintf(number, sizeof(number), "%.1f", 20.0 * std::log10(static_cast<double>(peak)));
    return std::string(number) + (displayDb ? " dB" : "") + "\n";
}

void VuMeterPeakDisplay::UpdateText()
{
    mShownText = FormatPeak(mPeak, mDisplayDb);
    // Each new text begins a new collection of the highest level.
    mHighest = 0.0f;
    SetText(mShownText);
    repaint();
}

// Starting from 0 makes an empty meter list read as silence.
float VuMeterPeakDisplay::LoudestMeter()
{
    float peak = 0.0f;
    for (const int32_t id : mMeterParams)
        peak = std::max(peak, GetController(id)->GetNormalizedValue());
    return peak;
}

void VuMeterPeakDisplay::ShowPeak(float peak)
{
    mPeak = peak;
    UpdateText();
}

void VuMeterPeakDisplay::RecomputePeak()
{
    ShowPeak(LoudestMeter());
}

void VuMeterPeakDisplay::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == mHoldModeParam && mHoldModeParam != -1)
    {
        // Set before anything else so that the level branch asks for the mode only once.
        mHoldModeRead = true;
        switch (GetController(paramId)->GetDiscreteIndex())
        {
        case kHoldOff:
            mHoldOn = false;
            mHoldTime = 0;
            // Only this mode cancels a running hold. A change between the short and the long hold
            // counts from the next Start.
            Stop();
            break;
        case kHoldShort:
            mHoldOn = true;
            mHoldTime = kShortHoldMs;
            break;
        case kHoldLong:
            mHoldOn = true;
            mHoldTime = kLongHoldMs;
            break;
        default:
            // Manual: no new hold, but one already running still fires once.
            mHoldOn = false;
            break;
        }
        return;
    }
    if (std::find(mMeterParams.begin(), mMeterParams.end(), paramId) == mMeterParams.end())
        return;
    // A hold mode left at its default is never announced: read it with the first level, or the
    // document's choice of mode would never apply.
    if (!mHoldModeRead && mHoldModeParam != -1)
        UpdateViewFromModel(mHoldModeParam);
    // Taken from the text and not from mPeak, which may already have moved without being shown.
    const bool silent = mShownText == FormatPeak(0.0f, mDisplayDb);
    // This is the level of the one meter that changed; RecomputePeak replaces it with the loudest
    // of the group.
    mPeak = GetController(paramId)->GetNormalizedValue();
    if (mPeak >= kClipValue)
    {
        // Cancelling the hold keeps an older countdown from wiping this text early. The next lower
        // level starts a full hold when holding is on.
        Stop();
        UpdateText();
        return;
    }
    if (mHoldHighest)
    {
        mHighest = std::max(mHighest, mPeak);
        // Nothing to hold yet (a display just built, or after a whole hold of silence): the
        // sound shows now rather than a hold time later.
        if (mHoldOn && silent && mPeak > 0.0f)
            RecomputePeak();
    }
    // A running hold is not restarted, or a steady stream of levels would postpone the reading for
    // ever.
    if (mHoldOn && !IsRunning())
        Start(std::max(1, mHoldTime));
}

void VuMeterPeakDisplay::timerCallback()
{
    if (mHoldHighest)
        ShowPeak(std::max(mHighest, LoudestMeter()));
    else
        RecomputePeak();
    Stop();
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    RecomputePeak();
}
}
