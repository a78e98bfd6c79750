/*
 * Runs the per-instrument rule sets on small presets and compares the findings, the corrected
 * values and the changed flag with written expectations. Most tests are tables of rows: a row is
 * turned into a preset, the rules run on it with one list for failures and one for warnings, and
 * both lists are reduced to short texts before the comparison. Rules may correct the preset while
 * they run, so the order of findings and corrections is part of what is tested. Parameters are
 * compared bit for bit, because several rules recognise menu entries by one exact float. The
 * remaining tests call the helper functions directly or run the rules through the whole record
 * validation.
 */
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/sounddesign/DravellaFxSlots.h"
#include "vezivarozedora/src/sounddesign/InstrumentRuleSets.h"
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;
namespace Ids = RuleInstruments;

// NaN compares unequal to everything, itself included, so a rule written as "not 0" fires on it,
// while a conversion to a menu index has to reject it explicitly.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Finite but far outside the range of int32_t. Converting such a float to an integer is undefined
// in C++, so a selector holding it has to be limited while it is still a float.
constexpr float kHuge = 1e30f;

using Values = std::map<std::string, float>;
using Setup = std::function<void(PresetData&)>;

// One row: a minimal preset of the instrument, what the rules record into each list (kind 10
// findings as their text after "[tag] P - " or "[tag] P (failed). ", other kinds as
// "<kind>:<message>"), the values the preset must hold afterwards (bit for bit) and the
// changed flag. An expected log line, when given, must be written once on "common".
struct RuleCase
{
    // The rows use designated initializers, which C++ requires in declaration order, so moving a
    // field here breaks the rows that name it together with its neighbours. The defaults let a row
    // state only what matters to it.
    const char* name = "";
    uint32_t instrument = 0;
    Values values = {};
    std::vector<std::string> warnings = {};
    std::vector<std::string> errors = {};
    // Lists just the parameters worth checking. A parameter left out is not compared, so an empty
    // map says nothing about the values, and an unexpected correction then shows only through the
    // changed flag or a finding.
    Values after = {};
    bool changed = false;
    // Runs after the id and the values are filled in, so it can replace any of them, for example
    // the type, the name or the version.
    Setup setup = {};
    // An empty text means the log is not looked at; it does not claim that nothing was logged.
    std::string log = {};
    // The flag's value on entry to the rules. Set to true, it stands for a preset that an earlier
    // check has already altered, which makes the Quenby rules warn without correcting.
    bool changedBefore = false;
};

// The prefix of a finding's message, with its trailing space: instrument 6 gives "[Solvane] ".
// Taking the name from the table keeps the expectations in step with it.
std::string Tag(uint32_t instrument)
{
    return "[" + std::string(Preset::InstrumentTable::GetInstrumentDisplayName(instrument)) + "] ";
}

// The findings of a list in kind order: kind 10 by their rule text, others with their kind.
std::vector<std::string> Texts(const PresetValidator& list, uint32_t instrument)
{
    // The "P" here is the name MakePreset gives. A row whose setup renames the preset would keep
    // the full message text in its findings, as neither prefix would match.
    const std::string warning = Tag(instrument) + "P - ";
    const std::string failure = Tag(instrument) + "P (failed). ";
    std::vector<std::string> texts;
    for (const auto& [kind, results] : list.GetResults())
    {
        for (const ValidationResult& result : results)
        {
            // Works on a copy, since the result belongs to the list and is const here.
            std::string text = result.message;
            // A guideline message without its closing period falls to the else branch and comes
            // out as "10:" plus the whole text, so a lost period fails the comparison instead of
            // passing unnoticed.
            if (kind == ResultKinds::kGuideline && text.ends_with("."))
            {
                // "[Solvane] P - LFO not connected." becomes "LFO not connected": the prefix goes
                // from the front and one character, the period, from the end. Both prefixes end in
                // a space and the text ends in a period, so a matching text is at least one
                // character longer than its prefix and the length cannot wrap below 0. With
                // neither prefix the text stays whole.
                if (text.starts_with(warning))
                    text = text.substr(warning.size(), text.size() - warning.size() - 1);
                else if (text.starts_with(failure))
                    text = text.substr(failure.size(), text.size() - failure.size() - 1);
            }
            else
                text = std::to_string(kind) + ":" + text;
            texts.push_back(text);
        }
    }
    return texts;
}

// Default stream output has six significant digits, so neighbouring floats look alike: 0.8f and
// the float above it both print as 0.8. The bit patterns, 0x3f4ccccd and 0x3f4cccce, tell them
// apart in a failure message.
std::string Bits(float value)
{
    std::ostringstream out;
    out << value << " (0x" << std::hex << std::bit_cast<uint32_t>(value) << ")";
    return out.str();
}

// Builds the row's preset under the fixed name "P" that Texts and the expected log lines rely on.
// The pack and the type are placeholders; "Pad" matters only in not being "Template", a type
// several rule sets skip.
PresetData MakePreset(const RuleCase& row)
{
    PresetData preset;
    preset.mId.mName = "P";
    preset.mId.mPack = "Rule Pack";
    preset.mId.mType = "Pad";
    preset.mId.mInstrumentId = row.instrument;
    preset.mValues = row.values;
    if (row.setup)
        row.setup(preset);
    return preset;
}

// Runs the rows one after another, with a new preset and new lists for each, so no finding or
// correction carries over to the next row.
void RunRows(const std::vector<RuleCase>& rows)
{
    for (const RuleCase& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Made inside the loop and before the rules run, so that an expected count of one refers
        // to this row's lines and not to those of an earlier row.
        SolvaneTest::LogCapture log;
        PresetData preset = MakePreset(row);
        PresetValidator errors("/presets");
        PresetValidator warnings("/presets");
        bool changed = row.changedBefore;
        // The list the method is called on receives the failures and the argument receives the
        // warnings; swapping them would turn both expectations round. The 3 is an arbitrary record
        // index that must come back in the findings, and changed is both input and output.
        errors.RunInstrumentRules(warnings, preset, 3, changed);

        EXPECT_EQ(Texts(warnings, row.instrument), row.warnings);
        EXPECT_EQ(Texts(errors, row.instrument), row.errors);
        EXPECT_EQ(changed, row.changed);
        for (const auto& [name, value] : row.after)
        {
            const std::optional<float> found = preset.FindValue(name);
            // Guards the dereference below. An ASSERT leaves the function at once, so a missing
            // parameter also ends the remaining rows, whereas a failed EXPECT lets them continue.
            ASSERT_TRUE(found.has_value()) << name;
            // Comparing the bits separates 0.0 from -0.0 and one float from its neighbour, with no
            // tolerance. A plain comparison would accept the two zeros as equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(*found), std::bit_cast<uint32_t>(value))
                << name << ": " << Bits(*found) << ", expected " << Bits(value);
        }
        for (const auto& [kind, results] : warnings.GetResults())
        {
            for (const ValidationResult& result : results)
                EXPECT_EQ(result.index, 3);
        }
        if (!row.log.empty())
        {
            EXPECT_EQ(log.Count("common", CLog::kWarning, row.log), 1) << row.log;
        }
    }
}

// The type is captured by value, because the returned function is stored in the row and runs long
// after this call has ended.
Setup TypeIs(std::string type)
{
    return [type](PresetData& preset) { preset.mId.mType = type; };
}

// Replaces the whole text map, so the preset holds exactly the texts given here.
Setup TextValues(std::map<std::string, std::string> texts)
{
    return [texts](PresetData& preset) { preset.mStringValues = texts; };
}

TEST(SoundDesignRuleSets, ConstantsAreTheSinglePrecisionFractions)
{
    namespace V = RuleValues;
    // The expected fractions are divided in float, not double, so the result is the float a rule
    // compares with. The decimal literals in the rows below, such as 0.53333336f for 8/15, stand
    // for the same values.
    EXPECT_EQ(V::kPelloraLfoInput, 8.0f / 15.0f);
    EXPECT_EQ(V::kPelloraCutoffOutput, 11.0f / 35.0f);
    // Adding 1 to the bit pattern of a positive finite float gives the next larger one, here about
    // 0.80000007. The unused menu entry is thus one step above 0.8f, and a slot holding plain 0.8f
    // does not count as free.
    EXPECT_EQ(std::bit_cast<uint32_t>(V::kPelloraFreeInput), std::bit_cast<uint32_t>(0.8f) + 1);
    EXPECT_EQ(V::kQuenbyFilterDestination, 4.0f / 13.0f);
    EXPECT_EQ(V::kVexholmSourceStep, 1.0f / 27.0f);
    EXPECT_EQ(V::kVexholmFilterFrequency, 7.0f / 47.0f);
    EXPECT_EQ(V::kVexholmFilterResonance, 8.0f / 47.0f);
    // VCA 2 is one step below the float nearest to 10/47; it is only compared within a tolerance.
    EXPECT_EQ(std::nextafter(V::kVexholmVca2, 1.0f), 10.0f / 47.0f);
    EXPECT_EQ(V::kVexholmEnvelopeDecay, 26.0f / 63.0f);
    // Sources are single-precision products, not the nearest floats to k/27.
    for (int32_t k = 1; k <= 5; ++k)
    {
        // volatile keeps the compiler from folding the product at compile time, so the
        // multiplication is carried out on a stored single-precision number. Envelope k is menu
        // entry k + 10: envelope 1 is 11 x 0.037037037, about 0.4074, and envelope 5 is entry 15.
        volatile float number = static_cast<float>(k + 10);
        EXPECT_EQ(std::bit_cast<uint32_t>(VexholmEnvelopeSource(k)), std::bit_cast<uint32_t>(number * 0.037037037f));
    }
}

TEST(SoundDesignRuleSets, Solvane)
{
    // With SYNTH_MODE at 0.5 and MATRIX_LINE_1 at 0, the rule warns, then writes 64 to the line
    // and 0 over the amount of 0.7. A line at 12 is left as it is, and an absent line behaves like
    // 0. The wheel test is "not 0", so -0.25 and NaN are both reported, with six decimals. The
    // type is matched as a whole word: "Template" skips the checks and keeps SYNTH_MODE at 1.0,
    // while "Templates" is still checked.
    RunRows({
        {.name = "second mode without LFO line",
         .instrument = Ids::kSolvane,
         .values = {{"SYNTH_MODE", 0.5f}, {"MATRIX_LINE_1", 0.0f}, {"MATRIX_AMOUNT1", 0.7f}},
         .warnings = {"LFO not connected"},
         .after = {{"MATRIX_LINE_1", 64.0f}, {"MATRIX_AMOUNT1", 0.0f}, {"SYNTH_MODE", 0.5f}},
         .changed = true,
         .log = "[Solvane] P (modified)"},
        {.name = "missing line reads 0",
         .instrument = Ids::kSolvane,
         .values = {{"SYNTH_MODE", 1.0f}, {"VST3_CtrlModWheel", 0.5f}},
         .warnings = {"LFO not connected", "Mod Wheel activated 0.500000"},
         .after = {{"MATRIX_LINE_1", 64.0f}, {"MATRIX_AMOUNT1", 0.0f}},
         .changed = true},
        {.name = "first mode",
         .instrument = Ids::kSolvane,
         .values = {{"SYNTH_MODE", 0.0f}},
         .after = {{"SYNTH_MODE", 0.0f}}},
        {.name = "line set",
         .instrument = Ids::kSolvane,
         .values = {{"SYNTH_MODE", 1.0f}, {"MATRIX_LINE_1", 12.0f}},
         .after = {{"MATRIX_LINE_1", 12.0f}}},
        {.name = "negative wheel",
         .instrument = Ids::kSolvane,
         .values = {{"VST3_CtrlModWheel", -0.25f}},
         .warnings = {"Mod Wheel activated -0.250000"}},
        {.name = "NaN wheel is not 0",
         .instrument = Ids::kSolvane,
         .values = {{"VST3_CtrlModWheel", kNaN}},
         .warnings = {"Mod Wheel activated nan"}},
        {.name = "template",
         .instrument = Ids::kSolvane,
         .values = {{"SYNTH_MODE", 1.0f}, {"VST3_CtrlModWheel", 1.0f}},
         .after = {{"SYNTH_MODE", 1.0f}},
         .setup = TypeIs("Template")},
        {.name = "type only starting with Template",
         .instrument = Ids::kSolvane,
         .values = {{"VST3_CtrlModWheel", 1.0f}},
         .warnings = {"Mod Wheel activated 1.000000"},
         .setup = TypeIs("Templates")},
    });
}

TEST(SoundDesignRuleSets, SolvaneExactMessageAndLaterFindingsCarryTheCorrection)
{
    // Built by hand rather than by MakePreset, because this test checks the full message with a
    // real name, which the row tests strip off.
    PresetData preset;
    preset.mId.mName = "Glass Lead";
    preset.mId.mInstrumentId = 6;
    preset.mId.mType = "Lead";
    preset.mValues = {
        {"SYNTH_MODE", 1.0f}, {"MATRIX_LINE_1", 0.0f}, {"MATRIX_AMOUNT1", 0.25f}, {"VST3_CtrlModWheel", 0.5f}};
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    bool changed = false;
    errors.RunInstrumentRules(warnings, preset, 0, changed);

    EXPECT_TRUE(errors.IsEmpty());
    // One kind in the map means nothing but guideline findings were recorded; the next check then
    // fixes their number, so the two indexed accesses below stay within the vector.
    ASSERT_EQ(warnings.GetResults().size(), 1u);
    const std::vector<ValidationResult>& found = warnings.GetResults().at(ResultKinds::kGuideline);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "[Solvane] Glass Lead - LFO not connected.");
    EXPECT_EQ(found[1].message, "[Solvane] Glass Lead - Mod Wheel activated 0.500000.");
    // The warning that asks for the correction shows the preset as it was; the next one as corrected.
    EXPECT_EQ(found[0].preset.mValues.at("MATRIX_LINE_1"), 0.0f);
    EXPECT_EQ(found[0].preset.mValues.at("MATRIX_AMOUNT1"), 0.25f);
    // The second finding must show the corrected line and amount while the first still shows 0 and
    // 0.25. A finding therefore has to keep the preset's state at the moment it was recorded, not
    // refer to the live preset.
    EXPECT_EQ(found[1].preset.mValues.at("MATRIX_LINE_1"), 64.0f);
    EXPECT_EQ(found[1].preset.mValues.at("MATRIX_AMOUNT1"), 0.0f);
    EXPECT_TRUE(changed);
}

TEST(SoundDesignRuleSets, Tarnwell)
{
    // The second row starts without the wheel parameter and still expects to find it at 0
    // afterwards, without a warning and with the changed flag unset. Filling in a parameter that
    // was absent does not count as a change to the preset.
    RunRows({
        {.name = "wheel",
         .instrument = Ids::kTarnwell,
         .values = {{"VST3_CtrlModWheel", 1.0f}},
         .warnings = {"Mod Wheel activated 1.000000"}},
        {.name = "no wheel", .instrument = Ids::kTarnwell, .after = {{"VST3_CtrlModWheel", 0.0f}}},
        {.name = "template",
         .instrument = Ids::kTarnwell,
         .values = {{"VST3_CtrlModWheel", 1.0f}},
         .setup = TypeIs("Template")},
    });
}

TEST(SoundDesignRuleSets, Dravella)
{
    // An FX selector picks one of five effects in steps of 0.25: 0 is the flanger, 0.25 the
    // phaser, 0.5 the chorus, 0.75 the delay and 1 the overdrive. Whether the effect sounds is a
    // separate switch, so a slot is active only through the switch of the effect it selects.
    const Values allOn = {
        {"FX 1", 0.0f},         {"FX 2", 0.25f},           {"FX 3", 0.5f},          {"FX 4", 0.75f},
        {"FX 5", 1.0f},         {"Flanger On/Off", 1.0f},  {"Phaser On/Off", 1.0f}, {"Chorus On/Off", 1.0f},
        {"Delay On/Off", 1.0f}, {"Overdrive On/Off", 1.0f}};
    // Leaves the overdrive as the one effect switched on. It sits in slot 5, the slot the warning
    // is about, while slots 1 to 4 are inactive and could take it.
    Values onlyFifth = allOn;
    for (const char* name : {"Flanger On/Off", "Phaser On/Off", "Chorus On/Off", "Delay On/Off"})
        onlyFifth[name] = 0.0f;
    Values unknownThird = {{"FX 1", 0.0f},  {"FX 2", 0.25f},          {"FX 3", 0.3f},         {"FX 4", 0.5f},
                           {"FX 5", 0.75f}, {"Flanger On/Off", 1.0f}, {"Phaser On/Off", 1.0f}};
    // A second unmatched selector, now in slot 5 itself. 0.3 lies between the steps 0.25 and 0.5,
    // and no rounding to the nearest effect is expected.
    Values unknownThirdAndFifth = unknownThird;
    unknownThirdAndFifth["FX 5"] = 0.3f;
    // The chorus is chosen twice and switched on, so slots 4 and 5 are both active through one
    // switch. The row expects a kind 32 failure and the selectors left where they were.
    const Values sameInFourAndFive = {{"FX 1", 0.0f}, {"FX 2", 0.25f}, {"FX 3", 0.75f},
                                      {"FX 4", 0.5f}, {"FX 5", 0.5f},  {"Chorus On/Off", 1.0f}};
    // The flanger is on but sits in no slot: after the reorder it is, and the active list grows.
    const Values flangerOutside = {{"FX 1", 0.25f},           {"FX 2", 0.5f}, {"FX 3", 0.75f},
                                   {"FX 4", 0.75f},           {"FX 5", 1.0f}, {"Flanger On/Off", 1.0f},
                                   {"Overdrive On/Off", 1.0f}};
    const std::string noKnob5 = "FX 5 active will not be accessible on Tonarium - please reorder your fx";
    // Findings of kinds 31 and 32 carry just the tag and the preset's name. Texts puts the kind in
    // front, giving "31:[Dravella] P".
    const std::string tag = Tag(Ids::kDravella) + "P";
    // The reorder puts the active effects first and the others behind them in menu order: with
    // only the overdrive on, the slots 0, 0.25, 0.5, 0.75, 1 become 1, 0, 0.25, 0.5, 0.75. In
    // flangerOutside the active list before is just the overdrive; afterwards the flanger sits in
    // slot 2 and is on as well, so one active effect has become two and "Conversion failed" is
    // expected. The new order stays in the preset and changed is set even then.
    RunRows({
        {.name = "all five on",
         .instrument = Ids::kDravella,
         .values = allOn,
         .warnings = {"All slots active. Knob 5 will not be accessible on Tonarium"},
         .after = {{"FX 1", 0.0f}, {"FX 5", 1.0f}}},
        {.name = "only slot 5 on: its effect moves to slot 1",
         .instrument = Ids::kDravella,
         .values = onlyFifth,
         .warnings = {noKnob5},
         .after = {{"FX 1", 1.0f}, {"FX 2", 0.0f}, {"FX 3", 0.25f}, {"FX 4", 0.5f}, {"FX 5", 0.75f}},
         .changed = true},
        {.name = "selector of no effect in slot 3",
         .instrument = Ids::kDravella,
         .values = unknownThird,
         .warnings = {"31:" + tag},
         .after = {{"FX 3", 0.3f}, {"FX 5", 0.75f}}},
        {.name = "selectors of no effect in slots 3 and 5",
         .instrument = Ids::kDravella,
         .values = unknownThirdAndFifth,
         .warnings = {"31:" + tag, "31:" + tag}},
        {.name = "same effect on in slots 4 and 5",
         .instrument = Ids::kDravella,
         .values = sameInFourAndFive,
         .warnings = {noKnob5},
         .errors = {"32:" + tag},
         .after = {{"FX 1", 0.0f}, {"FX 2", 0.25f}, {"FX 3", 0.75f}, {"FX 4", 0.5f}, {"FX 5", 0.5f}}},
        {.name = "reorder switches an outside effect in",
         .instrument = Ids::kDravella,
         .values = flangerOutside,
         .warnings = {noKnob5},
         .errors = {"Conversion failed"},
         .after = {{"FX 1", 1.0f}, {"FX 2", 0.0f}, {"FX 3", 0.25f}, {"FX 4", 0.5f}, {"FX 5", 0.75f}},
         .changed = true},
        {.name = "slot 5 off", .instrument = Ids::kDravella, .values = {{"FX 5", 0.75f}}, .after = {{"FX 5", 0.75f}}},
    });
}

TEST(SoundDesignRuleSets, DravellaActiveEffectsInSlotOrder)
{
    // The delay is chosen in slots 1 and 4 and is listed twice, so the list follows the slots and
    // drops no duplicates. Slot 3 at 0.6 selects no effect and is passed over, and the flanger in
    // slot 5 has no switch value, so it counts as off.
    PresetData preset;
    preset.mValues = {{"FX 1", 0.75f}, {"FX 2", 0.25f},        {"FX 3", 0.6f},          {"FX 4", 0.75f},
                      {"FX 5", 0.0f},  {"Delay On/Off", 1.0f}, {"Phaser On/Off", -1.0f}};
    // Not 0 counts as on here; IsSlotActive wants a value above 0.
    EXPECT_EQ(DravellaFxSlots::GetActiveEffects(preset),
              (std::vector<std::string>{"Delay On/Off", "Phaser On/Off", "Delay On/Off"}));
    PresetValidator warnings("/presets");
    // Slot 2 holds the phaser, whose switch is -1: it is in the active list above and yet not
    // active here. A switch below 0 is a valid way to be off, so no finding is recorded for it.
    EXPECT_FALSE(DravellaFxSlots::IsSlotActive(warnings, preset, 2, 0));
    EXPECT_TRUE(DravellaFxSlots::IsSlotActive(warnings, preset, 4, 0));
    EXPECT_TRUE(warnings.IsEmpty());
    // Slot 3 selects no effect. The answer is again false, but this time the lookup also records
    // one finding in the list it was given, so asking twice would report twice.
    EXPECT_FALSE(DravellaFxSlots::IsSlotActive(warnings, preset, 3, 0));
    EXPECT_EQ(warnings.Count(), 1u);
}

TEST(SoundDesignRuleSets, Lissara)
{
    const std::string bass = "Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello and set "
                             "Bass Volume to 0.5 for TN integration";
    const std::string upper = "Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, Trumpet, "
                              "Horn and Humana and set Upper Volume to 0.5 for TN integration";
    // An instrument is on when its value is above 0, and a section is at fault when one of its
    // instruments is on while the section's volume is 0. The correction switches the section's
    // instruments off and sets the volume to 0.5: Cello 1.0 and Humana 1.0 end at 0 with both
    // volumes at 0.5. Cello at 0.2 with a volume of 0.3 is accepted. Negative values count as off
    // and are not tidied up to 0.
    RunRows({
        {.name = "bass on, volume 0",
         .instrument = Ids::kLissara,
         .values = {{"Contrabass", 1.0f}, {"Cello", 0.3f}},
         .warnings = {bass},
         .after = {{"Bass Volume", 0.5f}, {"Contrabass", 0.0f}, {"Cello", 0.0f}},
         .changed = true},
        {.name = "bass on with volume",
         .instrument = Ids::kLissara,
         .values = {{"Cello", 0.2f}, {"Bass Volume", 0.3f}},
         .after = {{"Cello", 0.2f}, {"Bass Volume", 0.3f}}},
        {.name = "horn on, upper volume 0",
         .instrument = Ids::kLissara,
         .values = {{"Horn", 0.1f}, {"Violin", 0.0f}},
         .warnings = {upper},
         .after = {{"Upper Volume", 0.5f},
                   {"Horn", 0.0f},
                   {"Violin", 0.0f},
                   {"Viola", 0.0f},
                   {"Trumpet", 0.0f},
                   {"Humana", 0.0f}},
         .changed = true},
        {.name = "both sections",
         .instrument = Ids::kLissara,
         .values = {{"Cello", 1.0f}, {"Humana", 1.0f}},
         .warnings = {bass, upper},
         .after = {{"Bass Volume", 0.5f}, {"Upper Volume", 0.5f}, {"Cello", 0.0f}, {"Humana", 0.0f}},
         .changed = true},
        {.name = "negative counts as off",
         .instrument = Ids::kLissara,
         .values = {{"Contrabass", -1.0f}, {"Trumpet", -0.5f}},
         .after = {{"Contrabass", -1.0f}, {"Trumpet", -0.5f}}},
    });
}

TEST(SoundDesignRuleSets, Pellora)
{
    // Gives "MODULATION02_INPUT" for slot 2. The 0 is part of the text, so the name is right for
    // the single-digit slots 1 to 8 used here.
    const auto slot = [](int n, const char* what) { return "MODULATION0" + std::to_string(n) + what; };
    // All eight slots hold 0.8f, one float below the entry that marks a slot as unused. A
    // comparison with a tolerance would call them free and overwrite them.
    Values noFree;
    for (int n = 1; n <= 8; ++n)
        noFree[slot(n, "_INPUT")] = 0.8f; // the float nearest to 0.8 is not the unused entry
    noFree["TRAPPE_MODUL"] = 0.0f;
    noFree["VST3_CtrlModWheel"] = 0.25f;
    const std::string lfo = "LFO must be connected on CUTOFF on modulation matrix";
    // A routing needs the LFO input 8/15 and the cutoff output 11/35 in one slot, both exact: the
    // output one float higher does not count. With slots 3 and 6 free, the higher one, slot 6,
    // receives input, output and an amount of 0.5, and slot 3 keeps its unused marker. An absent
    // input is not free either, so in the one-step-off row the warning names no slot. A
    // TRAPPE_MODUL of 0 adds the matrix warning.
    RunRows({
        {.name = "routed in slot 2",
         .instrument = Ids::kPellora,
         .values = {{slot(2, "_INPUT"), 0.53333336f}, {slot(2, "_OUTPUT"), 0.31428573f}, {"TRAPPE_MODUL", 1.0f}}},
        {.name = "free slots 3 and 6: the highest takes the LFO",
         .instrument = Ids::kPellora,
         .values = {{slot(3, "_INPUT"), 0.80000007f}, {slot(6, "_INPUT"), 0.80000007f}, {"TRAPPE_MODUL", 1.0f}},
         .warnings = {lfo + " (Slot 6 Available)"},
         .after = {{slot(6, "_INPUT"), 0.53333336f},
                   {slot(6, "_AMOUNT"), 0.5f},
                   {slot(6, "_OUTPUT"), 0.31428573f},
                   {slot(3, "_INPUT"), 0.80000007f}},
         .changed = true,
         .log = Tag(Ids::kPellora) + "P (modified)"},
        {.name = "no free slot, matrix off, wheel",
         .instrument = Ids::kPellora,
         .values = noFree,
         .warnings = {lfo, "Modulation Matrix OFF", "Mod Wheel activated 0.250000"},
         .after = {{slot(1, "_INPUT"), 0.8f}, {slot(8, "_INPUT"), 0.8f}}},
        {.name = "output one step off is not the cutoff",
         .instrument = Ids::kPellora,
         .values = {{slot(1, "_INPUT"), 0.53333336f},
                    {slot(1, "_OUTPUT"), std::nextafter(0.31428573f, 1.0f)},
                    {"TRAPPE_MODUL", 1.0f}},
         .warnings = {lfo}},
        {.name = "template", .instrument = Ids::kPellora, .setup = TypeIs("Template")},
    });
}

TEST(SoundDesignRuleSets, Quenby)
{
    const auto source = [](int i) { return "Modulation " + std::to_string(i) + " Source"; };
    // 0.25 is a source that occupies a slot without being an LFO, so eight of them leave neither a
    // modulation nor room for one.
    Values full;
    for (int i = 1; i <= 8; ++i)
        full[source(i)] = 0.25f;
    Values twoTaken = {{source(1), 0.25f}, {source(2), 0.5f}};
    const std::string warning = "LFO not connected on modulation matrix / filter / vco1 / vco2";
    // Slot sources 0.875 and 1.0 are accepted as LFOs. A VCO1 modulation counts only while the mix
    // is off centre: at a mix of 0.7 it passes, at 0.5 it does not, and the LFO is written to the
    // first slot whose source is 0. With 0.25 and 0.5 in slots 1 and 2 that is slot 3, with
    // destination 4/13. When changed is already true the warning still comes, but source 1 stays 0
    // and no failure is recorded.
    RunRows({
        {.name = "filter modulated", .instrument = Ids::kQuenby, .values = {{"VCF Modulation Source", 0.5f}}},
        {.name = "VCO1 modulated, mix not centred",
         .instrument = Ids::kQuenby,
         .values = {{"VCO1 Modulation Source", 0.5f}, {"VCO1 Mix", 0.7f}}},
        {.name = "slot source LFO", .instrument = Ids::kQuenby, .values = {{source(7), 0.875f}}},
        {.name = "slot source 1.0", .instrument = Ids::kQuenby, .values = {{source(3), 1.0f}}},
        {.name = "VCO1 modulated with centred mix: first slot takes the LFO",
         .instrument = Ids::kQuenby,
         .values = {{"VCO1 Modulation Source", 1.0f}, {"VCO1 Mix", 0.5f}},
         .warnings = {warning},
         .after = {{source(1), 0.875f}, {"Modulation 1 Amount", 0.5f}, {"Modulation 1 Destination", 0.30769232f}},
         .changed = true,
         .log = Tag(Ids::kQuenby) + "P (modified)"},
        {.name = "slots 1 and 2 taken",
         .instrument = Ids::kQuenby,
         .values = twoTaken,
         .warnings = {warning},
         .after = {{source(1), 0.25f}, {source(3), 0.875f}, {"Modulation 3 Destination", 0.30769232f}},
         .changed = true},
        {.name = "no empty slot",
         .instrument = Ids::kQuenby,
         .values = full,
         .warnings = {warning},
         .errors = {"LFO not connected - no empty slot"},
         .after = {{source(1), 0.25f}}},
        {.name = "changed before: no correction, no failure",
         .instrument = Ids::kQuenby,
         .warnings = {warning},
         .after = {{source(1), 0.0f}},
         .changed = true,
         .changedBefore = true},
        {.name = "template", .instrument = Ids::kQuenby, .setup = TypeIs("Template")},
    });
}

TEST(SoundDesignRuleSets, Orvanth)
{
    const std::string chorus =
        "Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve efficiency into Tonarium";
    // A sustain time above 0 without the pedal is reported and left alone, whereas a time of 0 is
    // corrected by setting both the time and the pedal to 1. The chorus warning needs depth and
    // type both at 0: a depth of 0.1 in the first row or a type of 0.5 in the last is enough to
    // avoid it.
    RunRows({
        {.name = "sustain without pedal",
         .instrument = Ids::kOrvanth,
         .values = {{"SUSTAIN_TIME", 0.5f}, {"DEPTH_CHORUS", 0.1f}},
         .warnings = {"Sustain Time defined but Pedal not activated"},
         .after = {{"SUSTAIN_TIME", 0.5f}, {"PEDALE_SUSTAIN_ON", 0.0f}}},
        {.name = "no sustain, chorus off, wheel",
         .instrument = Ids::kOrvanth,
         .values = {{"VST3_CtrlModWheel", 0.75f}},
         .warnings = {"Sustain Time = 0, No Sustain Effect", chorus, "Mod Wheel activated 0.750000"},
         .after = {{"SUSTAIN_TIME", 1.0f}, {"PEDALE_SUSTAIN_ON", 1.0f}},
         .changed = true,
         .log = Tag(Ids::kOrvanth) + "P (modified)"},
        {.name = "clean",
         .instrument = Ids::kOrvanth,
         .values = {{"SUSTAIN_TIME", 0.5f}, {"PEDALE_SUSTAIN_ON", 1.0f}, {"TYPE_CHORUS", 0.5f}}},
    });
}

TEST(SoundDesignRuleSets, Duskell)
{
    // One amount above 0 is enough to silence the warning, whichever of the two parameters used
    // here holds it. The last row sets an amount so that the wheel warning stands alone.
    RunRows({
        {.name = "all amounts empty", .instrument = Ids::kDuskell, .warnings = {"Amount ADSR empty"}},
        {.name = "one amount", .instrument = Ids::kDuskell, .values = {{"AMOUNT_AM_EXP_VCA", 0.1f}}},
        {.name = "wheel",
         .instrument = Ids::kDuskell,
         .values = {{"AMOUNT_FM3_OSC2", 0.1f}, {"VST3_CtrlModWheel", 0.125f}},
         .warnings = {"Mod Wheel activated 0.125000"}},
    });
}

TEST(SoundDesignRuleSets, Vexholm)
{
    const auto slot = [](int n, const char* what) { return "Voice1_ModSlot" + std::to_string(n) + what; };
    const float env1 = VexholmEnvelopeSource(1);
    const float env2 = VexholmEnvelopeSource(2);
    const float lfo1 = VexholmLfoSource(1);
    const float freq = 0.14893617f;
    const float vca2 = 0.21276595f;
    // The smallest routing without findings: an envelope on the filter frequency, an envelope on
    // VCA 2 and an LFO on the filter frequency. The variants below start from it or leave out one
    // part, so a row fails for a single reason.
    const Values complete = {{slot(1, "_src"), env1},  {slot(1, "_dest"), freq}, {slot(2, "_src"), env2},
                             {slot(2, "_dest"), vca2}, {slot(3, "_src"), lfo1},  {slot(3, "_dest"), freq}};
    // Slot 1 sends envelope 1 to VCA 2 instead of the filter, and envelope 2 is in use as the lag
    // input, outside the slots. The lowest unused envelope is therefore 3, and the first free slot
    // happens to be 3 as well.
    const Values noFilterEnvelope = {{slot(1, "_src"), env1},
                                     {slot(1, "_dest"), vca2},
                                     {slot(2, "_src"), lfo1},
                                     {slot(2, "_dest"), freq},
                                     {"Voice1_Lag_In", env2}};
    // Uses up envelopes 3 to 5 at two tracking inputs and an LFO input. A search for a spare
    // envelope that looked at the modulation slots alone would take one of them and disturb its
    // other use.
    Values allTaken = noFilterEnvelope;
    allTaken["Voice1_Track1_Input"] = VexholmEnvelopeSource(3);
    allTaken["Voice1_Track2_Input"] = VexholmEnvelopeSource(4);
    allTaken["Voice1_LFO4_Input"] = VexholmEnvelopeSource(5);
    // Fills all 40 slots with LFO 2 and gives them no destination. The envelopes are unused, but
    // there is no slot to route one through, and the rule reports this with the same "no Env
    // available" text.
    Values noFreeSlot;
    for (int n = 1; n <= 40; ++n)
        noFreeSlot[slot(n, "_src")] = VexholmLfoSource(2);
    Values resonance = complete;
    resonance[slot(1, "_dest")] = 0.17021276f;
    // The two offsets lie on either side of the tolerance: 0.000005 away from VCA 2 is still
    // recognised, 0.00002 away is not. Both are far larger than the spacing of floats near 0.21,
    // so they survive the addition.
    Values vca2Near = complete;
    vca2Near[slot(2, "_dest")] = vca2 + 0.000005f;
    Values vca2Far = complete;
    vca2Far[slot(2, "_dest")] = vca2 + 0.00002f;

    const std::string noEnvelope = "No Envelope assigned to filter";
    const std::string noneLeft = "No Env mapped on Filter Freq/Res - no Env available";
    const auto env3 = [](const char* what) { return std::string("Voice1_Env3") + what; };
    // The repaired preset gets a complete envelope, not just a route: the decay is 26/63, the
    // amplitude 1, the other four stages 0, and the slot's amount 0.5. Leaving the stages
    // untouched could keep settings from before, so the row checks all of them. The resonance row
    // shows that an envelope at 8/47 serves as well as one on the frequency.
    RunRows({
        {.name = "complete", .instrument = Ids::kVexholm, .values = complete},
        {.name = "envelope on the resonance", .instrument = Ids::kVexholm, .values = resonance},
        {.name = "VCA 2 within the tolerance", .instrument = Ids::kVexholm, .values = vca2Near},
        {.name = "VCA 2 beyond the tolerance",
         .instrument = Ids::kVexholm,
         .values = vca2Far,
         .errors = {"No Env mapped on VCA2"}},
        {.name = "unused envelope 3 goes to the first free slot",
         .instrument = Ids::kVexholm,
         .values = noFilterEnvelope,
         .warnings = {noEnvelope},
         .after = {{slot(3, "_src"), VexholmEnvelopeSource(3)},
                   {slot(3, "_dest"), freq},
                   {slot(3, "_amount"), 0.5f},
                   {env3("_Delay"), 0.0f},
                   {env3("_Attack"), 0.0f},
                   {env3("_Decay"), 0.41269842f},
                   {env3("_Sustain"), 0.0f},
                   {env3("_Release"), 0.0f},
                   {env3("_Amp"), 1.0f}},
         .changed = true,
         .log = Tag(Ids::kVexholm) + "P (failed). Assign unused Env 3 to Filter Freq on modulation slot 3"},
        {.name = "all five envelopes in use",
         .instrument = Ids::kVexholm,
         .values = allTaken,
         .warnings = {noEnvelope},
         .errors = {noneLeft},
         .after = {{slot(3, "_src"), 0.0f}, {slot(3, "_dest"), 0.0f}}},
        {.name = "no free slot and nothing routed",
         .instrument = Ids::kVexholm,
         .values = noFreeSlot,
         .warnings = {noEnvelope, "No LFO as input of CUTOFF on modulation"},
         .errors = {noneLeft, "No Env mapped on VCA2"}},
    });
}

TEST(SoundDesignRuleSets, Glasmere)
{
    // Appends one part for each name, in order, so a part's position in the list is its slot. The
    // names are captured by value because the setup runs after this call has returned.
    const auto parts = [](std::vector<std::string> names) {
        return [names](PresetData& preset) {
            for (const std::string& name : names)
            {
                PresetDataId part;
                part.mName = name;
                preset.mSlotIds.push_back(part);
            }
        };
    };
    const std::string tooMany =
        "More than 8 Voices defined, cannot access all voices level in Tonarium (8 faders available)";
    const std::string gap = "There is an empty slot on the 4 first slot";
    // The count covers exactly ten slots and leaves out those named "Empty", in that spelling:
    // nine names and one "Empty" make 9 voices and a warning, eight names make none, and a
    // lower-case "empty" counts as a voice. A gap in slots 1 to 4 ends the check with a log line,
    // so its 9 voices bring no finding, while a gap in slot 5 is merely left out of the count. A
    // list of nine parts is not examined.
    RunRows({
        {.name = "only the last empty: 9 voices",
         .instrument = Ids::kGlasmere,
         .warnings = {tooMany},
         .setup = parts({"A", "B", "C", "D", "E", "F", "G", "H", "I", "Empty"})},
        {.name = "two empty at the end: 8 voices",
         .instrument = Ids::kGlasmere,
         .setup = parts({"A", "B", "C", "D", "E", "F", "G", "H", "Empty", "Empty"})},
        {.name = "gap among the first four stops the count",
         .instrument = Ids::kGlasmere,
         .setup = parts({"A", "B", "Empty", "D", "E", "F", "G", "H", "I", "J"}),
         .log = Tag(Ids::kGlasmere) + "P (failed). " + gap + ", but more than 4 slot defined."},
        {.name = "gap after the first four",
         .instrument = Ids::kGlasmere,
         .warnings = {tooMany},
         .setup = parts({"A", "B", "C", "D", "Empty", "F", "G", "H", "I", "J"})},
        {.name = "not ten parts",
         .instrument = Ids::kGlasmere,
         .setup = parts({"A", "B", "C", "D", "E", "F", "G", "H", "I"})},
        {.name = "name only similar",
         .instrument = Ids::kGlasmere,
         .warnings = {tooMany},
         .setup = parts({"A", "B", "C", "D", "E", "F", "G", "H", "I", "empty"})},
    });
    // The voices warning alone writes only its own line, never the gap line.
    SolvaneTest::LogCapture log;
    // Repeats the first row with its own log capture, because a row can require a log line but has
    // no way to require that one is absent.
    RuleCase row{.name = "log",
                 .instrument = Ids::kGlasmere,
                 .setup = parts({"A", "B", "C", "D", "E", "F", "G", "H", "I", "Empty"})};
    PresetData preset = MakePreset(row);
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    bool changed = false;
    errors.RunInstrumentRules(warnings, preset, 0, changed);
    EXPECT_EQ(log.Count("common", CLog::kWarning, gap), 0);
    EXPECT_EQ(warnings.Count(), 1u);
}

TEST(SoundDesignRuleSets, Ferrowind)
{
    const std::string macro =
        "Default Macro. Probably no real effect => please make sure the macros are well connected "
        "and update the name to what the macro do";
    // The defaults belong to their macro: "Carr Env RM" is looked for in macro 3 and "Mods Env RM"
    // in macro 4. The length of 15 in the NUL row covers 11 characters, the NUL and "old"; without
    // it the string would end at the NUL and test nothing new. The comparison is otherwise exact,
    // so one trailing space already counts as renamed.
    RunRows({
        {.name = "macro 3 default",
         .instrument = Ids::kFerrowind,
         .warnings = {macro},
         .setup = TextValues({{"Macro 3 Name", "Carr Env RM"}})},
        {.name = "macro 4 default",
         .instrument = Ids::kFerrowind,
         .warnings = {macro},
         .setup = TextValues({{"Macro 4 Name", "Mods Env RM"}})},
        {.name = "text cut at NUL",
         .instrument = Ids::kFerrowind,
         .warnings = {macro},
         .setup = TextValues({{"Macro 3 Name", std::string("Carr Env RM\0old", 15)}})},
        {.name = "renamed",
         .instrument = Ids::kFerrowind,
         .setup = TextValues({{"Macro 3 Name", "Carr Env RM "}, {"Macro 4 Name", "Mods"}})},
        {.name = "no texts", .instrument = Ids::kFerrowind},
    });
}

TEST(SoundDesignRuleSets, Ebonine)
{
    const auto band = [](int i, const char* what) { return "Equalizer Band " + std::to_string(i) + what; };
    // Both shelves active and three active bands with gains off centre: in this state a Q of 0.3
    // is a deliberate setting and must survive.
    Values tidy = {{"Equalizer Low Shelf Active", 1.0f}, {"Equalizer High Shelf Active", 1.0f}};
    for (int i = 1; i <= 3; ++i)
    {
        tidy[band(i, " Gain")] = 0.7f;
        tidy[band(i, " Active")] = 1.0f;
        tidy[band(i, " Q")] = 0.3f;
    }
    Values centredBand = tidy;
    centredBand[band(2, " Gain")] = 0.5f;
    Values centredTenth = centredBand;
    centredTenth[band(2, " Q")] = 0.1f;
    // A band with a centred gain has to hold the Q 0.1: with gain 0.5 a Q of 0.3 is reported and
    // replaced, while a Q already at 0.1 passes. Inactive bands are treated the same way, which
    // gives three findings for the empty preset, after those of the two shelves. The shelves are
    // switched on with the gain at 0.5. The last row shows that the log line follows the changed
    // flag and not a correction made here.
    RunRows({
        {.name = "everything off",
         .instrument = Ids::kEbonine,
         .warnings = {"Equalizer Low Shelf Not Active", "Equalizer High Shelf Not Active",
                      "Bad Equalizer Band 1 Q default value -> set to 0.1f",
                      "Bad Equalizer Band 2 Q default value -> set to 0.1f",
                      "Bad Equalizer Band 3 Q default value -> set to 0.1f"},
         .after = {{"Equalizer Low Shelf Active", 1.0f},
                   {"Equalizer Low Shelf Gain", 0.5f},
                   {"Equalizer High Shelf Active", 1.0f},
                   {"Equalizer High Shelf Gain", 0.5f},
                   {band(1, " Q"), 0.1f},
                   {band(3, " Q"), 0.1f}},
         .changed = true,
         .log = Tag(Ids::kEbonine) + "P (modified)."},
        {.name = "tidy", .instrument = Ids::kEbonine, .values = tidy, .after = {{band(2, " Q"), 0.3f}}},
        {.name = "centred band",
         .instrument = Ids::kEbonine,
         .values = centredBand,
         .warnings = {"Bad Equalizer Band 2 Q default value -> set to 0.1f"},
         .after = {{band(2, " Q"), 0.1f}, {band(1, " Q"), 0.3f}},
         .changed = true},
        {.name = "centred band with Q 0.1", .instrument = Ids::kEbonine, .values = centredTenth},
        {.name = "changed before: only the log line",
         .instrument = Ids::kEbonine,
         .values = tidy,
         .changed = true,
         .log = Tag(Ids::kEbonine) + "P (modified).",
         .changedBefore = true},
    });
}

TEST(SoundDesignRuleSets, Ambrel)
{
    const std::string noPan = "No Stereo Pan defined as FW (needed for macro Movement";
    // A pedal counts when its module type is exactly 0.6f; the next float above it does not. Pedal
    // 2 alone is enough, so the pan may sit in a pedal other than the first.
    RunRows({
        {.name = "pedal 2 pans", .instrument = Ids::kAmbrel, .values = {{"Tremlox_Pedal2_ModuleType", 0.6f}}},
        {.name = "no pan",
         .instrument = Ids::kAmbrel,
         .values = {{"Tremlox_Pedal1_ModuleType", 0.5f}},
         .warnings = {noPan}},
        {.name = "one step above 0.6",
         .instrument = Ids::kAmbrel,
         .values = {{"Tremlox_Pedal4_ModuleType", std::nextafter(0.6f, 1.0f)}},
         .warnings = {noPan}},
    });
}

TEST(SoundDesignRuleSets, TonariumMacros)
{
    // Macro 3 has a name and a mapping whose text is empty, and no finding is expected: the
    // mapping's presence counts, not its content. Macro 4 has only a fifth mapping, which is
    // outside the four that are looked at, so it is neither named nor mapped. In the second row
    // the name is 4 characters long but starts with a NUL, so it reads as empty.
    RunRows({
        {.name = "names against mappings",
         .instrument = Ids::kTonarium,
         .warnings = {"Macro 1 has an empty name but has defined assigned paramaters",
                      "Macro 2 has a defined name but no assigned paramaters"},
         .setup = TextValues({{"__Macro1_Name", ""},
                              {"Macro1_Mapped2", "Cutoff"},
                              {"__Macro2_Name", "Drive"},
                              {"__Macro3_Name", "Cut"},
                              {"Macro3_Mapped4", ""},
                              {"Macro4_Mapped5", "beyond the four mappings"}})},
        {.name = "name cut at NUL is empty",
         .instrument = Ids::kTonarium,
         .warnings = {"Macro 4 has an empty name but has defined assigned paramaters"},
         .setup = TextValues({{"__Macro4_Name", std::string("\0Old", 4)}, {"Macro4_Mapped1", "x"}})},
        {.name = "nothing", .instrument = Ids::kTonarium},
    });
}

TEST(SoundDesignRuleSets, Chromalux)
{
    // Two highlights are the lower end of the allowed 2 to 8, so rows using this setup are free of
    // the highlight warning.
    const std::map<std::string, std::string> twoHighlights = {{"Highlight_1", "a"}, {"Highlight_2", "b"}};
    const auto withVersion = [twoHighlights](std::string version) {
        return [twoHighlights, version](PresetData& preset) {
            preset.mStringValues = twoHighlights;
            preset.mId.mVersion = version;
        };
    };
    // Assigns the wheel and the four macros through amount parameters alone, with no source menu.
    // The row using these values has no version and still expects no error: the version matters
    // only when a source menu must be decoded.
    const Values clean = {{"Modulations_Env1_MW_Amount", 0.3f},
                          {"Modulations_A_Macro 1_Amount", 0.5f},
                          {"Modulations_A_Macro 2_Amount", 0.5f},
                          {"Modulations_B_Macro 3_Amount_Fine", 0.5f},
                          {"Modulations_C_Macro 4_Amount", 0.5f},
                          {"FX1_ModuleType", 0.2f},
                          {"FX2_ModuleType", 0.4f}};
    // Source menus: from 1.2 on trunc(value x 26), before trunc(value x 25).
    const Values sources = {{"Modulations_Lfo_SideChain", 18.5f / 26.0f},
                            {"Combinate1_Source", 12.5f / 26.0f},
                            {"Combinate2_Source", 13.5f / 26.0f},
                            {"Modulations_A_SideChain", 14.5f / 26.0f},
                            {"Modulations_B_SideChain", 15.5f / 26.0f},
                            {"FX1_ModuleType", 0.2f},
                            {"FX2_ModuleType", 0.4f}};
    // Huge and infinite selectors must end up inside the menu, NaN must select nothing, and none
    // of them may pass for a macro. The wheel is assigned by its amount, so only the four macro
    // warnings remain.
    const Values outOfRange = {{"Modulations_A_SideChain", kHuge},
                               {"Modulations_B_SideChain", kNaN},
                               {"Modulations_C_SideChain", -kInf},
                               {"Combinate_Source", kInf},
                               {"Modulations_Env_MW_Amount", 1.0f},
                               {"FX1_ModuleType", 1.0f},
                               {"FX2_ModuleType", 1.0f}};
    // Names that nearly fit. An extra character in front or a Macro 5 assigns nothing, so macros 1
    // to 3 are reported, while text behind "Amount" is accepted and macro 4 is not. FX2 at 0 makes
    // the FX pair invalid although FX1 is set.
    const Values nearMisses = {{"Modulations_MW_Amount", 1.0f},
                               {"Modulations_X_SideChain2", 18.5f / 26.0f},
                               {"Modulations_X_Macro 5_Amount", 1.0f},
                               {"xModulations_X_Macro 1_Amount", 1.0f},
                               {"Modulations__MW_Amount", 1.0f},
                               {"Modulations_X_Macro 4_Amount_2", 1.0f},
                               {"FX1_ModuleType", 1.0f},
                               {"FX2_ModuleType", 0.0f}};
    const std::string unassigned = ": Macro";
    // With 26 entries the sources read 18, 12, 13, 14 and 15, which are the wheel and macros 1 to
    // 4. The same floats times 25 read 17, 12, 12, 13 and 14, so the wheel and macro 4 are missing
    // at version 1.15. Without a version nothing is decoded and all five are reported. An
    // unreadable version, "nan" included, stops the rules after one error. In the last row
    // "Highlight" without a number is not counted, which leaves 9.
    RunRows({
        {.name = "clean", .instrument = Ids::kChromalux, .values = clean, .setup = withVersion("")},
        {.name = "empty",
         .instrument = Ids::kChromalux,
         .warnings = {": Invalid number (2-8) of highlighted parameters. Current: 0", ": Modwheel is not assigned",
                      ": Macro1 is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
                      ": Macro4 is not assigned", ": Invalid FX configuration"}},
        {.name = "sources with the 26-entry menu",
         .instrument = Ids::kChromalux,
         .values = sources,
         .setup = withVersion("1.2.0")},
        {.name = "sources with the 25-entry menu",
         .instrument = Ids::kChromalux,
         .values = sources,
         .warnings = {": Modwheel is not assigned", ": Macro4 is not assigned"},
         .setup = withVersion("1.15")},
        {.name = "sources without a version",
         .instrument = Ids::kChromalux,
         .values = sources,
         .warnings = {": Modwheel is not assigned", ": Macro1 is not assigned", ": Macro2 is not assigned",
                      ": Macro3 is not assigned", ": Macro4 is not assigned"},
         .errors = {"ERROR : No Chromalux version in the preset"},
         .setup = withVersion("")},
        {.name = "version not a number stops the rules",
         .instrument = Ids::kChromalux,
         .values = sources,
         .errors = {"ERROR : Invalid Chromalux version in the preset (v1.)"},
         .setup = withVersion("v1.2")},
        {.name = "version nan is not a number",
         .instrument = Ids::kChromalux,
         .values = sources,
         .errors = {"ERROR : Invalid Chromalux version in the preset (nan)"},
         .setup = withVersion("nan")},
        {.name = "huge, NaN and infinite selectors",
         .instrument = Ids::kChromalux,
         .values = outOfRange,
         .warnings = {": Macro1 is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
                      ": Macro4 is not assigned"},
         .setup = withVersion("1.3")},
        {.name = "near misses of the key patterns",
         .instrument = Ids::kChromalux,
         .values = nearMisses,
         .warnings = {": Macro1 is not assigned", ": Macro2 is not assigned", ": Macro3 is not assigned",
                      ": Invalid FX configuration"},
         .setup = withVersion("1.2")},
        {.name = "nine highlights",
         .instrument = Ids::kChromalux,
         .values = clean,
         .warnings = {": Invalid number (2-8) of highlighted parameters. Current: 9"},
         .setup = TextValues({{"Highlight_1", ""},
                              {"Highlight_2", ""},
                              {"Highlight_3", ""},
                              {"Highlight_4", ""},
                              {"Highlight_5", ""},
                              {"Highlight_6", ""},
                              {"Highlight_7", ""},
                              {"Highlight_8", ""},
                              {"Highlight_9", ""},
                              {"Highlight", ""}})},
    });

    // The missing version is also reported to the guideline log, at error level.
    SolvaneTest::LogCapture log;
    RuleCase row{.name = "log", .instrument = Ids::kChromalux, .values = sources};
    PresetData preset = MakePreset(row);
    // Taken before the rules run, to show that looking up absent parameters does not insert them.
    // Some other rule sets do leave a 0 behind for a parameter they have read.
    const std::size_t before = preset.mValues.size();
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    bool changed = false;
    errors.RunInstrumentRules(warnings, preset, 0, changed);
    // Five source parameters need the version, but its absence is reported once for the preset and
    // not once for each of them.
    EXPECT_EQ(log.Count("Preset Guideline", CLog::kError, "No Chromalux version in the preset"), 1);
    EXPECT_EQ(preset.mValues.size(), before); // reads without adding
}

TEST(SoundDesignRuleSets, StrandelConnectionCodes)
{
    // 0.5 + code / 16384; the source is the upper seven of the 14 bits.
    EXPECT_EQ(StrandelConnectionSource(0.5f + (9 << 7) / 16384.0f), 9);
    // 11 << 7 plus 127 is 1535: the lower seven bits are all set and must not spill into the
    // source, which stays 11. The divisions by 16384, a power of two, are exact in float, so no
    // rounding hides in these inputs.
    EXPECT_EQ(StrandelConnectionSource(0.5f + ((11 << 7) + 127) / 16384.0f), 11);
    EXPECT_EQ(StrandelConnectionSource(0.5f), 0);
    // The largest float below 0.5. A value under 0.5 carries no code at all, which is a different
    // answer from source 0, the result for exactly 0.5.
    EXPECT_EQ(StrandelConnectionSource(0.49999997f), std::nullopt);
    EXPECT_EQ(StrandelConnectionSource(kNaN), std::nullopt);
    EXPECT_EQ(StrandelConnectionSource(kInf), std::nullopt);
    // Beyond one code the upper bits wrap away: 1.5 is code 16384, masked to 0.
    EXPECT_EQ(StrandelConnectionSource(1.5f), 0);
    // The code is 16384 + 1152 = 17536; masked to 14 bits it is 1152 again, and 1152 >> 7 is 9.
    EXPECT_EQ(StrandelConnectionSource(1.5f + (9 << 7) / 16384.0f), 9);
    // For the largest finite float the test asks just for some source that fits seven bits. Which
    // one it is does not matter, as long as the conversion stays defined.
    const std::optional<int32_t> huge = StrandelConnectionSource(std::numeric_limits<float>::max());
    ASSERT_TRUE(huge.has_value());
    EXPECT_GE(*huge, 0);
    EXPECT_LE(*huge, 127);
}

TEST(SoundDesignRuleSets, Strandel)
{
    // Replaces the characteristics of the preset. Most rows pass the one allowed style "Dark",
    // because a preset without a style brings an error of its own.
    const auto styles = [](TextListMap characteristics) {
        return [characteristics](PresetData& preset) { preset.mId.mCharacteristics = characteristics; };
    };
    const TextListMap dark = {{"Styles", {"Dark"}}};
    // 0.5 + 1152 / 16384 = 0.5703125, the code whose upper bits hold source 9, the one the wheel
    // needs. The next constant, 0.578125, holds source 10, which does not serve the wheel.
    const float fromSource9 = 0.5f + (9 << 7) / 16384.0f;
    const float fromSource10 = 0.5f + (10 << 7) / 16384.0f;
    const std::string osc =
        " is not at 0.25 or 0.75 (Which are actually 0 and 1). Osc should be fully or not routed to "
        "filters. (Value : ";
    // The cutoffs 0.35 and 0.65 are inside the accepted band, 0.3 and 0.7 outside. Matrix entries
    // run from 0 to 63, so entry 64 must not satisfy a source; source 10 serves Y, leaving X and Z
    // to report. In the routing row 0.745 passes as 0.75 and values below 0.25 pass too, but 0.26
    // and 0.5 are reported. VCO1, at 0.25 and 0.1, reaches no filter fully. Styles are compared
    // with their case, in the Moods as well as in the Styles group.
    RunRows({
        {.name = "cutoffs at the edges pass",
         .instrument = Ids::kStrandel,
         .values = {{"Vcfs_MasterCutoff_A", 0.35f}, {"Vcfs_MasterCutoff_B", 0.65f}},
         .setup = styles(dark)},
        {.name = "cutoffs outside",
         .instrument = Ids::kStrandel,
         .values = {{"Vcfs_MasterCutoff_A", 0.3f}, {"Vcfs_MasterCutoff_B", 0.7f}},
         .warnings = {"Vcfs_MasterCutoff_A is not around 0.5 (Value :  0.300000)",
                      "Vcfs_MasterCutoff_B is not around 0.5 (Value :  0.700000)"},
         .setup = styles(dark)},
        {.name = "wheel to an unused matrix source",
         .instrument = Ids::kStrandel,
         .values = {{"ModWheel_Dest", 0.0f}, {"Matrix_ConnectionMap_3", fromSource10}},
         .warnings = {"Wheel destination is Matrix but no modulation is using this source"},
         .setup = styles(dark)},
        {.name = "wheel used",
         .instrument = Ids::kStrandel,
         .values = {{"ModWheel_Dest", 0.0f}, {"Matrix_ConnectionMap_63", fromSource9}},
         .setup = styles(dark)},
        {.name = "wheel elsewhere",
         .instrument = Ids::kStrandel,
         .values = {{"ModWheel_Dest", 0.5f}},
         .setup = styles(dark)},
        {.name = "morph sources X and Z unused",
         .instrument = Ids::kStrandel,
         .values = {{"MorphCtrl_Dest", 0.0f},
                    {"Matrix_ConnectionMap_0", fromSource10},
                    {"Matrix_ConnectionMap_64", fromSource9},
                    {"Matrix_ConnectionMap_1", kHuge},
                    {"Matrix_ConnectionMap_2", kInf}},
         .warnings = {"Tessary destination is Matrix but modulation source X is unused",
                      "Tessary destination is Matrix but modulation source Z is unused"},
         .setup = styles(dark)},
        {.name = "oscillator routing",
         .instrument = Ids::kStrandel,
         .values = {{"Mixer_Vco1_ToSteiner_A", 0.25f},
                    {"Mixer_Vco1_ToLadder_A", 0.1f},
                    {"Mixer_Vco2_ToSteiner_A", 0.5f},
                    {"Mixer_Vco2_ToLadder_A", 0.745f},
                    {"Mixer_Noise_ToLadder_B", 0.26f},
                    {"Mixer_Noise_ToSteiner_B", 0.0f}},
         .warnings = {"Mixer_Vco2_ToSteiner_A" + osc + "0.500000)", "Mixer_Noise_ToLadder_B" + osc + "0.260000)",
                      "VCO1, VCO2 And Noise should be fully routed to at least one filter (Mixer_Vco1_ToSteiner_A = "
                      "0.250000, Mixer_Vco1_ToLadder_A = 0.100000)"},
         .setup = styles(dark)},
        {.name = "styles",
         .instrument = Ids::kStrandel,
         .errors = {"'Wobbly' is not an allowed style", "'dark' is not an allowed style"},
         .setup = styles({{"Moods", {"Soft", "Wobbly"}}, {"Styles", {"dark", "Soundtrack"}}})},
        {.name = "no style", .instrument = Ids::kStrandel, .errors = {"No selected style"}},
    });
    // Only present parameters are read: nothing is added.
    PresetData preset = MakePreset({.name = "", .instrument = Ids::kStrandel, .setup = styles(dark)});
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    bool changed = false;
    errors.RunInstrumentRules(warnings, preset, 0, changed);
    EXPECT_TRUE(preset.mValues.empty());
}

TEST(SoundDesignRuleSets, Wendrax)
{
    // The wheel counts as assigned through two parameters together: the amount of source 8 on
    // destination 5, away from its centre 0.5, and a destination chosen there. The bypass values
    // of 1 are the ones that pass; 0 is reported as bypassed.
    const Values good = {{"ModMatrixAmount_Src8_Dest5", 0.7f},
                         {"ModMatrixDest5", 0.3f},
                         {"FX1_ModuleType", 0.2f},
                         {"FX2_ModuleType", 0.2f},
                         {"FX1_Bypass", 1.0f},
                         {"FX2_Bypass", 1.0f},
                         {"UnisonOn", 1.0f}};
    // Varies the voice settings on a preset that is otherwise free of findings, so a row's warning
    // can come only from them. Unison 0.875 reads as 8 and 0.375 as 4; polyphony 0.1 reads as 2,
    // 0.35 as 4 and 0.75 as 8.
    const auto voices = [good](float unison, float poly, float unisonOn = 1.0f) {
        Values values = good;
        values["UnisonNb"] = unison;
        values["Polyphony"] = poly;
        values["UnisonOn"] = unisonOn;
        return values;
    };
    Values wheelAtCentre = good;
    wheelAtCentre["ModMatrixAmount_Src8_Dest5"] = 0.5f;
    // An amount below the centre is as good as one above it, and destination 10 is the highest
    // used here, so a search that stopped one early would miss it.
    Values wheelLast = wheelAtCentre;
    wheelLast["ModMatrixAmount_Src8_Dest10"] = 0.1f;
    wheelLast["ModMatrixDest10"] = 1.0f;
    const std::string equal4 = "Poly and unison are equal to 4. Maybe switch to 8/8 configuration";
    // The proposed polyphony is unison times poly: 8 x 4 gives 32, 8 x 2 gives 16, 8 x 1 gives 8.
    // Unison above its range is limited to 8 and poly below its range to 1, while a NaN in either
    // gives no count and no warning. The 4 and 4 hint appears with UnisonOn at 0.5 but not at 0.6,
    // so exactly 0.5 still means off. A preset named "Default" is exempt from the checks.
    RunRows({
        {.name = "good", .instrument = Ids::kWendrax, .values = voices(0.0f, 0.35f)},
        {.name = "all zero",
         .instrument = Ids::kWendrax,
         .errors = {": Modwheel is not assigned", ": No FX is selected on slot 1", ": FX 1 is bypassed",
                    ": No FX is selected on slot 2", ": FX 2 is bypassed"}},
        {.name = "Default preset",
         .instrument = Ids::kWendrax,
         .setup = [](PresetData& p) { p.mId.mName = "Default"; }},
        {.name = "wheel amount at its centre",
         .instrument = Ids::kWendrax,
         .values = wheelAtCentre,
         .errors = {": Modwheel is not assigned"}},
        {.name = "wheel on destination 10", .instrument = Ids::kWendrax, .values = wheelLast},
        {.name = "unison 8, poly 8", .instrument = Ids::kWendrax, .values = voices(0.875f, 0.75f)},
        {.name = "unison 8, poly 4",
         .instrument = Ids::kWendrax,
         .values = voices(0.875f, 0.35f),
         .warnings = {"Uni = 8 and poly = 4. You should consider changing the poly to 32"}},
        {.name = "poly 9 skips the voice checks", .instrument = Ids::kWendrax, .values = voices(0.875f, 0.85f)},
        {.name = "poly 10 skips the voice checks", .instrument = Ids::kWendrax, .values = voices(1.0f, 1.0f)},
        {.name = "4 and 4 without unison",
         .instrument = Ids::kWendrax,
         .values = voices(0.375f, 0.35f, 0.5f),
         .warnings = {equal4}},
        {.name = "4 and 4 with unison", .instrument = Ids::kWendrax, .values = voices(0.375f, 0.35f, 0.6f)},
        {.name = "huge unison, hugely negative poly",
         .instrument = Ids::kWendrax,
         .values = voices(kHuge, -kHuge),
         .warnings = {"Uni = 8 and poly = 1. You should consider changing the poly to 8"}},
        {.name = "infinite unison, poly 2",
         .instrument = Ids::kWendrax,
         .values = voices(kInf, 0.1f),
         .warnings = {"Uni = 8 and poly = 2. You should consider changing the poly to 16"}},
        {.name = "NaN counts select nothing", .instrument = Ids::kWendrax, .values = voices(kNaN, 0.1f)},
        {.name = "NaN poly", .instrument = Ids::kWendrax, .values = voices(0.875f, kNaN)},
    });
}

TEST(SoundDesignRuleSets, TruncateToRangeLimitsInFloatingPoint)
{
    // The limit is applied to the float before the conversion, so 8.0 with limit 7 gives 7 and
    // 1e30 with limit 24 gives 24. Truncation goes towards 0, which turns -0.5 into 0. NaN has no
    // place in the range and gives no value, so a caller must test the result before using it.
    EXPECT_EQ(TruncateToRange(7.99f, 7), 7);
    EXPECT_EQ(TruncateToRange(8.0f, 7), 7);
    EXPECT_EQ(TruncateToRange(-0.5f, 7), 0);
    EXPECT_EQ(TruncateToRange(3.7f, 7), 3);
    EXPECT_EQ(TruncateToRange(kHuge, 24), 24);
    EXPECT_EQ(TruncateToRange(-kInf, 24), 0);
    EXPECT_EQ(TruncateToRange(kNaN, 24), std::nullopt);
}

TEST(SoundDesignRuleSets, OtherInstrumentsAreLeftAlone)
{
    // Every parameter some rule set reads, on instruments without rules and outside the table.
    const Values values = {{"SYNTH_MODE", 1.0f}, {"VST3_CtrlModWheel", 1.0f}, {"FX 5", 1.0f}, {"Contrabass", 1.0f}};
    for (const uint32_t instrument : {0u, 1u, 2u, 9u, 27u, 50u, 76u, 77u, 1000u})
    {
        SCOPED_TRACE(instrument);
        PresetData preset;
        preset.mId.mInstrumentId = instrument;
        preset.mValues = values;
        PresetValidator errors("/presets");
        PresetValidator warnings("/presets");
        bool changed = false;
        errors.RunInstrumentRules(warnings, preset, 0, changed);
        EXPECT_TRUE(errors.IsEmpty());
        EXPECT_TRUE(warnings.IsEmpty());
        EXPECT_FALSE(changed);
        // Comparing whole maps also catches a parameter inserted by a read, which the changed flag
        // would not show.
        EXPECT_EQ(preset.mValues, values);
    }
}

// The rules run last in the validation of a record: the general findings show the preset as
// read, and the changed flag of the general checks reaches the rules.
TEST(SoundDesignRuleSets, RunLastInTheValidationOfARecord)
{
    // The tables contain the type, subtype and style names the validator is to accept, chosen so
    // that the preset's own type "Lead" and subtype "Mono" are valid.
    const TypeTable types = {{"Lead", {"Mono"}}};
    const TypeTable characteristics = {{"Styles", {"Dark"}}};
    PresetFileValidator validator(types, characteristics, nullptr);
    PresetData preset;
    preset.mId.mName = "Glass Lead";
    preset.mId.mPack = "Rule Pack";
    preset.mId.mInstrumentId = 6;
    preset.mId.mType = "Lead";
    preset.mId.mSubtype = "Mono";
    preset.mId.mComment = "A lead.";
    preset.mId.mIsFactory = false; // kind 8, which sets changed
    preset.mValues = {{"SYNTH_MODE", 1.0f}, {"VST3_CtrlModWheel", 0.5f}};
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    validator.ValidateRecord(preset, "Rule Pack", 4, errors, warnings);

    // The kind 8 finding is recorded before the rules run, so the preset it shows has no
    // MATRIX_LINE_1 yet; the rule adds that parameter later, with the value 64.
    const auto& notFactory = errors.GetResults().at(ResultKinds::kNotFactory);
    ASSERT_EQ(notFactory.size(), 1u);
    EXPECT_FALSE(notFactory[0].preset.mValues.contains("MATRIX_LINE_1"));
    const auto& rules = warnings.GetResults().at(ResultKinds::kGuideline);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].message, "[Solvane] Glass Lead - Mod Wheel activated 0.500000.");
    // This is the finding after the LFO correction, and it shows the corrected line together with
    // the record index 4 passed to ValidateRecord.
    EXPECT_EQ(rules[1].preset.mValues.at("MATRIX_LINE_1"), 64.0f);
    EXPECT_EQ(rules[1].index, 4);
    EXPECT_EQ(preset.mValues.at("MATRIX_LINE_1"), 64.0f);

    // Quenby after a general finding that set changed: warned, not corrected.
    preset.mId.mInstrumentId = 8;
    // Without values the Quenby rules find no LFO and an empty first slot, so a correction would
    // be possible. Only the changed flag from the general checks can hold it back.
    preset.mValues.clear();
    PresetValidator quenbyErrors("/presets");
    PresetValidator quenbyWarnings("/presets");
    validator.ValidateRecord(preset, "Rule Pack", 5, quenbyErrors, quenbyWarnings);
    ASSERT_TRUE(quenbyWarnings.GetResults().contains(ResultKinds::kGuideline));
    // The expected message is the last guideline finding, so guideline findings of the general
    // checks, if there are some, would come before it.
    EXPECT_EQ(quenbyWarnings.GetResults().at(ResultKinds::kGuideline).back().message,
              Tag(8) + "Glass Lead - LFO not connected on modulation matrix / filter / vco1 / vco2.");
    // at() throws for an absent key, so this also requires the rule to have left the parameter in
    // the map, at 0, by reading it. A correction would have put 0.875 there.
    EXPECT_EQ(preset.mValues.at("Modulation 1 Source"), 0.0f);
    EXPECT_FALSE(quenbyErrors.GetResults().contains(ResultKinds::kGuideline));
}
}

namespace
{
// A correction is made after the finding that asks for it: that finding keeps the value as
// read, the next finding of the same preset carries the corrected one.
TEST(SoundDesignRuleSets, CorrectionsReachOnlyLaterFindings)
{
    struct Case
    {
        const char* name;
        uint32_t instrument;
        Values values;
        // Looked up with at() in the first finding too. For the presets that start without values,
        // the rule must therefore have read the parameter, and so created it as 0, before it
        // records the finding.
        std::string parameter; // corrected by the first finding's rule
        float before;
        float after;
    };
    // Each preset has to raise at least two findings, the first of them the one that corrects.
    // Pellora warns about the LFO and then about the matrix being off, Orvanth about sustain and
    // then chorus, Lissara about the bass and then the upper section because Viola is on, Ebonine
    // about the low and then the high shelf, and Vexholm about the envelope and then the LFO.
    const std::vector<Case> cases = {
        {"Pellora slot", Ids::kPellora, {{"MODULATION05_INPUT", 0.80000007f}}, "MODULATION05_INPUT", 0.80000007f,
         0.53333336f},
        {"Orvanth sustain", Ids::kOrvanth, {}, "SUSTAIN_TIME", 0.0f, 1.0f},
        {"Lissara bass", Ids::kLissara, {{"Cello", 1.0f}, {"Viola", 1.0f}}, "Bass Volume", 0.0f, 0.5f},
        {"Ebonine low shelf", Ids::kEbonine, {}, "Equalizer Low Shelf Active", 0.0f, 1.0f},
        {"Vexholm envelope", Ids::kVexholm, {}, "Voice1_ModSlot1_src", 0.0f, VexholmEnvelopeSource(1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PresetData preset = MakePreset({.instrument = c.instrument, .values = c.values});
        PresetValidator errors("/presets");
        PresetValidator warnings("/presets");
        bool changed = false;
        errors.RunInstrumentRules(warnings, preset, 0, changed);
        const auto found = warnings.GetResults().find(ResultKinds::kGuideline);
        ASSERT_NE(found, warnings.GetResults().end());
        // The second finding is read by index below, so a rule set that stopped after its
        // correction must end the test here.
        ASSERT_GE(found->second.size(), 2u);
        EXPECT_EQ(found->second[0].preset.mValues.at(c.parameter), c.before);
        EXPECT_EQ(found->second[1].preset.mValues.at(c.parameter), c.after);
        // The preset itself must hold the corrected value at the end, which shows that the later
        // finding carries the real state and not a value made up for the report.
        EXPECT_EQ(preset.mValues.at(c.parameter), c.after);
    }
}
}
