/*
 * Keeps one table row of reading rules per output action type and looks it up in two directions. A
 * keyword is searched for row by row, while a type's numeric value is used directly as the row
 * index, so the table must stay in enum order; a compile-time check enforces this.
 */
#include "wrapperlib/src/Midi/MidiOutputAction.h"

#include <array>

namespace Velmora::WrapperLib
{
namespace
{
// SysEx messages carry an item in one 7-bit data byte; RPN and NRPN numbers are 14 bits.
constexpr uint32_t kMaxSysExItem = 0x7F;
// The largest 14-bit number, 16383, which is 127 * 128 + 127 when split into two 7-bit data bytes.
constexpr uint32_t kMaxRpnNumber = 0x3FFF;

using Type = MidiOutputActionType;
constexpr std::array<MidiOutputAction::TypeTraits, MidiOutputAction::kTypeCount> kTypes = {{
    {.keyword = "set_value", .type = Type::SetValue, .readsVersion = true, .acceptsOnValue = true,
     .takesItems = true, .maxItemId = kMaxSysExItem},
    {.keyword = "set_led", .type = Type::SetLed, .readsVersion = true, .acceptsOnValue = true,
     .takesItems = true, .maxItemId = kMaxSysExItem},
    {.keyword = "set_led_color", .type = Type::SetLedColor, .readsVersion = true, .acceptsOnValue = true,
     .takesItems = true, .maxItemId = kMaxSysExItem},
    {.keyword = "lcd", .type = Type::Lcd, .readsVersion = true, .acceptsOnValue = false, .takesItems = false,
     .maxItemId = 0},
    {.keyword = "send_current_values", .type = Type::SendCurrentValues, .readsVersion = false,
     .acceptsOnValue = false, .takesItems = false, .maxItemId = 0},
    {.keyword = "rpn", .type = Type::Rpn, .readsVersion = false, .acceptsOnValue = true, .takesItems = true,
     .maxItemId = kMaxRpnNumber},
    {.keyword = "nrpn", .type = Type::Nrpn, .readsVersion = false, .acceptsOnValue = true, .takesItems = true,
     .maxItemId = kMaxRpnNumber},
}};

// A forgotten row is caught too: the array would be padded with a zero-filled row whose type is 0,
// which does not equal its index.
constexpr bool RowsInTypeOrder()
{
    for (std::size_t i = 0; i < kTypes.size(); ++i)
    {
        if (static_cast<std::size_t>(kTypes[i].type) != i)
            return false;
    }
    return true;
}
static_assert(RowsInTypeOrder(), "one row per type, in type order");
}

// Compares the exact text, case included. The result points into the static table, so callers need
// not free it; an unknown keyword gives nullptr.
const MidiOutputAction::TypeTraits* MidiOutputAction::FindTraits(std::string_view keyword)
{
    for (const TypeTraits& traits : kTypes)
    {
        if (traits.keyword == keyword)
            return &traits;
    }
    return nullptr;
}

std::string_view MidiOutputAction::KeywordOf(MidiOutputActionType type)
{
    // The unsigned cast turns a negative value into a huge one, so the single comparison below
    // rejects values on both sides of the table.
    const auto index = static_cast<uint64_t>(type);
    return index < kTypes.size() ? kTypes[index].keyword : std::string_view();
}
}
