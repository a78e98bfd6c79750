#include "common/CommaLocale.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::PresetDataParseHelper;
using Velmora::VeziVarozedOra::TextListMap;

namespace
{
std::string Fixture(const std::string& name)
{
    const std::string bytes = SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/preset/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// The refusal text of reading the archive into a record that holds a marker value, and a
// check that the record kept it.
std::string Refusal(const std::string& archive)
{
    PresetData record;
    record.mValues["marker"] = 1.0f;
    std::istringstream in(archive);
    try
    {
        PresetData::LoadFromStream(record, in);
    }
    catch (const std::exception& error)
    {
        EXPECT_EQ(record.mValues, (std::map<std::string, float>{{"marker", 1.0f}})) << "half applied";
        return error.what();
    }
    return "";
}

// A record with every archived field away from its default.
PresetData RichRecord()
{
    PresetData record;
    PresetDataId& id = record.mId;
    id.mName = "Glass Choir";
    id.mPack = "Mine";
    id.mInstrumentId = 6;
    id.mSoundDesigner = "Dee";
    id.mLegacyType = "Pad";
    id.mLegacyCharacteristics = {"Dark", "Long"};
    id.mIsFactory = true;
    id.mIsFavorite = true;
    id.mComment = "two words\nand a line";
    id.mLastSaveTime = 1750000000;
    id.mVersion = "3.9.1.1843";
    id.mVariantIndex = 2;
    id.mLegacyFlags = {1, 200, 255};
    id.mMode = 1;
    id.mProductIds = {-3, 7};
    id.mProductText = "bundle";
    id.mMetadata["SampleDuration"] = "99";
    id.mTags = {"Airy", "Soft"};
    id.mPlaylistPreset = 4;
    id.mPlaylistMappingInitialized = true;
    id.mOriginalPackName = "Old Pack";
    id.mOriginalPresetName = "Old Name";
    id.mInstrumentPart1 = 6;
    id.mInstrumentPart2 = 7;
    id.mInstrumentPart1Variant = 1;
    id.mInstrumentPart2Variant = 0;
    id.mTNVersionFirst = "2.0";
    id.mTNVersionLast = "5.1";
    id.mSubtype = "Evolving Pad";
    id.mType = "Pad";
    id.mCharacteristics = {{"Styles", {"Dark", "Warm"}}, {"Genres", {}}};
    record.mSlotIds = {id, PresetDataId("P", "N", "Keys", "SysEx")};
    record.mSlotIdLists = {{PresetDataId()}, {}};
    record.mValues = {{"SYNTH_MODE", 0.5f}, {"tiny", 1.0e-38f}, {"third", 1.0f / 3.0f}, {"neg", -123456.7f}};
    record.mStringValues = {{"__HW_Mapped__1", SolvaneTest::HardwareMapping(17)}, {"empty", ""}, {"sp ace", " x "}};
    return record;
}

void ExpectSameIdentity(const PresetDataId& a, const PresetDataId& b)
{
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.mLegacyType, b.mLegacyType);
    EXPECT_EQ(a.mLegacyCharacteristics, b.mLegacyCharacteristics);
    EXPECT_EQ(a.mVariantIndex, b.mVariantIndex);
    EXPECT_EQ(a.mProductIds, b.mProductIds);
    EXPECT_EQ(a.mProductText, b.mProductText);
    EXPECT_EQ(a.mPlaylistPreset, b.mPlaylistPreset);
    EXPECT_EQ(a.mPlaylistMappingInitialized, b.mPlaylistMappingInitialized);
    EXPECT_EQ(a.mOriginalPackName, b.mOriginalPackName);
    EXPECT_EQ(a.mOriginalPresetName, b.mOriginalPresetName);
    EXPECT_EQ(a.mInstrumentPart1, b.mInstrumentPart1);
    EXPECT_EQ(a.mInstrumentPart2, b.mInstrumentPart2);
    EXPECT_EQ(a.mInstrumentPart1Variant, b.mInstrumentPart1Variant);
    EXPECT_EQ(a.mInstrumentPart2Variant, b.mInstrumentPart2Variant);
    EXPECT_EQ(a.mTNVersionFirst, b.mTNVersionFirst);
    EXPECT_EQ(a.mTNVersionLast, b.mTNVersionLast);
}
}

TEST(PresetArchive, ClassVersion0)
{
    const PresetData r = SolvaneTest::ReadArchiveText(Fixture("record-v0"));
    EXPECT_EQ(r.mId.mName, "Bright");
    EXPECT_EQ(r.mId.mSoundDesigner, "Alice"); // the second text
    EXPECT_EQ(r.mId.mLegacyType, "Bass");     // the third
    EXPECT_TRUE(r.mId.mIsFactory);
    EXPECT_EQ(r.mId.mPack, "Factory");
    EXPECT_EQ(r.mId.mLegacyFlags, (std::array<uint8_t, 3>{2, 1, 3}));
    EXPECT_EQ(r.mId.mMode, 1); // 5 in the head
    EXPECT_EQ(r.mId.mVariantIndex, -1);
    EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"GAIN", 0.25f}, {"LEVEL", 0.5f}, {"SHORT", 12.0f}}));
    EXPECT_EQ(r.mStringValues, (std::map<std::string, std::string>{{"MODE", "warm"}}));
    EXPECT_TRUE(r.mSlotIds.empty());

    // The head's number as the mode, and the pack of a user preset.
    std::string user = Fixture("record-v0");
    user.replace(user.find(" 1 2 3 5 1 "), 11, " 1 2 3 0 1 ");
    user.replace(user.find("4 Bass 1 "), 9, "4 Bass 0 ");
    const PresetData u = SolvaneTest::ReadArchiveText(user);
    EXPECT_EQ(u.mId.mMode, 0);
    EXPECT_EQ(u.mId.mPack, "User");
}

namespace
{
// The version-0 fixture with its string values replaced by these (name, text) pairs.
std::string Version0WithTexts(const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string archive = Fixture("record-v0");
    const std::string old = "3 0 0 0 5 LEVEL 3 0.5 4 MODE 4 warm 5 SHORT 6 12bars";
    const std::size_t at = archive.find(old);
    EXPECT_NE(at, std::string::npos);
    std::string values = std::to_string(texts.size()) + " 0 0 0";
    for (const auto& [name, text] : texts)
        values += " " + std::to_string(name.size()) + " " + name + " " + std::to_string(text.size()) + " " + text;
    return archive.replace(at, old.size(), values);
}
}

TEST(PresetArchive, Version0TextsBecomeFiniteNumbersReadTheSameInEveryLocale)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::optional<float> number; // none: the text stays a text
    };
    const Case cases[] = {
        {"DOT", "0.75", 0.75f},        {"EXP", "2.5e-1", 0.25f},      {"BLANKS", " +1.5", 1.5f},
        {"PREFIX", "12bars", 12.0f},   {"NEG", "-3", -3.0f},          {"COMMA", "0,5", 0.0f},
        {"NAN", "nan", std::nullopt},  {"NNAN", "-nan", std::nullopt}, {"INF", "inf", std::nullopt},
        {"NINF", "-infinity", std::nullopt}, {"HUGE", "1e40", std::nullopt}, {"WORD", "warm", std::nullopt},
        {"HEX", "0x10", 0.0f},         {"SIGNONLY", "-", std::nullopt}, {"LETTERS", "x10", std::nullopt},
    };
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Case& c : cases)
        texts.emplace_back(c.name, c.text);
    const std::string archive = Version0WithTexts(texts);

    const auto check = [&](const PresetData& r) {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.number)
            {
                ASSERT_EQ(r.mValues.count(c.name), 1u);
                EXPECT_EQ(r.mValues.at(c.name), *c.number);
                EXPECT_EQ(r.mStringValues.count(c.name), 0u);
            }
            else
            {
                EXPECT_EQ(r.mValues.count(c.name), 0u);
                ASSERT_EQ(r.mStringValues.count(c.name), 1u);
                EXPECT_EQ(r.mStringValues.at(c.name), c.text);
            }
        }
    };
    check(SolvaneTest::ReadArchiveText(archive));

    // A host running with a decimal comma reads the same file the same way.
    SolvaneTest::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    check(SolvaneTest::ReadArchiveText(archive));
}

TEST(PresetArchive, ClassVersion2)
{
    const PresetData r = SolvaneTest::ReadArchiveText(Fixture("record-v2"));
    const PresetDataId& id = r.mId;
    EXPECT_EQ(id.mName, "Keys");
    EXPECT_EQ(id.mPack, "Vault");
    EXPECT_EQ(id.mInstrumentId, 6u);
    EXPECT_EQ(id.mSoundDesigner, "Bob");
    EXPECT_EQ(id.mLegacyType, "Keys");
    EXPECT_EQ(id.mLegacyCharacteristics, (std::vector<std::string>{"Funky", "Soft"}));
    EXPECT_FALSE(id.mIsFactory);
    EXPECT_TRUE(id.mIsFavorite);
    EXPECT_EQ(id.mComment, "a note.");
    EXPECT_EQ(id.mLastSaveTime, 1600000000u);
    EXPECT_EQ(id.mVersion, "3.1.0");
    EXPECT_EQ(id.mLegacyFlags, (std::array<uint8_t, 3>{7, 8, 9}));
    EXPECT_EQ(id.mMode, 1);
    EXPECT_EQ(id.mVariantIndex, -1); // from version 4 on
    ASSERT_EQ(r.mSlotIds.size(), 1u);
    EXPECT_EQ(r.mSlotIds[0].mName, "Upper");
    EXPECT_EQ(r.mSlotIds[0].mInstrumentId, 7u);
    EXPECT_TRUE(r.mSlotIdLists.empty()); // from version 3 on
    EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"SYNTH_MODE", 0.5f}}));
    EXPECT_TRUE(r.mStringValues.empty());
}

TEST(PresetArchive, ClassVersion6)
{
    const PresetData r = SolvaneTest::ReadArchiveText(Fixture("record-v6"));
    const PresetDataId& id = r.mId;
    EXPECT_EQ(id.mName, "Drift");
    EXPECT_TRUE(id.mIsFactory);
    EXPECT_EQ(id.mLegacyFlags, (std::array<uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(id.mVariantIndex, 2);
    EXPECT_EQ(id.mProductIds, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(id.mProductText, "bundle");
    EXPECT_EQ(id.mMetadata, (std::map<std::string, std::string>{{"SampleDuration", "1234"}}));
    ASSERT_EQ(r.mSlotIds.size(), 1u);
    EXPECT_TRUE(r.mSlotIds[0].mMetadata.empty()); // a duration of 0 leaves no entry
    ASSERT_EQ(r.mSlotIdLists.size(), 1u);
    ASSERT_EQ(r.mSlotIdLists[0].size(), 1u);
    EXPECT_EQ(r.mSlotIdLists[0][0].mName, "Child");
    EXPECT_EQ(r.mSlotIdLists[0][0].mVariantIndex, -1);
    EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"A", 1.0f}, {"B", -0.25f}}));
    EXPECT_EQ(r.mStringValues.at("__HW_Mapped__1"), "abcd");
}

TEST(PresetArchive, ClassVersion9)
{
    const PresetData r = SolvaneTest::ReadArchiveText(Fixture("record-v9"));
    const PresetDataId& id = r.mId;
    EXPECT_EQ(id.mName, "Glass");
    EXPECT_EQ(id.mInstrumentId, 60u);
    EXPECT_EQ(id.mVariantIndex, 1);
    EXPECT_EQ(id.mTags, (std::vector<std::string>{"Lead", "Pad"})); // own entry "Pad Lead Pad", not "z|y"
    EXPECT_EQ(id.mPlaylistPreset, 11);                               // and over "3"
    EXPECT_TRUE(id.mPlaylistMappingInitialized);
    EXPECT_EQ(id.mInstrumentPart1, 6u);
    EXPECT_EQ(id.mInstrumentPart1Variant, 2);
    EXPECT_EQ(id.mInstrumentPart2, 0u);
    EXPECT_EQ(id.mInstrumentPart2Variant, -1);
    EXPECT_EQ(id.mOriginalPackName, "Old");
    EXPECT_EQ(id.mTNVersionFirst, "2.0");
    EXPECT_EQ(id.mSubtype, "Evolving Pad");
    EXPECT_EQ(id.mType, "Pad");
    EXPECT_EQ(id.mCharacteristics, (TextListMap{{"Styles", {"Dark", "Warm"}}, {"Genres", {}}}));
    EXPECT_EQ(id.mMetadata.at("SampleDuration"), "55");
    EXPECT_EQ(r.mValues, (std::map<std::string, float>{{"_Slot1_SYNTH_MODE", 1.0f}}));
}

TEST(PresetArchive, VersionsAboveNineAreRefused)
{
    EXPECT_EQ(Refusal(Fixture("record-v10")), "PresetData version 10 is too high. Can't read preset.");
    EXPECT_EQ(Refusal(Fixture("identity-v10")), "PresetDataId version 10 is too high. Can't read preset.");
    std::istringstream in(Fixture("identity-v10"));
    EXPECT_THROW(PresetDataParseHelper::ReadId(in), std::runtime_error);
}

TEST(PresetArchive, WrittenRecordReadsBackEqual)
{
    PresetData record = RichRecord();
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("22 serialization::archive 18 0 7 0 7 ", 0), 0u) << text.substr(0, 40);

    const PresetData back = SolvaneTest::ReadArchiveText(text);
    ExpectSameIdentity(back.mId, record.mId);
    EXPECT_EQ(back.mId.mMetadata, record.mId.mMetadata); // refreshed by the write, then read
    EXPECT_EQ(back.mId.mMetadata.at("SampleDuration"), "99");
    EXPECT_EQ(back.mId.mMetadata.at("Characteristics"), "Genres,;Styles,Dark|Warm;");
    ASSERT_EQ(back.mSlotIds.size(), 2u);
    ExpectSameIdentity(back.mSlotIds[0], record.mSlotIds[0]);
    ExpectSameIdentity(back.mSlotIds[1], record.mSlotIds[1]);
    ASSERT_EQ(back.mSlotIdLists.size(), 2u);
    EXPECT_EQ(back.mSlotIdLists[0].size(), 1u);
    EXPECT_EQ(back.mValues, record.mValues); // bit-exact floats
    EXPECT_EQ(back.mStringValues, record.mStringValues);
    EXPECT_EQ(SolvaneTest::ArchiveText(back), text);

    // The head alone gives the same main identity.
    std::istringstream head(text);
    ExpectSameIdentity(PresetDataParseHelper::ReadId(head), record.mId);
}

// Found by fuzzing: a version 9 record whose own tag list holds an empty tag
// (record-v9-empty-tag), and one whose characteristics, once converted on loading, hold names
// with the separators (record-v9-characteristic-separators), wrote metadata texts that read
// back otherwise, so the record changed on every save. Both take the form their text reads
// back as when written.
TEST(PresetArchive, TagsAndCharacteristicsTakeTheFormTheirTextReadsBackAs)
{
    for (const char* fixture : {"record-v9-empty-tag", "record-v9-characteristic-separators"})
    {
        PresetData found = SolvaneTest::ReadArchiveText(Fixture(fixture));
        found.NormalizeAfterLoad();
        const std::string text = SolvaneTest::ArchiveText(found);
        EXPECT_EQ(SolvaneTest::ArchiveText(SolvaneTest::ReadArchiveText(text)), text) << fixture;
    }
    EXPECT_EQ(SolvaneTest::ReadArchiveText(Fixture("record-v9-empty-tag")).mId.mTags,
              (std::vector<std::string>{"0"}));

    PresetData record = RichRecord();
    record.mId.mTags = {"Pad", "", "Dark|Warm", "|", "Pad"};
    record.mId.mCharacteristics = {{"Styles", {"Dark", "", "Warm|Soft"}}, {"Moods,Calm", {"x;y"}}, {"", {}}};
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    const std::string text = out.str();
    const PresetData back = SolvaneTest::ReadArchiveText(text);
    EXPECT_EQ(back.mId.mTags, (std::vector<std::string>{"Dark", "Pad", "Warm"}));
    EXPECT_EQ(back.mId.mMetadata.at("Tags"), "Dark|Pad|Warm");
    EXPECT_EQ(back.mId.mCharacteristics,
              (TextListMap{{"Moods", {"Calm"}}, {"Styles", {"Dark", "Warm", "Soft"}}, {"y", {}}}));
    EXPECT_EQ(back.mId.mCharacteristics, record.mId.mCharacteristics) << "the written record took the same form";
    EXPECT_EQ(SolvaneTest::ArchiveText(back), text);
}

TEST(PresetArchive, NonFiniteValuesAreWrittenAsZero)
{
    PresetData record;
    record.mValues = {{"nan", std::numeric_limits<float>::quiet_NaN()},
                      {"inf", std::numeric_limits<float>::infinity()},
                      {"-inf", -std::numeric_limits<float>::infinity()},
                      {"ok", 0.75f}};
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    const std::map<std::string, float> expected{{"nan", 0.0f}, {"inf", 0.0f}, {"-inf", 0.0f}, {"ok", 0.75f}};
    EXPECT_EQ(record.mValues, expected);
    EXPECT_EQ(SolvaneTest::ReadArchiveText(out.str()).mValues, expected);
}

TEST(PresetArchive, MetadataTravelsInBothDirections)
{
    // Stale keys go when their field is empty; other keys stay.
    PresetData record;
    record.mId.mMetadata = {{"Tags", "old"}, {"PlaylistPreset", "5"}, {"Custom", "kept"}};
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    EXPECT_EQ(record.mId.mMetadata, (std::map<std::string, std::string>{{"Custom", "kept"}}));

    struct Case
    {
        const char* key;
        std::string text;
        std::function<void(const PresetDataId&)> check;
    };
    std::string many;
    for (int i = 149; i >= 0; --i)
        many += "t" + std::to_string(1000 + i) + "|";
    const Case cases[] = {
        {"Tags", "b|a||b|", [](const PresetDataId& id) { EXPECT_EQ(id.mTags, (std::vector<std::string>{"a", "b"})); }},
        {"Tags", many,
         [](const PresetDataId& id) {
             ASSERT_EQ(id.mTags.size(), 100u); // the first 100 pieces, t1149 down to t1050, sorted
             EXPECT_EQ(id.mTags.front(), "t1050");
             EXPECT_EQ(id.mTags.back(), "t1149");
         }},
        {"Characteristics", "Styles,Dark|Warm;Genres",
         [](const PresetDataId& id) {
             EXPECT_EQ(id.mCharacteristics, (TextListMap{{"Styles", {"Dark", "Warm"}}, {"Genres", {}}}));
             PresetDataId copy = id;
             copy.RefreshMetadata();
             EXPECT_EQ(copy.mMetadata.at("Characteristics"), "Genres,;Styles,Dark|Warm;");
         }},
        {"Characteristics", ";;,x;A,b,c;",
         [](const PresetDataId& id) { EXPECT_EQ(id.mCharacteristics, (TextListMap{{"A", {"b"}}, {"x", {}}})); }},
        {"PlaylistPresetMappingInitialized", "0",
         [](const PresetDataId& id) { EXPECT_FALSE(id.mPlaylistMappingInitialized); }},
        {"InstrumentPart2VariationIdx", " 7 trailing",
         [](const PresetDataId& id) { EXPECT_EQ(id.mInstrumentPart2Variant, 7); }},
    };
    for (const Case& c : cases)
    {
        PresetDataId id;
        id.mMetadata[c.key] = c.text;
        id.RebuildFromMetadata();
        c.check(id);
    }

    // A number that is no number fails the read of the whole record.
    for (const char* bad : {"abc", "", "99999999999", "-1"})
    {
        PresetData withBad;
        withBad.mId.mPlaylistPreset = 1;
        withBad.mId.mInstrumentPart1 = 3;
        std::string text = SolvaneTest::ArchiveText(withBad);
        const std::string from = "15 InstrumentPart1 1 3";
        const std::string to = "15 InstrumentPart1 " + std::to_string(std::string(bad).size()) + " " + bad;
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), to);
        EXPECT_NE(Refusal(text).find("InstrumentPart1"), std::string::npos) << bad;
    }
}

// Archives that would make the standard reader allocate wildly, read short or wrap numbers.
TEST(PresetArchive, DamagedArchivesAreRefused)
{
    PresetData rich = RichRecord();
    const std::string good = SolvaneTest::ArchiveText(rich);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case
    {
        const char* what;
        std::string archive;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "Invalid preset archive"},
        {"no header", "hello world", "Invalid preset archive"},
        {"library too old", replaced("serialization::archive 18", "serialization::archive 9"),
         "library version 9 is older than 10"},
        {"library too new", replaced("serialization::archive 18", "serialization::archive 99"),
         "Invalid preset archive"},
        {"truncated in a text", good.substr(0, good.find("Glass Choir") + 4), "text of 11 bytes where 4 are left"},
        {"truncated between tokens", good.substr(0, good.size() / 2), "Invalid preset archive"},
        {"huge text length", replaced("11 Glass Choir", "4000000000 Glass Choir"), "text of 4000000000 bytes"},
        {"huge count", replaced("2 0 4 Dark 4 Long", "900000000 0 4 Dark 4 Long"), "count of 900000000 elements"},
        {"negative count", replaced("2 0 4 Dark 4 Long", "-2 0 4 Dark 4 Long"), "negative number"},
        {"bool 2", replaced("4 Long 1 1 ", "4 Long 2 1 "), "boolean other than 0 or 1"},
        {"byte 300", replaced(" 1 200 255 ", " 1 300 255 "), "byte value 300"},
        {"negative instrument", replaced("4 Mine 6 ", "4 Mine -6 "), "negative number"},
        {"letters for a number", replaced("4 Mine 6 ", "4 Mine six "), "invalid number"},
        {"float out of range", replaced("5.000000000e-01", "5.0e+99"), "Invalid preset archive"},
        {"float as a word", replaced("5.000000000e-01", "nan"), "Invalid preset archive"},
    };
    for (const Case& c : cases)
    {
        const std::string message = Refusal(c.archive);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(PresetIdentity, EqualityComparesTheStoredDescription)
{
    const PresetDataId base = RichRecord().mId;
    const std::function<void(PresetDataId&)> ignored[] = {
        [](PresetDataId& id) { id.mVariantIndex = 0; },
        [](PresetDataId& id) { id.mMetadata["x"] = "y"; },
        [](PresetDataId& id) { id.mProductIds.push_back(1); },
        [](PresetDataId& id) { id.mProductText = "other"; },
        [](PresetDataId& id) { id.mFallbackType = "Other"; },
        [](PresetDataId& id) { id.mFromHostState = true; },
        [](PresetDataId& id) { id.mHostStateText = "state"; },
        [](PresetDataId& id) { id.mConvertedToMulti = true; },
        [](PresetDataId& id) { id.mConvertedWithParts = true; },
        [](PresetDataId& id) { id.mLegacyType = "Other"; },
        [](PresetDataId& id) { id.mPlaylistPreset = 9; },
    };
    for (const auto& change : ignored)
    {
        PresetDataId other = base;
        change(other);
        EXPECT_TRUE(other == base);
    }
    const std::function<void(PresetDataId&)> compared[] = {
        [](PresetDataId& id) { id.mName += "x"; },
        [](PresetDataId& id) { id.mSoundDesigner += "x"; },
        [](PresetDataId& id) { id.mPack += "x"; },
        [](PresetDataId& id) { id.mType += "x"; },
        [](PresetDataId& id) { id.mSubtype += "x"; },
        [](PresetDataId& id) { id.mInstrumentId = 7; },
        [](PresetDataId& id) { id.mIsFavorite = false; },
        [](PresetDataId& id) { id.mCharacteristics["Styles"].push_back("Cold"); },
        [](PresetDataId& id) { id.mComment += "x"; },
        [](PresetDataId& id) { id.mIsFactory = false; },
        [](PresetDataId& id) { id.mLastSaveTime += 1; },
        [](PresetDataId& id) { id.mVersion += "x"; },
        [](PresetDataId& id) { id.mLegacyFlags[2] = 0; },
        [](PresetDataId& id) { id.mMode = 0; },
        [](PresetDataId& id) { std::swap(id.mTags[0], id.mTags[1]); },
    };
    for (std::size_t i = 0; i < std::size(compared); ++i)
    {
        PresetDataId other = base;
        compared[i](other);
        EXPECT_FALSE(other == base) << i;
    }
}

TEST(PresetIdentity, DebugTextAndNamedFields)
{
    PresetDataId id("Mine", "Bright", "Keys", "Dee");
    id.mInstrumentId = 6;
    id.mVariantIndex = 1;
    id.mSubtype = "Bells";
    id.mMode = 1;
    id.mCharacteristics = {{"Styles", {"Dark", "Warm"}}, {"Genres", {"Pop"}}};
    EXPECT_EQ(id.ToDebugString(), "p : Bright sd : Dee pk : Mine i : Solvane 1 t : Keys st : Bells m : Multi c : [ "
                                  "[Genres, Pop]  [Styles, Dark, Warm] ] (User)");
    EXPECT_EQ(id.GetNamedFields(), (std::unordered_map<std::string, std::string>{
                                       {"preset_name", "Bright"}, {"type_name", "Keys"}, {"instrument_name", "Solvane"}}));
    id.mInstrumentId = 200;
    id.mIsFactory = true;
    id.mMode = 0;
    id.mCharacteristics.clear();
    EXPECT_EQ(id.ToDebugString(), "p : Bright sd : Dee pk : Mine i :  1 t : Keys st : Bells m : Single c : [] (Factory)");
    EXPECT_EQ(id.GetNamedFields().at("instrument_name"), "");
}

TEST(PresetRecord, SlotAccessors)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset info\n");
    PresetData record;
    record.mId.mInstrumentId = 60;
    record.mId.mVariantIndex = -1;
    record.mSlotIds.resize(2);
    record.mSlotIds[0].mInstrumentId = 6;
    record.mSlotIds[0].mVariantIndex = -1;
    record.mSlotIds[1].mInstrumentId = 7;
    record.mSlotIds[1].mVariantIndex = 2;
    EXPECT_EQ(record.GetInstrumentIdOfSlot(0), 60u);
    EXPECT_EQ(record.GetInstrumentIdOfSlot(1), 6u);
    EXPECT_EQ(record.GetInstrumentIdOfSlot(2), 7u);
    EXPECT_EQ(record.GetInstrumentIdOfSlot(3), 0u);
    EXPECT_EQ(log.Count("preset", CLog::kInfo, "Cannot get instrument on slot 3 - only 2 slots availables"), 1);
    EXPECT_EQ(record.GetInstrumentVariantOfSlot(0), -1);
    EXPECT_EQ(record.GetInstrumentVariantOfSlot(1), 0);
    EXPECT_EQ(record.GetInstrumentVariantOfSlot(2), 2);
    EXPECT_EQ(record.GetInstrumentVariantOfSlot(3), -1);

    EXPECT_EQ(record.FindValue("x"), std::nullopt);
    EXPECT_EQ(record.GetValue("x"), 0.0f);
    EXPECT_EQ(record.mValues.count("x"), 1u); // the accessor adds the name
}

TEST(PresetRecord, PartVariantFromTheSelectingValue)
{
    struct Case
    {
        uint32_t part;
        const char* name;
        float value;
        bool result;
        int32_t variant;
    };
    const Case cases[] = {
        {0, "SYNTH_MODE", 0.5f, true, 1},          {0, "SYNTH_MODE", 1.0f, true, 2},
        {0, "SYNTH_MODE", -3.0f, true, 0},         {0, "OTHER", 0.5f, false, -1},
        {1, "_Slot1_SYNTH_MODE", 0.9f, true, 2},   {1, "SYNTH_MODE", 0.9f, false, -1},
        {2, "_Slot2_Mic Setup Type", 0.6f, true, 1},
    };
    for (const Case& c : cases)
    {
        PresetData record;
        record.mId.mInstrumentId = 6;
        record.mId.mInstrumentPart1 = 6;
        record.mId.mInstrumentPart2 = 28;
        record.mSlotIds.resize(1);
        record.mValues[c.name] = c.value;
        EXPECT_EQ(record.ComputePartVariantIndex(c.part), c.result) << c.name;
        const int32_t stored = c.part == 0   ? record.mId.mVariantIndex
                               : c.part == 1 ? record.mId.mInstrumentPart1Variant
                                             : record.mId.mInstrumentPart2Variant;
        EXPECT_EQ(stored, c.variant) << c.name;
        if (c.part == 1)
        {
            EXPECT_EQ(record.mSlotIds[0].mVariantIndex, c.variant) << c.name;
        }
    }
    // An instrument without a variant row changes nothing and succeeds.
    PresetData plain;
    plain.mId.mInstrumentId = 7;
    EXPECT_TRUE(plain.ComputePartVariantIndex(0));
    EXPECT_EQ(plain.mId.mVariantIndex, -1);
}
