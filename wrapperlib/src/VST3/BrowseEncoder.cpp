#include "wrapperlib/src/VST3/BrowseEncoder.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib
{
BrowseEncoder::Steps BrowseEncoder::ComputeSteps(int32_t relativeStep, const std::string& controllerName)
{
    const int32_t s = std::clamp(relativeStep, -1, 1);
    if (controllerName != kSlowedController)
        return {s, 0.0f};
    // A turn against the collected direction starts again from rest.
    if ((s > 0 && mAccumulator < 0.0f) || (s < 0 && mAccumulator > 0.0f))
        mAccumulator = 0.0f;
    mAccumulator += static_cast<float>(s) * kSlowedStep;
    // Five steps of 0.2 in float sum to just below 1: the threshold allows for it.
    constexpr float kEpsilon = 1e-5f;
    if (mAccumulator >= 1.0f - kEpsilon || mAccumulator <= -1.0f + kEpsilon)
    {
        const auto steps = static_cast<int32_t>(std::lround(mAccumulator));
        mAccumulator = 0.0f;
        return {steps, 0.0f};
    }
    return {0, 0.0f};
}

BrowseEncoder::Steps BrowseEncoder::ReadEncoder(uint32_t id, float value, const std::string& controllerName,
                                                bool& recentre)
{
    recentre = false;
    if (controllerName == kGenericController)
    {
        auto& last = mLastAbsoluteValues;
        const auto it = last.find(id);
        if (it == last.end())
        {
            // The first value of a knob says where it is, not where it went.
            last.emplace(id, value);
            return {};
        }
        int32_t steps = 0;
        if (value > it->second)
            steps = 1;
        else if (value < it->second)
            steps = -1;
        else
            steps = value > 0.5f ? 1 : -1; // a knob held at an end of its range
        it->second = value;
        return {steps, 0.0f};
    }
    if (value == kCentre || value == 0.0f)
        return {};
    recentre = true;
    return ComputeSteps(static_cast<int32_t>(std::lround(127.0f * value)) - 64, controllerName);
}

float BrowseEncoder::ReadValidateButton(uint32_t id, float value, const std::string& controllerName, int32_t hostKind)
{
    if (controllerName != kAlternatingController || hostKind != kAlternatingHostKind)
        return value;
    bool& pressed = mPressToggles[id];
    pressed = !pressed;
    return pressed ? 1.0f : 0.0f;
}
}
