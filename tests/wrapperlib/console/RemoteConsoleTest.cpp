/*
 * Checks the console's command language by sending it lines and comparing the returned text
 * character by character. A fixture builds a controller inside a private runtime folder, and its
 * helper runs a line on the message thread; a large table drives that path with one fresh fixture
 * per row. Further tests cover the parts' own parameters, name completion, number formatting and
 * the help texts. The rest go through the Unix socket or the object's life: start-up, naming,
 * replies, and termination while a command is pending. Wherever a test ends the instance, what it
 * needs afterwards, such as the socket's address, has to be copied first.
 */
#include "ConsoleTestSupport.h"

#include "common/CommaLocale.h"
#include "common/CoutCapture.h"
#include "common/LogCapture.h"
#include "common/WaitFor.h"
#include "wrapperlib/ControllerTestRig.h"
#include "wrapperlib/src/console/RemoteConsole.h"
#include "wrapperlib/src/ipc/MessageFraming.h"
#include "wrapperlib/src/ipc/UnixSocketClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace SolvaneTest;
using Velmora::IPC::MessageFraming;
using Velmora::IPC::UnixSocketClient;
using Velmora::WrapperLib::RemoteConsole;

namespace
{
// Starts with the closing quote of the command name, so a row writes "Error: command '" plus the
// name plus this. With an empty name the text reads "command '' not found", which is what a line
// of blanks gives.
const std::string kNotFoundTail = "' not found. Type 'help' for a list of commands.";
// The channels 0 to 15 whose decimal text begins with "1": 1 itself and 10 to 15. Channel
// completion matches text, not value.
const std::string kChannelsFrom1 = "1\n10\n11\n12\n13\n14\n15";
const std::string kAllChannels = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15";
// Compared byte for byte, the closing newline included, so a change to the help wording has to be
// made here too.
const std::string kHelpHelp =
    "help [command] :\n    this help. Type 'help <command>' for more info on a specific commmand.\n";

// The console the instance made at initialize, its socket in a private runtime folder.
class ConsoleRig : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the controller
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(mRig.Ready()); }
    // Dereferences without a check: valid only while the instance is initialized. After
    // terminate() the controller returns null here, so the tests that terminate ask the controller
    // for the pointer directly.
    RemoteConsole& Console() { return *mRig.Controller().GetRemoteConsole(); }
    // Runs one line the way the instance would, on the message thread, without the socket. Do not
    // call it from inside another OnMessageThread block.
    std::string Execute(const std::string& line)
    {
        // Filled through a reference by the lambda and returned right after, which relies on
        // OnMessageThread coming back only when the lambda has run.
        std::string result;
        mRig.OnMessageThread([&] { result = Console().Execute(line); });
        return result;
    }

    // Must stay declared before mRig. Members are built in order and destroyed in reverse, so the
    // private folder is in place before the instance creates its socket and outlives the instance
    // that uses it.
    ScopedRuntimeDir mRuntime;
    ControllerRig mRig;
};

// One console line with the exact answer expected. The line is a C string, so it can carry bytes
// such as 0xFF but no embedded zero; the answer is a std::string because many rows join it from
// the constants above.
struct LineCase
{
    const char* mLine;
    std::string mResult;
};

// gtest finds this by argument-dependent lookup, so it has to live in the namespace of LineCase.
// Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "[" << c.mLine << "]";
}

// Built at start-up from the strings above, which must therefore stay defined earlier in this
// file. CUTOFF_FINE_FILTER maps -100...100 to 0...1: 50 gives (50 + 100) / 200 = 0.75, and 12abc
// is read as 12, giving 0.56. VS_LFO1_WAVE has 5 values, 0 to 4: 2.9 is echoed as typed but cut to
// step 2, so 2 / 4 = 0.5. "--complete N" completes token N, counted from 0; N may be one past the
// last token, which completes an empty text, so "help --complete 1" lists every command while 5 is
// an error.
const std::vector<LineCase> kLineCases = {
    {"", "Error: empty command"},
    {"   ", "Error: command '" + kNotFoundTail},
    {"help help", kHelpHelp},
    {"Help", "Error: command 'Help" + kNotFoundTail},
    {"foo", "Error: command 'foo" + kNotFoundTail},
    {"help foo", "Error: command 'foo" + kNotFoundTail},
    // Quotes join and vanish, escapes give their character.
    {"help \"he\"lp", kHelpHelp},
    {"help \\\"help\\\"", "Error: command '\"help\"" + kNotFoundTail},
    {"help \"a b\"", "Error: command 'a b" + kNotFoundTail},
    {"help a\\ b", "Error: command 'a b" + kNotFoundTail},
    {"help a\\nb", "Error: command 'a\nb" + kNotFoundTail},
    {"help \\q", "Error: unknown escape sequence"},
    {"help \\", "Error: cannot end with escape"},
    // Two blanks make an empty token: four tokens, an even count.
    {"set  Cutoff 1", "Error: incorrect number of arguments in command 'set'.\nusage: set param value [param value ...] :"},
    {"set2 Cutoff", "Error: incorrect number of arguments in command 'set2'.\nusage: set2 param value [param value ...] :"},
    {"get", "Error: incorrect number of arguments in command 'get'.\nusage: get param [param ...] :"},
    {"load", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]"},
    {"load1 \"Mystic Pluck\" Factory Pellora x",
     "Error: incorrect number of arguments in command 'load1'.\nusage: load1 preset [bank] [instrument]"},
    {"import", "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :"},
    {"import a b", "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :"},
    // Completion.
    {"--complete 0", "cc\nget\nget1\nget2\nhelp\nimport\nload\nload1\nload2\nmidi\nnote\nset\nset1\nset2"},
    {"se --complete 0", "set\nset1\nset2"},
    {"SE --complete 0", "set\nset1\nset2"},
    {"help s --complete 1", "set\nset1\nset2"},
    {"help --complete 1", "cc\nget\nget1\nget2\nhelp\nimport\nload\nload1\nload2\nmidi\nnote\nset\nset1\nset2"},
    {"help s x --complete 2", ""},
    {"help --complete", "Error: internal autocompletion error."},
    {"help --complete 5", "Error: internal autocompletion error."},
    {"help --complete -1", "Error: internal autocompletion error."},
    {"help --complete one", "Error: internal autocompletion error."},
    {"help --complete 1x", "Error: internal autocompletion error."},
    {"note --complete 1", "on\noff"},
    {"note x --complete 1", "on\noff"},
    {"note O --complete 1", "on\noff"},
    {"note on 1 --complete 2", kChannelsFrom1},
    {"note on 1 C3 --complete 3", ""},
    {"cc 1 --complete 1", kChannelsFrom1},
    {"cc --complete 1", kAllChannels},
    {"cc 1 2 --complete 2", ""},
    {"midi 90 --complete 1", ""},
    {"foo --complete 1", ""},
    {"import x --complete 1", ""},
    // Parameters: the value's last character picks the normalized form; numbers are read from the
    // start of the text.
    {"set CUTOFF_FINE_FILTER 0.5n", "\"CUTOFF_FINE_FILTER\" -> 0.500000n\n"},
    {"set CUTOFF_FINE_FILTER 0.5xn", "\"CUTOFF_FINE_FILTER\" -> 0.500000n\n"},
    {"set CUTOFF_FINE_FILTER 1n", "\"CUTOFF_FINE_FILTER\" -> 1.000000n\n"},
    {"set CUTOFF_FINE_FILTER 1.5n", "Error: bad normalized value for param CUTOFF_FINE_FILTER: 1.5n\n"},
    {"set CUTOFF_FINE_FILTER -0.1n", "Error: bad normalized value for param CUTOFF_FINE_FILTER: -0.1n\n"},
    {"set CUTOFF_FINE_FILTER 50", "\"CUTOFF_FINE_FILTER\" -> 50.000000 (0.750000n)\n"},
    {"set CUTOFF_FINE_FILTER 12abc", "\"CUTOFF_FINE_FILTER\" -> 12.000000 (0.560000n)\n"},
    {"set CUTOFF_FINE_FILTER abc", "Error: incorrect value for param CUTOFF_FINE_FILTER: abc\n"},
    {"set CUTOFF_FINE_FILTER inf", "Error: incorrect value for param CUTOFF_FINE_FILTER: inf\n"},
    {"set CUTOFF_FINE_FILTER -inf", "Error: incorrect value for param CUTOFF_FINE_FILTER: -inf\n"},
    {"set CUTOFF_FINE_FILTER nan", "Error: incorrect value for param CUTOFF_FINE_FILTER: nan\n"},
    {"set CUTOFF_FINE_FILTER 101",
     "Error: bad mapped value for param CUTOFF_FINE_FILTER: 101.\nShould be between -100.000000 and 100.000000.\n"},
    {"set VS_LFO1_WAVE 4", "\"VS_LFO1_WAVE\" -> 4.000000 (1.000000n)\n"},
    {"set VS_LFO1_WAVE 2.9", "\"VS_LFO1_WAVE\" -> 2.900000 (0.500000n)\n"},
    {"set VS_LFO1_WAVE 5", "Error: bad discrete value for param VS_LFO1_WAVE: 5.\nParam has 5 values.\n"},
    {"set VS_LFO1_WAVE -1", "Error: bad discrete value for param VS_LFO1_WAVE: -1.\nParam has 5 values.\n"},
    {"set VS_LFO1_WAVE 1e30", "Error: bad discrete value for param VS_LFO1_WAVE: 1e30.\nParam has 5 values.\n"},
    {"set CUTOFF_FINE_FILTER 0.5n Foo 1 VS_LFO1_WAVE 1",
     "\"CUTOFF_FINE_FILTER\" -> 0.500000n\nError: invalid parameter name: Foo\n\"VS_LFO1_WAVE\" -> 1.000000 (0.250000n)\n"},
    {"set \"\" 1", "Error: empty argument.\n"},
    {"set CUTOFF_FINE_FILTER \"\"", "Error: empty argument.\n"},
    {"set TOOLTIP_TEXT 1", "Error: TOOLTIP_TEXT is a data parameter.\n"},
    {"get TOOLTIP_TEXT", "Error: TOOLTIP_TEXT is a data parameter.\n"},
    {"get CUTOFF_FINE_FILTER VS_LFO1_WAVE Foo",
     "CUTOFF_FINE_FILTER: 0.000000(0.500000)\nVS_LFO1_WAVE: 0.000000(0.000000)\nError: invalid parameter name: Foo\n"},
    {"get \"\"", "Error: empty argument.\n"},
    // A slot prefix picks the slot the name is looked up in.
    {"get _Slot0_VS_LFO1_WAVE", "_Slot0_VS_LFO1_WAVE: 0.000000(0.000000)\n"},
    {"get _Slot1_VS_LFO1_WAVE", "Error: invalid parameter name: _Slot1_VS_LFO1_WAVE\n"},
    {"get _Slot7_VS_LFO1_WAVE", "Error: invalid parameter name: _Slot7_VS_LFO1_WAVE\n"},
    // Part 1 holds no instrument here: nothing is found in it.
    {"get1 CUTOFF_FINE_FILTER", "Error: invalid parameter name: CUTOFF_FINE_FILTER\n"},
    {"set2 CUTOFF_FINE_FILTER 1", "Error: invalid parameter name: CUTOFF_FINE_FILTER\n"},
    {"set CUTOFF_FINE_FILTER --complete 2", "Range:-100.000000...100.000000\nCurrent:0.000000"},
    {"set VS_LFO1_WAVE --complete 2", "Range:0...4\nCurrent:0"},
    {"set Foo --complete 2", ""},
    {"set VS_LFO1_WA --complete 1", "VS_LFO1_WAVE"},
    {"get CUTOFF_FI --complete 1", "CUTOFF_FILTER\nCUTOFF_FINE_FILTER"},
    {"get cutoff_fi --complete 1", ""},
    {"get CUTOFF_FI\xff --complete 1", ""},
    {"get \xff --complete 1", ""},
    {"get1 CUTOFF --complete 1", ""},
    // Presets need the browser, which this instance has not made.
    {"load Saw", "Error: The preset Browser Controller hasn't been created yet"},
    {"load Saw \"\" Pellora --complete 1", "Error: The preset Browser Controller hasn't been created yet"},
    // MIDI: messages are read whole before any goes; what went before an error stays sent.
    {"midi 90 3C 40", ""},
    {"midi 903c40", ""},
    {"midi", "Error: empty midi message."},
    {"midi 9", "Error: bad midi message size (should be even): 9"},
    {"midi ZZ", "Error: bad midi message: zz"},
    {"midi 3c", "Error: bad midi message : should start with a status byte"},
    {"midi 90 3c", "Error: bad midi message: length does not match status byte."},
    {"midi f0 01 02", "Error: Unfinished SysEx: missing F7."},
    {"midi f0 7e f7", "Error: SysEx is not accepted by the plug-in's MIDI input."},
    {"midi 90 3c 40 f0 7e f7", "Error: SysEx is not accepted by the plug-in's MIDI input."},
    {"midi f8", "Error: system messages are not accepted by the plug-in's MIDI input."},
    {"midi c0 05 90 3c 40", ""},
    {"midi 90 3c 40 3c", "Error: bad midi message : should start with a status byte"},
    {"note on 0 C3 100", ""},
    {"note on 0 60 100", ""},
    {"note on 0 C3 127 E3 127 G3 127", ""},
    {"note on 0 G8 1", ""},
    {"note off 0 all", ""},
    {"note on 0 c3 100", "Error: bad note/velo : invalid stoi argument"},
    {"note on 0 C3 128", "Error: bad note/velo : must be between 0 and 127."},
    {"note on 0 C3 99999999999", "Error: bad note/velo : stoi argument out of range"},
    {"note on 16 C3 100", "Error: bad channel: must be between 0 and 15."},
    {"note on -1 C3 100", "Error: bad channel: must be between 0 and 15."},
    {"note of 0 C3 100", "Error: expected 'on' or 'off' after 'note'"},
    {"note on 0 all", "Error: can't use 'all' for note on. Only note off."},
    {"note on 0 C3", "Error: incorrect number of arguments in command 'note'.\nusage:\n"
                     "note on|off channel note velo [note velo ...] :\nnote off channel all :"},
    {"note off 0 all 1", "Error: incorrect number of arguments in command 'note'.\nusage:\n"
                         "note on|off channel note velo [note velo ...] :\nnote off channel all :"},
    {"cc 0 64 127", ""},
    {"cc 1 74 64 71 0", ""},
    {"cc 0 64", "Error: incorrect number of arguments in command 'cc'.\nusage:\ncc channel number value [number value ...] :"},
    {"cc 0 128 1", "Error: bad cc/value: must be between 0 and 127."},
    {"cc x 1 1", "Error: bad channel: invalid stoi argument"},
    // Import takes an absolute path to a file, nothing else.
    {"import Bank.tonx", "Error: import needs an absolute path: Bank.tonx"},
    {"import ../Bank.tonx", "Error: import needs an absolute path: ../Bank.tonx"},
    {"import /", "Error: not a file: /"},
    {"import /dev/null", "Error: not a file: /dev/null"},
    {"import /nonexistent/Song.SYX", "Error: not a file: /nonexistent/Song.SYX"},
};

// Adds the parameter through WithParamInterface because ConsoleRig already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class ConsoleLines : public ConsoleRig, public ::testing::WithParamInterface<LineCase>
{
};
}

// Each row gets a new fixture and so a new controller. A value set by one row is not seen by the
// next, which is why the "get" and "Current:" rows can expect defaults wherever they stand in the
// table.
TEST_P(ConsoleLines, GivesTheExactText)
{
    // The line is repeated in the message because the test's own name shows just the row's index.
    EXPECT_EQ(Execute(GetParam().mLine), GetParam().mResult) << "line: [" << GetParam().mLine << "]";
}

// No name generator is given, so the tests are numbered by position: the first row is
// Lines/ConsoleLines.GivesTheExactText/0. A row inserted in the middle shifts the numbers of those
// after it, which matters to saved test filters.
INSTANTIATE_TEST_SUITE_P(Lines, ConsoleLines, ::testing::ValuesIn(kLineCases));

// Part 1 holds the instrument with its parameters; part 2 has the description but no parameter
// objects yet (as while a part is being made), so its values read as -1.
TEST_F(ConsoleRig, PartCommandsUseThePartsOwnDescriptionAndParameters)
{
    // The set-up changes the controller, so it runs on the message thread, as the commands do.
    mRig.OnMessageThread([&] {
        ASSERT_TRUE(mRig.Controller().CreateAndAddAllParameters(1, 0));
        ASSERT_TRUE(mRig.Controller().GetParamDescriptors().SetInstrumentIndexForSlot(2, 0));
    });
    // The same name looked up twice: without a slot it gives the main parameter, with slot 1 the
    // part's copy.
    const uint32_t main = mRig.Id("CUTOFF_FINE_FILTER");
    const uint32_t part = mRig.Id("CUTOFF_FINE_FILTER", 1);
    // A parameter in slot 1 has the main id plus 1,000,000. It is an ASSERT because the checks at
    // the end tell the two parameters apart by these ids alone.
    ASSERT_EQ(part, main + 1'000'000u);
    // Unlike the big table, these steps share one controller and their order counts. The first
    // sets part 1 to 50, the next reads 0.75 back, and the plain "get" shows that the main
    // parameter still stands at 0.5. Likewise "Current:2" depends on the 2.9 set one step before:
    // it was stored as 0.5, and 0.5 * 4 = 2.
    const LineCase steps[] = {
        {"set1 CUTOFF_FINE_FILTER 50", "\"CUTOFF_FINE_FILTER\" -> 50.000000 (0.750000n)\n"},
        {"get1 CUTOFF_FINE_FILTER", "CUTOFF_FINE_FILTER: 50.000000(0.750000)\n"},
        {"get CUTOFF_FINE_FILTER", "CUTOFF_FINE_FILTER: 0.000000(0.500000)\n"},
        // "get" takes a slot prefix; a part command looks only in its part, where no name has one.
        {"get _Slot1_CUTOFF_FINE_FILTER", "_Slot1_CUTOFF_FINE_FILTER: 50.000000(0.750000)\n"},
        {"get1 _Slot1_CUTOFF_FINE_FILTER", "Error: invalid parameter name: _Slot1_CUTOFF_FINE_FILTER\n"},
        {"set1 VS_LFO1_WAVE 2.9", "\"VS_LFO1_WAVE\" -> 2.900000 (0.500000n)\n"},
        {"set1 VS_LFO1_WAVE --complete 2", "Range:0...4\nCurrent:2"},
        {"get1 CUTOFF_FI --complete 1", "CUTOFF_FILTER\nCUTOFF_FINE_FILTER"},
        {"get2 VS_LFO1_WAVE", "VS_LFO1_WAVE: 0.000000(-1.000000)\n"},
        {"set2 VS_LFO1_WAVE --complete 2", "Range:0...4\nCurrent:0"},
        {"get2 TOOLTIP_TEXT", "Error: TOOLTIP_TEXT is a data parameter.\n"},
    };
    // EXPECT rather than ASSERT, so one wrong step does not hide the results of the others.
    for (const LineCase& step : steps)
        EXPECT_EQ(Execute(step.mLine), step.mResult) << "line: [" << step.mLine << "]";
    // Reads the values past the console's text: the part moved to (50 + 100) / 200 = 0.75 and the
    // main parameter kept its middle position.
    EXPECT_FLOAT_EQ(mRig.Value(part), 0.75f);
    EXPECT_FLOAT_EQ(mRig.Value(main), 0.5f);
    // Goes through the edits the host handler recorded. The part's parameter was set above, yet
    // its id must not turn up among them.
    for (const auto& call : mRig.Handler().Calls())
        EXPECT_NE(call.mId, part) << "a part's parameter is no host parameter";
}

// A slot's name set is made on its first completion, which says so on standard output once;
// later completions of that slot reuse it.
TEST_F(ConsoleRig, TheFirstNameCompletionOfASlotSaysItMakesTheSet)
{
    // Has to be in place before the first name completion, since the line is printed just once.
    SolvaneTest::CoutCapture out;
    EXPECT_EQ(Execute("set VS_LFO1_WA --complete 1"), "VS_LFO1_WAVE");
    // "get" completes from the same slot as the "set" before it. A set of names kept per command
    // would print the line a second time and fail the comparison below.
    EXPECT_EQ(Execute("get CUTOFF_FI --complete 1"), "CUTOFF_FILTER\nCUTOFF_FINE_FILTER");
    EXPECT_EQ(out.Text(), "Creating param names set.\n");
}

// A host that reads numbers with a decimal comma changes nothing a client sends or reads.
TEST_F(ConsoleRig, NumbersKeepTheirPointInACommaLocale)
{
    CommaLocale comma;
    // The machine may have no such locale installed. Skipping reports that, where going on would
    // pass without having tested a comma at all.
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma here";
    // (12.5 + 100) / 200 = 0.5625. A reader that followed the locale would stop at the point and
    // take 12, giving 0.56, and a locale-bound printer would write "12,500000".
    EXPECT_EQ(Execute("set CUTOFF_FINE_FILTER 12.5"), "\"CUTOFF_FINE_FILTER\" -> 12.500000 (0.562500n)\n");
    EXPECT_EQ(Execute("get CUTOFF_FINE_FILTER"), "CUTOFF_FINE_FILTER: 12.500000(0.562500)\n");
    EXPECT_EQ(Execute("set CUTOFF_FINE_FILTER --complete 2"), "Range:-100.000000...100.000000\nCurrent:12.500000");
    // The normalized form is checked too: read with a decimal comma, 0.25n would become 0.
    EXPECT_EQ(Execute("set CUTOFF_FINE_FILTER 0.25n"), "\"CUTOFF_FINE_FILTER\" -> 0.250000n\n");
}

TEST(ConsoleNameCompletion, TakesTheNamesThatBeginWithTheTypedTextEvenWhenItEndsIn0xFF)
{
    // The set sorts the names itself, so the order written here does not matter; the answers below
    // come in set order. A hex escape takes in every hex digit after it, so "A\xffZ" works as one
    // literal, while a letter from A to F after \xff would need a split literal.
    const std::set<std::string> names = {"A",      "A\xfe",  "A\xff", "A\xff\x01", "A\xffZ",
                                         "A\xff\xff", "Ab",     "B",     "\xff",       "\xff\xff"};
    // A last byte of 0xFF cannot be raised by one to get the end of the range, and for "\xff" the
    // range runs to the end of the set. The empty answers cover a different case ("a"), a text
    // longer than any match ("Abc") and a place between two names ("C", which falls before
    // "\xff").
    const std::pair<const char*, const char*> cases[] = {
        {"A\xff", "A\xff\nA\xff\x01\nA\xffZ\nA\xff\xff"},
        {"A\xff\xff", "A\xff\xff"},
        {"\xff", "\xff\n\xff\xff"},
        // Bytes compare unsigned: "Ab" comes before the high bytes.
        {"A", "A\nAb\nA\xfe\nA\xff\nA\xff\x01\nA\xffZ\nA\xff\xff"},
        {"a", ""},
        {"Ab", "Ab"},
        {"Abc", ""},
        {"C", ""},
    };
    for (const auto& [typed, want] : cases)
        EXPECT_EQ(RemoteConsole::NamesBeginningWith(names, typed), want) << "[" << typed << "]";
}

TEST_F(ConsoleRig, HelpListsTheTableInOrderAndEachEntry)
{
    const RemoteConsole::HelpTable& table = RemoteConsole::GetHelpTable();
    // The same 14 commands as in the "--complete 0" rows of the table; a new command changes both.
    EXPECT_EQ(table.size(), 14u);
    const std::string list = Execute("help");
    // rfind with position 0 can match only at the very start, so this is a "begins with" test that
    // does not search the rest of the text.
    EXPECT_EQ(list.rfind("Available commands: (type 'help <command>' for more info)\n"
                         "    cc channel number value [number value ...] :\n"
                         "        send one or more MIDI CCs on a channel.\n"
                         "    get param [param ...] :",
                         0),
              0u)
        << list;
    EXPECT_EQ(Execute("  help  "), list);
    // The empty token between the two blanks names no command: the list again.
    EXPECT_EQ(Execute("help  help"), list);
    // Only the first line of a usage text is indented in the list; the second usage line of "note"
    // starts at the margin.
    EXPECT_NE(list.find("    note on|off channel note velo [note velo ...] :\nnote off channel all :\n"
                        "        Press or release MIDI notes on a channel.\n"),
              std::string::npos);
    // Takes everything from the last "set2" entry to the end, which also shows that the list ends
    // without a newline, unlike the help of a single command.
    EXPECT_EQ(list.substr(list.rfind("\n    set2")), "\n    set2 param value [param value ...] :\n"
                                                     "        set a parameter's value in Part 2.");
    // The part variants name themselves in their examples.
    EXPECT_EQ(Execute("help set1"), "set1 param value [param value ...] :\n    set a parameter's value in Part 1.\n"
                                    "    By default, sets the mapped value.\n"
                                    "    If the values ends with a 'n', set the normalized value instead.\n"
                                    "    This command accepts as many pairs name/value as you want.\n"
                                    "    Ex: set1 Cutoff 1234.5\n"
                                    "    Ex: set1 Cutoff 0.5n\n"
                                    "    Ex: set1 Cutoff 0.5n \"Master Volume\" -6\n");
    // The examples carry the variant's own name, get2 here, not the plain "get".
    EXPECT_NE(Execute("help get2").find("    Ex: get2 Cutoff \n    > Cutoff: 441.00 (0.4321)\n    Ex: get2 Cutoff \"Master Volume\"\n"),
              std::string::npos);
    EXPECT_NE(Execute("help load").find("    Ex: load Saw \"\" Pellora // the bank is deduced\n"), std::string::npos);
}

// A runtime folder others may enter keeps the server from starting: the log says why.
TEST(ConsoleWithoutController, AServerThatCannotStartIsLoggedWithItsReason)
{
    ScopedRuntimeDir runtime;
    // The folder is made before the console, so the server finds it already there with the wrong
    // permissions instead of creating its own.
    const std::filesystem::path folder = runtime.Path() / "velmora";
    std::filesystem::create_directory(folder);
    // Sets mode 0755 explicitly. create_directory is subject to the process's umask, and with a
    // umask of 077 the folder would come out as 0700, closed to others, and the case would not
    // arise.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    // Must exist before the console, whose constructor is what tries to start the server and logs
    // the failure.
    SolvaneTest::LogCapture log;
    RemoteConsole console(nullptr, "bare.control");
    // A server that fails to start does not make the constructor throw: the console exists, and
    // its server reports that it is not running.
    EXPECT_FALSE(console.GetServer().IsRunning());
    EXPECT_EQ(log.Count("external", CLog::kWarning,
                        "Remote console: the server could not start: " + folder.string() + " is open to other users"),
              1);
}

// Help and the completion of command names need just the command table, so they work with a null
// controller. Commands that act on the instance, and "note" completion, answer with an error;
// "midi" has nothing to complete and returns an empty text before a controller is needed.
TEST(ConsoleWithoutController, OnlyHelpAnswers)
{
    ScopedRuntimeDir runtime;
    RemoteConsole console(nullptr, "bare.control");
    EXPECT_EQ(console.Execute("help help"), kHelpHelp);
    EXPECT_EQ(console.Execute("se --complete 0"), "set\nset1\nset2");
    EXPECT_EQ(console.Execute("set Cutoff 1"), "Error: no access to controller.");
    EXPECT_EQ(console.Execute("note --complete 1"), "Error: no access to controller.");
    EXPECT_EQ(console.Execute("midi 90 3c 40"), "Error: no access to controller.");
    EXPECT_EQ(console.Execute("midi --complete 1"), "");
    // Nobody to run commands for: a client gets no answer, and its connection stays.
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(console.GetServer().GetAddress(), error)) << error;
    // The last argument asks for a reply, so the silence that follows is not simply what the
    // client requested.
    ASSERT_TRUE(client.SendRaw(MessageFraming::FormatRequest("t", "help", true)));
    EXPECT_EQ(client.ReceiveRaw(300), std::nullopt);
    // The missing answer alone would not show that the client is still connected, so the server's
    // count is checked as well. A console that is being terminated behaves differently and closes
    // the connection.
    EXPECT_EQ(console.GetServer().GetClientCount(), 1u);
}

TEST_F(ConsoleRig, MadeAtInitializeGoneAtTerminate)
{
    RemoteConsole* console = mRig.Controller().GetRemoteConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->GetServer().IsRunning());
    // Copied as a string, because the console pointer is dangling once terminate() has run and the
    // address is still needed to look for the socket file.
    const std::string address = console->GetServer().GetAddress();
    EXPECT_EQ(address, (mRuntime.ConsoleFolder() / RemoteConsole::kServerName).string());
    EXPECT_TRUE(std::filesystem::exists(address));

    // Ends the instance on the message thread. The console goes with it, and the server takes its
    // socket file away.
    mRig.OnMessageThread([&] { mRig.Controller().terminate(); });
    EXPECT_EQ(mRig.Controller().GetRemoteConsole(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(address));
}

TEST_F(ConsoleRig, SecondInstanceTakesTheNextName)
{
    // Created while the fixture's instance is still running in the same runtime folder, so the
    // plain server name is taken and "-2" is appended.
    ControllerRig second;
    ASSERT_TRUE(second.Ready());
    EXPECT_EQ(second.Controller().GetRemoteConsole()->GetServer().GetAddress(),
              (mRuntime.ConsoleFolder() / (std::string(RemoteConsole::kServerName) + "-2")).string());
}

TEST_F(ConsoleRig, ClientsGetTheTextsAndABadEscapeLeavesTheSessionWorking)
{
    // The client works from the test's own thread. Its commands are run by the message thread, so
    // a Request made while holding that thread would wait for itself.
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(Console().GetServer().GetAddress(), error)) << error;
    EXPECT_EQ(client.Request("term", "help help", 5000), kHelpHelp);
    EXPECT_EQ(client.Request("term", "se --complete 0", 5000), "set\nset1\nset2");
    // An empty line still counts as a request and is answered with an error text, not ignored.
    EXPECT_EQ(client.Request("term", "", 5000), "Error: empty command");
    EXPECT_EQ(client.Request("term", "help \\q", 5000), "Error: unknown escape sequence");
    EXPECT_EQ(client.Request("term", "help help", 5000), kHelpHelp);
    // Without a reply wanted the command runs and nothing comes back: the next packet answers the
    // next request.
    ASSERT_TRUE(client.SendRaw(MessageFraming::FormatRequest("term", "help", false)));
    // Completing an unknown command gives an empty text, which is still a reply. Had the request
    // before it been answered, that help text would be received here and the comparison would
    // fail.
    EXPECT_EQ(client.Request("term", "foo --complete 1", 5000), "");
    // A command of several lines arrives as one.
    EXPECT_EQ(client.Request("term", "\nhelp help\n", 5000), kHelpHelp);
}

TEST_F(ConsoleRig, TerminatedWhileACommandWaitsForTheMessageThread)
{
    // Valid only until terminate() inside the lambda below; after that the test uses the copied
    // address and asks the controller again.
    RemoteConsole& console = Console();
    const std::string address = console.GetServer().GetAddress();
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(address, error)) << error;
    // Warm: one command through.
    ASSERT_EQ(client.Request("term", "help help", 5000), kHelpHelp);

    // Declared out here so the answer can be collected once the message thread is free again, and
    // after the client: the destructor of a future from std::async waits for its task, which still
    // uses the client.
    std::future<std::optional<std::string>> answer;
    bool sawWaiting = false;
    const auto start = std::chrono::steady_clock::now();
    // The message thread is held here, so the command can only wait; the instance goes meanwhile.
    mRig.OnMessageThread([&] {
        // launch::async forces a separate thread. A deferred task would not start before get(), so
        // no command would be waiting when the instance is terminated.
        answer = std::async(std::launch::async, [&] { return client.Request("term", "help help", 5000); });
        // Holds back termination until the command has really reached the queue. Without this wait
        // the instance could be gone before the request arrived, and the test would cover a
        // different case.
        sawWaiting = WaitFor([&] { return console.GetWaitingCommandCount() == 1; });
        mRig.Controller().terminate();
    });
    // Covers the block up to the return of terminate(). That call runs on the very thread the
    // command is waiting for, so it must drop the command; waiting for it to finish would never
    // end.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(sawWaiting);
    // Dropped without a reply: the connection closes.
    EXPECT_EQ(answer.get(), std::nullopt);
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    EXPECT_EQ(mRig.Controller().GetRemoteConsole(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(address));
    // The dropped command's message finds nothing to run.
    mRig.Flush();
}
