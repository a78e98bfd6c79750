/*
 * Helpers that turn attribute text into what features use: a title into a parameter index, and
 * hexadecimal text into a colour.
 */
#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cctype>
#include <charconv>

namespace Velmora::VeziVarozedOra
{
int32_t SliderFeature::FindTitledParam(const DeclarativeUI::ParametersAttributes& parameters, const std::string& title)
{
    for (std::size_t i = 0; i < parameters.mNames.size(); ++i)
        if (parameters.mNames[i] == title)
            return static_cast<int32_t>(i);
    return -1;
}

bool SliderFeature::ReadHexColour(const std::string& text, uint32_t& colour)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0)
        i += 2;
    // Wider than the result so that 1FFFFFFFF parses and is then rejected by the range test. On
    // failure colour keeps its earlier value.
    uint64_t value = 0;
    const char* begin = text.data() + i;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value, 16);
    if (error != std::errc() || end == begin || value > 0xFFFFFFFFull)
        return false;
    colour = static_cast<uint32_t>(value);
    return true;
}
}
