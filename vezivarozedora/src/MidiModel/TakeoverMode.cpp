#include "vezivarozedora/src/MidiModel/TakeoverMode.h"

#include <array>

namespace Velmora::VeziVarozedOra
{
namespace
{
struct ModeRow
{
    TakeoverMode mode;
    std::string_view keyword;
};

constexpr std::array<ModeRow, 6> kModes{{
    {.mode = TakeoverMode::None, .keyword = "none"},
    {.mode = TakeoverMode::Hook, .keyword = "hook"},
    {.mode = TakeoverMode::Scale, .keyword = "scale"},
    {.mode = TakeoverMode::LegacyRelative, .keyword = "legacy_relative"},
    {.mode = TakeoverMode::Knob, .keyword = "knob"},
    {.mode = TakeoverMode::Global, .keyword = "global"},
}};
}

std::optional<TakeoverMode> TakeoverModeFromKeyword(std::string_view keyword)
{
    for (const ModeRow& row : kModes)
    {
        if (row.keyword == keyword)
            return row.mode;
    }
    return std::nullopt;
}

std::string_view TakeoverModeKeyword(TakeoverMode mode)
{
    for (const ModeRow& row : kModes)
    {
        if (row.mode == mode)
            return row.keyword;
    }
    return {};
}
}
