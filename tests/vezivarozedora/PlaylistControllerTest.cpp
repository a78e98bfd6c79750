#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Velmora::VeziVarozedOra::PresetBrowser::PlaylistController;

namespace
{
PlaylistController::LiveEntry Bank()
{
    return {"", true};
}
PlaylistController::LiveEntry Preset(std::string path)
{
    return {std::move(path), false};
}
}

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
        PlaylistController& playlist;
        int32_t bank;
        int32_t program;
        const char* expected; // null: none
    };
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
        const PlaylistController::LiveEntry* entry = c.playlist.FindEntryByProgramNumber(c.program);
        if (c.expected == nullptr)
            EXPECT_EQ(entry, nullptr) << c.bank << "/" << c.program;
        else
        {
            ASSERT_NE(entry, nullptr) << c.bank << "/" << c.program;
            EXPECT_EQ(entry->mPresetPath, c.expected);
        }
    }
}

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
    EXPECT_EQ(loaded, (std::vector<std::string>{"p1", "p0"}));
}
