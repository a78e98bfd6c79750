#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The built-in table of the maker's instruments and effects whose presets the system reads,
// files and shows. Preset identities, the preset database and the browser all key products by
// the row index, the instrument id; ids 77 and above are outside the table and read as an
// empty row. Constant data: read from any thread without locks.
namespace Velmora::VeziVarozedOra::Preset
{
struct InstrumentInfo
{
    std::string_view name;       // short product name, the "display name" of the database
    int32_t version = 0;         // product generation; 0 and 1 are never shown
    int32_t category = 0;        // 0 nothing playable, kEffectCategory an effect, else an instrument
    std::string_view nameSuffix; // between name and version in the full product name
    std::string_view identifier; // lower case, no blanks
    std::string_view webName;    // lower case, hyphenated; empty for some rows
};

// One part of a multi-part preset: the prefix of its parameter names and its shown name.
struct SlotPartName
{
    std::string parameterPrefix;
    std::string displayName;

    bool operator==(const SlotPartName&) const = default;
};

namespace InstrumentTable
{
inline constexpr uint32_t kInstrumentCount = 77;
inline constexpr uint32_t kOwnInstrumentId = 6;
// Current generation of the preset-library host product.
inline constexpr uint32_t kLibraryInstrumentId = 60;
// Outside the table: "no instrument" for the preset widgets, "any instrument" in queries.
inline constexpr uint32_t kNoInstrumentId = 77;
inline constexpr int32_t kEffectCategory = 5;

// The preset-library host's multi-part containers (its generations 1, 50 and 60).
constexpr bool IsContainerId(uint32_t id)
{
    return id == 1 || id == 50 || id == kLibraryInstrumentId;
}

// The row of an id; the empty row for ids outside the table.
const InstrumentInfo& GetInfo(uint32_t id);

// The short name of an id; empty outside the table.
std::string_view GetInstrumentDisplayName(uint32_t id);

// The full product name: empty for 0 and outside the table; name + suffix for 15, 22 and 60;
// else name + suffix + the version when it is 2 or more.
std::string GetInstrumentNameById(uint32_t id);

// The first id whose short name is the text; 0 when none is (the empty text gives 0).
uint32_t GetInstrumentIdByName(std::string_view name);

// The first id whose full product name is the text; 0 when none is.
uint32_t GetInstrumentIdByDisplayName(std::string_view fullName);

// By short name, else by full product name; 0 when neither names an instrument.
uint32_t GetInstrumentIdByAnyName(std::string_view name);

bool IsEffect(uint32_t id);
// The computer keyboard plays the product: its category is neither 0 nor an effect.
bool IsPlayable(uint32_t id);
// Every id of category kEffectCategory, ascending.
std::vector<uint32_t> GetEffectIds();

// Parts of a multi-part preset of the instrument; 0 for instruments without multis.
int32_t GetInstrumentPartCount(uint32_t id);

// The parameter prefix and shown name of part n of a multi-part preset of the instrument.
SlotPartName GetSlotPartName(uint32_t part, uint32_t id);
}
}
