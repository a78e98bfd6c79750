/*
 * Turns text into numbers under two policies: the StringTo functions ignore what follows the
 * number and throw on failure, while ReadWholeInt refuses trailing text and reports by its result.
 */
#include "basictools/TextNumbers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace Velmora
{
namespace
{
// Runs reader and replaces the text of the two exceptions std::stof and std::stod throw, keeping
// their types so that callers' handlers still match.
template <typename Reader>
auto ReadWithSystemTexts(const std::string& text, const char* name, Reader reader)
{
    try
    {
        return reader(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument(std::string("invalid ") + name + " argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range(std::string(name) + " argument out of range");
    }
}
}

int StringToInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
        throw std::invalid_argument("invalid stoi argument");
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int>(value);
}

float StringToFloat(const std::string& text)
{
    return ReadWithSystemTexts(text, "stof", [](const std::string& t) { return std::stof(t); });
}

double StringToDouble(const std::string& text)
{
    return ReadWithSystemTexts(text, "stod", [](const std::string& t) { return std::stod(t); });
}

bool ReadWholeInt(const std::string& text, int& value)
{
    // Empty text needs its own test: strtol would leave end at the terminator and its result 0
    // would pass as a number.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // "12a" stops end at the "a"; text without digits leaves end at its start, so both are
    // refused.
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}
}
