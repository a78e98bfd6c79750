#pragma once

#include "vezivarozedora/src/DeclarativeUI/AttributeKind.h"

#include <juce_graphics/juce_graphics.h>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Velmora::VeziVarozedOra
{
// The value an attribute getter returns and a setter takes. It holds one of seven
// alternatives, in this order: bool, signed 64-bit, unsigned 64-bit, double, owned string,
// borrowed string (a pointer to a string its producer keeps) and colour.
//
// The As* conversions never clamp or wrap: a value of the wrong kind throws
// std::invalid_argument and one that does not fit the target throws std::out_of_range, both
// with a text naming the value. The To* conversions also parse and format text.
class AttributeValue
{
public:
    enum Alternative : int
    {
        kBool = 0,
        kSigned = 1,
        kUnsigned = 2,
        kDouble = 3,
        kOwnedString = 4,
        kBorrowedString = 5,
        kColour = 6,
    };

    AttributeValue(bool value) : mValue(std::in_place_index<kBool>, value) {}
    template <std::signed_integral T>
    AttributeValue(T value) : mValue(std::in_place_index<kSigned>, static_cast<int64_t>(value))
    {
    }
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    AttributeValue(T value) : mValue(std::in_place_index<kUnsigned>, static_cast<uint64_t>(value))
    {
    }
    template <std::floating_point T>
    AttributeValue(T value) : mValue(std::in_place_index<kDouble>, static_cast<double>(value))
    {
    }
    AttributeValue(std::string value) : mValue(std::in_place_index<kOwnedString>, std::move(value)) {}
    AttributeValue(const char* value) : mValue(std::in_place_index<kOwnedString>, value) {}
    // Borrows the string: it must outlive the value and stay unchanged.
    AttributeValue(const std::string* value) : mValue(std::in_place_index<kBorrowedString>, value) {}
    AttributeValue(juce::Colour value) : mValue(std::in_place_index<kColour>, value) {}

    Alternative GetAlternative() const { return static_cast<Alternative>(mValue.index()); }
    AttributeKind GetKind() const;
    // The borrowed string, or null when the value holds anything else.
    const std::string* GetBorrowedString() const;

    bool AsBool() const;
    int64_t AsInt64() const;
    uint64_t AsUInt64() const;
    double AsDouble() const;
    int AsInt() const;
    unsigned AsUnsigned() const;
    float AsFloat() const;
    const std::string& AsString() const;
    std::string_view AsStringView() const { return AsString(); }
    juce::Colour AsColour() const;

    explicit operator bool() const { return AsBool(); }
    explicit operator int64_t() const { return AsInt64(); }
    explicit operator uint64_t() const { return AsUInt64(); }
    explicit operator double() const { return AsDouble(); }
    explicit operator int() const { return AsInt(); }
    explicit operator unsigned() const { return AsUnsigned(); }
    explicit operator float() const { return AsFloat(); }
    explicit operator const std::string&() const { return AsString(); }
    explicit operator juce::Colour() const { return AsColour(); }

    // Explicit conversions that also accept text: a string is parsed whole (decimal numbers,
    // colours as 6 or 8 hexadecimal digits with an optional 0x), a number becomes a colour
    // word. Parse failures throw std::invalid_argument.
    int64_t ToInt() const;
    uint64_t ToUnsigned() const;
    double ToDouble() const;
    juce::Colour ToColour() const;
    // The value's text: bool "0"/"1", integers in decimal, doubles as "%f", colours as eight
    // upper-case hexadecimal digits (AARRGGBB), strings as they are.
    std::string ToString() const;

    // The right-hand value converted to this value's alternative, then compared; values of
    // different kinds throw the refusal of that conversion.
    bool operator==(const AttributeValue& other) const;

private:
    std::variant<bool, int64_t, uint64_t, double, std::string, const std::string*, juce::Colour> mValue;
};
}
