/*
 * Checks how sample folders on disk become banks and samples: parsing the filter strings, listing,
 * placing a stored value in a bank, importing, deciding what may be deleted, and stepping from
 * sample to sample. The fixture holds one SampleBrowserFolders over a temporary root and a second
 * temporary folder for paths that lie outside that root. Tests that need other settings construct
 * their own objects, mostly over the same root. The parsing and stepping tests call static
 * functions and touch no disk.
 */
#include "vezivarozedora/src/SampleBrowser/SampleBrowserFolders.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Velmora::VeziVarozedOra::SampleBrowserFolders;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;

namespace
{
namespace fs = std::filesystem;

// Every file and folder below root, relative, "/"-joined and sorted: what a refused action
// must leave as it was.
std::vector<std::string> FolderTree(const fs::path& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(fs::relative(entry.path(), root).generic_string() + (entry.is_directory() ? "/" : ""));
    // The directory iterator visits entries in no specified order, so only the sorted list can be
    // compared with a literal one.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Keeps the order of the paths, so comparing the names also checks how the listing sorted them.
std::vector<std::string> FolderFileNames(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(fs::path(path).filename().string());
    return names;
}

class SampleBrowserFoldersTest : public ::testing::Test
{
protected:
    // In order: the root, an optional sub-folder of both tops, the default factory bank, the name
    // that stands for an empty value, and the default user bank.
    SampleBrowserFoldersTest() : mFolders(mRoot.Path().string(), "", "Drums", "Init", "My Samples") {}

    fs::path Root() const { return mRoot.Path(); }
    const std::set<std::string> mWav = SampleBrowserFolders::ParseExtensions("*.wav");
    // Members are built in declaration order, so mRoot has to stay ahead of mFolders, whose
    // constructor takes its path.
    TempDir mRoot;
    TempDir mOutside;
    SampleBrowserFolders mFolders;
};

TEST(SampleBrowserFoldersParsing, ExtensionsAndIgnoredBanks)
{
    // The star is dropped, the case is lowered and empty entries vanish. Bank names below are
    // trimmed of blanks but keep their case.
    EXPECT_EQ(SampleBrowserFolders::ParseExtensions("*.wav;*.AIF"), (std::set<std::string>{".wav", ".aif"}));
    EXPECT_EQ(SampleBrowserFolders::ParseExtensions(";*.WAV;;"), (std::set<std::string>{".wav"}));
    EXPECT_EQ(SampleBrowserFolders::ParseIgnoredBanks("Drums, Keys"), (std::set<std::string>{"Drums", "Keys"}));
    EXPECT_EQ(SampleBrowserFolders::ParseIgnoredBanks(" ,,Pads ,"), (std::set<std::string>{"Pads"}));
    EXPECT_TRUE(SampleBrowserFolders::ParseIgnoredBanks("").empty());
}

TEST_F(SampleBrowserFoldersTest, ListsBanksAndSamplesAsTheListsShowThem)
{
    for (const char* bank : {"Factory/Drums", "Factory/Keys", "Factory/Bass", "User/b", "User/A", "User/Z", "User/Keys"})
        fs::create_directories(Root() / bank);
    WriteBytes(Root() / "Factory/notabank", "x");
    // With "Z" as the default user bank, Z is expected ahead of A and b, which follow in sorted
    // order. The ignored names apply to both tops, so User/Keys disappears as well, and the plain
    // file "notabank" is no bank.
    const SampleBrowserFolders folders(Root().string(), "", "Drums", "", "Z");
    const std::set<std::string> ignored = SampleBrowserFolders::ParseIgnoredBanks("Drums, Keys");
    EXPECT_EQ(folders.ListFactoryBanks(ignored), (std::vector<std::string>{"Bass"}));
    EXPECT_EQ(folders.ListUserBanks(ignored), (std::vector<std::string>{"Z", "A", "b"}));
    EXPECT_EQ(folders.ListFactoryBanks({}), (std::vector<std::string>{"Bass", "Drums", "Keys"}));

    const fs::path bank = Root() / "User/A";
    // Only the last extension counts, compared without regard to case: "y.WAV.txt" is a .txt and
    // "x" has none. Having x.wav beside x.Wav needs a file system that tells case apart.
    for (const char* file : {"x.wav", "x.Wav", "x", "y.WAV.txt", "B.wav"})
        WriteBytes(bank / file, "RIFF");
    // A folder with a matching name must not be listed as a sample.
    fs::create_directories(bank / "sub.wav");
    const std::vector<std::string> samples =
        SampleBrowserFolders::ListSamples(bank, SampleBrowserFolders::ParseExtensions("*.WAV"));
    EXPECT_EQ(FolderFileNames(samples), (std::vector<std::string>{"B.wav", "x.Wav", "x.wav"}));
    EXPECT_EQ(samples.front(), bank.generic_string() + "/B.wav");
    EXPECT_TRUE(SampleBrowserFolders::ListSamples(Root() / "missing", mWav).empty());
}

TEST_F(SampleBrowserFoldersTest, UserTopAndDefaultBankAreMadeWhenMissing)
{
    // Listing the user banks has a side effect: it creates User/Solo/My Samples. Listing the
    // factory banks finds no folder there and gives an empty list.
    const SampleBrowserFolders folders(Root().string(), "Solo", "Drums", "", "My Samples");
    EXPECT_EQ(folders.ListUserBanks({}), (std::vector<std::string>{"My Samples"}));
    EXPECT_TRUE(fs::is_directory(Root() / "User/Solo/My Samples"));
    EXPECT_TRUE(folders.ListFactoryBanks({}).empty());
    // A file where the user top should be: the folders cannot be made.
    TempDir other;
    WriteBytes(other / "User", "x");
    const SampleBrowserFolders blocked(other.Path().string(), "", "Drums", "", "My Samples");
    EXPECT_THROW(blocked.ListUserBanks({}), fs::filesystem_error);
}

TEST_F(SampleBrowserFoldersTest, LocatesParameterValues)
{
    fs::create_directories(Root() / "Factory/Keys");
    fs::create_directories(Root() / "User/Mine");
    const std::string root = Root().string();
    // With an empty fourth argument, an empty value has no name to show and is not placed at all.
    const SampleBrowserFolders noDefault(root, "", "Drums", "", "My Samples");
    const SampleBrowserFolders sub(root, "Solo", "Drums", "", "My Samples");
    struct Case
    {
        // Points at one of the three objects above, because the same value lands differently with
        // another sub-folder.
        const SampleBrowserFolders* mFolders;
        std::string mValue;
        bool mPlaced;
        std::string mTop;
        std::string mBank;
        std::string mName;
    };
    // A value outside every bank falls back to the factory top and default bank and keeps its file
    // name without the last extension, so "Kick.01.wav" becomes "Kick.01". With the sub-folder
    // "Solo" the tops are User/Solo and Factory/Solo, which leaves User/Mine/Snare.wav outside and
    // sends it to Factory/Solo, Drums.
    const std::vector<Case> cases = {
        {&mFolders, "", true, "Factory", "Drums", "Init"},
        {&noDefault, "", false, "", "", ""},
        {&mFolders, mOutside.Path().string() + "/Kick.01.wav", true, "Factory", "Drums", "Kick.01"},
        {&mFolders, root + "/Factory/Keys/Rhodes.wav", true, "Factory", "Keys", "Rhodes"},
        {&mFolders, root + "/User/Mine/Kick.01.wav", true, "User", "Mine", "Kick.01"},
        // Below the root but in no bank, and a sibling folder whose name starts like the root's.
        {&mFolders, root + "/Loose.wav", true, "Factory", "Drums", "Loose"},
        {&mFolders, root + "X/User/Mine/Far.wav", true, "Factory", "Drums", "Far"},
        {&mFolders, root + "/Other/Mine/Odd.wav", true, "Factory", "Drums", "Odd"},
        {&sub, root + "/User/Solo/Mine/Snare.wav", true, "User/Solo", "Mine", "Snare"},
        {&sub, root + "/User/Mine/Snare.wav", true, "Factory/Solo", "Drums", "Snare"},
    };
    for (const Case& c : cases)
    {
        const SampleBrowserFolders::Location at = c.mFolders->Locate(c.mValue);
        EXPECT_EQ(at.mPlaced, c.mPlaced) << c.mValue;
        if (c.mPlaced)
        {
            EXPECT_EQ(at.mTop, c.mTop) << c.mValue;
            EXPECT_EQ(at.mBank, c.mBank) << c.mValue;
        }
        // Checked for unplaced values too: their name must be empty.
        EXPECT_EQ(at.mName, c.mName) << c.mValue;
    }
}

TEST_F(SampleBrowserFoldersTest, ImportsTakeFreeNames)
{
    WriteBytes(mOutside / "Kick.wav", "kick");
    std::string error;
    // Importing the same file twice must not overwrite the first copy; the second gets "(1)"
    // before its extension. The target bank does not exist beforehand, so the import has to make
    // it.
    const auto first = mFolders.ImportSample(mOutside / "Kick.wav", "User", "My Samples", error);
    const auto second = mFolders.ImportSample(mOutside / "Kick.wav", "User", "My Samples", error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(*first, (Root() / "User/My Samples/Kick.wav").generic_string());
    EXPECT_EQ(*second, (Root() / "User/My Samples/Kick(1).wav").generic_string());
    EXPECT_EQ(ReadBytes(*second), "kick");
    // A bank name that would leave its top is refused.
    EXPECT_FALSE(mFolders.ImportSample(mOutside / "Kick.wav", "User", "..", error));
    // User/../Kick.wav would be this path, so its absence shows that nothing was copied before the
    // refusal.
    EXPECT_FALSE(fs::exists(Root() / "Kick.wav"));
    EXPECT_FALSE(mFolders.ImportSample(mOutside / "Missing.wav", "User", "My Samples", error));
    EXPECT_NE(error.find("Cannot copy file"), std::string::npos) << error;

    const fs::path drums = mOutside / "Drums";
    fs::create_directories(drums / "Nested");
    // Of these three files only Snare.WAV is taken: the extension matches whatever its case,
    // notes.txt is not accepted, and the import does not descend into Nested.
    WriteBytes(drums / "Snare.WAV", "snare");
    WriteBytes(drums / "notes.txt", "text");
    WriteBytes(drums / "Nested/Deep.wav", "deep");
    std::vector<std::string> failures;
    EXPECT_EQ(mFolders.ImportFolder(drums, mWav, error, failures), "Drums");
    // A std::filesystem path ending in a slash has an empty filename, so the bank name must still
    // come out as "Drums", here numbered because that bank now exists.
    EXPECT_EQ(mFolders.ImportFolder(drums.string() + "/", mWav, error, failures), "Drums(1)");
    // Files skipped for their extension are not reported as failures.
    EXPECT_TRUE(failures.empty());
    // "Drums(1)/" sorts before "Drums/" because "(" has a lower character code than "/"; likewise
    // "Kick(1).wav" comes before "Kick.wav".
    EXPECT_EQ(FolderTree(Root() / "User"), (std::vector<std::string>{"Drums(1)/", "Drums(1)/Snare.WAV", "Drums/",
                                                                "Drums/Snare.WAV", "My Samples/",
                                                                "My Samples/Kick(1).wav", "My Samples/Kick.wav"}));
    // A folder without accepted files still makes its bank.
    fs::create_directories(mOutside / "Empty");
    EXPECT_EQ(mFolders.ImportFolder(mOutside / "Empty", mWav, error, failures), "Empty");
    EXPECT_TRUE(fs::is_directory(Root() / "User/Empty"));
    EXPECT_FALSE(mFolders.ImportFolder(mOutside / "Kick.wav", mWav, error, failures));
    EXPECT_EQ(error, (mOutside / "Kick.wav").string() + " is not a valid folder path.");
}

TEST_F(SampleBrowserFoldersTest, DeletesOnlyInsideTheBanks)
{
    fs::create_directories(Root() / "Factory/Drums");
    fs::create_directories(Root() / "User/Mine");
    WriteBytes(Root() / "Factory/Drums/Kick.wav", "k");
    WriteBytes(Root() / "User/Mine/Snare.wav", "s");
    WriteBytes(Root() / "User/Loose.wav", "l");
    WriteBytes(mOutside / "Far.wav", "f");
    fs::create_directories(mOutside / "Elsewhere");
    // Both links sit where a deletable sample or bank would, but their targets lie outside the
    // root.
    fs::create_symlink(mOutside / "Far.wav", Root() / "User/Mine/Link.wav");
    fs::create_symlink(mOutside / "Elsewhere", Root() / "User/Linked");
    const std::string root = Root().string();
    EXPECT_TRUE(mFolders.MayDeleteSample(root + "/User/Mine/Snare.wav", false));
    // The second argument opens the factory banks for deletion. It does not lift the other limits:
    // a file directly below User, in no bank, stays refused even with true.
    EXPECT_FALSE(mFolders.MayDeleteSample(root + "/Factory/Drums/Kick.wav", false));
    EXPECT_TRUE(mFolders.MayDeleteSample(root + "/Factory/Drums/Kick.wav", true));
    EXPECT_FALSE(mFolders.MayDeleteSample(root + "/User/Loose.wav", true));
    EXPECT_FALSE(mFolders.MayDeleteSample(root + "/User/Mine/Link.wav", false));
    // Three steps up from User/Mine reach the parent of the root, so the text starts inside a bank
    // while the path it names leaves the root.
    EXPECT_FALSE(mFolders.MayDeleteSample(root + "/User/Mine/../../../" + mOutside.Path().filename().string() +
                                              "/Far.wav",
                                          false));
    EXPECT_FALSE(mFolders.MayDeleteSample((mOutside / "Far.wav").string(), true));
    EXPECT_TRUE(mFolders.MayDeleteBank(root + "/User/Mine"));
    EXPECT_FALSE(mFolders.MayDeleteBank(root + "/User/Linked"));
    EXPECT_FALSE(mFolders.MayDeleteBank(root + "/Factory/Drums"));
    // User/.. is the root itself. The user top is refused as well, since only a folder directly
    // inside it counts as a bank.
    EXPECT_FALSE(mFolders.MayDeleteBank(root + "/User/.."));
    EXPECT_FALSE(mFolders.MayDeleteBank(root + "/User"));
}

TEST(SampleBrowserFoldersStep, CrossesBanks)
{
    struct Case
    {
        const char* mWhat;
        // Number of samples in each bank, indexed by bank; the row and bank start at -1 when
        // nothing is chosen.
        std::vector<int> mCounts;
        int mBank;
        int mRow;
        int mDelta;
        bool mLands;
        int mToBank;
        int mToRow;
    };
    // For counts {3, 0, 0, 2}, going forward from bank 0, row 2 asks for banks 1, 2 and 3 and
    // lands on bank 3, row 0. Going backward from bank 3, row 0 passes the empty banks again and
    // lands on the last row of bank 0, which is 3 - 1 = 2.
    const std::vector<Case> cases = {
        {"inside a bank", {3, 2}, 0, 1, +1, true, 0, 2},
        {"nothing chosen goes to the first row", {3, 2}, 0, -1, +1, true, 0, 0},
        {"past the end to the next bank", {3, 2}, 0, 2, +1, true, 1, 0},
        {"last bank wraps to the first", {3, 2}, 1, 1, +1, true, 0, 0},
        {"empty banks skipped forwards", {3, 0, 0, 2}, 0, 2, +1, true, 3, 0},
        {"empty banks skipped backwards", {3, 0, 0, 2}, 3, 0, -1, true, 0, 2},
        {"before the first row to the previous bank's last", {3, 2}, 1, 0, -1, true, 0, 2},
        {"first bank goes back to the last", {3, 2}, 0, 0, -1, true, 1, 1},
        {"one bank wraps forwards", {3}, 0, 2, +1, true, 0, 0},
        {"one bank wraps backwards", {3}, 0, 0, -1, true, 0, 2},
        {"no bank chosen steps from the first", {0, 4}, -1, -1, +1, true, 1, 0},
        {"all empty changes nothing", {0, 0, 0}, 1, -1, -1, false, 0, 0},
        {"no banks", {}, -1, -1, +1, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int moves = 0;
        // Stands in for selecting a bank: it returns that bank's row count and counts the calls.
        // An index outside the banks makes at() throw, which fails the test.
        const auto moveTo = [&](int bank) {
            ++moves;
            return c.mCounts.at(static_cast<std::size_t>(bank));
        };
        // Without a chosen bank there is no count to look up, and indexing with -1 would be out of
        // range.
        const int rows = c.mBank < 0 ? 0 : c.mCounts[static_cast<std::size_t>(c.mBank)];
        const auto landed =
            SampleBrowserFolders::Step(static_cast<int>(c.mCounts.size()), c.mBank, rows, c.mRow, c.mDelta, moveTo);
        ASSERT_EQ(landed.has_value(), c.mLands) << c.mWhat;
        // Every bank is read at most twice (the bank count plus one further moves).
        EXPECT_LE(moves, static_cast<int>(c.mCounts.size()) + 1) << c.mWhat;
        if (landed)
        {
            EXPECT_EQ(landed->mBank, c.mToBank) << c.mWhat;
            EXPECT_EQ(landed->mRow, c.mToRow) << c.mWhat;
        }
    }
}
}
