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
    ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);

    EXPECT_EQ(Platform::KnownFolders::Desktop(), home.Path().string());

    std::filesystem::create_directories(home / "Desktop");
    EXPECT_EQ(Platform::KnownFolders::Desktop(), (home / "Desktop").string());

    std::filesystem::create_directories(home / "Bureau");
    std::filesystem::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    EXPECT_EQ(Platform::KnownFolders::Desktop(), (home / "Bureau").string());
}
