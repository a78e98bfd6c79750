// The installed bundle is never written: a root-owned copy without write bits loads and plays for
// an ordinary user, each user keeps data of their own, a bundle an older build wrote into
// gives its data to the data folder once, and a musician's like, loaded preset and chosen
// column come back in the next session.

#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::ToolRun;
using SolvaneTest::WriteBytes;

constexpr uid_t kNobody = 65534;

// A real copy of the built bundle (the modules hard linked, their modes untouched) that anyone may
// read.
class CopiedBundle
{
public:
    CopiedBundle()
    {
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        fs::create_directories(Contents() / "x86_64-linux");
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            SolvaneTest::PrivateBundle::LinkModule(source / "x86_64-linux" / name, Contents() / "x86_64-linux" / name);
        for (const char* name : {"resources", "preset"})
            fs::copy(source / name, Contents() / name, fs::copy_options::recursive);
        fs::permissions(mDir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    }
    ~CopiedBundle() { SetWriteBits(true); }

    // Directories only: a module's mode is its built original's.
    void SetWriteBits(bool on) const
    {
        const auto apply = [on](const fs::path& p) {
            fs::permissions(p, fs::perms::owner_write, on ? fs::perm_options::add : fs::perm_options::remove);
        };
        for (auto it = fs::recursive_directory_iterator(Bundle()); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_directory())
                apply(it->path());
        apply(Bundle());
    }
    std::set<std::string> NewerThan(fs::file_time_type mark) const
    {
        std::set<std::string> newer;
        for (auto it = fs::recursive_directory_iterator(Bundle()); it != fs::recursive_directory_iterator(); ++it)
            if (it->last_write_time() > mark)
                newer.insert(it->path().string());
        return newer;
    }
    fs::path Bundle() const { return mDir.Path() / "Solvane V3.vst3"; }
    fs::path Contents() const { return Bundle() / "Contents"; }
    // A home folder of the given owner beside the bundle.
    fs::path Home(const std::string& name, uid_t owner) const
    {
        const fs::path home = mDir.Path() / name;
        fs::create_directories(home);
        if (::chown(home.c_str(), owner, owner) != 0)
            ADD_FAILURE() << "cannot give " << home << " to " << owner;
        return home;
    }

private:
    TempDir mDir;
};

// The tool playing one note with only HOME (and XDG_DATA_HOME when given) set, as that user.
ToolRun Play(const CopiedBundle& bundle, const fs::path& home, uid_t user, const std::string& dataHome = "",
             const std::string& more = "")
{
    // No editor opens, and without DISPLAY nothing opens a display.
    std::string command = "-i PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0 HOME='" + home.string() + "' " + more;
    if (!dataHome.empty())
        command += "XDG_DATA_HOME='" + dataHome + "' ";
    if (user != 0)
        command += "setpriv --reuid=" + std::to_string(user) + " --regid=" + std::to_string(user) + " --clear-groups ";
    command += "'" + std::string(SOLVANE_VST3_HOST_TOOL) + "' --note 0,57,0.3 --tail 0.2 '" + bundle.Bundle().string() +
               "' '" + (home / "out.wav").string() + "'";
    return SolvaneTest::RunHostTool("env", command);
}

double Peak(const fs::path& wav)
{
    double peak = 0.0;
    for (float v : SolvaneTest::ReadWav(wav.string()).mLeft)
        peak = std::max(peak, static_cast<double>(std::abs(v)));
    return peak;
}

fs::path DataOf(const fs::path& home) { return home / ".local/share/Velmora/Solvane V3"; }

std::string WithGuiSize(const std::string& preferences, const std::string& value)
{
    const std::string key = "<param name=\"GUI Size\" value=\"";
    std::string edited = preferences;
    const std::size_t at = edited.find(key);
    if (at != std::string::npos)
        edited.replace(at + key.size(), edited.find('"', at + key.size()) - at - key.size(), value);
    return edited;
}
}

TEST(SolvaneReadOnlyBundle, OrdinaryUsersPlayARootOwnedInstallAndKeepTheirOwnData)
{
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to play as another user";
    CopiedBundle bundle;
    const fs::path ann = bundle.Home("ann", kNobody);
    const fs::path bob = bundle.Home("bob", kNobody);
    bundle.SetWriteBits(false);
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const ToolRun first = Play(bundle, ann, kNobody);
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    EXPECT_GT(Peak(ann / "out.wav"), 0.01) << first.mOutput;
    const fs::path preferences = DataOf(ann) / "tmp/plugin.pref.xml";
    ASSERT_TRUE(fs::is_regular_file(preferences)) << first.mOutput;
    EXPECT_TRUE(fs::is_regular_file(DataOf(ann) / "preset/db.db3"));
    struct stat st{};
    ASSERT_EQ(::stat(DataOf(ann).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, kNobody);

    // A setting of Ann's is read back by her next instance and never seen by Bob's.
    WriteBytes(preferences, WithGuiSize(ReadBytes(preferences), "0.750000"));
    ASSERT_NE(ReadBytes(preferences).find("\"GUI Size\" value=\"0.750000\""), std::string::npos);
    const ToolRun again = Play(bundle, ann, kNobody);
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    EXPECT_NE(ReadBytes(preferences).find("\"GUI Size\" value=\"0.750000\""), std::string::npos);
    const ToolRun other = Play(bundle, bob, kNobody);
    ASSERT_EQ(other.mExit, 0) << other.mOutput;
    EXPECT_NE(ReadBytes(DataOf(bob) / "tmp/plugin.pref.xml").find("\"GUI Size\" value=\"0.500000\""), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(DataOf(bob) / "preset/db.db3"));

    // Root, whom the bits do not stop, writes nothing into it either.
    const fs::path root = bundle.Home("root", 0);
    const ToolRun asRoot = Play(bundle, root, 0, (root / "data").string());
    EXPECT_EQ(asRoot.mExit, 0) << asRoot.mOutput;
    EXPECT_TRUE(fs::is_regular_file(root / "data/Velmora/Solvane V3/tmp/plugin.pref.xml"));

    const std::set<std::string> newer = bundle.NewerThan(mark);
    EXPECT_TRUE(newer.empty()) << *newer.begin();
    EXPECT_FALSE(fs::exists(bundle.Contents() / "tmp"));
    EXPECT_FALSE(fs::exists(bundle.Contents() / "preset/db.db3"));
}

TEST(SolvaneReadOnlyBundle, AnOlderBuildsDataMovesIntoTheDataFolderOnce)
{
    CopiedBundle bundle;
    const fs::path home = bundle.Home("home", 0);
    const fs::path data = home / "data" / "Velmora" / "Solvane V3";
    // What an older build left in a writable bundle: its database, a user preset, its settings.
    {
        TempDir scratch;
        const ToolRun made = Play(bundle, home, 0, scratch.Path().string());
        ASSERT_EQ(made.mExit, 0) << made.mOutput;
        const fs::path written = scratch.Path() / "Velmora/Solvane V3";
        fs::copy_file(written / "preset/db.db3", bundle.Contents() / "preset/db.db3");
        WriteBytes(bundle.Contents() / "tmp/plugin.pref.xml",
                   WithGuiSize(ReadBytes(written / "tmp/plugin.pref.xml"), "0.750000"));
    }
    const fs::path user = bundle.Contents() / "preset/Solvane V3/User/Old/Lead";
    fs::create_directories(user.parent_path());
    fs::copy_file(bundle.Contents() / "preset/Solvane V3/Factory/Factory/Init", user);
    // The scan names a user preset after its place, so its content is compared by its description.
    const std::string description = "The plain starting point";
    ASSERT_NE(ReadBytes(user).find(description), std::string::npos);

    const ToolRun first = Play(bundle, home, 0, (home / "data").string());
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    EXPECT_GT(Peak(home / "out.wav"), 0.01);
    EXPECT_FALSE(fs::exists(bundle.Contents() / "preset/db.db3"));
    EXPECT_FALSE(fs::exists(bundle.Contents() / "preset/Solvane V3/User"));
    EXPECT_FALSE(fs::exists(bundle.Contents() / "tmp"));
    EXPECT_TRUE(fs::is_regular_file(bundle.Contents() / "preset/Solvane V3/Factory/Factory/Init"));
    EXPECT_TRUE(fs::is_regular_file(data / "preset/db.db3"));
    EXPECT_NE(ReadBytes(data / "preset/Solvane V3/User/Old/Lead").find(description), std::string::npos);
    // The moved settings were read, not replaced by the defaults.
    EXPECT_NE(ReadBytes(data / "tmp/plugin.pref.xml").find("\"GUI Size\" value=\"0.750000\""), std::string::npos);

    // A second start finds nothing left to move and leaves the bundle alone.
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const ToolRun second = Play(bundle, home, 0, (home / "data").string());
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    const std::set<std::string> newer = bundle.NewerThan(mark);
    EXPECT_TRUE(newer.empty()) << *newer.begin();
    EXPECT_NE(ReadBytes(data / "preset/Solvane V3/User/Old/Lead").find(description), std::string::npos);
    EXPECT_NE(ReadBytes(data / "tmp/plugin.pref.xml").find("\"GUI Size\" value=\"0.750000\""), std::string::npos);
}

TEST(SolvaneReadOnlyBundle, WithoutADataFolderItStillPlaysAndLeavesNothingBehind)
{
    CopiedBundle bundle;
    const fs::path home = bundle.Home("home", 0);
    // A file where the data folder's parent should be: no one, root included, can make it.
    WriteBytes(home / "blocker", "not a folder");
    const fs::path tmp = home / "tmp";
    fs::create_directories(tmp);
    bundle.SetWriteBits(false);
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const ToolRun run = Play(bundle, home, 0, (home / "blocker" / "data").string(), "TMPDIR='" + tmp.string() + "' ");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_GT(Peak(home / "out.wav"), 0.01) << run.mOutput;
    const std::set<std::string> newer = bundle.NewerThan(mark);
    EXPECT_TRUE(newer.empty()) << *newer.begin();
    // The session's own folder went with the instance (other parts keep their locks there).
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().filename().string().rfind("Velmora-session-", 0), std::string::npos) << entry.path();
}

#if defined(SOLVANE_PRESETDB_TOOL)
namespace
{
// The tool with its editor on a screen of its own, as the user whose home is given.
ToolRun PlayWithEditor(const CopiedBundle& bundle, const fs::path& home, const std::string& arguments)
{
    return SolvaneTest::RunHostToolOnOwnScreen(
        "env", 240, "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' '" +
                   SOLVANE_VST3_HOST_TOOL + "' --realtime --editor " + arguments + " '" + bundle.Bundle().string() +
                   "' '" + (home / "out.wav").string() + "'");
}

std::string At(const char* time, const std::string& action)
{
    return std::string(" --editor-event '") + time + " " + action + "'";
}
}

// As a new user meets the read-only install: in BROWSE (the tab at (569, 59)) a heart on the first
// row (256, 192), a double click loading the second (400, 215), the third column switched to the
// bank through its selector (725, 168) and its menu (756, 211); the session saved, the next one
// opens with the heart, the preset and the column back, and nothing was written into the bundle.
TEST(SolvaneReadOnlyBundle, ALikeALoadedPresetAndTheChosenColumnComeBackInTheNextSession)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    CopiedBundle bundle;
    const fs::path home = bundle.Home("home", 0);
    const fs::path presets = home / "data/Velmora/Solvane V3/preset";
    fs::create_directories(presets);
    // The welcome tour's offer would take the first click.
    SolvaneTest::MarkTourOffered((home / "data/Velmora/Solvane V3").string());
    ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + presets.string() +
                           "' 500 > /dev/null")
                              .c_str()),
              0);
    bundle.SetWriteBits(false);
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const fs::path state = home / "session.state";
    const ToolRun first = PlayWithEditor(
        bundle, home,
        At("1", "click 569 59") + At("12", "grab " + (home / "first.ppm").string()) + At("13", "click 256 192") +
            At("16", "doubleclick 400 215") + At("21", "click 725 168") + At("23", "click 756 211") +
            At("27", "grab " + (home / "changed.ppm").string()) + " --save-state '" + state.string() +
            "' --note 0.1,45,28,1 --tail 0.2");
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    const ToolRun next = PlayWithEditor(bundle, home,
                                        At("1", "click 569 59") + At("14", "grab " + (home / "back.ppm").string()) +
                                            " --load-state '" + state.string() + "' --note 0.1,45,15,1 --tail 0.2");
    ASSERT_EQ(next.mExit, 0) << next.mOutput;

    const SolvaneTest::Picture before = SolvaneTest::ReadPpm((home / "first.ppm").string());
    const SolvaneTest::Picture changed = SolvaneTest::ReadPpm((home / "changed.ppm").string());
    const SolvaneTest::Picture back = SolvaneTest::ReadPpm((home / "back.ppm").string());
    for (const SolvaneTest::Picture* p : {&before, &changed, &back})
        ASSERT_EQ(p->mWidth, 1200) << first.mOutput << next.mOutput;
    // The third column's title (DESIGNER, then BANK), left of its sort caret; the session sorted
    // by it, which the next one does not keep, so its colour is the other columns' again.
    EXPECT_GT(SolvaneTest::ChangedPixels(before, changed, 620, 158, 698, 178), 30) << "the column changed";
    EXPECT_GT(SolvaneTest::ChangedPixels(before, back, 620, 158, 698, 178), 30) << "the chosen column is back";
    // The preset strip's name.
    EXPECT_GT(SolvaneTest::ChangedPixels(before, changed, 672, 48, 955, 70), 30) << "the preset loaded";
    EXPECT_LT(SolvaneTest::ChangedPixels(changed, back, 672, 48, 955, 70), 10) << "the loaded preset is back";
    // The hearts' column of the rows.
    EXPECT_LT(SolvaneTest::BrightPixels(before, 240, 185, 272, 590), 10) << "no heart at first";
    EXPECT_GT(SolvaneTest::BrightPixels(back, 240, 185, 272, 590), 40) << "the heart is back";

    const std::set<std::string> newer = bundle.NewerThan(mark);
    EXPECT_TRUE(newer.empty()) << *newer.begin();
    EXPECT_FALSE(fs::exists(bundle.Contents() / "tmp"));
    EXPECT_FALSE(fs::exists(bundle.Contents() / "preset/db.db3"));
}

// A new user's first start from the read-only install, with an empty data folder: the welcome
// offer shows (the editor darkened around it, centred at (440 .. 760, 321 .. 459) at 80 %), "Yes"
// (710, 437) opens the tutorial list at the right; the next start shows no offer, nor does a
// session the host restores into a data folder of another user's that never saw one.
TEST(SolvaneReadOnlyBundle, TheWelcomeOfferShowsOnceAndYesOpensTheTutorials)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    CopiedBundle bundle;
    const fs::path home = bundle.Home("home", 0);
    const fs::path other = bundle.Home("other", 0);
    bundle.SetWriteBits(false);
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto shot = [](const fs::path& folder, const char* name) { return (folder / name).string(); };
    const fs::path state = home / "session.state";
    const std::string aside = "move 240 772";

    const ToolRun first =
        PlayWithEditor(bundle, home,
                       At("5", "grab " + shot(home, "look1.ppm")) + At("6.5", "grab " + shot(home, "look2.ppm")) +
                           At("8", "grab " + shot(home, "look3.ppm")) + At("9", "click 710 437") + At("9.5", aside) +
                           At("11", "grab " + shot(home, "list.ppm")) + " --save-state '" + state.string() +
                           "' --note 0.1,45,11,1 --tail 0.2");
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    const ToolRun second = PlayWithEditor(bundle, home,
                                          At("1", aside) + At("8", "grab " + shot(home, "restart.ppm")) +
                                              " --note 0.1,45,8,1 --tail 0.2");
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    const ToolRun restored = PlayWithEditor(bundle, other,
                                            At("1", aside) + At("8", "grab " + shot(other, "restored.ppm")) +
                                                " --load-state '" + state.string() + "' --note 0.1,45,8,1 --tail 0.2");
    ASSERT_EQ(restored.mExit, 0) << restored.mOutput;

    const SolvaneTest::Picture list = SolvaneTest::ReadPpm(shot(home, "list.ppm"));
    const SolvaneTest::Picture restart = SolvaneTest::ReadPpm(shot(home, "restart.ppm"));
    const SolvaneTest::Picture again = SolvaneTest::ReadPpm(shot(other, "restored.ppm"));
    for (const SolvaneTest::Picture* p : {&list, &restart, &again})
        ASSERT_EQ(p->mWidth, 1200) << first.mOutput << second.mOutput << restored.mOutput;
    SolvaneTest::KeepPicture(shot(home, "list.ppm"), "read-only-welcome-yes.ppm");
    SolvaneTest::KeepPicture(shot(home, "restart.ppm"), "read-only-welcome-restart.ppm");
    SolvaneTest::KeepPicture(shot(other, "restored.ppm"), "read-only-welcome-restored.ppm");

    // The offer, darkening the editor around it, in one of three looks (the first start scans
    // the factory bank first); the next start and the restored session show neither.
    const int boxArea = (760 - 440) * (459 - 321);
    int shown = 0;
    for (const char* name : {"look1.ppm", "look2.ppm", "look3.ppm"})
    {
        const SolvaneTest::Picture look = SolvaneTest::ReadPpm(shot(home, name));
        if (look.mWidth == 1200 && SolvaneTest::PixelAt(look, 80, 240) != SolvaneTest::PixelAt(restart, 80, 240) &&
            SolvaneTest::ChangedPixels(look, restart, 440, 321, 760, 459) > boxArea / 8)
        {
            SolvaneTest::KeepPicture(shot(home, name), "read-only-welcome-offer.ppm");
            ++shown;
        }
    }
    EXPECT_GT(shown, 0) << "no welcome offer at the first start\n" << first.mOutput;
    EXPECT_EQ(SolvaneTest::PixelAt(again, 80, 240), SolvaneTest::PixelAt(restart, 80, 240));
    EXPECT_LT(SolvaneTest::ChangedPixels(restart, again, 440, 321, 760, 459), boxArea / 50) << "an offer after the restore";
    // "Yes" opened the list over the right-hand cards.
    EXPECT_GT(SolvaneTest::ChangedPixels(restart, list, 840, 80, 1190, 300), 5000) << "no tutorial list";
    EXPECT_GT(SolvaneTest::BrightPixels(list, 840, 80, 1190, 300), 300) << "the list's entries do not read";
    EXPECT_NE(ReadBytes(home / "data/Velmora/Solvane V3/tmp/plugin.pref.xml")
                  .find("<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>"),
              std::string::npos);

    const std::set<std::string> newer = bundle.NewerThan(mark);
    EXPECT_TRUE(newer.empty()) << *newer.begin();
}
#endif
