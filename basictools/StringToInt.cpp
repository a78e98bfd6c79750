/*
 * Reads a leading decimal int with strtoll and turns its failures into exceptions with fixed
 * texts.
 */
#include "basictools/StringToInt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace Velmora
{
int StringToInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
        throw std::invalid_argument("invalid stoi argument");
    // Where long long is wider than int, "3000000000" parses without ERANGE and is caught by the
    // comparison.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int>(value);
}
}
