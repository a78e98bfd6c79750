#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class PresetData;

// Repairs of the values of records written by older builds or by other products of the
// instrument table, keyed by instrument id and by version text. Version texts compare as
// plain byte-wise text; thresholds end in ".B" so that every build of a release compares below.
namespace PresetValueFixUps
{
// The repairs for the record's main identity (index 0) or its part n (index n; n beyond the
// parts throws std::out_of_range). Part repairs act on the part's prefixed names.
void Apply(PresetData& record, uint32_t index);

// The parameter id in the first four bytes of a mapping value, little-endian; none for a text
// too short to hold one.
std::optional<uint32_t> ReadMappedId(const std::string& value);
// Replaces the first four bytes of a mapping value by the id (a shorter text is extended).
void WriteMappedId(std::string& value, uint32_t id);

// "__Mapped__" values holding a host parameter id in low ... high become internal ids from 0.
void RemapLegacyMappedIds(PresetData& record, uint32_t low, uint32_t high);

// Macro mapping slots of prefix + macro that hold internal id ids[j] move to offset + ids[j] -
// ids[0], internal.
void RemapMacroMappings(PresetData& record, const std::string& prefix, const std::string& macro,
                        std::vector<int32_t> ids, int32_t offset);
}
}
