/*
 * Copies the pattern and overwrites each "%" with a digit picked by the low four bits of a freshly
 * seeded generator, leaving length and other characters alone.
 */
#include "vezivarozedora/src/PresetBrowser/RandomHexString.h"

#include <random>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
std::string MakeRandomHexString(const std::string& pattern)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::mt19937 generator{std::random_device{}()};
    std::string text = pattern;
    for (char& c : text)
        if (c == '%')
            c = kDigits[generator() & 15u];
    return text;
}
}
