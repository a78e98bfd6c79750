/*
 * Checks presets against rules specific to their instrument and, for some rules, corrects the
 * parameters in place. Each rule set returns at once for a preset of another instrument, while
 * CheckModWheel is a shared step without that test. Findings go to the validators passed in as
 * warnings or failures. Checks that write to the preset raise the caller's changed flag and do not
 * lower it, so one flag can pass through several of them. GetValue adds a parameter that is
 * missing, so the checks that must leave the preset alone take it const and use FindValue or the
 * maps.
 */
#include "vezivarozedora/src/sounddesign/InstrumentRuleSets.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/sounddesign/DravellaFxSlots.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
namespace Ids = RuleInstruments;
namespace Values = RuleValues;

constexpr std::string_view kTemplateType = "Template";

bool IsInstrument(const PresetData& preset, uint32_t id)
{
    return preset.mId.mInstrumentId == id;
}

bool IsTemplate(const PresetData& preset)
{
    return preset.mId.mType == kTemplateType;
}

// The instrument's display name in brackets with a space after it, the common start of the log
// lines and of the algorithm error.
std::string Tag(const PresetData& preset)
{
    return "[" + std::string(Preset::InstrumentTable::GetInstrumentDisplayName(preset.mId.mInstrumentId)) + "] ";
}

// A line for the log only: the corrections announce themselves there.
void LogRuleLine(const std::string& text)
{
    CLog::GetInstance()->Log("common", CLog::kWarning, text);
}

void LogModified(const PresetData& preset)
{
    LogRuleLine(Tag(preset) + preset.mId.mName + " (modified)");
}

// Values in messages: fixed notation, six decimals.
std::string Fixed(float value)
{
    return std::to_string(static_cast<double>(value));
}

// Builds the numbered parameter names: "FX", 2 and "_Bypass" give "FX2_Bypass". The number is not
// padded, so a name such as "MODULATION01_INPUT" needs its zero in the head.
std::string Numbered(std::string_view head, int32_t n, std::string_view tail = {})
{
    std::string name(head);
    name += std::to_string(n);
    name += tail;
    return name;
}

// ---- Strandel ----

const std::array<std::string_view, 20> kStrandelStyles = {
    "Acid", "Aggressive", "Ambient", "Bizarre", "Bright", "Complex", "Dark",  "Digital", "Ensemble", "Evolving",
    "FM",   "Funky",      "Hard",    "Long",    "Noise",  "Quiet",   "Short", "Simple",  "Soft",     "Soundtrack"};

// The order matters: entries stand in pairs, Steiner then Ladder, for the same source and the same
// side. CheckStrandelRules walks them two at a time, so a new name must come with its partner.
constexpr std::array<std::string_view, 12> kStrandelRouting = {
    "Mixer_Vco1_ToSteiner_A",  "Mixer_Vco1_ToLadder_A",  "Mixer_Vco2_ToSteiner_A",  "Mixer_Vco2_ToLadder_A",
    "Mixer_Noise_ToSteiner_A", "Mixer_Noise_ToLadder_A", "Mixer_Vco1_ToSteiner_B",  "Mixer_Vco1_ToLadder_B",
    "Mixer_Vco2_ToSteiner_B",  "Mixer_Vco2_ToLadder_B",  "Mixer_Noise_ToSteiner_B", "Mixer_Noise_ToLadder_B"};

// The connection parameters are numbered from 0, so the last one is "Matrix_ConnectionMap_63".
constexpr int32_t kStrandelConnections = 64;
constexpr int32_t kStrandelWheelSource = 9;

// ---- Chromalux key patterns ----
// Plain prefix and suffix tests rather than regular expressions: keys come from files and
// may be long, and the standard library's matcher recurses once per character.

constexpr std::string_view kModulationsPrefix = "Modulations_";

bool IsHighlightKey(std::string_view key)
{
    return key.starts_with("Highlight_");
}

// "^Modulations_.*?_MW_Amount.*"
bool IsModWheelAmountKey(std::string_view key)
{
    // The search starts after the prefix, so the prefix's own underscore cannot serve twice.
    // "Modulations_X_MW_Amount" matches, "Modulations_MW_Amount" does not.
    return key.starts_with(kModulationsPrefix) &&
           key.find("_MW_Amount", kModulationsPrefix.size()) != std::string_view::npos;
}

bool HasPrefixAndSuffix(std::string_view key, std::string_view prefix, std::string_view suffix)
{
    // The length test keeps prefix and suffix from overlapping. "Modulations_SideChain" has 21
    // characters, but the two parts need 22, so it is refused although it starts and ends as
    // asked.
    return key.size() >= prefix.size() + suffix.size() && key.starts_with(prefix) && key.ends_with(suffix);
}

// "^Modulations_.*?_SideChain" or "^Combinate.*?_Source", matched against the whole key.
bool IsSourceSelectorKey(std::string_view key)
{
    return HasPrefixAndSuffix(key, kModulationsPrefix, "_SideChain") || HasPrefixAndSuffix(key, "Combinate", "_Source");
}

// "^Modulations_.*?_Macro ([1-4])_Amount.*": the digit of the first such part.
std::optional<int32_t> MacroAmountKeyMacro(std::string_view key)
{
    if (!key.starts_with(kModulationsPrefix))
        return std::nullopt;
    constexpr std::string_view head = "_Macro ";
    constexpr std::string_view tail = "_Amount";
    // A part that fails does not end the search. In "Modulations_X_Macro 7_Macro 2_Amount" the 7
    // is out of range, the next part fits, and the result is 2.
    for (std::size_t at = key.find(head, kModulationsPrefix.size()); at != std::string_view::npos;
         at = key.find(head, at + 1))
    {
        const std::size_t digit = at + head.size();
        // The size test comes first: it guards the character read and keeps digit + 1 within the
        // key, since substr throws beyond the end.
        if (digit < key.size() && key[digit] >= '1' && key[digit] <= '4' && key.substr(digit + 1, tail.size()) == tail)
            return key[digit] - '0';
    }
    return std::nullopt;
}

// Missing and unreadable are kept apart because CheckChromaluxRules stops at once on an unreadable
// version, but goes on with its other checks when there is none.
enum class VersionRead
{
    kMissing,
    kNotANumber,
    kNumber
};

// The first three characters of the instrument version text as a number.
VersionRead ReadChromaluxVersion(const std::string& text, float& version)
{
    if (text.empty())
        return VersionRead::kMissing;
    // "1.2.5" is cut to "1.2" and reads as 1.2. All the characters kept must belong to the number,
    // so "1.x" is refused even though its start can be read. A text shorter than three characters
    // is taken whole.
    const std::string_view head = std::string_view(text).substr(0, 3);
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), version);
    // "nan" and "inf" read as numbers too, but name no version.
    if (error != std::errc() || end != head.data() + head.size() || !std::isfinite(version))
        return VersionRead::kNotANumber;
    return VersionRead::kNumber;
}
}

// Returns the text up to its first NUL character, or all of it when there is none. A missing key
// gives an empty text, so callers cannot tell it from a stored empty one.
std::string GetPresetText(const PresetData& preset, const std::string& key)
{
    const auto found = preset.mStringValues.find(key);
    if (found == preset.mStringValues.end())
        return {};
    const std::string& text = found->second;
    return text.substr(0, text.find('\0'));
}

// Compares exactly, without tolerance: a value matches only if it equals one of the computed
// sources to the last bit. NaN matches nothing.
bool MatchesAnyOfFive(float value, const std::array<float, 5>& values)
{
    return std::any_of(values.begin(), values.end(), [value](float v) { return v == value; });
}

// Envelopes 1 to 5 lie at 11 to 15 steps, and the LFOs of the next function at 16 to 20, so the
// two ranges do not meet. The same formula serves to recognise a source and to write one.
float VexholmEnvelopeSource(int32_t k)
{
    return static_cast<float>(k + 10) * Values::kVexholmSourceStep;
}

float VexholmLfoSource(int32_t k)
{
    return static_cast<float>(k + 15) * Values::kVexholmSourceStep;
}

// Turns a scaled parameter into a menu index from 0 to last. Clamping comes before the cast,
// because converting a float that does not fit the integer is undefined; NaN would pass through
// the clamp and is refused first. With last 25, 18.2 gives 18 and a full 26.0 gives 25.
std::optional<int32_t> TruncateToRange(float scaled, int32_t last)
{
    if (std::isnan(scaled))
        return std::nullopt;
    const float limited = std::clamp(scaled, 0.0f, static_cast<float>(last));
    return static_cast<int32_t>(limited);
}

// Unpacks the source number from a connection value, or nothing when the value is below 0.5 or not
// finite. The value 0.5703125 is 0.0703125 above 0.5, times 16384 makes 1152, and 1152 shifted
// right by 7 is source 9. The seven bits shifted out play no part in the result.
std::optional<int32_t> StrandelConnectionSource(float value)
{
    // Written as a negated comparison so that NaN, for which every such comparison is false, is
    // refused as well.
    if (!(value >= 0.5f) || !std::isfinite(value))
        return std::nullopt;
    // In double the product stays finite for every float; the low 14 bits of its integer
    // part are its remainder by 2^14, exact for every value.
    const double scaled = std::trunc((static_cast<double>(value) - 0.5) * 16384.0);
    const auto code = static_cast<uint32_t>(std::fmod(scaled, 16384.0));
    static const std::bitset<14> kSourceMask("00000001111111");
    return static_cast<int32_t>((code >> 7) & kSourceMask.to_ulong());
}

// A missing connection is skipped, and one without a valid source is an empty optional that equals
// no number, so neither counts as a match.
bool HasMatrixConnectionFromSource(const PresetData& preset, int32_t source)
{
    for (int32_t i = 0; i < kStrandelConnections; ++i)
    {
        const std::optional<float> value = preset.FindValue(Numbered("Matrix_ConnectionMap_", i));
        if (value && StrandelConnectionSource(*value) == source)
            return true;
    }
    return false;
}

// Warns for a wheel value other than exactly 0. The text carries six decimals, so 0.25 shows as
// "0.250000".
void CheckModWheel(PresetValidator& warnings, PresetData& preset, int32_t index)
{
    const float wheel = preset.GetValue("VST3_CtrlModWheel");
    if (wheel != 0.0f)
        warnings.AddRuleWarning(preset, "Mod Wheel activated " + Fixed(wheel), index);
}

// Moves the active effects to the front when the last slot is in use. If every slot is active
// there is nothing to gain from reordering, so it only warns; if the last slot is free it has
// nothing to do.
void CheckDravellaRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index,
                        bool& changed)
{
    if (!IsInstrument(preset, Ids::kDravella))
        return;
    using Slots = DravellaFxSlots;
    // Taken before any slot is rewritten: this list sets the new order and is compared with the
    // result at the end.
    const std::vector<std::string> active = Slots::GetActiveEffects(preset);

    bool allActive = true;
    for (int32_t slot = 1; slot <= Slots::kSlotCount && allActive; ++slot)
        allActive = Slots::IsSlotActive(warnings, preset, slot, index);
    if (allActive)
    {
        warnings.AddRuleWarning(preset, "All slots active. Knob 5 will not be accessible on Tonarium", index);
        return;
    }
    if (!Slots::IsSlotActive(warnings, preset, Slots::kSlotCount, index))
        return;

    warnings.AddRuleWarning(preset, "FX 5 active will not be accessible on Tonarium - please reorder your fx", index);
    // The effects switched on first, in their order, then the others in table order.
    std::vector<float> order;
    // The active effects are known by name, but the slots hold selector numbers, so each name is
    // looked up in the effect table.
    for (const std::string& name : active)
    {
        for (const Slots::Effect& effect : Slots::kEffects)
        {
            if (effect.name == name)
                order.push_back(effect.selector);
        }
    }
    for (const Slots::Effect& effect : Slots::kEffects)
    {
        if (std::find(active.begin(), active.end(), effect.name) == active.end())
            order.push_back(effect.selector);
    }
    // The same effect on in two slots leaves one slot too many.
    if (order.size() != static_cast<std::size_t>(Slots::kSlotCount))
    {
        errors.AddResult(ResultKinds::kAlgorithmError, Tag(preset) + preset.mId.mName, preset, index);
        return;
    }
    // Slots count from 1 and the vector from 0, hence the shift by one.
    for (int32_t slot = 1; slot <= Slots::kSlotCount; ++slot)
        preset.GetValue(Slots::SlotParameter(slot)) = order[static_cast<std::size_t>(slot - 1)];
    // Raised before the final comparison, since the slots have been written whether or not the
    // same effects read back in the same order.
    changed = true;
    if (Slots::GetActiveEffects(preset) != active)
        errors.AddRuleFailure(preset, "Conversion failed", index);
}

void CheckLissaraRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed)
{
    if (!IsInstrument(preset, Ids::kLissara))
        return;
    // Both conditions are needed: an instrument turned up and a volume of exactly 0. With Cello at
    // 0.3 and Bass Volume at 0, the volume becomes 0.5 and both bass instruments go to 0, so the
    // preset does not start to sound different through the raised volume.
    if ((preset.GetValue("Contrabass") > 0.0f || preset.GetValue("Cello") > 0.0f) &&
        preset.GetValue("Bass Volume") == 0.0f)
    {
        warnings.AddRuleWarning(preset,
                                "Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello and "
                                "set Bass Volume to 0.5 for TN integration",
                                index);
        preset.GetValue("Bass Volume") = 0.5f;
        preset.GetValue("Contrabass") = 0.0f;
        preset.GetValue("Cello") = 0.0f;
        changed = true;
    }
    constexpr std::array<std::string_view, 5> kUpper = {"Violin", "Viola", "Trumpet", "Humana", "Horn"};
    // One instrument above 0 is enough. The correction below then sets all five to 0, including
    // those that already were.
    const bool upperOn = std::any_of(kUpper.begin(), kUpper.end(), [&preset](std::string_view name) {
        return preset.GetValue(std::string(name)) > 0.0f;
    });
    if (upperOn && preset.GetValue("Upper Volume") == 0.0f)
    {
        warnings.AddRuleWarning(preset,
                                "Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, Trumpet, "
                                "Horn and Humana and set Upper Volume to 0.5 for TN integration",
                                index);
        preset.GetValue("Upper Volume") = 0.5f;
        for (const std::string_view name : {"Violin", "Viola", "Trumpet", "Horn", "Humana"})
            preset.GetValue(std::string(name)) = 0.0f;
        changed = true;
    }
}

// Looks for one modulation slot that joins the LFO input to the cutoff output and fills a free
// slot when there is none. Templates are left out.
void CheckPelloraRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed)
{
    if (!IsInstrument(preset, Ids::kPellora) || IsTemplate(preset))
        return;
    const auto slotName = [](int32_t n, std::string_view what) { return Numbered("MODULATION0", n, what); };
    bool routed = false;
    int32_t freeSlot = 0;
    // All eight slots are visited, so the last free one wins: with slots 3 and 6 free, slot 6 is
    // used. Input and output must match within the same slot; an LFO in one slot and the cutoff in
    // another do not count.
    for (int32_t n = 1; n <= 8; ++n)
    {
        const float input = preset.GetValue(slotName(n, "_INPUT"));
        const float output = preset.GetValue(slotName(n, "_OUTPUT"));
        if (input == Values::kPelloraLfoInput && output == Values::kPelloraCutoffOutput)
            routed = true;
        if (input == Values::kPelloraFreeInput)
            freeSlot = n;
    }
    if (!routed)
    {
        std::string text = "LFO must be connected on CUTOFF on modulation matrix";
        if (freeSlot != 0)
            text += " (Slot " + std::to_string(freeSlot) + " Available)";
        warnings.AddRuleWarning(preset, text, index);
        // Without a free slot the warning stands alone and the preset is not altered.
        if (freeSlot != 0)
        {
            preset.GetValue(slotName(freeSlot, "_INPUT")) = Values::kPelloraLfoInput;
            preset.GetValue(slotName(freeSlot, "_AMOUNT")) = 0.5f;
            preset.GetValue(slotName(freeSlot, "_OUTPUT")) = Values::kPelloraCutoffOutput;
            LogModified(preset);
            changed = true;
        }
    }
    if (preset.GetValue("TRAPPE_MODUL") == 0.0f)
        warnings.AddRuleWarning(preset, "Modulation Matrix OFF", index);
    CheckModWheel(warnings, preset, index);
}

// Accepts an LFO connection in several places and otherwise fills the first empty modulation slot.
// Only a preset with all eight slots taken ends in a failure.
void CheckQuenbyRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index,
                      bool& changed)
{
    if (!IsInstrument(preset, Ids::kQuenby) || IsTemplate(preset))
        return;
    // Returns a reference, so the same lambda serves the tests and the assignment of a new source.
    const auto source = [&preset](int32_t i) -> float& {
        return preset.GetValue(Numbered("Modulation ", i, " Source"));
    };
    const auto anySourceIs = [&source](float value) {
        for (int32_t i = 1; i <= 8; ++i)
        {
            if (source(i) == value)
                return true;
        }
        return false;
    };
    // The filter counts by its source alone, but an oscillator also needs a mix other than 0.5. A
    // VCO1 source of 0.3 with VCO1 Mix at 0.5 is therefore not a connection.
    const bool connected = preset.GetValue("VCF Modulation Source") != 0.0f ||
                           (preset.GetValue("VCO1 Modulation Source") != 0.0f && preset.GetValue("VCO1 Mix") != 0.5f) ||
                           (preset.GetValue("VCO2 Modulation Source") != 0.0f && preset.GetValue("VCO2 Mix") != 0.5f) ||
                           anySourceIs(Values::kQuenbyLfoSource) || anySourceIs(1.0f);
    if (connected)
        return;
    warnings.AddRuleWarning(preset, "LFO not connected on modulation matrix / filter / vco1 / vco2", index);
    // When an earlier check has already altered the preset, it gets the warning but no slot is
    // filled.
    if (changed)
        return;
    for (int32_t i = 1; i <= 8; ++i)
    {
        if (source(i) != 0.0f)
            continue;
        source(i) = Values::kQuenbyLfoSource;
        preset.GetValue(Numbered("Modulation ", i, " Amount")) = 0.5f;
        preset.GetValue(Numbered("Modulation ", i, " Destination")) = Values::kQuenbyFilterDestination;
        LogModified(preset);
        changed = true;
        // Leaving here limits the correction to one slot and keeps the failure after the loop for
        // the case where no slot was empty.
        return;
    }
    errors.AddRuleFailure(preset, "LFO not connected - no empty slot", index);
}

// Only the first matrix line is examined, and only when SYNTH_MODE is not 0. The correction fills
// the line, so a second run no longer finds it at 0.
void CheckSolvaneRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed)
{
    if (!IsInstrument(preset, Ids::kSolvane) || IsTemplate(preset))
        return;
    if (preset.GetValue("SYNTH_MODE") != 0.0f && preset.GetValue("MATRIX_LINE_1") == 0.0f)
    {
        warnings.AddRuleWarning(preset, "LFO not connected", index);
        preset.GetValue("MATRIX_LINE_1") = 64.0f;
        preset.GetValue("MATRIX_AMOUNT1") = 0.0f;
        LogModified(preset);
        changed = true;
    }
    CheckModWheel(warnings, preset, index);
}

// The two sustain warnings exclude each other, since one needs a time other than 0 and the other
// exactly 0. Only the second leads to a correction, which sets time and pedal together; setting
// the time alone would bring up the first warning on the next run.
void CheckOrvanthRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed)
{
    if (!IsInstrument(preset, Ids::kOrvanth))
        return;
    if (preset.GetValue("SUSTAIN_TIME") != 0.0f && preset.GetValue("PEDALE_SUSTAIN_ON") == 0.0f)
        warnings.AddRuleWarning(preset, "Sustain Time defined but Pedal not activated", index);
    if (preset.GetValue("SUSTAIN_TIME") == 0.0f)
    {
        warnings.AddRuleWarning(preset, "Sustain Time = 0, No Sustain Effect", index);
        LogModified(preset);
        preset.GetValue("SUSTAIN_TIME") = 1.0f;
        preset.GetValue("PEDALE_SUSTAIN_ON") = 1.0f;
        changed = true;
    }
    // All three must be 0 for the warning. It only advises and leaves the depth to the sound
    // designer.
    if (preset.GetValue("ON_CHORUS") == 0.0f && preset.GetValue("TYPE_CHORUS") == 0.0f &&
        preset.GetValue("DEPTH_CHORUS") == 0.0f)
        warnings.AddRuleWarning(
            preset,
            "Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve efficiency into Tonarium",
            index);
    CheckModWheel(warnings, preset, index);
}

// A single amount other than 0 is enough to pass. Nothing is corrected, so there is no changed
// flag.
void CheckDuskellRules(PresetValidator& warnings, PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kDuskell))
        return;
    if (preset.GetValue("AMOUNT_FM3_OSC1") == 0.0f && preset.GetValue("AMOUNT_FM3_OSC2") == 0.0f &&
        preset.GetValue("AMOUNT_FM3_OSC3") == 0.0f && preset.GetValue("AMOUNT_FM2_FILTER") == 0.0f &&
        preset.GetValue("AMOUNT_AM_EXP_VCA") == 0.0f)
        warnings.AddRuleWarning(preset, "Amount ADSR empty", index);
    CheckModWheel(warnings, preset, index);
}

// Requires an envelope on the filter, an envelope on VCA2 and an LFO on the cutoff. Only the first
// is corrected, by giving an unused envelope to a free slot; the other two are just reported.
void CheckVexholmRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index,
                       bool& changed)
{
    if (!IsInstrument(preset, Ids::kVexholm))
        return;
    constexpr int32_t kSlots = 40;
    const auto slotName = [](int32_t n, std::string_view what) { return Numbered("Voice1_ModSlot", n, what); };
    std::array<float, 5> envelopes{};
    std::array<float, 5> lfos{};
    // Computed once, so that each slot's source can be compared with all five envelopes and all
    // five LFOs.
    for (int32_t k = 1; k <= 5; ++k)
    {
        envelopes[static_cast<std::size_t>(k - 1)] = VexholmEnvelopeSource(k);
        lfos[static_cast<std::size_t>(k - 1)] = VexholmLfoSource(k);
    }
    // Reads every slot's source and destination (adding the missing ones, as every reader does).
    const auto anySlot = [&](auto matches) {
        bool found = false;
        for (int32_t n = 1; n <= kSlots; ++n)
        {
            const float source = preset.GetValue(slotName(n, "_src"));
            const float destination = preset.GetValue(slotName(n, "_dest"));
            // The loop keeps going after a match, so all 40 slots have both parameters in the
            // preset afterwards.
            found = matches(source, destination) || found;
        }
        return found;
    };

    // Frequency and resonance both count as the filter, but the source and the destination must be
    // in the same slot.
    const bool envelopeToFilter = anySlot([&](float source, float destination) {
        return (destination == Values::kVexholmFilterFrequency || destination == Values::kVexholmFilterResonance) &&
               MatchesAnyOfFive(source, envelopes);
    });
    if (!envelopeToFilter)
    {
        warnings.AddRuleWarning(preset, "No Envelope assigned to filter", index);
        int32_t freeSlot = 0;
        // A slot is free when its source is 0, whatever its destination holds. The first such slot
        // is taken.
        for (int32_t n = 1; n <= kSlots && freeSlot == 0; ++n)
        {
            if (preset.GetValue(slotName(n, "_src")) == 0.0f)
                freeSlot = n;
        }
        // Gathers the places where an envelope may already be at work: 40 slots, the lag, two
        // tracks and four LFO inputs, 47 values in all. Leaving one out could let the correction
        // reshape an envelope that is in use elsewhere.
        std::vector<float> inputs;
        for (int32_t n = 1; n <= kSlots; ++n)
            inputs.push_back(preset.GetValue(slotName(n, "_src")));
        inputs.push_back(preset.GetValue("Voice1_Lag_In"));
        for (int32_t t = 1; t <= 2; ++t)
            inputs.push_back(preset.GetValue(Numbered("Voice1_Track", t, "_Input")));
        for (int32_t f = 1; f <= 4; ++f)
            inputs.push_back(preset.GetValue(Numbered("Voice1_LFO", f, "_Input")));
        int32_t unused = 0;
        // Takes the lowest envelope that none of the inputs names; 0 means that all five are in
        // use.
        for (int32_t k = 1; k <= 5 && unused == 0; ++k)
        {
            if (std::find(inputs.begin(), inputs.end(), VexholmEnvelopeSource(k)) == inputs.end())
                unused = k;
        }
        if (freeSlot == 0 || unused == 0)
            errors.AddRuleFailure(preset, "No Env mapped on Filter Freq/Res - no Env available", index);
        else
        {
            LogRuleLine(Tag(preset) + preset.mId.mName + " (failed). Assign unused Env " + std::to_string(unused) +
                        " to Filter Freq on modulation slot " + std::to_string(freeSlot));
            // With slot 7 free and envelopes 1 and 2 in use, "Voice1_ModSlot7_src" gets the source
            // of envelope 3, 13 steps, and the "Voice1_Env3" parameters are set. The envelope's
            // shape is written in full, so whatever the unused one held before does not matter.
            preset.GetValue(slotName(freeSlot, "_src")) = VexholmEnvelopeSource(unused);
            preset.GetValue(slotName(freeSlot, "_dest")) = Values::kVexholmFilterFrequency;
            preset.GetValue(slotName(freeSlot, "_amount")) = 0.5f;
            const auto envelope = [unused](std::string_view what) { return Numbered("Voice1_Env", unused, what); };
            preset.GetValue(envelope("_Delay")) = 0.0f;
            preset.GetValue(envelope("_Attack")) = 0.0f;
            preset.GetValue(envelope("_Decay")) = Values::kVexholmEnvelopeDecay;
            preset.GetValue(envelope("_Sustain")) = 0.0f;
            preset.GetValue(envelope("_Release")) = 0.0f;
            preset.GetValue(envelope("_Amp")) = 1.0f;
            changed = true;
        }
    }

    // The difference must be strictly below the tolerance, and a NaN destination is near nothing.
    const auto near = [](float value, float target) {
        return std::fabs(value - target) < Values::kVexholmDestinationTolerance;
    };
    // The slots are read afresh here, so a slot filled by the correction above is already
    // included.
    if (!anySlot([&](float source, float destination) {
            return near(destination, Values::kVexholmVca2) && MatchesAnyOfFive(source, envelopes);
        }))
        errors.AddRuleFailure(preset, "No Env mapped on VCA2", index);
    if (!anySlot([&](float source, float destination) {
            return MatchesAnyOfFive(source, lfos) && near(destination, Values::kVexholmFilterFrequency);
        }))
        warnings.AddRuleWarning(preset, "No LFO as input of CUTOFF on modulation", index);
}

// The size test protects the fixed indexes 0 to 9 used below.
void CheckGlasmereRules(PresetValidator& warnings, PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kGlasmere) || preset.mSlotIds.size() != 10)
        return;
    int32_t voices = 0;
    int32_t lastEmpty = -1;
    for (int32_t part = 0; part < 10; ++part)
    {
        if (preset.mSlotIds[static_cast<std::size_t>(part)].mName == "Empty")
        {
            lastEmpty = part;
            continue;
        }
        ++voices;
        // With part 2 empty and part 4 in use, lastEmpty is 2 when the loop reaches part 4, and
        // the line is logged. It goes to the log only, not to the validator.
        if (part >= 4 && lastEmpty >= 0 && lastEmpty <= 3)
        {
            LogRuleLine(Tag(preset) + preset.mId.mName +
                        " (failed). There is an empty slot on the 4 first slot, but more than 4 slot defined.");
            break;
        }
    }
    // Ten filled parts give 10 voices and the warning; exactly 8 pass.
    if (voices > 8)
        warnings.AddRuleWarning(
            preset, "More than 8 Voices defined, cannot access all voices level in Tonarium (8 faders available)",
            index);
}

// Either of the two names is enough, but each is looked for only on its own macro and must match
// exactly, up to a NUL character.
void CheckFerrowindRules(PresetValidator& warnings, const PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kFerrowind))
        return;
    if (GetPresetText(preset, "Macro 3 Name") == "Carr Env RM" ||
        GetPresetText(preset, "Macro 4 Name") == "Mods Env RM")
        warnings.AddRuleWarning(preset,
                                "Default Macro. Probably no real effect => please make sure the macros are well "
                                "connected and update the name to what the macro do",
                                index);
}

// Switches on the low and high shelves where they are off and resets the Q of bands that have no
// effect. The shelves are handled separately, so one preset can get both warnings.
void CheckEbonineRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed)
{
    if (!IsInstrument(preset, Ids::kEbonine))
        return;
    for (const std::string_view shelf : {"Low", "High"})
    {
        const std::string active = "Equalizer " + std::string(shelf) + " Shelf Active";
        if (preset.GetValue(active) != 0.0f)
            continue;
        warnings.AddRuleWarning(preset, "Equalizer " + std::string(shelf) + " Shelf Not Active", index);
        // The gain is set along with the switch, so that a gain stored while the shelf was off
        // does not come into play.
        preset.GetValue(active) = 1.0f;
        preset.GetValue("Equalizer " + std::string(shelf) + " Shelf Gain") = 0.5f;
        changed = true;
    }
    for (int32_t band = 1; band <= 3; ++band)
    {
        const auto name = [band](std::string_view what) { return Numbered("Equalizer Band ", band, what); };
        // A band is neutral when its gain is 0.5 or it is off, and only then is its Q corrected.
        // Band 2 with gain 0.5 and another Q is reset; an active band with gain 0.8 keeps its Q.
        const bool neutral = preset.GetValue(name(" Gain")) == 0.5f || preset.GetValue(name(" Active")) == 0.0f;
        if (!neutral || preset.GetValue(name(" Q")) == Values::kEbonineBandQ)
            continue;
        warnings.AddRuleWarning(preset, Numbered("Bad Equalizer Band ", band, " Q default value -> set to 0.1f"),
                                index);
        preset.GetValue(name(" Q")) = Values::kEbonineBandQ;
        changed = true;
    }
    if (changed)
        LogRuleLine(Tag(preset) + preset.mId.mName + " (modified).");
}

// Each macro should have both a name and an assignment, or neither. "__Macro2_Name" holding "Tone"
// together with a "Macro2_Mapped3" entry passes without a warning.
void CheckTonariumMacros(PresetValidator& warnings, const PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kTonarium))
        return;
    for (int32_t macro = 1; macro <= 4; ++macro)
    {
        const bool named = !GetPresetText(preset, Numbered("__Macro", macro, "_Name")).empty();
        bool mapped = false;
        // The presence of a key is what counts, even if its text is empty, while the name must
        // have some text.
        for (int32_t j = 1; j <= 4 && !mapped; ++j)
            mapped = preset.mStringValues.contains(Numbered("Macro", macro, "_Mapped" + std::to_string(j)));
        if (!named && mapped)
            warnings.AddRuleWarning(
                preset, Numbered("Macro ", macro, " has an empty name but has defined assigned paramaters"), index);
        else if (named && !mapped)
            warnings.AddRuleWarning(preset, Numbered("Macro ", macro, " has a defined name but no assigned paramaters"),
                                    index);
    }
}

// Counts in a single pass over the values how often the wheel and each macro are used, then judges
// the totals. A use shows either in an amount key or in a source selector, whose number depends on
// the preset's version.
void CheckChromaluxRules(PresetValidator& errors, PresetValidator& warnings, const PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kChromalux))
        return;
    // Counts keys, not their values: an entry that starts with "Highlight_" counts whatever it
    // holds.
    const auto highlighted = std::count_if(preset.mStringValues.begin(), preset.mStringValues.end(),
                                           [](const auto& entry) { return IsHighlightKey(entry.first); });
    int32_t wheelUses = 0;
    std::array<int32_t, 4> macroUses{};
    bool fx1 = false;
    bool fx2 = false;
    bool versionMissing = false;
    std::optional<float> version;

    for (const auto& [key, value] : preset.mValues)
    {
        if (IsModWheelAmountKey(key))
            ++wheelUses;
        if (IsSourceSelectorKey(key))
        {
            // The version is read only when a source selector turns up, so a preset without
            // selectors gets no version error.
            if (!version)
            {
                float read = 0.0f;
                const VersionRead result = ReadChromaluxVersion(preset.mId.mVersion, read);
                if (result == VersionRead::kNotANumber)
                {
                    // The sources cannot be told apart without the version: nothing further is judged.
                    errors.AddRuleFailure(preset,
                                          "ERROR : Invalid Chromalux version in the preset (" +
                                              preset.mId.mVersion.substr(0, 3) + ")",
                                          index);
                    return;
                }
                if (result == VersionRead::kNumber)
                    version = read;
            }
            if (!version)
                versionMissing = true;
            else
            {
                // From version 1.2 on the source menu has 26 entries, before it 25.
                const bool newMenu = *version >= 1.2f;
                const float entries = newMenu ? 26.0f : 25.0f;
                // The same value can mean different sources. 0.7 gives 18.2 with 26 entries,
                // source 18, which counts for the wheel; with 25 entries it gives 17.5, source 17,
                // which counts for nothing.
                const std::optional<int32_t> source = TruncateToRange(value * entries, newMenu ? 25 : 24);
                if (source == 18)
                    ++wheelUses;
                else if (source && *source >= 12 && *source <= 15)
                    ++macroUses[static_cast<std::size_t>(*source - 12)];
            }
        }
        if (const std::optional<int32_t> macro = MacroAmountKeyMacro(key))
            ++macroUses[static_cast<std::size_t>(*macro - 1)];
        if (key == "FX1_ModuleType" && value > 0.0f)
            fx1 = true;
        if (key == "FX2_ModuleType" && value > 0.0f)
            fx2 = true;
    }

    // Reported after the loop, so the error appears once however many selectors were met.
    if (versionMissing)
    {
        CLog::GetInstance()->Log("Preset Guideline", CLog::kError, "No Chromalux version in the preset");
        errors.AddRuleFailure(preset, "ERROR : No Chromalux version in the preset", index);
    }
    // Both limits are allowed: 2 and 8 pass, 1 and 9 do not.
    if (highlighted < 2 || highlighted > 8)
        warnings.AddRuleWarning(
            preset, ": Invalid number (2-8) of highlighted parameters. Current: " + std::to_string(highlighted), index);
    if (wheelUses == 0)
        warnings.AddRuleWarning(preset, ": Modwheel is not assigned", index);
    for (int32_t macro = 1; macro <= 4; ++macro)
    {
        if (macroUses[static_cast<std::size_t>(macro - 1)] == 0)
            warnings.AddRuleWarning(preset, Numbered(": Macro", macro, " is not assigned"), index);
    }
    // Both effects must be set. A module type key that is missing leaves its flag false and leads
    // to the same warning as a value of 0.
    if (!fx1 || !fx2)
        warnings.AddRuleWarning(preset, ": Invalid FX configuration", index);
}

// Judges the preset without altering it. A parameter that the preset lacks is left out of the
// judgement, because an empty optional takes part in none of the comparisons.
void CheckStrandelRules(PresetValidator& errors, PresetValidator& warnings, const PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kStrandel))
        return;
    for (const std::string_view name : {"Vcfs_MasterCutoff_A", "Vcfs_MasterCutoff_B"})
    {
        const std::optional<float> cutoff = preset.FindValue(std::string(name));
        // The limits themselves pass: 0.35 and 0.65 give no warning, 0.66 does.
        if (cutoff && (*cutoff < 0.35f || *cutoff > 0.65f))
            warnings.AddRuleWarning(preset, std::string(name) + " is not around 0.5 (Value :  " + Fixed(*cutoff) + ")",
                                    index);
    }
    if (preset.FindValue("ModWheel_Dest") == 0.0f && !HasMatrixConnectionFromSource(preset, kStrandelWheelSource))
        warnings.AddRuleWarning(preset, "Wheel destination is Matrix but no modulation is using this source", index);
    // Each of the three sources gets its own warning, so up to three can come from one preset.
    if (preset.FindValue("MorphCtrl_Dest") == 0.0f)
    {
        constexpr std::array<std::pair<int32_t, char>, 3> kMorphSources{{{9, 'X'}, {10, 'Y'}, {11, 'Z'}}};
        for (const auto& [source, axis] : kMorphSources)
        {
            if (!HasMatrixConnectionFromSource(preset, source))
                warnings.AddRuleWarning(
                    preset, std::string("Tessary destination is Matrix but modulation source ") + axis + " is unused",
                    index);
        }
    }

    std::array<std::optional<float>, kStrandelRouting.size()> routing;
    for (std::size_t i = 0; i < kStrandelRouting.size(); ++i)
    {
        const std::string name(kStrandelRouting[i]);
        routing[i] = preset.FindValue(name);
        // Only values strictly between the limits are reported: 0.5 is, while 0.25 and 0.745 are
        // not. The values are kept in routing for the pair test below.
        if (routing[i] && *routing[i] > 0.25f && *routing[i] < 0.745f)
            warnings.AddRuleWarning(preset,
                                    name +
                                        " is not at 0.25 or 0.75 (Which are actually 0 and 1). Osc should be fully "
                                        "or not routed to filters. (Value : " +
                                        Fixed(*routing[i]) + ")",
                                    index);
    }
    // Steps through the Steiner and Ladder pairs. With "Mixer_Vco2_ToSteiner_A" at 0.2 and
    // "Mixer_Vco2_ToLadder_A" at 0.25 the source reaches neither filter and is reported; a pair
    // with a missing half is passed over.
    for (std::size_t i = 0; i + 1 < kStrandelRouting.size(); i += 2)
    {
        const std::optional<float>& first = routing[i];
        const std::optional<float>& second = routing[i + 1];
        if (first && second && *first <= 0.25f && *second <= 0.25f)
            warnings.AddRuleWarning(preset,
                                    "VCO1, VCO2 And Noise should be fully routed to at least one filter (" +
                                        std::string(kStrandelRouting[i]) + " = " + Fixed(*first) + ", " +
                                        std::string(kStrandelRouting[i + 1]) + " = " + Fixed(*second) + ")",
                                    index);
    }

    if (preset.mId.mCharacteristics.empty())
        errors.AddRuleFailure(preset, "No selected style", index);
    for (const auto& [category, values] : preset.mId.mCharacteristics)
    {
        for (const std::string& value : values)
        {
            // The comparison is exact, so "acid" is refused where "Acid" passes. Every refused
            // value gets its own failure, whatever its category.
            if (std::find(kStrandelStyles.begin(), kStrandelStyles.end(), value) == kStrandelStyles.end())
                errors.AddRuleFailure(preset, "'" + value + "' is not an allowed style", index);
        }
    }
}

// Reports missing wheel, effect and voice settings without correcting them, so it takes no changed
// flag. The preset named "Default" is exempt.
void CheckWendraxRules(PresetValidator& errors, PresetValidator& warnings, PresetData& preset, int32_t index)
{
    if (!IsInstrument(preset, Ids::kWendrax) || preset.mId.mName == "Default")
        return;
    bool wheelAssigned = false;
    // One destination from 5 to 10 is enough, but it needs both an amount other than 0.5 and a
    // destination other than 0.
    for (int32_t i = 5; i <= 10 && !wheelAssigned; ++i)
        wheelAssigned = preset.GetValue(Numbered("ModMatrixAmount_Src8_Dest", i)) != 0.5f &&
                        preset.GetValue(Numbered("ModMatrixDest", i)) != 0.0f;
    if (!wheelAssigned)
        errors.AddRuleFailure(preset, ": Modwheel is not assigned", index);
    // The two tests are independent, so one slot can give two failures. The bypass parameter
    // counts as bypassed at 0.
    for (int32_t slot = 1; slot <= 2; ++slot)
    {
        if (preset.GetValue(Numbered("FX", slot, "_ModuleType")) == 0.0f)
            errors.AddRuleFailure(preset, Numbered(": No FX is selected on slot ", slot), index);
        if (preset.GetValue(Numbered("FX", slot, "_Bypass")) == 0.0f)
            errors.AddRuleFailure(preset, Numbered(": FX ", slot, " is bypassed"), index);
    }
    // A NaN count selects no setting: the checks of the voice counts are skipped.
    const std::optional<int32_t> unisonIndex = TruncateToRange(preset.GetValue("UnisonNb") * 8.0f, 7);
    // The indexes start at 0, so one is added below, giving 1 to 8 for unison and 1 to 10 for
    // polyphony. A polyphony of 0.35 gives 3.5, index 3 and 4 voices; 1.0 gives 10, held at index
    // 9, and 10 voices.
    const std::optional<int32_t> polyIndex = TruncateToRange(preset.GetValue("Polyphony") * 10.0f, 9);
    if (!unisonIndex || !polyIndex)
        return;
    const int32_t unison = *unisonIndex + 1;
    const int32_t poly = *polyIndex + 1;
    // Unison goes no higher than 8, so from 9 voices on neither of the tests below could apply.
    if (poly >= 9)
        return;
    // With unison 4 and poly 2 the text suggests a poly of 8, the product of the two.
    if (poly < unison)
        warnings.AddRuleWarning(preset,
                                "Uni = " + std::to_string(unison) + " and poly = " + std::to_string(poly) +
                                    ". You should consider changing the poly to " + std::to_string(unison * poly),
                                index);
    // Applies only at exactly 4 and 4 with unison switched off. Equal counts do not meet the test
    // above, so the two warnings never come together.
    if (preset.GetValue("UnisonOn") <= 0.5f && poly == 4 && unison == 4)
        warnings.AddRuleWarning(preset, "Poly and unison are equal to 4. Maybe switch to 8/8 configuration", index);
}
}
