/*
 * Keeps the process-wide sample rate and three values derived from it in four separate atomics.
 * Set works out all four through Compute and stores them one by one; Get and the single getters
 * just load them, so readers never repeat the division.
 */
#include "engine/src/core/CSampleRate.h"

#include <atomic>
#include <cmath>

namespace Velmora::Processor
{
namespace
{
// Formed in double and rounded once, so 44,100 Hz gives exactly 44.1f, 1/44100 and 1.378125.
constexpr CSampleRate::Values ValuesFor(double hz) noexcept
{
    return {static_cast<float>(hz), static_cast<float>(hz * 0.001), static_cast<float>(1.0 / hz),
            static_cast<float>(hz * 0.00003125)};
}

constexpr CSampleRate::Values kDefaults = ValuesFor(CSampleRate::kDefaultRate);

// Constant-initialised, so objects built during static initialisation already read the 44,100 Hz
// values.
constinit std::atomic<float> gRate{kDefaults.mRate};
constinit std::atomic<float> gSamplesPerMs{kDefaults.mSamplesPerMs};
constinit std::atomic<float> gPeriod{kDefaults.mPeriod};
constinit std::atomic<float> gRateOver32k{kDefaults.mRateOver32k};
}

CSampleRate::Values CSampleRate::Compute(float hz) noexcept
{
    // The negated test also catches NaN, for which hz > 0 is false; infinity needs the second
    // check.
    if (!(hz > 0.0f) || !std::isfinite(hz))
        hz = kDefaultRate;
    // 48,000 Hz gives 48 samples per ms and a ratio of 1.5.
    return ValuesFor(hz);
}

void CSampleRate::Set(float hz) noexcept
{
    const Values v = Compute(hz);
    gRate.store(v.mRate, std::memory_order_relaxed);
    gSamplesPerMs.store(v.mSamplesPerMs, std::memory_order_relaxed);
    gPeriod.store(v.mPeriod, std::memory_order_relaxed);
    gRateOver32k.store(v.mRateOver32k, std::memory_order_relaxed);
}

CSampleRate::Values CSampleRate::Get() noexcept
{
    return {Rate(), SamplesPerMs(), Period(), RateOver32k()};
}

float CSampleRate::Rate() noexcept { return gRate.load(std::memory_order_relaxed); }
float CSampleRate::SamplesPerMs() noexcept { return gSamplesPerMs.load(std::memory_order_relaxed); }
float CSampleRate::Period() noexcept { return gPeriod.load(std::memory_order_relaxed); }
float CSampleRate::RateOver32k() noexcept { return gRateOver32k.load(std::memory_order_relaxed); }
}
