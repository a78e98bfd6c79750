#pragma once

#include "wrapperlib/src/Macros/MappingDescriptionRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The mapping manager's tables: the families read from the mapping file and, per part slot, the
// parameters that store each mapping. Parameter ids are signed 32-bit global ids, -1 for none.
namespace Velmora::WrapperLib
{
class IMappingSelectorView;

inline constexpr int32_t kNoMappingParam = -1;
inline constexpr int32_t kDestSlotCurrent = -1;
inline constexpr int32_t kDestSlotAny = -2;

// The parameters storing one mapping's amount envelope: a step parameter, then n x and n y
// coordinates (2n + 1 parameters dealt in description order).
struct MappingEnvelopeParams
{
    int32_t stepParam = kNoMappingParam;
    std::vector<int32_t> xParams;
    std::vector<int32_t> yParams;
    uint64_t count = 0;
    uint64_t size = 0;

    bool operator==(const MappingEnvelopeParams&) const = default;
};

// One mapped parameter of the mapping file.
struct MappingFamily
{
    enum Kind : int32_t
    {
        kSingleList = 0,
        kPerInstrument = 1,
        kPerSlot = 2,
    };

    std::string name;
    int32_t kind = kSingleList;
    std::vector<MappingDestinationList> destinations;
    bool defaultMapping = true;
    std::vector<std::array<std::string, 3>> slotPrefixes;
    int32_t blockIndex = 0;
    int32_t destSlot = kDestSlotCurrent;

    bool operator==(const MappingFamily&) const = default;
};

// A parameter that can drive others. The family is named, not pointed at, so that the manager's
// family list may grow or be replaced.
struct MappableSource
{
    std::string family;
    std::string paramName;
    std::string mappingParam;
    int32_t nbMapping = 1;
    int32_t mappedSlot = -1; // negative: the working slot at the time of use
};

// The parameters of one family in one slot; column j of every list belongs to selector j.
struct SlotFamily
{
    std::vector<int32_t> selectorParams;
    std::vector<int32_t> selectorSources;
    std::vector<int32_t> amountParams;
    std::vector<int32_t> baseValueParams;
    std::vector<int32_t> totalValueParams;
    std::vector<int32_t> minValueParams;
    std::vector<int32_t> maxValueParams;
    std::vector<MappingEnvelopeParams> envelopes;
    uint64_t envelopeSize = 0;
    std::set<std::string> extraDestinations;
};

struct SlotMappings
{
    int32_t slotIndex = 0;
    int32_t instrumentId = 0;
    bool hwSelectPressed = false;
    std::map<std::string, SlotFamily> families;
    std::vector<int32_t> macroParams;
    std::vector<int32_t> macroNameParams;
    std::vector<std::string> macroNames;
    std::map<int32_t, MappableSource> sources; // ordered by id: a stable walk order
    // The selectors showing each parameter, registered by the selectors themselves; not owned.
    std::map<int32_t, std::vector<IMappingSelectorView*>> paramWidgets;
    std::set<int32_t> listenedParams;
};

// One mapping column pointing at a destination, with the parameters that shape its contribution.
struct MappableAmount
{
    int32_t source = kNoMappingParam;
    float sourceValue = -1.0f; // -1: read the source's current value
    int32_t baseValueParam = kNoMappingParam;
    int32_t totalValueParam = kNoMappingParam;
    int32_t minValueParam = kNoMappingParam;
    int32_t maxValueParam = kNoMappingParam;
    int32_t amountParam = kNoMappingParam;
    MappingEnvelopeParams envelope;
};

struct HardwareMappingEntry
{
    int32_t param = kNoMappingParam;
    int32_t target = kNoMappingParam;
    int32_t secondTarget = kNoMappingParam;
    int32_t index = 0;

    bool operator==(const HardwareMappingEntry&) const = default;
};

// One destination a source may be given, as the parameter selector offers it.
struct MappableDestinationEntry
{
    int32_t part = 0;
    std::string name;
    std::string displayName;

    bool operator==(const MappableDestinationEntry&) const = default;
};

struct MappingBaseValue
{
    int32_t paramId = kNoMappingParam;
    float base = 0.0f;

    bool operator==(const MappingBaseValue&) const = default;
};

// Everything the mapping file gives: the families, and per instrument the default macros and
// the link, name, display and bipolar lists.
struct MappingConfig
{
    std::vector<MappingFamily> families;
    DefaultMacrosTable defaultMacros;
    InstrumentListsTable instrumentLists;
    // Elements visited while reading, repetitions of blocks included: bounded, so that nested
    // blocks cannot multiply a small file into endless work.
    std::size_t elementsRead = 0;
};
}
