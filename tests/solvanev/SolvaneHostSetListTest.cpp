// A set list as a musician makes it in JUCE's VST 3 hosting (tools/vst3-host --editor), on an
// X server of its own, over the bundle's factory presets, at 100 %: BROWSE, "Playlists",
// "+ New concert" named "Gig" in the name dialog (the concert starts with an "Untitled Song"),
// "+ Song" named "Verse", three result rows dropped on each song, Save. A second host process on
// the same data folder finds the concert again on STAGE, and Previous/Next song and preset step
// through it while a held note after each step is measured: the sound changes at every step and
// is the same whenever the same preset is back.
//
// At 100 %: BROWSE (678, 74), STAGE (762, 74), "Playlists" (142, 301), "+ New concert"
// (142, 373), "+ Song" (1314, 199), the concert's Save (1329, 157); result rows at x 375 from
// y 240, one every 29; the first song's header at y 241, the second's at y 357 once the first
// holds three presets (rows 26 high, 10 between songs). On STAGE the first song at (246, 176);
// "Previous song" (132, 704), "Next song" (360, 704), "Previous preset" (612, 704), "Next preset"
// (840, 704).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "HostedEditorSession.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
// Named, with the test inside it: in a unity batch its helpers hide the other hosted tests' own.
namespace SetListHosted
{
using SolvaneTest::OwnBundle;

using SolvaneTest::EditorSession::Count;
using SolvaneTest::EditorSession::Event;
using SolvaneTest::EditorSession::Grab;
using SolvaneTest::EditorSession::Host;

struct Heard
{
    double mCentroid = 0.0;
    double mLevelDb = -200.0;
};

// A held note's first third of a second, from 0.15 s after it began.
Heard Measure(const SolvaneTest::Wav& wav, double noteStart)
{
    const std::size_t begin = static_cast<std::size_t>((noteStart + 0.15) * wav.mRate);
    const std::size_t n = 16384;
    Heard heard;
    if (begin + n > wav.mLeft.size())
        return heard;
    heard.mCentroid = SolvaneTest::SpectralCentroid(wav.mLeft, begin, n, wav.mRate);
    const std::vector<float> part(wav.mLeft.begin() + static_cast<std::ptrdiff_t>(begin),
                                  wav.mLeft.begin() + static_cast<std::ptrdiff_t>(begin + n));
    heard.mLevelDb = 20.0 * std::log10(std::max(SolvaneTest::Rms(part), 1e-10));
    return heard;
}

// Two sounds differ when their brightness or their level does, clearly.
bool Differ(const Heard& a, const Heard& b)
{
    return std::abs(a.mCentroid - b.mCentroid) > 0.06 * std::max(a.mCentroid, b.mCentroid) ||
           std::abs(a.mLevelDb - b.mLevelDb) > 1.5;
}

// How far apart two sounds are: brightness as a ratio, level in steps of 6 dB. A preset's free
// modulation moves its brightness by a few per cent from one note to the next.
double Distance(const Heard& a, const Heard& b)
{
    return std::abs(std::log(a.mCentroid / b.mCentroid)) + std::abs(a.mLevelDb - b.mLevelDb) / 6.0;
}

// A repeat sounds as its preset did, and nearer to it than to any of the other five.
bool SoundsAs(const std::vector<Heard>& heard, std::size_t repeat, std::size_t preset)
{
    const Heard& r = heard[repeat];
    if (std::abs(r.mCentroid - heard[preset].mCentroid) > 0.12 * heard[preset].mCentroid ||
        std::abs(r.mLevelDb - heard[preset].mLevelDb) > 1.0)
        return false;
    for (std::size_t other = 0; other < 6; ++other)
        if (other != preset && Distance(r, heard[other]) <= Distance(r, heard[preset]))
            return false;
    return true;
}

// The pictures go to <build>/screenshots, to be looked at.
void Keep(const OwnBundle& bundle, std::initializer_list<const char*> names)
{
    const std::filesystem::path shots = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    for (const char* shot : names)
        if (std::filesystem::exists(bundle.File(shot)))
            std::filesystem::copy_file(bundle.File(shot), shots / (std::string("SetList_") + shot),
                                       std::filesystem::copy_options::overwrite_existing);
}

// One member of a ZIP archive as text, through unzip; empty when it is not there.
std::string ZipMember(const std::string& archive, const std::string& member)
{
    std::string text;
    const std::string command = "unzip -p '" + archive + "' '" + member + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// Where a part first stands in a text, or npos.
std::size_t At(const std::string& text, const std::string& part) { return text.find(part); }

// Files anywhere below a folder whose names begin with a text.
int CountFilesNamed(const std::filesystem::path& folder, const std::string& start)
{
    int n = 0;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            n += entry.is_regular_file() && entry.path().filename().string().rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

int CountFolders(const std::filesystem::path& folder)
{
    int n = 0;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            n += entry.is_directory() ? 1 : 0;
    return n;
}

// The song column, the preset column and the line above the preset name on STAGE, at 100 %.
constexpr int kSongsLeft = 24, kSongsRight = 468, kColumnsTop = 146, kColumnsBottom = 330;
constexpr int kPresetsLeft = 504, kPresetsRight = 948;

TEST(SolvaneHostSetList, AConcertOfTwoSongsIsMadeSavedReopenedAndSteppedWithTheSoundFollowing)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor.
    std::string make = Event("1 click 678 74") + Event("12 click 142 301") + Grab(bundle, "13", "browse-before.ppm") +
                       Event("13.5 click 762 74") + Grab(bundle, "15", "stage-before.ppm") + Event("15.5 click 678 74") +
                       Event("16.5 click 142 373") + Event("16.6 await 560 420 940 560") +
                       Grab(bundle, "17.3", "name.ppm") + Event("18 key shift+g") + Grab(bundle, "18.2", "typed.ppm") + Event("18.3 key i") +
                       Event("18.6 key g") + Event("19.2 key Return") + Event("21 click 1314 199") +
                       Event("23 key shift+v") + Event("23.3 key e") + Event("23.6 key r") + Event("23.9 key s") +
                       Event("24.2 key e") + Event("24.8 key Return") +
                       // The first drop brings the copy warning: "Do not warn me again", Ok.
                       Event("26 drag 375 240 1187 241") + Event("29 click 574 525") + Event("29.6 click 887 525") +
                       Event("31 drag 375 269 1187 241") + Event("33.5 drag 375 298 1187 241") +
                       Event("36 drag 375 327 1187 357") + Event("38.5 drag 375 356 1187 357") +
                       Event("41 drag 375 385 1187 357") + Event("44 click 1329 157") +
                       Grab(bundle, "46", "browse-after.ppm") + Event("47 click 762 74") +
                       Grab(bundle, "49", "stage-made.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, make + " --note 4,36,0.1,1 --tail 52");
    const auto keep = [&](std::initializer_list<const char*> names) { Keep(bundle, names); };
    keep({"browse-before.ppm", "stage-before.ppm", "name.ppm", "browse-after.ppm", "stage-made.ppm"});
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    // The concert as the projects folder and the playlist file keep it: two songs, six copies.
    ASSERT_TRUE(std::filesystem::exists(bundle.DataFolder() + "/projects/Gig.vplst"));
    const std::string file = SolvaneTest::ReadBytes(bundle.DataFolder() + "/User/Playlist/plugin.concert.xml");
    EXPECT_EQ(Count(file, "<playlist name="), 2) << file;
    EXPECT_EQ(Count(file, "<playlist name=\"Verse\""), 1) << file;
    EXPECT_EQ(Count(file, "<preset name="), 6) << file;

    // Before: every empty column carries its one-line hint; after, the songs and presets.
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture stageBefore = picture("stage-before.ppm");
    const SolvaneTest::Picture stageMade = picture("stage-made.ppm");
    const SolvaneTest::Picture name = picture("name.ppm");
    const SolvaneTest::Picture browseBefore = picture("browse-before.ppm");
    const SolvaneTest::Picture browseAfter = picture("browse-after.ppm");
    for (const SolvaneTest::Picture* p : {&stageBefore, &stageMade, &name, &browseBefore, &browseAfter})
        ASSERT_EQ(p->mWidth, 1500) << run.mOutput;
    // The hints' line of each column, under its head.
    EXPECT_GT(SolvaneTest::BrightPixels(stageBefore, kSongsLeft, 60, kSongsRight, 92), 100);
    EXPECT_GT(SolvaneTest::BrightPixels(stageBefore, kPresetsLeft, 60, kPresetsRight, 92), 100);
    EXPECT_GT(SolvaneTest::BrightPixels(stageBefore, 984, 64, 1480, 96), 100);
    EXPECT_GT(SolvaneTest::BrightPixels(stageMade, kSongsLeft, kColumnsTop, kSongsRight, kColumnsBottom), 200);
    EXPECT_GT(SolvaneTest::BrightPixels(stageMade, kPresetsLeft, kColumnsTop, kPresetsRight, kColumnsBottom), 500);
    // The name dialog over the centre, and the two songs with their presets on BROWSE.
    EXPECT_GT(SolvaneTest::ChangedPixels(browseBefore, name, 560, 420, 940, 560), 3000);
    // BROWSE's empty concert list says how to start one (grey text on the flat card), and the
    // first concert's row covers it.
    const uint32_t card = SolvaneTest::PixelAt(browseBefore, 30, 520);
    int hint = 0;
    for (int y = 404; y < 462; ++y)
        for (int x = 24; x < 240; ++x)
            hint += SolvaneTest::PixelAt(browseBefore, x, y) != card ? 1 : 0;
    EXPECT_GT(hint, 300) << "the empty concert list's hint";
    EXPECT_GT(SolvaneTest::ChangedPixels(browseBefore, browseAfter, 24, 404, 240, 462), 2000);
    // The field takes the keys at once: the first key typed shows in it (the caret blinks, so
    // it is no sign to look for).
    const SolvaneTest::Picture typed = picture("typed.ppm");
    ASSERT_EQ(typed.mWidth, 1500);
    const int glyph = SolvaneTest::ChangedPixels(name, typed, 568, 474, 620, 504);
    std::printf("the typed G changed %d pixels of the field\n", glyph);
    EXPECT_GT(glyph, 60) << "the first key did not reach the field";
    EXPECT_GT(SolvaneTest::ChangedPixels(browseBefore, browseAfter, 1030, 220, 1480, 470), 3000);

    // The next host process on the same data folder, no saved state: STAGE has the concert. A
    // note is held after each step, well after the click.
    struct Step
    {
        const char* mClick;
        double mNote;
    };
    const std::vector<Step> steps{
        {"11 click 246 176", 12.0},   // the first song: its first preset
        {"14 click 840 704", 15.0},   // next preset
        {"17 click 840 704", 18.0},   // next preset
        {"20 click 360 704", 21.0},   // next song: its first preset
        {"23 click 840 704", 24.0},   // next preset
        {"26 click 840 704", 27.0},   // next preset
        {"29 click 132 704", 30.0},   // previous song: the first song's first preset again
        {"32 click 360 704", 33.0},   // next song: the second song's first preset again
        {"35 click 612 704", 36.0},   // previous preset: back over the boundary, the first song's last
    };
    std::string play = Event("8 click 762 74") + Grab(bundle, "10", "stage-reopened.ppm");
    for (const Step& step : steps)
        play += Event(step.mClick) + " --note " + std::to_string(step.mNote) + ",60,1.4,100";
    play += Grab(bundle, "38", "stage-stepped.ppm") + " --tail 2";
    const SolvaneTest::ToolRun again = Host(bundle, play);
    keep({"stage-reopened.ppm", "stage-stepped.ppm"});
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    EXPECT_EQ(again.mOutput.find("editor event failed"), std::string::npos) << again.mOutput;
    const SolvaneTest::Picture reopened = picture("stage-reopened.ppm");
    const SolvaneTest::Picture stepped = picture("stage-stepped.ppm");
    ASSERT_EQ(reopened.mWidth, 1500) << again.mOutput;
    ASSERT_EQ(stepped.mWidth, 1500) << again.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(reopened, kSongsLeft, kColumnsTop, kSongsRight, kColumnsBottom), 200);
    EXPECT_GT(SolvaneTest::ChangedPixels(reopened, stepped, kPresetsLeft, kColumnsTop, kPresetsRight, kColumnsBottom),
              500);

    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(bundle.File("play.wav"));
    ASSERT_EQ(wav.mRate, 48000);
    std::vector<Heard> heard;
    std::string numbers;
    for (const Step& step : steps)
    {
        heard.push_back(Measure(wav, step.mNote));
        numbers += std::to_string(heard.back().mCentroid) + " Hz " + std::to_string(heard.back().mLevelDb) + " dB\n";
    }
    for (const Heard& h : heard)
        EXPECT_GT(h.mLevelDb, -50.0) << numbers;
    // Six presets, each heard differently from the one before it; the first song's three
    // differ from one another, and so do the second's.
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_TRUE(Differ(heard[i - 1], heard[i])) << "step " << i << "\n" << numbers;
    EXPECT_TRUE(Differ(heard[0], heard[2])) << numbers;
    EXPECT_TRUE(Differ(heard[3], heard[5])) << numbers;
    // Back on a preset, its sound is back.
    EXPECT_TRUE(SoundsAs(heard, 6, 0)) << numbers;
    EXPECT_TRUE(SoundsAs(heard, 7, 3)) << numbers;
    EXPECT_TRUE(SoundsAs(heard, 8, 2)) << numbers;

}

// The musician's issue: a result row dropped on "+ New concert" starts a concert (the name
// dialog, then a concert whose song holds that preset); then, in the playlist panel, an entry
// renamed by a double click, dragged above the others and another removed with Delete, the song
// renamed by a double click, two songs added, one dragged to the top and the other removed, and
// the concert saved. The archive and the playlist file hold each change, and the next host
// process shows the same list. At 100 %: entries 26 apart under their song's header, songs 12
// apart; the question's Ok at (889, 487).
TEST(SolvaneHostSetList, ADropOnNewConcertStartsOneAndItsEditsAreSavedAndFoundAgain)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string edit =
        Event("1 click 678 74") + Event("12 click 142 301") + Grab(bundle, "13", "edit-browse.ppm") +
        // The first result row onto "+ New concert": the name dialog, "Gig".
        Event("14 drag 375 240 142 373") + Event("14.1 await 560 420 940 560") + Grab(bundle, "15.5", "edit-name.ppm") +
        Event("16 type Gig") + Event("17.2 key Return") + Grab(bundle, "19.5", "edit-made.ppm") +
        // Two more rows onto the song's header, each at its top (the copy warning the first time).
        Event("20 drag 375 269 1187 241") + Grab(bundle, "22.5", "edit-warn.ppm") + Event("23 click 574 525") +
        Event("23.6 click 887 525") + Event("25 drag 375 298 1187 241") + Grab(bundle, "27.5", "edit-three.ppm") +
        // The last entry (the dropped one) renamed, then dragged to the top.
        Event("28 doubleclick 1187 319") + Event("29.5 type Opener") + Event("31.5 key Return") +
        Grab(bundle, "33", "edit-renamed.ppm") + Event("33.5 drag 1187 319 1187 260") +
        Grab(bundle, "36", "edit-moved.ppm") +
        // The last entry removed: Delete, and Ok to the question.
        Event("36.5 click 1187 319") + Event("37 key Delete") + Grab(bundle, "38", "edit-question.ppm") +
        Event("38.5 click 889 487") + Grab(bundle, "40.5", "edit-removed.ppm") +
        // The song renamed "Intro", two songs added, "Verse" dragged to the top, "Outro" removed.
        Event("41 doubleclick 1187 241") + Event("42.5 type Intro") + Event("44 key Return") +
        Grab(bundle, "46", "edit-song-renamed.ppm") + Event("46.5 click 1314 199") + Event("48 type Verse") +
        Event("49.5 key Return") + Event("51 click 1314 199") + Event("52.5 type Outro") + Event("54 key Return") +
        Grab(bundle, "56", "edit-songs.ppm") + Event("56.5 drag 1187 331 1187 235") +
        Grab(bundle, "59", "edit-songs-moved.ppm") + Event("59.5 click 1187 369") + Event("60 key Delete") +
        Grab(bundle, "61", "edit-question2.ppm") + Event("61.5 click 889 487") +
        Grab(bundle, "63.5", "edit-songs-removed.ppm") + Event("64 click 1329 157") + Grab(bundle, "66", "edit-saved.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, edit + " --note 10,36,0.1,1 --tail 58");
    const auto keep = [&](std::initializer_list<const char*> names) { Keep(bundle, names); };
    keep({"edit-browse.ppm", "edit-name.ppm", "edit-made.ppm", "edit-warn.ppm", "edit-three.ppm", "edit-renamed.ppm",
          "edit-moved.ppm", "edit-question.ppm", "edit-removed.ppm", "edit-song-renamed.ppm", "edit-songs.ppm",
          "edit-songs-moved.ppm", "edit-question2.ppm", "edit-songs-removed.ppm", "edit-saved.ppm"});
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    // What the saved concert holds, and the playlist file beside it: "Verse" first, then
    // "Intro" with "Opener" above the row-three copy; nothing of "Outro", the removed entry or
    // the old song name.
    const std::string archive = bundle.DataFolder() + "/projects/Gig.vplst";
    ASSERT_TRUE(std::filesystem::exists(archive)) << run.mOutput;
    const auto checkList = [](const std::string& file, const char* where) {
        EXPECT_EQ(Count(file, "<playlist name="), 2) << where << "\n" << file;
        EXPECT_EQ(Count(file, "Outro"), 0) << where << "\n" << file;
        EXPECT_EQ(Count(file, "Untitled"), 0) << where << "\n" << file;
        EXPECT_EQ(Count(file, "<preset name="), 2) << where << "\n" << file;
        const std::size_t verse = At(file, "<playlist name=\"Verse\""), intro = At(file, "<playlist name=\"Intro\"");
        const std::size_t opener = At(file, "<preset name=\"Opener\""), other = At(file, "<preset name=");
        ASSERT_NE(verse, std::string::npos) << where << "\n" << file;
        ASSERT_NE(intro, std::string::npos) << where << "\n" << file;
        ASSERT_NE(opener, std::string::npos) << where << "\n" << file;
        EXPECT_LT(verse, intro) << where << "\n" << file;
        // "Opener" is the first entry, and the other one follows it.
        EXPECT_EQ(opener, other) << where << "\n" << file;
        EXPECT_NE(file.find("<preset name=", opener + 1), std::string::npos) << where << "\n" << file;
    };
    checkList(ZipMember(archive, "Gig.vplst/Playlist/plugin.concert.xml"), "archive");
    const std::string playlists = bundle.DataFolder() + "/User/Playlist";
    checkList(SolvaneTest::ReadBytes(playlists + "/plugin.concert.xml"), "playlist file");
    // The removed entry's copy and the removed song's folder are gone from the disk.
    EXPECT_EQ(CountFolders(playlists + "/Intro"), 2);
    EXPECT_FALSE(std::filesystem::exists(playlists + "/Outro"));
    // The renamed copy keeps one file, under its new name; the dropped preset's stays in the library.
    EXPECT_EQ(CountFilesNamed(playlists + "/Intro", "Opener"), 1);
    EXPECT_EQ(CountFilesNamed(playlists + "/Intro", "Grand Wave Piano"), 0);

    // The next host process shows the same list.
    const SolvaneTest::ToolRun again =
        Host(bundle, Event("1 click 678 74") + Event("12 click 142 301") + Grab(bundle, "15", "edit-again.ppm") +
                         " --tail 16");
    keep({"edit-again.ppm"});
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const SolvaneTest::Picture saved = SolvaneTest::ReadPpm(bundle.File("edit-saved.ppm"));
    const SolvaneTest::Picture next = SolvaneTest::ReadPpm(bundle.File("edit-again.ppm"));
    ASSERT_EQ(saved.mWidth, 1500) << run.mOutput;
    ASSERT_EQ(next.mWidth, 1500) << again.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(next, 1030, 225, 1480, 320), 200);
    EXPECT_LT(SolvaneTest::ChangedPixels(saved, next, 1030, 225, 1480, 320), 40);
    checkList(SolvaneTest::ReadBytes(playlists + "/plugin.concert.xml"), "playlist file after the restart");
    checkList(ZipMember(archive, "Gig.vplst/Playlist/plugin.concert.xml"), "archive after the restart");
}
// A concert started from STAGE, as a musician who never opens BROWSE makes it: "+ New song" with
// no concert asks the song's name ("Gig") and makes a concert for it, a second "+ New song" adds
// "Verse" and puts it on stage, and the preset strip's "..." menu (its last item, "Add Preset To
// Playlist") puts the current preset in it. While a song is on stage and nothing of it plays,
// NOW PLAYING's line names the song and its hint stands below, as before there was a concert.
// The next host process finds the concert on STAGE and plays the added preset from its song. At
// 100 %: "+ New song" (390, 125), the strip's "..." (1179, 74), the second song (246, 236), NOW
// PLAYING's line x 1010..1460, y 148..172, its hint y 175..198.
TEST(SolvaneHostSetList, AConcertStartedOnStageTakesTheCurrentPresetFromTheMenuAndIsFoundAgain)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string make =
        Event("1 click 762 74") + Grab(bundle, "10", "stage-empty.ppm") + Event("11 click 390 125") +
        Event("11.1 await 560 420 940 560") + Grab(bundle, "12.8", "stage-name.ppm") + Event("13.5 type Gig") +
        Event("14.5 key Return") + Grab(bundle, "16", "stage-song.ppm") + Event("16.5 click 390 125") +
        Event("16.6 await 560 420 940 560") + Event("18 type Verse") + Event("19 key Return") +
        Event("19.5 move 700 500") + Grab(bundle, "21", "stage-song2.ppm") + Event("21.5 click 1179 74") +
        Event("23 key Up") + Event("23.5 key Return") + Event("24 move 700 500") + Grab(bundle, "26", "stage-added.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, make + " --note 4,36,0.1,1 --tail 23");
    const auto keep = [&](std::initializer_list<const char*> names) { Keep(bundle, names); };
    keep({"stage-empty.ppm", "stage-name.ppm", "stage-song.ppm", "stage-song2.ppm", "stage-added.ppm"});
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    // The concert and its two songs, the second holding the preset the menu added.
    const std::string info = SolvaneTest::ReadBytes(bundle.DataFolder() + "/projects/project_info.xml");
    EXPECT_NE(info.find("<project name=\"New Concert\""), std::string::npos) << info;
    const std::string file = SolvaneTest::ReadBytes(bundle.DataFolder() + "/User/Playlist/plugin.concert.xml");
    EXPECT_EQ(Count(file, "<playlist name="), 2) << file;
    EXPECT_LT(At(file, "<playlist name=\"Gig\""), At(file, "<playlist name=\"Verse\"")) << file;
    const std::size_t second = At(file, "<playlist name=\"Verse\"");
    ASSERT_NE(second, std::string::npos) << file;
    EXPECT_EQ(Count(file, "<preset name="), 1) << file;
    EXPECT_GT(At(file, "<preset name=\"Init\""), second) << file;

    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture empty = picture("stage-empty.ppm");
    const SolvaneTest::Picture named = picture("stage-name.ppm");
    const SolvaneTest::Picture song = picture("stage-song.ppm");
    const SolvaneTest::Picture song2 = picture("stage-song2.ppm");
    const SolvaneTest::Picture added = picture("stage-added.ppm");
    for (const SolvaneTest::Picture* p : {&empty, &named, &song, &song2, &added})
        ASSERT_EQ(p->mWidth, 1500) << run.mOutput;
    // The name dialog over the centre; then one song, then two.
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, named, 560, 420, 940, 560), 3000);
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, song, kSongsLeft, kColumnsTop, kSongsRight, 210), 500);
    EXPECT_GT(SolvaneTest::ChangedPixels(song, song2, kSongsLeft, 206, kSongsRight, 270), 500);
    // The added preset's button in the column, where the empty song's hint stood.
    EXPECT_GT(SolvaneTest::ChangedPixels(song2, added, kPresetsLeft, kColumnsTop, kPresetsRight, 210), 300);
    // Nothing of the song plays: NOW PLAYING's line names the song, its hint below is untouched.
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, song2, 1010, 148, 1460, 172), 100) << "the song on the line";
    const int overlaid = SolvaneTest::ChangedPixels(empty, song2, 1010, 175, 1460, 198);
    std::printf("NOW PLAYING's hint changed %d pixels with a song on stage\n", overlaid);
    EXPECT_LT(overlaid, 20) << "a name drawn over the hint";

    // The next host process: STAGE lists both songs; the second plays its preset, named on the line.
    const SolvaneTest::ToolRun again =
        Host(bundle, Event("8 click 762 74") + Grab(bundle, "10", "stage-found.ppm") + Event("11 click 246 236") +
                         Event("11.5 move 700 500") + Grab(bundle, "13.5", "stage-played.ppm") + " --tail 14");
    keep({"stage-found.ppm", "stage-played.ppm"});
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const SolvaneTest::Picture found = picture("stage-found.ppm");
    const SolvaneTest::Picture played = picture("stage-played.ppm");
    ASSERT_EQ(found.mWidth, 1500) << again.mOutput;
    ASSERT_EQ(played.mWidth, 1500) << again.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, found, kSongsLeft, kColumnsTop, kSongsRight, 206), 500) << "the first song";
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, found, kSongsLeft, 206, kSongsRight, 266), 500) << "the second song";
    EXPECT_GT(SolvaneTest::ChangedPixels(found, played, kPresetsLeft, kColumnsTop, kPresetsRight, 210), 300)
        << "the song's preset lit";
    EXPECT_GT(SolvaneTest::ChangedPixels(found, played, 1010, 148, 1460, 172), 100) << "the line names what plays";
}

// The musician's issue: on STAGE with no concert, "+ New song" asked for a concert's name in a
// dialog titled "New Playlist", the name typed named the concert and the song was "Untitled
// Song"; the next "+ New song" asked nothing and gave "Untitled Song (1)". Now the dialog says
// "New Song" and the name typed names the song: the first one in a concert made for it ("New
// Concert"), the second one beside it; "Rename song" renames the song on stage, and BROWSE's
// "+ New concert" asks in a dialog titled "New Concert". At 100 %: "+ New song" (390, 125),
// "Rename song" (228, 125), the first song (246, 176), the second (246, 236), NOW PLAYING's
// line (1010..1460, 148..172) with its hint below it (174..198).
TEST(SolvaneHostSetList, NewSongOnStageNamesTheSongItMakesAndRenameSongRenamesIt)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string make =
        Event("1 click 762 74") + Grab(bundle, "10", "song-empty.ppm") + Event("11 click 390 125") +
        Event("11.1 await 560 420 940 560") + Grab(bundle, "12.8", "song-dialog.ppm") + Event("13.5 type Song One") +
        Event("15 key Return") + Grab(bundle, "17", "song-one.ppm") + Event("17.5 click 390 125") +
        Event("17.6 await 560 420 940 560") + Grab(bundle, "19.3", "song-dialog2.ppm") + Event("20 type Song Two") +
        Event("21.5 key Return") + Event("22 move 700 500") + Grab(bundle, "23.5", "song-two.ppm") +
        Event("24 click 228 125") + Event("24.1 await 560 420 940 560") + Grab(bundle, "25.8", "rename-dialog.ppm") +
        Event("26.5 type Encore") + Event("27.5 key Return") + Event("28 move 700 500") +
        Grab(bundle, "29.5", "renamed.ppm") + Event("30 click 678 74") + Event("32 click 142 301") +
        Event("34 click 142 373") + Event("34.1 await 560 420 940 560") + Grab(bundle, "35.8", "concert-dialog.ppm") +
        Event("36.5 key Escape") + Grab(bundle, "38", "concert-closed.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, make + " --note 4,36,0.1,1 --tail 36");
    const auto keep = [&](std::initializer_list<const char*> names) { Keep(bundle, names); };
    keep({"song-empty.ppm", "song-dialog.ppm", "song-one.ppm", "song-dialog2.ppm", "song-two.ppm", "rename-dialog.ppm",
          "renamed.ppm", "concert-dialog.ppm", "concert-closed.ppm"});
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    // A concert made for the first song, under the name a new concert has; the songs under the
    // names typed, the second renamed; nothing untitled, and Escape made no concert.
    const std::string info = SolvaneTest::ReadBytes(bundle.DataFolder() + "/projects/project_info.xml");
    EXPECT_NE(info.find("<project name=\"New Concert\""), std::string::npos) << info;
    EXPECT_EQ(Count(info, "<project name="), 1) << info;
    EXPECT_TRUE(std::filesystem::exists(bundle.DataFolder() + "/projects/New Concert.vplst"));
    const std::string file = SolvaneTest::ReadBytes(bundle.DataFolder() + "/User/Playlist/plugin.concert.xml");
    EXPECT_EQ(Count(file, "<playlist name="), 2) << file;
    const std::size_t one = At(file, "<playlist name=\"Song One\""), encore = At(file, "<playlist name=\"Encore\"");
    ASSERT_NE(one, std::string::npos) << file;
    ASSERT_NE(encore, std::string::npos) << file;
    EXPECT_LT(one, encore) << file;
    EXPECT_EQ(Count(file, "Untitled"), 0) << file;
    EXPECT_EQ(Count(file, "Song Two"), 0) << file;

    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture empty = picture("song-empty.ppm");
    const SolvaneTest::Picture dialog = picture("song-dialog.ppm");
    const SolvaneTest::Picture dialog2 = picture("song-dialog2.ppm");
    const SolvaneTest::Picture songOne = picture("song-one.ppm");
    const SolvaneTest::Picture songTwo = picture("song-two.ppm");
    const SolvaneTest::Picture renameDialog = picture("rename-dialog.ppm");
    const SolvaneTest::Picture renamed = picture("renamed.ppm");
    const SolvaneTest::Picture concertDialog = picture("concert-dialog.ppm");
    for (const SolvaneTest::Picture* p : {&empty, &dialog, &dialog2, &songOne, &songTwo, &renameDialog, &renamed,
                                          &concertDialog})
        ASSERT_EQ(p->mWidth, 1500) << run.mOutput;
    // Each "+ New song" and "Rename song" opened the dialog; one song, then two, then the second
    // under its new name.
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, dialog, 560, 420, 940, 560), 3000);
    EXPECT_GT(SolvaneTest::ChangedPixels(songOne, dialog2, 560, 420, 940, 560), 3000) << "the second song is asked for too";
    EXPECT_GT(SolvaneTest::ChangedPixels(songTwo, renameDialog, 560, 420, 940, 560), 3000);
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, songOne, kSongsLeft, kColumnsTop, kSongsRight, 206), 500);
    EXPECT_GT(SolvaneTest::ChangedPixels(songOne, songTwo, kSongsLeft, 206, kSongsRight, 266), 500);
    EXPECT_GT(SolvaneTest::ChangedPixels(songTwo, renamed, kSongsLeft, 206, kSongsRight, 266), 100) << "the name changed";
    // The two dialogs of "+ New song" say the same; the rename's and the concert's say otherwise.
    EXPECT_LT(SolvaneTest::ChangedPixels(dialog, dialog2, 560, 420, 940, 470), 20);
    EXPECT_GT(SolvaneTest::ChangedPixels(dialog, concertDialog, 560, 420, 940, 470), 100);
    // NOW PLAYING: the line names the song on stage, its hint stays on the line below, untouched.
    EXPECT_GT(SolvaneTest::ChangedPixels(empty, songTwo, 1010, 148, 1460, 172), 100) << "the song's name on the line";
    EXPECT_LT(SolvaneTest::ChangedPixels(empty, songTwo, 1010, 175, 1460, 198), 20) << "something drawn over the hint";
}
}
#endif
