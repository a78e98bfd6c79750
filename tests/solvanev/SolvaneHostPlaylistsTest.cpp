// The playlists as a musician meets them in JUCE's VST 3 hosting (tools/vst3-host --editor) on an
// X server of its own, over the bundle's factory presets: BROWSE, "Playlists", a concert "Gig"
// (songs live in a concert), "+ Song" named
// "Verse", two presets dragged in from the result list (the copy warning the first time, turned
// off with its checkbox), the second entry renamed "Pad" by a double click, Ctrl+C and Ctrl+V on
// the first, the copy deleted after the question. A second session shows the same song.
//
// At 80 % on a 1600 x 1200 screen: the BROWSE tab is at (569, 59), "Playlists" (114, 242),
// "+ New concert" (114, 298),
// "+ Song" (1051, 159) under the concert's head; the song's header row is at y 190, its entries
// at y 210, 231 and 252;
// the first two result rows at (300, 192) and (300, 215); the popup's checkbox at (459, 420) and
// its Ok button at (710, 420) for the warning, (711, 390) for a one-line question.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "HostedEditorSession.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::OwnBundle;
using namespace SolvaneTest::EditorSession;

// The song's rows in the playlist panel.
constexpr int kRowsLeft = 822, kRowsTop = 180, kRowsRight = 1180, kRowsBottom = 263;
}

TEST(SolvaneHostPlaylists, ASongIsMadeFilledEditedAndKeptForTheNextSession)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor.
    const SolvaneTest::ToolRun run = Host(
        bundle, Event("1 click 569 59") + Event("12 click 114 242") + Event("14 click 114 298") + Event("16 key shift+g") +
                    Event("16.3 key i") + Event("16.6 key g") + Event("17.2 key Return") + Event("19 click 1051 159") +
                    Event("21 key shift+v") + Event("21.3 key e") + Event("21.6 key r") + Event("21.9 key s") +
                    Event("22.2 key e") + Event("23 key Return") + Grab(bundle, "25", "named.ppm") +
                    Event("26 drag 300 192 950 193") + Grab(bundle, "29", "warn.ppm") + Event("30 click 459 420") +
                    Event("30.6 click 710 420") + Event("32 drag 300 215 950 216") + Grab(bundle, "35", "two.ppm") +
                    Event("36 doubleclick 950 231") + Event("38 key shift+p") + Event("38.3 key a") +
                    Event("38.6 key d") + Event("39 key Return") + Event("42 click 950 210") +
                    Event("43 key ctrl+c") + Event("43.6 key ctrl+v") + Grab(bundle, "46", "pasted.ppm") +
                    Event("47 click 950 231") + Event("48 key Delete") + Grab(bundle, "49.5", "question.ppm") +
                    Event("50 click 711 390") + Grab(bundle, "53", "deleted.ppm") + " --tail 55");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture named = picture("named.ppm");
    const SolvaneTest::Picture warn = picture("warn.ppm");
    const SolvaneTest::Picture two = picture("two.ppm");
    const SolvaneTest::Picture pasted = picture("pasted.ppm");
    const SolvaneTest::Picture question = picture("question.ppm");
    const SolvaneTest::Picture deleted = picture("deleted.ppm");
    for (const SolvaneTest::Picture* p : {&named, &warn, &two, &pasted, &question, &deleted})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
    // The warning over the centre, the rows growing, the question, then one row fewer.
    EXPECT_GT(SolvaneTest::ChangedPixels(named, warn, 440, 305, 760, 440), 2000);
    EXPECT_GT(SolvaneTest::ChangedPixels(named, two, kRowsLeft, 200, kRowsRight, 242), 300);
    EXPECT_GT(SolvaneTest::ChangedPixels(two, pasted, kRowsLeft, 242, kRowsRight, kRowsBottom), 100);
    EXPECT_GT(SolvaneTest::ChangedPixels(pasted, question, 440, 305, 760, 410), 2000);
    EXPECT_GT(SolvaneTest::ChangedPixels(pasted, deleted, kRowsLeft, 242, kRowsRight, kRowsBottom), 100);

    // What the song holds, as the playlist file keeps it.
    const std::string file =
        SolvaneTest::ReadBytes(bundle.DataFolder() + "/User/Playlist/plugin.concert.xml");
    EXPECT_EQ(Count(file, "<playlist name=\"Verse\""), 1) << file;
    EXPECT_EQ(Count(file, "<preset name="), 2) << file;
    EXPECT_EQ(Count(file, "<preset name=\"Pad\""), 1) << file;

    // The next session shows the same rows.
    const SolvaneTest::ToolRun again =
        Host(bundle, Event("1 click 569 59") + Event("12 click 114 242") + Grab(bundle, "16", "again.ppm") +
                         " --tail 17");
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const SolvaneTest::Picture next = picture("again.ppm");
    ASSERT_EQ(next.mWidth, 1200) << again.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(next, kRowsLeft, kRowsTop, kRowsRight, kRowsBottom), 200);
    EXPECT_LT(SolvaneTest::ChangedPixels(deleted, next, kRowsLeft, kRowsTop, kRowsRight, kRowsBottom), 40);
}

// A preset exported through the settings menu (Export at (1060, 150), Export Preset... (930,
// 150), Return takes the proposed name in the documents folder) comes back through the
// playlist panel's Import (961, 159) and its chooser (the only file, double-clicked at (600,
// 445)) as the last entry of the new concert's song. The chooser opens in the documents folder,
// not in the host's working folder.
TEST(SolvaneHostPlaylists, AnExportedPresetImportedThroughThePlaylistPanelJoinsTheSong)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::filesystem::path home = bundle.File("home");
    std::filesystem::create_directories(home / "Documents");
    SolvaneTest::ScopedEnv homeEnv("HOME", home.string());
    const SolvaneTest::ToolRun run = Host(
        bundle, Event("1 click 569 59") + Event("10 click 1174 59") + Event("11.5 move 1060 150") +
                    Event("13 click 930 150") + Event("16 key Return") + Event("19 click 114 242") +
                    Event("21 click 114 298") + Event("23 key shift+g") + Event("23.3 key i") + Event("23.6 key g") +
                    Event("24.2 key Return") + Grab(bundle, "26", "concert.ppm") + Event("27 click 961 159") +
                    Grab(bundle, "30", "chooser.ppm") + Event("31 doubleclick 600 445") +
                    Grab(bundle, "35", "imported.ppm") + " --tail 36");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    std::vector<std::filesystem::path> archives;
    for (const auto& entry : std::filesystem::directory_iterator(home / "Documents"))
        archives.push_back(entry.path());
    ASSERT_EQ(archives.size(), 1u) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture concert = picture("concert.ppm"), chooser = picture("chooser.ppm"),
                               imported = picture("imported.ppm");
    for (const SolvaneTest::Picture* p : {&concert, &chooser, &imported})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
    SolvaneTest::KeepPicture(bundle.File("concert.ppm"), "playlist-import-concert.ppm");
    SolvaneTest::KeepPicture(bundle.File("chooser.ppm"), "playlist-import-chooser.ppm");
    SolvaneTest::KeepPicture(bundle.File("imported.ppm"), "playlist-import-imported.ppm");
    EXPECT_GT(SolvaneTest::ChangedPixels(concert, chooser, 300, 250, 900, 600), 20000) << "no chooser";
    EXPECT_GT(SolvaneTest::ChangedPixels(concert, imported, kRowsLeft, kRowsTop, kRowsRight, kRowsBottom), 300)
        << "no rows";
    const std::string file = SolvaneTest::ReadBytes(bundle.DataFolder() + "/User/Playlist/plugin.concert.xml");
    EXPECT_EQ(Count(file, "<playlist name="), 1) << file;
    EXPECT_EQ(Count(file, "<preset name=\"Init\""), 1) << file;
}
#endif
