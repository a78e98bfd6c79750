#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Velmora::WrapperLib
{
// What an output action sends to a hardware controller; the values are those of the file's
// "type" keywords in table order.
enum class MidiOutputActionType : int64_t
{
    SetValue = 0,
    SetLed = 1,
    SetLedColor = 2,
    Lcd = 3,
    SendCurrentValues = 4,
    Rpn = 5,
    Nrpn = 6,
};

// Whether changes that came from an incoming MIDI controller are sent back.
enum class CcMode : int32_t
{
    Default = 0,        // not sent back
    TransmitFromCc = 1, // sent back like any other change
    OnlyFromCc = 2,     // only those are sent
};

// One output action of a controller definition: mirrors one parameter (or runs when the device
// opens, paramId -1) on one hardware item or a group of items.
struct MidiOutputAction
{
    static constexpr int32_t kNoParam = -1;
    static constexpr int32_t kNoOnValue = -1;
    static constexpr int32_t kTypeCount = 7;

    // How the file's reader treats each type.
    struct TypeTraits
    {
        std::string_view keyword;
        MidiOutputActionType type;
        bool readsVersion;   // "version" is required; otherwise version 1 is stored
        bool acceptsOnValue;
        bool takesItems;     // an "itemid" or an "item" list is required
        uint32_t maxItemId;  // the largest number the message can carry
    };

    // In type order; the first match of a keyword wins.
    static const TypeTraits* FindTraits(std::string_view keyword);
    // The keyword, or "" for a value outside the table.
    static std::string_view KeywordOf(MidiOutputActionType type);

    MidiOutputActionType type = MidiOutputActionType::SetValue;
    int32_t version = 1;
    int32_t paramId = kNoParam;
    uint32_t itemId = 0;             // 0 when the action uses the item list or none
    std::vector<uint32_t> items;     // document order; 0 is an "all_items_off" entry
    int32_t onValue = kNoOnValue;    // fixed value sent for "on", else derived from the value
    CcMode ccMode = CcMode::Default;
    int64_t lastCcTime = 0;          // steady-clock ns of the last change from an incoming controller

    bool operator==(const MidiOutputAction&) const = default;
};
}
