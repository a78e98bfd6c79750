#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
// Text from documents, files and parameters as a juce::String. Always through the sized
// conversion: JUCE's zero-terminated one sizes its buffer from the decoded characters but copies
// the raw bytes, so invalid UTF-8 writes past the buffer.
inline juce::String FromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}
}
