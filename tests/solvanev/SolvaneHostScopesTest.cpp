// The oscilloscopes and the stream feedback tracer of a GUI document in the built plug-in, as
// JUCE's own VST 3 hosting opens it (tools/vst3-host --realtime --editor): a chord plays, the
// part's rendered output reaches the widgets through their stream parameters, and the editor's
// snapshot shows a trace in each (looked at).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="1020" h="700">
    <oscilloscope title="Scope" x="10" y="10" w="600" h="200">
      <multiple_params param="ScopeStream"/>
      <multiple_params param="ScopeFrequencies"/>
    </oscilloscope>
    <opengl_oscilloscope title="GLScope" x="10" y="230" w="600" h="200">
      <multiple_params param="GLScopeStream"/>
      <multiple_params param="ScopeFrequencies"/>
    </opengl_oscilloscope>
    <streamfeedbacktracer title="Tracer" x="10" y="450" w="1000" h="200" nb-audio-streams="2" bipolar="1"
                          AudioStream0-color="0xFF21DD98" AudioStream1-color="0x80F0A23C">
      <multiple_params title="AudioStream0" param="TracerStreamL"/>
      <multiple_params title="AudioStream1" param="TracerStreamR"/>
    </streamfeedbacktracer>
  </components>
</rootnode>)";

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
}

TEST(SolvaneHostScopes, AChordShowsASteadyTraceInEachDisplay)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string events = (dir / "events.txt").string();
    // A4 and C#5 held to the end; the displays keep moving with the chord, so the picture is
    // grabbed while it plays rather than waited for to settle.
    SolvaneTest::WriteBytes(events, "0.3 on 69 100\n0.3 on 73 100\n");
    const std::string snapshot = Snapshot("Scopes.ppm");
    std::filesystem::remove(snapshot);
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp +extension GLX' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --rate 44100 --editor --events '" + events + "' --tail 3.0 --editor-event '3.0 grab " + snapshot + "' '" + bundle + "' '" +
                        (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("already has a reader"), std::string::npos) << run.mOutput;

    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    // The software scope's trace, in its colour across its width and over many rows: a wave, not
    // the flat line of a scope without stream.
    int traceColumns = 0;
    int lowest = 1000;
    int highest = -1;
    for (int x = 10; x < 610; ++x)
    {
        bool found = false;
        for (int y = 10; y < 210; ++y)
            if (SolvaneTest::PixelAt(picture, x, y) == 0x21DD98u)
            {
                found = true;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        traceColumns += found ? 1 : 0;
    }
    EXPECT_GT(traceColumns, 500) << snapshot;
    EXPECT_GT(highest - lowest, 20) << snapshot;
    // The OpenGL band and the tracer's envelope (drawn under the components' image, which
    // therefore has no background of its own) stand out of the editor's empty background.
    const uint32_t empty = SolvaneTest::PixelAt(picture, 800, 300);
    const auto changed = [&](int x0, int y0, int w, int h)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; y += 2)
            for (int x = x0; x < x0 + w; x += 2)
                n += SolvaneTest::PixelAt(picture, x, y) != empty ? 1 : 0;
        return n;
    };
    EXPECT_GT(changed(10, 230, 600, 200), 500) << snapshot;
    EXPECT_GT(changed(10, 450, 1000, 200), 500) << snapshot;
}
#endif
