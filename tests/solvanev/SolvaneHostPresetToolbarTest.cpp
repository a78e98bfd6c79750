// The preset strip beside the page buttons as a musician meets it in JUCE's VST 3 hosting
// (tools/vst3-host --editor) on an X server of its own, over a presets folder of generated
// presets in the user's data folder: Next and Previous step through the list, the heart likes
// the preset (its row too), a preset of a newer version says so, and Save As writes a user
// preset that the list shows and a restart keeps, its name shown without the edit mark.
//
// At 80 % on a 1600 x 1200 screen the strip spans y 48 .. 70: Previous (656, 59), the name
// x 672 .. 952, Next (973, 59), the heart (1006, 59), Save As (1117, 59), the settings (1174, 59). The BROWSE tab is at
// (569, 59), the search bar (477, 107), the first result row (400, 195); the save popup's name
// field (760, 306) and its Save button (745, 500); the message popup spans x 440 .. 760,
// y 300 .. 450.
#include "HostToolRun.h"
#include "JuceStateChunk.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

// The bundle's Init as the user preset NAME of the user bank BANK (names of 1-9 characters).
void WriteUserPreset(const std::string& presets, const std::string& bank, const std::string& name)
{
    std::ifstream in(std::string(SOLVANE_VST3_BUNDLE) + "/Contents/preset/Solvane V3/Factory/Factory/Init");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto swap = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    swap(" 4 Init 7 Factory ", " " + std::to_string(name.size()) + " " + name + " " + std::to_string(bank.size()) + " " +
                                   bank + " ");
    swap(" 0 0 0 0 1 0 ", " 0 0 0 0 0 0 ");
    std::filesystem::create_directories(presets + "/Solvane V3/User/" + bank);
    std::ofstream(presets + "/Solvane V3/User/" + bank + "/" + name) << text;
}

// What a note sounds like, coarsely: its level and the balance of its third-octave bands from
// 100 Hz to 16 kHz, each in dB against the whole.
struct Sound
{
    double level = -120.0;
    std::vector<double> bands;
};

Sound Hear(const std::vector<float>& left, int rate, double from, double to)
{
    Sound sound;
    const auto begin = static_cast<std::size_t>(from * rate), end = std::min(left.size(), static_cast<std::size_t>(to * rate));
    if (end <= begin + 4096)
        return sound;
    const std::vector<float> part(left.begin() + static_cast<long>(begin), left.begin() + static_cast<long>(end));
    double sum = 0.0;
    for (float v : part)
        sum += static_cast<double>(v) * v;
    sound.level = 10.0 * std::log10(std::max(sum / static_cast<double>(part.size()), 1e-12));
    sound.bands = SolvaneTest::ThirdOctaveShares(SolvaneTest::PowerSpectrum(part, 4096), rate, 4096);
    return sound;
}

// dB apart: the level's difference plus the mean difference of the bands.
double Apart(const Sound& a, const Sound& b)
{
    double bands = 0.0;
    for (std::size_t k = 0; k < std::min(a.bands.size(), b.bands.size()); ++k)
        bands += std::fabs(a.bands[k] - b.bands[k]);
    return std::fabs(a.level - b.level) + bands / static_cast<double>(std::max<std::size_t>(a.bands.size(), 1));
}
}

TEST(SolvaneHostPresetToolbar, TenStepsOfNextPlayTenDifferentFactorySoundsAndPreviousGoesBack)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    // The shipped factory bank only. Each step: Next, and once the preset had time to load (it
    // loads 0.4 s after the last click; the machine may be loaded), a C4 for 1.4 s.
    constexpr double kStart = 14.0, kStep = 4.0, kNoteAfter = 2.2, kNote = 1.4;
    constexpr int kSteps = 10;
    std::string events = At("1", "click 569 59");
    std::string notes;
    std::vector<double> noteTimes;
    for (int step = 0; step <= kSteps + 1; ++step)
    {
        const double t = kStart + kStep * step;
        if (step > 0)
            events += At(std::to_string(t), step <= kSteps ? "click 973 59" : "click 656 59");
        noteTimes.push_back(t + kNoteAfter);
        notes += " --note " + std::to_string(t + kNoteAfter) + ",60," + std::to_string(kNote) + ",100";
    }
    const SolvaneTest::ToolRun run = Host(bundle, "--editor" + events + notes + " --tail 0.5", bundle.File("steps.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(bundle.File("steps.wav"));
    ASSERT_GT(wav.mRate, 0) << run.mOutput;

    std::vector<Sound> sounds;
    for (double t : noteTimes)
        sounds.push_back(Hear(wav.mLeft, wav.mRate, t + 0.3, t + kNote));
    for (std::size_t i = 0; i < sounds.size(); ++i)
        std::printf("[ measured ] step %2zu: level %6.1f dB\n", i, sounds[i].level);
    // Init and the ten presets after it: each audible, and no two alike.
    for (std::size_t i = 0; i <= kSteps; ++i)
    {
        EXPECT_GT(sounds[i].level, -50.0) << "step " << i << " is heard";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(Apart(sounds[i], sounds[j]), 1.5) << "steps " << j << " and " << i << " sound alike";
    }
    // Previous brings back the ninth step's sound: nearer it than any other.
    const Sound& back = sounds[kSteps + 1];
    std::size_t nearest = 0;
    for (std::size_t i = 1; i <= kSteps; ++i)
        if (Apart(back, sounds[i]) < Apart(back, sounds[nearest]))
            nearest = i;
    EXPECT_EQ(nearest, static_cast<std::size_t>(kSteps - 1)) << "Previous went back one preset";
}

TEST(SolvaneHostPresetToolbar, StepsLikesAndSavesAPresetARestartKeeps)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + presets + "' 60 > /dev/null").c_str()),
              0);
    WriteTooNewPreset(presets);
    if (HasFatalFailure())
        return;
    const auto grab = [&](const char* time, const char* name) { return At(time, "grab " + bundle.File(name)); };
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor.
    // After each click the pointer leaves the button, whose tooltip stands beside it over the name.
    std::string events = At("1", "click 569 59") + At("2", "move 600 760") + grab("20", "first.ppm") +
                         At("21", "click 973 59") +
                         At("22", "move 600 760") + grab("27", "next.ppm") + At("28", "click 656 59") +
                         At("29", "move 600 760") + grab("34", "previous.ppm") + At("35", "click 1006 59") +
                         At("36", "move 600 760") + grab("40", "liked.ppm") + At("41", "click 973 59") +
                         At("47", "click 1117 59") + At("50", "click 760 306") + At("50.5", "key End");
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
    // Another name changes a hundred pixels or more; a slow machine may still be fading the
    // field's edge by a shade (23 scattered pixels seen under ThreadSanitizer).
    EXPECT_LT(SolvaneTest::ChangedPixels(first, previous, 672, 48, 952, 70), 50) << "Previous shows the first one again";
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

// A preset liked from the strip is still liked at the next start, which restores the session: the
// strip's heart is lit from the start as the row's is, and a click on it takes the like away.
TEST(SolvaneHostPresetToolbar, ALikedPresetsHeartIsLitAtTheNextStart)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + presets + "' 20 > /dev/null").c_str()),
              0);
    const auto grab = [&](const char* time, const char* name) { return At(time, "grab " + bundle.File(name)); };
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const std::string state = bundle.File("state.bin");
    const SolvaneTest::ToolRun first =
        Host(bundle,
             "--editor" + At("1", "click 569 59") + At("8", "doubleclick 400 195") + grab("13", "loaded.ppm") +
                 At("14", "click 1006 59") + grab("18", "liked.ppm") + " --note 0.1,45,19,1 --tail 0.2 --save-state '" +
                 state + "'",
             bundle.File("first.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    const SolvaneTest::Picture loaded = picture("loaded.ppm"), liked = picture("liked.ppm");
    ASSERT_EQ(loaded.mWidth, 1200) << first.mOutput;
    ASSERT_EQ(liked.mWidth, 1200) << first.mOutput;
    ASSERT_EQ(Red(loaded, 992, 48, 1020, 70), 0) << "the corpus likes nothing";
    ASSERT_GT(Red(liked, 992, 48, 1020, 70), 10) << "the heart is lit";

    const SolvaneTest::ToolRun again =
        Host(bundle,
             "--editor --load-state '" + state + "'" + grab("10", "restarted.ppm") + At("11", "click 1006 59") +
                 grab("15", "unliked.ppm") + " --note 0.1,45,16,1 --tail 0.2",
             bundle.File("again.wav"));
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const SolvaneTest::Picture restarted = picture("restarted.ppm"), unliked = picture("unliked.ppm");
    ASSERT_EQ(restarted.mWidth, 1200) << again.mOutput;
    ASSERT_EQ(unliked.mWidth, 1200) << again.mOutput;
    EXPECT_LT(SolvaneTest::ChangedPixels(liked, restarted, 672, 48, 952, 70), 10) << "the same preset plays";
    EXPECT_GT(Red(restarted, 992, 48, 1020, 70), 10) << "the heart is lit at the next start";
    EXPECT_EQ(Red(unliked, 992, 48, 1020, 70), 0) << "a click takes the like away";
}

// The save popup, from Save As: with the name emptied, Save says what is missing and writes
// nothing; Ok goes back to the popup as it was. The bank's arrow lists the user banks ("Mine",
// "Stage"; the menu spans x 512 .. 784, y 378 .. 425, "Stage" at (552, 413)), and the preset
// then lands in the bank chosen, with the type chosen from the type's arrow (773, 397): "Bass"
// (560, 422), then its sub-type "Bass Line" (836, 422). The bank field spans x 512 .. 784, y 356 .. 376; the message
// popup's text x 440 .. 760, y 300 .. 400, its Ok (711, 390); the bank's arrow (773, 366).
TEST(SolvaneHostPresetToolbar, SaveWithoutANameSaysWhatIsMissingAndTheBankArrowListsTheUserBanks)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    WriteUserPreset(presets, "Mine", "Mine 1");
    WriteUserPreset(presets, "Stage", "Stage 1");
    if (HasFatalFailure())
        return;
    const auto grab = [&](const char* time, const char* name) { return At(time, "grab " + bundle.File(name)); };
    std::string events = At("1", "click 1117 59") + At("4", "click 760 306") + At("4.5", "key ctrl+a") +
                         At("5", "key BackSpace") + grab("6", "empty.ppm") + At("7", "click 745 500") +
                         grab("9", "missing.ppm") + At("10", "click 711 390") + grab("12", "back.ppm") +
                         At("13", "click 773 366") + grab("15", "menu.ppm") + At("16", "click 552 413") +
                         grab("18", "chosen.ppm") + At("19", "click 773 397") + At("20", "move 560 422") +
                         At("21", "click 836 422") + At("23", "click 760 306") + At("23.5", "key ctrl+a");
    double t = 24;
    for (const char* letter : {"b", "a", "n", "k", "e", "d"})
    {
        events += At(std::to_string(t), std::string("key ") + letter);
        t += 0.3;
    }
    events += At("26.5", "click 745 500") + grab("29", "saved.ppm");
    const SolvaneTest::ToolRun run =
        Host(bundle, "--editor" + events + " --note 0.1,45,30,1 --tail 0.2", bundle.File("popup.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture empty = picture("empty.ppm"), missing = picture("missing.ppm"), back = picture("back.ppm"),
                               menu = picture("menu.ppm"), chosen = picture("chosen.ppm"), saved = picture("saved.ppm");
    for (const SolvaneTest::Picture* p : {&empty, &missing, &back, &menu, &chosen, &saved})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;

    EXPECT_GT(SolvaneTest::ChangedPixels(empty, missing, 440, 300, 760, 400), 3000) << "no message opened";
    EXPECT_GT(SolvaneTest::BrightPixels(missing, 440, 300, 760, 400), 200) << "the message has no text";
    // Below the name field, whose focus ring the message took away.
    EXPECT_LT(SolvaneTest::ChangedPixels(empty, back, 440, 320, 760, 400), 50) << "Ok left the popup changed";
    EXPECT_GT(SolvaneTest::ChangedPixels(back, menu, 512, 378, 784, 425), 1000) << "the bank's arrow opened no menu";
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 512, 378, 784, 425), 100) << "the bank menu lists nothing";
    EXPECT_GT(SolvaneTest::ChangedPixels(back, chosen, 512, 356, 760, 376), 50) << "the bank field shows no choice";

    // Nothing was written for the attempt without a name; the named preset is in "Stage".
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(presets + "/Solvane V3/User"))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), presets + "/Solvane V3/User").string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Mine/Mine 1", "Stage/Stage 1", "Stage/banked"})) << run.mOutput;
    std::ifstream written(presets + "/Solvane V3/User/Stage/banked");
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" 9 Bass Line "), std::string::npos) << "the sub-type chosen is not stored";
}

namespace
{
// The lines of a host run's output, and how many of those holding `prefix` lie between the first
// line holding `from` and the first one after it holding `to` (the end when `to` is empty or
// missing).
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int CountBetween(const std::vector<std::string>& lines, const std::string& prefix, const std::string& from,
                 const std::string& to)
{
    int count = 0;
    bool inside = false;
    for (const std::string& line : lines)
    {
        // The plug-in's coloured log may leave its colour's reset at the start of a line.
        if (!inside && line.find(from) != std::string::npos)
            inside = true;
        else if (inside && !to.empty() && line.find(to) != std::string::npos)
            break;
        else if (inside && line.find(prefix) != std::string::npos)
            ++count;
    }
    return count;
}

// The preset names the strip's Next chose, in order, from the plug-in's log.
std::vector<std::string> SteppedNames(const std::vector<std::string>& lines)
{
    static const std::string kSelected = "PreviousNextReloadTimer Selected : ";
    std::vector<std::string> names;
    for (const std::string& line : lines)
        if (const std::size_t at = line.find(kSelected); at != std::string::npos)
        {
            const std::string bankAndName = line.substr(at + kSelected.size());
            const std::size_t comma = bankAndName.find(',');
            names.push_back(comma == std::string::npos ? bankAndName : bankAndName.substr(comma + 1));
        }
    return names;
}
}

// Next once, and once its preset is in, Next twice 120 ms apart as a hand's quick double press
// reaches the X server (stamped by the server, so that a loaded machine cannot stretch the pair
// past the strip's load delay): the host sees one program change for the single click and one
// for the pair, whose parameters are those of the second preset, the one the strip named last and
// the one the instance keeps.
TEST(SolvaneHostPresetToolbar, TwoQuickNextClicksLoadOnlyTheSecondPreset)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteBytes(bundle.DataFolder() + "/log.conf", "LogInRelease 1\npreset notice\n");
    const std::string state = bundle.File("state.bin");
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor --watch-edits --watch-restarts" + At("14", "click 973 59") + At("20", "doubleclick 973 59") +
                 " --note 0.1,45,26,1 --tail 0.2 --save-state '" + state + "'",
             bundle.File("quick.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const std::vector<std::string> lines = Lines(run.mOutput);
    const std::string change = "host display changed: program=1";
    EXPECT_EQ(CountBetween(lines, change, "editor event 14 click", "editor event 20 doubleclick"), 1)
        << "the single click loads once";
    EXPECT_EQ(CountBetween(lines, change, "editor event 20 doubleclick", ""), 1) << "the quick pair loads once" << run.mOutput;
    // The pair's second Next as the plug-in logged it: no parameter moved between the two.
    std::string secondNext;
    int nexts = 0;
    bool afterPair = false;
    for (const std::string& line : lines)
    {
        afterPair = afterPair || line.find("editor event 20 doubleclick") != std::string::npos;
        if (afterPair && line.find("Load Next Preset") != std::string::npos && ++nexts == 2)
        {
            secondNext = line;
            break;
        }
    }
    ASSERT_FALSE(secondNext.empty()) << "the pair is two Next clicks" << run.mOutput;
    EXPECT_EQ(CountBetween(lines, "edit value", secondNext, ""), CountBetween(lines, "edit value", "editor event 20 doubleclick", ""))
        << "the first of the pair swept no parameter before the second click" << run.mOutput;

    const std::vector<std::string> names = SteppedNames(lines);
    ASSERT_EQ(names.size(), 3u) << run.mOutput;
    EXPECT_NE(names[1], names[2]);
    const std::string chunk = SolvaneTest::JuceStateChunk(SolvaneTest::ReadBytes(state), "IComponent");
    ASSERT_FALSE(chunk.empty());
    const auto stored = [&](const std::string& name) {
        return chunk.find(" " + std::to_string(name.size()) + " " + name + " ") != std::string::npos;
    };
    EXPECT_TRUE(stored(names[2])) << "the second of the pair is the current preset";
    EXPECT_FALSE(stored(names[1])) << "the first of the pair never became current";
}

// Save As proposes the current preset's name selected, so that typing replaces it: "My Test
// Sound" typed at once is the new preset's name, in the user bank; the factory preset's name is
// not prefixed to it. (The preset after Init: Init has no sub-type, which the popup asks for.)
TEST(SolvaneHostPresetToolbar, SaveAsSelectsTheProposedNameSoTypingReplacesIt)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    const auto grab = [&](const char* time, const char* name) { return At(time, "grab " + bundle.File(name)); };
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor" + At("2", "click 973 59") + At("8", "click 1117 59") + At("11", "type My Test Sound") +
                 grab("14", "typed.ppm") + At("15", "click 745 500") + grab("18", "saved.ppm") +
                 " --note 0.1,45,19,1 --tail 0.2",
             bundle.File("saveas.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    std::vector<std::string> files;
    if (std::filesystem::exists(presets + "/Solvane V3/User"))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(presets + "/Solvane V3/User"))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), presets + "/Solvane V3/User").string());
    EXPECT_EQ(files, (std::vector<std::string>{"User/My Test Sound"})) << run.mOutput;
    const SolvaneTest::Picture typed = SolvaneTest::ReadPpm(bundle.File("typed.ppm"));
    const SolvaneTest::Picture saved = SolvaneTest::ReadPpm(bundle.File("saved.ppm"));
    ASSERT_EQ(typed.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(typed, saved, 400, 250, 800, 530), 5000) << "the popup closed";
}

// A tour's steps share its first preset: the strip follows the step (tour and step), not the
// preset's file name, and once the tour closes it reads the preset as tour and step without the
// count. The 80 % editor: the Tutorials button (1179, 30), the second tour's entry (1008, 181), the
// step's Next (854, 579) and the text box's close cross (881, 414).
TEST(SolvaneHostPresetToolbar, WhileATourRunsTheStripNamesTheTourAndItsStep)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const auto grab = [&](const char* time, const char* name) { return At(time, "grab " + bundle.File(name)); };
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor" + grab("1.5", "before.ppm") + At("2", "click 1179 30") + At("5", "click 1008 181") +
                 grab("10", "step1.ppm") + At("11", "click 854 579") + grab("15", "step2.ppm") +
                 At("16", "click 881 414") + grab("19", "closed.ppm") + " --note 0.1,45,20,1 --tail 0.2",
             bundle.File("tour.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture before = picture("before.ppm"), step1 = picture("step1.ppm"), step2 = picture("step2.ppm"),
                               closed = picture("closed.ppm");
    for (const SolvaneTest::Picture* p : {&before, &step1, &step2, &closed})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
    // The name's box of the strip: x 672 .. 925, y 48 .. 70.
    EXPECT_GT(SolvaneTest::ChangedPixels(before, step1, 672, 48, 925, 70), 100) << "the tour's preset is named";
    EXPECT_GT(SolvaneTest::ChangedPixels(step1, step2, 672, 48, 925, 70), 10) << "the strip follows the step";
    EXPECT_GT(SolvaneTest::ChangedPixels(step2, closed, 672, 48, 925, 70), 50) << "the count goes with the tour";
}
#endif
