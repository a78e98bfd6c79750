// The preset strip beside the page buttons as a musician meets it in JUCE's VST 3 hosting
// (tools/vst3-host --editor) on an X server of its own, over a presets folder of generated
// presets in the user's data folder: Next and Previous step through the list, the heart likes
// the preset (its row too), a preset of a newer version says so, and Save As writes a user
// preset that the list shows and a restart keeps, its name shown without the edit mark.
//
// At 80 % on a 1600 x 1200 screen the strip spans y 48 .. 70: Previous (656, 59), the name
// x 672 .. 952, Next (973, 59), the heart (1006, 59), Save As (1146, 59). The BROWSE tab is at
// (569, 59), the search bar (477, 107), the first result row (400, 195); the save popup's name
// field (760, 306) and its Save button (745, 500); the message popup spans x 440 .. 760,
// y 300 .. 450.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
using SolvaneTest::OwnBundle;

SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& arguments, const std::string& wav)
{
    return SolvaneTest::RunHostToolOnOwnScreen(SOLVANE_VST3_HOST_TOOL, 240, "--realtime " + arguments + " '" +
                                                                          bundle.Path() + "' '" + wav + "'");
}

std::string At(const std::string& time, const std::string& what) { return " --editor-event '" + time + " " + what + "'"; }

// Reddish pixels: the lit heart.
int Red(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            if (((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80)
                ++count;
        }
    return count;
}

// The bundle's Init, as a user preset "Toonewx" of a version this build does not know.
void WriteTooNewPreset(const std::string& presets)
{
    std::ifstream in(std::string(SOLVANE_VST3_BUNDLE) + "/Contents/preset/Solvane V3/Factory/Factory/Init");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The archive's fields as text: the name and bank, then instrument, designer and type
    // before four legacy fields and the factory flag; later the version text "3.x.y.z".
    const auto swap = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << text.substr(0, 300);
        text.replace(at, from.size(), to);
    };
    swap(" 4 Init 7 Factory ", " 7 Toonewx 4 Mine ");
    swap(" 0 0 0 0 1 0 ", " 0 0 0 0 0 0 ");
    swap(" 10 3.", " 10 9.");
    std::filesystem::create_directories(presets + "/Solvane V3/User/Mine");
    std::ofstream(presets + "/Solvane V3/User/Mine/Toonewx") << text;
}
}

TEST(SolvaneHostPresetToolbar, StepsLikesAndSavesAPresetARestartKeeps)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "xvfb-run is not installed";
    OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + presets + "' 60 > /dev/null").c_str()),
              0);
    WriteTooNewPreset(presets);
    if (HasFatalFailure())
        return;
    const auto grab = [&](const char* time, const char* name) { return At(time, "grab " + bundle.File(name)); };
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor.
    std::string events = At("1", "click 569 59") + grab("20", "first.ppm") + At("21", "click 973 59") +
                         grab("27", "next.ppm") + At("28", "click 656 59") + grab("34", "previous.ppm") +
                         At("35", "click 1006 59") + grab("40", "liked.ppm") + At("41", "click 973 59") +
                         At("47", "click 1146 59") + At("50", "click 760 306") + At("50.5", "key End");
    double t = 50.7;
    const auto key = [&](const std::string& name) {
        events += At(std::to_string(t), "key " + name);
        t += 0.15;
    };
    for (int i = 0; i < 30; ++i)
        key("BackSpace");
    for (const char* letter : {"m", "y", "s", "n", "d"})
        key(letter);
    events += grab("57", "typed.ppm") + At("58", "click 745 500") + grab("63", "saved.ppm") + At("64", "click 477 107");
    t = 65;
    for (const char* letter : {"t", "o", "o", "n", "e", "w", "x"})
    {
        events += At(std::to_string(t), std::string("key ") + letter);
        t += 0.3;
    }
    events += At("70", "doubleclick 400 195") + grab("76", "toonew.ppm");
    const std::string state = bundle.File("state.bin");
    const SolvaneTest::ToolRun run =
        Host(bundle, "--editor" + events + " --note 0.1,45,77,1 --tail 0.2 --save-state '" + state + "'",
             bundle.File("strip.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture first = picture("first.ppm"), next = picture("next.ppm"),
                               previous = picture("previous.ppm"), liked = picture("liked.ppm"),
                               typed = picture("typed.ppm"), saved = picture("saved.ppm"), toonew = picture("toonew.ppm");
    for (const SolvaneTest::Picture* p : {&first, &next, &previous, &liked, &typed, &saved, &toonew})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;

    // The name: Next shows another, Previous the first one again.
    EXPECT_GT(SolvaneTest::BrightPixels(first, 672, 48, 952, 70), 40) << "a name shows";
    EXPECT_GT(SolvaneTest::ChangedPixels(first, next, 672, 48, 952, 70), 100) << "Next shows another preset";
    EXPECT_LT(SolvaneTest::ChangedPixels(first, previous, 672, 48, 952, 70), 10) << "Previous shows the first one again";
    // The heart lights, in the strip and on the current preset's row.
    EXPECT_EQ(Red(previous, 992, 48, 1020, 70), 0);
    EXPECT_GT(Red(liked, 992, 48, 1020, 70), 10) << "the heart is lit";
    EXPECT_GT(SolvaneTest::ChangedPixels(previous, liked, 240, 160, 280, 590), 20) << "the row's heart shows";
    // Save As opened the popup, took the name and wrote a user preset the list shows at once.
    EXPECT_GT(SolvaneTest::ChangedPixels(saved, typed, 400, 250, 800, 530), 5000) << "the popup closed";
    const std::string file = presets + "/Solvane V3/User/User/mysnd";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GT(SolvaneTest::ChangedPixels(liked, saved, 672, 48, 952, 70), 100) << "the strip names the saved preset";
    // A preset of a newer version: the message popup opens over the page.
    EXPECT_GT(SolvaneTest::ChangedPixels(saved, toonew, 440, 300, 760, 450), 5000) << "the message shows";
    EXPECT_GT(SolvaneTest::BrightPixels(toonew, 440, 300, 760, 450), 300) << "its text reads";

    // A restart from the saved state shows the saved preset's name, without the edit mark,
    // and lists it.
    const SolvaneTest::ToolRun restart =
        Host(bundle,
             "--editor --load-state '" + state + "'" + At("1", "click 569 59") + grab("15", "restart.ppm") +
                 " --note 0.1,45,16,1 --tail 0.2",
             bundle.File("restart.wav"));
    ASSERT_EQ(restart.mExit, 0) << restart.mOutput;
    const SolvaneTest::Picture again = picture("restart.ppm");
    ASSERT_EQ(again.mWidth, 1200) << restart.mOutput;
    EXPECT_LT(SolvaneTest::ChangedPixels(saved, again, 672, 48, 952, 70), 10) << "the same name, no mark";
    EXPECT_TRUE(std::filesystem::exists(file));
}
#endif
