/*
 * Covers the store of findings: how results are grouped, worded, removed and carried over when a
 * preset is fixed, and how files are turned into findings. Presets are built in memory; the file
 * tests write them as archive text to a temporary directory, whole, cut short or with a byte
 * changed, and then read them back. Results are looked up through the map from kind to list, and
 * most messages are compared literally, so new wording means new expectations here.
 */
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

// Sets just what file texts and paths are made of: name, pack, instrument and bank. The rest keeps
// its defaults, so the preset is not meant to pass the guideline.
PresetData Named(const std::string& name, uint32_t instrument = 6)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mPack = "Pack";
    preset.mId.mInstrumentId = instrument;
    preset.mId.mIsFactory = true;
    return preset;
}

// Binary mode keeps line ends as given, which the version cases depend on. The stream closes on
// return, so the bytes are in the file before it is read.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// Works on its own copy, so writing cannot change the caller's record.
std::string WrittenRecord(PresetData record)
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    return out.str();
}
}

TEST(SoundDesignResultStore, AddsByKindInRecordedOrder)
{
    PresetValidator list("/presets");
    EXPECT_TRUE(list.IsEmpty());
    // Added out of order on purpose: kinds have to come out ascending, 2, 5, 24, while the two
    // results of kind 5 keep the order in which they were added.
    list.AddResult(5, "b", Named("B"), 1);
    list.AddResult(2, "a", Named("A"), 0);
    list.AddResult(5, "c", Named("C"), 2);
    list.AddFileResult(24, "/some/file", 3);
    ASSERT_EQ(list.Count(), 4u);
    std::vector<int32_t> kinds;
    for (const auto& [kind, results] : list.GetResults())
        kinds.push_back(kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 5, 24}));
    EXPECT_EQ(list.GetResults().at(5)[0].message, "b");
    EXPECT_EQ(list.GetResults().at(5)[1].message, "c");
    const ValidationResult& file = list.GetResults().at(24)[0];
    // A file result belongs to no preset, so path and preset stay empty and the file is named in
    // the message alone.
    EXPECT_TRUE(file.path.empty());
    EXPECT_TRUE(file.validatedPath.empty());
    EXPECT_TRUE(file.preset.mId.mName.empty());
    EXPECT_EQ(file.index, 3);
    EXPECT_EQ(list.GetResults().at(2)[0].path, "/presets/Solvane V3/Factory/Pack/A");
}

TEST(SoundDesignResultStore, RuleMessagesCarryTheInstrumentTag)
{
    PresetValidator warnings("/presets");
    PresetValidator errors("/presets");
    // Warnings and failures share kind 10 and differ in the list and the wording. The text is
    // passed without a full stop, which the message adds.
    warnings.AddRuleWarning(Named("Warm Pad"), "Too loud", 4);
    errors.AddRuleFailure(Named("Warm Pad"), "Cannot reorder", 4);
    errors.AddRuleFailure(Named("Far Away", 80), "Outside", 5);
    EXPECT_EQ(warnings.GetResults().at(10)[0].message, "[Solvane] Warm Pad - Too loud.");
    EXPECT_EQ(errors.GetResults().at(10)[0].message, "[Solvane] Warm Pad (failed). Cannot reorder.");
    // Instrument 80 has no tag and no folder: the brackets stay empty and the path goes from the
    // root straight to the bank.
    EXPECT_EQ(errors.GetResults().at(10)[1].message, "[] Far Away (failed). Outside.");
    EXPECT_EQ(errors.GetResults().at(10)[1].path, "/presets/Factory/Pack/Far Away");
}

TEST(SoundDesignResultStore, FixMovesOtherFindingsOfThePresetToTheFixedCopy)
{
    PresetValidator errors("/presets");
    PresetData broken = Named("Pad ( Soft)");
    const std::string oldText = PresetValidator::MakeFileText(broken.mId);
    ASSERT_EQ(oldText, "Solvane V3/Factory/Pack/Pad ( Soft)");
    // Messages refer to the preset in different ways: as the bare file text, as a file text inside
    // a sentence, as the name alone, or not at all. Each has to be brought up to date in its own
    // form. The last finding belongs to another preset, at index 4, and has to stay as it is.
    errors.AddResult(2, oldText, broken, 3);
    errors.AddResult(5, oldText, broken, 3);
    errors.AddResult(10, "rule message", broken, 3);
    errors.AddResult(15, "Expected Type:Template for file " + oldText, broken, 3);
    errors.AddResult(22, "Pad ( Soft)", broken, 3);
    errors.AddResult(5, "other preset", Named("other"), 4);

    // A copy and not a reference, because OnResultFixed erases the entry it comes from. Only the
    // name and path are changed; validatedPath still holds the old path.
    ValidationResult fixed = errors.GetResults().at(2)[0];
    fixed.preset.mId.mName = "Pad (Soft)";
    fixed.path = "/presets/Solvane V3/Factory/Pack/Pad (Soft)";
    // Drops the fixed finding and rewrites the others of the same preset, in that one list. The
    // warning list needs its own call, made further down.
    errors.OnResultFixed(fixed);

    EXPECT_EQ(errors.GetResults().count(2), 0u) << "an emptied kind leaves the map";
    // Each finding keeps its own message, naming the preset as it is now: none is left with
    // the fixed finding's bare file text.
    const std::string newText = "Solvane V3/Factory/Pack/Pad (Soft)";
    struct Case
    {
        int32_t kind;
        std::string message;
    };
    for (const Case& c : {Case{5, newText}, Case{10, "rule message"},
                          Case{15, "Expected Type:Template for file " + newText}, Case{22, "Pad (Soft)"}})
    {
        const ValidationResult& other = errors.GetResults().at(c.kind)[0];
        EXPECT_EQ(other.kind, c.kind);
        EXPECT_EQ(other.message, c.message) << c.kind;
        EXPECT_EQ(other.preset.mId.mName, "Pad (Soft)") << c.kind;
        EXPECT_EQ(other.path, fixed.path) << c.kind;
        EXPECT_EQ(other.validatedPath, fixed.path) << c.kind;
    }
    const ValidationResult& other = errors.GetResults().at(5)[1];
    EXPECT_EQ(other.message, "other preset");
    EXPECT_EQ(other.index, 4);

    // The other list has no finding of that kind: nothing is removed, the preset's findings
    // still follow the fix.
    PresetValidator warnings("/presets");
    // fixed has kind 2, which this list does not hold, so RemoveResult returns false.
    // OnResultFixed still has to update the finding of kind 13.
    warnings.AddResult(13, "no comment", broken, 3);
    EXPECT_FALSE(warnings.RemoveResult(fixed));
    warnings.OnResultFixed(fixed);
    EXPECT_EQ(warnings.GetResults().at(13)[0].preset.mId.mName, "Pad (Soft)");
    EXPECT_EQ(warnings.Count(), 1u);

    // Removing takes the first finding of the kind with that index only.
    PresetValidator list("/presets");
    list.AddResult(5, "first", broken, 3);
    list.AddResult(5, "second", broken, 3);
    // Kind and index are enough to find the result; path and preset can stay empty.
    ValidationResult remove;
    remove.kind = 5;
    remove.index = 3;
    EXPECT_TRUE(list.RemoveResult(remove));
    ASSERT_EQ(list.GetResults().at(5).size(), 1u);
    EXPECT_EQ(list.GetResults().at(5)[0].message, "second");
}

TEST(SoundDesignResultStore, ReadArchiveVersionFromTheFirstLine)
{
    SolvaneTest::TempDir dir;
    // The first line opens with the text "serialization::archive" and its length, 22, then the
    // library version and a 0; the number after that is the one returned. A fault in the opening
    // part gives kind 28, while a good opening with no usable version gives an empty result and no
    // finding. Library versions 10 and 18 are accepted, 9 and 99 are not.
    struct Case
    {
        const char* label;
        std::string bytes;
        std::optional<int32_t> version;
        bool header28;
    };
    const std::vector<Case> cases = {
        {"oldest library", "22 serialization::archive 10 0 5 0 5 4 Name", 5, false},
        {"this library", "22 serialization::archive 18 0 7 0 7 4 Name", 7, false},
        {"version 8", "22 serialization::archive 18 0 8 0 8", 8, false},
        {"two digits", "22 serialization::archive 18 0 10 0 10 6 Future", 10, false},
        {"line ends after the version", "22 serialization::archive 18 0 7\n0 7", 7, false},
        {"line ends before the version", "22 serialization::archive 18 0 \n7", std::nullopt, false},
        {"line ends inside the header", "22 serialization::archive 18 0\n 7", std::nullopt, true},
        {"no version", "22 serialization::archive 18 0 ", std::nullopt, false},
        {"not a digit", "22 serialization::archive 18 0 x 0 7", std::nullopt, false},
        {"digit then letter", "22 serialization::archive 18 0 7x", std::nullopt, false},
        {"library too old", "22 serialization::archive 9 0 5 0 5", std::nullopt, true},
        {"library too new", "22 serialization::archive 99 0 5 0 5", std::nullopt, true},
        {"tracking flag", "22 serialization::archive 18 1 5 0 5", std::nullopt, true},
        {"other text", "hello", std::nullopt, true},
        {"empty file", "", std::nullopt, true},
        {"long line", std::string(1 << 20, '7'), std::nullopt, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const auto path = dir / ("file" + std::to_string(n++));
        WriteFile(path, c.bytes);
        PresetValidator errors("/presets");
        EXPECT_EQ(errors.ReadArchiveVersion(path.string(), 2), c.version) << c.label;
        EXPECT_EQ(errors.GetResults().count(28), c.header28 ? 1u : 0u) << c.label;
        EXPECT_EQ(errors.Count(), c.header28 ? 1u : 0u) << c.label;
        if (c.header28)
        {
            const std::string message = errors.GetResults().at(28)[0].message;
            // The path, then at most 32 characters of the first line. Without a line end find()
            // returns npos and the limit of 32 applies, so the long line is cut and "hello" is
            // kept whole. In "line ends inside the header" the line end comes after 30 characters.
            EXPECT_EQ(message, path.string() + " : " + c.bytes.substr(0, std::min<std::size_t>(32, c.bytes.find('\n'))))
                << c.label;
        }
    }

    PresetValidator errors("/presets");
    const std::string missing = (dir / "missing").string();
    EXPECT_EQ(errors.ReadArchiveVersion(missing, 1), std::nullopt);
    // A file that cannot be opened gives two findings: kind 24 with its path, and kind 28 with
    // nothing after the colon, as no line was read.
    EXPECT_EQ(errors.GetResults().at(24)[0].message, missing);
    EXPECT_EQ(errors.GetResults().at(28)[0].message, missing + " : ");
    EXPECT_EQ(errors.GetResults().at(24)[0].index, 1);
}

TEST(SoundDesignResultStore, ValidatingFiles)
{
    SolvaneTest::TempDir dir;
    PresetData record = Named("Warm Pad");
    record.mValues["SYNTH_MODE"] = 0.0f;
    record.mId.mVariantIndex = 0;
    record.mId.mComment = "A warm pad with slow movement.";
    const std::string written = WrittenRecord(record);
    // Guards the edit below: the version has to be the single digit at index 31, after the 31
    // characters of the opening part. If the writer's format changes, the test stops here and does
    // not alter the wrong byte.
    ASSERT_EQ(written.substr(0, 33), "22 serialization::archive 18 0 7 ");

    std::string version8 = written;
    // The rest of the record stays in the form of version 7, so it can still be read and kind 27
    // is the one expected finding.
    version8[31] = '8';
    const std::string truncated = written.substr(0, written.size() / 2);
    struct Case
    {
        const char* label;
        std::string bytes;
        std::vector<int32_t> errorKinds;
    };
    const std::vector<Case> cases = {
        {"version 7", written, {}},
        {"version 8", version8, {27}},
        {"truncated", truncated, {33}},
        // The record is read first: a file it cannot read gets that finding alone.
        {"not an archive", "hello", {33}},
    };
    const TypeTable noTypes;
    AcceptedNames names;
    // The section is there but empty, so no designer is accepted and each record that can be read
    // gets that finding. The loop below leaves the kind out of the comparison.
    std::istringstream list("[SoundDesigners]\n\n");
    std::string error;
    ASSERT_TRUE(names.Read(list, error));
    PresetFileValidator validator(noTypes, noTypes, nullptr, {}, names);
    int n = 0;
    for (const Case& c : cases)
    {
        const auto path = dir / ("preset" + std::to_string(n++));
        WriteFile(path, c.bytes);
        PresetValidator errors("/presets");
        PresetValidator warnings("/presets");
        validator.Validate(path.string(), "Pack", 6, errors, warnings);
        std::vector<int32_t> kinds;
        for (const auto& [kind, results] : errors.GetResults())
        {
            if (kind != ResultKinds::kInvalidSoundDesigner)
                kinds.push_back(kind);
        }
        EXPECT_EQ(kinds, c.errorKinds) << c.label;
        if (errors.GetResults().count(33) != 0)
        {
            const std::string message = errors.GetResults().at(33)[0].message;
            // rfind with position 0 tests for a prefix. Just the path and the presence of a reason
            // are required; the wording of the reason is left open.
            EXPECT_EQ(message.rfind(path.string() + " : ", 0), 0u) << message;
            EXPECT_GT(message.size(), path.string().size() + 3) << "a reason follows";
        }
    }

    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    const auto path = dir / "v8";
    WriteFile(path, version8);
    validator.Validate(path.string(), "Pack", 6, errors, warnings);
    ASSERT_EQ(errors.GetResults().count(27), 1u);
    // The text starts at the bank, without the instrument folder that the other file texts have.
    EXPECT_EQ(errors.GetResults().at(27)[0].message.rfind("Factory/Pack/Warm Pad. This file will not be readbale", 0), 0u);

    PresetValidator missingErrors("/presets");
    // The record is read first here too, so a missing file gives kind 33 alone, unlike
    // ReadArchiveVersion, which gives 24 and 28.
    validator.Validate((dir / "missing").string(), "Pack", 0, missingErrors, warnings);
    std::vector<int32_t> kinds;
    for (const auto& [kind, results] : missingErrors.GetResults())
        kinds.push_back(kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{33}));
}

TEST(SoundDesignResultStore, KindDescriptions)
{
    // Compared character by character, down to the blank at the end of kind 0.
    EXPECT_EQ(ResultKinds::GetDescription(0), "Comment shoud start with a capital letter ");
    EXPECT_EQ(ResultKinds::GetDescription(23), "The preset name shouldn't contain the word \"Moog\"");
    EXPECT_EQ(ResultKinds::GetDescription(34), "Preset's comment may contain spell errors");
    EXPECT_EQ(ResultKinds::GetDescription(36), "Missing or Invalid instrument version");
    // 31 is a kind within the range that has no description; 37 and -1 lie outside it. All three
    // return an empty text.
    EXPECT_TRUE(ResultKinds::GetDescription(31).empty());
    EXPECT_TRUE(ResultKinds::GetDescription(37).empty());
    EXPECT_TRUE(ResultKinds::GetDescription(-1).empty());
    // Fails when a new kind is added without a description.
    for (int32_t kind = 0; kind < ResultKinds::kKindCount; ++kind)
        EXPECT_EQ(kind == 31, ResultKinds::GetDescription(kind).empty()) << kind;
    // The display text fills the gaps: 31 gets a text of its own, and a number outside the range
    // is shown as "Kind" and the number.
    EXPECT_EQ(ResultKinds::GetDisplayText(31), "Unknown effect selector");
    EXPECT_EQ(ResultKinds::GetDisplayText(40), "Kind 40");
}
