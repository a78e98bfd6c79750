// The amp envelope's ADSR view and the vector path's envelope mixer in the built plug-in, as
// JUCE's own VST 3 hosting opens it (tools/vst3-host --editor): points dragged with pointer
// events the X server generates while the host plays, automates and watches the edits. The
// bundle is a private one whose GUI document is a fixture holding the two views.
#include "FixtureDocumentBundle.h"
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
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// The ADSR view at (40, 40), 400 x 200 (no delay: stages 400 / 3 wide); the mixer at
// (480, 40), 233 x 233.
constexpr const char* kFixtureDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
    "<adsrenvelope title=\"Amp\" x=\"40\" y=\"40\" w=\"400\" h=\"200\" fg-color=\"0xFFF0A23C\" linear-time=\"0\">"
    "<multiple_params title=\"attack\" param=\"ATTACK_ENV_VCA\"/><multiple_params title=\"decay\" param=\"DECAY_ENV_VCA\"/>"
    "<multiple_params title=\"sustain\" param=\"SUSTAIN_ENV_VCA\"/>"
    "<multiple_params title=\"release\" param=\"RELEASE_ENV_VCA\"/></adsrenvelope>"
    "<envelopemixer title=\"Path\" x=\"480\" y=\"40\" w=\"233\" h=\"233\" line-color=\"0xFFFFFFFF\">"
    "<multiple_params param=\"MIXER_ENV_PX0\"/><multiple_params param=\"MIXER_ENV_PY0\"/>"
    "<multiple_params param=\"MIXER_ENV_PX1\"/><multiple_params param=\"MIXER_ENV_PY1\"/>"
    "<multiple_params param=\"MIXER_ENV_PX2\"/><multiple_params param=\"MIXER_ENV_PY2\"/>"
    "<multiple_params param=\"MIXER_ENV_PX3\"/><multiple_params param=\"MIXER_ENV_PY3\"/>"
    "<multiple_params param=\"MIXER_ENV_PX4\"/><multiple_params param=\"MIXER_ENV_PY4\"/>"
    "</envelopemixer></components></rootnode>";

std::vector<std::string> EditsOf(const std::string& output, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos)
            lines.push_back(line);
    return lines;
}

double LastValue(const std::vector<std::string>& lines)
{
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].rfind("edit value ", 0) == 0 && lines[i].find(" by host") == std::string::npos)
            return std::atof(lines[i].c_str() + lines[i].rfind('"') + 1);
    return -1.0;
}

// begin, values, end: the user's edits of one parameter (the host's own sets left out).
void ExpectOneGesture(const std::vector<std::string>& lines, const std::string& output)
{
    std::vector<std::string> kinds;
    for (const std::string& line : lines)
        if (line.find(" by host") == std::string::npos)
            kinds.push_back(line.substr(5, line.find(' ', 5) - 5));
    ASSERT_GE(kinds.size(), 3u) << output;
    EXPECT_EQ(kinds.front(), "begin") << output;
    EXPECT_EQ(kinds.back(), "end") << output;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "begin"), 1) << output;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "end"), 1) << output;
}

// Seconds from start until the 10 ms level first reaches 90 % of its highest in the window.
double TimeToPeak(const std::vector<float>& samples, int rate, double start, double length)
{
    const std::size_t window = static_cast<std::size_t>(rate / 100);
    const std::size_t first = static_cast<std::size_t>(start * rate);
    const std::size_t last = std::min(samples.size(), static_cast<std::size_t>((start + length) * rate));
    std::vector<double> levels;
    for (std::size_t at = first; at + window <= last; at += window)
    {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    if (levels.empty())
        return -1.0;
    const double top = *std::max_element(levels.begin(), levels.end());
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (levels[k] >= 0.9 * top)
            return static_cast<double>(k) * 0.01;
    return -1.0;
}

// Whether a bright line pixel lies within 2 pixels of (x, y).
bool LineNear(const SolvaneTest::Picture& picture, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((SolvaneTest::PixelAt(picture, x + dx, y + dy) & 0xFFu) > 0xA0u)
                return true;
    return false;
}
}

TEST(SolvaneHostEnvelopeViews, AttackDragIsOneGestureAndDelaysThePeakMixerFollowsTheHost)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kFixtureDocument);
    const std::string events = (dir / "events.txt").string();
    // Attack 0.1 (point 2 at x = 40 + int(0.1 / 3 * 400) = 53), decay 0.3, release 0.2,
    // sustain full; the path's points at the centre but point 3 at (0.9, 0.1), near the top.
    std::string timed = "0 set ATTACK_ENV_VCA 0.1\n0 set DECAY_ENV_VCA 0.3\n0 set SUSTAIN_ENV_VCA 1\n"
                        "0 set RELEASE_ENV_VCA 0.2\n";
    for (int p = 0; p < 5; ++p)
        timed += "0 set MIXER_ENV_PX" + std::to_string(p) + (p == 2 ? " 0.9\n" : " 0.5\n") + "0 set MIXER_ENV_PY" +
                 std::to_string(p) + (p == 2 ? " 0.1\n" : " 0.5\n");
    // A note before and a note after the attack drag; the host moves point 3 to (0.2, 0.8),
    // near the bottom, after the mixer drag.
    timed += "1.0 note 60 2.0 100\n5.0 note 60 2.0 100\n8.5 set MIXER_ENV_PX2 0.2\n8.5 set MIXER_ENV_PY2 0.8\n";
    SolvaneTest::WriteBytes(events, timed);
    const std::string snapshot = (dir / "editor.ppm").string();
    const std::string wav = (dir / "out.wav").string();

    // The attack point 70 pixels right at 3.5 s (about 0.62: a third of a second on the attack law); mixer point 3 from (596, 76) 30 pixels down at 7.5 s.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --rate 48000 --events '" + events +
                        "' --editor-event '3.5 drag 53 72 123 72' --editor-event '7.5 drag 596 76 596 106' "
                        "--tail 1.5 --block 256 --editor-snapshot '" + snapshot + "' '" + bundle + "' '" + wav + "'");
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_TRUE(std::filesystem::exists(snapshot)) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"))
        std::filesystem::copy_file(snapshot, std::string(keep) + "/hosted-envelope-views.ppm",
                                   std::filesystem::copy_options::overwrite_existing);

    const std::vector<std::string> attack = EditsOf(run.mOutput, "ATTACK_ENV_VCA");
    ExpectOneGesture(attack, run.mOutput);
    // 53 + 70 - 40 pixels of a 133.3-pixel stage.
    EXPECT_NEAR(LastValue(attack), 83.0 / (400.0 / 3.0), 0.02) << run.mOutput;

    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    ASSERT_EQ(sound.mRate, 48000);
    const double before = TimeToPeak(sound.mLeft, 48000, 1.0, 2.0);
    const double after = TimeToPeak(sound.mLeft, 48000, 5.0, 2.0);
    std::printf("time to 90%% of the peak: %.2f s before the drag, %.2f s after\n", before, after);
    EXPECT_GE(before, 0.0);
    EXPECT_GT(after, before + 0.15) << "time to peak before " << before << " s, after " << after << " s";

    const std::vector<std::string> px = EditsOf(run.mOutput, "MIXER_ENV_PX2");
    const std::vector<std::string> py = EditsOf(run.mOutput, "MIXER_ENV_PY2");
    ExpectOneGesture(px, run.mOutput);
    ExpectOneGesture(py, run.mOutput);
    // Down on screen: X falls and Y grows by 30 / 233 * 1.16.
    EXPECT_NEAR(LastValue(px), 0.9 - 0.149, 0.02) << run.mOutput;
    EXPECT_NEAR(LastValue(py), 0.1 + 0.149, 0.02) << run.mOutput;
    EXPECT_TRUE(EditsOf(run.mOutput, "MIXER_ENV_PX1").size() <= 1u) << "only point 3 moves";

    // After the host's move the segments run from the centre (596, 156) down to (596, 216).
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    ASSERT_GT(picture.mWidth, 0);
    EXPECT_TRUE(LineNear(picture, 596, 196));
    EXPECT_FALSE(LineNear(picture, 596, 130)) << "the line to the point's old place is gone";
}
#endif
