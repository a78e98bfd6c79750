#pragma once

#include "engine/src/global/CGlobalValue.h"

namespace Velmora::Processor
{
// A global value kept together with its reciprocal. Setting either one sets the other and tells
// the listeners once.
class CGlobalVR : public CGlobalValue
{
public:
    CGlobalVR(std::int32_t id, float value) noexcept;

    virtual void SetValue(float value) noexcept;
    virtual void SetReciprocal(float reciprocal) noexcept;

    float Reciprocal() const noexcept { return mReciprocal; }

    // The library's one instance: the sample rate (id 0), 44,100 Hz, no listeners. The engine's
    // modules read the library-wide sample-rate values instead.
    static CGlobalVR& SampleRate() noexcept;

private:
    float mReciprocal;
};
}
