#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Velmora::VeziVarozedOra
{
// How a controller whose position disagrees with its parameter takes the parameter over.
enum class TakeoverMode : int32_t
{
    None = 0,
    Hook = 1,
    Scale = 2,
    LegacyRelative = 3,
    Knob = 4,
    Global = 5,
};

// The word a configuration file uses for the mode ("none", "hook", ...); the words are exact
// and case-sensitive.
std::optional<TakeoverMode> TakeoverModeFromKeyword(std::string_view keyword);
std::string_view TakeoverModeKeyword(TakeoverMode mode);
}
