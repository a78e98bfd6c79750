/*
 * Computes slider gestures from arguments alone: no function here keeps state, so a caller carries
 * the anchor, the remainder and the steps left between events. For a drag, EffectiveSensitivity
 * gives the change per pixel and DragDistance the signed pixels, while BoundDraggedValue brings a
 * proposed value back into range. FineRemainder supplies the remainder that RoundPlainValue adds
 * back after coarse rounding. For a reset, ResetSteps gives the count that the other two reset
 * functions work down from.
 */
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
float SliderDragEngine::EffectiveSensitivity(const SensitivityQuery& query)
{
    // Exact comparison works because the marker is a constant that floats hold exactly. Zero and
    // negative overrides are therefore real answers and are returned as they are.
    if (std::fabs(query.mOverride) != kNoSensitivityOverride)
        return query.mOverride;
    const int gaps = query.mSteps - 1;
    // With 0 or 1 steps there is no gap to divide by, so the parameter is handled as continuous.
    const bool stepped = query.mDiscrete && gaps > 0;
    // The max calls below cap the travel per step: 0.02 / gaps means at most 50 pixels, and the
    // fine 0.005 / gaps at most 200. With 4 gaps and a sensitivity of 0.004, 0.005 wins and a step
    // of 0.25 takes 50 pixels.
    float result = 0.0f;
    if (query.mFollowMouse)
        result = 1.0f / query.mLength;
    else if (query.mFineTune && query.mFineHeld)
        result = stepped ? std::max(0.005f / static_cast<float>(gaps), query.mFineSensitivity) : query.mFineSensitivity;
    else if (stepped)
        // Many steps: a fixed travel for the whole range, whatever the configured sensitivity.
        result = gaps > 25 ? 0.06666667f / static_cast<float>(gaps)
                           : std::max(0.02f / static_cast<float>(gaps), query.mSensitivity);
    else
        result = query.mSensitivity;
    return query.mOverride == -kNoSensitivityOverride ? -result : result;
}

float SliderDragEngine::DragDistance(bool horizontal, float position, float anchor)
{
    // Screen y grows downwards, hence the swapped operands: from anchor 100 to position 80 is +20.
    return horizontal ? position - anchor : anchor - position;
}

SliderDragEngine::Bounded SliderDragEngine::BoundDraggedValue(float value, bool reanchor, bool wrap, bool unbounded,
                                                              float distance)
{
    Bounded result;
    result.mReanchor = reanchor;
    // Noted before the value is replaced by 0, since the caller could not tell the two apart
    // afterwards.
    result.mNotANumber = std::isnan(value);
    if (wrap)
    {
        // fmod keeps the sign of its input: 1.25 gives 0.25, while -0.25 stays negative and
        // becomes 0.75 below.
        float v = std::fmod(value, 1.0f);
        if (v < 0.0f)
            v += 1.0f;
        // Tests v and not value, because fmod of an infinity is also NaN.
        result.mValue = std::isnan(v) ? 0.0f : v;
    }
    else
        result.mValue = result.mNotANumber ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // Only a push outwards counts: at 0 a distance of -5 asks for a new anchor, +5 does not.
    if (unbounded && ((distance < 0.0f && result.mValue == 0.0f) || (distance > 0.0f && result.mValue == 1.0f)))
        result.mReanchor = true;
    return result;
}

int SliderDragEngine::StepIndex(float value, int steps)
{
    const float scaled = static_cast<float>(steps) * value;
    // Written as a negation so that NaN also lands on step 0.
    if (!(scaled > 0.0f))
        return 0;
    // Compared as floats before the cast, so a huge value never reaches the int conversion. With 4
    // steps, 0.6 scales to 2.4 and gives 2, while 1.0 scales to 4 and is held at 3.
    if (scaled >= static_cast<float>(steps - 1))
        return steps - 1;
    return static_cast<int>(scaled);
}

float SliderDragEngine::StepValue(int index, int steps)
{
    return steps <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(steps - 1);
}

float SliderDragEngine::WheelStep(int steps)
{
    // A single step has nowhere to go; 1 / 0 would push the value to a bound and back.
    return steps <= 1 ? 0.0f : 1.0f / static_cast<float>(steps - 1);
}

bool SliderDragEngine::RoundPlainValue(const MappingTools::MappingDescriptor& mapping, float plain, bool fine,
                                       float remainder, float& rounded, std::string& error,
                                       MappingTools::ReadBackFunction readBack)
{
    try
    {
        if (fine)
            rounded = readBack(plain, mapping.GetFineTunePrecision());
        else
        {
            rounded = readBack(plain, mapping.GetPrecision());
            // The remainder goes on after rounding, or the rounding would remove it: 3.4 read back
            // with a remainder of 0.03 gives 3.43.
            if (remainder != 0.0f)
                rounded += remainder;
        }
        return true;
    }
    catch (const std::exception& e)
    {
        rounded = plain;
        error = e.what();
        return false;
    }
}

float SliderDragEngine::FineRemainder(const MappingTools::MappingDescriptor& mapping, float plain, std::string& error,
                                      MappingTools::ReadBackFunction readBack)
{
    try
    {
        return MappingTools::RoundToDisplayPrecision(mapping, plain, readBack);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        // Zero makes RoundPlainValue skip its addition, so a failed read leaves the coarse value
        // alone.
        return 0.0f;
    }
}

int SliderDragEngine::ResetSteps(int durationMs)
{
    // ceil(duration / 10) in integers: 100 ms is 10 steps, not 11 from 100 * 0.1 in floating point.
    return durationMs <= 0 ? 0 : (durationMs + kResetStepMs - 1) / kResetStepMs;
}

float SliderDragEngine::ResetStepValue(float target, float release, int stepsLeft, int steps)
{
    if (steps <= 0)
        return target;
    // A straight line that ends exactly on the target: from 1 to 0 in 10 steps, stepsLeft 10 gives
    // 0.9 and stepsLeft 1 gives 0.
    return target + (release - target) * static_cast<float>(stepsLeft - 1) / static_cast<float>(steps);
}

int SliderDragEngine::ResetNextInterval(int durationMs, int stepsLeft)
{
    // An uneven duration puts the short delay first: for 95 ms, 9 steps left gives 5 ms and 8 left
    // gives 10. The floor of 1 below covers results of zero or less.
    const int interval = std::min(durationMs - kResetStepMs * stepsLeft, kResetStepMs);
    return std::max(interval, 1);
}

float SliderDragEngine::HoverStep(float amount, bool towardsHovered, bool& stop)
{
    const float h = amount + (towardsHovered ? kHoverStep : -kHoverStep);
    // Tested before clamping, which would hide the overshoot. From 0, six steps reach 0.96 and the
    // seventh, at 1.12, stops the fade at 1.
    stop = h < 0.0f || h > 1.0f;
    return std::clamp(h, 0.0f, 1.0f);
}
}
