#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// What a button element says about its states: pictures, toggle or monostable, which mouse
// buttons act, and the texts and colours of the on state. Colours left at transparent white
// are not set.
struct ButtonToggleAttribute
{
    static constexpr juce::uint32 kNotSet = 0x00FFFFFFu;

    std::string mImageOn;
    std::string mImageHoverOn;
    std::string mImageOff;
    std::string mImageDisabled;
    std::string mImageHoverOff;
    bool mToggle = true;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    juce::Colour mTextColourOn{kNotSet};
    juce::Colour mTextColourHover{kNotSet};
    juce::Colour mBackgroundColourOn{kNotSet};
    juce::Colour mBorderColourOn{kNotSet};
    juce::Colour mBorderColourHover{kNotSet};
    juce::Colour mHoverColourOn{kNotSet};
    std::string mTextOn;
    std::string mIconTextOn;
    bool mTextGlowFollowsState = false;
    int32_t mInnerShadowOn = 0;
};
}
