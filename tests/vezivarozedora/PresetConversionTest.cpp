/*
 * Checks the conversions of PresetData between a single preset and a multi-part record, along with
 * removing parts and macros, copying children and setting effect selectors. A table gives for each
 * case a function that makes the record, the call to run on it, the expected result and a check or
 * a log text. One parameterized test walks the table and holds each call to the same contract: it
 * either returns true and changes the record as described, or returns false and leaves its
 * archived text as it was. A last test converts to a part and back and expects the starting
 * preset.
 */
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using SolvaneTest::HardwareMapping;
using SolvaneTest::HardwareMappingId;

namespace
{
// One twelfth as a float. The selector checks compare exactly, so the conversion has to arrive at
// the same float as the product written in the check.
constexpr float kFxStep = 0.083333336f;

// A single preset of this instrument with a value, a hardware mapping and a macro name.
PresetData OwnSingle()
{
    PresetData record;
    record.mId.mName = "Bright";
    record.mId.mPack = "Mine";
    record.mId.mInstrumentId = 6;
    record.mId.mVariantIndex = 1;
    record.mId.mVersion = "3.9.1";
    record.mValues["SYNTH_MODE"] = 0.5f;
    record.mValues["VS_FILTER_CUT"] = 0.25f;
    // One mapping has an ordinary id followed by more bytes, the other has the highest id there
    // is. Together they show which ids a move to another part shifts and that the bytes behind the
    // id survive.
    record.mStringValues["__HW_Mapped__3"] = HardwareMapping(17, "tail");
    record.mStringValues["__HW_Mapped__4"] = HardwareMapping(0xFFFFFFFFu);
    record.mStringValues["__Macro1_Name"] = "Cutoff";
    return record;
}

// A library multi-part record with this instrument in part 2 and the record's own values.
PresetData OwnInPart2(int32_t mode = 1)
{
    PresetData record = OwnSingle();
    record.ConvertPresetToTonariumSlot(2, mode);
    // These two values lie outside part 2: one belongs to the record as a whole and one to part 1.
    // Extracting part 2 has to drop both.
    record.mValues["FX1_SELECTOR"] = 0.75f;
    record.mValues["_Slot1_GAIN"] = 0.1f;
    return record;
}

PresetData LibraryTwoParts()
{
    PresetData record;
    record.mId.mInstrumentId = 60;
    record.mId.mMode = 1;
    record.mId.mInstrumentPart1 = 6;
    record.mId.mInstrumentPart1Variant = 2;
    record.mId.mInstrumentPart2 = 7;
    record.mSlotIds.resize(2);
    record.mSlotIds[0].mName = "First";
    record.mSlotIds[0].mInstrumentId = 6;
    record.mSlotIds[1].mName = "Second";
    record.mSlotIds[1].mInstrumentId = 7;
    record.mSlotIdLists.resize(2);
    // Part 1 gets a list with one entry of its own, while the list of part 2 stays empty.
    // Extracting part 1 must therefore end with one entry in mSlotIds, and extracting part 2 with
    // none.
    record.mSlotIdLists[0].resize(1);
    record.mValues["_Slot1_SYNTH_MODE"] = 0.9f;
    record.mValues["_Slot2_PROG0_CUT"] = 0.4f;
    record.mValues["FX1_SELECTOR"] = 0.5f;
    record.mStringValues["_Slot1_Name"] = "one";
    record.mStringValues["_Slot2_Name"] = "two";
    return record;
}

// Values of every macro of a record, for part prefix p.
PresetData WithMacros(uint32_t instrument, const std::string& p)
{
    PresetData record;
    record.mId.mInstrumentId = instrument;
    for (int m = 1; m <= 4; ++m)
    {
        const std::string macro = "Macro" + std::to_string(m);
        // Macro names come in two forms, with and without the double underscore after the part
        // prefix, and removal has to find both. The numbered ones use high indexes, so a loop that
        // stops too early leaves a name behind.
        record.mValues[p + "__" + macro] = 0.5f;
        record.mStringValues[p + "__" + macro + "_Name"] = "name";
        record.mStringValues[p + macro + "_Mapped36"] = "x";
        record.mValues[p + macro + "_Amount1"] = 0.1f;
        record.mValues[p + macro + "_TotalValue12"] = 0.1f;
        record.mValues[p + macro + "_Env3_LastActivePointIndex"] = 0.1f;
        record.mValues[p + macro + "_Env36_PointY32"] = 0.1f;
    }
    record.mStringValues[p + "__Mapped__0"] = "a";
    record.mStringValues[p + "__HW_Mapped__19"] = HardwareMapping(3);
    // This name and Other must survive each removal, which shows that macros are matched by their
    // exact numbers and not by the word Macro.
    record.mValues[p + "Macro5_Amount1"] = 0.3f; // no fifth macro
    record.mValues["Other"] = 1.0f;
    return record;
}

struct Case
{
    // Also becomes the test's name once its other characters are replaced, so two entries must not
    // differ in punctuation or spaces alone.
    const char* name;
    std::function<PresetData()> make;
    std::function<bool(PresetData&)> run;
    // Serves both as the expected return value and as the choice between running check and
    // comparing the record with its earlier state.
    bool changed;
    std::function<void(const PresetData&)> check; // on success
    const char* log = "";                          // a refusal's log text
};

// The records are made by functions, so each test works on a fresh one and no case sees another's
// changes.
const Case kCases[] = {
    {"single into part 2", OwnSingle, [](PresetData& r) { return r.ConvertPresetToTonariumSlot(2, 1); }, true,
     [](const PresetData& r) {
         EXPECT_EQ(r.mId.mInstrumentId, 60u);
         EXPECT_EQ(r.mId.mMode, 1);
         EXPECT_EQ(r.mId.mVersion, "5");
         EXPECT_EQ(r.mId.mName, "Bright");
         EXPECT_EQ(r.mId.mInstrumentPart2, 6u);
         EXPECT_EQ(r.mId.mInstrumentPart2Variant, 1);
         EXPECT_EQ(r.mId.mInstrumentPart1, 0u);
         ASSERT_EQ(r.mSlotIds.size(), 2u);
         ASSERT_EQ(r.mSlotIdLists.size(), 2u);
         // The part keeps the single preset's complete id, version included, while the record
         // itself gets version 5. This is what lets the way back restore the original id.
         EXPECT_EQ(r.mSlotIds[1], OwnSingle().mId);
         EXPECT_EQ(r.mSlotIds[0], PresetDataId());
         EXPECT_EQ(r.mValues.size(), 2u);
         EXPECT_EQ(r.mValues.at("_Slot2_SYNTH_MODE"), 0.5f);
         // Moving to part 2 adds 20 to a hardware id, so 17 becomes 37. In part 1 the id stays 17,
         // as the next case shows.
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("_Slot2___HW_Mapped__3")), 37u);
         EXPECT_EQ(r.mStringValues.at("_Slot2___HW_Mapped__3").substr(4), "tail");
         // The highest id is left alone. Adding 20 to it would wrap round to 19 and turn it into
         // an ordinary id.
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("_Slot2___HW_Mapped__4")), 0xFFFFFFFFu);
         EXPECT_EQ(r.mStringValues.at("_Slot2___Macro1_Name"), "Cutoff");
     }},
    {"single into part 1 keeps ids", OwnSingle, [](PresetData& r) { return r.ConvertPresetToTonariumSlot(1, 0); },
     true,
     [](const PresetData& r) {
         EXPECT_EQ(r.mId.mMode, 0);
         EXPECT_EQ(r.mId.mInstrumentPart1, 6u);
         EXPECT_EQ(r.mId.mInstrumentPart1Variant, 1);
         EXPECT_EQ(r.mSlotIds[0].mName, "Bright");
         EXPECT_EQ(HardwareMappingId(r.mStringValues.at("_Slot1___HW_Mapped__3")), 17u);
     }},
    {"into part 0", OwnSingle, [](PresetData& r) { return r.ConvertPresetToTonariumSlot(0, 1); }, false, nullptr,
     "Cannot load a preset on slot 0 p : Bright"},
    {"into part 3", OwnSingle, [](PresetData& r) { return r.ConvertPresetToTonariumSlot(3, 1); }, false, nullptr,
     "Cannot convert on slot bigger than 2 (tonarium slots nb)"},
    {"part 2 back to single", [] { return OwnInPart2(); },
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(2); }, true,
     [](const PresetData& r) {
         // The id comes back from the part's entry, and with the prefix removed and 20 taken off
         // the hardware ids the record matches the preset it was made from.
         EXPECT_EQ(r.mId, OwnSingle().mId);
         EXPECT_EQ(r.mValues, OwnSingle().mValues); // FX1_SELECTOR and part 1 dropped
         EXPECT_EQ(r.mStringValues, OwnSingle().mStringValues);
         EXPECT_TRUE(r.mSlotIds.empty());
         EXPECT_TRUE(r.mSlotIdLists.empty());
     }},
    {"part 2 of a single-mode record", [] { return OwnInPart2(0); },
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(2); }, false, nullptr,
     "Cannot convert slot 2 as the current slot is a Single - p : Bright"},
    {"part 1 of a single-mode record", [] { return OwnInPart2(0); },
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(1); }, true,
     [](const PresetData& r) {
         // Nothing was ever loaded into part 1 here, so its id is the default one. The value
         // _Slot1_GAIN still comes out, as GAIN, because values are picked by prefix.
         EXPECT_EQ(r.mId, PresetDataId());
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"GAIN", 0.1f}}));
         EXPECT_TRUE(r.mStringValues.empty());
     }},
    {"part 1 with its own part list", LibraryTwoParts,
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(1); }, true,
     [](const PresetData& r) {
         EXPECT_EQ(r.mId.mName, "First");
         // The list that belonged to part 1 moves up and becomes the record's own mSlotIds.
         EXPECT_EQ(r.mSlotIds.size(), 1u);
         EXPECT_EQ(r.mSlotIdLists.size(), 1u);
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"SYNTH_MODE", 0.9f}}));
         EXPECT_EQ(r.mStringValues, (std::map<std::string, std::string>{{"Name", "one"}}));
     }},
    {"part 2 without part lists", [] {
         PresetData r = LibraryTwoParts();
         // The extraction must cope with fewer lists than parts and then leave mSlotIds empty.
         r.mSlotIdLists.clear(); // archives of class version 2 have none
         return r;
     },
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(2); }, true,
     [](const PresetData& r) {
         EXPECT_EQ(r.mId.mName, "Second");
         EXPECT_TRUE(r.mSlotIds.empty());
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"PROG0_CUT", 0.4f}}));
     }},
    {"extract part 0", LibraryTwoParts, [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(0); }, false,
     nullptr, "Cannot convert slot 0 (Not supported) - "},
    {"extract from a plain instrument", OwnSingle,
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(1); }, false, nullptr,
     "Can convert ONLY tonarium - p : Bright"},
    {"extract beyond the parts", LibraryTwoParts,
     [](PresetData& r) { return r.ConvertTonariumSlotToPluginSingle(3); }, false, nullptr,
     "Trying to extract slot 3 to single when preset only has 2 children - "},
    {"remove part 1", LibraryTwoParts, [](PresetData& r) { return r.RemoveSlot(1); }, true,
     [](const PresetData& r) {
         // The freed part is reset in place, with instrument 0 and variant -1. Part 2 keeps its
         // number and its prefix and does not move up, and values without a part prefix stay.
         EXPECT_EQ(r.mId.mInstrumentPart1, 0u);
         EXPECT_EQ(r.mId.mInstrumentPart1Variant, -1);
         EXPECT_EQ(r.mId.mInstrumentPart2, 7u);
         ASSERT_EQ(r.mSlotIds.size(), 2u);
         EXPECT_EQ(r.mSlotIds[0], PresetDataId());
         EXPECT_EQ(r.mSlotIds[1].mName, "Second");
         EXPECT_TRUE(r.mSlotIdLists[0].empty());
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"FX1_SELECTOR", 0.5f}, {"_Slot2_PROG0_CUT", 0.4f}}));
         EXPECT_EQ(r.mStringValues, (std::map<std::string, std::string>{{"_Slot2_Name", "two"}}));
     }},
    {"remove part 0", LibraryTwoParts, [](PresetData& r) { return r.RemoveSlot(0); }, false, nullptr,
     "This preset is a Single - cannot remove slot - "},
    {"remove from a plain instrument", OwnSingle, [](PresetData& r) { return r.RemoveSlot(1); }, false, nullptr,
     "Can remove slot ONLY on tonarium - "},
    {"remove beyond the parts", LibraryTwoParts, [](PresetData& r) { return r.RemoveSlot(3); }, false, nullptr,
     "Trying to remove slot 3 when preset only has 2 children - "},
    {"remove macro 3 only", [] { return WithMacros(6, ""); },
     [](PresetData& r) { return r.RemoveMacrosParameters(0, 2); }, true,
     [](const PresetData& r) {
         // The index passed to the call counts from 0, so 2 means the names with Macro3.
         for (const auto& [name, value] : r.mValues)
             EXPECT_EQ(name.find("Macro3"), std::string::npos) << name;
         EXPECT_EQ(r.mValues.count("__Macro2"), 1u);
         EXPECT_EQ(r.mValues.count("Macro4_Env36_PointY32"), 1u);
         EXPECT_EQ(r.mStringValues.count("__Macro3_Name"), 0u);
         EXPECT_EQ(r.mStringValues.count("Macro3_Mapped36"), 0u);
         EXPECT_EQ(r.mStringValues.count("__Mapped__0"), 1u); // mappings stay with an index
     }},
    {"remove every macro", [] { return WithMacros(6, ""); },
     [](PresetData& r) { return r.RemoveMacrosParameters(0); }, true,
     [](const PresetData& r) {
         // Without an index the __Mapped__ and __HW_Mapped__ entries go as well, which is why no
         // string value is left.
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"Macro5_Amount1", 0.3f}, {"Other", 1.0f}}));
         EXPECT_TRUE(r.mStringValues.empty());
     }},
    {"remove the macros of part 2", [] {
         PresetData r = WithMacros(60, "_Slot2_");
         // A macro of the record itself, without a part prefix. Removing the macros of part 2 must
         // not touch it.
         r.mValues["__Macro1"] = 0.2f;
         return r;
     },
     [](PresetData& r) { return r.RemoveMacrosParameters(2); }, true,
     [](const PresetData& r) {
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{
                                  {"Other", 1.0f}, {"_Slot2_Macro5_Amount1", 0.3f}, {"__Macro1", 0.2f}}));
         EXPECT_TRUE(r.mStringValues.empty());
     }},
    {"remove macro index 4", [] { return WithMacros(6, ""); },
     [](PresetData& r) { return r.RemoveMacrosParameters(0, 4); }, false, nullptr, "Cannot remove macro at index 4"},
    {"remove macros that are absent", OwnSingle, [](PresetData& r) { return r.RemoveMacrosParameters(0); }, true,
     [](const PresetData& r) { EXPECT_EQ(r.mStringValues.count("__Macro1_Name"), 0u); }},
    {"remove macros of an empty record", [] { return PresetData(); },
     [](PresetData& r) { return r.RemoveMacrosParameters(0); }, false, nullptr},
    {"child 1 to child 3", [] {
         PresetData r;
         r.mId.mInstrumentId = 13;
         r.mValues["Voice1_Cut"] = 0.1f;
         r.mValues["Voice3_Cut"] = 0.9f;
         r.mValues["Master"] = 1.0f;
         r.mStringValues["Voice1_Name"] = "lead";
         return r;
     },
     [](PresetData& r) { return r.ConvertPresetChildXToChildY(0, 2); }, true,
     [](const PresetData& r) {
         // The child numbers count from 0, so the call with 0 and 2 turns Voice1 names into Voice3
         // names. The old Voice3_Cut of 0.9 gives way to 0.1, and Master is dropped because it
         // does not belong to the copied child.
         EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"Voice3_Cut", 0.1f}}));
         EXPECT_EQ(r.mStringValues, (std::map<std::string, std::string>{{"Voice3_Name", "lead"}}));
     }},
    {"child to itself", OwnSingle, [](PresetData& r) { return r.ConvertPresetChildXToChildY(1, 1); }, false, nullptr,
     "Do not convert when src and dest are identical"},
    {"children of an instrument without", OwnSingle,
     [](PresetData& r) { return r.ConvertPresetChildXToChildY(0, 1); }, false, nullptr,
     "Cannot convert slot when no instrument specified - p : Bright"},
    {"effect selectors from part 1", LibraryTwoParts, [](PresetData& r) { return r.FixFxSelectors(); }, true,
     [](const PresetData& r) {
         // Part 1 holds instrument 6 with variant 2, which leads to 5 and 7 steps. The record had
         // no FX2_SELECTOR before, so the call has to add it and not just adjust what is there.
         EXPECT_EQ(r.mValues.at("FX1_SELECTOR"), 5 * kFxStep);
         EXPECT_EQ(r.mValues.at("FX2_SELECTOR"), 7 * kFxStep);
     }},
    {"effect selectors of an unknown part 1", [] {
         PresetData r = OwnInPart2();
         return r;
     },
     [](PresetData& r) { return r.FixFxSelectors(); }, true,
     [](const PresetData& r) {
         // Part 1 of this record is empty, with instrument 0. Both selectors then go to zero, and
         // the 0.75 stored earlier is overwritten.
         EXPECT_EQ(r.mValues.at("FX1_SELECTOR"), 0.0f);
         EXPECT_EQ(r.mValues.at("FX2_SELECTOR"), 0.0f);
     }},
    {"effect selectors of a single", OwnSingle, [](PresetData& r) { return r.FixFxSelectors(); }, false, nullptr},
};

class PresetConversion : public ::testing::TestWithParam<Case>
{
};

TEST_P(PresetConversion, ChangesOrRefusesUnchanged)
{
    const Case& c = GetParam();
    SolvaneTest::LogCapture log("LogInRelease 1\npreset info\n");
    PresetData record = c.make();
    // The archived text covers the record's saved content in one comparison, so a refusal that had
    // already changed some field before giving up is noticed.
    const std::string before = SolvaneTest::ArchiveText(record);
    EXPECT_EQ(c.run(record), c.changed);
    if (c.changed)
    {
        // An empty std::function throws when called, so a table entry that forgets its check stops
        // here with a readable message.
        ASSERT_TRUE(c.check) << "a change needs a check";
        c.check(record);
    }
    else
    {
        EXPECT_EQ(SolvaneTest::ArchiveText(record), before);
    }
    // Entries that give no text skip this part. For the others exactly one log line must contain
    // it, so a refusal that logs twice fails too.
    if (*c.log != '\0')
    {
        int found = 0;
        for (const std::string& line : log.Lines())
            found += line.find(c.log) != std::string::npos ? 1 : 0;
        EXPECT_EQ(found, 1) << c.log;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetConversion, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A round trip through part 2 gives the single preset back, hardware ids and all.
TEST(PresetConversionRoundTrip, PartAndBack)
{
    // Part 1 leaves hardware ids as they are and part 2 shifts them by 20, so running both covers
    // the way back with and without a shift.
    for (const uint32_t part : {1u, 2u})
    {
        PresetData record = OwnSingle();
        ASSERT_TRUE(record.ConvertPresetToTonariumSlot(part, 1));
        ASSERT_TRUE(record.ConvertTonariumSlotToPluginSingle(part));
        EXPECT_EQ(SolvaneTest::ArchiveText(record), SolvaneTest::ArchiveText(OwnSingle())) << part;
    }
}
}
