/*
 * Checks how a loaded preset record is brought up to the current form: its type names, its variant
 * index and the values that older builds stored differently. Two tables of cases drive
 * parameterised tests, where each case supplies the input, the call changes the record in place,
 * and the result is compared with expected fields or handed to the case's own check.
 * FixValuesForVersion takes an index, with 0 for the record itself and n for the part in
 * mSlotIds[n - 1], whose values carry the prefix "_Slotn_". NormalizeAfterLoad is tested
 * separately, since it must treat the record and its parts together without repeating a repair.
 * The remaining tests cover exceptions and logging.
 */
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetValueFixUps.h"
#include "vezivarozedora/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::TextListMap;
using SolvaneTest::HardwareMapping;
using SolvaneTest::HardwareMappingId;
using Strings = std::vector<std::string>;

namespace
{
// The top bit of a mapping id marks it as internal. It is combined with the number, so internal id
// 2 is 0x80000002, and kInternal alone is internal id 0.
constexpr uint32_t kInternal = 0x80000000u;

// One input identity and the identity expected after normalisation. The legacy characteristics
// appear on both sides because NormalizeTypes rewrites that list in place.
struct TypeCase
{
    // Becomes the test name once other characters are replaced by underscores, so two cases must
    // differ in their letters or digits.
    const char* what;
    uint32_t instrument;
    std::string name;
    std::string legacyType;
    std::string type;
    Strings characteristics;
    Strings tags;
    bool factory;
    // -1 means that no variant is known. Instrument 28 then gets its type but an empty subtype,
    // while index 0 on instrument 16 gives "Upright Piano".
    int32_t variant;
    // expected
    std::string expectedType;
    std::string expectedSubtype;
    Strings expectedCharacteristics;
    Strings expectedTags;
    TextListMap expectedCategories;
};

// An unknown stored type becomes "Custom" and its old type text moves to the subtype, as with
// "Leads". Factory characteristics are cleaned: "Quiet" is dropped, "Soundscapes" becomes
// "Soundscape" and the second "Dark" goes. In the last case the tags "Trap" and "Arp" move to the
// characteristics under their current names, while "Mine" stays a tag, and so does "Dark", which
// is already a characteristic.
const TypeCase kTypeCases[] = {
    {"bass by its second characteristic", 6, "Low", "Bass", "", {"Soft", "Dark"}, {}, false, -1, "Bass", "Sub Bass",
     {"Soft", "Dark"}, {}, {{"Styles", {"Soft", "Dark"}}}},
    {"brass", 6, "Horns", "Brass", "", {"Bright"}, {}, false, -1, "Brass & Winds", "Synth Brass", {"Bright"}, {},
     {{"Styles", {"Bright"}}}},
    {"percussive without characteristics", 6, "Hit", "Percussive", "", {}, {}, false, -1, "Drums", "", {}, {}, {}},
    {"unknown stored type", 6, "Solo", "Lead", "Leads", {"Funky"}, {}, false, -1, "Custom", "Leads", {"Funky"}, {},
     {{"Styles", {"Funky"}}}},
    {"a preset named Default", 6, "Default", "SFX", "", {"Noise"}, {}, false, -1, "Sound Effects", "", {"Noise"}, {},
     {{"Characteristics", {"Noise"}}}},
    {"factory characteristics", 6, "Pad", "Pad", "", {"Quiet", "Dark", "Soundscapes", "Dark"}, {}, true, -1, "Pad",
     "Classic Synth Pad", {"Dark", "Soundscape"}, {}, {{"Styles", {"Dark", "Soundscape"}}}},
    {"piano without a variant", 28, "Grand", "Keys", "", {}, {}, false, -1, "Piano", "", {}, {}, {}},
    {"upright piano", 16, "Up", "Keys", "", {}, {}, false, 0, "Piano", "Upright Piano", {}, {}, {}},
    {"electric piano", 17, "Rhodes", "Keys", "", {}, {}, false, -1, "Electric Piano", "Classic EP", {}, {}, {}},
    {"effect by product", 45, "Echo", "Unknown", "", {}, {}, false, -1, "Delay", "Digital Delay", {}, {}, {}},
    {"effect without a class", 34, "Verb", "Unknown", "Verbs", {"Metallic"}, {}, false, -1, "Custom", "Verbs",
     {"Metallic"}, {}, {{"Styles", {"Metallic"}}}},
    {"sequence named arp", 6, "Big ARP line", "Sequence", "", {"Noise"}, {}, false, -1, "Sequence", "Arpeggio",
     {"Noise"}, {}, {{"Characteristics", {"Noise"}}}},
    {"keys that are funky", 6, "Clav", "Keys", "", {"Funky"}, {}, false, -1, "Keys", "Plucked Keys", {"Funky"}, {},
     {{"Styles", {"Funky"}}}},
    {"tags that are characteristics", 6, "T", "Unknown", "Keys", {"Dark"}, {"Trap", "Mine", "Arp", "Dark"}, false,
     -1, "Keys", "", {"Dark", "Hip Hop / Trap", "Arpeggio"}, {"Mine", "Dark"},
     {{"Styles", {"Dark"}}, {"Characteristics", {"Hip Hop / Trap", "Arpeggio"}}}},
};

class PresetTypeNormalization : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(PresetTypeNormalization, NormalizeToTheCurrentTaxonomy)
{
    const TypeCase& c = GetParam();
    PresetDataId id;
    id.mInstrumentId = c.instrument;
    id.mName = c.name;
    id.mLegacyType = c.legacyType;
    id.mType = c.type;
    id.mLegacyCharacteristics = c.characteristics;
    id.mTags = c.tags;
    id.mIsFactory = c.factory;
    id.mVariantIndex = c.variant;
    // True in all cases, also where the type ends up as "Custom", so the result does not report an
    // unknown type.
    EXPECT_TRUE(id.NormalizeTypes());
    EXPECT_EQ(id.mType, c.expectedType);
    EXPECT_EQ(id.mSubtype, c.expectedSubtype);
    EXPECT_EQ(id.mLegacyCharacteristics, c.expectedCharacteristics);
    EXPECT_EQ(id.mTags, c.expectedTags);
    // "Hip Hop / Trap" and "Arpeggio" belong to no instrument category.
    EXPECT_EQ(id.mCharacteristics, c.expectedCategories);
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so "upright piano" becomes "upright_piano". The cast to unsigned char is needed because
// isalnum is undefined for negative values.
INSTANTIATE_TEST_SUITE_P(Cases, PresetTypeNormalization, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(PresetTypeNormalizationErrors, PianoVariantBeyondItsRowThrows)
{
    PresetDataId id;
    id.mInstrumentId = 28;
    // Index 1 is valid for this instrument, as the variant test below shows, and 2 is past the
    // end. The type is set before the subtype lookup throws, so a caller that catches the
    // exception holds a half-changed identity.
    id.mVariantIndex = 2;
    EXPECT_THROW(id.NormalizeTypes(), std::out_of_range);
    EXPECT_EQ(id.mType, "Piano"); // changes made before stay
}

TEST(PresetVariant, FromTheSelectingValue)
{
    struct Case
    {
        uint32_t instrument;
        // Without a value the entry is left out of the record altogether. The call then returns
        // false and sets index 0.
        std::optional<float> value;
        bool result;
        int32_t variant;
        int32_t mode;
    };
    const Case cases[] = {
        {6, 0.5f, true, 1, 3}, {6, 1.0f, true, 2, 3}, {6, std::nullopt, false, 0, 3},
        {7, 0.9f, true, 0, 0}, // no row: index 0, and the mode follows it for this product
        {28, 0.7f, true, 1, 3},
    };
    for (const Case& c : cases)
    {
        PresetData record;
        record.mId.mInstrumentId = c.instrument;
        // A mode that differs from every expected variant index, so a mode that was overwritten
        // can be told from one left alone. Only instrument 7 changes it, from 3 to 0.
        record.mId.mMode = 3;
        if (c.value)
        {
            // The value that selects the variant has a different name on instrument 28.
            const char* name = c.instrument == 28 ? "Mic Setup Type" : "SYNTH_MODE";
            record.mValues[name] = *c.value;
        }
        // Looking a name up with operator[] would insert a zero entry into the map, and the size
        // comparison catches that, above all in the case without a value.
        const std::size_t before = record.mValues.size();
        EXPECT_EQ(record.ComputeVariantIndex(), c.result);
        EXPECT_EQ(record.mId.mVariantIndex, c.variant);
        EXPECT_EQ(record.mId.mMode, c.mode);
        EXPECT_EQ(record.mValues.size(), before); // nothing added
    }
}

// The record comes from a function so that a case can add parts or a mode beyond what Record sets,
// and each test run gets a fresh one. The check is a function too, because cases look at different
// maps.
struct FixCase
{
    const char* what;
    std::function<PresetData()> make;
    // Passed to FixValuesForVersion: 0 for the record itself, otherwise the part number counted
    // from 1.
    uint32_t index;
    std::function<void(const PresetData&)> check;
};

// Builds a record without parts. The name "P" is the one the log test at the end looks for.
PresetData Record(uint32_t instrument, const std::string& version, bool factory,
                  std::map<std::string, float> values = {}, std::map<std::string, std::string> strings = {})
{
    PresetData record;
    record.mId.mName = "P";
    record.mId.mInstrumentId = instrument;
    record.mId.mVersion = version;
    record.mId.mIsFactory = factory;
    record.mValues = std::move(values);
    record.mStringValues = std::move(strings);
    return record;
}

// The algorithm was stored in steps of 1/32 and is now in steps of 1/31: 0.5 is step 16, so it
// becomes 16 * 0.032258064, about 0.516. 0.4 would be step 12.8, which is no whole step, so it
// stays, and so does 1.0.
const FixCase kFixCases[] = {
    {"algorithm in 32 steps moves to 31", [] { return Record(25, "9", false, {{"Algorithm", 0.5f}}); }, 0,
     [](const PresetData& r) { EXPECT_EQ(r.mValues.at("Algorithm"), 16.0f * 0.032258064f); }},
    {"algorithm 1 stays", [] { return Record(25, "9", false, {{"Algorithm", 1.0f}}); }, 0,
     [](const PresetData& r) { EXPECT_EQ(r.mValues.at("Algorithm"), 1.0f); }},
    {"algorithm off the steps stays", [] { return Record(25, "9", false, {{"Algorithm", 0.4f}}); }, 0,
     [](const PresetData& r) { EXPECT_EQ(r.mValues.at("Algorithm"), 0.4f); }},
    {"compressor gains", [] {
         // The gains spread out around the middle: 0.5 stays, 0.2 ends at 0.0 and 0.9 at 1.0, the
         // two ends of the range.
         return Record(51, "0.90.1.B", false,
                       {{"FX1_Compressor_InputGain", 0.2f}, {"FX2_Compressor_InputGain", 0.5f},
                        {"FX3_Compressor_InputGain", 0.9f}, {"Vibrato_Depth", 0.5f}});
     },
     0,
     [](const PresetData& r) {
         EXPECT_EQ(r.mValues.at("FX1_Compressor_InputGain"), 0.0f);
         EXPECT_EQ(r.mValues.at("FX2_Compressor_InputGain"), 0.5f);
         EXPECT_EQ(r.mValues.at("FX3_Compressor_InputGain"), 1.0f);
         // The expected figure is rounded to four digits, so it is compared with a tolerance,
         // unlike the exact gains.
         EXPECT_NEAR(r.mValues.at("Vibrato_Depth"), 0.8936f, 0.0005f);
     }},
    {"compressor of a newer build", [] { return Record(51, "0.90.6", false, {{"Vibrato_Depth", 0.5f}}); }, 0,
     [](const PresetData& r) {
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"Vibrato_Depth", 0.5f}}));
     }},
    {"library macros renamed", [] {
         // The rename covers values and name strings alike, and "Macro4_Name" is renamed although
         // there is no "Macro4" value. Versions are compared as text in these cases: "4.9.0" sorts
         // before "4.90.0" because '.' comes before '0', so it counts as older and is renamed.
         return Record(60, "4.8.2", false, {{"Macro2", 0.3f}}, {{"Macro2_Name", "Cutoff"}, {"Macro4_Name", "X"}});
     },
     0,
     [](const PresetData& r) {
         // Comparing the whole map also proves that the old key is gone and not merely copied.
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"__Macro2", 0.3f}}));
         EXPECT_EQ(r.mStringValues,
                   (std::map<std::string, std::string>{{"__Macro2_Name", "Cutoff"}, {"__Macro4_Name", "X"}}));
     }},
    {"library macros of 4.90.0 stay", [] { return Record(60, "4.90.0", false, {{"Macro2", 0.3f}}); }, 0,
     [](const PresetData& r) { EXPECT_EQ(r.mValues.count("Macro2"), 1u); }},
    {"library macros of 4.9.0 renamed (text order)", [] { return Record(60, "4.9.0", false, {{"Macro2", 0.3f}}); },
     0, [](const PresetData& r) { EXPECT_EQ(r.mValues.count("__Macro2"), 1u); }},
    {"factory organ gains its switches", [] { return Record(11, "", true); }, 0,
     [](const PresetData& r) {
         // Each missing switch is added at zero. The next case has the same instrument without the
         // factory flag and must stay empty.
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"Tremolo On/Off", 0.0f}, {"Tremolo Depth", 0.0f},
                                                             {"Tremolo Rate", 0.0f}, {"Vibrato On/Off", 0.0f},
                                                             {"Vibrato Depth", 0.0f}, {"Vibrato Rate", 0.0f}}));
     }},
    {"user organ is left alone", [] { return Record(11, "9", false); }, 0,
     [](const PresetData& r) { EXPECT_TRUE(r.mValues.empty()); }},
    {"legacy mapped ids become internal", [] {
         return Record(4, "3.5.1.1000", false, {},
                       {{"__Mapped__1", HardwareMapping(1006)}, {"__Mapped__2", HardwareMapping(1010)},
                        {"__Mapped__3", HardwareMapping(0xFFFFFFFFu)}, {"Other", HardwareMapping(1006)}});
     },
     0,
     [](const PresetData& r) {
         // Only a known legacy id under a "__Mapped__" key is translated, here 1006 to internal id
         // 2. 1010 and 0xFFFFFFFF stay as they are, and so does 1006 under another key.
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("__Mapped__1")), 2u | kInternal);
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("__Mapped__2")), 1010u);
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("__Mapped__3")), 0xFFFFFFFFu);
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("Other")), 1006u);
     }},
    {"macro mapping moved", [] {
         return Record(52, "1.1.0", false, {},
                       {{"Macro4_Mapped5", HardwareMapping(10455u | kInternal)},
                        {"Macro4_Mapped6", HardwareMapping(10443u | kInternal)},
                        {"Macro1_Mapped1", HardwareMapping(10579u | kInternal)}});
     },
     0,
     [](const PresetData& r) {
         // 10455 moves to 33 and 10579 to 13, both still internal, while 10443 is not moved and
         // must survive unchanged.
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("Macro4_Mapped5")), 33u | kInternal);
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("Macro4_Mapped6")), 10443u | kInternal);
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("Macro1_Mapped1")), 13u | kInternal);
     }},
    {"macro mapping of a part", [] {
         PresetData r = Record(60, "5.0", false, {}, {{"_Slot2_Macro3_Mapped1", HardwareMapping(10514u | kInternal)}});
         // Index 2 means mSlotIds[1], and the key carries the matching "_Slot2_" prefix. The part
         // has its own instrument and version, which differ from those of the record around it.
         r.mSlotIds.resize(2);
         r.mSlotIds[1].mInstrumentId = 15;
         r.mSlotIds[1].mVersion = "2.8.0.5";
         return r;
     },
     2, [](const PresetData& r) { EXPECT_EQ(HardwareMappingId(r.mStringValues.at("_Slot2_Macro3_Mapped1")), kInternal); }},
    {"factory repairs of a part act on its names", [] {
         // Only the outer record is marked as factory here; the part's own flag is left at its
         // default.
         PresetData r = Record(60, "5.0", true);
         r.mSlotIds.resize(1);
         r.mSlotIds[0].mInstrumentId = 28;
         return r;
     },
     1,
     [](const PresetData& r) {
         EXPECT_EQ(r.mValues.at("_Slot1_Equalizer Low Shelf Active"), 1.0f);
         EXPECT_EQ(r.mValues.at("_Slot1_Equalizer High Shelf Gain"), 0.5f);
         // A value without the prefix would belong to the outer record, so the repair of a part
         // must not create one.
         EXPECT_EQ(r.mValues.count("Equalizer Low Shelf Active"), 0u);
     }},
    {"effect mix doubled", [] {
         // Both mixes are doubled, but the result is capped: 0.3 becomes 0.6, while 0.6 would be
         // 1.2 and stops at 1.0.
         PresetData r = Record(60, "5.4.2.1", false, {{"FX1_SELECTOR", 0.70f}, {"FX1_Dry_Wet", 0.3f},
                                                      {"FX2_SELECTOR", 0.70f}, {"FX2_Dry_Wet", 0.6f}});
         r.mId.mMode = 1;
         return r;
     },
     0,
     [](const PresetData& r) {
         // Exact comparison works because doubling a float changes only its exponent, so no
         // rounding occurs.
         EXPECT_EQ(r.mValues.at("FX1_Dry_Wet"), 0.6f);
         EXPECT_EQ(r.mValues.at("FX2_Dry_Wet"), 1.0f);
     }},
    {"effect mix of 5.4.0.9 stays", [] {
         PresetData r = Record(60, "5.4.0.9", false, {{"FX1_SELECTOR", 0.70f}, {"FX1_Dry_Wet", 0.3f}});
         r.mId.mMode = 1;
         return r;
     },
     0, [](const PresetData& r) { EXPECT_EQ(r.mValues.at("FX1_Dry_Wet"), 0.3f); }},
    {"modulation routing added in the free slot", [] {
         // An input of 12/15 marks slot 05 as free, and the routing is written there. The
         // following case has no modulation values at all: a missing entry does not count as a
         // free slot, so nothing is added.
         return Record(3, "", true, {{"MODULATION05_INPUT", 12.0f / 15.0f}});
     },
     0,
     [](const PresetData& r) {
         EXPECT_EQ(r.mValues.at("MODULATION05_INPUT"), 8.0f / 15.0f);
         EXPECT_EQ(r.mValues.at("MODULATION05_OUTPUT"), 11.0f / 35.0f);
         EXPECT_EQ(r.mValues.at("MODULATION05_AMOUNT"), 0.5f);
     }},
    {"modulation routing without a free slot", [] { return Record(3, "", true); }, 0,
     [](const PresetData& r) { EXPECT_EQ(r.mValues.count("MODULATION00_INPUT"), 0u); }},
};

class PresetFixUps : public ::testing::TestWithParam<FixCase>
{
};

TEST_P(PresetFixUps, RepairValuesOfOlderBuilds)
{
    const FixCase& c = GetParam();
    PresetData record = c.make();
    // True also for the cases whose record stays as it was, so the result does not tell whether
    // anything changed.
    EXPECT_TRUE(record.FixValuesForVersion(c.index));
    c.check(record);
}

// The names follow the same rule as in the first suite: "algorithm 1 stays" becomes
// "algorithm_1_stays". The prefix "Cases" can be used again because the fixture differs.
INSTANTIATE_TEST_SUITE_P(Cases, PresetFixUps, ::testing::ValuesIn(kFixCases),
                         [](const ::testing::TestParamInfo<FixCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(PresetFixUpsErrors, MissingPartsAndValues)
{
    PresetData record = Record(6, "", false);
    // Index 1 asks for the first part, but this record has none.
    EXPECT_THROW(record.FixValuesForVersion(1), std::out_of_range);
    PresetData noAlgorithm = Record(25, "", false);
    // Instrument 25 needs "Algorithm" to be present; without it the call throws and does not skip
    // the repair.
    EXPECT_THROW(noAlgorithm.FixValuesForVersion(0), std::out_of_range);
}

// After a whole-record normalisation the effect mix of a multi-part record is doubled once,
// however many parts share the version range.
TEST(PresetNormalizeAfterLoad, EffectMixOncePerRecord)
{
    // The record and both parts have version 5.4.2.1. One doubling gives 0.4, whereas one for each
    // of the three identities would go through 0.4 and 0.8 and end at the cap of 1.0.
    PresetData record = Record(60, "5.4.2.1", false, {{"FX1_SELECTOR", 0.70f}, {"FX1_Dry_Wet", 0.2f}});
    record.mId.mMode = 1;
    record.mSlotIds.resize(2);
    for (PresetDataId& part : record.mSlotIds)
    {
        part.mInstrumentId = 6;
        part.mVersion = "5.4.2.1";
        // The same type and characteristic as in the "brass" case above, so the expected type is
        // known from there.
        part.mLegacyType = "Brass";
        part.mLegacyCharacteristics = {"Bright"};
    }
    EXPECT_TRUE(record.NormalizeAfterLoad());
    EXPECT_EQ(record.mValues.at("FX1_Dry_Wet"), 0.4f);
    for (const PresetDataId& part : record.mSlotIds)
        EXPECT_EQ(part.mType, "Brass & Winds"); // every part identity normalised
}

TEST(PresetFixUpsLog, MacroMappingIsLogged)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ncommon error\n");
    // "Algorithm" must be there or the call would throw for instrument 25. Zero is step 0 on the
    // old and the new scale, so it plays no part in the result.
    PresetData record = Record(25, "1.8.0", false, {{"Algorithm", 0.0f}},
                               {{"Macro1_Mapped2", HardwareMapping(11390u | kInternal)}});
    record.FixValuesForVersion(0);
    EXPECT_EQ(HardwareMappingId(record.mStringValues.at("Macro1_Mapped2")), kInternal);
    // One moved mapping gives exactly one message, and it names the preset.
    EXPECT_EQ(log.Count("common", CLog::kError, "[MappingInternal] Preset P"), 1);
}
}
