/*
 * Works out how many entries a product takes in an instrument list and which variation a stored
 * parameter value selects. A row's flag decides the counting: where variations are instruments,
 * each name is an entry of its own; otherwise the product counts once, however many names it has.
 * A product's offset in the list is the sum of those counts over the ids before it. Successor ids
 * and effect selector values are separate lookups outside this counting. The maps are built on
 * first use and then just read.
 */
#include "vezivarozedora/src/Preset/InstrumentVariations.h"

#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <cmath>
#include <iterator>
#include <string_view>

namespace Velmora::VeziVarozedOra::Preset::InstrumentVariations
{
namespace
{
// Single precision 1/12: one step of the twelve effect choices.
constexpr float kFxSelectorStep = 0.083333336f;

// The same pairs serve the preset manager and the sound design tool: ids keep one meaning.
constexpr std::pair<uint32_t, uint32_t> kSuccessors[] = {
    {1, InstrumentTable::kLibraryInstrumentId}, // the library host product
    {7, 58},
    {16, 28}, // pianos
    {17, 59}, // electric pianos
    {18, 38}, // organs
};
// No id on the right also stands on the left, so a single lookup reaches the current product. Keep
// it so when adding a pair.
static_assert(std::size(kSuccessors) == 5);

// Keyed by short name, so generations that share a name share a row: 2 and 74 both take Brisken's
// {2, 7}. The numbers are choices from 0 to 11.
constexpr std::pair<std::string_view, LibraryFxSelector> kLibraryFx[] = {
    {"Solvane", {5, 7}},    {"Brisken", {2, 7}},   {"Calvory", {5, 4}},   {"Marrowline", {3, 7}},
    {"Ondrelle", {1, 9}},   {"Duvarel", {6, 7}},   {"Fennick", {5, 8}},   {"Pianthe", {0, 7}},
    {"Hallowtone", {6, 0}}, {"Lumbrant", {4, 7}},  {"Mirevox", {2, 9}},   {"Kestramod", {5, 10}},
    {"Noctaline", {6, 7}},  {"Velvaro", {5, 9}},   {"Strellan", {6, 1}},  {"Tamberick", {11, 0}},
    {"Ulvessa", {3, 9}},    {"Wendrake", {5, 7}},  {"Kallomere", {0, 8}},   {"Zephrine", {4, 9}},
    {"Quenor", {2, 7}},     {"Arvelin", {6, 8}},   {"Lenvaro", {6, 1}}, {"Corvanne", {11, 8}},
    {"Orvalith", {5, 10}},  {"Carrowel", {0, 7}},  {"Dremmick", {3, 8}},  {"Morvelle", {4, 10}},
    {"Fennoway", {1, 7}},
};
static_assert(std::size(kLibraryFx) == 29);

std::map<uint32_t, InstrumentVariation> MakeVariations()
{
    std::map<uint32_t, InstrumentVariation> rows;
    // emplace keeps the first row of an id and silently drops a later one, so each id may be
    // entered once.
    const auto add = [&rows](InstrumentVariation row) { rows.emplace(row.instrumentId, std::move(row)); };
    add({.instrumentId = 0, .parameterName = "", .variationNames = {"Undefined"}, .variationsAreInstruments = false});
    add({.instrumentId = InstrumentTable::kOwnInstrumentId,
         .parameterName = "SYNTH_MODE",
         .variationNames = {"Solvane 5", "Solvane VS", "Solvane VS"},
         .variationsAreInstruments = true});
    for (const uint32_t piano : {16u, 28u})
    {
        add({.instrumentId = piano,
             .parameterName = "Mic Setup Type",
             .variationNames = {"Piano Upright", "Piano Grand"},
             .variationsAreInstruments = true});
    }
    // Three modes of one instrument, so it counts as one entry, where a piano above counts as two.
    add({.instrumentId = 26,
         .parameterName = "Voice1_Quillmere_Voice_EditMode",
         .variationNames = {"Single", "Layer", "Split"},
         .variationsAreInstruments = false});
    // Effects that come as a stereo and a mono version.
    for (const uint32_t effect : {20u, 29u, 30u, 33u, 40u, 41u, 42u, 44u, 45u, 46u, 54u, 55u, 56u, 61u, 63u, 64u})
    {
        add({.instrumentId = effect,
             .parameterName = "Variations",
             .variationNames = {"Stereo", "Mono"},
             .variationsAreInstruments = false});
    }
    return rows;
}

std::set<int32_t> ReadIdSet(const std::vector<std::string>& idTexts)
{
    // Id 0 is in the set whatever the texts hold. Repeats collapse and the order is ascending,
    // which the offsets of FindInstrumentEntry depend on: "28", "6", "6" become 0, 6, 28.
    std::set<int32_t> ids{0};
    for (const std::string& text : idTexts)
        ids.insert(StringToInt(text));
    return ids;
}

int32_t EntryCount(int32_t id)
{
    // The sign is tested before the cast, which would turn a negative id into a large unrelated
    // one. Such an id counts as one entry.
    const InstrumentVariation* row = id >= 0 ? Find(static_cast<uint32_t>(id)) : nullptr;
    if (row != nullptr && row->variationsAreInstruments)
        return static_cast<int32_t>(row->variationNames.size());
    return 1;
}
}

const std::map<uint32_t, InstrumentVariation>& GetVariations()
{
    // The language makes this first-call setup thread-safe. Find hands out pointers into the map,
    // so its rows must stay as built.
    static const std::map<uint32_t, InstrumentVariation> rows = MakeVariations();
    return rows;
}

const InstrumentVariation* Find(uint32_t instrumentId)
{
    const auto& rows = GetVariations();
    const auto it = rows.find(instrumentId);
    return it != rows.end() ? &it->second : nullptr;
}

uint32_t GetVariationIndex(uint32_t instrumentId, std::optional<float> storedValue)
{
    const InstrumentVariation* row = Find(instrumentId);
    if (row == nullptr || !storedValue || row->variationNames.empty())
        return 0;
    // Cuts 0 to 1 into equal bands: with three names 0.5 becomes 1.5 and gives index 1, while 1.0
    // becomes 3 and is held at 2.
    const float scaled = static_cast<float>(row->variationNames.size()) * *storedValue;
    if (!(scaled > 0.0f)) // negative and NaN
        return 0;
    const auto last = static_cast<uint32_t>(row->variationNames.size() - 1);
    const float truncated = std::trunc(scaled);
    // The limit is applied while still in float, because casting a value too large for uint32_t is
    // undefined. Infinity ends at the last index too.
    return truncated >= static_cast<float>(last) ? last : static_cast<uint32_t>(truncated);
}

std::optional<std::string> GetVariationName(uint32_t instrumentId, uint32_t index)
{
    const InstrumentVariation* row = Find(instrumentId);
    if (row == nullptr)
        return std::string(InstrumentTable::GetInstrumentDisplayName(instrumentId));
    if (index >= row->variationNames.size())
        return std::nullopt;
    return row->variationNames[index];
}

int32_t CountInstruments(const std::set<int32_t>& ids)
{
    int32_t count = 0;
    for (const int32_t id : ids)
        count += EntryCount(id);
    return count;
}

int32_t CountInstrumentEntries(const std::vector<std::string>& idTexts)
{
    // "6" and "28" give 1 + 3 + 2 = 6, the 1 being id 0, which CountInstruments does not add by
    // itself.
    return CountInstruments(ReadIdSet(idTexts));
}

std::pair<int32_t, std::string> FindInstrumentEntry(const std::vector<std::string>& idTexts, int32_t instrumentId)
{
    int32_t offset = 0;
    for (const int32_t id : ReadIdSet(idTexts))
    {
        if (id == instrumentId)
        {
            std::string name(id >= 0 ? InstrumentTable::GetInstrumentDisplayName(static_cast<uint32_t>(id)) : "");
            const InstrumentVariation* row = id >= 0 ? Find(static_cast<uint32_t>(id)) : nullptr;
            // For "6" and "28", looking up 28 gives offset 1 + 3 = 4 and "Piano Upright", the
            // first of its entries.
            if (row != nullptr && row->variationsAreInstruments && !row->variationNames.empty())
                name = row->variationNames.front();
            return {offset, name};
        }
        offset += EntryCount(id);
    }
    // Id 0 at the head of the list gives this same pair, so the result alone does not prove a
    // miss.
    return {0, {}};
}

const std::map<uint32_t, uint32_t>& GetSuccessors()
{
    static const std::map<uint32_t, uint32_t> rows(std::begin(kSuccessors), std::end(kSuccessors));
    return rows;
}

const std::map<std::string, LibraryFxSelector, std::less<>>& GetLibraryFxSelectors()
{
    // std::less<> lets find take a string_view without building a std::string.
    static const std::map<std::string, LibraryFxSelector, std::less<>> rows = [] {
        std::map<std::string, LibraryFxSelector, std::less<>> made;
        for (const auto& [name, selector] : kLibraryFx)
            made.emplace(name, selector);
        return made;
    }();
    return rows;
}

std::pair<float, float> GetLibraryFxSelectorValues(uint32_t firstPartInstrumentId)
{
    if (firstPartInstrumentId == 0)
        return {0.0f, 0.0f};
    const auto& rows = GetLibraryFxSelectors();
    const auto it = rows.find(InstrumentTable::GetInstrumentDisplayName(firstPartInstrumentId));
    if (it == rows.end())
        return {0.0f, 0.0f};
    // Solvane's {5, 7} becomes about 0.4167 and 0.5833; the highest choice, 11, gives about 0.9167
    // and stays below 1.
    return {static_cast<float>(it->second.first) * kFxSelectorStep,
            static_cast<float>(it->second.second) * kFxSelectorStep};
}
}
