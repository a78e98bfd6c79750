#pragma once

#include "basictools/XMLReadContext.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The look of a result list and of its header, read from the element or its predefined style.
struct ResultListAttributes
{
    using Node = rapidxml::xml_node<char>;

    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    std::string mFont;
    std::string mFontTitle;
    float mFontSizeTitle = 0.0f;
    float mFontSize = 14.0f;
    float mScrollbarWidth = 0.0f;
    float mRowHeight = 20.0f;
    juce::Colour mBgHoverColour{0x20FFFFFFu};
    juce::Colour mBgActiveColour{0xFF3A5A8Au};
    juce::Colour mTextHoverColour{0xFFFFFFFFu};
    juce::Colour mTextActiveColour{0xFFFFFFFFu};
    juce::Colour mTextGreyColour{0xFF8C95A8u};
    float mPaddingX = 0.0f;
    std::string mNonClickableIcon;
    bool mDisplayTitle = true;

    // Every required attribute missing throws "<name>: Attribute (<attribute>) required not
    // defined" (without "<name>: " when the widget has no name).
    static ResultListAttributes Read(const Node* node, const std::string& name, XMLReadContext& context);
};
}
