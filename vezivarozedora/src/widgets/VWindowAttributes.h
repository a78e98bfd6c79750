#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
// What a "window" element says about its title bar and close button; the factory fills the
// defaults (named colours of the look) before reading.
struct VWindowAttributes
{
    std::string mTitle;
    int mTitleHeight = 26;
    bool mShowCloseButton = true;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mCloseButtonHoverColour{0x00FFFFFFu};
    juce::Colour mSeparatorColour;
    float mTitleTextX = -1.0f;
    int mCloseButtonSize = 0;
};
}
