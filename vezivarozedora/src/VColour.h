#pragma once

#include "basictools/CSingleton.h"
#include "basictools/XMLReadContext.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml.hpp>

#include <map>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The GUI's named colours and the text styles of each skin, shared by every plug-in instance
// of the process, and the one place where a colour written in a GUI attribute becomes a
// colour. Message thread only, apart from creation.
//
// The instance lives until the GUI layer shuts down (GuiLayer); nothing else destroys it.
class VColour : public CSingleton<VColour>
{
public:
    using Node = rapidxml::xml_node<char>;
    using Attribute = rapidxml::xml_attribute<char>;

    ~VColour() override;

    // The registered colour; an unknown name is logged and gives opaque red.
    juce::Colour GetColour(const std::string& name) const;
    // Overwrites a registered colour; an unknown name throws CException and adds nothing.
    void SetColour(const std::string& name, juce::Colour colour);

    // Reads one "skin" element: its "style" children (from the first one named so, every
    // following sibling counts) give skins[skin name][style name] = colour.
    void ReadSkinStyles(const Node* skinElement, const XMLReadContext& context);
    // A style's colour in a skin; an unknown skin or style throws CException.
    juce::Colour GetStyleColour(const std::string& skin, const std::string& style) const;

    // A colour literal: a JUCE colour name, "white", or 6 (RRGGBB, opaque) or 8 (AARRGGBB)
    // hexadecimal digits with an optional 0x. Other lengths throw CException "Attribute color
    // malformed <text>"; a text without any leading hex digit throws std::invalid_argument.
    static juce::Colour ParseColourValue(const std::string& text);
    // The colour text of a slot: an unsigned hexadecimal number (leading blanks and 0x allowed)
    // whose 32 bits are AARRGGBB. A text that is no such number, or is out of range, gives
    // kDefaultHexColour instead of failing: a slot has no caller to report to.
    static juce::Colour ParseHexColour(const std::string& text);
    static constexpr juce::uint32 kDefaultHexColour = 0xFFFF0000u; // as an unknown colour name
    // A colour constant of the context (before or after text-constant substitution), else a
    // literal: the text as written, then the substituted text.
    static juce::Colour FindColour(const XMLReadContext& context, const std::string& text);
    static juce::Colour GetColourFromAttribute(const Attribute* attribute, const XMLReadContext& context);
    // A required colour attribute of element (or of its predefined style).
    static juce::Colour GetColourAttribute(const std::string& attributeName, const Node* element,
                                           const Node* styleElement, const XMLReadContext& context,
                                           const std::string& contextLabel);
    static juce::Colour GetColourAttributeOr(const std::string& attributeName, const Node* element,
                                             const Node* styleElement, juce::Colour defaultColour,
                                             const XMLReadContext& context);

protected:
    VColour();

private:
    friend class CSingleton<VColour>;

    std::map<std::string, juce::Colour> mColours;
    std::map<std::string, std::map<std::string, juce::Colour>> mSkins;
};
}
