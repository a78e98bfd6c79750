#pragma once

// A plug-in chunk inside a state JUCE's hosting saved: the element `tag` ("IComponent",
// "IEditController") holds it as JUCE's base 64 text, "SIZE.CHARS", six bits a character taken
// from the lowest up. Empty when the element is missing or its text is not that form.
#include <cstddef>
#include <string>

namespace SolvaneTest
{
inline std::string JuceStateChunk(const std::string& state, const std::string& tag)
{
    const std::string open = "<" + tag + ">";
    const std::size_t begin = state.find(open);
    const std::size_t end = begin == std::string::npos ? begin : state.find("</" + tag + ">", begin);
    if (end == std::string::npos)
        return {};
    const std::string text = state.substr(begin + open.size(), end - begin - open.size());
    const std::size_t dot = text.find('.');
    if (dot == 0 || dot == std::string::npos || text.find_first_not_of("0123456789") != dot)
        return {};
    const auto size = static_cast<std::size_t>(std::stoul(text.substr(0, dot)));
    static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    std::string bytes(size, '\0');
    for (std::size_t i = dot + 1, bit = 0; i < text.size(); ++i, bit += 6)
    {
        const std::size_t value = alphabet.find(text[i]);
        if (value == std::string::npos)
            return {};
        for (std::size_t b = 0; b < 6; ++b)
            if ((value >> b & 1) != 0 && (bit + b) / 8 < size)
                bytes[(bit + b) / 8] = static_cast<char>(bytes[(bit + b) / 8] | (1 << ((bit + b) % 8)));
    }
    return bytes;
}
}
