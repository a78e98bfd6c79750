/*
 * Strips blanks and the sign by hand, then leaves the digits to std::from_chars, which ignores the
 * locale but accepts neither blanks nor a plus.
 */
#include "basictools/ReadFloat.h"

#include <charconv>

namespace Velmora
{
namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}

bool ReadFloat(std::string_view text, float& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && IsBlank(*begin))
        ++begin;
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
    {
        negative = *begin == '-';
        ++begin;
        // from_chars takes a minus itself, so "+-1" would otherwise pass.
        if (begin != end && (*begin == '+' || *begin == '-'))
            return false;
    }
    float parsed = 0.0f;
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    // On failure value keeps its former content.
    if (result.ec != std::errc())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}
}
