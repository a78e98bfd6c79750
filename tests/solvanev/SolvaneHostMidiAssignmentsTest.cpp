// The shipped editor's MIDI assignments in JUCE's VST 3 hosting (tools/vst3-host --editor
// --realtime) on an X server of its own, as a new user meets them at the fresh 80 %: "MIDI Assign"
// on, "MIDI" opens the "MIDI Assignments" panel, "Learn a control..." and Return take the control
// under the pointer (Synth Mode, the first), controller 20 arrives and is learned; Close ends
// learning, the learned row's Max is dragged 30 px down; the menu beside the configuration name
// saves it as "Live" (typed in the save popup), switches to "Default" and back. The next session,
// the bundle read-only, opens with "Live" current and its rows.
//
// At 80 % (doc x 0.8): "MIDI Assign" (901, 26), "MIDI" (960, 26), the menu button (966, 9); the
// panel, centred, has "Learn a control..." at (765, 191), Close at (886, 191) and its rows of 23 px
// from y 239, Max in x 842..971.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
std::string At(const std::string& time, const std::string& action)
{
    return " --editor-event '" + time + " " + action + "'";
}

std::string Downs(double from, int count)
{
    std::string events;
    for (int i = 0; i < count; ++i)
        events += At(std::to_string(from + 0.1 * i), "key Down");
    return events;
}

// The user configurations' file the session leaves in the data folder.
std::string SavedConfigurations(const SolvaneTest::OwnBundle& bundle)
{
    return SolvaneTest::ReadBytes(bundle.DataFolder() + "/tmp/plugin.prefmidi.xml");
}
}

TEST(SolvaneHostMidiAssignments, LearnFromTheListLowerTheMaxSaveAsLiveSwitchAndComeBack)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string events = bundle.File("cc.txt");
    SolvaneTest::WriteBytes(events, "5.0 midi 176 20 100\n");
    const std::string learned = bundle.File("learned.ppm");
    const std::string live = bundle.File("live.ppm");
    // Three looks at the panel after the switch back: a loaded machine may paint it late.
    const std::string live2 = bundle.File("live2.ppm");
    const std::string live3 = bundle.File("live3.ppm");
    const std::string arguments =
        At("0.8", "click 901 26") + At("1.2", "click 960 26") + At("2.6", "click 765 191") + At("3.6", "key Return") +
        At("5.4", "grab " + learned) + At("5.6", "click 886 191") + At("6.1", "click 960 26") +
        At("6.6", "drag 906 527 906 557") + At("7.5", "click 886 191") + At("8.0", "click 966 9") +
        At("8.8", "key Down") + At("9.2", "key Return") + At("10.0", "key ctrl+a") + At("10.2", "key shift+l") +
        At("10.3", "key i") + At("10.4", "key v") + At("10.5", "key e") + At("11.2", "key Return") +
        At("12.4", "click 966 9") + Downs(12.6, 5) + At("13.6", "key Return") + At("15.5", "click 966 9") +
        Downs(15.7, 6) + At("16.7", "key Return") + At("17.2", "click 960 26") + At("17.8", "grab " + live) +
        At("18.6", "grab " + live2) + At("19.4", "grab " + live3) + " --events '" + events + "' --tail 20.0";
    const SolvaneTest::ToolRun first = SolvaneTest::RunHostToolOnOwnScreen(
        SOLVANE_VST3_HOST_TOOL, 300, "--realtime --editor" + arguments + " '" + bundle.Path() + "' '" + bundle.File("a.wav") + "'");
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    ASSERT_NE(first.mOutput.find("editor open 1200 x 780"), std::string::npos) << first.mOutput;

    // Saved at the session's end: "Live" current, holding the learned controller with its max at
    // round(0.70 x 127) = 89 / 127; "Default" kept as the factory has it.
    const std::string saved = SavedConfigurations(bundle);
    EXPECT_NE(saved.find("<defaultmidiconfig name=\"Live\"/>"), std::string::npos) << saved;
    const std::size_t liveAt = saved.find("<midiconfig name=\"Live\">");
    ASSERT_NE(liveAt, std::string::npos) << saved;
    const std::string liveConfig = saved.substr(liveAt, saved.find("</midiconfig>", liveAt) - liveAt);
    EXPECT_NE(liveConfig.find("controller=\"20\" channel=\"0\" paramid=\"0\" min=\"0.000000\" max=\"0.700787\""),
              std::string::npos)
        << liveConfig;
    const std::size_t defaultAt = saved.find("<midiconfig name=\"Default\">");
    ASSERT_NE(defaultAt, std::string::npos);
    EXPECT_EQ(saved.substr(defaultAt, saved.find("</midiconfig>", defaultAt) - defaultAt).find("controller=\"20\""),
              std::string::npos);

    // "Default" has twelve rows; the learned one makes a thirteenth (row 12, y 515..538), there
    // before the switch and again after the switch back.
    const SolvaneTest::Picture before = SolvaneTest::ReadPpm(learned);
    const SolvaneTest::Picture after = SolvaneTest::ReadPpm(live);
    ASSERT_EQ(before.mWidth, 1200);
    ASSERT_EQ(after.mWidth, 1200);
    EXPECT_GT(SolvaneTest::BrightPixels(before, 290, 516, 920, 538), 20) << "no learned row";
    EXPECT_GT(SolvaneTest::BrightPixels(after, 290, 516, 920, 538), 20) << "no thirteenth row in Live";

    // The next session over the same data, nothing written into the bundle.
    std::filesystem::permissions(bundle.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Three looks: a loaded machine may fill and paint the panel late.
    const std::string again = bundle.File("again.ppm");
    const std::string again2 = bundle.File("again2.ppm");
    const std::string again3 = bundle.File("again3.ppm");
    // The welcome tour's offer stays made in the saved settings, so it cannot cover the panel.
    {
        const std::string settings = bundle.DataFolder() + "/tmp/plugin.pref.xml";
        std::string text = SolvaneTest::ReadBytes(settings);
        const std::size_t end = text.rfind("</rootnode>");
        if (end != std::string::npos && text.find("StartTutoOnLaunch") == std::string::npos)
        {
            text.insert(end, "\t<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n");
            SolvaneTest::WriteBytes(settings, text);
        }
    }
    const SolvaneTest::ToolRun next = SolvaneTest::RunHostToolOnOwnScreen(
        SOLVANE_VST3_HOST_TOOL, 120,
        "--realtime --editor" + At("1.0", "click 960 26") + At("2.0", "grab " + again) + At("3.2", "grab " + again2) +
            At("4.6", "grab " + again3) + " --tail 5.0 '" + bundle.Path() + "' '" + bundle.File("b.wav") + "'");
    std::filesystem::permissions(bundle.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(next.mExit, 0) << next.mOutput;
    // The same panel as before the session ended: "Live" and its rows, in the closest pair of looks.
    std::vector<SolvaneTest::Picture> ended;
    for (const std::string& name : {live, live2, live3})
    {
        ended.push_back(SolvaneTest::ReadPpm(name));
        ASSERT_EQ(ended.back().mWidth, 1200);
    }
    SolvaneTest::Picture reopened;
    int changed = -1;
    for (const std::string& name : {again, again2, again3})
    {
        SolvaneTest::Picture look = SolvaneTest::ReadPpm(name);
        ASSERT_EQ(look.mWidth, 1200);
        for (const SolvaneTest::Picture& end : ended)
        {
            const int c = SolvaneTest::ChangedPixels(end, look, 276, 240, 924, 540);
            if (changed < 0 || c < changed)
            {
                changed = c;
                reopened = look;
            }
        }
    }
    EXPECT_LT(changed, 200);
    EXPECT_GT(SolvaneTest::BrightPixels(reopened, 290, 516, 920, 538), 20) << "Live's rows are not back";
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        for (const std::string& name : {learned, live, live2, live3, again, again2, again3})
            std::filesystem::copy_file(name, std::string(keep) + "/midi-" + std::filesystem::path(name).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
}
#endif
