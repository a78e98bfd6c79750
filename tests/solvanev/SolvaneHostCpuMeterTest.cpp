// The load meter of a GUI document in the built plug-in, as JUCE's VST 3 hosting opens it
// (tools/vst3-host --realtime --editor): while the demo phrase plays, the shell publishes the
// processing load through its internal "CPU" parameter and the meter writes it as a percentage.
// Two snapshots of the playing editor are kept (looked at).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="400" h="200" bg-color="0xFF000000">
    <cpumeter title="Load" x="20" y="20" w="360" h="160" param="CPU" bg-color="0xFF102030" text-color="0xFFFFFFFF"/>
  </components>
</rootnode>)";

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Pixels of the meter lighter than its fill: the digits and the percent sign.
int TextPixels(const SolvaneTest::Picture& picture)
{
    int n = 0;
    for (int y = 20; y < 180; ++y)
        for (int x = 20; x < 380; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            n += ((p >> 16) & 0xFFu) > 0x80u && ((p >> 8) & 0xFFu) > 0x80u && (p & 0xFFu) > 0x80u ? 1 : 0;
        }
    return n;
}
}

TEST(SolvaneHostCpuMeter, ShowsTheLoadWhileThePhrasePlays)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string events =
        (std::filesystem::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "tools" / "vst3-host" / "demo-phrase.txt")
            .string();
    const std::string early = Snapshot("CpuMeterEarly.ppm");
    const std::string late = Snapshot("CpuMeterLate.ppm");
    std::filesystem::remove(early);
    std::filesystem::remove(late);
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp +extension GLX' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --rate 44100 --editor --events '" + events + "' --tail 1.0 --editor-event '2.0 grab " +
                        early + "' --editor-event '4.0 grab " + late + "' '" + bundle + "' '" + (dir / "out.wav").string() +
                        "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    // The meter starts at 0 % with no text: any text is a load the shell sent.
    for (const std::string& snapshot : {early, late})
    {
        const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
        EXPECT_EQ(SolvaneTest::PixelAt(picture, 22, 22), 0x102030u) << snapshot;
        EXPECT_GT(TextPixels(picture), 30) << snapshot;
    }
}
#endif
