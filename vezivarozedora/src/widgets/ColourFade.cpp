/*
 * Steps a packed ARGB colour from a start to a target, once per Step call. Retargeting during a
 * fade starts from the colour last shown, which avoids a jump.
 */
#include "vezivarozedora/src/widgets/ColourFade.h"

namespace Velmora::VeziVarozedOra
{
juce::Colour ColourFade::Step()
{
    if (mCurrentStep != kIdle)
    {
        // At step 2 of 4 x is 0.5, eased to 0.25.
        float x = static_cast<float>(mCurrentStep) / mStepCount;
        if (mEasing == kEaseInQuad)
            x = x * x;
        mShown = juce::Colour(mStart).interpolatedWith(juce::Colour(mTarget), x).getARGB();
        ++mCurrentStep;
        if (mStepCount < static_cast<float>(mCurrentStep))
        {
            mStart = mTarget;
            mCurrentStep = kIdle;
        }
    }
    return juce::Colour(mShown);
}

void ColourFade::StartTowards(juce::Colour c)
{
    if (!IsIdle())
        mStart = mShown;
    if (c.getARGB() != mTarget)
    {
        mTarget = c.getARGB();
        mCurrentStep = 0;
    }
}

void ColourFade::SetAtOnce(juce::Colour c)
{
    mStart = mShown = mTarget = c.getARGB();
    mCurrentStep = kIdle;
}
}
