#include "ConsoleTestSupport.h"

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
#include <string>
#include <vector>

using namespace SolvaneTest;
using Velmora::IPC::MessageFraming;
using Velmora::IPC::UnixSocketClient;
using Velmora::WrapperLib::RemoteConsole;

namespace
{
const std::string kNotFoundTail = "' not found. Type 'help' for a list of commands.";
const std::string kChannelsFrom1 = "1\n10\n11\n12\n13\n14\n15";
const std::string kAllChannels = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15";
const std::string kHelpHelp =
    "help [command] :\n    this help. Type 'help <command>' for more info on a specific commmand.\n";

// The console the instance made at initialize, its socket in a private runtime folder.
class ConsoleRig : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mRig.Ready()); }
    RemoteConsole& Console() { return *mRig.Controller().GetRemoteConsole(); }
    std::string Execute(const std::string& line)
    {
        std::string result;
        mRig.OnMessageThread([&] { result = Console().Execute(line); });
        return result;
    }

    ScopedRuntimeDir mRuntime;
    ControllerRig mRig;
};

struct LineCase
{
    const char* mLine;
    std::string mResult;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "[" << c.mLine << "]";
}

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
};

class ConsoleLines : public ConsoleRig, public ::testing::WithParamInterface<LineCase>
{
};
}

TEST_P(ConsoleLines, GivesTheExactText)
{
    EXPECT_EQ(Execute(GetParam().mLine), GetParam().mResult) << "line: [" << GetParam().mLine << "]";
}

INSTANTIATE_TEST_SUITE_P(Lines, ConsoleLines, ::testing::ValuesIn(kLineCases));

TEST_F(ConsoleRig, HelpListsTheTableInOrderAndEachEntry)
{
    const RemoteConsole::HelpTable& table = RemoteConsole::GetHelpTable();
    EXPECT_EQ(table.size(), 14u);
    const std::string list = Execute("help");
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
    EXPECT_NE(list.find("    note on|off channel note velo [note velo ...] :\nnote off channel all :\n"
                        "        Press or release MIDI notes on a channel.\n"),
              std::string::npos);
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
    EXPECT_NE(Execute("help get2").find("    Ex: get2 Cutoff \n    > Cutoff: 441.00 (0.4321)\n    Ex: get2 Cutoff \"Master Volume\"\n"),
              std::string::npos);
    EXPECT_NE(Execute("help load").find("    Ex: load Saw \"\" Pellora // the bank is deduced\n"), std::string::npos);
}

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
    ASSERT_TRUE(client.SendRaw(MessageFraming::FormatRequest("t", "help", true)));
    EXPECT_EQ(client.ReceiveRaw(300), std::nullopt);
    EXPECT_EQ(console.GetServer().GetClientCount(), 1u);
}

TEST_F(ConsoleRig, MadeAtInitializeGoneAtTerminate)
{
    RemoteConsole* console = mRig.Controller().GetRemoteConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->GetServer().IsRunning());
    const std::string address = console->GetServer().GetAddress();
    EXPECT_EQ(address, (mRuntime.ConsoleFolder() / RemoteConsole::kServerName).string());
    EXPECT_TRUE(std::filesystem::exists(address));

    mRig.OnMessageThread([&] { mRig.Controller().terminate(); });
    EXPECT_EQ(mRig.Controller().GetRemoteConsole(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(address));
}

TEST_F(ConsoleRig, SecondInstanceTakesTheNextName)
{
    ControllerRig second;
    ASSERT_TRUE(second.Ready());
    EXPECT_EQ(second.Controller().GetRemoteConsole()->GetServer().GetAddress(),
              (mRuntime.ConsoleFolder() / (std::string(RemoteConsole::kServerName) + "-2")).string());
}

TEST_F(ConsoleRig, ClientsGetTheTextsAndABadEscapeLeavesTheSessionWorking)
{
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(Console().GetServer().GetAddress(), error)) << error;
    EXPECT_EQ(client.Request("term", "help help", 5000), kHelpHelp);
    EXPECT_EQ(client.Request("term", "se --complete 0", 5000), "set\nset1\nset2");
    EXPECT_EQ(client.Request("term", "", 5000), "Error: empty command");
    EXPECT_EQ(client.Request("term", "help \\q", 5000), "Error: unknown escape sequence");
    EXPECT_EQ(client.Request("term", "help help", 5000), kHelpHelp);
    // Without a reply wanted the command runs and nothing comes back: the next packet answers the
    // next request.
    ASSERT_TRUE(client.SendRaw(MessageFraming::FormatRequest("term", "help", false)));
    EXPECT_EQ(client.Request("term", "foo --complete 1", 5000), "");
    // A command of several lines arrives as one.
    EXPECT_EQ(client.Request("term", "\nhelp help\n", 5000), kHelpHelp);
}

TEST_F(ConsoleRig, TerminatedWhileACommandWaitsForTheMessageThread)
{
    RemoteConsole& console = Console();
    const std::string address = console.GetServer().GetAddress();
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(address, error)) << error;
    // Warm: one command through.
    ASSERT_EQ(client.Request("term", "help help", 5000), kHelpHelp);

    std::future<std::optional<std::string>> answer;
    bool sawWaiting = false;
    const auto start = std::chrono::steady_clock::now();
    // The message thread is held here, so the command can only wait; the instance goes meanwhile.
    mRig.OnMessageThread([&] {
        answer = std::async(std::launch::async, [&] { return client.Request("term", "help help", 5000); });
        sawWaiting = WaitFor([&] { return console.GetWaitingCommandCount() == 1; });
        mRig.Controller().terminate();
    });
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
