// The sound design window as a preset designer meets it in JUCE's VST 3 hosting (tools/vst3-host
// --editor --realtime) on an X server of its own, with the developer marker in the test's own
// data home: opened from the settings menu, a pack chosen is validated, Fix All renames a group's
// presets, a double-clicked line loads its preset, the findings are exported to a CSV file through
// the chooser, and a restart finds the fixed names. With the validator marker alone nothing can be
// fixed; without a marker the menu has no entry; closing the editor mid-validation closes the
// window at once. On the Featured page a preset dragged into Featured is exported and imported
// into Candidate.
//
// At 100 % the editor is 1500 x 975, its settings button at (1467, 73) and the menu's entry at
// (1345, 329); at 60 % (880, 44) and (745, 272) with the validator marker, (745, 294) with the
// sound design marker, whose menu has one line more. The Featured tab is at (20, 200) of the
// window on 1920 x 1040 and (20, 160) on 1280 x 720.
// The window (720 x 910 at (600, 65) on a 1920 x 1040 screen, 480 x 630 on 1280 x 720) is
// addressed by its title; the points below are the window's own. Moved to (600, 130), it
// leaves the preset strip's name in sight.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESET_PRINT_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
namespace fs = std::filesystem;
using SolvaneTest::OwnBundle;

constexpr const char* kWindow = "[Sound Design Manager] ";
constexpr const char* kChooser = "[Export validation results] ";
constexpr const char* kPack = "Fixture";

SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& screen, const std::string& events,
                          const std::string& wav, double tail)
{
    return SolvaneTest::RunHostTool("timeout", "240 '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 " + screen + "x24 -nolisten tcp' '" +
                                                   std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor" + events +
                                                   " --tail " + std::to_string(tail) + " '" + bundle.Path() + "' '" +
                                                   wav + "'");
}

std::string Event(double time, const std::string& what)
{
    return " --editor-event '" + std::to_string(time) + " " + what + "'";
}

// The marker files live beside the instrument's data folder, in the maker's folder.
void WriteMarker(const OwnBundle& bundle, const char* file, const char* text)
{
    SolvaneTest::WriteBytes(fs::path(bundle.DataFolder()).parent_path() / file, text);
}

// The bundle's Init as the user preset NAME of the user bank BANK; its file's path.
std::string WritePreset(const OwnBundle& bundle, const std::string& bank, const std::string& name)
{
    std::ifstream in(std::string(SOLVANE_VST3_BUNDLE) + "/Contents/preset/Solvane V3/Factory/Factory/Init");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto swap = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    swap(" 4 Init 7 Factory ",
         " " + std::to_string(name.size()) + " " + name + " " + std::to_string(bank.size()) + " " + bank + " ");
    swap(" 0 0 0 0 1 0 ", " 0 0 0 0 0 0 ");
    swap(" 0 0 0 0 -1 ", " 0 0 0 0 0 ");
    const std::string folder = bundle.DataFolder() + "/preset/Solvane V3/User/" + bank;
    fs::create_directories(folder);
    std::ofstream(folder + "/" + name) << text;
    return folder + "/" + name;
}

// Every file of the data folder's presets whose name is NAME.
std::vector<fs::path> PresetFiles(const OwnBundle& bundle, const std::string& name)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(bundle.DataFolder() + "/preset"))
        if (entry.is_regular_file() && entry.path().filename() == name)
            found.push_back(entry.path());
    return found;
}

// The preset's name as the shipped dumper reads it from the file.
std::string PrintedPreset(const fs::path& file)
{
    return SolvaneTest::RunHostToolOnce(SOLVANE_PRESET_PRINT_TOOL, "'" + file.string() + "'").mOutput;
}

SolvaneTest::Picture Look(const OwnBundle& bundle, const std::string& name)
{
    SolvaneTest::Picture picture = SolvaneTest::ReadPpm(bundle.File(name));
    SolvaneTest::KeepPicture(bundle.File(name), "hosted-sound-design-" + name);
    return picture;
}

// Pixels of the bottom bar's progress colour (FF03BCFA) in a box.
int ProgressPixels(const SolvaneTest::Picture& p, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += SolvaneTest::PixelAt(p, x, y) == 0x03BCFAu ? 1 : 0;
    return count;
}

int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
}
#endif

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESET_PRINT_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
// Window points on a 1920 x 1040 screen: the pack chooser (180, 14) and, opened, its second pack
// (180, 68), on 1280 x 720 (120, 9) and (120, 46); the first group's Fix All (684, 54) and first line (300, 77); Export (380, 851). The
// chooser's file field (310, 436) and its Save button (545, 476).
// At 100 % on 1920 x 1040: the settings, the entry, the chooser and its second pack.
std::string OpenWindowAndChooseSecondPack()
{
    return Event(1, "click 1467 73") + Event(3, "click 1345 329") + Event(5.5, std::string(kWindow) + "click 180 14") +
           Event(7, std::string(kWindow) + "click 180 68");
}

std::string ExportTo(double at, const std::string& path)
{
    return Event(at, std::string(kWindow) + "click 380 851") + Event(at + 2.5, std::string(kChooser) + "click 310 436") +
           Event(at + 3.5, std::string(kChooser) + "type " + path) + Event(at + 5.5, std::string(kChooser) + "click 545 476");
}

// Pixels of the line buttons' colour (FF47464D, painted a step lighter) in a box: Fix buttons,
// or Export below the lists.
int FixButtonPixels(const SolvaneTest::Picture& p, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t c = SolvaneTest::PixelAt(p, x, y);
            const auto near = [&](int shift, int want) { return std::abs(static_cast<int>((c >> shift) & 0xFF) - want) <= 2; };
            count += near(16, 0x47) && near(8, 0x46) && near(0, 0x4D) ? 1 : 0;
        }
    return count;
}

const std::string kCapitalKind = "All word should start with a capital letter";
}

// Session 1 opens the window from the menu, validates the pack, fixes its kind-5 group, loads a
// line's preset by a double click and exports the findings; session 2, a restart, validates the
// pack again and exports it: the files hold the fixed names and the group is gone.
TEST(SolvaneHostSoundDesign, APackValidatedFixedLoadedAndExportedStaysFixedAfterARestart)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    WriteMarker(bundle, "sounddesignmode.txt", "1");
    for (const char* name : {"deep pad", "soft keys", "Clean Lead"})
        WritePreset(bundle, kPack, name);
    if (HasFatalFailure())
        return;
    const std::string w = kWindow;
    const auto grab = [&](double at, const std::string& target, const char* name) {
        return Event(at, target + "grab " + bundle.File(name));
    };
    const std::string first = bundle.File("first.csv");
    const std::string events = Event(1, "click 1467 73") + grab(2.5, "", "menu-100.ppm") +
                               Event(3, "click 1345 329") + Event(4.8, w + "place 600 130") + grab(5.2, w, "opened.ppm") +
                               Event(5.5, w + "click 180 14") + grab(6.5, w, "packs.ppm") + Event(7, w + "click 180 68") +
                               grab(12, w, "validated.ppm") + Event(12.5, w + "click 684 54") + grab(15, w, "fixed.ppm") +
                               grab(15.2, "", "strip-before.ppm") + Event(15.5, w + "doubleclick 300 77") +
                               grab(18, w, "loaded.ppm") + grab(18.2, "", "strip-loaded.ppm") + ExportTo(18.5, first) +
                               grab(26, w, "exported.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, "1920x1040", events, bundle.File("1.wav"), 27);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    const SolvaneTest::Picture menu = Look(bundle, "menu-100.ppm"), opened = Look(bundle, "opened.ppm"),
                               packs = Look(bundle, "packs.ppm"), validated = Look(bundle, "validated.ppm"),
                               fixed = Look(bundle, "fixed.ppm"), loaded = Look(bundle, "loaded.ppm"),
                               stripBefore = Look(bundle, "strip-before.ppm"),
                               stripLoaded = Look(bundle, "strip-loaded.ppm");
    ASSERT_EQ(menu.mWidth, 1500) << run.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 1245, 320, 1480, 338), 150) << "the entry reads";
    // 3 / 8 and 7 / 8 of the user area.
    ASSERT_EQ(opened.mWidth, 720) << run.mOutput;
    ASSERT_EQ(opened.mHeight, 910);
    EXPECT_GT(SolvaneTest::BrightPixels(opened, 150, 880, 570, 900), 150) << "the bottom bar's first words";
    EXPECT_GT(SolvaneTest::BrightPixels(packs, 20, 35, 120, 115), 100) << "the packs and the result list";
    // Errors listed with their Fix buttons; Fix All took the first group away.
    EXPECT_GT(SolvaneTest::BrightPixels(validated, 60, 40, 700, 320), 2000);
    EXPECT_GT(FixButtonPixels(validated, 660, 60, 710, 320), 500) << "Fix on the lines";
    EXPECT_GT(SolvaneTest::ChangedPixels(validated, fixed, 60, 40, 700, 320), 2000) << "the page was rebuilt";
    EXPECT_GT(SolvaneTest::BrightPixels(fixed, 200, 878, 520, 902), 100) << "the bottom bar's \"Fixed 2 Presets\"";
    // The double-clicked line is selected: its row white, its text black.
    int white = 0;
    for (int x = 70; x < 660; ++x)
        white += SolvaneTest::PixelAt(loaded, x, 70) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 500) << "the line took the double click";
    // The window, moved down, leaves the preset strip's name (x 840 .. 1190, y 60 .. 88) in
    // sight: it names the loaded preset.
    ASSERT_EQ(stripLoaded.mWidth, 1500) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(stripBefore, stripLoaded, 840, 60, 1190, 88), 100) << "the strip's name changed";
    EXPECT_GT(SolvaneTest::BrightPixels(stripLoaded, 840, 60, 1190, 88), 60) << "and reads";

    // The double-clicked line's preset was loaded: the database has it, and it alone, played.
    const SolvaneTest::ToolRun recent = SolvaneTest::RunHostToolOnce(
        SOLVANE_PRESETDB_TOOL, "query '" + bundle.DataFolder() + "/preset' --recent");
    EXPECT_EQ(recent.mOutput.rfind("Clean Lead\t", 0), 0u) << recent.mOutput;
    EXPECT_NE(recent.mOutput.find("1 presets in"), std::string::npos) << recent.mOutput;

    ASSERT_TRUE(fs::exists(first)) << run.mOutput;
    const std::string csv = SolvaneTest::ReadBytes(first);
    EXPECT_EQ(csv.rfind("Validation of bank Fixture on ", 0), 0u) << csv;
    EXPECT_EQ(CountOf(csv, kCapitalKind), 0) << "fixed before the export\n" << csv;
    EXPECT_EQ(CountOf(csv, "\r\n"), CountOf(csv, "\n")) << "CR LF line ends";

    for (const char* name : {"deep pad", "soft keys"})
        EXPECT_TRUE(PresetFiles(bundle, name).empty()) << name;
    for (const char* name : {"Deep Pad", "Soft Keys"})
    {
        const std::vector<fs::path> files = PresetFiles(bundle, name);
        ASSERT_EQ(files.size(), 1u) << name;
        EXPECT_NE(PrintedPreset(files[0]).find(name), std::string::npos) << PrintedPreset(files[0]);
    }

    // A restart: the pack validated again holds no kind-5 finding.
    const std::string second = bundle.File("second.csv");
    const SolvaneTest::ToolRun again = Host(
        bundle, "1920x1040",
        OpenWindowAndChooseSecondPack() + grab(12, w, "revalidated.ppm") + ExportTo(12.5, second),
        bundle.File("2.wav"), 20);
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const std::string csv2 = SolvaneTest::ReadBytes(second);
    EXPECT_EQ(csv2.rfind("Validation of bank Fixture on ", 0), 0u) << again.mOutput << csv2;
    EXPECT_EQ(CountOf(csv2, kCapitalKind), 0) << csv2;
    EXPECT_GT(CountOf(csv2, "Deep Pad"), 0) << csv2;
    const SolvaneTest::Picture revalidated = Look(bundle, "revalidated.ppm");
    EXPECT_LT(SolvaneTest::ChangedPixels(fixed, revalidated, 40, 40, 720, 60), 2000) << "the same first group";
}

// With the validator marker alone the findings show without Fix buttons (60 % on 1280 x 720);
// with no marker the settings menu has no entry.
TEST(SolvaneHostSoundDesign, TheValidatorMarkerShowsNoFixAndNoMarkerNoEntry)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "0.000000");
    for (const char* name : {"deep pad", "soft keys", "Clean Lead"})
        WritePreset(bundle, kPack, name);
    const std::string w = kWindow;
    const auto grab = [&](double at, const std::string& target, const char* name) {
        return Event(at, target + "grab " + bundle.File(name));
    };
    const SolvaneTest::ToolRun none =
        Host(bundle, "1280x720", Event(1, "click 880 44") + grab(2.5, "", "menu-none.ppm"), bundle.File("0.wav"), 3);
    ASSERT_EQ(none.mExit, 0) << none.mOutput;
    WriteMarker(bundle, "validatormode.txt", "");
    const SolvaneTest::ToolRun run = Host(bundle, "1280x720",
                                          Event(1, "click 880 44") + grab(2.5, "", "menu-60.ppm") +
                                              Event(3, "click 745 272") + Event(5.5, w + "click 120 9") +
                                              Event(7, w + "click 120 46") + grab(12, w, "validator.ppm"),
                                          bundle.File("1.wav"), 13);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Picture noEntry = Look(bundle, "menu-none.ppm"), menu = Look(bundle, "menu-60.ppm"),
                               validator = Look(bundle, "validator.ppm");
    ASSERT_EQ(menu.mWidth, 900) << run.mOutput;
    ASSERT_EQ(noEntry.mWidth, 900) << none.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 650, 264, 880, 281), 150) << "the entry reads";
    EXPECT_GT(SolvaneTest::ChangedPixels(menu, noEntry, 650, 264, 880, 281), 300) << "no entry without a marker";
    ASSERT_EQ(validator.mWidth, 480) << run.mOutput;
    ASSERT_EQ(validator.mHeight, 630);
    EXPECT_GT(SolvaneTest::BrightPixels(validator, 40, 30, 480, 300), 1000) << "the findings show";
    // A Fix button would fill some 28 x 20 pixels at the lines' right end; text edges give a few.
    EXPECT_LT(FixButtonPixels(validator, 430, 20, 466, 560), 60) << "no Fix buttons";
    // The Validation tab alone: nothing below it in the tab column.
    EXPECT_LT(SolvaneTest::BrightPixels(validator, 4, 125, 36, 385), 20) << "one tab";
}

// Closing the editor in the middle of a long validation closes the window and ends the task
// within a second.
TEST(SolvaneHostSoundDesign, ClosingTheEditorMidValidationClosesTheWindowAtOnce)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    WriteMarker(bundle, "sounddesignmode.txt", "1");
    for (int i = 0; i < 2000; ++i)
        WritePreset(bundle, "Long", "Preset " + std::to_string(i));
    SolvaneTest::WriteBytes(bundle.DataFolder() + "/log.conf", "LogInRelease 1\ngui notice\n");
    const std::string w = kWindow;
    const SolvaneTest::ToolRun run = Host(bundle, "1920x1040",
                                          OpenWindowAndChooseSecondPack() +
                                              Event(8, w + "grab " + bundle.File("running.ppm")) + Event(8.5, "close") +
                                              Event(10, "open") + Event(13, w + "grab " + bundle.File("after.ppm")),
                                          bundle.File("1.wav"), 14);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Picture running = Look(bundle, "running.ppm");
    ASSERT_EQ(running.mWidth, 720) << run.mOutput;
    EXPECT_GT(ProgressPixels(running, 0, 875, 540, 910), 20) << "the validation was running";
    const std::string said = "editor closed in ";
    const std::size_t closed = run.mOutput.find(said);
    ASSERT_NE(closed, std::string::npos) << run.mOutput;
    EXPECT_LT(std::stoi(run.mOutput.substr(closed + said.size())), 1000) << run.mOutput.substr(closed, 40);
    // The strip sees the editor gone at its next look (a fifth of a second) and closes the window,
    // whose task ends before it goes.
    const std::string window = "Sound design window closed with the editor in ";
    const std::size_t gone = run.mOutput.find(window);
    ASSERT_NE(gone, std::string::npos) << run.mOutput;
    EXPECT_LT(std::stoi(run.mOutput.substr(gone + window.size())), 800) << run.mOutput.substr(gone, 60);
    EXPECT_LT(gone, run.mOutput.find("editor event 10.000000 open")) << "closed before the editor came back";
    EXPECT_NE(run.mOutput.find("no window titled \"Sound Design Manager\" is shown"), std::string::npos) << run.mOutput;
}
#endif

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESET_PRINT_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
// The preferences of a Featured session: the GUI size, no tour, and the export folder, where
// the list choosers start.
void WriteFeaturedPrefs(const OwnBundle& bundle, const char* guiSize, const std::string& exports)
{
    fs::create_directories(exports);
    fs::create_directories(bundle.DataFolder() + "/tmp");
    std::ofstream(bundle.DataFolder() + "/tmp/plugin.pref.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"GUI Size\" value=\"" << guiSize
        << "\"/>\n\t<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n\t<guiStr name=\"SoundDesign_export_folder_path\" "
           "value=\""
        << exports << "\"/>\n</rootnode>\n";
}

// Pixels of a list item's plate (FF555555) in a box.
int PlatePixels(const SolvaneTest::Picture& p, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += SolvaneTest::PixelAt(p, x, y) == 0x555555u ? 1 : 0;
    return count;
}

// The full window's tab buttons down its left edge and the points on its pages (window points
// at 1920 x 1040; the tabs 9 px higher at 1280 x 720): Featured above them, Utilities (20, 258),
// Leveling (20, 342), Export (20, 425). Utilities: the affix field (278, 41), the Prefix/Suffix box (444, 41) with
// "Suffix" second in its list (444, 94), OK (686, 41). Export: Select Folder (550, 41), the five
// exports at y 106, x 108, 244, 380, 516 and 652. The folder chooser's file field (310, 436) and
// its Open button (545, 476).
constexpr const char* kFolderChooser = "[Choose a directory...] ";

std::string ExportFolderTo(double at, const std::string& path)
{
    return Event(at, std::string(kWindow) + "click 550 41") + Event(at + 2.5, std::string(kFolderChooser) + "click 310 436") +
           Event(at + 3.5, std::string(kFolderChooser) + "type " + path) +
           Event(at + 5.5, std::string(kFolderChooser) + "grab " + path + "/../folder-chooser.ppm") +
           Event(at + 6, std::string(kFolderChooser) + "click 545 476");
}

// Pixels of the tab buttons' captions in the tab column below the Validation tab.
int TabCaptionPixels(const SolvaneTest::Picture& p, int top)
{
    return SolvaneTest::BrightPixels(p, 4, top, 36, top + 260);
}
}

// On a 1920 x 1040 screen the Featured page is 680 x 845 at (40, 28) of the window: the source
// column at x 50, the candidates at 278 and the featured list at 504, each 206 wide; in a named
// list "Import" (6, 6, 48, 25), its rows from (6, 31), "Export" (103, 794, 97, 25). On 1280 x 720
// the page is 440 x 585 at (40, 19): columns at x 46, 194 and 340, 134 wide.
// A preset of the pack is dragged into Featured with the pointer, the list exported through the
// chooser (which starts in the export folder with the list's name), then imported into the
// candidates; the page is looked at on both screens.
TEST(SolvaneHostSoundDesign, APresetDraggedIntoFeaturedIsExportedAndImportedIntoCandidate)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string exports = bundle.File("exports");
    WriteFeaturedPrefs(bundle, "1.000000", exports);
    WriteMarker(bundle, "sounddesignmode.txt", "1");
    for (const char* name : {"Alpha Pad", "Beta Keys", "Gamma Lead"})
        WritePreset(bundle, kPack, name);
    if (HasFatalFailure())
        return;
    const std::string w = kWindow;
    const std::string save = "[Select a location] ";
    const std::string open = "[Choix du fichier] ";
    const auto grab = [&](double at, const std::string& target, const char* name) {
        return Event(at, target + "grab " + bundle.File(name));
    };
    const std::string list = exports + "/Featured.xml";
    const std::string events =
        Event(1, "click 1467 73") + Event(3, "click 1345 329") + Event(5.5, w + "click 20 200") +
        grab(6.5, w, "featured-empty.ppm") + Event(7, w + "click 180 14") + Event(8.5, w + "click 180 68") +
        grab(12, w, "featured-source.ppm") + Event(12.5, w + "drag 150 55 600 100") + grab(14.5, w, "featured-dragged.ppm") +
        Event(15, w + "click 655 844") + grab(17.5, save, "featured-save.ppm") + Event(18, save + "click 545 476") +
        grab(20.5, w, "featured-exported.ppm") + Event(21, w + "click 308 56") + grab(23.5, open, "featured-open.ppm") +
        Event(24, open + "click 310 436") + Event(25, open + "type " + list) + Event(27, open + "click 545 476") +
        grab(30, w, "featured-imported.ppm") + Event(30.5, w + "click 558 844") + grab(32.5, w, "featured-infos.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, "1920x1040", events, bundle.File("1.wav"), 33);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    const SolvaneTest::Picture empty = Look(bundle, "featured-empty.ppm"), source = Look(bundle, "featured-source.ppm"),
                               dragged = Look(bundle, "featured-dragged.ppm"), saveDialog = Look(bundle, "featured-save.ppm"),
                               openDialog = Look(bundle, "featured-open.ppm"),
                               imported = Look(bundle, "featured-imported.ppm"),
                               infos = Look(bundle, "featured-infos.ppm");
    ASSERT_EQ(empty.mWidth, 720) << run.mOutput;
    EXPECT_EQ(PlatePixels(empty, 40, 28, 720, 873), 0) << "no preset before a pack is chosen";
    EXPECT_GT(PlatePixels(source, 50, 38, 256, 178), 3 * 150) << "the pack's three presets in the source column";
    EXPECT_EQ(PlatePixels(source, 278, 38, 720, 873), 0);
    EXPECT_GT(PlatePixels(dragged, 510, 69, 704, 104), 150) << "a row in Featured";
    EXPECT_EQ(PlatePixels(dragged, 278, 38, 484, 873), 0) << "none in Candidate";
    EXPECT_GT(PlatePixels(dragged, 50, 38, 256, 178), 3 * 150) << "the source keeps its presets";
    EXPECT_GT(saveDialog.mWidth, 0) << run.mOutput;
    EXPECT_GT(openDialog.mWidth, 0) << run.mOutput;

    ASSERT_TRUE(fs::exists(list)) << run.mOutput;
    const std::string text = SolvaneTest::ReadBytes(list);
    EXPECT_EQ(CountOf(text, "<item "), 1) << text;
    EXPECT_EQ(CountOf(text, "path=\"/Solvane V3/User/Fixture/Alpha Pad\""), 1) << text;
    EXPECT_GT(PlatePixels(imported, 284, 69, 478, 104), 150) << "the row imported into Candidate";
    EXPECT_GT(PlatePixels(imported, 510, 69, 704, 104), 150) << "Featured keeps its row";
    // "Infos": the counts by type and designer just above the bottom row, the list above them.
    EXPECT_LT(SolvaneTest::BrightPixels(imported, 512, 600, 702, 830), 50) << "no counts before Infos";
    EXPECT_GT(SolvaneTest::BrightPixels(infos, 512, 600, 702, 830), 800) << "the counts' lines";
    EXPECT_GT(PlatePixels(infos, 510, 69, 704, 104), 150) << "the list's row stays";

    // The page on the small screen, with a preset dragged in.
    OwnBundle small;
    WriteFeaturedPrefs(small, "0.000000", small.File("exports"));
    WriteMarker(small, "sounddesignmode.txt", "1");
    for (const char* name : {"Alpha Pad", "Beta Keys", "Gamma Lead"})
        WritePreset(small, kPack, name);
    const auto grabSmall = [&](double at, const char* name) { return Event(at, w + "grab " + small.File(name)); };
    const SolvaneTest::ToolRun smallRun =
        Host(small, "1280x720",
             Event(1, "click 880 44") + Event(2.5, "grab " + small.File("menu-small.ppm")) +
                 Event(3, "click 745 294") + Event(5.5, w + "click 20 160") +
                 Event(7, w + "click 120 9") + Event(8.5, w + "click 120 46") + Event(12, w + "drag 113 42 400 70") +
                 grabSmall(14, "featured-small.ppm"),
             small.File("1.wav"), 15);
    ASSERT_EQ(smallRun.mExit, 0) << smallRun.mOutput;
    SolvaneTest::KeepPicture(small.File("menu-small.ppm"), "hosted-sound-design-menu-small.ppm");
    ASSERT_TRUE(fs::exists(small.File("featured-small.ppm"))) << smallRun.mOutput;
    const SolvaneTest::Picture shown = SolvaneTest::ReadPpm(small.File("featured-small.ppm"));
    SolvaneTest::KeepPicture(small.File("featured-small.ppm"), "hosted-sound-design-featured-small.ppm");
    ASSERT_EQ(shown.mWidth, 480) << smallRun.mOutput;
    EXPECT_GT(PlatePixels(shown, 46, 25, 180, 130), 3 * 80) << "the source column";
    EXPECT_GT(PlatePixels(shown, 344, 46, 470, 80), 80) << "the row dragged into Featured";
}

// The full window as a preset designer works through its pages: a suffix from Utilities
// renames the pack's presets, Select Folder takes a folder through the chooser, and each
// Export button writes into it. A restart keeps the folder, and the pack's presets as the
// browser lists them carry the suffix. Every page is looked at on both screens.
TEST(SolvaneHostSoundDesign, ASuffixRenamesThePackAndEachExportWritesIntoTheChosenFolder)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    WriteMarker(bundle, "sounddesignmode.txt", "1");
    for (const char* name : {"deep pad", "soft keys", "Clean Lead"})
        WritePreset(bundle, kPack, name);
    const fs::path exports = bundle.File("exports");
    fs::create_directories(exports);
    if (HasFatalFailure())
        return;
    const std::string w = kWindow;
    const auto grab = [&](double at, const std::string& target, const char* name) {
        return Event(at, target + "grab " + bundle.File(name));
    };
    const std::string events =
        OpenWindowAndChooseSecondPack() + grab(11, w, "page-validation-1920.ppm") + Event(11.5, w + "click 20 258") +
        grab(13, w, "page-utilities-1920.ppm") + Event(13.5, w + "click 278 41") + Event(14.5, w + "type  Sfx") +
        Event(15.5, w + "click 444 41") + grab(16.5, w, "suffix-menu.ppm") + Event(17, w + "click 444 94") +
        grab(18, w, "suffix-set.ppm") + Event(18.5, w + "click 686 41") + grab(22, w, "suffixed.ppm") +
        Event(22.5, w + "click 20 342") + grab(24, w, "page-leveling-1920.ppm") + Event(24.5, w + "click 20 425") +
        grab(26, w, "page-export-1920.ppm") + ExportFolderTo(26.5, exports.string()) + grab(34.5, w, "folder-chosen.ppm") +
        Event(35, w + "click 108 106") + Event(38, w + "click 244 106") + Event(41, w + "click 380 106") +
        Event(44, w + "click 516 106") + Event(47, w + "click 652 106") + grab(50, w, "exported.ppm");
    const SolvaneTest::ToolRun run = Host(bundle, "1920x1040", events, bundle.File("1.wav"), 51);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;

    const SolvaneTest::Picture validation = Look(bundle, "page-validation-1920.ppm"),
                               utilities = Look(bundle, "page-utilities-1920.ppm"),
                               leveling = Look(bundle, "page-leveling-1920.ppm"),
                               exportPage = Look(bundle, "page-export-1920.ppm"), chosen = Look(bundle, "folder-chosen.ppm");
    Look(bundle, "suffix-menu.ppm");
    Look(bundle, "suffix-set.ppm");
    Look(bundle, "suffixed.ppm");
    Look(bundle, "exported.ppm");
    SolvaneTest::KeepPicture(bundle.File("folder-chooser.ppm"), "hosted-sound-design-folder-chooser.ppm");
    ASSERT_EQ(validation.mWidth, 720) << run.mOutput;
    // Four or five tabs: captions all down the column.
    EXPECT_GT(TabCaptionPixels(validation, 130), 300) << "the other pages' tabs";
    // Each page drew its own controls: the Utilities forms, an empty Leveling page, the exports.
    EXPECT_GT(SolvaneTest::ChangedPixels(utilities, leveling, 40, 28, 720, 300), 5000);
    EXPECT_LT(SolvaneTest::BrightPixels(leveling, 45, 30, 715, 860), 10) << "Leveling is empty";
    EXPECT_GT(SolvaneTest::BrightPixels(exportPage, 45, 90, 715, 125), 300) << "the export buttons' captions";
    EXPECT_GT(SolvaneTest::ChangedPixels(exportPage, chosen, 45, 30, 375, 54), 100) << "the label names the new folder";

    // The suffix renamed every preset of the pack, in its file too.
    std::string pack;
    for (const auto& entry : fs::directory_iterator(bundle.DataFolder() + "/preset/Solvane V3/User/" + kPack))
        pack += "\"" + entry.path().filename().string() + "\" ";
    for (const char* name : {"deep pad", "soft keys", "Clean Lead"})
    {
        SCOPED_TRACE(pack);
        EXPECT_TRUE(PresetFiles(bundle, name).empty()) << name;
        const std::string renamed = std::string(name) + " Sfx";
        const std::vector<fs::path> files = PresetFiles(bundle, renamed);
        ASSERT_EQ(files.size(), 1u) << renamed << "\n" << run.mOutput;
        EXPECT_NE(PrintedPreset(files[0]).find(renamed), std::string::npos) << PrintedPreset(files[0]);
    }
    // Each export wrote into the chosen folder.
    for (const char* file : {"Fixture_info.yml", "Fixture_InApp.zip", "Fixture.csv", "Fixture_COMMENTS.txt",
                             "preset_spell_issues.txt"})
        EXPECT_TRUE(fs::exists(exports / file)) << file << "\n" << run.mOutput;
    EXPECT_TRUE(fs::is_directory(exports / "Fixture_InApp"));
    EXPECT_NE(SolvaneTest::ReadBytes((exports / "Fixture.csv").string()).find("Clean Lead Sfx"), std::string::npos);

    // A restart: the CSV export goes to the same folder, and lists the pack as the browser has it.
    fs::remove(exports / "Fixture.csv");
    const SolvaneTest::ToolRun again =
        Host(bundle, "1920x1040",
             OpenWindowAndChooseSecondPack() + Event(11, w + "click 20 425") + grab(12.5, w, "export-restarted.ppm") +
                 Event(13, w + "click 380 106") + Event(15, w + "click 20 258") + Event(16, w + "click 73 279") +
                 grab(17, w, "checked.ppm") + Event(17.5, w + "click 174 279") + grab(19.5, w, "suggestions.ppm"),
             bundle.File("2.wav"), 20);
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    Look(bundle, "export-restarted.ppm");
    // "Check" found one instrument: a press in the parameter field lists its names below it.
    const SolvaneTest::Picture checked = Look(bundle, "checked.ppm"), suggestions = Look(bundle, "suggestions.ppm");
    EXPECT_GT(SolvaneTest::ChangedPixels(checked, suggestions, 107, 293, 440, 600), 5000) << "the names' list";
    EXPECT_GT(SolvaneTest::BrightPixels(suggestions, 107, 293, 440, 600), 1000) << "white names on black";
    ASSERT_TRUE(fs::exists(exports / "Fixture.csv")) << again.mOutput;
    const std::string csv = SolvaneTest::ReadBytes((exports / "Fixture.csv").string());
    for (const char* name : {"deep pad Sfx", "soft keys Sfx", "Clean Lead Sfx"})
        EXPECT_NE(csv.find(name), std::string::npos) << name << "\n" << csv;
    const SolvaneTest::ToolRun listed = SolvaneTest::RunHostToolOnce(
        SOLVANE_PRESETDB_TOOL, "query '" + bundle.DataFolder() + "/preset' --bank Fixture");
    EXPECT_EQ(CountOf(listed.mOutput, " Sfx\t"), 3) << listed.mOutput;

    // Every page on a 1280 x 720 screen at 60 %.
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "0.000000");
    const SolvaneTest::ToolRun small =
        Host(bundle, "1280x720",
             Event(1, "click 880 44") + grab(2.5, "", "menu-60-full.ppm") + Event(3, "click 745 294") +
                 Event(5.5, w + "click 120 9") +
                 Event(7, w + "click 120 46") + grab(11, w, "page-validation-1280.ppm") + Event(11.5, w + "click 20 249") +
                 grab(13, w, "page-utilities-1280.ppm") + Event(13.5, w + "click 20 333") +
                 grab(15, w, "page-leveling-1280.ppm") + Event(15.5, w + "click 20 416") +
                 grab(17, w, "page-export-1280.ppm"),
             bundle.File("3.wav"), 18);
    ASSERT_EQ(small.mExit, 0) << small.mOutput;
    Look(bundle, "menu-60-full.ppm");
    ASSERT_EQ(small.mOutput.find("editor event failed"), std::string::npos) << small.mOutput;
    const SolvaneTest::Picture smallUtilities = Look(bundle, "page-utilities-1280.ppm"),
                               smallLeveling = Look(bundle, "page-leveling-1280.ppm"),
                               smallExport = Look(bundle, "page-export-1280.ppm");
    ASSERT_EQ(smallExport.mWidth, 480) << small.mOutput;
    Look(bundle, "page-validation-1280.ppm");
    EXPECT_GT(SolvaneTest::ChangedPixels(smallUtilities, smallLeveling, 40, 19, 480, 200), 3000);
    EXPECT_GT(SolvaneTest::ChangedPixels(smallExport, smallLeveling, 40, 19, 480, 100), 1000);
}
#endif
