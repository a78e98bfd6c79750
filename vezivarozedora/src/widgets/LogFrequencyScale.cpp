/*
 * Maps a position linearly onto the exponent of ten, so equal steps multiply the frequency by
 * equal factors: with the default fields 0.5 gives about 632.
 */
#include "vezivarozedora/src/widgets/LogFrequencyScale.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
float LogFrequencyScale::Map(float x) const
{
    // Negated because every comparison with NaN is false, which sends NaN into this branch.
    if (!(x > 0.0f))
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;
    // The exponent is rounded, so the ends can land slightly outside the range; the two tests
    // below pin them to the exact limits.
    const float f = std::pow(10.0f, x * mDecades + mLogMinFrequency);
    if (f < mMinFrequency)
        return mMinFrequency;
    if (f > mMaxFrequency)
        return mMaxFrequency;
    return f;
}
}
