// Sound design tips in the built plug-in (tools/vst3-host --editor, Xvfb): with the tips shown
// and in edit mode, the X pointer enters a tip container and clicks its Edit button; the region
// lands in the instrument's own tip parameter, so the state saved afterwards opens a second
// editor with the control lit and left out of the veil, while the control without a tip stays
// veiled and unlit.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kControl = 0x606060;
constexpr uint32_t kUnlitBorder = 0x909090;
constexpr uint32_t kTipColour = 0x00E0FF;

// Two tip containers of 200 x 100 at (100, 100) and (400, 100), each around a control of
// 160 x 40 at (20, 40) inside it with a 2 px border; the Edit button in its default place (6, 6,
// 24 x 34 of the container). The buttons above show the tips and switch the edit mode.
std::string Container(const std::string& name, int x, const std::string& region)
{
    return "<highlightcontainer title=\"" + name + " bg\" x=\"" + std::to_string(x) +
           "\" y=\"100\" w=\"200\" h=\"100\" highlight-method=\"border\" highlight-color=\"0xFF00E0FF\">"
           "<multiple_params title=\"highlight-on\" param=\"TipsShown\"/>"
           "<multiple_params title=\"highlight-edit\" param=\"TipsEdit\"/>"
           "<multiple_params title=\"highlight-hover\" param=\"TipsHover\"/>"
           "<multiple_params title=\"highlighted-region\" param=\"" + region + "\"/>"
           "<smartcomponent title=\"" + name + "\" x=\"20\" y=\"40\" w=\"160\" h=\"40\" bg-color=\"0xFF606060\" "
           "border=\"1\" border-thickness=\"2\" border-color=\"0xFF909090\"/></highlightcontainer>";
}

const std::string kDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF303030\">"
    "<highlight_overlay title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0x80000000\" "
    "intercept-mouse=\"0\" hide=\"1\" leds=\"Show\"/>"
    "<buttoncontrolled title=\"Show\" x=\"20\" y=\"20\" w=\"100\" h=\"30\" param=\"TipsShown\" "
    "bg-color=\"0xFF505050\" bg-active-color=\"0xFF50A050\"/>"
    "<buttoncontrolled title=\"Edit\" x=\"140\" y=\"20\" w=\"100\" h=\"30\" param=\"TipsEdit\" "
    "bg-color=\"0xFF505050\" bg-active-color=\"0xFF5050A0\"/>" +
    Container("Cut", 100, "Highlight_CUTOFF_FILTER") + Container("Rez", 400, "Highlight_RESONANCE_FILTER") +
    "</components><actions>"
    "<connect title=\"Veil\" src=\"Show\" signal=\"ToggleStatus\" dest=\"Highlight Overlay\" slot=\"OpenOrClose\"/>"
    "</actions></rootnode>";

SolvaneTest::ToolRun Host(const std::string& arguments)
{
    return SolvaneTest::RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_VST3_HOST_TOOL) + "' " + arguments);
}

}

TEST(SolvaneHostTips, RegionSetInTheEditorSurvivesSavedState)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string edited = (dir / "edited.ppm").string();
    const std::string state = (dir / "tips.state").string();

    // Tips on, edit mode on, the pointer into the first container (its Edit button shows), a
    // click on the Edit button at (118, 123).
    const SolvaneTest::ToolRun run =
        Host("--realtime --editor --block 256 --tail 4 --editor-event '1.0 click 70 35' "
             "--editor-event '1.5 click 190 35' --editor-event '2.0 click 200 160' "
             "--editor-event '2.6 click 118 123' --editor-event '3.4 grab " + edited + "' --save-state '" + state +
             "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    SolvaneTest::KeepPicture(edited, "hosted-tips-edited.ppm");
    const SolvaneTest::Picture editing = SolvaneTest::ReadPpm(edited);
    ASSERT_GT(editing.mWidth, 0) << run.mOutput;
    EXPECT_EQ(SolvaneTest::PixelAt(editing, 200, 141), kTipColour) << "the border lights once the tip is set";
    EXPECT_EQ(SolvaneTest::PixelAt(editing, 200, 160), kControl) << "the tipped control is out of the veil";

    // A second process restores the state: the tips show at once (kept with the instance), the
    // tip is there, edit mode is not (never saved).
    const std::string reloaded = (dir / "reloaded.ppm").string();
    const SolvaneTest::ToolRun again =
        Host("--realtime --editor --block 256 --tail 1.5 --load-state '" + state + "' --editor-snapshot '" +
             reloaded + "' '" + bundle + "' '" + (dir / "again.wav").string() + "'");
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    SolvaneTest::KeepPicture(reloaded, "hosted-tips-reloaded.ppm");
    const SolvaneTest::Picture restored = SolvaneTest::ReadPpm(reloaded);
    ASSERT_GT(restored.mWidth, 0) << again.mOutput;

    struct Point
    {
        const char* mWhat;
        int mX;
        int mY;
        uint32_t mExpected;
    };
    const Point points[] = {
        {"tipped control's border", 200, 141, kTipColour},
        {"tipped control", 200, 160, kControl},
        {"untipped control's border, under the veil", 500, 141, kUnlitBorder},
        {"untipped control, under the veil", 500, 160, kControl},
        {"background, under the veil", 60, 300, kBackground},
    };
    for (const Point& p : points)
    {
        const uint32_t seen = SolvaneTest::PixelAt(restored, p.mX, p.mY);
        if (std::string(p.mWhat).find("under the veil") != std::string::npos)
        {
            // Half-black veil: each channel at half of what is beneath, within a step (the
            // veil darkens, it does not paint over).
            for (int shift : {16, 8, 0})
            {
                const int beneath = static_cast<int>(p.mExpected >> shift & 0xFF);
                const int channel = static_cast<int>(seen >> shift & 0xFF);
                EXPECT_NEAR(channel, beneath / 2, 2) << p.mWhat << " " << std::hex << seen;
            }
        }
        else
            EXPECT_EQ(seen, p.mExpected) << p.mWhat << " " << std::hex << seen;
    }
}
#endif
