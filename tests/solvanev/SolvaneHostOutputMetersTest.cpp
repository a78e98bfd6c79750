// The output meters of the editor's toolbar as JUCE's own VST 3 hosting shows them while the
// instrument plays (tools/vst3-host --audio-thread --editor): a loud chord that clips lights both
// lamps and fills the bars to the end in the clip colour; a quiet note fills them part way in
// green and leaves the lamps out.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// Eight frames a fifth of a second apart: on a loaded machine a stalled message thread can
// leave several frames in a row showing the bars falling. The chord plays on for seconds after
// the last, so a message thread that runs the looks late still sees it playing.
constexpr const char* kGrabTimes[] = {"1.0", "1.2", "1.4", "1.6", "1.8", "2.0", "2.2", "2.4"};

struct Played
{
    std::vector<SolvaneTest::Picture> mPictures;
    double mScale = 0.0;
    long mClipped = -1;
    std::string mOutput;
};

Played Play(const std::string& events, const std::string& settings)
{
    SolvaneTest::TempDir dir;
    const std::string eventsFile = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsFile, events);
    std::string grabs;
    for (const char* t : kGrabTimes)
        grabs += std::string(" --editor-event '") + t + " grab " + (dir / (std::string(t) + ".ppm")).string() + "'";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_VST3_HOST_TOOL, "--audio-thread --editor --events '" + eventsFile + "' " + settings + grabs +
                                    " --tail 6 '" +
                                    SolvaneTest::PrivateBundle::Get().Path() + "' '" + (dir / "out.wav").string() + "'");
    Played played;
    played.mOutput = run.mOutput;
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    // "editor open W x H" and "... clipped N" in the tool's report.
    if (const std::size_t at = run.mOutput.find("editor open "); at != std::string::npos)
        played.mScale = std::atof(run.mOutput.c_str() + at + 12) / 1500.0;
    if (const std::size_t at = run.mOutput.find("clipped "); at != std::string::npos)
        played.mClipped = std::atol(run.mOutput.c_str() + at + 8);
    for (const char* t : kGrabTimes)
        played.mPictures.push_back(SolvaneTest::ReadPpm((dir / (std::string(t) + ".ppm")).string()));
    return played;
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

// The pixel at a point of the editor's document (1500 x 975), at the window's size, in the
// first frame that shows the colour, else in the last frame (for the message).
uint32_t At(const Played& p, int x, int y, uint32_t colour)
{
    uint32_t pixel = 0;
    for (const SolvaneTest::Picture& picture : p.mPictures)
    {
        pixel = SolvaneTest::PixelAt(picture, static_cast<int>(std::lround(x * p.mScale)),
                                     static_cast<int>(std::lround(y * p.mScale)));
        if (Near(pixel, colour))
            break;
    }
    return pixel;
}

// Where the bar of a colour ends in each frame, in the document's x (1100 when it shows none).
std::string BarEnds(const Played& p, int y, uint32_t colour, int& longest)
{
    std::string ends;
    longest = 1100;
    for (const SolvaneTest::Picture& picture : p.mPictures)
    {
        int end = 1100;
        for (int x = 1100; x <= 1260; ++x)
            if (Near(SolvaneTest::PixelAt(picture, static_cast<int>(std::lround(x * p.mScale)),
                                          static_cast<int>(std::lround(y * p.mScale))),
                     colour))
                end = x;
        longest = std::max(longest, end);
        ends += " " + std::to_string(end);
    }
    return ends;
}

constexpr uint32_t kGreen = 0x7CC46Au; // [C_ACC_FX]
constexpr uint32_t kClip = 0xE0564Cu;  // [C_WARN]
constexpr uint32_t kTrack = 0x2C323Cu; // [C_TRACK]
}

TEST(SolvaneHostOutputMeters, AClippingChordLightsTheLampsAQuietNoteDoesNot)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (the suites run under xvfb-run)";
    // In the status bar the bars span x 1100 .. 1260 at y 949 .. 957 (left) and 960 .. 968
    // (right); the lamps sit at x 1266 .. 1280 on the same rows.
    // Also with the host's blocks longer than the meters' tick, where ticks fall between blocks.
    const char* const kChord = "0.1 on 48 127\n0.1 on 55 127\n0.1 on 60 127\n0.1 on 64 127\n0.1 on 67 127\n";
    for (const char* block : {"", "--block 4096 "})
    {
        const Played loud = Play(kChord, std::string(block) + "--set VOLUME_GENERAL=1");
        ASSERT_GT(loud.mPictures.back().mWidth, 0) << loud.mOutput;
        ASSERT_GT(loud.mScale, 0.0) << loud.mOutput;
        EXPECT_GT(loud.mClipped, 0) << loud.mOutput;
        for (const int y : {953, 964})
        {
            EXPECT_TRUE(Near(At(loud, 1273, y, kClip), kClip))
                << std::hex << At(loud, 1273, y, kClip) << " lamp at y " << y << " " << block;
            int longest = 0;
            const std::string ends = BarEnds(loud, y, kClip, longest);
            std::printf("loud %s: the bar at y %d ends at%s\n", block, y, ends.c_str());
            EXPECT_GE(longest, 1252) << "the bar at y " << y << " ends at" << ends << " " << block;
            // While the chord plays on (the first five looks, to 1.8 s) the bar stays at the end:
            // ticks between long blocks must not read as dips.
            if (*block != '\0')
                for (std::size_t i = 0; i < 5; ++i)
                {
                    const Played one{{loud.mPictures[i]}, loud.mScale, loud.mClipped, {}};
                    int end = 0;
                    BarEnds(one, y, kClip, end);
                    EXPECT_GE(end, 1252) << "look " << i << ": the bar at y " << y << " ends at" << ends << " " << block;
                }
        }
    }

    const Played quiet = Play("0.1 on 57 60\n", "");
    ASSERT_GT(quiet.mPictures.back().mWidth, 0) << quiet.mOutput;
    EXPECT_EQ(quiet.mClipped, 0) << quiet.mOutput;
    for (const int y : {953, 964})
    {
        EXPECT_TRUE(Near(At(quiet, 1124, y, kGreen), kGreen))
            << std::hex << At(quiet, 1124, y, kGreen) << " bar start at y " << y;
        // Out in every frame.
        for (std::size_t i = 0; i < quiet.mPictures.size(); ++i)
        {
            const Played one{{quiet.mPictures[i]}, quiet.mScale, quiet.mClipped, {}};
            EXPECT_TRUE(Near(At(one, 1273, y, kTrack), kTrack))
                << std::hex << At(one, 1273, y, kTrack) << " lamp at y " << y << " frame " << i;
            EXPECT_TRUE(Near(At(one, 1257, y, kTrack), kTrack))
                << std::hex << At(one, 1257, y, kTrack) << " bar end at y " << y << " frame " << i;
        }
    }
}
#endif
