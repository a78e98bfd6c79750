/*
 * Maps a position to a frequency along an equal-tempered span and back, with reciprocals computed
 * once in the constructor. With base 440 and span 24, position 0.5 is 12 semitones, or one octave,
 * and gives 880; the inverse takes log2(880 / 440) = 1 and returns 12 / 24 = 0.5.
 */
#include "basictools/math/mapping/SemiToneToFreqMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <bit>
#include <cmath>

namespace Velmora::MappingTools
{
SemiToneToFreqMapping::SemiToneToFreqMapping(float baseValue, float semitones)
    : mBase(baseValue),
      mSpan(semitones),
      mTwelfth(std::bit_cast<float>(0x3DAAAAABu)),
      mInvBase(1.0f / baseValue),
      mInvSpan(1.0f / semitones)
{
}

float SemiToneToFreqMapping::Map(float x) const
{
    return mBase * std::pow(2.0f, x * mSpan * mTwelfth);
}

float SemiToneToFreqMapping::InverseMap(float y) const
{
    return mInvSpan * 12.0f * std::log2(y * mInvBase);
}

void SemiToneToFreqMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 base = FourLane::Set(mBase);
    const __m128 span = FourLane::Set(mSpan);
    const __m128 twelfth = FourLane::Set(mTwelfth);
    // Turns the power of two into an exponential: 2^o equals e^(o ln 2).
    const __m128 ln2 = FourLane::Set(0.693147182f);
    FourLane::ForEachValue(values, count, [&](__m128 x) {
        const __m128 octaves = _mm_mul_ps(_mm_mul_ps(x, span), twelfth);
        return _mm_mul_ps(base, FourLane::Exp(_mm_mul_ps(octaves, ln2)));
    });
}

bool SemiToneToFreqMapping::HasOwnRange() const
{
    return true;
}
}
