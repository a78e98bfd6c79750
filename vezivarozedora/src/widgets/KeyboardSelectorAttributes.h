#pragma once

#include "basictools/XMLReadContext.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The look and behaviour of a keyboard selector, from its element or its predefined style.
struct KeyboardSelectorAttributes
{
    using Node = rapidxml::xml_node<char>;

    int mNbKeys = 0;
    int mFirstKey = 0;
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    int mBlackHReduc = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    juce::Colour mWhiteInactive;
    juce::Colour mWhiteActive;
    juce::Colour mBlackInactive;
    juce::Colour mBlackActive;
    juce::Colour mWhitePressedActive;
    juce::Colour mWhitePressedInactive;
    juce::Colour mBlackPressedActive;
    juce::Colour mBlackPressedInactive;
    juce::Colour mRootInactive;
    juce::Colour mRootActive;
    juce::Colour mCBorderColour{0u};
    juce::Colour mFadingColour{0x00ffffffu};
    juce::Colour mFadingBarColour{0x00ffffffu};
    bool mIsRealKbd = false;
    bool mDontDisplayIfAllRangeAvailable = false;
    bool mSelectorMouseInteraction = true;
    bool mConstantSpacedNotes = false;

    // Missing required attributes throw "<name>: Attribute (<attribute>) required not defined".
    static KeyboardSelectorAttributes Read(const Node* node, const std::string& name, XMLReadContext& context);
};
}
