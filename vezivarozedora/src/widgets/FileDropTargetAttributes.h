#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <regex>
#include <string>

namespace Velmora::VeziVarozedOra
{
// What a "filedroptarget" element asks of the files dragged onto it, and its drag feedback.
struct FileDropTargetAttributes
{
    bool mAcceptFile = true;
    bool mAcceptFolder = false;
    bool mAcceptMultiple = false;
    // The feedback goes into the background colour instead of the foreground colour.
    bool mUseBackgroundColour = false;
    std::string mWildcard;
    std::string mRegex;
    juce::Colour mDragColour{0u};
    std::string mDragText;
    // Of "wildcard" or "regex": case-insensitive ECMAScript, matched over the whole path.
    std::optional<std::regex> mFilter;
};
}
