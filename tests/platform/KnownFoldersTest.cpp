/*
 * Checks how the standard folders are chosen from environment variables and from what exists on
 * disk. Each test points HOME at a temporary folder and sets or clears the XDG variables through
 * ScopedEnv, so the results do not depend on the account running it. Several tests repeat a
 * question after changing one thing, which means the answer has to be worked out afresh and not
 * kept from the first call.
 */
#include "platform/KnownFolders.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using SolvaneTest::ScopedEnv;

TEST(KnownFolders, ProgramDataFollowsXdgThenHome)
{
    SolvaneTest::TempDir home;
    ScopedEnv h("HOME", home.Path().string());
    {
        // The trailing slash is deliberate: the result must come back without it.
        ScopedEnv x("XDG_DATA_HOME", std::string("/data/here/"));
        EXPECT_EQ(Platform::KnownFolders::ProgramData(), "/data/here");
    }
    ScopedEnv x("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(Platform::KnownFolders::ProgramData(), home.Path().string() + "/.local/share");
}

TEST(KnownFolders, DesktopFromUserDirsThenDesktopThenHome)
{
    SolvaneTest::TempDir home;
    ScopedEnv h("HOME", home.Path().string());
    // Cleared so that the user-dirs file is looked for under the temporary home's .config.
    ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);

    EXPECT_EQ(Platform::KnownFolders::Desktop(), home.Path().string());

    std::filesystem::create_directories(home / "Desktop");
    EXPECT_EQ(Platform::KnownFolders::Desktop(), (home / "Desktop").string());

    // The Desktop folder made above stays in place, so the configured folder has to win over it.
    std::filesystem::create_directories(home / "Bureau");
    std::filesystem::create_directories(home / ".config");
    // The reader must skip the comment line, strip the quotes and expand $HOME. The unnamed stream
    // closes at the end of this statement, so the file is complete before the next call reads it.
    std::ofstream(home / ".config/user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    EXPECT_EQ(Platform::KnownFolders::Desktop(), (home / "Bureau").string());
}

TEST(KnownFolders, InstrumentDataIsMadePrivateUnderXdgElseHome)
{
    namespace fs = std::filesystem;
    SolvaneTest::TempDir home;
    ScopedEnv h("HOME", home.Path().string());
    std::string error;
    {
        ScopedEnv x("XDG_DATA_HOME", (home / "xdg").string());
        const std::string folder = Platform::KnownFolders::InstrumentData("Solvane V", error);
        EXPECT_EQ(folder, (home / "xdg/Velmora/Solvane V").string());
        EXPECT_TRUE(error.empty()) << error;
        // None of the three levels existed before, so each must have been made with access for its
        // owner alone.
        for (const fs::path& level : {home / "xdg", home / "xdg/Velmora", home / "xdg/Velmora/Solvane V"})
            EXPECT_EQ(fs::status(level).permissions() & fs::perms::all, fs::perms::owner_all) << level;
        // Already there: the same answer, nothing else made.
        EXPECT_EQ(Platform::KnownFolders::InstrumentData("Solvane V", error), folder);
    }
    ScopedEnv x("XDG_DATA_HOME", std::nullopt);
    // An existing level keeps its own mode.
    fs::create_directories(home / ".local");
    // Group access is added beforehand, so a call that tightened existing folders to owner only
    // would show up below.
    fs::permissions(home / ".local", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(Platform::KnownFolders::InstrumentData("Other", error), (home / ".local/share/Velmora/Other").string());
    EXPECT_EQ(fs::status(home / ".local").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST(KnownFolders, InstrumentDataThatCannotBeMadeNamesTheFolder)
{
    SolvaneTest::TempDir home;
    ScopedEnv h("HOME", home.Path().string());
    ScopedEnv x("XDG_DATA_HOME", (home / "xdg").string());
    // The first level is a real folder, so the failure comes from the second.
    std::filesystem::create_directories(home / "xdg");
    // A file where a folder must go fails even for root, who ignores permission bits.
    std::ofstream(home / "xdg/Velmora") << "not a folder";
    std::string error;
    EXPECT_EQ(Platform::KnownFolders::InstrumentData("Solvane V", error), "");
    // The message carries the full path that was wanted, not just the level that blocked it.
    EXPECT_NE(error.find((home / "xdg/Velmora/Solvane V").string()), std::string::npos) << error;

    // The name must be a single folder name: ".." would climb out of the parent folder and "a/b"
    // would add a level.
    for (const char* bad : {"", "..", "a/b"})
    {
        // Emptied on each pass, so a message left from the previous failure cannot satisfy the
        // check.
        error.clear();
        EXPECT_EQ(Platform::KnownFolders::InstrumentData(bad, error), "") << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
