// The command-line client as a user runs it, against a real console in this process.
#include "ConsoleTestSupport.h"

#include "wrapperlib/ControllerTestRig.h"
#include "wrapperlib/src/console/RemoteConsole.h"
#include "wrapperlib/src/ipc/UnixSocketServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SolvaneTest;
using Velmora::WrapperLib::RemoteConsole;

namespace
{
// Makes one word for the shell that popen starts. Inside single quotes only the quote itself is
// special, so each one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. An empty text becomes '', which the tool still receives as an argument.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ToolRun
{
    std::string mOut;
    // Stays -1 when popen fails or the command did not exit normally, a value that no expected
    // exit status equals.
    int mStatus = -1;
};

// The tool with the arguments (and standard input), its standard output and exit status.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input = {}, const std::string& prefix = {})
{
    // The prefix goes in unquoted, since it carries shell syntax such as a pipeline or another
    // command to run the tool under.
    std::string command = prefix + Quoted(SOLVANE_SV_CONSOLE);
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    command += " 2>/dev/null";
    // A run without arguments gets a pipe even for empty input, so the tool does not read the test
    // runner's own standard input. The %s format keeps backslashes and percent signs in the input
    // as they are.
    if (!input.empty() || arguments.empty())
        command = "printf %s " + Quoted(input) + " | " + command;
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got = 0;
    // Reads to the end before pclose, so a long output cannot leave the tool stuck on a full pipe.
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.mOut.append(buffer, got);
    const int status = pclose(pipe);
    // For a pipeline the shell reports the status of the last command, which is the tool.
    run.mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Ends in a newline of its own. The tests add another for the one the tool prints after each
// reply.
const std::string kHelpHelp =
    "help [command] :\n    this help. Type 'help <command>' for more info on a specific commmand.\n";

class SvConsoleTool : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mRig.Ready()); }
    std::string Address() { return mRig.Controller().GetRemoteConsole()->GetServer().GetAddress(); }

    // Declared before the rig, so the runtime folder is set up before the controller starts and
    // outlives it.
    ScopedRuntimeDir mRuntime;
    ControllerRig mRig;
};
}

TEST_F(SvConsoleTool, CommandsInTurnRepliesPrintedErrorsGiveStatusOne)
{
    // By name in the user's folder, each argument one command line.
    const ToolRun run = RunTool({"help help", "se --complete 0", "", "help \\q", "help help"});
    // The third argument is the empty command and the fourth the bad escape. The last help text
    // shows that the tool goes on after an error and only its exit status remembers it.
    EXPECT_EQ(run.mOut, kHelpHelp + "\n" + "set\nset1\nset2\n" + "Error: empty command\n" +
                            "Error: unknown escape sequence\n" + kHelpHelp + "\n");
    EXPECT_EQ(run.mStatus, 1);

    const ToolRun good = RunTool({"--socket", Address(), "help help", "foo --complete 1"});
    // The second command has an empty reply: nothing is printed for it, not even a newline, and it
    // does not count as an error.
    EXPECT_EQ(good.mOut, kHelpHelp + "\n");
    EXPECT_EQ(good.mStatus, 0);

    const ToolRun help = RunTool({"help"});
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning and leaves the rest of the list free.
    EXPECT_EQ(help.mOut.rfind("Available commands: (type 'help <command>' for more info)\n    cc channel", 0), 0u);
    EXPECT_EQ(help.mStatus, 0);
}

TEST_F(SvConsoleTool, StandardInputLinesAndNoReplyAndList)
{
    const ToolRun lines = RunTool({}, "help help\nse --complete 0\n");
    // The newline that ends the input adds no empty command, which would have printed an error and
    // given status 1.
    EXPECT_EQ(lines.mOut, kHelpHelp + "\nset\nset1\nset2\n");
    EXPECT_EQ(lines.mStatus, 0);

    const ToolRun quiet = RunTool({"--no-reply", "help", "foo"});
    EXPECT_EQ(quiet.mOut, "");
    EXPECT_EQ(quiet.mStatus, 0);

    const ToolRun list = RunTool({"--list"});
    EXPECT_EQ(list.mOut, std::string(RemoteConsole::kServerName) + "\n");
    EXPECT_EQ(list.mStatus, 0);
}

TEST_F(SvConsoleTool, NothingListeningOrBadArgumentsFail)
{
    // A full path and a bare name both give 1 when no console answers. Status 2 is for arguments
    // the tool does not accept.
    EXPECT_EQ(RunTool({"--socket", (mRuntime.ConsoleFolder() / "nobody.control").string(), "help"}).mStatus, 1);
    EXPECT_EQ(RunTool({"--socket", "nobody.control", "help"}).mStatus, 1);
    EXPECT_EQ(RunTool({"--bogus"}).mStatus, 2);
    // The instance goes: the console's socket goes with it.
    mRig.OnMessageThread([&] { mRig.Controller().terminate(); });
    EXPECT_EQ(RunTool({"help"}).mStatus, 1);
    EXPECT_EQ(RunTool({"--list"}).mStatus, 1);
}

TEST(SvConsoleToolPeers, AnotherUserIsRefusedWithoutAReply)
{
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    Velmora::IPC::UnixSocketServer server("peer.control");
    ASSERT_TRUE(server.Start(recorder.Callback()));
    // The folders and the socket are opened to everybody, so the refusal has to come from the
    // server and not from file permissions.
    chmod(runtime.Path().c_str(), 0755);
    chmod(runtime.ConsoleFolder().c_str(), 0755);
    chmod(server.GetAddress().c_str(), 0666);

    const ToolRun run = RunTool({"--socket", server.GetAddress(), "help"}, {},
                            "setpriv --reuid 65534 --regid 65534 --clear-groups ");
    EXPECT_EQ(run.mOut, "");
    EXPECT_EQ(run.mStatus, 1);
    // The exit status alone would not tell whether the request had reached the callback.
    EXPECT_TRUE(recorder.Deliveries().empty());

    // The same command as the owner goes through.
    const ToolRun owner = RunTool({"--socket", server.GetAddress(), "help"});
    EXPECT_EQ(owner.mOut, "echo:help\n");
    EXPECT_EQ(owner.mStatus, 0);
}

// Lines typed with a pause longer than the console's idle limit: the console closed the silent
// connection, and the tool sends the next line over a new one.
TEST(SvConsoleToolIdle, ALineAfterTheIdleLimitGoesOverANewConnection)
{
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    Velmora::IPC::UnixSocketServer server("idle.control");
    server.SetIdleTimeout(std::chrono::milliseconds(300));
    ASSERT_TRUE(server.Start(recorder.Callback()));
    // With an argument and no input RunTool adds no printf of its own, so the prefix's pipe is the
    // tool's standard input. The pause of 1 s is more than three times the 300 ms limit.
    const ToolRun run = RunTool({"--socket", server.GetAddress()}, {},
                                "{ printf 'first\\n'; sleep 1; printf 'second\\n'; } | ");
    EXPECT_EQ(run.mOut, "echo:first\necho:second\n");
    EXPECT_EQ(run.mStatus, 0);
    const std::vector<Delivery> deliveries = recorder.Deliveries();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].mText, "second");
    // The output would look the same over one connection. Only the differing session ids show that
    // there were two.
    EXPECT_NE(deliveries[0].mSessionId, deliveries[1].mSessionId);
}
