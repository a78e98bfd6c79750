#include "vezivarozedora/src/DeclarativeUI/AttributeValue.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace
{
// 2^63 and 2^64 are exact doubles; the largest doubles below them are the last that fit.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kFloatMax = 3.4028234663852886e38;

std::string Quoted(const char* head, const std::string& value, const char* tail)
{
    return std::string(head) + value + tail;
}

[[noreturn]] void Refuse(const char* head, const std::string& value, const char* tail)
{
    throw std::invalid_argument(Quoted(head, value, tail));
}

[[noreturn]] void OutOfRange(const std::string& value, const char* target)
{
    throw std::out_of_range("Attribute value '" + value + "' doesn't fit in " + target + ".");
}

std::string DoubleText(double value)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string ColourText(juce::Colour colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08" PRIX32, static_cast<uint32_t>(colour.getARGB()));
    return buffer;
}

bool IsNumber(AttributeValue::Alternative alternative)
{
    return alternative <= AttributeValue::kDouble;
}

// A whole text as a number of type T; anything left over, or nothing read, is refused.
template <typename T>
T ParseWhole(const std::string& text, const char* target)
{
    T result{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, result);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("Attribute value '" + text + "' doesn't fit in " + target + ".");
    if (error != std::errc() || end != last || text.empty())
        throw std::invalid_argument("std::string attribute '" + text + "' is not " + target + ".");
    return result;
}
}

AttributeKind AttributeValue::GetKind() const
{
    switch (GetAlternative())
    {
    case kBool:
        return AttributeKind::Bool;
    case kSigned:
        return AttributeKind::Int;
    case kUnsigned:
        return AttributeKind::Unsigned;
    case kDouble:
        return AttributeKind::Float;
    case kOwnedString:
    case kBorrowedString:
        return AttributeKind::String;
    case kColour:
        break;
    }
    return AttributeKind::Colour;
}

const std::string* AttributeValue::GetBorrowedString() const
{
    const auto* borrowed = std::get_if<kBorrowedString>(&mValue);
    return borrowed != nullptr ? *borrowed : nullptr;
}

std::string AttributeValue::ToString() const
{
    switch (GetAlternative())
    {
    case kBool:
        return std::get<kBool>(mValue) ? "1" : "0";
    case kSigned:
        return std::to_string(std::get<kSigned>(mValue));
    case kUnsigned:
        return std::to_string(std::get<kUnsigned>(mValue));
    case kDouble:
        return DoubleText(std::get<kDouble>(mValue));
    case kOwnedString:
    case kBorrowedString:
        return AsString();
    case kColour:
        break;
    }
    return ColourText(std::get<kColour>(mValue));
}

bool AttributeValue::AsBool() const
{
    switch (GetAlternative())
    {
    case kBool:
        return std::get<kBool>(mValue);
    case kSigned:
        return std::get<kSigned>(mValue) != 0;
    case kUnsigned:
        return std::get<kUnsigned>(mValue) != 0;
    case kDouble:
    {
        const double value = std::get<kDouble>(mValue);
        return !std::isnan(value) && value != 0.0;
    }
    case kOwnedString:
    case kBorrowedString:
        Refuse("std::string attribute '", ToString(), "' can't convert to bool.");
    case kColour:
        break;
    }
    Refuse("Colour attribute '", ToString(), "' can't convert to bool");
}

int64_t AttributeValue::AsInt64() const
{
    switch (GetAlternative())
    {
    case kBool:
        return std::get<kBool>(mValue) ? 1 : 0;
    case kSigned:
        return std::get<kSigned>(mValue);
    case kUnsigned:
    {
        const uint64_t value = std::get<kUnsigned>(mValue);
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            OutOfRange(ToString(), "an int64");
        return static_cast<int64_t>(value);
    }
    case kDouble:
    {
        const double value = std::get<kDouble>(mValue);
        if (!(value >= -kTwoPow63 && value < kTwoPow63))
            OutOfRange(ToString(), "an int64");
        return static_cast<int64_t>(value);
    }
    case kOwnedString:
        Refuse("std::string attribute '", ToString(), "' can't implicitly convert to int. Use ToInt()");
    case kBorrowedString:
        Refuse("std::string attribute '", ToString(), "' implicitly convert to int. Use ToInt()");
    case kColour:
        break;
    }
    Refuse("Colour attribute '", ToString(), "' can't convert to int");
}

uint64_t AttributeValue::AsUInt64() const
{
    switch (GetAlternative())
    {
    case kBool:
        return std::get<kBool>(mValue) ? 1u : 0u;
    case kSigned:
    {
        const int64_t value = std::get<kSigned>(mValue);
        if (value < 0)
            OutOfRange(ToString(), "an uint64");
        return static_cast<uint64_t>(value);
    }
    case kUnsigned:
        return std::get<kUnsigned>(mValue);
    case kDouble:
    {
        const double value = std::get<kDouble>(mValue);
        if (!(value >= 0.0 && value < kTwoPow64))
            OutOfRange(ToString(), "an uint64");
        return static_cast<uint64_t>(value);
    }
    case kOwnedString:
        Refuse("std::string attribute '", ToString(), "' can't implicitly convert to unsigned. Use ToUnsigned()");
    case kBorrowedString:
        Refuse("std::string attribute '", ToString(), "' implicitly convert to unsigned. Use ToUnsigned()");
    case kColour:
        break;
    }
    // The unsigned conversion names int too: callers match this text.
    Refuse("Colour attribute '", ToString(), "' can't convert to int");
}

double AttributeValue::AsDouble() const
{
    switch (GetAlternative())
    {
    case kBool:
        return std::get<kBool>(mValue) ? 1.0 : 0.0;
    case kSigned:
        return static_cast<double>(std::get<kSigned>(mValue));
    case kUnsigned:
        return static_cast<double>(std::get<kUnsigned>(mValue));
    case kDouble:
        return std::get<kDouble>(mValue);
    case kOwnedString:
    case kBorrowedString:
        Refuse("std::string attribute '", ToString(), "' can't implicitly convert to double. Use ToDouble()");
    case kColour:
        break;
    }
    Refuse("Colour attribute '", ToString(), "' can't convert to double");
}

int AttributeValue::AsInt() const
{
    const int64_t value = AsInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        OutOfRange(std::to_string(value), "an int");
    return static_cast<int>(value);
}

unsigned AttributeValue::AsUnsigned() const
{
    const uint64_t value = AsUInt64();
    if (value > std::numeric_limits<unsigned>::max())
        OutOfRange(std::to_string(value), "an unsigned");
    return static_cast<unsigned>(value);
}

float AttributeValue::AsFloat() const
{
    const double value = AsDouble();
    if (!(value >= -kFloatMax && value <= kFloatMax))
        OutOfRange(DoubleText(value), "a float");
    return static_cast<float>(value);
}

const std::string& AttributeValue::AsString() const
{
    switch (GetAlternative())
    {
    case kOwnedString:
        return std::get<kOwnedString>(mValue);
    case kBorrowedString:
        return *std::get<kBorrowedString>(mValue);
    case kColour:
        Refuse("Colour attribute '", ToString(), "' can't implicitly convert to string. Use ToString().");
    default:
        break;
    }
    Refuse("Number attribute '", ToString(), "' can't implicitly convert to string. Use ToString().");
}

juce::Colour AttributeValue::AsColour() const
{
    switch (GetAlternative())
    {
    case kColour:
        return std::get<kColour>(mValue);
    case kOwnedString:
    case kBorrowedString:
        Refuse("std::string attribute '", ToString(), "' can't implicitly convert to Colour. Use ToColour()");
    default:
        break;
    }
    Refuse("Number attribute '", ToString(), "' can't convert to juce::Colour.");
}

int64_t AttributeValue::ToInt() const
{
    if (GetKind() == AttributeKind::String)
        return ParseWhole<int64_t>(AsString(), "an int64");
    return IsNumber(GetAlternative()) ? AsInt64() : static_cast<int64_t>(AsColour().getARGB());
}

uint64_t AttributeValue::ToUnsigned() const
{
    if (GetKind() == AttributeKind::String)
        return ParseWhole<uint64_t>(AsString(), "an uint64");
    return IsNumber(GetAlternative()) ? AsUInt64() : static_cast<uint64_t>(AsColour().getARGB());
}

double AttributeValue::ToDouble() const
{
    if (GetKind() == AttributeKind::String)
        return ParseWhole<double>(AsString(), "a double");
    return IsNumber(GetAlternative()) ? AsDouble() : static_cast<double>(AsColour().getARGB());
}

juce::Colour AttributeValue::ToColour() const
{
    if (GetAlternative() == kColour)
        return AsColour();
    if (GetKind() != AttributeKind::String)
    {
        const uint64_t word = AsUInt64();
        if (word > 0xFFFFFFFFu)
            OutOfRange(ToString(), "a colour");
        return juce::Colour(static_cast<juce::uint32>(word));
    }
    std::string digits = AsString();
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    if (digits.size() != 6 && digits.size() != 8)
        Refuse("std::string attribute '", AsString(), "' is not a colour.");
    uint32_t word = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), word, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        Refuse("std::string attribute '", AsString(), "' is not a colour.");
    return juce::Colour(digits.size() == 6 ? (0xFF000000u | word) : word);
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    switch (GetAlternative())
    {
    case kBool:
        return std::get<kBool>(mValue) == other.AsBool();
    case kSigned:
        return std::get<kSigned>(mValue) == other.AsInt64();
    case kUnsigned:
        return std::get<kUnsigned>(mValue) == other.AsUInt64();
    case kDouble:
        return std::get<kDouble>(mValue) == other.AsDouble();
    case kOwnedString:
    case kBorrowedString:
        return AsString() == other.AsString();
    case kColour:
        break;
    }
    return std::get<kColour>(mValue) == other.AsColour();
}
}
