#pragma once

#include <array>
#include <string>

// Keywords every GUI unit shares. Each including unit has its own copies; code compares XML
// texts and names against them, exactly (letter case included).
namespace Velmora::VeziVarozedOra::GuiKeywords
{
// What may be typed where the user names something (presets, projects, playlists, filters).
static const std::string kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
// What a name check refuses.
static const std::string kForbiddenNameCharacters = ",;:!?=<>#/\\\"";

// Easing curve names; the position is the easing index, and index 0 is also what an unknown
// name gives.
static const std::array<std::string, 31> kEasingNames = {
    "Linear",
    "InQuad",
    "OutQuad",
    "InOutQuad",
    "InCubic",
    "OutCubic",
    "InOutCubic",
    "InQuart",
    "OutQuart",
    "InOutQuart",
    "InQuint",
    "OutQuint",
    "InOutQuint",
    "SineEaseIn",
    "SineEaseOut",
    "SineEaseInOut",
    "CircularEaseIn",
    "CircularEaseOut",
    "CircularEaseInOut",
    "ExponentialEaseIn",
    "ExponentialEaseOut",
    "ExponentialEaseInOut",
    "ElasticEaseIn",
    "ElasticEaseOut",
    "ElasticEaseInOut",
    "BackEaseIn",
    "BackEaseOut",
    "BackEaseInOut",
    "BounceEaseIn",
    "BounceEaseOut",
    "BounceEaseInOut",
};
}
