#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// A colour that moves towards a target over a number of steps, one step each time it is taken
// for drawing. Idle (current step -1) it just holds its shown colour.
struct ColourFade
{
    static constexpr int32_t kIdle = -1;
    static constexpr int32_t kEaseInQuad = 1;

    juce::uint32 mStart = 0;
    juce::uint32 mShown = 0;
    juce::uint32 mTarget = 0;
    float mStepCount = 1.0f;
    int32_t mCurrentStep = kIdle;
    int32_t mEasing = kEaseInQuad;

    bool IsIdle() const { return mCurrentStep == kIdle; }
    // Advances a running fade by one step; the shown colour.
    juce::Colour Step();
    // Starts towards c from the colour shown now (nothing new when c already is the target).
    void StartTowards(juce::Colour c);
    void SetAtOnce(juce::Colour c);
};
}
