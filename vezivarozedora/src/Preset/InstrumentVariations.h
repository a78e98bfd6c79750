#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The tables that go with the instrument table: the variations some products split into, the
// superseded product generations and the default effect selectors of library multi-part
// presets. Constant data built on first use; read from any thread without locks.
namespace Velmora::VeziVarozedOra::Preset
{
struct InstrumentVariation
{
    uint32_t instrumentId = 0;
    std::string parameterName; // the preset parameter that selects the variation
    std::vector<std::string> variationNames;
    bool variationsAreInstruments = false; // every variation counts and is listed as an instrument
};

// FX1 and FX2 effect indices, 0 ... 11.
using LibraryFxSelector = std::pair<int32_t, int32_t>;

namespace InstrumentVariations
{
const std::map<uint32_t, InstrumentVariation>& GetVariations();
// The variation row of an id, or null.
const InstrumentVariation* Find(uint32_t instrumentId);

// The variation a preset of the instrument uses, from the value (0 ... 1) it stores for the
// row's parameter: trunc(n * value) limited to 0 ... n - 1; 0 without a row or a value.
uint32_t GetVariationIndex(uint32_t instrumentId, std::optional<float> storedValue);

// The name of a variation: the row's name at index, none beyond the row's names; for an id
// without a row, the id's short name whatever the index (the browser then uses index 0).
std::optional<std::string> GetVariationName(uint32_t instrumentId, uint32_t index);

// Instruments a set of ids stands for: n for an id whose n variations count as instruments,
// 1 for every other id.
int32_t CountInstruments(const std::set<int32_t>& ids);

// CountInstruments over the decimal id texts together with id 0. A text that does not start
// with a number throws std::invalid_argument, one beyond int std::out_of_range.
int32_t CountInstrumentEntries(const std::vector<std::string>& idTexts);

// Where the instrument's entries start in the ascending list of CountInstrumentEntries, and
// its name (the first variation name when its variations count as instruments); (0, "") when
// the id is not listed. Throws as CountInstrumentEntries.
std::pair<int32_t, std::string> FindInstrumentEntry(const std::vector<std::string>& idTexts, int32_t instrumentId);

// Superseded product generation -> its current generation.
const std::map<uint32_t, uint32_t>& GetSuccessors();

// Short instrument name -> its default effects in a library multi-part preset.
const std::map<std::string, LibraryFxSelector, std::less<>>& GetLibraryFxSelectors();

// The normalized "FX1_SELECTOR" and "FX2_SELECTOR" values of a library multi-part preset whose
// first part is of the given instrument: index * 1/12; 0 for both when the instrument has no
// selector row (id 0 and ids outside the table included).
std::pair<float, float> GetLibraryFxSelectorValues(uint32_t firstPartInstrumentId);
}
}
