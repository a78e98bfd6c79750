/*
 * Holds the fixed vocabulary of preset types, subtypes, characteristics and factory banks, and
 * brings older names over to it. The tables are function-local statics, built on first use and
 * then only read, and the lookups compare names exactly, including case and blanks. One group of
 * functions answers questions about the current names; the other turns legacy types, tags and
 * characteristics into current ones. That conversion depends on order: a legacy subtype is found
 * from the old type and the old characteristics, so it has to be looked up before either is
 * renamed.
 */
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <set>

namespace Velmora::VeziVarozedOra::PresetBrowser::PresetTypes
{
namespace
{
// The group for a characteristic that no table lists. It is also a real group name in both
// characteristic tables, so unknown names join an existing group.
constexpr const char* kDefaultCharacteristicType = "Characteristics";

// Lowers only A to Z and leaves other bytes alone, so the result does not depend on the locale and
// UTF-8 sequences stay whole.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Returns a pointer into the table, or null when the key is absent. The difference matters for
// CharacteristicRenames, where a found but empty text means that the name is dropped.
const std::string* Lookup(const NameMap& map, std::string_view key)
{
    const auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}
}

// Each subtype stands under one type only. GetTypeOfSubtype relies on this, because it returns the
// first type that lists the name. Types with an empty list, "Custom" and "Template", are valid
// types without subtypes.
const TypeMap& InstrumentTypes()
{
    static const TypeMap table = {
        {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Sub Bass"}},
        {"Brass & Winds", {"Orchestral Brass", "Creative Brass", "Wind Ensemble", "Woodwind", "Synth Brass"}},
        {"Custom", {}},
        {"Drums",
         {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion",
          "Creative Drums", "Drum Loop"}},
        {"Electric Piano", {"Clavinet", "Classic EP", "Creative EP", "Digital Piano"}},
        {"Keys",
         {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys", "Bells", "Mallets"}},
        {"Lead",
         {"Solo Lead", "Poly Lead", "Big Lead", "Hard Lead", "Soft Lead", "Percussive Lead", "Plucked Lead",
          "Dirty Lead"}},
        {"Organ", {"Combo Organ", "Synth Organ", "Tonewheel Organ"}},
        {"Pad", {"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad", "Bright Pad", "Strings Pad"}},
        {"Piano", {"Cinematic Piano", "Grand Piano", "Upright Piano", "Creative Piano"}},
        {"Sequence", {"Arpeggio", "Rhythmic Sequence", "Noise Sequence", "Melodic Sequence"}},
        {"Sound Effects",
         {"Ambient SFX", "Nature Sounds", "Soundtrack", "Noise", "Creative SFX", "Machines", "Hit", "Sweeps"}},
        {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"}},
        {"Template", {}},
        {"Vocal", {"Real Choir", "Synth Choir", "Vocoder"}},
    };
    return table;
}

// Unlike the instrument table, a subtype here does not settle its type: "Doubler" stands under
// both "Delay" and "Pitch", and "Template" is a type as well as a subtype of "Other".
const TypeMap& EffectTypes()
{
    static const TypeMap table = {
        {"Custom", {}},
        {"Delay",
         {"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper", "M/S Delay", "Modulated Delay",
          "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"}},
        {"Distortion",
         {"Bass Amp", "Bitcrusher", "Cabinet & Speaker", "Feedback", "Fuzz", "Guitar Amp", "Multiband Distortion",
          "Overdrive", "Preamp", "Saturation", "Tube Distortion", "Waveshaper"}},
        {"Dynamics",
         {"Clipper", "Compressor", "De-Esser", "Ducker", "Expander", "Gate", "Glue Comp", "Limiter", "Multiband Comp",
          "Levelling", "Transient Shaper"}},
        {"EQ",
         {"Classic EQ", "Dynamic EQ", "Graphical EQ", "Loudness Curve", "M/S EQ", "Resonant EQ", "Telephone FX",
          "Tilt", "Vocal Presence"}},
        {"FX Chain", {"Bus Processing", "Channel Strip", "Mastering", "Mixing", "Multi FX"}},
        {"Filter",
         {"Bandpass", "Comb Filter", "Envelope Filter", "Formant", "High pass", "Low pass", "Modulated Filter",
          "Multimode Filter", "Notch Filter", "Sequenced Filter", "Static Filter", "Wah FX"}},
        {"Modulation",
         {"Chorus", "Flanger", "Rotator", "Panner", "Phaser", "Ring Mod", "Sequenced Modulation", "Tremolo", "Vibrato",
          "Frequency Shifter"}},
        {"Other",
         {"Enhancer", "Exciter", "Imaging", "Mechanical", "Phase Shifter", "Spectral FX", "Sub Bass", "Surround",
          "Tape", "Template", "Time Stretch", "Vinyl"}},
        {"Pitch",
         {"Arpeggiator", "Pitch Shifter", "Doubler", "Granular", "Harmonizer", "MicroShift", "Pitch Correction",
          "Octaver", "Unison/Spread", "Vocoder"}},
        {"Reverb",
         {"Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb", "Gated Reverb", "Hall",
          "IR Reverb", "Non Linear", "Plate", "Reverse Reverb", "Room", "Spring", "Studio Reverb"}},
        {"Template", {}},
        {"Utilities",
         {"Audio Repair", "Dithering", "Gain", "Metering", "Noise Reduction", "Signal Generator", "Tuner",
          "Modulator", "Phase Correction"}},
    };
    return table;
}

// Names the same 15 types as InstrumentTypes, in the order they are shown. A type added there has
// to be added here too, or OrderTypesForDisplay leaves it out.
const std::vector<std::string>& TypeDisplayOrder()
{
    static const std::vector<std::string> order = {
        "Bass",   "Keys",    "Lead",          "Pad",   "Piano",    "Electric Piano", "Organ",   "Strings",
        "Brass & Winds", "Drums", "Sequence", "Vocal", "Sound Effects", "Custom", "Template"};
    return order;
}

// Spellings differ from the effect table in places: "Hip Hop/Trap" and "Dub/Reggae" have no blanks
// around the slash here. A name looked up in the wrong table therefore misses its genre and falls
// to the default group.
const TypeMap& InstrumentCharacteristicTypes()
{
    static const TypeMap table = {
        {"Characteristics",
         {"Acoustic", "Additive", "Amp", "Analog", "Arpeggiated", "Chord", "Delay", "Digital", "Distorted", "Dry",
          "Ensemble", "Evolving", "Filtered", "FM", "Gated", "Glide", "Glitch", "Granular", "Hoover", "Leslie",
          "Long Release", "Multi/Split", "Noise", "Processed", "Random", "Reese", "Reverb", "Reversed", "Rise",
          "Sample-based", "Sequence/Loop", "Short", "Slow Attack", "Stab", "Synced", "Transient", "Vibrato",
          "Vintage Factory", "Wah"}},
        {"Genres",
         {"60s",         "70s",        "80s",          "90s",         "Ambient",     "Bass Music", "Berlin",
          "Breakbeat",   "Chiptune",   "Cinematic",    "Disco",       "Detroit",     "Downtempo",  "Drum & Bass",
          "Dub/Reggae",  "Dubstep",    "Electro",      "Experimental", "Footwork",   "Funk",       "Fusion",
          "Future Bass", "Game Audio", "Grime",        "Hard Techno", "Heavy Metal", "Hip Hop/Trap", "House",
          "Industrial",  "Indie Dance", "Jazz/Blues",  "Jungle",      "Lofi",        "Minimal",    "Modern",
          "Pop",         "Psytrance",  "Reggaeton",    "Rock",        "Soundtrack",  "Soul/R&B",   "Synthwave",
          "Techno",      "Trance",     "Trip Hop",     "Tropical House", "UK Garage", "World"}},
        {"Styles",
         {"Acid", "Airy", "Atmospheric", "Bizarre", "Bright", "Classic", "Clean", "Complex", "Dark", "Deep", "Dirty",
          "Funky", "Hard", "Harsh", "Huge", "Mellow", "Melodic", "Punchy", "Sad", "Sharp", "Simple", "Soft",
          "Soundscape", "Thin", "Warm"}},
    };
    return table;
}

// Some names change their group between the two tables. "Bass" is a characteristic only here, and
// "Sound Effects" is a characteristic here but a type for instruments.
const TypeMap& EffectCharacteristicTypes()
{
    static const TypeMap table = {
        {"Characteristics",
         {"Acoustic", "Bass", "Digital", "Distorted", "Drums", "Envelope Follower", "Evolving", "Feedback",
          "Filtered", "Gated", "Guitar", "Keys", "LFO", "Long Release", "Mechanical", "Mono", "Noise", "Orchestral",
          "Parallel", "Piano", "Plucks", "Random", "Resonant", "Reverse", "Rhythmic", "Rotating", "Sequenced",
          "Short Tail", "Side Chain", "Solid State", "Sound Effects", "Synth", "Tempo-Synced", "Threshold",
          "Transformer", "Transient", "Triggered", "Tube", "Vocals"}},
        {"Genres",
         {"60s",          "70s",          "80s",           "90s",         "Ambient",      "Bass Music",
          "Berlin",       "Breakbeat",    "Chiptune",      "Cinematic",   "Classical",    "Detroit",
          "Disco",        "Downtempo",    "Drum & Bass",   "Dub / Reggae", "Dubstep",     "Electro",
          "Experimental", "Footwork",     "Funk",          "Fusion",      "Future Bass",  "Game Audio",
          "Grime",        "Hard Techno",  "Heavy Metal",   "Hip Hop / Trap", "House",     "Indie Dance",
          "Industrial",   "Jazz / Blues", "Jungle",        "Lofi",        "Minimal",      "Modern",
          "Neo-Classical", "Pop",         "Psytrance",     "Reggaeton",   "Rock",         "Soul / R&B",
          "Soundtrack",   "Synthwave",    "Techno",        "Trance",      "Trip Hop",     "Tropical House",
          "UK Garage",    "World"}},
        {"Styles",
         {"Airy", "Atmospheric", "Bizarre", "Bright", "Chaotic", "Dark", "Dusty", "Fast", "Glitchy", "Harsh",
          "Hissy", "Hypnotic", "Loud", "Lush", "Mellow", "Metallic", "Piercing", "Pulsating", "Sci-Fi", "Shimmer",
          "Slammed", "Slow", "Subtle", "Thick", "Thin", "Warm", "Wide"}},
    };
    return table;
}

const std::vector<std::string>& InstrumentFactoryBanks()
{
    static const std::vector<std::string> banks = {"Factory"};
    return banks;
}

// Effects protect three more banks than instruments, so a bank called "Mono" is protected for an
// effect and free for an instrument.
const std::vector<std::string>& EffectFactoryBanks()
{
    static const std::vector<std::string> banks = {"Factory", "Mono", "Stereo", "MonoToStereo"};
    return banks;
}

// Appends to the list and does not clear it, so a caller that reuses a vector keeps its earlier
// entries.
void GetAllTypes(std::vector<std::string>& types)
{
    for (const auto& row : InstrumentTypes())
        types.push_back(row.first);
}

// Searches the instrument types only. "Kick" gives "Drums"; an effect subtype such as "Plate"
// gives no value.
std::optional<std::string> GetTypeOfSubtype(std::string_view subtype)
{
    for (const auto& [type, subtypes] : InstrumentTypes())
    {
        if (std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end())
            return type;
    }
    return std::nullopt;
}

// Returns a copy. An unknown type and a type without subtypes both give an empty list, so the
// result cannot tell them apart.
std::vector<std::string> GetSubtypes(std::string_view type)
{
    const auto& table = InstrumentTypes();
    const auto it = table.find(type);
    return it != table.end() ? it->second : std::vector<std::string>{};
}

// With effect false, "Techno" gives "Genres" and "Warm" gives "Styles". A name found in no group
// gives "Characteristics" and is not reported as unknown.
std::string GetCharacteristicType(std::string_view characteristic, bool effect)
{
    for (const auto& [group, names] : effect ? EffectCharacteristicTypes() : InstrumentCharacteristicTypes())
    {
        if (std::find(names.begin(), names.end(), characteristic) != names.end())
            return group;
    }
    return kDefaultCharacteristicType;
}

// Walks the display order rather than the input, so the result has no duplicates and lacks types
// that the order does not name: {"Pad", "Xyz", "Bass", "Pad"} becomes {"Bass", "Pad"}.
std::vector<std::string> OrderTypesForDisplay(const std::vector<std::string>& types)
{
    std::vector<std::string> ordered;
    for (const std::string& type : TypeDisplayOrder())
    {
        if (std::find(types.begin(), types.end(), type) != types.end())
            ordered.push_back(type);
    }
    return ordered;
}

bool IsProtectedBank(std::string_view bank, bool effectProduct)
{
    const auto& banks = effectProduct ? EffectFactoryBanks() : InstrumentFactoryBanks();
    if (std::find(banks.begin(), banks.end(), bank) != banks.end())
        return true;
    // Besides the fixed banks, the bank named after the library instrument is protected, for
    // effects and instruments alike. The name is built from the instrument table, so it follows a
    // change of the display name there.
    const std::string library(
        Preset::InstrumentTable::GetInstrumentDisplayName(Preset::InstrumentTable::kLibraryInstrumentId));
    return bank == library + " Factory";
}

// Puts VintageFactory before all other names and sorts the rest without regard to ASCII case.
// Being stable, the sort keeps names that differ only in case in the order they came in.
void SortForDisplay(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool aFirst = a == VintageFactory;
        const bool bFirst = b == VintageFactory;
        // Decides only when exactly one of the two is the special name. Two equal special names go
        // on to the text comparison and compare as equal, which the sort requires.
        if (aFirst != bFirst)
            return aFirst;
        return Lower(a) < Lower(b);
    });
}

// ---------------------------------------------------------------------------------------------

const NameMap& LegacyTypeRenames()
{
    // Every target is a key of InstrumentTypes. Renaming takes a single step, and no target is
    // itself a key here, so running it twice changes nothing more.
    static const NameMap table = {
        {"Brass", "Brass & Winds"}, {"Guitar", "Keys"},         {"Percussion", "Drums"},
        {"Percussive", "Drums"},    {"SFX", "Sound Effects"},   {"Synth Lead", "Lead"},
    };
    return table;
}

// Keys are old characteristics, not old subtypes: a "Bass" preset marked "Quiet" becomes a "Sub
// Bass". Several characteristics may lead to one subtype.
const NameMap& LegacyBassSubtypes()
{
    static const NameMap table = {
        {"Aggressive", "Hard Bass"}, {"Dark", "Sub Bass"},  {"Digital", "Digital Bass"},
        {"Hard", "Hard Bass"},       {"Quiet", "Sub Bass"}, {"Short", "Plucked Bass"},
    };
    return table;
}

const NameMap& LegacyLeadSubtypes()
{
    static const NameMap table = {
        {"Aggressive", "Hard Lead"}, {"Ambient", "Soft Lead"}, {"Dark", "Soft Lead"},     {"Ensemble", "Poly Lead"},
        {"Funky", "Solo Lead"},      {"Hard", "Hard Lead"},    {"Quiet", "Soft Lead"},    {"Short", "Plucked Lead"},
        {"Simple", "Solo Lead"},     {"Soft", "Soft Lead"},
    };
    return table;
}

// "Ambient Pad" is an intermediate name that the current "Pad" list does not have.
// RenameFactoryCharacteristics replaces it with "Atmosphere" or "Classic Synth Pad".
const NameMap& LegacyPadSubtypes()
{
    static const NameMap table = {
        {"Acid", "Bright Pad"},      {"Aggressive", "Bright Pad"}, {"Ambient", "Ambient Pad"},
        {"Bizarre", "Evolving Pad"}, {"Bright", "Bright Pad"},     {"Complex", "Evolving Pad"},
        {"Dark", "Ambient Pad"},     {"Digital", "Bright Pad"},    {"Hard", "Bright Pad"},
        {"Long", "Ambient Pad"},     {"Quiet", "Ambient Pad"},     {"Simple", "Ambient Pad"},
        {"Soft", "Ambient Pad"},     {"Soundtrack", "Evolving Pad"},
    };
    return table;
}

// Reached through the old type name "SFX", which RenameLegacyType turns into "Sound Effects".
const NameMap& LegacySfxSubtypes()
{
    static const NameMap table = {
        {"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}};
    return table;
}

const NameMap& LegacyStringsSubtypes()
{
    static const NameMap table = {
        {"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"}, {"Short", "Plucked Strings"}};
    return table;
}

// An empty target removes the characteristic. Some of the removed ones, such as "Aggressive",
// "Long" and "Quiet", are keys of the legacy subtype tables, so the subtype has to be found before
// they are gone.
const NameMap& CharacteristicRenames()
{
    static const NameMap table = {
        {"Aggressive", ""},   {"Arpeggio", ""},      {"Hip Hop / Trap", "Hip Hop/Trap"},
        {"Initial", ""},      {"Kick", ""},          {"Long", ""},
        {"Overdrive", "Distorted"}, {"Phase", ""},   {"Pop/Rock", "Pop"},
        {"Quiet", ""},        {"Sequence", "Sequence/Loop"}, {"Soundscapes", "Soundscape"},
        {"Synth Choir", ""},  {"Woodwind", ""},
    };
    return table;
}

// Maps tags to characteristics in their older spelling, which CharacteristicRenames then brings up
// to date: "Trap" becomes "Hip Hop / Trap" here and "Hip Hop/Trap" there. "Arp" becomes "Arpeggio"
// here and is removed there.
const NameMap& TagCharacteristics()
{
    static const NameMap table = [] {
        NameMap made;
        // These tags keep their own name as a characteristic. They still need an entry, because
        // ConvertTags leaves a tag without one among the tags.
        for (const char* same :
             {"60s", "70s", "80s", "90s", "Acoustic", "Atmospheric", "Bass Music", "Berlin", "Chiptune", "Cinematic",
              "Clean", "Detroit", "Dubstep", "Experimental", "Filtered", "Gated", "Glitch", "Harsh", "Hoover",
              "Industrial", "Kick", "Lofi", "Melodic", "Minimal", "Modern", "Punchy", "Random", "Reese", "Reversed",
              "Rise", "Sad", "Sharp", "Soundscapes", "Stab", "Synthwave", "Techno", "Transient"})
            made.emplace(same, same);
        made.insert({{"Arp", "Arpeggio"},
                     {"Bladerunner", "Soundtrack"},
                     {"Choir", "Synth Choir"},
                     {"Noisy", "Noise"},
                     {"Saturated", "Distorted"},
                     {"Trap", "Hip Hop / Trap"},
                     {"Wind", "Woodwind"}});
        return made;
    }();
    return table;
}

// Takes the type name as old presets have it. Null means that the type has no subtype table, which
// FindLegacySubtype reports as no value.
const NameMap* GetLegacySubtypeMap(std::string_view legacyType)
{
    if (legacyType == "Bass")
        return &LegacyBassSubtypes();
    if (legacyType == "Lead")
        return &LegacyLeadSubtypes();
    if (legacyType == "Pad")
        return &LegacyPadSubtypes();
    if (legacyType == "SFX")
        return &LegacySfxSubtypes();
    if (legacyType == "Strings")
        return &LegacyStringsSubtypes();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

std::optional<std::string> FindLegacySubtype(std::string_view legacyType,
                                             const std::vector<std::string>& characteristics)
{
    const NameMap* map = GetLegacySubtypeMap(legacyType);
    if (!map)
        return std::nullopt;
    // The first characteristic with an entry wins, so the order of the list matters. For "Bass",
    // {"Short", "Dark"} gives "Plucked Bass" and {"Dark", "Short"} gives "Sub Bass".
    // RenameFactoryCharacteristics sorts the list, so this search has to come before it.
    for (const std::string& characteristic : characteristics)
    {
        if (const std::string* subtype = Lookup(*map, characteristic))
            return *subtype;
    }
    return std::nullopt;
}

void RenameLegacyType(std::string& type)
{
    // A type without an entry stays as it is, so current names pass through unchanged.
    if (const std::string* renamed = Lookup(LegacyTypeRenames(), type))
        type = *renamed;
}

// Moves known tags over to the characteristics and keeps the others in their order. Tags {"Arp",
// "Mine"} with no characteristics end as tags {"Mine"} and characteristics {"Arpeggio"}.
void ConvertTags(std::vector<std::string>& tags, std::vector<std::string>& characteristics)
{
    std::vector<std::string> kept;
    for (std::string& tag : tags)
    {
        const std::string* characteristic = Lookup(TagCharacteristics(), tag);
        if (!characteristic)
        {
            // Moving out of the old list is fine, because the lookup is done and the whole list is
            // replaced after the loop.
            kept.push_back(std::move(tag));
            continue;
        }
        // Adds a characteristic once only, whether the preset already had it or two tags lead to
        // it, as "Noisy" may do beside an existing "Noise".
        if (std::find(characteristics.begin(), characteristics.end(), *characteristic) == characteristics.end())
            characteristics.push_back(*characteristic);
    }
    tags = std::move(kept);
}

void RenameFactoryCharacteristics(std::vector<std::string>& characteristics, std::string& subtype)
{
    // A set, because a rename may produce a name that is already there: {"Techno", "Overdrive",
    // "Distorted", "Quiet"} becomes {"Distorted", "Techno"}. The list comes back sorted and
    // without duplicates, and its former order is lost.
    std::set<std::string> renamed;
    for (const std::string& characteristic : characteristics)
    {
        const std::string* value = Lookup(CharacteristicRenames(), characteristic);
        if (!value)
            renamed.insert(characteristic);
        else if (!value->empty())
            renamed.insert(*value);
    }
    characteristics.assign(renamed.begin(), renamed.end());
    // Settles the intermediate pad subtype by the characteristics that remain after renaming.
    // "Soundtrack" has no rename entry, so it is still in the set when the preset had it. Other
    // subtypes are not touched.
    if (subtype == "Ambient Pad")
        subtype = renamed.count("Soundtrack") ? "Atmosphere" : "Classic Synth Pad";
}

void FillCharacteristicTypes(const std::vector<std::string>& characteristics, bool effect,
                             CharacteristicsByType& byType)
{
    // A grouping that already has entries is kept as it is, even if the list names characteristics
    // it lacks. To group anew, the caller has to clear it first.
    if (!byType.empty())
        return;
    // Creates a group at its first member and keeps the list's order within it. A characteristic
    // listed twice is also entered twice.
    for (const std::string& characteristic : characteristics)
        byType[GetCharacteristicType(characteristic, effect)].push_back(characteristic);
}
}
