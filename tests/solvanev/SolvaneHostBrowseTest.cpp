// The BROWSE page as a musician meets it in JUCE's VST 3 hosting (tools/vst3-host --editor) on an
// X server of its own, over a presets folder of generated presets scanned while the editor opens:
// the page fills, the mode buttons change the rows, three typed characters narrow them, a bank
// narrows them, and a double click on a row loads its preset.
//
// At 80 % on a 1600 x 1200 screen the page area starts at y 74; the BROWSE tab is at (569, 59),
// "All sounds" (114, 126), "My presets" (114, 154), the bank "Bank 000" (117, 300), the search bar
// (477, 107) and the first result row (400, 195); the result list spans x 240 .. 790, y 185 .. 590.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "common/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
using SolvaneTest::OwnBundle;

// The result list's box: its rows' texts, and what changed there.
int ListText(const SolvaneTest::Picture& picture) { return SolvaneTest::BrightPixels(picture, 240, 185, 790, 590); }
int ListChanged(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b)
{
    return SolvaneTest::ChangedPixels(a, b, 240, 185, 790, 590);
}

SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& arguments, const std::string& wav)
{
    return SolvaneTest::RunHostToolOnOwnScreen(SOLVANE_VST3_HOST_TOOL, 240, "--realtime " + arguments + " '" +
                                                                          bundle.Path() + "' '" + wav + "'");
}

std::string Event(const char* text) { return std::string(" --editor-event '") + text + "'"; }

// The level of the left channel between two times, in dB.
double LevelDb(const SolvaneTest::Wav& wav, double from, double to)
{
    const auto begin = static_cast<std::size_t>(from * wav.mRate);
    const auto end = std::min(wav.mLeft.size(), static_cast<std::size_t>(to * wav.mRate));
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(wav.mLeft[i]) * wav.mLeft[i];
    const double mean = end > begin ? sum / static_cast<double>(end - begin) : 0.0;
    return 10.0 * std::log10(mean + 1e-20);
}
}

// Each test runs on its own bundle whose data folder holds that many generated presets.
class SolvaneHostBrowse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!SolvaneTest::CanRunOwnScreen())
            GTEST_SKIP() << "Xvfb is not installed";
    }
    void Corpus(int count)
    {
        ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + mPresets + "' " +
                               std::to_string(count) + " > /dev/null")
                                  .c_str()),
                  0);
    }
    // A look of the editor at that time of the run, into the bundle's folder.
    std::string Grab(const char* time, const char* name) const
    {
        return std::string(" --editor-event '") + time + " grab " + mBundle.File(name) + "'";
    }
    // The editor played with these events, its sound into wav.
    void Play(const std::string& events, const char* wav, SolvaneTest::ToolRun& run)
    {
        run = Host(mBundle, "--editor" + events, mBundle.File(wav));
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
    }
    // A look the run grabbed into the bundle's folder.
    SolvaneTest::Picture Look(const char* name) const { return SolvaneTest::ReadPpm(mBundle.File(name)); }
    // Each look is of the editor at 80 %, on its 1600 x 1200 screen.
    static void ExpectEditorWidth(const SolvaneTest::ToolRun& run, std::initializer_list<const SolvaneTest::Picture*> looks)
    {
        for (const SolvaneTest::Picture* p : looks)
            ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
    }

    // Over a corpus of 500: BROWSE opened and looked at after 20 s, then a click at each point (at
    // 21 s and 28 s), each looked at 6 s later.
    void ClickTwice(const char* first, const char* second, const char* wav, SolvaneTest::Picture& before,
                    SolvaneTest::Picture& afterFirst, SolvaneTest::Picture& afterSecond)
    {
        ASSERT_NO_FATAL_FAILURE(Corpus(500));
        const std::string firstClick = std::string("21 click ") + first;
        const std::string secondClick = std::string("28 click ") + second;
        SolvaneTest::ToolRun run;
        ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Grab("20", "all.ppm") + Event(firstClick.c_str()) +
                                         Grab("27", "first.ppm") + Event(secondClick.c_str()) + Grab("34", "second.ppm") +
                                         " --note 0.1,45,35,1 --tail 0.2",
                                     wav, run));
        before = Look("all.ppm");
        afterFirst = Look("first.ppm");
        afterSecond = Look("second.ppm");
        ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&before, &afterFirst, &afterSecond}));
    }

    OwnBundle mBundle;
    const std::string mPresets = mBundle.DataFolder() + "/preset";
};

TEST_F(SolvaneHostBrowse, ThePageFillsNarrowsAndLoadsARow)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(2000));
    const OwnBundle& bundle = mBundle;
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor.
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Grab("30", "all.ppm") + Event("31 click 114 154") +
                                Grab("37", "mine.ppm") + Event("38 click 114 126") + Grab("44", "again.ppm") +
                                Event("45 click 117 300") + Grab("51", "bank.ppm") + Event("52 click 117 300") +
                                Event("53 click 477 107") + Event("54 key 1") + Event("54.3 key 2") + Event("54.6 key 3") +
                                Grab("61", "typed.ppm") + Event("62 doubleclick 400 195") + Grab("68", "loaded.ppm") +
                                " --note 0.1,45,69,100 --tail 0.2",
                                "browse.wav", run));
    const SolvaneTest::Picture all = Look("all.ppm");
    const SolvaneTest::Picture mine = Look("mine.ppm");
    const SolvaneTest::Picture again = Look("again.ppm");
    const SolvaneTest::Picture bank = Look("bank.ppm");
    const SolvaneTest::Picture typed = Look("typed.ppm");
    const SolvaneTest::Picture loaded = Look("loaded.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&all, &mine, &again, &bank, &typed, &loaded}));

    EXPECT_GT(ListText(all), 1500) << "the list shows rows";
    EXPECT_GT(ListChanged(all, mine), 500) << "my presets are other rows";
    // The first picture shows the loaded preset's row, so it need not be the top of the list.
    EXPECT_GT(ListChanged(mine, again), 500) << "all sounds gives every row back";
    EXPECT_GT(ListChanged(again, bank), 500) << "a bank narrows the rows";
    EXPECT_GT(ListChanged(again, typed), 500) << "typing narrows the rows";
    EXPECT_GT(ListText(typed), 300);
    // The double click loads the row's preset: the held note sounds otherwise.
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(bundle.File("browse.wav"));
    ASSERT_EQ(wav.mRate, 48000);
    const double before = LevelDb(wav, 59.0, 61.5);
    const double after = LevelDb(wav, 65.0, 68.0);
    EXPECT_GT(std::fabs(before - after), 3.0) << before << " dB, then " << after << " dB";
}

// Ctrl+F on SYNTH A shows the BROWSE page first (a hidden search bar would take no keys).
TEST_F(SolvaneHostBrowse, CtrlFOnAnotherPageShowsTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(500));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Grab("10", "synth.ppm") + Event("12 key ctrl+f") + Grab("18", "shown.ppm") +
                                " --note 0.1,45,19,1 --tail 0.2",
                                "find.wav", run));
    const SolvaneTest::Picture synth = Look("synth.ppm");
    const SolvaneTest::Picture shown = Look("shown.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&synth, &shown}));
    EXPECT_GT(ListChanged(synth, shown), 20000) << "the page changed to BROWSE";
    EXPECT_GT(ListText(shown), 1500) << "its rows show";
}

namespace
{
// The longest run of the accent (the selected row's fill) down one pixel column.
int AccentRun(const SolvaneTest::Picture& picture, int x, int y0, int y1)
{
    int best = 0;
    int run = 0;
    for (int y = y0; y < y1; ++y)
    {
        const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
        const bool accent = ((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) > 0xA0;
        run = accent ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}
}

// Typed right after Ctrl+F on SYNTH A, the keys land in the search bar and narrow the rows.
TEST_F(SolvaneHostBrowse, KeysAfterCtrlFOnAnotherPageReachTheSearchBar)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(500));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("12 key ctrl+f") + Grab("18", "shown.ppm") + Event("19 key 1") +
                                Event("19.3 key 2") + Event("19.6 key 3") + Grab("27", "typed.ppm") +
                                " --note 0.1,45,28,1 --tail 0.2",
                                "keys.wav", run));
    const SolvaneTest::Picture shown = Look("shown.ppm");
    const SolvaneTest::Picture typed = Look("typed.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&shown, &typed}));
    EXPECT_GT(SolvaneTest::BrightPixels(typed, 240, 94, 715, 122), 20) << "the typed digits show in the bar";
    EXPECT_GT(ListChanged(shown, typed), 500) << "the typed digits narrow the rows";
}

// A preset stepped to with the strip's Next while the search bar has the keys gives the keys to
// the list, as any newly loaded preset does: Down then steps on to the row after it and loads it.
TEST_F(SolvaneHostBrowse, AfterTheStripsNextTheArrowKeysStepThroughTheRows)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(500));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Event("20 click 477 107") + Event("21 click 973 59") +
                                     Grab("27", "next.ppm") + Event("28 key Down") + Grab("34", "down.ppm") +
                                     " --note 0.1,45,35,1 --tail 0.2",
                                 "arrows.wav", run));
    SolvaneTest::KeepPicture(mBundle.File("next.ppm"), "BrowseAfterNext.ppm");
    SolvaneTest::KeepPicture(mBundle.File("down.ppm"), "BrowseAfterDown.ppm");
    const SolvaneTest::Picture next = Look("next.ppm");
    const SolvaneTest::Picture down = Look("down.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&next, &down}));
    EXPECT_GT(ListChanged(next, down), 200) << "Down moved the selection to the next row";
    EXPECT_GT(SolvaneTest::ChangedPixels(next, down, 672, 48, 952, 70), 50) << "and the strip names the preset it loaded";
}

// At 60 % the rows are 60 % of their height, as every other text of the editor.
TEST_F(SolvaneHostBrowse, TheResultRowsScaleWithTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(200));
    const OwnBundle& bundle = mBundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "0.000000");
    // At 60 % on this screen the BROWSE tab is at (427, 44) and the list spans x 177 .. 592.
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("2 click 427 44") + Grab("14", "small.ppm") +
                                Grab("20", "small2.ppm") + " --note 0.1,45,21,1 --tail 0.2",
                                "small.wav", run));
    EXPECT_NE(run.mOutput.find("editor open 900 x 585"), std::string::npos) << run.mOutput;
    for (const char* name : {"small.ppm", "small2.ppm"})
    {
        const SolvaneTest::Picture small = Look(name);
        ASSERT_EQ(small.mWidth, 900) << run.mOutput;
        // The current preset's row is selected: its fill is one row high.
        const int row = AccentRun(small, 183, 100, 440);
        EXPECT_GE(row, 15) << name;
        EXPECT_LE(row, 20) << name << ": a row of " << row << " px, as at 100 %";
    }
}

// Fifty banks overflow their card: the wheel scrolls them inside it and the card's edge stays.
TEST_F(SolvaneHostBrowse, ALongBankListScrollsInsideItsCard)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(2500));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Event("24 move 114 420") + Grab("25", "top.ppm") +
                                Event("26 wheel 114 420 -10") +
                                Event("26.5 wheel 114 420 -10") + Grab("32", "scrolled.ppm") +
                                " --note 0.1,45,33,1 --tail 0.2",
                                "banks.wav", run));
    const SolvaneTest::Picture top = Look("top.ppm");
    const SolvaneTest::Picture scrolled = Look("scrolled.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&top, &scrolled}));
    // The banks' column of the card, under its heading.
    EXPECT_GT(SolvaneTest::ChangedPixels(top, scrolled, 16, 262, 214, 586), 5000) << "the wheel shows further banks";
    EXPECT_LT(SolvaneTest::ChangedPixels(top, scrolled, 0, 0, 1200, 250), 200) << "nothing else moved";
}

// A bank clicked ("Bank 000") shows up among the active filters, above the header; a click on it there takes
// it out and the rows come back. The active filters' row spans y 128 .. 150.
TEST_F(SolvaneHostBrowse, AChosenBankIsAnActiveFilterAndAClickThereRemovesIt)
{
    SolvaneTest::Picture all, chosen, removed;
    ASSERT_NO_FATAL_FAILURE(ClickTwice("117 300", "262 139", "active.wav", all, chosen, removed));
    EXPECT_LT(SolvaneTest::BrightPixels(all, 240, 128, 790, 150), 10) << "no filter is active at first";
    EXPECT_GT(SolvaneTest::BrightPixels(chosen, 240, 128, 790, 150), 30) << "the bank is listed";
    EXPECT_GT(ListChanged(all, chosen), 500) << "the bank narrows the rows";
    EXPECT_LT(SolvaneTest::BrightPixels(removed, 240, 128, 790, 150), 10) << "the removed bank is gone from the list";
    // Every row is back; the list keeps the current preset in view, so it need not show the top.
    EXPECT_GT(ListChanged(chosen, removed), 500) << "the rows widen again";
    EXPECT_GT(ListText(removed), 1500);
}
// Two letters typed ("ba") open the drop-down under the search bar with the matching values of each
// category, legible beside their captions: the type Bass, sub-types and styles. Its first zone's
// values span x 335 .. 715, y 124 .. 150, right of the captions. The letters come two seconds
// apart, as a musician who pauses types them: "b" opens the drop-down, "ba" searches again in it.
TEST_F(SolvaneHostBrowse, TypedLettersShowTheirMatchesInTheDropDown)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(200));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Event("15 click 477 107") + Event("16 key b") +
                                Event("18 key a") + Grab("21", "ba1.ppm") + Grab("23", "ba2.ppm") +
                                Grab("25", "ba3.ppm") + " --note 0.1,45,26,1 --tail 0.2",
                                "ba.wav", run));
    // A loaded machine may paint late: the best of three frames counts.
    int best = 0;
    for (const char* name : {"ba1.ppm", "ba2.ppm", "ba3.ppm"})
    {
        const SolvaneTest::Picture frame = Look(name);
        ASSERT_EQ(frame.mWidth, 1200) << run.mOutput;
        best = std::max(best, SolvaneTest::BrightPixels(frame, 335, 124, 715, 150));
    }
    EXPECT_GT(best, 40) << "the type's value reads in the drop-down's first zone";
}

// The types on the right are bound to the browser's types filter: a click on "Bass" narrows the rows
// and shows its sub-types under them (the box x 822 .. 1190, y 270 .. 300), and a click on its first
// sub-type narrows the rows again. "Bass" is at (846, 126), its first sub-type at (850, 283).
TEST_F(SolvaneHostBrowse, ATypeShowsItsSubtypesAndBothNarrowTheRows)
{
    SolvaneTest::Picture all, type, subtype;
    ASSERT_NO_FATAL_FAILURE(ClickTwice("846 126", "850 283", "types.wav", all, type, subtype));
    EXPECT_LT(SolvaneTest::BrightPixels(all, 822, 270, 1190, 300), 10) << "no type chosen, no sub-types";
    EXPECT_GT(SolvaneTest::BrightPixels(type, 822, 270, 1190, 300), 30) << "the type's sub-types show";
    EXPECT_GT(ListChanged(all, type), 500) << "the type narrows the rows";
    EXPECT_GT(ListChanged(type, subtype), 500) << "the sub-type narrows them again";
    EXPECT_GT(ListText(subtype), 300) << "rows of that sub-type remain";
}

// The column titles above the rows sort them: the first click on NAME reverses the order (its
// caret at x 315 .. 331, y 160 .. 176 flips), a second click brings the first order back, and
// TYPE sorts by type. NAME is at (294, 168), TYPE at (466, 168).
TEST_F(SolvaneHostBrowse, AColumnTitleSortsTheRowsAndASecondClickReversesThem)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(500));
    // After each click the pointer leaves the title, whose tooltip stands beside it.
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Event("2 move 600 760") + Grab("20", "all.ppm") +
                                     Event("21 click 294 168") + Event("22 move 600 760") + Grab("27", "reversed.ppm") +
                                     Event("28 click 294 168") + Event("29 move 600 760") + Grab("34", "again.ppm") +
                                     Event("35 click 466 168") + Event("36 move 600 760") + Grab("41", "type.ppm") +
                                     " --note 0.1,45,42,1 --tail 0.2",
                                "sort.wav", run));
    const SolvaneTest::Picture all = Look("all.ppm");
    const SolvaneTest::Picture reversed = Look("reversed.ppm");
    const SolvaneTest::Picture again = Look("again.ppm");
    const SolvaneTest::Picture type = Look("type.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&all, &reversed, &again, &type}));
    EXPECT_GT(ListText(all), 1500) << "the list shows rows";
    EXPECT_GT(ListChanged(all, reversed), 500) << "NAME reverses the order";
    EXPECT_GT(SolvaneTest::ChangedPixels(all, reversed, 315, 160, 331, 176), 10) << "the caret flips";
    // The list keeps the current preset in view, so the first order need not come back at the
    // same scroll position.
    EXPECT_GT(ListChanged(reversed, again), 500) << "a second click gives the first order back";
    EXPECT_LT(SolvaneTest::ChangedPixels(all, again, 315, 160, 331, 176), 5) << "with its first caret";
    EXPECT_GT(ListChanged(again, type), 500) << "TYPE sorts by type";
    EXPECT_GT(ListText(type), 1500);
}

// "Export bank" in a user bank's menu ("Bank 001" at (56, 387), its menu's export entry at
// (122, 456)) opens the save dialog in the documents folder with the bank's file name proposed;
// Return writes the archive there.
TEST_F(SolvaneHostBrowse, AUserBanksMenuExportsItIntoTheFileTheDialogProposes)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(500));
    const OwnBundle& bundle = mBundle;
    const std::filesystem::path home = std::filesystem::path(bundle.File("home"));
    std::filesystem::create_directories(home / "Documents");
    const SolvaneTest::ScopedEnv ownHome("HOME", home.string());
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Event("12 rightclick 56 387") + Grab("15", "menu.ppm") +
                                Event("16 click 122 456") + Grab("20", "dialog.ppm") + Event("21 key Return") +
                                " --note 0.1,45,26,1 --tail 0.2",
                                "export.wav", run));
    const SolvaneTest::Picture menu = Look("menu.ppm");
    const SolvaneTest::Picture dialog = Look("dialog.ppm");
    ASSERT_EQ(menu.mWidth, 1200) << run.mOutput;
    ASSERT_EQ(dialog.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 40, 446, 240, 466), 40) << "the menu offers the export";
    std::vector<std::string> written;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(home / "Documents"))
        written.push_back(entry.path().filename().string());
    ASSERT_EQ(written.size(), 1u) << run.mOutput;
    EXPECT_EQ(written[0].rfind("Solvane V3_Bank_Bank 001_", 0), 0u) << written[0];
    EXPECT_GT(std::filesystem::file_size(home / "Documents" / written[0]), 1000u);
}

namespace
{
// The accent of the lit library button and of the selected row: teal.
int Teal(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            count += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) > 0xA0 ? 1 : 0;
        }
    return count;
}
}

// The LIBRARY button of the shown mode is lit, one at a time, and a search that finds nothing in
// "My presets" says so in the list's place ('No preset matches "zzqx" in My presets'), and names
// All sounds once that is chosen. The buttons span x 20 .. 208: All sounds y 117 .. 137, My presets 146 .. 166; the
// message lies on the list's first rows (x 240 .. 790, y 205 .. 235).
TEST_F(SolvaneHostBrowse, TheShownLibraryIsLitAndAnEmptySearchSaysWhereItLooked)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(100));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Grab("12", "all.ppm") + Event("13 click 114 154") +
                                Grab("18", "mine.ppm") + Event("19 click 477 107") + Event("19.5 type zzqx") +
                                Event("22 click 1000 300") + Grab("26", "none.ppm") + Event("27 click 114 126") +
                                Grab("32", "everywhere.ppm") + " --note 0.1,45,33,1 --tail 0.2",
                                "lit.wav", run));
    const SolvaneTest::Picture all = Look("all.ppm"), mine = Look("mine.ppm"), none = Look("none.ppm"),
                               everywhere = Look("everywhere.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&all, &mine, &none, &everywhere}));
    const auto allLit = [](const SolvaneTest::Picture& p) { return Teal(p, 20, 117, 208, 137); };
    const auto mineLit = [](const SolvaneTest::Picture& p) { return Teal(p, 20, 146, 208, 166); };
    EXPECT_GT(allLit(all), 1000) << "All sounds is lit at first";
    EXPECT_LT(mineLit(all), 50);
    EXPECT_GT(mineLit(mine), 1000) << "My presets is lit once chosen";
    EXPECT_LT(allLit(mine), 50) << "only one mode is lit";
    EXPECT_GT(mineLit(none), 1000) << "the search stays in My presets, and shows it";
    // The list is empty but for the message, which reads where the rows would be.
    EXPECT_LT(SolvaneTest::BrightPixels(none, 240, 240, 790, 590), 20) << "no rows";
    EXPECT_GT(SolvaneTest::ChangedPixels(mine, none, 240, 205, 790, 235), 300) << "no message";
    EXPECT_GT(allLit(everywhere), 1000);
    EXPECT_LT(mineLit(everywhere), 50);
    // The search still finds nothing, now in All sounds: the message names the other place.
    EXPECT_LT(SolvaneTest::BrightPixels(everywhere, 240, 240, 790, 590), 20);
    EXPECT_GT(SolvaneTest::ChangedPixels(none, everywhere, 240, 205, 790, 235), 50) << "the message names no place";
}

// The preset panel under the types: for the factory Init no Delete is offered (its button greyed),
// for a user preset it is; its characteristics read as clearly as the types above them, and a
// click on one ("Analog", (850, 549)) lists the presets that have it, the value shown among the
// active filters (x 240 .. 790, y 128 .. 150), where a click (262, 139) takes it away. Delete spans
// x 1102 .. 1182, y 366 .. 385; the characteristics x 822 .. 1182, y 538 .. 560.
TEST_F(SolvaneHostBrowse, ThePresetPanelOffersDeleteOnlyForUserPresetsAndBrowsesByCharacteristic)
{
    ASSERT_NO_FATAL_FAILURE(Corpus(100));
    SolvaneTest::ToolRun run;
    ASSERT_NO_FATAL_FAILURE(Play(Event("1 click 569 59") + Grab("12", "factory.ppm") + Event("13 click 850 549") +
                                Grab("18", "analog.ppm") + Event("19 click 262 139") + Grab("24", "again.ppm") +
                                Event("25 click 114 154") + Event("30 doubleclick 400 195") + Grab("36", "user.ppm") +
                                " --note 0.1,45,37,1 --tail 0.2",
                                "panel.wav", run));
    const SolvaneTest::Picture factory = Look("factory.ppm"), analog = Look("analog.ppm"),
                               again = Look("again.ppm"), user = Look("user.ppm");
    ASSERT_NO_FATAL_FAILURE(ExpectEditorWidth(run, {&factory, &analog, &again, &user}));
    EXPECT_LT(SolvaneTest::BrightPixels(factory, 1102, 366, 1182, 385), 10) << "Delete is offered for Init";
    EXPECT_GT(SolvaneTest::BrightPixels(user, 1102, 366, 1182, 385), 40) << "Delete is not offered for a user preset";
    EXPECT_GT(SolvaneTest::BrightPixels(factory, 822, 538, 1182, 560), 150) << "the characteristics are dim";

    EXPECT_LT(SolvaneTest::BrightPixels(factory, 240, 128, 790, 150), 10) << "no filter is active at first";
    EXPECT_GT(SolvaneTest::BrightPixels(analog, 240, 128, 790, 150), 30) << "the characteristic is not listed";
    EXPECT_GT(ListChanged(factory, analog), 500) << "the characteristic narrows the rows";
    EXPECT_LT(SolvaneTest::BrightPixels(again, 240, 128, 790, 150), 10) << "the removed characteristic stays";
    EXPECT_GT(ListChanged(analog, again), 500) << "the rows widen again";
}
#endif
