/*
 * Holds one table of named colours and one of style colours per skin, and turns colour text into
 * colours. Attribute text goes through FindColour, which tries the context's colour constants
 * first and hands what is left to ParseColourValue; ParseHexColour is a separate path that falls
 * back to a default instead of throwing. The constructor fixes the set of colour names, since
 * SetColour only replaces values. Skins have no such starting set: GetStyleColour finds only what
 * an earlier ReadSkinStyles has stored.
 */
#include "vezivarozedora/src/VColour.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/FindAttribute.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace
{
// One starting entry; argb is laid out AARRGGBB, so 0x00FFFFFF is white with alpha 0 and paints
// nothing.
struct BuiltIn
{
    const char* name;
    uint32_t argb;
};

constexpr BuiltIn kBuiltInColours[] = {
    {"combobox-text", 0xFFFFFFFF},
    {"combobox-bg", 0xFF050505},
    {"popupmenu-bg", 0xFF2E3033},
    {"popupmenu-active-bg", 0xFF2E3033},
    {"popupmenu-text", 0xFFBCBCD1},
    {"popupmenu-active-text", 0xFFF7F5FF},
    {"scrollbar-bg", 0x00FFFFFF},
    {"scrollbar-thumb", 0xFF6B6B6F},
    {"label-passive", 0xFF7AACDE},
    {"label-active-blue", 0xFFBFDFFF},
    {"label-active-orange", 0xFFFF9900},
    {"bg-darkblue", 0xFF0F1D2A},
    {"glint-darkgrey", 0xFF1A1A1A},
    {"glint-grey", 0xFFD1D1D1},
    {"glint-blue", 0xFF008FF7},
    {"sc-default-text", 0xFF000000},
    {"sc-hover", 0x00FFFFFF},
    {"window-bg", 0xFF27272D},
    {"window-title-text", 0xFFB3B3B3},
    {"window-title-text-inactive", 0xFFB3B3B3},
    {"window-title-bg", 0xFF111015},
};
// Adding or removing a row stops the build until this count is changed to match.
static_assert(std::size(kBuiltInColours) == 21);

const juce::Colour kUnknownColour(0xFFFF0000u);

// The colour constant of that name, if the context has one.
const uint32_t* FindConstant(const XMLReadContext& context, const std::string& name)
{
    const auto found = context.mColourConstants.find(name);
    // The pointer leads into the context's own map, so it holds only while that entry exists;
    // FindColour copies the value at once.
    return found != context.mColourConstants.end() ? &found->second : nullptr;
}
}

VColour::VColour()
{
    for (const BuiltIn& colour : kBuiltInColours)
        mColours.emplace(colour.name, juce::Colour(colour.argb));
}

VColour::~VColour() = default;

juce::Colour VColour::GetColour(const std::string& name) const
{
    const auto found = mColours.find(name);
    if (found != mColours.end())
        return found->second;
    CLog::GetInstance()->Log("gui", CLog::kError, "Colour ", name, " not found.");
    return kUnknownColour;
}

void VColour::SetColour(const std::string& name, juce::Colour colour)
{
    const auto found = mColours.find(name);
    if (found == mColours.end())
        throw CException("Colour " + name + " not defined.", "Velmora::VeziVarozedOra::VColour::SetColour", __LINE__);
    found->second = colour;
}

// Styles are stored one by one, so those read before a throw stay in the table. A style name met
// again in the same skin, in this element or a later one, takes the newest colour.
void VColour::ReadSkinStyles(const Node* skinElement, const XMLReadContext& context)
{
    if (skinElement == nullptr)
        VELMORA_THROW("Skin element missing");
    const Attribute* skinName = skinElement->first_attribute("name");
    if (skinName == nullptr)
        VELMORA_THROW(xml_tools::MissingAttributeMessage("name"));
    const std::string skin = xml_tools::AttributeValue(skinName);

    for (const Node* style = skinElement->first_node("style"); style != nullptr; style = style->next_sibling())
    {
        const Attribute* styleName = style->first_attribute("name");
        if (styleName == nullptr)
            VELMORA_THROW("Style of skin " + skin + ": " + xml_tools::MissingAttributeMessage("name"));
        const juce::Colour colour = GetColourFromAttribute(style->first_attribute("color"), context);
        // The skin's entry is created here, with its first style; a skin element without styles
        // leaves no trace in mSkins.
        mSkins[skin][xml_tools::AttributeValue(styleName)] = colour;
    }
}

juce::Colour VColour::GetStyleColour(const std::string& skin, const std::string& style) const
{
    // A skin never declared is the map's own out-of-range error.
    const auto& styles = mSkins.at(skin);
    if (styles.empty())
        VELMORA_THROW("This skin doesn't exist");
    const auto found = styles.find(style);
    if (found == styles.end())
        VELMORA_THROW("This font style doesn't exist");
    return found->second;
}

juce::Colour VColour::ParseHexColour(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would otherwise reject
    // a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    // Three failures share the default: no digit read, more than 64 bits, more than 32 bits. "-1"
    // wraps to a 64-bit value and lands in the last group. Six digits get no alpha added here:
    // "FF0000" becomes 0x00FF0000, which is fully transparent.
    if (end == begin || errno == ERANGE || value > 0xFFFFFFFFull)
        return juce::Colour(kDefaultHexColour);
    return juce::Colour(static_cast<juce::uint32>(value));
}

juce::Colour VColour::ParseColourValue(const std::string& text)
{
    // White doubles as the "no such name" answer of the lookup, which is why the text "white"
    // needs its own test below.
    const juce::Colour named = juce::Colours::findColourForName(juce::String(text), juce::Colours::white);
    if (named != juce::Colours::white)
        return named;
    if (text == "white")
        return juce::Colours::white;

    // The prefix matters for the digit count only, as stoul skips it by itself. "0xFF8000" has 8
    // characters but 6 digits, so it is read as RRGGBB and not as AARRGGBB.
    const bool prefixed = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const size_t digits = text.size() - (prefixed ? 2 : 0);
    if (digits != 6 && digits != 8)
        VELMORA_THROW("Attribute color malformed " + text);

    unsigned long value = 0;
    try
    {
        // Like the standard conversion: an optional 0x, leading blanks, and the digits up to
        // the first character that is not one.
        value = std::stoul(text, nullptr, 16);
    }
    catch (const std::out_of_range&)
    {
        VELMORA_THROW("Attribute color malformed " + text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoul argument");
    }
    const auto word = static_cast<uint32_t>(value);
    // "FF8000" gives 0xFFFF8000, opaque; "80FF8000" is taken as it stands, with alpha 0x80.
    return juce::Colour(digits == 6 ? (0xFF000000u | (word & 0x00FFFFFFu)) : word);
}

juce::Colour VColour::FindColour(const XMLReadContext& context, const std::string& text)
{
    if (const uint32_t* constant = FindConstant(context, text))
        return juce::Colour(*constant);
    const std::string substituted = xml_tools::SubstituteConstants(text, context.mTextConstants);
    if (const uint32_t* constant = FindConstant(context, substituted))
        return juce::Colour(*constant);
    try
    {
        return ParseColourValue(text);
    }
    catch (...)
    {
        // Whatever the first attempt threw is dropped, CException or standard exception alike; if
        // this attempt fails too, its error about the substituted text is the one the caller sees.
        return ParseColourValue(substituted);
    }
}

juce::Colour VColour::GetColourFromAttribute(const Attribute* attribute, const XMLReadContext& context)
{
    if (attribute == nullptr)
        VELMORA_THROW("Attribute color empty - should be tested before calling function");
    return FindColour(context, xml_tools::AttributeValue(attribute));
}

juce::Colour VColour::GetColourAttribute(const std::string& attributeName, const Node* element,
                                         const Node* styleElement, const XMLReadContext& context,
                                         const std::string& contextLabel)
{
    const Attribute* attribute = FindAttribute(attributeName, element, styleElement);
    if (attribute == nullptr)
    {
        const std::string message = xml_tools::MissingAttributeMessage(attributeName);
        VELMORA_THROW(contextLabel.empty() ? message : contextLabel + ": " + message);
    }
    return GetColourFromAttribute(attribute, context);
}

// The default stands in for an absent attribute only. One that is present but malformed still
// throws, as in GetColourAttribute.
juce::Colour VColour::GetColourAttributeOr(const std::string& attributeName, const Node* element,
                                           const Node* styleElement, juce::Colour defaultColour,
                                           const XMLReadContext& context)
{
    const Attribute* attribute = FindAttribute(attributeName, element, styleElement);
    return attribute == nullptr ? defaultColour : GetColourFromAttribute(attribute, context);
}
}
