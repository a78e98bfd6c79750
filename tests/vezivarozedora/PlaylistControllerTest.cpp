/*
 * Drives a PlaylistController with rows handed to it directly, without a database. A list of rows
 * is set, a loader callback records what would be loaded, and a recording view notes what the
 * views are told. The tests cover program numbers counted from the selected bank, stepping through
 * entries and songs, selection apart from loading, and loads that fail or throw. Header rows take
 * part in the row numbers but can't be loaded, which is what most of the expected numbers turn on.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Velmora::VeziVarozedOra::PresetBrowser::PlaylistController;

namespace
{
// A header row: it opens a bank and has no preset path.
PlaylistController::LiveEntry Bank()
{
    return {"", true};
}
PlaylistController::LiveEntry Preset(std::string path)
{
    return {std::move(path), false};
}
}

// Three playlists cover rows with banks, rows without a header, and no rows. The count starts at
// the selected bank's first entry and simply runs on, so a program number may reach into a later
// bank.
TEST(PlaylistController, ProgramNumbersCountFromTheSelectedBankSkippingBankEntries)
{
    PlaylistController banked;
    banked.SetEntries({Bank(), Preset("a0"), Preset("a1"), Bank(), Preset("b0"), Bank(), Preset("c0"), Preset("c1")});
    EXPECT_EQ(banked.GetBankCount(), 3);
    PlaylistController flat;
    flat.SetEntries({Preset("p0"), Preset("p1")});
    PlaylistController empty;

    struct Case
    {
        // A reference, so the selected bank is set on the shared playlist. Each case sets it anew
        // before the lookup and doesn't depend on the one before.
        PlaylistController& playlist;
        int32_t bank;
        int32_t program;
        const char* expected; // null: none
    };
    // From bank 0 the programs 0, 1 and 2 are a0, a1 and b0, as the header between a1 and b0 isn't
    // counted. Without headers the whole list acts as one bank: bank 0 or -1 works, bank 1 finds
    // nothing.
    const Case cases[] = {
        {banked, -1, 0, "a0"},   // no bank selected: the first
        {banked, 0, 1, "a1"},    {banked, 0, 2, "b0"}, // on past the bank's end
        {banked, 1, 0, "b0"},    {banked, 2, 1, "c1"}, {banked, 2, 2, nullptr},
        {banked, 3, 0, nullptr}, {banked, 0, -1, nullptr}, {flat, -1, 1, "p1"},
        {flat, 0, 0, "p0"},      {flat, 1, 0, nullptr}, {flat, -1, 2, nullptr},
        {empty, -1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        c.playlist.SetSelectedBankIndex(c.bank);
        const std::optional<PlaylistController::LiveEntry> entry = c.playlist.FindEntryByProgramNumber(c.program);
        if (c.expected == nullptr)
            EXPECT_FALSE(entry.has_value()) << c.bank << "/" << c.program;
        else
        {
            ASSERT_TRUE(entry.has_value()) << c.bank << "/" << c.program;
            EXPECT_EQ(entry->mPresetPath, c.expected);
        }
    }
}

// The return value is the loader's own answer, and false if there is no loader or no such program.
TEST(PlaylistController, LoadingGoesThroughTheLoaderAndReportsItsAnswer)
{
    PlaylistController playlist;
    playlist.SetEntries({Preset("p0"), Preset("p1")});
    EXPECT_FALSE(playlist.LoadPresetByProgramNumber(1)) << "no loader";
    std::vector<std::string> loaded;
    bool accept = true;
    playlist.SetLoader([&](const PlaylistController::LiveEntry& entry) {
        loaded.push_back(entry.mPresetPath);
        return accept;
    });
    EXPECT_TRUE(playlist.LoadPresetByProgramNumber(1));
    accept = false;
    EXPECT_FALSE(playlist.LoadPresetByProgramNumber(0));
    EXPECT_FALSE(playlist.LoadPresetByProgramNumber(5));
    // Holds both calls that reached the loader, the refused one included, but nothing for program
    // 5, which has no entry.
    EXPECT_EQ(loaded, (std::vector<std::string>{"p1", "p0"}));
}

namespace
{
// What the views were told, in order.
struct RecordingView : PlaylistController::IView
{
    std::vector<std::string> mTold;
    void PlaylistsChanged() override { mTold.push_back("changed"); }
    void CurrentItemChanged(int32_t index) override { mTold.push_back("current " + std::to_string(index)); }
    void ItemLoaded(int32_t index) override { mTold.push_back("shown " + std::to_string(index)); }
    void SelectionChanged(int32_t index) override { mTold.push_back("selected " + std::to_string(index)); }
};

PlaylistController::LiveEntry Song(std::string name)
{
    return {"", true, std::move(name)};
}

// Songs A (2 entries), B (3), an empty E, then C (1): rows A 0, a0 1, a1 2, B 3, b0 4, b1 5,
// b2 6, E 7, C 8, c0 9.
struct Navigation
{
    PlaylistController playlists;
    RecordingView view;
    std::vector<std::string> loads;

    Navigation()
    {
        playlists.SetEntries({Song("A"), Preset("/s/A/a0"), Preset("/s/A/a1"), Song("B"), Preset("/s/B/b0"),
                              Preset("/s/B/b1"), Preset("/s/B/b2"), Song("E"), Song("C"), Preset("/s/C/c0")});
        playlists.SetLoader([this](const PlaylistController::LiveEntry& entry) {
            loads.push_back(entry.mPresetPath);
            return true;
        });
        playlists.AddView(&view);
    }
};
}

// Three independent runs, each on a new fixture: program changes, loading by row, and stepping by
// entry and by song.
TEST(PlaylistNavigation, ProgramChangesLoadingAndStepping)
{
    {
        Navigation n;
        struct Case
        {
            int32_t program;
            bool loads;
            int32_t row;
        };
        // With no bank selected the programs count from row 1: program 2 is b0 in row 4 and
        // program 5 is c0 in row 9. Programs 6 and -1 find nothing and must leave both the current
        // and the selected row at 9.
        for (const Case& c : {Case{0, true, 1}, Case{2, true, 4}, Case{5, true, 9}, Case{6, false, 9}, Case{-1, false, 9}})
        {
            EXPECT_EQ(n.playlists.LoadPresetByProgramNumber(c.program), c.loads) << c.program;
            EXPECT_EQ(n.playlists.GetCurrentIndex(), c.row) << c.program;
            EXPECT_EQ(n.playlists.GetSelectedIndex(), c.row) << c.program;
        }
        EXPECT_EQ(n.loads, (std::vector<std::string>{"/s/A/a0", "/s/B/b0", "/s/C/c0"}));
    }
    {
        Navigation n;
        // A header row changes nothing but re-selects the current row and tells the views.
        ASSERT_TRUE(n.playlists.LoadItem(5));
        n.view.mTold.clear();
        n.playlists.SelectItem(1);
        EXPECT_TRUE(n.playlists.LoadItem(3));
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 5);
        EXPECT_EQ(n.playlists.GetSelectedIndex(), 5);
        // The first two texts come from selecting row 1, the last two from the header: it shows
        // and reports row 5 again, which is still loaded.
        EXPECT_EQ(n.view.mTold, (std::vector<std::string>{"selected 1", "shown 1", "shown 5", "current 5"}));
        // The loaded row again, or select-only, loads nothing.
        EXPECT_TRUE(n.playlists.LoadItem(5));
        // The last argument makes the row current without the loader, so b1 remains the one load
        // while row 6 becomes the current row.
        EXPECT_TRUE(n.playlists.LoadItem(6, false, true));
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 6);
        EXPECT_EQ(n.loads, (std::vector<std::string>{"/s/B/b1"}));
        EXPECT_EQ(n.playlists.GetCurrentPreset().name, "b2");
        EXPECT_EQ(n.playlists.GetCurrentPresetIndexInPlaylist(), 2);
        EXPECT_EQ(n.playlists.GetCurrentPlaylistAndPresetNames(), (std::pair<std::string, std::string>{"B", "b2"}));
        // -1 clears the current row and the selection; no row is shown.
        n.view.mTold.clear();
        EXPECT_TRUE(n.playlists.LoadItem(-1));
        EXPECT_EQ(n.playlists.GetCurrentIndex(), -1);
        EXPECT_EQ(n.playlists.GetSelectedIndex(), -1);
        EXPECT_EQ(n.view.mTold, (std::vector<std::string>{"current -1"}));
        EXPECT_EQ(n.playlists.GetCurrentPlaylistAndPresetNames(), (std::pair<std::string, std::string>{}));
        // -1 means "no row", so -2 is the first bad number below; the rows are 0 to 9, so 10 is
        // the first above.
        for (const int32_t refused : {-2, 10})
            EXPECT_FALSE(n.playlists.LoadItem(refused)) << refused;
    }
    {
        Navigation n;
        // Next runs past the empty song's header onto C, then stops at the end.
        ASSERT_TRUE(n.playlists.LoadItem(6));
        // From b2 in row 6 the rows 7 and 8 are headers, so the next entry is row 9. Stepping by
        // entry doesn't wrap: the call at the end returns false.
        EXPECT_TRUE(n.playlists.LoadNextPreset());
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 9);
        EXPECT_FALSE(n.playlists.LoadNextPreset());
        n.playlists.LoadPreviousPreset();
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 6);
        // The previous song with entries: B's first from C, A's first from B, the last (C) from A.
        ASSERT_TRUE(n.playlists.LoadItem(9));
        // Unlike stepping by entry, stepping by song wraps around at the ends.
        for (const int32_t expected : {4, 1, 9})
        {
            n.playlists.LoadPreviousPlaylist();
            EXPECT_EQ(n.playlists.GetCurrentIndex(), expected);
        }
        // The next song with entries, past the empty one: A's first from C, B's from A, C's from B.
        for (const int32_t expected : {1, 4, 9})
        {
            n.playlists.LoadNextPlaylist();
            EXPECT_EQ(n.playlists.GetCurrentIndex(), expected);
        }
        // With nothing loaded the first song's first entry comes.
        ASSERT_TRUE(n.playlists.LoadItem(-1));
        n.playlists.LoadNextPlaylist();
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 1);
        // Takes the song's number among the songs and the entry's place in it, not rows: song 1 is
        // B and its entry 2 is row 6.
        EXPECT_TRUE(n.playlists.LoadPresetInPlaylist(1, 2));
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 6);
        EXPECT_FALSE(n.playlists.LoadPresetInPlaylist(1, 3));
        EXPECT_FALSE(n.playlists.LoadPresetInPlaylist(2, 0)) << "the empty song";
        EXPECT_TRUE(n.playlists.LoadItemByPresetPath("/s/A/a1", false));
        EXPECT_EQ(n.playlists.GetCurrentIndex(), 2);
        // Header rows have an empty path, so an empty search must be refused or it would hit one
        // of them. Paths are compared whole, so a folder doesn't match either.
        EXPECT_FALSE(n.playlists.LoadItemByPresetPath("", false));
        EXPECT_FALSE(n.playlists.LoadItemByPresetPath("/s/A", false));
    }
}

// Selecting moves the highlight only; the loads list stays empty until LoadSelectedItem. Unlike
// loading by song, selecting by song stops at the last one and clears the selection when going
// back from the first.
TEST(PlaylistNavigation, SelectionMovesWithoutLoading)
{
    Navigation n;
    n.playlists.SelectNextPreset();
    EXPECT_EQ(n.playlists.GetSelectedIndex(), 1);
    // The flag asks for a number in front of the name.
    EXPECT_EQ(n.playlists.GetSelectedItemDisplayName(true), "0 a0");
    EXPECT_EQ(n.playlists.GetSelectedItemDisplayName(false), "a0");
    EXPECT_EQ(n.playlists.GetSelectedPlaylistName(), "A");
    n.playlists.SelectPreviousPreset();
    EXPECT_EQ(n.playlists.GetSelectedIndex(), 1) << "no entry before the first";
    // Next song: B, then C past the empty E, then nothing after the last.
    for (const int32_t expected : {4, 9, 9})
    {
        n.playlists.SelectNextPlaylist();
        EXPECT_EQ(n.playlists.GetSelectedIndex(), expected);
    }
    n.playlists.SelectPreviousPlaylist();
    EXPECT_EQ(n.playlists.GetSelectedIndex(), 4);
    n.playlists.SelectPreviousPlaylist();
    EXPECT_EQ(n.playlists.GetSelectedIndex(), 1);
    // On the first song the selection is cleared.
    n.playlists.SelectPreviousPlaylist();
    EXPECT_EQ(n.playlists.GetSelectedIndex(), -1);
    EXPECT_EQ(n.playlists.GetSelectedItemDisplayName(true), "");
    n.playlists.SelectItem(3);
    EXPECT_EQ(n.playlists.GetSelectedItemDisplayName(true), "") << "a header";
    n.playlists.SelectItem(6);
    n.playlists.LoadSelectedItem();
    EXPECT_EQ(n.playlists.GetCurrentIndex(), 6);
    EXPECT_EQ(n.loads, (std::vector<std::string>{"/s/B/b2"}));
    // There are four songs, so 7 and -1 are both out of range; both must return one shared empty
    // record, compared here by address.
    EXPECT_EQ(&n.playlists.GetPlaylist(7), &n.playlists.GetPlaylist(-1)) << "the empty record";
    EXPECT_EQ(n.playlists.GetPlaylist(3).name, "C");
}

// Row 1 is loaded through the fixture's loader before it is replaced, so the counter starts with
// the three later loads.
TEST(PlaylistNavigation, AFailedOrThrowingLoadChangesNothingAndLaterLoadsGoOn)
{
    Navigation n;
    ASSERT_TRUE(n.playlists.LoadItem(1));
    int calls = 0;
    n.playlists.SetLoader([&](const PlaylistController::LiveEntry& entry) -> bool {
        ++calls;
        if (entry.mPresetPath == "/s/B/b0")
            throw std::runtime_error("unreadable");
        return entry.mPresetPath != "/s/B/b1";
    });
    EXPECT_FALSE(n.playlists.LoadItem(5));
    EXPECT_EQ(n.playlists.GetCurrentIndex(), 1);
    // The exception has to reach the caller and still leave the controller ready, or the next load
    // would be turned away as if one were running.
    EXPECT_THROW(n.playlists.LoadItem(4), std::runtime_error);
    EXPECT_TRUE(n.playlists.LoadItem(6)) << "the loading flag was cleared by the throw";
    EXPECT_EQ(n.playlists.GetCurrentIndex(), 6);
    EXPECT_EQ(calls, 3);
}
