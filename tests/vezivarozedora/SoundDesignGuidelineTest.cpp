/*
 * Runs the guideline check on single presets and compares what it records, then covers the
 * variation check of a preset and the reading of accepted-name lists. Most tests start from a
 * preset that gives no finding, change something, run the check through one helper and compare
 * recorded kinds or message texts. Errors and warnings go to two separate validators. The name
 * list is shared by the whole test program and a check can add to it, so what one test adds is
 * still there for the next.
 */
#include "vezivarozedora/src/sounddesign/CheckPresetGuideline.h"
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

// Subtypes are listed per type: "Sub" belongs to Bass, which makes it a wrong subtype for a Pad
// even though the table knows it. Template has an empty list, so a preset of that type passes
// without a subtype.
const TypeTable kTypes = {{"Pad", {"Warm", "Ambient"}}, {"Bass", {"Sub"}}, {"Template", {}}};
const TypeTable kCharacteristics = {{"Styles", {"Dark", "Bright"}}, {"Genres", {"Ambient"}}};
constexpr const char* kPack = "Velvet Dawn";

// Parses the list on the first call and hands out the same object after that. The reference is not
// const because a check can add the validated pack to the built-in names, as the last part of
// ChangedFlagAndBuiltInPackSets relies on.
AcceptedNames& TestNames()
{
    static AcceptedNames names;
    // The static initialiser runs the parse once. names has to be declared before it, since the
    // lambda fills that object.
    static const bool read = [] {
        std::istringstream list("# test list\n[SoundDesigners]\nTest Designer\n\n[LibraryNames]\nAmber Fields\n"
                                "[PackNames]\nChromalux 2.0\nChromalux 3.0\n");
        std::string error;
        return names.Read(list, error);
    }();
    // Evaluated on each call, not just the first, so a list that fails to parse is reported in
    // every test that uses it.
    EXPECT_TRUE(read);
    return names;
}

// A preset of this instrument that passes every general check.
PresetData CleanPreset()
{
    PresetData preset;
    PresetDataId& id = preset.mId;
    id.mName = "Warm Pad";
    id.mPack = kPack;
    id.mInstrumentId = 6;
    id.mSoundDesigner = "Test Designer";
    id.mIsFactory = true;
    id.mComment = "A warm pad with slow movement.";
    id.mType = "Pad";
    id.mSubtype = "Warm";
    id.mCharacteristics = {{"Styles", {"Dark"}}};
    id.mVariantIndex = 0;
    // Has to agree with mVariantIndex above: 0.0 stands for variation 0. With a stored index of 1
    // the same value gives E7, which is the "variation" case below.
    preset.mValues["SYNTH_MODE"] = 0.0f;
    return preset;
}

// The findings as "E<kind>" and "W<kind>", in list and kind order.
std::vector<std::string> Findings(const PresetValidator& errors, const PresetValidator& warnings)
{
    // Errors come first, then warnings, each in ascending kind. A kind appears once per result, so
    // two errors of kind 19 and one warning of kind 0 become E19, E19, W0, and a doubled finding
    // makes a comparison fail.
    std::vector<std::string> found;
    for (const auto& [list, validator] : {std::pair{'E', &errors}, std::pair{'W', &warnings}})
    {
        for (const auto& [kind, results] : validator->GetResults())
        {
            for (std::size_t i = 0; i < results.size(); ++i)
                found.push_back(std::string(1, list) + std::to_string(kind));
        }
    }
    return found;
}

// Both result lists and the changed flag of one run. The flag starts false, so a true afterwards
// was set by the check.
struct Checked
{
    PresetValidator errors{"/presets"};
    PresetValidator warnings{"/presets"};
    bool changed = false;
};

// Takes the preset by reference because the check writes the trimmed comment back into it;
// CommentRules reads that back. By default the validated pack is the one CleanPreset carries, so
// the pack rule passes unless a test changes either side.
Checked Check(PresetData& preset, std::vector<std::string> packs = {kPack})
{
    Checked checked;
    // 7 is the index given for the preset. It has no meaning of its own; MessagesNameTheFile
    // expects to find it in the result.
    CheckPresetGuideline(checked.errors, checked.warnings, preset, kTypes, kCharacteristics, packs, 7, checked.changed,
                         TestNames());
    return checked;
}

// Stands in for the preset manager's sample check: every preset it is asked about misses a
// sample.
void MissingSample(PresetValidator& errors, const PresetData& preset, int32_t index)
{
    // Recorded without any look at the preset, so a finding of this kind, E22 in the steps test,
    // proves that the validator made the call.
    errors.AddResult(ResultKinds::kMissingSample, preset.mId.mName, preset, index);
}
}

TEST(SoundDesignGuideline, CleanPresetHasNoFinding)
{
    // The baseline for the tables below: a finding on the unchanged preset would turn up in their
    // exact lists as well.
    PresetData preset = CleanPreset();
    const Checked checked = Check(preset);
    EXPECT_TRUE(checked.errors.IsEmpty());
    EXPECT_TRUE(checked.warnings.IsEmpty());
    EXPECT_FALSE(checked.changed);
}

// One minimal change per check, and exactly the finding it must give.
TEST(SoundDesignGuideline, EachCheckRecordsItsKind)
{
    // Several rows come in pairs that mark a border. A pack of 21 characters passes and one of 22
    // is recorded. "Deep Moogish" is recorded while "Moody Mooguy" passes, although both contain
    // the same four letters. An empty subtype is an error for a Pad but not for a Template. An
    // unknown category counts once per value, so "Moods" with two values gives E19 twice.
    struct Case
    {
        const char* label;
        std::function<void(PresetData&)> change;
        // The complete list, not a subset: a second finding caused by the same change fails the
        // case too. An empty list means the changed preset has to pass.
        std::vector<std::string> expected;
    };
    // Unless the case is about the pack rule itself, the preset's pack is the validated one.
    const std::vector<Case> cases = {
        {"lower-case comment", [](PresetData& p) { p.mId.mComment = "warm pad with a slow movement."; }, {"W0"}},
        {"no full stop", [](PresetData& p) { p.mId.mComment = "A warm pad with slow movement"; }, {"W1"}},
        {"( in name", [](PresetData& p) { p.mId.mName = "Pad ( Soft)"; }, {"E2"}},
        {") in name", [](PresetData& p) { p.mId.mName = "Pad (Soft )"; }, {"E3"}},
        {"_ in name", [](PresetData& p) { p.mId.mName = "Warm_Pad"; }, {"E4"}},
        {"lower-case name word", [](PresetData& p) { p.mId.mName = "warm Pad"; }, {"E5"}},
        {"_ in pack", [](PresetData& p) { p.mId.mPack = "Velvet_Dawn"; }, {"E6"}},
        {"variation", [](PresetData& p) { p.mId.mVariantIndex = 1; }, {"E7"}},
        {"user preset", [](PresetData& p) { p.mId.mIsFactory = false; }, {"E8"}},
        {"favourite", [](PresetData& p) { p.mId.mIsFavorite = true; }, {"E9"}},
        {"lower-case pack word", [](PresetData& p) { p.mId.mPack = "Velvet dawn"; }, {"E11"}},
        {"short comment", [](PresetData& p) { p.mId.mComment = "Short pad."; }, {"W12"}},
        {"one-character comment", [](PresetData& p) { p.mId.mComment = "a"; }, {"W13"}},
        {"blank comment", [](PresetData& p) { p.mId.mComment = " \t "; }, {"W13"}},
        {"22-character pack", [](PresetData& p) { p.mId.mPack = "Velvet Dawn Collection"; }, {"E14"}},
        {"21-character pack", [](PresetData& p) { p.mId.mPack = "Velvet Dawn Selection"; }, {}},
        {"unknown type", [](PresetData& p) { p.mId.mType = "Bogus"; }, {"E15"}},
        {"unknown subtype", [](PresetData& p) { p.mId.mSubtype = "Sub"; }, {"E16"}},
        {"empty subtype", [](PresetData& p) { p.mId.mSubtype.clear(); }, {"E16"}},
        {"template without subtype", [](PresetData& p) { p.mId.mType = "Template"; p.mId.mSubtype.clear(); }, {}},
        {"unknown designer", [](PresetData& p) { p.mId.mSoundDesigner = "Nobody"; }, {"E17"}},
        {"other pack", [](PresetData& p) { p.mId.mPack = "Other Pack"; }, {"E18"}},
        {"unknown characteristic", [](PresetData& p) { p.mId.mCharacteristics["Styles"].push_back("Shiny"); }, {"E19"}},
        {"unknown category", [](PresetData& p) { p.mId.mCharacteristics["Moods"] = {"Calm", "Dark"}; }, {"E19", "E19"}},
        {"moog", [](PresetData& p) { p.mId.mName = "Deep Moogish"; }, {"E23"}},
        {"MOOG", [](PresetData& p) { p.mId.mName = "MOOG Bass"; }, {"E23"}},
        {"mOoG", [](PresetData& p) { p.mId.mName = "Big MoOg"; }, {"E23"}},
        {"exempt name", [](PresetData& p) { p.mId.mName = "Moody Mooguy"; }, {}},
        {"library host single", [](PresetData& p) { p.mId.mInstrumentId = 60; }, {"E25"}},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, as both the change and the check may alter the preset.
        PresetData preset = CleanPreset();
        c.change(preset);
        // The label selects the behaviour here, so renaming that row changes the test. Its preset
        // has "Other Pack" while kPack is validated, which gives E18. Every other row validates
        // the preset's own pack: "Velvet_Dawn" then gives E6 alone, without an E18 beside it.
        const bool packRule = std::string(c.label) == "other pack";
        const Checked checked = Check(preset, {packRule ? std::string(kPack) : preset.mId.mPack});
        EXPECT_EQ(Findings(checked.errors, checked.warnings), c.expected) << c.label;
    }
}

TEST(SoundDesignGuideline, MessagesNameTheFile)
{
    // Breaks many rules in one preset so that the messages can be compared side by side. The type
    // is a known one on purpose: "Warm" is not a subtype of Bass, which leads to the subtype
    // message instead of the type message.
    PresetData preset = CleanPreset();
    preset.mId.mIsFactory = false;
    preset.mId.mType = "Bass";
    preset.mId.mSubtype = "Warm";
    preset.mId.mSoundDesigner = "Nobody";
    preset.mId.mPack = "Velvet_Dawn and more words";
    preset.mId.mCharacteristics = {{"Styles", {"Shiny"}}};
    preset.mId.mName = "Moog";
    const Checked checked = Check(preset, {"Velvet_Dawn and more words"});
    // Instrument folder, bank, pack and name. The bank is User because mIsFactory is false; the
    // second preset below is a factory one and gets Factory.
    const std::string ft = "Solvane V3/User/Velvet_Dawn and more words/Moog";
    // at() throws if the kind or its first result is missing, so an absent finding fails the test
    // instead of reading past the end.
    const auto message = [&checked](int32_t kind) { return checked.errors.GetResults().at(kind).at(0).message; };
    EXPECT_EQ(message(8), ft);
    EXPECT_EQ(message(16), "Invalid SubType Warm [Type:Bass] for file " + ft);
    EXPECT_EQ(message(17), "Invalid Sound Designer Nobody for file " + ft);
    EXPECT_EQ(message(19), "Styles|Shiny for file " + ft);
    // Kinds 6, 14 and 23 do not carry the file text: the first gives the pack, the second a fixed
    // text and the third the preset name.
    EXPECT_EQ(message(6), "Velvet_Dawn and more words");
    EXPECT_EQ(message(14), "22characters max");
    EXPECT_EQ(message(23), "Moog");

    const ValidationResult& result = checked.errors.GetResults().at(8).at(0);
    // The root passed to the validator, a slash and the file text. Until a fix moves the preset,
    // validatedPath is the same path.
    EXPECT_EQ(result.path, "/presets/Solvane V3/User/Velvet_Dawn and more words/Moog");
    EXPECT_EQ(result.validatedPath, result.path);
    EXPECT_EQ(result.index, 7);
    EXPECT_EQ(result.kind, 8);
    EXPECT_EQ(result.preset.mId.mSoundDesigner, "Nobody");

    // A separate preset for the unknown type and for the pack word in lower case, since the first
    // one needed a known type to reach the subtype message.
    preset = CleanPreset();
    preset.mId.mType = "Bogus";
    preset.mId.mPack = "Velvet dawn";
    const Checked other = Check(preset, {"Velvet dawn"});
    EXPECT_EQ(other.errors.GetResults().at(15).at(0).message,
              "Invalid Type Bogus for file Solvane V3/Factory/Velvet dawn/Warm Pad");
    EXPECT_EQ(other.errors.GetResults().at(11).at(0).message,
              "Pack Velvet dawn for file Solvane V3/Factory/Velvet dawn/Warm Pad");
}

TEST(SoundDesignGuideline, CommentRules)
{
    // The first rows show how the rules combine. "a" gives W13 alone, although it is also short
    // and in lower case, while "abc." gives both W0 and W12. A question mark or exclamation mark
    // ends a comment as well as a full stop, and a digit or a quoted capital may open it. A
    // leading ".IN" passes for instrument 26 but gives W0 for instrument 6.
    struct Case
    {
        const char* comment;
        uint32_t instrument;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a", 6, {"W13"}},
        {"abc.", 6, {"W0", "W12"}},
        {"A comment long enough to pass the rules!", 6, {}},
        {"Is this long enough to pass the rules?", 6, {}},
        {"80 seconds of a slow evolving drone.", 6, {}},
        {"\"Quoted\" start of a long enough comment.", 6, {}},
        {"'Quoted' start of a long enough comment.", 6, {}},
        {".IN the library, a long enough comment.", 26, {}},
        {".in the library, a long enough comment.", 26, {"W0"}},
        {".IN the library, a long enough comment.", 6, {"W0"}},
        {"   A comment with blanks around it, trimmed.   ", 6, {}},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        preset.mId.mComment = c.comment;
        preset.mId.mInstrumentId = c.instrument;
        if (c.instrument == 26)
        {
            preset.mId.mMode = 1; // the general pack rule
            preset.mValues["Voice1_Quillmere_Voice_EditMode"] = 0.0f;
        }
        const Checked checked = Check(preset);
        // An empty validator takes the place of the errors, so the case compares warnings alone
        // and errors that instrument 26 may give have no effect.
        EXPECT_EQ(Findings(PresetValidator("/presets"), checked.warnings), c.expected) << c.comment;
    }
    PresetData preset = CleanPreset();
    preset.mId.mComment = "  A warm pad with slow movement.\n";
    // Run for its side effect: the blanks in front and the line end behind are removed in the
    // preset itself.
    Check(preset);
    EXPECT_EQ(preset.mId.mComment, "A warm pad with slow movement.");
}

TEST(SoundDesignGuideline, NameWordRules)
{
    // Pairs again show the borders. "wfx" fails but "wFX" passes, as does "m7" with its digit; "d
    // Pad" fails but "d'Amour Pad" passes. Small words such as "and" pass even in first place. A
    // double blank gives no finding, and the UTF-8 name passes because its first byte is not an
    // ASCII letter.
    struct Case
    {
        const char* name;
        bool fails;
    };
    // Only a word that starts with a lower-case letter can fail, so "(dark)" passes.
    const std::vector<Case> cases = {
        {"deep Bass", true},      {"Bass of the Night", false}, {"and Bass", false},    {"d'Amour Pad", false},
        {"Pad wFX", false},       {"Pad wfx", true},            {"(Dark) Pad", false},  {"(2) Pad", false},
        {"(dark) Pad", false},    {"'80s Pad", false},          {"'x Pad", false},      {"Pad 80s", false},
        {"Pad  Two", false},      {"Pad m7 Chord", false},      {"it) Pad", false},     {"\xC3\xA9t\xC3\xA9 Pad", false},
        {"Pad w/ Echo", true},    {"d Pad", true},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        preset.mId.mName = c.name;
        const Checked checked = Check(preset);
        // count() on the map tells whether the kind is present, 0 or 1, however many words failed.
        // Other kinds are ignored, so a name may break another rule without upsetting the case.
        EXPECT_EQ(checked.errors.GetResults().count(ResultKinds::kNameWordCapital), c.fails ? 1u : 0u) << c.name;
    }
}

TEST(SoundDesignGuideline, DefaultPreset)
{
    // The name "Default" brings its own rules: type Template, no subtype and no characteristics.
    // This first form meets all three.
    PresetData preset = CleanPreset();
    preset.mId.mName = "Default";
    preset.mId.mType = "Template";
    preset.mId.mSubtype.clear();
    preset.mId.mCharacteristics.clear();
    EXPECT_EQ(Findings(Check(preset).errors, PresetValidator("/presets")), std::vector<std::string>{});

    preset.mId.mType = "Pad";
    preset.mId.mSubtype = "Warm";
    // Styles and Genres hold a value each and give the two E19 findings. Moods is absent from the
    // table, but its empty list adds nothing.
    preset.mId.mCharacteristics = {{"Styles", {"Dark"}}, {"Genres", {"Ambient"}}, {"Moods", {}}};
    Checked checked = Check(preset);
    EXPECT_EQ(Findings(checked.errors, PresetValidator("/presets")),
              (std::vector<std::string>{"E15", "E16", "E19", "E19"}));
    const std::string ft = "Solvane V3/Factory/Velvet Dawn/Default";
    // Pad and Warm are valid in the table, so the first result of kinds 15 and 16 comes from the
    // Default rule and not from the table check.
    EXPECT_EQ(checked.errors.GetResults().at(15).at(0).message, "Expected Type:Template for file " + ft);
    EXPECT_EQ(checked.errors.GetResults().at(16).at(0).message, "Expected empty Subtype for file " + ft);
    EXPECT_EQ(checked.errors.GetResults().at(19).at(0).message, "Expected empty characs for file " + ft);

    // A type outside the table: the Default finding and the type finding.
    preset.mId.mType = "Bogus";
    preset.mId.mSubtype.clear();
    preset.mId.mCharacteristics.clear();
    checked = Check(preset);
    // An assertion that stops the test, because [1] below would read past the end if there were
    // fewer than two findings. The order matters too: the table check reports before the Default
    // rule.
    ASSERT_EQ(checked.errors.GetResults().at(15).size(), 2u);
    EXPECT_EQ(checked.errors.GetResults().at(15)[0].message, "Invalid Type Bogus for file " + ft);
    EXPECT_EQ(checked.errors.GetResults().at(15)[1].message, "Expected Type:Template for file " + ft);
}

TEST(SoundDesignGuideline, EmptyTypeTableSkipsTypeChecks)
{
    // Neither the type nor the subtype is in kTypes, so with that table the preset would get an
    // error. With an empty table there is nothing to compare against and both pass.
    PresetData preset = CleanPreset();
    preset.mId.mType = "Bogus";
    preset.mId.mSubtype = "Nothing";
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    bool changed = false;
    // Called directly, as the helper always passes kTypes.
    CheckPresetGuideline(errors, warnings, preset, {}, kCharacteristics, {kPack}, 0, changed, TestNames());
    EXPECT_TRUE(errors.IsEmpty());
}

TEST(SoundDesignGuideline, SupersededInstrumentGetsNoCheck)
{
    for (const uint32_t old : {1u, 7u, 16u, 17u, 18u})
    {
        PresetData preset = CleanPreset();
        preset.mId.mInstrumentId = old;
        // On instrument 6 these changes would give E8 for the user preset, E4 and E23 for the name
        // and W13 for the empty comment, and set the changed flag. Empty lists and an unset flag
        // therefore show that the check does nothing at all for these instruments.
        preset.mId.mIsFactory = false;
        preset.mId.mName = "bad_name moog";
        preset.mId.mComment.clear();
        const Checked checked = Check(preset);
        EXPECT_TRUE(checked.errors.IsEmpty()) << old;
        EXPECT_TRUE(checked.warnings.IsEmpty()) << old;
        EXPECT_FALSE(checked.changed) << old;
    }
}

TEST(SoundDesignGuideline, ChangedFlagAndBuiltInPackSets)
{
    // The finding and the flag are expected separately because they do not go together. A wrong
    // pack under the general rule gives kind 18 and sets the flag. A pack outside the built-in set
    // of 26 or 22 gives kind 18 and leaves it unset. A favourite or user preset sets it without
    // kind 18.
    struct Case
    {
        const char* label;
        std::function<void(PresetData&)> change;
        bool pack18;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"user preset", [](PresetData& p) { p.mId.mIsFactory = false; }, false, true},
        {"favourite", [](PresetData& p) { p.mId.mIsFavorite = true; }, false, true},
        {"other pack", [](PresetData& p) { p.mId.mPack = "Other Pack"; }, true, true},
        {"library pack of 26",
         [](PresetData& p) { p.mId.mInstrumentId = 26; p.mId.mPack = "Amber Fields"; }, false, false},
        {"other pack of 26", [](PresetData& p) { p.mId.mInstrumentId = 26; p.mId.mPack = "Nowhere"; }, true, false},
        {"multi of 26 takes the general rule",
         [](PresetData& p) { p.mId.mInstrumentId = 26; p.mId.mMode = 1; p.mId.mPack = "Amber Fields"; }, true, true},
        {"pack of 22", [](PresetData& p) { p.mId.mInstrumentId = 22; p.mId.mPack = "Chromalux 3.0"; }, false, false},
        {"other pack of 22", [](PresetData& p) { p.mId.mInstrumentId = 22; p.mId.mPack = "Chromalux 4.0"; }, true, false},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        c.change(preset);
        preset.mValues["Voice1_Quillmere_Voice_EditMode"] = 0.0f;
        const Checked checked = Check(preset);
        EXPECT_EQ(checked.errors.GetResults().count(ResultKinds::kInvalidPack), c.pack18 ? 1u : 0u) << c.label;
        EXPECT_EQ(checked.changed, c.changed) << c.label;
    }

    // The validated pack joins the built-in set of 26 for good.
    PresetData preset = CleanPreset();
    preset.mId.mInstrumentId = 26;
    preset.mValues["Voice1_Quillmere_Voice_EditMode"] = 0.0f;
    preset.mId.mPack = "Joined Library";
    // The first call validates "Joined Library", which adds it to the names shared through
    // TestNames(). The second call validates another pack, yet the preset still passes. The name
    // stays there for the tests that run later, so do not reuse it as an unknown pack.
    Check(preset, {"Joined Library"});
    EXPECT_EQ(Check(preset, {"Something Else"}).errors.GetResults().count(ResultKinds::kInvalidPack), 0u);
}

TEST(SoundDesignGuideline, ValidationStepsAfterTheGuideline)
{
    // MissingSample reports on every call, so E22 tells that the sample step ran and an empty list
    // that it was skipped: 71 and 15 reach it, 6 does not.
    PresetFileValidator validator(kTypes, kCharacteristics, nullptr, MissingSample, TestNames());
    for (const auto& [instrument, samples] : {std::pair{71u, true}, std::pair{15u, true}, std::pair{6u, false}})
    {
        PresetData preset = CleanPreset();
        preset.mId.mInstrumentId = instrument;
        PresetValidator errors("/presets");
        PresetValidator warnings("/presets");
        validator.ValidateRecord(preset, kPack, 3, errors, warnings);
        EXPECT_EQ(Findings(errors, warnings), samples ? std::vector<std::string>{"E22"} : std::vector<std::string>{})
            << instrument;
    }
}

TEST(SoundDesignGuideline, AcceptedNamesResourceList)
{
    AcceptedNames names;
    std::string error;
    ASSERT_TRUE(names.ReadFile(std::string(SOLVANE_FIXTURES_DIR) + "/../../resources/sounddesign/accepted_names.txt", error))
        << error;
    // Exact counts, so adding or removing a name in the resource file means changing the number
    // here.
    EXPECT_EQ(names.CountSoundDesigners(), 171u);
    EXPECT_EQ(names.CountLibraryNames(), 32u);
    EXPECT_EQ(names.CountPackNames(), 2u);
    EXPECT_TRUE(names.AcceptPackName("Chromalux 2.0", {}));

    // Two ways to be malformed: a name with no section to belong to, and a section that is not
    // known. Read has to return false and leave a reason in error.
    for (const char* bad : {"Name before a section\n", "[Unknown]\nName\n"})
    {
        AcceptedNames other;
        std::istringstream list(bad);
        EXPECT_FALSE(other.Read(list, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundDesignVariation, ValueIsCheckedInFloatingPoint)
{
    // The value has to be limited to the range while it is still a float, because converting 1e30,
    // an infinity or NaN to an integer is undefined in C++. With three variations 0.5 gives 1,
    // 0.99 and 1.0 give 2, anything larger stays at 2 and negative values go to 0. NaN agrees with
    // no stored index, not even -1.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int32_t stored;
        bool consistent;
    };
    // Instrument 6 has three variations.
    const std::vector<Case> cases = {
        {0.0f, 0, true},   {0.5f, 1, true},    {0.99f, 2, true},  {1.0f, 2, true},   {5.0f, 2, true},
        {1e30f, 2, true},  {-3.0f, 0, true},   {kInf, 2, true},   {-kInf, 0, true},  {0.5f, 0, false},
        {0.0f, -1, false}, {kNaN, 0, false},   {kNaN, -1, false}, {-kNaN, 2, false}, {kInf, 0, false},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        preset.mValues["SYNTH_MODE"] = c.value;
        preset.mId.mVariantIndex = c.stored;
        // Part 0 is the preset itself; parts 1 and 2 are used in the next test.
        EXPECT_EQ(preset.CheckVariation(0), c.consistent) << c.value << " stored " << c.stored;
    }
}

TEST(SoundDesignVariation, PartsAndMissingValues)
{
    PresetData preset = CleanPreset();
    // Without the value, the answer depends on the instrument: 6 fails, 2 has no variations to
    // compare, and 26 as the preset's own instrument is let through.
    preset.mValues.clear();
    EXPECT_FALSE(preset.CheckVariation(0)) << "missing value";
    preset.mId.mInstrumentId = 2; // no variation row
    EXPECT_TRUE(preset.CheckVariation(0));
    preset.mId.mInstrumentId = 26;
    EXPECT_TRUE(preset.CheckVariation(0)) << "26 may lack the value";

    // A library multi-part preset with two parts of this instrument.
    PresetData multi = CleanPreset();
    multi.mValues.clear();
    multi.mId.mInstrumentId = 60;
    multi.mId.mMode = 1;
    multi.mId.mInstrumentPart1 = 6;
    multi.mId.mInstrumentPart2 = 26;
    multi.mId.mInstrumentPart1Variant = 1;
    // The part's value has the slot prefix in its key. 0.5 of three variations is 1, which matches
    // both the variant stored in the host and the part's own identity below.
    multi.mValues["_Slot1_SYNTH_MODE"] = 0.5f;
    // Slots count from 0 and parts from 1, so part 1 is mSlotIds[0].
    multi.mSlotIds.resize(2);
    multi.mSlotIds[0].mVariantIndex = 1;
    EXPECT_TRUE(multi.CheckVariation(0)) << "60 has no variation row";
    EXPECT_TRUE(multi.CheckVariation(1));
    EXPECT_FALSE(multi.CheckVariation(2)) << "26 in a library multi needs its value";
    // The value and the host's variant still say 1; this one disagreement is enough to fail.
    multi.mSlotIds[0].mVariantIndex = 0;
    EXPECT_FALSE(multi.CheckVariation(1)) << "the part identity disagrees";
    // An empty slot list has to count as a failure and must not be indexed.
    multi.mSlotIds.clear();
    EXPECT_FALSE(multi.CheckVariation(1)) << "no part identity";
    multi.mId.mMode = 0;
    EXPECT_TRUE(multi.CheckVariation(1)) << "single: the part identity is not compared";
    // 0 means that the part is unused, so the missing value no longer matters.
    multi.mId.mInstrumentPart2 = 0;
    EXPECT_TRUE(multi.CheckVariation(2)) << "no instrument in part 2";
}
