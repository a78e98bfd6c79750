#include "platform/fft/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Velmora::Platform
{
// The n real samples go in as n/2 complex ones (even samples real, odd imaginary) through one
// complex FFT of half the size; the two interleaved spectra are then separated with twiddles.
// That halves the work of a complex transform of the whole block, and JUCE's complex transform
// needs no scratch memory of its own.
struct RealFft::Plan
{
    explicit Plan(uint64_t size)
        : mHalf(size / 2), mFft(static_cast<int>(std::log2(static_cast<double>(size / 2)) + 0.5)),
          mPacked(size / 2), mSpectrum(size / 2), mTwiddles(size / 2 + 1)
    {
        for (uint64_t k = 0; k <= mHalf; ++k)
        {
            const double angle = -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(size);
            mTwiddles[k] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        }
    }

    uint64_t mHalf;
    juce::dsp::FFT mFft;
    std::vector<juce::dsp::Complex<float>> mPacked;
    std::vector<juce::dsp::Complex<float>> mSpectrum;
    std::vector<std::complex<float>> mTwiddles;
};

RealFft::RealFft() = default;

RealFft::RealFft(uint64_t size)
{
    Resize(size);
}

RealFft::~RealFft() = default;

bool RealFft::IsValidSize(uint64_t size) noexcept
{
    return size >= 2 && size <= kMaxSize && (size & (size - 1)) == 0;
}

void RealFft::Resize(uint64_t size)
{
    if (size == mSize && mPlan != nullptr)
        return;
    if (!IsValidSize(size))
        throw std::invalid_argument("real FFT size " + std::to_string(size) + " is not a power of two from 2 to 65536");
    mPlan = std::make_unique<Plan>(size);
    mSize = size;
}

void RealFft::Forward(const float* input, float* output) noexcept
{
    if (mPlan == nullptr)
        return;
    Plan& p = *mPlan;
    const uint64_t half = p.mHalf;
    for (uint64_t i = 0; i < half; ++i)
        p.mPacked[i] = {input[2 * i], input[2 * i + 1]};
    p.mFft.perform(p.mPacked.data(), p.mSpectrum.data(), false);
    // Even part E[k] = (Z[k] + conj Z[h - k]) / 2, odd part O[k] = (Z[k] - conj Z[h - k]) / 2i,
    // X[k] = E[k] + w^k O[k], Z[h] being Z[0].
    for (uint64_t k = 0; k <= half; ++k)
    {
        const std::complex<float> a = p.mSpectrum[k == half ? 0 : k];
        const std::complex<float> b = std::conj(p.mSpectrum[k == 0 ? 0 : half - k]);
        const std::complex<float> even = 0.5f * (a + b);
        const std::complex<float> odd = std::complex<float>(0.0f, -0.5f) * (a - b);
        const std::complex<float> x = even + p.mTwiddles[k] * odd;
        output[2 * k] = x.real();
        output[2 * k + 1] = (k == 0 || k == half) ? 0.0f : x.imag();
    }
}
}
