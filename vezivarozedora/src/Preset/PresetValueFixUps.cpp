#include "vezivarozedora/src/Preset/PresetValueFixUps.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/PresetData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Velmora::VeziVarozedOra::PresetValueFixUps
{
namespace
{
constexpr uint32_t kNotMapped = 0xFFFFFFFFu;
constexpr uint32_t kInternalBit = 0x80000000u;
constexpr float kOneThirtyFirst = 0.032258064f;

// One call's view of the record: the chosen identity's instrument and version, the main
// identity's, and the prefix of the part's names.
struct Context
{
    PresetData& record;
    uint32_t instrument;
    const std::string& version;
    std::string prefix;

    // Insert-on-read, as the record's accessor does.
    float& Value(const std::string& name) { return record.GetValue(prefix + name); }
    bool Is(const std::string& name, float v) { return Value(name) == v; }
};

bool AtMost(const std::string& version, const char* threshold)
{
    return version.compare(threshold) <= 0;
}

bool Below(const std::string& version, const char* threshold)
{
    return version.compare(threshold) < 0;
}

float Step(int a, int b)
{
    return static_cast<float>(a) / static_cast<float>(b);
}

int32_t StepIndex(float value, int32_t steps)
{
    if (steps < 1 || !(value > 0.0f))
        return 0;
    const float scaled = std::trunc(static_cast<float>(steps) * value);
    return scaled >= static_cast<float>(steps - 1) ? steps - 1 : static_cast<int32_t>(scaled);
}

void AlgorithmSteps(Context& c)
{
    // Looked up without insertion: a record of this product always holds it.
    float& value = c.record.mValues.at(c.prefix + "Algorithm");
    const float v = value;
    const float k = std::trunc(v * 32.0f);
    if (v * 32.0f == k)
        value = k * kOneThirtyFirst;
    const float j = std::trunc(v * 31.0f);
    if (v * 31.0f == j)
        value = j * kOneThirtyFirst;
}

void CompressorAndVibrato(Context& c, const std::string& mainVersion)
{
    if (AtMost(mainVersion, "0.90.1.B"))
    {
        for (const char* name : {"FX1_Compressor_InputGain", "FX2_Compressor_InputGain", "FX3_Compressor_InputGain"})
        {
            float& v = c.Value(name);
            v = std::clamp(2.0f * v - 0.5f, 0.0f, 1.0f);
        }
    }
    if (AtMost(mainVersion, "0.90.5.B"))
    {
        float& v = c.Value("Vibrato_Depth");
        const float l = v > 0.5f ? (std::exp((2.0f * v - 1.0f) * -3.5f) - 1.0f) * 342.41077f
                                 : (std::exp((1.0f - 2.0f * v) * -3.5f) - 1.0f) * -342.41077f;
        v = std::log(332.07083f - l + 1.0f) * 0.15384616f;
    }
}

void GroupModulations(Context& c)
{
    const auto find = [&](const std::string& name) -> float* {
        const auto it = c.record.mValues.find(c.prefix + name);
        return it != c.record.mValues.end() ? &it->second : nullptr;
    };
    const auto active = [&](const std::string& name) {
        const float* amount = find(name);
        return amount != nullptr && *amount != 0.5f;
    };
    bool source1Active = false;
    for (int j = 0; j < 4 && !source1Active; ++j)
        source1Active = active("GroupModulations_Src1_Out" + std::to_string(j) + "_Amount");
    if (source1Active)
    {
        bool allNeutral = true;
        for (int i = 1; i <= 32; ++i)
            allNeutral = c.Is("GroupModulations_StepSeq_StepVal" + std::to_string(i), 0.5f) && allNeutral;
        if (!allNeutral)
            return;
        for (int j = 0; j < 4; ++j)
        {
            if (float* amount = find("GroupModulations_Src1_Out" + std::to_string(j) + "_Amount"))
                *amount = 0.5f;
        }
    }
    const float k = Step(6, 69);
    bool routed = false;
    if (!c.Is("Sequencer_KeyboardTranspose", 1.0f))
    {
        for (int i = 0; i < 4; ++i)
        {
            if (c.Is("Param" + std::to_string(i + 1) + "_ModDest", k))
            {
                const std::string amount = "GroupModulations_Src2_Out" + std::to_string(i) + "_Amount";
                if (find(amount) == nullptr)
                    c.Value(amount) = 0.501f;
                routed = true;
            }
        }
    }
    if (routed)
        return;
    for (int l = 0; l < 4; ++l)
    {
        bool free = true;
        for (int m = 1; m <= 6 && free; ++m)
            free = !active("GroupModulations_Src" + std::to_string(m) + "_Out" + std::to_string(l) + "_Amount");
        if (free)
        {
            c.Value("Param" + std::to_string(l + 1) + "_ModDest") = k;
            c.Value("GroupModulations_Src2_Out" + std::to_string(l) + "_Amount") = 0.501f;
            return;
        }
    }
}

// Value repairs of factory presets, by product.
const std::map<uint32_t, std::function<void(Context&)>>& FactoryRepairs()
{
    static const std::map<uint32_t, std::function<void(Context&)>> repairs = {
        {2,
         [](Context& c) {
             const float in = Step(95, 159);
             const auto plainSelect = [&c] {
                 const float select = c.Value("SELECT_FILTRE1");
                 return select == 0.0f || select == 1.0f;
             };
             if (c.Is("IN_FM2_FILTRE1", 0.0f))
             {
                 c.Value("IN_FM2_FILTRE1") = in;
                 c.Value("AMOUNT_FM2_FILTRE1") = 0.5f;
             }
             else if (c.Is("IN_FM3_FILTRE1", 0.0f))
             {
                 c.Value("IN_FM3_FILTRE1") = in;
                 c.Value("AMOUNT_FM3_FILTRE1") = 0.5f;
             }
             else if (c.Is("IN_FM1_FILTRE1", 0.0f) && !plainSelect())
             {
                 c.Value("IN_FM1_FILTRE1") = in;
                 c.Value("AMOUNT_FM1_FILTRE1") = 0.5f;
             }
             else if (c.Is("IN_RM1_FILTRE1", 0.0f) && plainSelect())
             {
                 c.Value("IN_RM1_FILTRE1") = in;
                 c.Value("AMOUNT_RES_FILTRE1") = 0.5f;
             }
             if (!c.Is("TRANCHE2U_1", 0.5f) && !c.Is("TRANCHE2U_2", 0.5f) && !c.Is("TRANCHE2U_3", 0.5f) &&
                 c.Is("TRANCHE2U_4", 1.0f))
                 c.Value("TRANCHE2U_4") = 0.5f;
         }},
        {3,
         [](Context& c) {
             const float a = Step(8, 15);
             const float b = Step(12, 15);
             const float cutoff = Step(11, 35);
             bool present = false;
             int free = 0;
             for (int i = 1; i <= 8; ++i)
             {
                 const std::string slot = "MODULATION0" + std::to_string(i);
                 const float input = c.Value(slot + "_INPUT");
                 present = present || (input == a && c.Is(slot + "_OUTPUT", cutoff));
                 if (input == b)
                     free = i;
             }
             // Without a free slot the routing has nowhere to go.
             if (!present && free != 0)
             {
                 const std::string slot = "MODULATION0" + std::to_string(free);
                 c.Value(slot + "_INPUT") = a;
                 c.Value(slot + "_AMOUNT") = 0.5f;
                 c.Value(slot + "_OUTPUT") = cutoff;
             }
         }},
        {8,
         [](Context& c) {
             const float s = Step(8, 8);
             const float t = Step(7, 8);
             const float d = Step(8, 26);
             bool noFullSource = !c.Is("VCF Modulation Source", 1.0f) && !c.Is("VCO1 Modulation Source", 1.0f) &&
                                 !c.Is("VCO2 Modulation Source", 1.0f);
             for (int k = 1; k <= 8; ++k)
                 noFullSource = !c.Is("Modulation " + std::to_string(k) + " Source", s) && noFullSource;
             bool routed = c.Is("VCF Modulation Source", 0.5f);
             for (int k = 1; k <= 8 && !routed; ++k)
             {
                 const std::string slot = "Modulation " + std::to_string(k);
                 routed = c.Is(slot + " Source", t) && c.Is(slot + " Destination", d);
             }
             if (!noFullSource || routed)
                 return;
             for (int k = 1; k <= 8; ++k)
             {
                 const std::string slot = "Modulation " + std::to_string(k);
                 if (c.Is(slot + " Source", 0.0f))
                 {
                     c.Value(slot + " Source") = s;
                     c.Value(slot + " Amount") = 0.5f;
                     c.Value(slot + " Destination") = d;
                     return;
                 }
             }
         }},
        {11,
         [](Context& c) {
             if (c.Is("Tremolo On/Off", 0.0f))
                 c.Value("Tremolo Depth") = c.Value("Tremolo Rate") = 0.0f;
             if (c.Is("Vibrato On/Off", 0.0f))
                 c.Value("Vibrato Depth") = c.Value("Vibrato Rate") = 0.0f;
         }},
        {12,
         [](Context& c) {
             if (!c.Is("Resonator Mode", 0.0f))
                 return;
             for (const char* name : {"Resonator Cutoff 1", "Resonator Cutoff 2", "Resonator Cutoff 3"})
                 c.Value(name) = 0.83f;
             c.Value("Resonator Gain 1") = 1.0f;
             c.Value("Resonator Gain 2") = c.Value("Resonator Gain 3") = 0.0f;
         }},
        {13,
         [](Context& c) {
             if (c.Is("Vibrato_Amp", 0.0f) && c.Is("Voice1_Osc1_Vibrato", 0.0f) && c.Is("Voice1_Osc2_Vibrato", 0.0f) &&
                 c.Is("Voice1_Filter_Vibrato", 0.0f))
                 c.Value("Voice1_Osc1_Vibrato") = c.Value("Voice1_Osc2_Vibrato") = c.Value("Voice1_Filter_Vibrato") = 1.0f;
         }},
        {14,
         [](Context& c) {
             if (c.Is("Tremolo On/Off", 0.0f))
                 c.Value("Tremolo Rate") = c.Value("Tremolo Ratio") = 0.0f;
             if (c.Is("AR Env On/Off", 0.0f))
                 c.Value("AR Env Attack") = c.Value("AR Env Release") = 0.0f;
         }},
        {15,
         [](Context& c) {
             for (const char* n : {"1", "2"})
             {
                 if (c.Is(std::string("Partial Modulation ") + n, 0.0f) &&
                     c.Is(std::string("Index Envelope Sustain ") + n, 0.0f))
                     c.Value(std::string("Index Envelope Sustain ") + n) = 1.0f;
             }
         }},
        {26,
         [](Context& c) {
             for (int i = 1; i <= 10; ++i)
             {
                 const std::string voice = "Voice" + std::to_string(i) + "_Quillmere_Voice_";
                 if (c.Is(voice + "VibratoToFilter", 0.0f) && c.Is(voice + "VibratoToLevel", 0.0f) &&
                     c.Is(voice + "VibratoSpeed", 0.0f))
                     c.Value(voice + "VibratoSpeed") = 0.62f;
             }
         }},
        {27,
         [](Context& c) {
             const std::string g = "ModEnvelope_5_FunctionGenerator_";
             float sum = 0.0f;
             for (int i = 1; i <= 5; ++i)
                 sum += c.Value("ModEnvelope_" + std::to_string(i) + "_FunctionGenerator_Destination");
             if (!c.Is(g + "Destination", 0.0f))
                 return;
             const std::pair<const char*, float> settings[] = {
                 {"Destination", Step(30, 84)}, {"Amount", 0.5f}, {"RateSynced", 0.4f}, {"RateUnSynced", 0.4f},
                 {"Mode", 1.0f},   {"PointX1", 0.0f}, {"PointY1", 0.5f}, {"PointX2", 0.25f}, {"PointY2", 1.0f},
                 {"PointX3", 0.75f}, {"PointY3", 0.0f}, {"PointX4", 1.0f}, {"PointY4", 0.5f},
                 {"LastActivePointIndex", 0.2f},
             };
             for (const auto& [name, value] : settings)
                 c.Value(g + name) = value;
             if (sum == 0.0f)
                 c.Value("Dunmorrow_ModEnvelopes_OnOff") = 1.0f;
         }},
        {28,
         [](Context& c) {
             for (const char* shelf : {"Low", "High"})
             {
                 const std::string name = std::string("Equalizer ") + shelf + " Shelf ";
                 if (c.Is(name + "Active", 0.0f))
                 {
                     c.Value(name + "Active") = 1.0f;
                     c.Value(name + "Gain") = 0.5f;
                 }
             }
         }},
        {36,
         [](Context& c) {
             if (c.record.mId.mPack != "Factory")
                 GroupModulations(c);
         }},
        {38,
         [](Context& c) {
             if (c.Is("Chorus Upper", 0.0f))
                 c.Value("Organ Chorus Type") = 0.0f;
         }},
        {59,
         [](Context& c) {
             if (c.Is("Preamp Vibrato On", 0.0f))
             {
                 c.Value("Preamp Vibrato Intensity") = 0.0f;
                 c.Value("Preamp Vibrato Speed") = 0.5f;
             }
             const float p = Step(9, 15);
             for (int n = 4; n >= 1; --n)
             {
                 if (c.Is("Thornbay_Pedal" + std::to_string(n) + "_ModuleType", p))
                     return;
             }
             if (!c.Is("Keyboard Model", 0.0f))
                 return;
             for (int n = 4; n >= 1; --n)
             {
                 const std::string pedal = "Thornbay_Pedal" + std::to_string(n);
                 if (c.Is(pedal + "_ModuleType", 0.0f))
                 {
                     c.Value(pedal + "_ModuleType") = p;
                     c.Value(pedal + "_StereoPan_LFO_MidiSync") = 1.0f;
                     c.Value(pedal + "_StereoPan_RateSync") = 0.625f;
                     c.Value(pedal + "_Wet") = 0.0f;
                     return;
                 }
             }
         }},
    };
    return repairs;
}

struct MacroMappingRepair
{
    uint32_t instrument;
    const char* atMost;
    const char* macro;
    std::vector<int32_t> ids;
    int32_t offset;
};

const std::vector<MacroMappingRepair>& MacroMappingRepairs()
{
    static const std::vector<MacroMappingRepair> rows = [] {
        std::vector<int32_t> voiceIds;
        for (int t = 0; t < 12; ++t)
        {
            for (int k = 0; k < 3; ++k)
                voiceIds.push_back(10444 + 9 * t + k);
        }
        std::vector<int32_t> stepIds;
        for (int i = 0; i < 24; ++i)
            stepIds.push_back(10448 + 18 * i);
        return std::vector<MacroMappingRepair>{
            {25, "1.8.0.B", "Macro1", {11390}, 0},
            {36, "1.4.0.B", "Macro4", {11030, 11031, 11032, 11033}, 20},
            {15, "2.8.0.B", "Macro3", {10514}, 0},
            {52, "1.1.1.B", "Macro1", {10566, 10567, 10579}, 0},
            {52, "1.1.1.B", "Macro4", voiceIds, 22},
            {35, "1.4.0.B", "Macro3", stepIds, 6},
        };
    }();
    return rows;
}
}

std::optional<uint32_t> ReadMappedId(const std::string& value)
{
    if (value.size() < 4)
        return std::nullopt;
    uint32_t id = 0;
    for (int i = 3; i >= 0; --i)
        id = (id << 8) | static_cast<unsigned char>(value[static_cast<std::size_t>(i)]);
    return id;
}

void WriteMappedId(std::string& value, uint32_t id)
{
    if (value.size() < 4)
        value.resize(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        value[i] = static_cast<char>((id >> (8 * i)) & 0xFFu);
}

void RemapLegacyMappedIds(PresetData& record, uint32_t low, uint32_t high)
{
    for (auto& [key, value] : record.mStringValues)
    {
        if (key.compare(0, 10, "__Mapped__") != 0)
            continue;
        const std::optional<uint32_t> id = ReadMappedId(value);
        if (id && *id != kNotMapped && *id >= low && *id <= high)
            WriteMappedId(value, (*id - low) | kInternalBit);
    }
}

void RemapMacroMappings(PresetData& record, const std::string& prefix, const std::string& macro,
                        std::vector<int32_t> ids, int32_t offset)
{
    if (ids.empty())
        return;
    for (int s = 1; s <= 36; ++s)
    {
        const auto it = record.mStringValues.find(prefix + macro + "_Mapped" + std::to_string(s));
        if (it == record.mStringValues.end())
            continue;
        const std::optional<uint32_t> id = ReadMappedId(it->second);
        if (!id || *id == kNotMapped)
            continue;
        for (std::size_t j = 0; j < ids.size(); ++j)
        {
            if ((static_cast<uint32_t>(ids[j]) | kInternalBit) != *id)
                continue;
            WriteMappedId(it->second, static_cast<uint32_t>(offset + (ids[j] - ids[0])) | kInternalBit);
            CLog::GetInstance()->Log("common", CLog::kError, "[MappingInternal] Preset ", record.mId.mName);
            break;
        }
    }
}

void Apply(PresetData& record, uint32_t index)
{
    const PresetDataId& main = record.mId;
    const PresetDataId& chosen = index == 0 ? main : record.mSlotIds.at(index - 1);
    // The part's repairs act on its own values, which carry the part prefix.
    Context c{record, chosen.mInstrumentId, chosen.mVersion,
              index == 0 ? std::string() : "_Slot" + std::to_string(index) + "_"};
    const std::string mainVersion = main.mVersion;

    if (c.instrument == 25)
        AlgorithmSteps(c);
    else if (c.instrument == 51)
        CompressorAndVibrato(c, mainVersion);

    if ((main.mInstrumentId == 1 || main.mInstrumentId == 60) && Below(mainVersion, "4.90.0"))
    {
        for (const char* macro : {"Macro1", "Macro2", "Macro3", "Macro4"})
        {
            if (const auto value = record.mValues.find(macro); value != record.mValues.end())
            {
                const float moved = value->second;
                record.mValues.erase(value);
                record.mValues["__" + std::string(macro)] = moved;
            }
            if (const auto text = record.mStringValues.find(macro + std::string("_Name"));
                text != record.mStringValues.end())
            {
                std::string moved = std::move(text->second);
                record.mStringValues.erase(text);
                record.mStringValues["__" + std::string(macro) + "_Name"] = std::move(moved);
            }
        }
    }

    if (main.mIsFactory)
    {
        const auto& repairs = FactoryRepairs();
        if (const auto it = repairs.find(c.instrument); it != repairs.end())
            it->second(c);
    }
    else
    {
        struct Range
        {
            uint32_t instrument;
            const char* atMost;
            uint32_t low;
            uint32_t high;
        };
        static const Range ranges[] = {
            {38, "2.1.1.B", 369, 386}, {4, "3.5.1.B", 1004, 1009}, {11, "2.5.1.B", 108, 132}, {27, "1.5.1.B", 254, 256}};
        for (const Range& range : ranges)
        {
            if (main.mInstrumentId == range.instrument && AtMost(mainVersion, range.atMost))
                RemapLegacyMappedIds(record, range.low, range.high);
        }
    }

    for (const MacroMappingRepair& row : MacroMappingRepairs())
    {
        if (c.instrument == row.instrument && AtMost(c.version, row.atMost))
            RemapMacroMappings(record, c.prefix, row.macro, row.ids, row.offset);
    }

    // The effect mix belongs to the multi-part record itself: repaired once, for the record.
    if (index == 0 && main.mInstrumentId == 60 && main.mMode == 1 && AtMost(mainVersion, "5.4.3.B") &&
        mainVersion.compare("5.4.1.B") >= 0)
    {
        for (const auto& [selector, mix] : {std::pair{"FX1_SELECTOR", "FX1_Dry_Wet"}, std::pair{"FX2_SELECTOR", "FX2_Dry_Wet"}})
        {
            const auto s = record.mValues.find(selector);
            const auto d = record.mValues.find(mix);
            if (s != record.mValues.end() && d != record.mValues.end() && StepIndex(s->second, 13) == 9)
                d->second = std::min(1.0f, 2.0f * d->second);
        }
    }
}
}
