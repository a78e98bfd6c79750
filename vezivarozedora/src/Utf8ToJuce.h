#pragma once

#include <juce_core/juce_core.h>

#include <utf8.h>

#include <iterator>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A JUCE string of UTF-8 bytes from a document or a parameter. JUCE measures and copies
// malformed sequences differently (and writes past its buffer), so they become U+FFFD first.
inline juce::String Utf8ToJuce(const std::string& text)
{
    if (utf8::is_valid(text.begin(), text.end()))
        return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), 0xFFFDu);
    return juce::String::fromUTF8(valid.data(), static_cast<int>(valid.size()));
}
}
