/*
 * Keeps a value and its reciprocal in step: both members are written before the listeners are
 * told, so a listener that reads either one sees a matching pair.
 */
#include "engine/src/global/CGlobalVR.h"

namespace Velmora::Processor
{
CGlobalVR::CGlobalVR(std::int32_t id, float value) noexcept : CGlobalValue(id, value), mReciprocal(1.0f / value)
{
}

void CGlobalVR::SetValue(float value) noexcept
{
    mValue = value;
    mReciprocal = 1.0f / value;
    NotifyListeners();
}

void CGlobalVR::SetReciprocal(float reciprocal) noexcept
{
    mReciprocal = reciprocal;
    mValue = 1.0f / reciprocal;
    NotifyListeners();
}

CGlobalVR& CGlobalVR::SampleRate() noexcept
{
    static CGlobalVR sampleRate(0, 44100.0f);
    return sampleRate;
}
}
