// Concerts and the stage as a musician meets them in JUCE's VST 3 hosting (tools/vst3-host
// --editor) on an X server of its own, over the bundle's factory presets, at 100 %: BROWSE,
// "Playlists", "+ New concert" named "Gig" in the name dialog, two songs with presets dragged in
// from the result list, Save; then STAGE: a song and a preset clicked, Up, Down, "Next preset"
// and the concert menu. A second session at 60 % from the saved state opens on STAGE with the
// concert's songs, and BROWSE lists the same concert, marked current, and the name dialog.
//
// At 100 % every point is the document's own: the BROWSE tab (678, 74), STAGE (762, 74),
// "Playlists" (142, 301), "+ New concert" (142, 373), "+ Song" (1314, 199), the concert's Save
// (1329, 157) over its songs; the result rows at x 375, y 240, 269 and 298; the first song's
// header at y 241, the second's at y 325 (rows 26 high, 10 between songs); on STAGE the songs at x 246, the presets at x 726, one
// button every 60 from y 176, "Next preset" (840, 704) and the concert menu button (1384, 125).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "HostedEditorSession.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::OwnBundle;

// The least changed of a few looks against a reference: a loaded machine paints late.
int FewestChanged(const OwnBundle& bundle, const SolvaneTest::Picture& reference,
                  std::initializer_list<const char*> names, int x0, int y0, int x1, int y1)
{
    int fewest = -1;
    for (const char* name : names)
    {
        const SolvaneTest::Picture look = SolvaneTest::ReadPpm(bundle.File(name));
        if (look.mWidth != reference.mWidth)
            continue;
        const int changed = SolvaneTest::ChangedPixels(reference, look, x0, y0, x1, y1);
        if (fewest < 0 || changed < fewest)
            fewest = changed;
    }
    return fewest;
}

// A session longer than the tool's longest tail: a short note at 4 s, then 60 s.
constexpr const char* kLongRun = " --note 4,36,0.1,1 --tail 60";

// The song column and the preset column of the STAGE page, at 100 %.
constexpr int kSongsLeft = 24, kSongsRight = 468, kColumnsTop = 146, kColumnsBottom = 330;
constexpr int kPresetsLeft = 504, kPresetsRight = 948;
}

TEST(SolvaneHostStage, AConcertIsMadeSavedPlayedOnStageAndReopened)
{
    // The hosted session's steps (Host, Event, Grab, Count) for this test alone: the other files
    // of its unit keep names of their own.
    using namespace SolvaneTest::EditorSession;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string state = bundle.File("state");
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor; the
    // name dialog's look waits until it is painted (await).
    const SolvaneTest::ToolRun run = Host(
        bundle,
        Event("1 click 678 74") + Event("12 click 142 301") + Grab(bundle, "13.5", "none.ppm") +
            Event("14 click 142 373") + Event("14.1 await 560 420 940 560") + Grab(bundle, "15.5", "popup.ppm") + Event("16 key shift+g") +
            Event("16.3 key i") + Event("16.6 key g") + Event("17.2 key Return") + Grab(bundle, "18.5", "made.ppm") +
            Event("19 click 1314 199") + Event("21 key shift+v") + Event("21.3 key e") + Event("21.6 key r") +
            Event("21.9 key s") + Event("22.2 key e") + Event("22.8 key Return") + Event("24 drag 375 240 1187 241") +
            Event("27 click 574 525") + Event("27.6 click 887 525") + Event("29 drag 375 269 1187 269") +
            Event("32 click 1314 199") + Event("34 key shift+c") + Event("34.3 key h") + Event("34.6 key o") +
            Event("34.9 key r") + Event("35.2 key u") + Event("35.5 key s") + Event("36 key Return") +
            Event("37.5 drag 375 298 1187 325") + Event("40.5 click 1329 157") + Grab(bundle, "42", "list.ppm") +
            Event("43 click 762 74") + Grab(bundle, "45", "stage.ppm") + Grab(bundle, "46", "stage2.ppm") +
            Event("46.5 click 246 236") + Grab(bundle, "48.5", "song.ppm") + Grab(bundle, "49.5", "song2.ppm") +
            Event("50 click 246 176") + Event("51.5 click 726 236") + Grab(bundle, "53", "preset.ppm") +
            Event("53.5 key Up") + Grab(bundle, "55", "up.ppm") + Event("55.5 key Down") +
            Grab(bundle, "57", "down.ppm") + Event("57.5 click 840 704") + Grab(bundle, "59", "next.ppm") +
            Event("59.5 click 1384 125") + Grab(bundle, "61", "menu.ppm") + Grab(bundle, "62", "menu2.ppm") +
            Event("62.5 key Escape") + " --save-state '" + state + "'" + kLongRun);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture none = picture("none.ppm");
    const SolvaneTest::Picture popup = picture("popup.ppm");
    const SolvaneTest::Picture made = picture("made.ppm");
    const SolvaneTest::Picture list = picture("list.ppm");
    const SolvaneTest::Picture stage = picture("stage.ppm");
    const SolvaneTest::Picture song = picture("song.ppm");
    const SolvaneTest::Picture preset = picture("preset.ppm");
    const SolvaneTest::Picture menu = picture("menu.ppm");
    for (const SolvaneTest::Picture* p : {&none, &popup, &made, &list, &stage, &song, &preset, &menu})
        ASSERT_EQ(p->mWidth, 1500) << run.mOutput;
    // The name dialog over the centre, then the concert's row in the list.
    EXPECT_GT(SolvaneTest::ChangedPixels(none, popup, 560, 420, 940, 560), 3000);
    EXPECT_GT(SolvaneTest::ChangedPixels(none, list, 24, 400, 248, 480), 1000);
    // The stage shows two songs and the first song's presets; a click puts the second on stage
    // and a preset click lights that preset.
    EXPECT_GT(SolvaneTest::BrightPixels(stage, kSongsLeft, kColumnsTop, kSongsRight, kColumnsBottom), 500);
    EXPECT_GT(SolvaneTest::BrightPixels(stage, kPresetsLeft, kColumnsTop, kPresetsRight, kColumnsBottom), 500);
    EXPECT_GT(FewestChanged(bundle, stage, {"song.ppm", "song2.ppm"}, kPresetsLeft, kColumnsTop, kPresetsRight,
                            kColumnsBottom),
              500);
    EXPECT_GT(SolvaneTest::ChangedPixels(song, preset, kPresetsLeft, kColumnsTop, kPresetsRight, kColumnsBottom), 500);
    EXPECT_GT(FewestChanged(bundle, preset, {"menu.ppm", "menu2.ppm"}, 1200, 140, 1500, 260), 300);

    // What the concert holds, as its archive and the playlist file keep it.
    EXPECT_TRUE(std::filesystem::exists(bundle.DataFolder() + "/projects/Gig.vplst"));
    const std::string info = SolvaneTest::ReadBytes(bundle.DataFolder() + "/projects/project_info.xml");
    EXPECT_EQ(Count(info, "Gig"), 2) << info;
    const std::string file = SolvaneTest::ReadBytes(bundle.DataFolder() + "/User/Playlist/plugin.concert.xml");
    EXPECT_EQ(Count(file, "<playlist name=\"Verse\""), 1) << file;
    EXPECT_EQ(Count(file, "<playlist name=\"Chorus\""), 1) << file;
    EXPECT_EQ(Count(file, "<preset name="), 3) << file;

    // The next session, at 60 %, from the saved state: STAGE with the concert's songs, then
    // BROWSE's concerts with "Gig" marked, and the name dialog.
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "0.000000");
    const SolvaneTest::ToolRun again =
        Host(bundle, "--load-state '" + state + "'" + Grab(bundle, "12", "stage60.ppm") + Event("13 click 407 44") +
                         Event("20 click 85 181") + Grab(bundle, "22", "list60.ppm") + Event("23 click 85 224") +
                         Grab(bundle, "24.5", "popup60.ppm") + Event("25 key Escape") + Grab(bundle, "26.5", "closed60.ppm") +
                         " --tail 27");
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    ASSERT_NE(again.mOutput.find("editor open 900 x 585"), std::string::npos) << again.mOutput;
    const SolvaneTest::Picture stage60 = picture("stage60.ppm");
    const SolvaneTest::Picture list60 = picture("list60.ppm");
    const SolvaneTest::Picture popup60 = picture("popup60.ppm");
    const SolvaneTest::Picture closed60 = picture("closed60.ppm");
    for (const SolvaneTest::Picture* p : {&stage60, &list60, &popup60, &closed60})
        ASSERT_EQ(p->mWidth, 900) << again.mOutput;
    // 60 % of the 100 % columns.
    EXPECT_GT(SolvaneTest::BrightPixels(stage60, 15, 88, 280, 198), 200);
    EXPECT_GT(SolvaneTest::ChangedPixels(list60, popup60, 336, 252, 564, 336), 1000);
    EXPECT_GT(SolvaneTest::ChangedPixels(popup60, closed60, 336, 252, 564, 336), 1000);
    // The pictures go to <build>/screenshots, to be looked at.
    const std::filesystem::path shots = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    for (const char* name : {"popup.ppm", "list.ppm", "stage.ppm", "song.ppm", "preset.ppm", "menu.ppm", "stage60.ppm",
                             "list60.ppm", "popup60.ppm"})
        std::filesystem::copy_file(bundle.File(name), shots / (std::string("StageHosted_") + name),
                                   std::filesystem::copy_options::overwrite_existing);
    // Escape named nothing: still the one concert.
    const std::string infoAgain = SolvaneTest::ReadBytes(bundle.DataFolder() + "/projects/project_info.xml");
    EXPECT_EQ(Count(infoAgain, "<project "), Count(info, "<project ")) << infoAgain;
}
#endif
