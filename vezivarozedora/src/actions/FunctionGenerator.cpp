/*
 * Drives a parameter with a periodic waveform from a timer. Create parses the element into
 * Attributes, and the constructor sets the period and starts the timer. Each tick first lets
 * ApplySpeed adjust the period from an optional second parameter, then either restarts the period
 * or asks ComputeValue for the current step, and finally writes the clamped result to the first
 * parameter. mStep, mStepsPerPeriod and mValue carry the state from tick to tick.
 */
#include "vezivarozedora/src/actions/FunctionGenerator.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;
constexpr float kTwoPi = 6.2831855f;
}

FunctionGenerator::FunctionGenerator(const std::string& title, const Attributes& attributes,
                                     IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(title),
      mIncrementTime(attributes.mIncrementTime), mFunctionTime(attributes.mFunctionTime),
      mMaxTime(attributes.mMaxTime), mReverse(attributes.mReverse), mMin(attributes.mMin), mMax(attributes.mMax),
      mActiveType(attributes.mType), mType(attributes.mType), mParamIds(paramIds)
{
    // The first id receives the waveform and the second, if given, sets the speed.
    if (mParamIds.size() > 2)
        VELMORA_THROW("Too many parameters attached to this function, only 2 parameters can be used");
    // Comes before the step count because a speed parameter replaces mFunctionTime. The increment
    // time must be above 0 here; for actions read from a document GetFunctionGeneratorAttributes
    // has checked that.
    ApplySpeed(false);
    mValue = mReverse ? mMax : mMin;
    mStepsPerPeriod = static_cast<int>(std::floor(static_cast<double>(mFunctionTime) / mIncrementTime));
    // Started last, so that a tick finds the fields set up.
    startTimer(mIncrementTime);
}

FunctionGenerator::~FunctionGenerator()
{
    // Stopped before the members go away, so no tick can use them afterwards.
    stopTimer();
}

std::unique_ptr<ISmartComponentListener> FunctionGenerator::Create(const ActionRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName, request.mContext);
    const Attributes attributes = GetFunctionGeneratorAttributes(request.mElement);
    std::vector<int32_t> ids = parameters.mIds;
    // An id of -1 means that no parameter was given. The generator still runs then, but writes
    // nothing.
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    return std::make_unique<FunctionGenerator>(request.mActionName, attributes, &request.mBuilder, ids);
}

FunctionGenerator::FunctionType FunctionGenerator::ParseFunctionType(const std::string& text)
{
    static const std::pair<const char*, FunctionType> kTypes[] = {
        {"square", kSquare}, {"linear", kLinear}, {"exponential", kExponential}, {"sine", kSine},
        {"cosine", kCosine}, {"random", kRandom}, {"pure-sine", kPureSine},      {"pure-cosine", kPureCosine},
    };
    // The match is exact and case-sensitive.
    for (const auto& [name, type] : kTypes)
        if (text == name)
            return type;
    VELMORA_THROW("Invalid function type : " + text);
}

FunctionGenerator::Attributes FunctionGenerator::GetFunctionGeneratorAttributes(const Node* element)
{
    Attributes a;
    // atoi gives 0 for text that is not a number, and the check below rejects it. The half is an
    // integer division: a function time of 100 accepts an increment of 49 but not 50, so a period
    // starts with at least two steps.
    a.mIncrementTime = std::atoi(xml_tools::RequiredAttributeValue(element, "increment-time").c_str());
    a.mFunctionTime = std::atoi(xml_tools::RequiredAttributeValue(element, "function-time").c_str());
    // A period of 0 (or less) would run the timer flat out and divide the period by nothing.
    if (a.mIncrementTime <= 0 || a.mIncrementTime >= a.mFunctionTime / 2)
        VELMORA_THROW("Invalid increment time for this action");
    a.mType = ParseFunctionType(xml_tools::RequiredAttributeValue(element, "function-type"));
    if (const auto* reverse = element->first_attribute("reverse"))
        a.mReverse = xml_tools::GetAttribute(reverse, std::string(element->name(), element->name_size()));
    if (const auto* maxTime = element->first_attribute("max-time"))
        a.mMaxTime = std::atoi(xml_tools::AttributeValue(maxTime).c_str());
    // max-val is read only when min-val is present, and is then required. The order is checked on
    // the values as written, before the limits are applied: -0.5 to 2 becomes 0 to 1.
    if (const auto* minimum = element->first_attribute("min-val"))
    {
        a.mMin = static_cast<float>(std::atof(xml_tools::AttributeValue(minimum).c_str()));
        a.mMax = static_cast<float>(std::atof(xml_tools::RequiredAttributeValue(element, "max-val").c_str()));
        if (a.mMax < a.mMin)
            VELMORA_THROW("Invalid range : min is higher than max");
        a.mMin = std::max(a.mMin, 0.0f);
        a.mMax = std::min(a.mMax, 1.0f);
    }
    return a;
}

void FunctionGenerator::ApplySpeed(bool onTick)
{
    if (mParamIds.size() != 2)
        return;
    const IParameterController* speed = GetController(mParamIds[1]);
    const float v = speed != nullptr ? speed->GetNormalizedValue() : 0.0f;
    // Speed 0 gives mMaxTime and speed 1 gives a single increment. With a maximum of 1000, an
    // increment of 20 and speed 0.5, the period is 510 and has 25 steps.
    mFunctionTime = static_cast<int>(static_cast<float>(mMaxTime - mIncrementTime) * (1.0f - v) +
                                     static_cast<float>(mIncrementTime));
    mStepsPerPeriod = static_cast<int>(std::floor(static_cast<double>(mFunctionTime) / mIncrementTime));
    // A period of fewer than two steps cannot trace a curve, so it alternates between the ends
    // instead. mType keeps the requested shape, which returns when the speed drops.
    if (onTick)
        mActiveType = mStepsPerPeriod < 2 ? kSquare : mType;
}

float FunctionGenerator::ComputeValue(int k) const
{
    const float n = static_cast<float>(mStepsPerPeriod);
    const float phase = n > 0.0f ? static_cast<float>(k) / n : 0.0f;
    const float range = mMax - mMin;
    switch (mActiveType)
    {
    case kSquare:
        // Works from the last value, not from k, so each call flips it. Exact comparison is enough
        // since the ends are assigned unchanged; a value left by another shape goes to mMin unless
        // it already equals it.
        return mValue == mMin ? mMax : mMin;
    case kLinear:
    {
        const float p = phase * range;
        return mReverse ? mMax - p : mMin + p;
    }
    case kExponential:
    {
        // At the end of the period e is about 0.0067, so the curve stops just short of its far
        // end.
        const float e = std::exp(-5.0f * phase);
        const float value = mReverse ? mMin + e * range : mMin + (1.0f - e) * range;
        return std::clamp(value, mMin, mMax);
    }
    case kSine:
        // Centred on the middle of the range: with 0.2 to 0.8 it starts at 0.5 and peaks at 0.8 a
        // quarter of the way through. The pure variants below leave out the centre and swing
        // around 0.
        return (std::sin(kTwoPi * phase) * range + (mMax + mMin)) * 0.5f;
    case kCosine:
        return (std::cos(kTwoPi * phase) * range + (mMax + mMin)) * 0.5f;
    case kPureSine:
        return std::sin(kTwoPi * phase) * range;
    case kPureCosine:
        return std::cos(kTwoPi * phase) * range;
    case kRandom:
        return mMin + range * juce::Random::getSystemRandom().nextFloat();
    }
    return mValue;
}

void FunctionGenerator::timerCallback()
{
    ApplySpeed(true);
    // Checked after ApplySpeed, so a period that has just become shorter than mStep restarts at
    // once. With 4 steps, the tick at mStep 5 restarts.
    if (mStep > mStepsPerPeriod)
    {
        mStep = 0;
        // The restart tick takes the place of step 0, so the sine begins at its middle and the
        // cosine at its maximum, as their formulas give for phase 0. The increment below then
        // continues with step 1.
        switch (mActiveType)
        {
        case kSquare:
            mValue = mValue == mMin ? mMax : mMin;
            break;
        case kSine:
            mValue = mMin + (mMax - mMin) * 0.5f;
            break;
        case kCosine:
            mValue = mMax;
            break;
        default:
            mValue = mReverse ? mMax : mMin;
            break;
        }
    }
    else
    {
        mValue = ComputeValue(mStep);
    }
    ++mStep;
    if (mParamIds.empty())
        return;
    // A normalized value has no meaning outside 0..1 (the pure sine's lower half writes 0).
    SetParamNormalizedValue(mParamIds.front(), std::clamp(mValue, 0.0f, 1.0f), true);
}
}
