/*
 * Checks how MIDI configurations travel between XML text and the manager: reading, loading,
 * saving, exporting and importing. The parser tests feed fragments straight to the XML reader and
 * inspect the resulting configurations, while the file tests write real files into a temporary
 * folder and drive a MidiConfigManager over them. Rejected input is judged twice, by the error
 * lines a LogCapture collects and by the manager's names, current selection and lookups staying as
 * expected. A capture has to exist before the call whose messages are counted. Ranges are written
 * as fractions but kept as whole steps, so the expected numbers are rounded ones.
 */
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "vezivarozedora/src/MidiModel/MidiConfigXml.h"

#include "basictools/CException.h"
#include "basictools/XMLDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LogCapture;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
using Names = std::vector<std::string>;

// Parses the fragment inside a root node of its own, so a test writes only the elements it cares
// about. Without a resolver, assignments can name their parameter by number only. Malformed text
// is not a case for this helper; the file tests cover that.
std::vector<MidiConfig> ReadConfigs(const std::string& body, ParamNameResolver resolver = nullptr)
{
    // The document is destroyed on return while the configurations live on in the caller, so
    // nothing read from them afterwards may depend on the XML tree.
    auto doc = std::make_unique<XMLDocument>("<rootnode>" + body + "</rootnode>");
    std::vector<MidiConfig> configs;
    GetMidiConfigsFromXmlDocument(configs, doc->GetRootNode(), std::move(resolver));
    return configs;
}

// Stands in for a plugin's parameter table: two known names, and -1 for one that does not exist,
// which the reader turns into a skipped assignment.
int32_t Resolve(const std::string& name)
{
    // 0x80000005 becomes a negative int32_t. It proves that the reader treats only -1 as unknown;
    // a test for "less than zero" would lose such ids.
    return name == "CUTOFF" ? 19 : name == "INTERNAL" ? static_cast<int32_t>(0x80000005u) : -1;
}

// One "assignment" element and what the reader makes of it.
struct AssignmentCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    // Pasted unchanged into the element. The test looks its result up on channel 2, so a row that
    // is expected to be read must use that channel.
    const char* attributes;
    bool withResolver;
    const char* message; // logged when the assignment is skipped (nullptr: read)
    // The expected values from here on are compared only when message is null; skipped rows fill
    // them with -1 and 0.
    int32_t controller;
    int32_t paramId;
    // Compared exactly, without tolerance, so it must be written as the step the cell really
    // holds, such as 64.0f / 127.0f, and not as the decimal in the attribute.
    float min;
    float max;
    bool relative;
    TakeoverMode takeover;
};

constexpr float kFull = 1.0f;

// A controller range is rounded to steps of 1/127: 0.503937 * 127 is just under 64 and gives
// 64/127, ".25e0z" gives 31.75 and so 32/127, and "0.5.5" is read as 0.5, giving 63.5 and so
// 64/127. Numbers may have leading blanks, a plus sign or trailing text, and range limits outside
// 0 to 1 are clamped without a message. In contrast, an unknown takeover word, a conflict between
// attributes or a number out of range drops the whole assignment.
const AssignmentCase kAssignmentCases[] = {
    {"Plain", R"(controller="7" channel="2" paramid="42" min="0.503937" max="1.000000" isrelative="0")", false,
     nullptr, 7, 42, 64.0f / 127.0f, kFull, false, TakeoverMode::None},
    {"DefaultsWhenAbsent", R"(controller="7" channel="2" paramid="42")", false, nullptr, 7, 42, 0.0f, kFull, false,
     TakeoverMode::None},
    {"RangeIsLimitedToZeroOne", R"(controller="7" channel="2" paramid="42" min="-0.5" max="2")", false, nullptr, 7,
     42, 0.0f, kFull, false, TakeoverMode::None},
    {"NumbersReadAsCDoes", R"(controller=" 7x" channel="+2" paramid="  42abc" min=" .25e0z" max="0.5.5")", false,
     nullptr, 7, 42, 32.0f / 127.0f, 64.0f / 127.0f, false, TakeoverMode::None},
    {"NegativeMaxIsLimitedAtZero", R"(controller="7" channel="2" paramid="42" max="-1")", false, nullptr, 7, 42,
     0.0f, 0.0f, false, TakeoverMode::None},
    {"RelativeIsExactlyOne", R"(controller="7" channel="2" paramid="42" isrelative="1")", false, nullptr, 7, 42, 0.0f,
     kFull, true, TakeoverMode::None},
    {"OtherRelativeValuesAreAbsolute", R"(controller="7" channel="2" paramid="42" isrelative="2")", false, nullptr, 7,
     42, 0.0f, kFull, false, TakeoverMode::None},
    {"TakeoverHook", R"(controller="7" channel="2" paramid="42" takeover="hook")", false, nullptr, 7, 42, 0.0f, kFull,
     false, TakeoverMode::Hook},
    {"TakeoverScale", R"(controller="7" channel="2" paramid="42" takeover="scale")", false, nullptr, 7, 42, 0.0f,
     kFull, false, TakeoverMode::Scale},
    {"TakeoverLegacyRelative", R"(controller="7" channel="2" paramid="42" takeover="legacy_relative")", false,
     nullptr, 7, 42, 0.0f, kFull, false, TakeoverMode::LegacyRelative},
    {"TakeoverKnob", R"(controller="7" channel="2" paramid="42" takeover="knob")", false, nullptr, 7, 42, 0.0f, kFull,
     false, TakeoverMode::Knob},
    {"TakeoverGlobal", R"(controller="7" channel="2" paramid="42" takeover="global")", false, nullptr, 7, 42, 0.0f,
     kFull, false, TakeoverMode::Global},
    {"ParamNameThroughTheResolver", R"(controller="7" channel="2" param="CUTOFF")", true, nullptr, 7, 19, 0.0f, kFull,
     false, TakeoverMode::None},
    {"InternalParameterIds", R"(controller="7" channel="2" param="INTERNAL")", true, nullptr, 7,
     static_cast<int32_t>(0x80000005u), 0.0f, kFull, false, TakeoverMode::None},
    {"NoParameterLeavesTheCellUnassigned", R"(controller="7" channel="2")", false, nullptr, 7, -1, 0.0f, kFull, false,
     TakeoverMode::None},
    {"TakeoverWordsAreCaseSensitive", R"(controller="7" channel="2" paramid="42" takeover="Hook")", false,
     " Unknown takeover mode : Hook", -1, -1, 0, 0, false, TakeoverMode::None},
    {"ParamAndParamIdTogether", R"(controller="7" channel="2" paramid="42" param="CUTOFF")", true,
     " Can't have both 'param' and 'paramid' attributes.", -1, -1, 0, 0, false, TakeoverMode::None},
    {"ParamNameWithoutResolver", R"(controller="7" channel="2" param="CUTOFF")", false,
     "Can't use a param name in that context. Please use paramid instead.", -1, -1, 0, 0, false,
     TakeoverMode::None},
    {"UnknownParamName", R"(controller="7" channel="2" param="Nope")", true, "Can't load param name Nope", -1, -1, 0,
     0, false, TakeoverMode::None},
    {"ControllerAndNrpn", R"(controller="7" channel="2" paramid="42" nrpn="3")", false,
     " Error : We cannot have CC and RPN/NRPN assigned to the same param", -1, -1, 0, 0, false, TakeoverMode::None},
    {"MissingChannel", R"(controller="7" paramid="42")", false, " Assignment without a valid controller", -1, -1, 0, 0,
     false, TakeoverMode::None},
    {"MissingController", R"(channel="2" paramid="42")", false, " Assignment without a valid controller", -1, -1, 0,
     0, false, TakeoverMode::None},
    {"ControllerOutOfRange", R"(controller="130" channel="0" paramid="42")", false,
     " Assignment without a valid controller", -1, -1, 0, 0, false, TakeoverMode::None},
    {"NrpnOutOfRange", R"(nrpn="16384" channel="0" paramid="42")", false, " Assignment without a valid RPN/NRPN",
     -1, -1, 0, 0, false, TakeoverMode::None},
};

// Test names in failure messages instead of the bytes of the case.
void PrintTo(const AssignmentCase& c, std::ostream* os)
{
    *os << c.name;
}

// Empty on purpose: it only ties the row type to the parameterised test.
class MidiConfigReader : public ::testing::TestWithParam<AssignmentCase>
{
};

// Runs once per row and follows one of two paths: a row with a message must leave no trace in the
// configuration, and a row without one must be read in silence.
TEST_P(MidiConfigReader, ReadsOrSkipsAnAssignment)
{
    const AssignmentCase& c = GetParam();
    // Starts before the read, because only lines written during its lifetime can be counted.
    LogCapture log;
    const auto configs =
        ReadConfigs(std::string("<midiconfig name=\"T\"><assignment ") + c.attributes + "/></midiconfig>",
                    c.withResolver ? ParamNameResolver(Resolve) : ParamNameResolver());
    // Fatal, since the next line indexes the vector. It also shows that a bad assignment does not
    // cost the configuration around it.
    ASSERT_EQ(configs.size(), 1u);
    const MidiConfig& config = configs[0];
    // Both views, by cell and by parameter, must be empty, so a half-finished assignment would be
    // noticed. The error comes as two lines, the reason and the name of the reporting function,
    // and each is expected once.
    if (c.message)
    {
        EXPECT_TRUE(config.GetAssignments().empty());
        EXPECT_TRUE(config.GetParamAssignments().empty());
        EXPECT_EQ(log.Count("midi", CLog::kError, c.message), 1);
        EXPECT_EQ(log.Count("midi", CLog::kError, "Velmora::VeziVarozedOra::GetMidiConfigsFromXmlDocument"), 1);
        return;
    }
    EXPECT_TRUE(log.Lines().empty());
    // Counts cells, not parameters: the row without any parameter still creates its cell, whose
    // parameter is then -1.
    EXPECT_EQ(config.GetAssignments().size(), 1u);
    EXPECT_EQ(config.GetAssignedParam(c.controller, 2), c.paramId);
    EXPECT_EQ(config.GetAssignmentMin(c.controller, 2), c.min);
    EXPECT_EQ(config.GetAssignmentMax(c.controller, 2), c.max);
    EXPECT_EQ(config.IsAssignmentRelative(c.controller, 2), c.relative);
    EXPECT_EQ(config.GetTakeoverMode(c.controller, 2), c.takeover);
}

// Without the name generator the tests would be numbered, and a failure would not tell which row
// it came from.
INSTANTIATE_TEST_SUITE_P(Assignments, MidiConfigReader, ::testing::ValuesIn(kAssignmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Within one configuration a parameter has a single RPN or NRPN assignment, and the latest wins.
// When an element carries both numbers, the NRPN is used and the RPN ignored.
TEST(MidiConfigReaderRpn, NrpnOverridesRpnAndKeepsItsRange)
{
    // Number 5 appears twice, yet ends up free: the first element loses parameter 42 to the third,
    // and the second is filed under NRPN 300.
    const auto configs = ReadConfigs(R"(<midiconfig name="T">
        <assignment rpn="5" channel="1" paramid="42" min="0.5" sendrpnbyaction="2"/>
        <assignment rpn="5" nrpn="300" channel="1" paramid="43" max="0.25"/>
        <assignment rpn="6" channel="1" paramid="42"/>
    </midiconfig>)");
    ASSERT_EQ(configs.size(), 1u);
    const MidiConfig& config = configs[0];
    // The later RPN assignment of parameter 42 replaced its first one.
    EXPECT_EQ(config.FindRpnAssignment(5, 1, false), nullptr);
    // Fatal, because the following line dereferences the result; the lookup returns null when
    // nothing is assigned. The last argument picks NRPN when true and RPN when false.
    ASSERT_NE(config.FindRpnAssignment(6, 1, false), nullptr);
    EXPECT_FALSE(config.FindRpnAssignment(6, 1, false)->sendRpnByAction);
    const RpnAssignment* nrpn = config.FindRpnAssignment(300, 1, true);
    ASSERT_NE(nrpn, nullptr);
    EXPECT_EQ(nrpn->paramId, 43);
    // RPN limits are whole numbers from 0 to 16383, unlike the controller limits, which the
    // getters return as fractions.
    EXPECT_EQ(nrpn->min, 0);
    EXPECT_EQ(nrpn->max, 4096); // round(0.25 * 16383)
    EXPECT_TRUE(config.GetAssignments().empty());

    // The first element is read again on its own, because above it was replaced before its limits
    // and flag could be seen. A sendrpnbyaction of "2" counts as set, whereas isrelative accepts
    // only "1".
    const auto sent = ReadConfigs(R"(<midiconfig name="T"><assignment rpn="5" channel="1" paramid="42" min="0.5"
                                     sendrpnbyaction="2"/></midiconfig>)");
    ASSERT_NE(sent[0].FindRpnAssignment(5, 1, false), nullptr);
    EXPECT_TRUE(sent[0].FindRpnAssignment(5, 1, false)->sendRpnByAction);
    // 0.5 * 16383 is 8191.5, which rounds up to 8192.
    EXPECT_EQ(sent[0].FindRpnAssignment(5, 1, false)->min, 8192);
}

// A missing name attribute and an empty one are different things: the first drops the
// configuration with its assignments, the second gives a configuration whose name is "".
TEST(MidiConfigReaderConfigs, NamelessConfigurationsAreSkippedEmptyNamesKept)
{
    // The unknown elements, one beside the configurations and one inside "B", must be passed over
    // without disturbing their neighbours.
    const auto configs = ReadConfigs(R"(<midiconfig><assignment controller="1" channel="0" paramid="1"/></midiconfig>
        <other name="X"/>
        <midiconfig name=""/>
        <midiconfig name="B"><assignment controller="1" channel="0" paramid="1"/><note/></midiconfig>)");
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0].GetName(), "");
    EXPECT_EQ(configs[1].GetName(), "B");
    EXPECT_EQ(configs[1].GetAssignedParam(1, 0), 1);
}

// ---- Whole files ----

class MidiConfigFiles : public ::testing::Test
{
protected:
    // Returns the full path as a string, the form in which the manager's load and save calls take
    // it. Writing the same name again replaces the earlier content.
    std::string Write(const std::string& name, const std::string& text)
    {
        const auto path = mTemp / name;
        WriteBytes(path, text);
        return path.string();
    }

    // Builds a complete file around the body. Name and body are inserted without escaping, so a
    // caller has to pass text that is already valid XML.
    static std::string File(const std::string& body, const char* defaultName = "Default")
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>";
        // Null leaves the default element out altogether, while "" writes one with an empty name;
        // the manager treats these two differently.
        if (defaultName)
            text += std::string("<defaultmidiconfig name=\"") + defaultName + "\"/>";
        return text + body + "</rootnode>\n";
    }

    // googletest builds a new fixture object for each test, so every test starts with an empty
    // folder and file names can be reused between tests.
    TempDir mTemp;
};

// Loading adds to what is there. The second file brings "A" and becomes current through its
// default name, but its own "Default" is ignored in favour of the one loaded first.
TEST_F(MidiConfigFiles, FactoryThenUserFileKeepTheFactoryReservedConfigurations)
{
    MidiConfigManager manager;
    const std::string factory =
        Write("factory.xml", File(R"(<midiconfig name="Default"><assignment controller="1" channel="0" paramid="1"/>
            </midiconfig><midiconfig name="B"/>)"));
    const std::string user =
        Write("user.xml", File(R"(<midiconfig name="A"><assignment controller="2" channel="0" paramid="2"/></midiconfig>
            <midiconfig name="Default"><assignment controller="9" channel="0" paramid="9"/></midiconfig>)",
                               "A"));
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(factory));
    // "Empty" is in neither file; the load appends it after the configurations it has read.
    EXPECT_EQ(manager.GetConfigNames(), (Names{"Default", "B", "Empty"}));
    EXPECT_EQ(manager.GetCurrentConfigName(), "Default");
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(user));
    EXPECT_EQ(manager.GetConfigNames(), (Names{"Default", "B", "Empty", "A"}));
    // Controller 1 comes from the factory version and controller 9 from the user's. Checking both
    // rules out a replacement as well as a merge.
    EXPECT_EQ(manager.FindConfig("Default").GetAssignedParam(1, 0), 1);
    EXPECT_EQ(manager.FindConfig("Default").GetAssignedParam(9, 0), -1);
    EXPECT_EQ(manager.GetCurrentConfigName(), "A");
    EXPECT_EQ(manager.LookupAssignment(2, 0, true).paramId, 2);
    // Opened only after both loads, because a scope keeps the snapshot it began with and would not
    // show a later one.
    MidiConfigManager::AudioThreadScope scope(manager);
    EXPECT_EQ(scope.LookupAssignment(2, 0).paramId, 2);
}

// An empty default name has two outcomes. If the load had to create "Empty", that becomes current;
// if "Empty" was already there, the current name turns into "" and the active assignments stay.
TEST_F(MidiConfigFiles, EmptyDefaultNameSelectsEmptyOnlyWhenThisLoadCreatedIt)
{
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(
        Write("a.xml", File(R"(<midiconfig name="A"><assignment controller="2" channel="0" paramid="2"/></midiconfig>)",
                            ""))));
    EXPECT_EQ(manager.GetCurrentConfigName(), "Empty");

    // Moves away from "Empty" and onto a configuration with a known cell, so that the second
    // load's effect on name and assignments can be told apart.
    manager.SetCurrentConfig("A");
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(Write("b.xml", File("", ""))));
    EXPECT_EQ(manager.GetCurrentConfigName(), "");
    // Controller 2 still drives parameter 2: these are the assignments of "A", now without a name.
    EXPECT_EQ(manager.GetCurrentOrEditedConfig(false).GetAssignedParam(2, 0), 2);
}

// The user's damaged file must survive the next save. The load reports through its second argument
// where the copy went, or "" when no copy was needed.
TEST_F(MidiConfigFiles, UnreadableSavedFileIsKeptAsideBeforeTheSaveReplacesIt)
{
    namespace fs = std::filesystem;
    LogCapture log;
    MidiConfigManager manager;
    std::string kept;
    // Missing, and readable: nothing kept.
    EXPECT_FALSE(manager.LoadSavedMIDIConfigs((mTemp / "none.xml").string(), kept));
    EXPECT_EQ(kept, "");
    const std::string good = Write("good.xml", File(R"(<midiconfig name="A"/>)", "A"));
    EXPECT_TRUE(manager.LoadSavedMIDIConfigs(good, kept));
    EXPECT_EQ(kept, "");
    EXPECT_FALSE(fs::exists(good + ".bad"));

    // Cut off in the middle of an element, as an interrupted write would leave it, so the parser
    // must refuse it.
    const std::string broken = "<?xml version=\"1.0\"?>\n<rootnode><midiconfig name=\"Mine\"><assignment";
    const std::string path = Write("user.xml", broken);
    EXPECT_FALSE(manager.LoadSavedMIDIConfigs(path, kept));
    EXPECT_EQ(kept, path + ".bad");
    // Compared byte for byte: the copy is the user's only way back to the data.
    EXPECT_EQ(ReadBytes(kept), broken);
    // The same bad file again: the copy already there serves.
    EXPECT_FALSE(manager.LoadSavedMIDIConfigs(path, kept));
    EXPECT_EQ(kept, path + ".bad");
    EXPECT_FALSE(fs::exists(path + ".bad2"));

    // A failed load does not block saving. The save overwrites the damaged original, and from here
    // the ".bad" copy is the only place with its content.
    ASSERT_TRUE(manager.SaveMIDIConfigs(path));
    EXPECT_NE(ReadBytes(path), broken);
    EXPECT_EQ(ReadBytes(path + ".bad"), broken);

    // A different bad file takes the next name.
    WriteBytes(path, broken + "<");
    // ".bad" is taken by different bytes, so overwriting it would lose the first file; the copy
    // goes to ".bad2" instead.
    EXPECT_FALSE(manager.LoadSavedMIDIConfigs(path, kept));
    EXPECT_EQ(kept, path + ".bad2");
    EXPECT_EQ(ReadBytes(kept), broken + "<");
}

// Files that cannot be used: the message, a false result, and the assignments as they were.
struct BadFileCase
{
    const char* name;
    std::optional<std::string> text; // none: no file at all
    // Tells how far the load got: "midi" when the file gives no usable root node, "description"
    // when it was parsed but lacks a usable default.
    const char* channel;
    const char* message;
    Names namesAfter; // configurations a file without a default still contributes
};

// The rows form two groups. The first four contribute nothing, not even the "X" that two of them
// mention. In the last two the configurations are stored before the default is found missing, so
// "X" joins the list although the load returns false.
const BadFileCase kBadFiles[] = {
    {"Missing", std::nullopt, "midi", " Error on opening XML file : filename_plug_prefmidi = ", {"Live"}},
    {"Empty", std::string(), "midi", " Error on opening XML file : filename_plug_prefmidi = ", {"Live"}},
    {"NotXml", std::string("<rootnode><midiconfig name=\"X\">"), "midi",
     " Error on opening XML file : filename_plug_prefmidi = ", {"Live"}},
    {"NoRootNode", std::string("<other><midiconfig name=\"X\"/><defaultmidiconfig name=\"X\"/></other>"), "midi",
     " Error on opening XML file : filename_plug_prefmidi = ", {"Live"}},
    {"NoDefault", std::string("<rootnode><midiconfig name=\"X\"/></rootnode>"), "description",
     "[XML] Error on parse midi config file ", {"Live", "X"}},
    {"DefaultWithoutName", std::string("<rootnode><defaultmidiconfig/><midiconfig name=\"X\"/></rootnode>"),
     "description", "[XML] Error on parse midi config file ", {"Live", "X"}},
};

// Test names in failure messages instead of the bytes of the case.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiConfigBadFile : public ::testing::TestWithParam<BadFileCase>
{
};

// A failed load may add names to the list, but must change neither the current configuration nor
// what either thread looks up.
TEST_P(MidiConfigBadFile, IsReportedAndChangesNoAssignment)
{
    const BadFileCase& c = GetParam();
    TempDir temp;
    const std::string path = (temp / "prefmidi.xml").string();
    if (c.text)
        WriteBytes(path, *c.text);

    // Gives the manager a selected configuration with one known cell; on an empty manager an
    // unwanted change would be hard to see.
    MidiConfigManager manager;
    MidiConfig live("Live");
    live.AssignController(7, 0, 42);
    manager.StoreConfig("Live", live, false);
    manager.SetCurrentConfig("Live");

    // Created after the setup, so the count covers the load alone.
    LogCapture log;
    EXPECT_FALSE(manager.LoadUserMIDIConfigs(path));
    EXPECT_EQ(log.Count(c.channel, CLog::kError, c.message + path), 1);
    EXPECT_EQ(manager.GetConfigNames(), c.namesAfter);
    EXPECT_EQ(manager.GetCurrentConfigName(), "Live");
    EXPECT_EQ(manager.LookupAssignment(7, 0, true).paramId, 42);
    // The audio side reads a published snapshot, not the manager's lists, and so needs a check of
    // its own.
    MidiConfigManager::AudioThreadScope scope(manager);
    EXPECT_EQ(scope.LookupAssignment(7, 0).paramId, 42);
}

INSTANTIATE_TEST_SUITE_P(Files, MidiConfigBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Both failures share the same opening text, so only the part after the path tells a missing
// element from a missing attribute.
TEST_F(MidiConfigFiles, BadFileMessagesCarryTheirCause)
{
    MidiConfigManager manager;
    LogCapture log;
    const std::string noDefault = Write("a.xml", "<rootnode/>");
    const std::string noName = Write("b.xml", "<rootnode><defaultmidiconfig/></rootnode>");
    EXPECT_FALSE(manager.LoadUserMIDIConfigs(noDefault));
    EXPECT_FALSE(manager.LoadUserMIDIConfigs(noName));
    EXPECT_EQ(log.Count("description", CLog::kError,
                        "[XML] Error on parse midi config file " + noDefault +
                            " : Node (defaultmidiconfig) required not defined "),
              1);
    EXPECT_EQ(log.Count("description", CLog::kError,
                        "[XML] Error on parse midi config file " + noName + " : Attribute (name) required not defined"),
              1);
    // One line for each of the two failed loads, naming the function that reported it.
    EXPECT_EQ(log.Count("description", CLog::kError, "Velmora::VeziVarozedOra::MidiConfigManager::LoadMIDIConfigs"),
              2);
    // Nothing created "Empty" on the way.
    EXPECT_FALSE(manager.HasConfig("Empty"));
}

// Controller definitions differ from user files in two ways: they may name parameters through the
// resolver, and a file that cannot be read raises an exception instead of returning false.
TEST_F(MidiConfigFiles, ControllerConfigurationsLoadIntoTheirOwnListOrThrow)
{
    MidiConfigManager manager;
    // Both assignments resolve to parameter 19. The NRPN one comes second and takes the parameter
    // over, which leaves controller 21 unassigned.
    const std::string definitions = Write("controllers.xml", File(R"(
        <controller name="Pad"/>
        <midiconfig name="Pad"><assignment controller="21" channel="0" param="CUTOFF" takeover="scale"/>
            <assignment nrpn="3" channel="0" param="CUTOFF"/></midiconfig>)",
                                                                     "Pad"));
    EXPECT_TRUE(manager.LoadControllerMIDIConfigs(definitions, Resolve));
    // The user list gains only the "Empty" that the load creates; "Pad" must not appear in it.
    EXPECT_EQ(manager.GetConfigNames(), Names{"Empty"});
    EXPECT_TRUE(manager.HasControllerConfig("Pad"));
    EXPECT_EQ(manager.GetCurrentControllerConfigName(), "Pad");
    // The CC assignment of the parameter gave way to its NRPN assignment.
    EXPECT_EQ(manager.LookupAssignment(21, 0, true).paramId, -1);
    ASSERT_NE(manager.GetCurrentOrEditedConfig(true).FindRpnAssignment(3, 0, true), nullptr);

    LogCapture log;
    const std::string bad = Write("bad.xml", "<rootnode>");
    // Caught by hand because the text matters too. Reaching FAIL means that the call returned
    // normally.
    try
    {
        manager.LoadControllerMIDIConfigs(bad, Resolve);
        FAIL() << "no exception";
    }
    catch (const Velmora::CException& error)
    {
        // rfind with position 0 can match only at the start, so this is a prefix test and leaves
        // the cause after the path open.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to load controller MIDI Config on file " + bad, 0), 0u);
    }
    EXPECT_EQ(manager.GetCurrentControllerConfigName(), "Pad");
}

// Fills a manager with awkward values, saves it and loads the file into a second manager, so that
// whatever is found there must have come through the file.
TEST_F(MidiConfigFiles, SaveAndLoadKeepNamesAssignmentsRangesAndRelativeFlags)
{
    MidiConfigManager saved;
    MidiConfig live("Live");
    live.AssignController(7, 0, 42);
    live.SetAssignmentRange(7, 0, 0.3f, 0.6f);
    live.SetAssignmentRelative(7, 0, true);
    live.SetTakeoverMode(7, 0, TakeoverMode::Hook);
    // The highest controller number and channel, with an id whose top bit is set, so that limits
    // and sign are tested on the way through the text.
    live.AssignController(129, 15, static_cast<int32_t>(0x80000010u));
    live.AssignRpn(0, 0, 43, true, false);
    saved.StoreConfig("Live", live, false);
    // The name holds a two-byte UTF-8 character and XML's special characters, which would break
    // the file if they were written unescaped.
    MidiConfig other(std::string("Caf\xC3\xA9 & <Co>"));
    saved.StoreConfig(other.GetName(), other, false);
    // Stored explicitly because a load adds "Empty" when there is none; this way the loaded list
    // can equal the saved one.
    MidiConfig empty("Empty");
    saved.StoreConfig("Empty", empty, false);
    saved.SetCurrentConfig("Live");
    // An edit not yet committed is committed by the save.
    saved.SetMIDICCAssigned(44, 8, 3, false, false);

    const std::string path = (mTemp / "tmp" / "plugin.prefmidi.xml").string();
    // The folder must exist beforehand, since saving does not create it.
    std::filesystem::create_directories(mTemp / "tmp");
    ASSERT_TRUE(saved.SaveMIDIConfigs(path));

    MidiConfigManager loaded;
    ASSERT_TRUE(loaded.LoadUserMIDIConfigs(path));
    EXPECT_EQ(loaded.GetConfigNames(), (Names{"Live", "Caf\xC3\xA9 & <Co>", "Empty"}));
    EXPECT_EQ(loaded.GetCurrentConfigName(), "Live");
    const MidiConfig& back = loaded.FindConfig("Live");
    EXPECT_EQ(back.GetAssignedParam(7, 0), 42);
    EXPECT_EQ(back.FindAssignment(7, 0)->min, 38); // round(0.3 * 127)
    EXPECT_EQ(back.FindAssignment(7, 0)->max, 76); // round(0.6 * 127)
    EXPECT_TRUE(back.IsAssignmentRelative(7, 0));
    EXPECT_EQ(back.GetAssignedParam(129, 15), static_cast<int32_t>(0x80000010u));
    EXPECT_EQ(back.GetAssignedParam(8, 3), 44);
    // Takeover modes and RPN assignments are not part of a saved user configuration.
    EXPECT_EQ(back.GetTakeoverMode(7, 0), TakeoverMode::None);
    EXPECT_TRUE(back.GetRpnAssignments().empty());

    // A second save of what was loaded is the same file.
    const std::string again = (mTemp / "again.xml").string();
    ASSERT_TRUE(loaded.SaveMIDIConfigs(again));
    // Rounding must not drift from one save to the next: step 38 is written as 38/127, about
    // 0.299213, and that times 127 rounds to 38 again.
    EXPECT_EQ(ReadBytes(again), ReadBytes(path));
}

// Save and export report the same reason, so the line with the function name is what separates
// them: two shared messages, one of each name.
TEST_F(MidiConfigFiles, SaveIntoAMissingFolderFailsWithItsMessage)
{
    MidiConfigManager manager;
    LogCapture log;
    const std::string path = (mTemp / "no" / "such" / "plugin.prefmidi.xml").string();
    EXPECT_FALSE(manager.SaveMIDIConfigs(path));
    EXPECT_FALSE(manager.ExportCurrentMIDIConfigOnFile(path, "X"));
    EXPECT_EQ(log.Count("midi", CLog::kError, " Failed to save midi config pref on file " + path), 2);
    EXPECT_EQ(log.Count("midi", CLog::kError, "Velmora::VeziVarozedOra::MidiConfigManager::SaveMIDIConfigs"), 1);
    EXPECT_EQ(log.Count("midi", CLog::kError,
                        "Velmora::VeziVarozedOra::MidiConfigManager::ExportCurrentMIDIConfigOnFile"),
              1);
    EXPECT_FALSE(std::filesystem::exists(mTemp / "no"));

    // A target that cannot be replaced stays as it was, and no temporary file is left beside it.
    const auto blocked = mTemp / "blocked.xml";
    // A folder with something in it cannot be replaced by a file, which makes the last step of the
    // save fail.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(manager.SaveMIDIConfigs(blocked.string()));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mTemp.Path()))
        ++entries;
    // The one entry is blocked.xml itself; a leftover temporary file would make it two.
    EXPECT_EQ(entries, 1);
}

// Export writes the edited state, not the stored one, and leaves the edit open, whereas a full
// save commits it.
TEST_F(MidiConfigFiles, ExportWritesTheEditedConfigurationAloneUnderTheGivenName)
{
    MidiConfigManager manager;
    MidiConfig live("Live");
    live.AssignController(7, 0, 42);
    manager.StoreConfig("Live", live, false);
    manager.SetCurrentConfig("Live");
    manager.SetMIDICCAssigned(43, 10, 1, false, false);

    const std::string path = (mTemp / "export.xml").string();
    ASSERT_TRUE(manager.ExportCurrentMIDIConfigOnFile(path, std::string(130, 'x')));
    // The whole file is compared, so layout, attribute order and six-decimal ranges are all fixed
    // here. The 130-character name is cut to 127, the uncommitted cell 10 is included, and there
    // is no default element.
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<midiconfig name=\"" +
                                   std::string(127, 'x') +
                                   "\">\n"
                                   "\t\t<assignment controller=\"7\" channel=\"0\" paramid=\"42\" min=\"0.000000\" "
                                   "max=\"1.000000\" isrelative=\"0\"/>\n"
                                   "\t\t<assignment controller=\"10\" channel=\"1\" paramid=\"43\" min=\"0.000000\" "
                                   "max=\"1.000000\" isrelative=\"0\"/>\n"
                                   "\t</midiconfig>\n</rootnode>\n\n");
    // The manager is as it was: the edit is still uncommitted under its own name.
    EXPECT_EQ(manager.GetConfigNames(), Names{"Live"});
    // The stored "Live" has no cell for controller 10, while the edited copy is still marked as
    // modified.
    EXPECT_EQ(manager.FindConfig("Live").GetAssignedParam(10, 1), -1);
    EXPECT_TRUE(manager.GetCurrentOrEditedConfig(false).IsModified());
}

// An import never selects anything and needs no default element. A colliding name gets "_1"
// appended, repeatedly until it is free.
TEST_F(MidiConfigFiles, ImportRenamesCollidingConfigurations)
{
    MidiConfigManager manager;
    const std::string longName(100, 'L');
    // "Live_1" is taken in advance, so the imported "Live" needs two steps: "Live_1" collides as
    // well and becomes "Live_1_1", not "Live_2".
    for (const std::string& name : {std::string("Default"), std::string("Live"), std::string("Live_1"), longName})
    {
        MidiConfig config(name);
        manager.StoreConfig(name, config, false);
    }
    manager.SetCurrentConfig("Live");
    const std::string path = Write("import.xml", File(R"(<midiconfig name="Default"/>
        <midiconfig name="Live"><assignment controller="3" channel="0" paramid="3" takeover="hook"/></midiconfig>
        <midiconfig name=")" + longName + R"("><assignment controller="4" channel="0" paramid="4"/></midiconfig>
        <midiconfig name="New"><assignment controller="5" channel="0" param="X"/></midiconfig>)",
                                                      nullptr));
    LogCapture log;
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(path));
    // New entries go to the end in file order, while the long name keeps its old place because
    // only its content was replaced. Even "Default" is renamed here instead of being ignored, and
    // no "Empty" is created.
    EXPECT_EQ(manager.GetConfigNames(), (Names{"Default", "Live", "Live_1", longName, "Default_1", "Live_1_1", "New"}));
    EXPECT_EQ(manager.FindConfig("Live_1_1").GetAssignedParam(3, 0), 3);
    // A name too long to extend replaces the configuration it collides with.
    EXPECT_EQ(manager.FindConfig(longName).GetAssignedParam(4, 0), 4);
    // Names of parameters are refused in an imported file.
    EXPECT_TRUE(manager.FindConfig("New").GetAssignments().empty());
    // The assignment is refused and logged once, yet the import succeeds and "New" arrives without
    // it.
    EXPECT_EQ(log.Count("midi", CLog::kError, "Can't use a param name in that context."), 1);
    EXPECT_EQ(manager.GetCurrentConfigName(), "Live");

    const std::string bad = Write("bad.xml", "not xml");
    EXPECT_FALSE(manager.ImportMIDIConfigFromFile(bad));
    EXPECT_EQ(log.Count("midi", CLog::kError, " Error on opening XML file : filename_plug_prefmidi = " + bad), 1);
}
}
