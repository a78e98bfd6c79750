#pragma once

#include "engine/src/core/CSampleRate.h"

namespace SolvaneTest
{
// Sets the engine's library-wide sample rate for a scope and restores the previous one.
class ScopedSampleRate
{
public:
    explicit ScopedSampleRate(float hz) : mSaved(Velmora::Processor::CSampleRate::Rate())
    {
        Velmora::Processor::CSampleRate::Set(hz);
    }
    ~ScopedSampleRate() { Velmora::Processor::CSampleRate::Set(mSaved); }
    ScopedSampleRate(const ScopedSampleRate&) = delete;
    ScopedSampleRate& operator=(const ScopedSampleRate&) = delete;

private:
    float mSaved;
};
}
