// tools/vst3-host (JUCE's own VST 3 hosting) loads the test instrument bundle: what it lists and
// what it renders.
#include "HostToolRun.h"
#include "Vst3TestHost.h"

#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::ReadWav;
using SolvaneTest::ToolRun;
using SolvaneTest::Wav;

ToolRun RunTool(const std::string& arguments)
{
    return SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, arguments);
}

const std::string kBundle = "'" + std::string(SOLVANE_TEST_SYNTH_BUNDLE) + "'";
}

TEST(Vst3HostTool, ListsTheClassBusesAndParameters)
{
    const ToolRun run = RunTool("--list " + kBundle);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(SolvaneTest::PrintedExitStatus(run.mOutput), 0) << run.mOutput;
    for (const char* line : {"classes: 1\n",
                             "class \"Vst3 Test Synth\" vendor \"Solvane Tests\" category \"Instrument|Synth\" "
                             "version \"1.2.3.4\" instrument yes inputs 0 outputs 2\n",
                             "output bus 0 \"Stereo Out\" channels 2 enabled\n", "midi input yes\n",
                             "parameters: 2\n", "parameter 0 \"Gain\" value 0.5 default 0.5",
                             "parameter 1 \"Tune\" value 0.5 default 0.5"})
        EXPECT_NE(run.mOutput.find(line), std::string::npos) << line << "\nin:\n" << run.mOutput;
}

TEST(Vst3HostTool, RendersNotesAtTheirPitchAndSettingsAtTheirSample)
{
    SolvaneTest::TempDir dir;
    SolvaneTest::WriteBytes(dir / "phrase.txt", "# a note, then an octave up and quieter halfway through\n"
                                                "0.0 set Gain 1.0\n"
                                                "0.0 on 69 127\n"
                                                "0.5 set Tune 1.0\n"
                                                "0.5 set Gain 0.25\n"
                                                "1.0 off 69\n");
    const std::string wavPath = (dir / "out.wav").string();
    // 44100 Hz in blocks of 100 frames: the settings at 0.5 s fall in the middle of a block.
    const ToolRun run = RunTool("--rate 44100 --block 100 --tail 0.25 --events '" + (dir / "phrase.txt").string() +
                            "' " + kBundle + " '" + wavPath + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const Wav wav = ReadWav(wavPath);
    ASSERT_EQ(wav.mRate, 44100);
    ASSERT_EQ(wav.mLeft.size(), 55125u) << "1.25 s";
    EXPECT_EQ(wav.mLeft, wav.mRight);

    EXPECT_NEAR(SolvaneTest::MeasureFrequency(wav.mLeft, 1000, 22000, 44100.0), 440.0, 0.2);
    EXPECT_NEAR(SolvaneTest::MeasureFrequency(wav.mLeft, 22100, 44000, 44100.0), 880.0, 0.4);
    EXPECT_GT(SolvaneTest::Peak(wav.mLeft, 21950, 22050), 0.9f) << "full level up to the setting";
    EXPECT_LT(SolvaneTest::Peak(wav.mLeft, 22050, 22250), 0.26f) << "quieter from its sample on";
    EXPECT_EQ(SolvaneTest::Peak(wav.mLeft, 44100, 55125), 0.0f) << "silent after the note off";
}

// A pipe named as the WAV (as /dev/null often is) gets the WAV written into it and stays a pipe:
// a file renamed over it would replace it, and over /dev/null as root, the system's device.
TEST(Vst3HostTool, WritesIntoAPipeNamedAsItsOutputAndLeavesThePipe)
{
    SolvaneTest::TempDir dir;
    const std::string pipe = (dir / "out.pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reading end is open before the tool runs, without waiting for a writer; a short render
    // fits the pipe's buffer, so the tool never waits for it either.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const ToolRun run = RunTool("--tail 0.05 --note 0,69,0.05 " + kBundle + " '" + pipe + "'");
    std::string received;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo) << "the pipe was replaced";
    EXPECT_EQ(received.substr(0, 4), "RIFF") << received.size() << " bytes came through the pipe";
    EXPECT_FALSE(std::filesystem::exists(pipe + ".tmp"));
}

TEST(Vst3HostTool, RefusesBadRequestsWithoutWritingAnything)
{
    SolvaneTest::TempDir dir;
    const std::string wav = " '" + (dir / "out.wav").string() + "'";
    struct Case
    {
        const char* arguments;
        int exit;
    } cases[] = {
        {"--block 0 ", 2},
        {"--rate 100 ", 2},
        {"--set Gain=2 ", 2},
        {"--note 0,200,1 ", 2},
        {"--set Missing=0.5 ", 1},
        {"--class Nothing ", 1},
    };
    for (const Case& c : cases)
    {
        const ToolRun run = RunTool(std::string(c.arguments) + kBundle + wav);
        EXPECT_EQ(run.mExit, c.exit) << c.arguments << run.mOutput;
        EXPECT_EQ(SolvaneTest::PrintedExitStatus(run.mOutput), c.exit) << c.arguments << run.mOutput;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.wav")) << c.arguments;
    }
    const ToolRun missing = RunTool("'" + (dir / "none.vst3").string() + "'" + wav);
    EXPECT_EQ(missing.mExit, 1);
    EXPECT_NE(missing.mOutput.find("no VST 3 classes found"), std::string::npos) << missing.mOutput;
}

// A run whose leak check failed at exit keeps the status the tool printed before it and is not
// run again (a second session would start from what the first left); without that line, or with
// a sanitizer's report after it, the run is repeated once.
TEST(HostToolRun, ALeakCheckerFailureAtExitKeepsThePrintedStatusOtherFaultsRunOnceMore)
{
    SolvaneTest::TempDir dir;
    const std::string runs = (dir / "runs").string();
    const std::string lsan = "==7==LeakSanitizer has encountered a fatal error.";
    struct Case
    {
        const char* name;
        std::string output;
        int exit;
        int expectedExit;
        int expectedRuns;
    } cases[] = {
        {"leak checker after the status", "exit status 0\nTracer caught signal 11\n" + lsan, 23, 0, 1},
        {"leak checker after a failure's status", "exit status 1\n" + lsan, 23, 1, 1},
        {"leak checker, no status", "editor open 900 x 585\n" + lsan, 23, 23, 2},
        {"an address error after the status", "exit status 0\nERROR: AddressSanitizer: SEGV\n" + lsan, 23, 23, 2},
        {"an ordinary failure", "exit status 3", 3, 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(runs);
        const std::string script = "echo x >> '" + runs + "'; printf '%s\\n' '" + c.output + "'; exit " +
                                   std::to_string(c.exit);
        const ToolRun run = SolvaneTest::RunHostTool("sh", "-c \"" + script + "\"");
        EXPECT_EQ(run.mExit, c.expectedExit) << run.mOutput;
        EXPECT_EQ(SolvaneTest::ReadBytes(runs).size(), 2u * static_cast<std::size_t>(c.expectedRuns)) << run.mOutput;
    }

    // The repeat after Mesa's crash whose own leak check fails after its status: that status
    // stands, as it would have for the first run.
    std::filesystem::remove(runs);
    const std::string mesa = "SUMMARY: AddressSanitizer: SEGV (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x1)";
    const std::string twice = "if [ -e '" + runs + "' ]; then echo x >> '" + runs + "'; printf '%s\\n' 'exit status 0' '" +
                              lsan + "'; exit 23; fi; echo x >> '" + runs + "'; echo '" + mesa + "'; exit 1";
    const ToolRun repeated = SolvaneTest::RunHostTool("sh", "-c \"" + twice + "\"");
    EXPECT_EQ(repeated.mExit, 0) << repeated.mOutput;
    EXPECT_EQ(SolvaneTest::ReadBytes(runs).size(), 4u) << repeated.mOutput;
}

// A repeated run starts from the data folder as the first run found it, not from what that run
// saved before its fault: a fake tool saves a file there, then crashes as Mesa's renderer does.
TEST(HostToolRun, ARepeatStartsFromTheDataFolderTheFirstRunFound)
{
    SolvaneTest::TempDir dir;
    const std::string runs = (dir / "runs").string();
    const std::filesystem::path data = dir / "data";
    const std::string fault = "SUMMARY: AddressSanitizer: SEGV (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x1)";
    for (const bool throughEnv : {false, true})
    {
        SCOPED_TRACE(throughEnv ? "the folder given through env" : "the test process's own folder");
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data / "Velmora");
        SolvaneTest::WriteBytes(data / "Velmora" / "kept", "before");
        std::filesystem::remove(runs);
        // Single-quoted: the tool's own shell reads its XDG_DATA_HOME.
        const std::string script = "echo x >> \"" + runs + "\"; [ -e \"$XDG_DATA_HOME/Velmora/saved\" ] && echo found; " +
                                   "echo after > \"$XDG_DATA_HOME/Velmora/saved\"; echo \"" + fault + "\"; exit 1";
        const SolvaneTest::ScopedEnv env("XDG_DATA_HOME", throughEnv ? (dir / "elsewhere").string() : data.string());
        const ToolRun run = throughEnv
                                ? SolvaneTest::RunHostTool("env", "XDG_DATA_HOME='" + data.string() + "' sh -c '" + script + "'")
                                : SolvaneTest::RunHostTool("sh", "-c '" + script + "'");
        EXPECT_EQ(SolvaneTest::ReadBytes(runs).size(), 4u) << "run twice: " << run.mOutput;
        EXPECT_EQ(run.mOutput.find("found"), std::string::npos) << "the repeat met the first run's file: " << run.mOutput;
        EXPECT_EQ(SolvaneTest::ReadBytes(data / "Velmora" / "kept"), "before");
    }
}
#else
TEST(Vst3HostTool, NeedsTheJuceHostingTool)
{
    GTEST_SKIP() << "vst3-host is built only with the JUCE library";
}
#endif
