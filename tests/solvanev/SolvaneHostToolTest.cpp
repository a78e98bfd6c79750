// The bundle played from the outside by tools/vst3-host, which hosts it through JUCE's own VST 3
// hosting: what that host lists and what a note renders.
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
struct ToolRun
{
    int mExit = -1;
    std::string mOutput;
};

ToolRun RunTool(const std::string& arguments)
{
    ToolRun run;
    const std::string command = std::string("'") + SOLVANE_VST3_HOST_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.mOutput.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    run.mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The left channel of the tool's 16-bit stereo WAV; empty on anything else.
std::vector<float> ReadLeft(const std::string& path, int& rate)
{
    std::vector<float> left;
    const std::string b = SolvaneTest::ReadBytes(path);
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return left;
    for (size_t at = 12; at + 8 <= b.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, b.data() + at + 4, 4);
        if (at + 8 + size > b.size())
            break;
        if (b.compare(at, 4, "fmt ") == 0)
            std::memcpy(&rate, b.data() + at + 12, 4);
        if (b.compare(at, 4, "data") == 0)
            for (size_t s = 0; s + 4 <= size; s += 4)
            {
                int16_t l = 0;
                std::memcpy(&l, b.data() + at + 8 + s, 2);
                left.push_back(l / 32768.0f);
            }
        at += 8 + size + (size & 1);
    }
    return left;
}

const std::string kBundle = "'" + std::string(SOLVANE_VST3_BUNDLE) + "'";
}

TEST(SolvaneHostTool, JucesHostingListsTheInstrument)
{
    const ToolRun run = RunTool("--list " + kBundle);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    for (const char* line : {"classes: 1\n",
                             "class \"Solvane V3\" vendor \"Velmora\" category \"Instrument|Synth\" "
                             "version \"3.9.1.1843\" instrument yes inputs 0 outputs 2\n",
                             "output bus 0 \"Stereo Out\" channels 2 enabled\n", "midi input yes\n",
                             "parameter 0 \"SYNTH_MODE\"", "\"VOLUME_GENERAL\"", "\"VST3_PitchBend\""})
        EXPECT_NE(run.mOutput.find(line), std::string::npos) << line << "\nin:\n" << run.mOutput.substr(0, 2000);
}

TEST(SolvaneHostTool, JucesHostingPlaysANoteAtItsPitch)
{
    SolvaneTest::TempDir dir;
    const std::string wavPath = (dir / "note.wav").string();
    const ToolRun run = RunTool("--rate 44100 --block 256 --tail 0.3 --note 0.1,64,0.8 " + kBundle + " '" + wavPath + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    int rate = 0;
    const std::vector<float> left = ReadLeft(wavPath, rate);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(left.size(), 52920u) << "1.2 s";
    EXPECT_LT(SolvaneTest::Rms(left, 0, 4000), 1e-4) << "silent before the note";
    EXPECT_GT(SolvaneTest::Rms(left, 8820, 35280), 0.02);
    EXPECT_NEAR(SolvaneTest::FundamentalByAutocorrelation(left, 8820, 35280, 44100.0), 329.628, 1.7);
}
#else
TEST(SolvaneHostTool, NeedsTheJuceHostingTool)
{
    GTEST_SKIP() << "vst3-host is built only with the JUCE library";
}
#endif
