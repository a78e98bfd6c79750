#pragma once

#include "vezivarozedora/src/Tutorials/Tutorial.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml.hpp>

#include <array>

struct XMLReadContext;

namespace Velmora::VeziVarozedOra
{
// One of the ten named text styles of the tutorial list and text box; sizes and distances are
// pixels at render scale 1.
struct TutoStyle
{
    juce::Font mFont;
    float mSize = 26.0f;
    juce::Colour mColour{0xFFFFFFFFu};
    float mSpacing = 8.0f;
    float mIndent = 0.0f;

    // The style's font at its size times scale, in points.
    juce::Font FontAt(float scale) const;
};

// Reads the styles from the child elements named after them ("title", "header", ... "maintitle").
class TutoTextStyles
{
public:
    using Table = std::array<TutoStyle, kTutoTextStyleWords.size()>;

    // An absent element keeps the default; a present one needs "font", "fontsize", "text-color",
    // "text-y" and, with indent, "text-x" (itself or through its "predefined-style"). A missing
    // one throws the builder's required-attribute CException.
    static Table Read(const rapidxml::xml_node<char>* element, XMLReadContext& context, bool withIndent);

    // The height of text laid out across width with the font (left or both margins).
    static float MeasureTextHeight(const std::string& text, const juce::Font& font, float width, bool justified);
};
}
