#pragma once

#include "basictools/XMLReadContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class Button;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The look of the large stage buttons, read from the element of the widget that creates them
// (then from its predefined style): colours, the unscaled height and the text's left offset.
struct PlaylistLiveItemAttributes
{
    juce::Colour mTextColourActive{0u};
    juce::Colour mTextColourInactive{0u};
    juce::Colour mBackgroundColourActive{0u};
    juce::Colour mHoverColour{0u};
    int32_t mItemHeight = 60;
    int32_t mTextX = 0;

    void ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context);
    // Colours, left and vertically centred text, and the text offset at that render scale
    // (a stage button: it places its own text).
    template <typename StageButton>
    void ApplyTo(StageButton& button, float scale) const
    {
        ApplyColours(button);
        button.SetTextOffset(static_cast<int>(scale * static_cast<float>(mTextX)));
    }
    void ApplyColours(Button& button) const;
    // The scaled button height, truncated.
    int ScaledHeight(float scale) const;
};
}
