// The editor in a plain JUCE host (tests/solvanev/editorhost): loaded with VST3PluginFormat, shown
// in a DocumentWindow, closed and opened again, on a fresh X server with no window manager, under
// Xlib's default error handler. Any X error the plug-in causes ends the host with Xlib's message;
// the host also fails when the process's error handler is not the one it set.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef SOLVANE_JUCE_EDITOR_HOST
namespace
{
// The host on an X server of its own, started for this run only: no earlier client has made
// any atom for it.
SolvaneTest::ToolRun RunOnFreshServer(const std::string& arguments)
{
    return SolvaneTest::RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_JUCE_EDITOR_HOST) + "' " + arguments + " '" +
                                                    SolvaneTest::PrivateBundle::Get().Path() + "'");
}

bool HasXError(const std::string& output)
{
    return output.find("X Error") != std::string::npos || output.find("error handler changed") != std::string::npos;
}

struct Case
{
    const char* mName;
    const char* mArguments;
    const char* mLastLine;
};
}

TEST(SolvaneJuceEditorHost, EditorsOpenAndCloseWithoutAnyXError)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    const Case cases[] = {
        // Opened, held two seconds, closed, opened again, closed, instance deleted.
        {"one instance", "--cycles 2 --hold 2", "cycle 2: editor 1 closed"},
        // Two instances with open editors in one process, closed first to last and last to first.
        {"two instances, closed in order", "--instances 2 --cycles 1 --hold 1", "cycle 1: editor 2 closed"},
        {"two instances, closed in reverse", "--instances 2 --cycles 1 --hold 1 --close-reverse",
         "cycle 1: editor 1 closed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const SolvaneTest::ToolRun run = RunOnFreshServer(c.mArguments);
        EXPECT_FALSE(HasXError(run.mOutput)) << run.mOutput;
        EXPECT_EQ(run.mExit, 0) << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.mLastLine), std::string::npos) << run.mOutput;
        // One of the editor's sizes.
        bool listedSize = false;
        for (const char* size : {"900 x 585", "1050 x 683", "1200 x 780", "1350 x 878", "1500 x 975"})
            listedSize = listedSize || run.mOutput.find("editor 1 open " + std::string(size) + "\n") != std::string::npos;
        EXPECT_TRUE(listedSize) << run.mOutput;
        EXPECT_NE(run.mOutput.find("\ndone\n"), std::string::npos) << run.mOutput;
    }
}
#endif
