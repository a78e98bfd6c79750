#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Velmora::VeziVarozedOra::GetPresetsFolder;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::ReadWholeFile;
namespace fs = std::filesystem;

namespace
{
PresetData UserPreset(const std::string& pack, const std::string& name)
{
    PresetData record;
    record.mId.mName = name;
    record.mId.mPack = pack;
    record.mId.mInstrumentId = 6;
    record.mId.mVersion = "3.9.1";
    record.mId.mType = "Keys";
    record.mId.mVariantIndex = 1; // as SYNTH_MODE 0.5 gives
    record.mId.mTags = {"b", "a"};
    record.mValues = {{"SYNTH_MODE", 0.5f}, {"VS_FILTER_CUT", 0.3f}};
    record.mStringValues = {{"__Macro1_Name", "Cutoff"}};
    return record;
}

// The tree of one instrument under a presets folder.
struct Tree
{
    SolvaneTest::TempDir temp;
    std::string base = (temp.Path() / "Solvane V3").string();
    std::string Path(const std::string& origin, const std::string& pack, const std::string& name) const
    {
        return base + "/" + origin + "/" + pack + "/" + name;
    }
};

// Bytes this process has read through read() and its kin so far.
uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Runs the read on a thread of its own; a read still waiting after 10 s fails the test, and the
// FIFO it waits on, if any, is then opened for writing so that the read ends.
bool ReadsWithoutWaiting(const std::function<bool()>& read, const fs::path& fifo = {})
{
    std::future<bool> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return done.get(), true;
    if (!fifo.empty())
    {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    done.wait();
    return false;
}

std::size_t FilesUnder(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}
}

TEST(PresetFile, WriteVerifyAndReadBack)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset info\n");
    Tree tree;
    PresetData record = UserPreset("Mine", "Bright");
    record.mValues["nan"] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(PresetData::SaveToFile(record, tree.base));
    const std::string path = tree.Path("User", "Mine", "Bright");
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(record.mValues.at("nan"), 0.0f);
    EXPECT_EQ(record.mId.mTags, (std::vector<std::string>{"a", "b"})); // written as it reads back
    EXPECT_EQ(FilesUnder(tree.temp.Path()), 1u);                        // no temporary left

    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, PresetData::kCheckLocation));
    EXPECT_EQ(SolvaneTest::ArchiveText(read), SolvaneTest::ArchiveText(record));
    EXPECT_EQ(log.Count("preset", CLog::kInfo, "+ preset Bright in bank Mine from file " + path), 1);

    // Over an existing file: logged, and still verified.
    ASSERT_TRUE(PresetData::SaveToFile(record, tree.base));
    EXPECT_EQ(log.Count("preset", CLog::kInfo, "Writing preset to a file that already exists." + path), 1);
}

TEST(PresetFile, RefusedSavesKeepWhatWasThere)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset error\n");
    Tree tree;
    PresetData unnamed = UserPreset("", "Bright");
    EXPECT_FALSE(PresetData::SaveToFile(unnamed, tree.base));
    PresetData packless = UserPreset("Mine", "");
    EXPECT_FALSE(PresetData::SaveToFileFromFullPath(packless, tree.Path("User", "Mine", "x")));
    EXPECT_EQ(log.Count("preset", CLog::kError, "can not save a preset that has no pack nor preset name"), 2);
    EXPECT_FALSE(fs::exists(tree.base));

    // A target that cannot be replaced (a folder with content) stays as it was.
    const std::string blocked = tree.Path("User", "Mine", "Blocked");
    SolvaneTest::WriteBytes(fs::path(blocked) / "keep", "kept");
    PresetData record = UserPreset("Mine", "Blocked");
    EXPECT_FALSE(PresetData::SaveToFile(record, tree.base));
    EXPECT_EQ(SolvaneTest::ReadBytes(fs::path(blocked) / "keep"), "kept");
    EXPECT_EQ(FilesUnder(tree.temp.Path()), 1u);

    // A parent that is a file: nothing is created.
    SolvaneTest::WriteBytes(tree.base + "/User/File", "file");
    EXPECT_FALSE(PresetData::WritePresetFile(tree.base + "/User/File/x", record));
    EXPECT_EQ(SolvaneTest::ReadBytes(tree.base + "/User/File"), "file");
}

TEST(PresetFile, MovedAndRenamedFilesAreRepaired)
{
    Tree tree;
    PresetData record = UserPreset("Mine", "Bright");
    ASSERT_TRUE(PresetData::SaveToFile(record, tree.base));
    struct Case
    {
        const char* pack;
        const char* name;
    };
    // Another pack folder, another file name, a name that differs only in letter case.
    const Case cases[] = {{"Other", "Bright"}, {"Other", "Dark"}, {"Other", "dark"}};
    std::string current = tree.Path("User", "Mine", "Bright");
    for (const Case& c : cases)
    {
        const std::string moved = tree.Path("User", c.pack, c.name);
        fs::create_directories(fs::path(moved).parent_path());
        fs::rename(current, moved);
        current = moved;
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(moved, id));
        EXPECT_EQ(id.mPack, c.pack);
        EXPECT_EQ(id.mName, c.name);
        // The file itself now holds the repaired identity.
        std::ifstream in(moved, std::ios::binary);
        PresetData stored;
        PresetData::LoadFromStream(stored, in);
        EXPECT_EQ(stored.mId.mPack, c.pack);
        EXPECT_EQ(stored.mId.mName, c.name);
        EXPECT_EQ(stored.mValues, record.mValues);
    }
}

TEST(PresetFile, OldArchiveTakesItsPlaceAndCurrentForm)
{
    Tree tree;
    const std::string path = tree.Path("Factory", "Basses", "Bright");
    SolvaneTest::WriteBytes(path, SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/preset/record-v0"));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, PresetData::kCheckLocation | PresetData::kNormalize));
    EXPECT_EQ(read.mId.mPack, "Basses"); // not "Factory"
    EXPECT_EQ(read.mId.mType, "Bass");
    EXPECT_EQ(SolvaneTest::ReadBytes(path).rfind("22 serialization::archive 18 0 7 0 7 ", 0), 0u);
}

TEST(PresetFile, DamagedFilesAreRefusedAndLeaveTheRecord)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset error\n");
    Tree tree;
    PresetData record = UserPreset("Mine", "Bright");
    record.mValues["marker"] = 1.0f;
    const std::string before = SolvaneTest::ArchiveText(record);
    const std::string missing = tree.Path("User", "Mine", "Nothing");
    EXPECT_FALSE(PresetData::ReadPresetFile(missing, record, 0));
    EXPECT_EQ(log.Count("preset", CLog::kError, "Could not read preset. File not found: " + missing), 1);

    const std::string bad = tree.Path("User", "Mine", "Bad");
    SolvaneTest::WriteBytes(bad, SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/preset/record-v10"));
    EXPECT_FALSE(PresetData::ReadPresetFile(bad, record, PresetData::kCheckLocation));
    EXPECT_EQ(log.Count("preset", CLog::kError,
                        "Invalid preset : could not read data " + bad +
                            " with error : PresetData version 10 is too high. Can't read preset."),
              1);
    PresetDataId id;
    EXPECT_FALSE(PresetData::ReadPresetId(bad, id));
    EXPECT_EQ(SolvaneTest::ArchiveText(record), before);
}

TEST(PresetFile, LikedFlagOfFactoryPresetsInInfoFiles)
{
    Tree tree;
    PresetData record = UserPreset("Pads", "Warm");
    record.mId.mIsFactory = true;
    record.mId.mIsFavorite = true;
    ASSERT_TRUE(PresetData::SaveToFile(record, tree.base));
    const std::string path = tree.Path("Factory", "Pads", "Warm");
    const std::string factoryBytes = SolvaneTest::ReadBytes(path);

    // No side file: the stored flag.
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_TRUE(read.mId.mIsFavorite);

    PresetDataId unliked = read.mId;
    unliked.mIsFavorite = false;
    ASSERT_TRUE(PresetData::SetFavoriteInInfoFile(path, unliked));
    const std::string info = (tree.temp.Path() / "FactoryEdit" / "Solvane V3" / "Factory" / "Pads" / "Warm.info").string();
    EXPECT_EQ(PresetData::GetInfoFilePath(path), info);
    EXPECT_EQ(SolvaneTest::ReadBytes(info), "22 serialization::archive 18 0 7 0\n");
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_FALSE(read.mId.mIsFavorite); // the side file wins
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path, id));
    EXPECT_FALSE(id.mIsFavorite);
    EXPECT_EQ(SolvaneTest::ReadBytes(path), factoryBytes); // the factory file is never rewritten

    // A damaged side file is ignored.
    SolvaneTest::WriteBytes(info, "garbage");
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_TRUE(read.mId.mIsFavorite);
}

TEST(PresetFile, PresetsFolderChoice)
{
    SolvaneTest::TempDir temp;
    const std::string resources = (temp.Path() / "install" / "resources").string();
    const std::string data = (temp.Path() / "data").string();
    const std::string beside = (temp.Path() / "install" / "preset").string();
    const std::string shared = (temp.Path() / "data" / "Velmora" / "Presets").string();

    // Neither exists: the folder beside the resources is named, but the bundle is only read.
    fs::create_directories(resources);
    EXPECT_EQ(GetPresetsFolder(resources, data), beside);
    EXPECT_FALSE(fs::exists(beside));
    fs::create_directories(shared);
    EXPECT_EQ(GetPresetsFolder(resources, data), shared);
    fs::create_directories(beside);
    EXPECT_EQ(GetPresetsFolder(resources, data), beside);
    // No resources folder known: never the root's "preset".
    EXPECT_EQ(GetPresetsFolder("", data), shared);
}

TEST(PresetFile, WholeFileReads)
{
    std::string big(20000, 'x');
    big[12345] = '\0';
    std::istringstream in(big);
    EXPECT_EQ(ReadWholeFile(in), big);
    std::istringstream empty("");
    EXPECT_EQ(ReadWholeFile(empty), "");
}

// What sits in a preset's place is read only when it is a regular file no larger than a preset
// may be: anything else is refused before it is opened for a read that could wait or grow.
TEST(PresetFile, OnlyRegularFilesWithinTheCapAreRead)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset error\n");
    Tree tree;
    const fs::path pack = tree.Path("User", "Odd", "");
    fs::create_directories(pack);
    const fs::path fifo = pack / "Pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink(fifo, pack / "PipeLink");
    fs::create_symlink("/dev/zero", pack / "Zero");
    fs::create_directories(pack / "Folder");
    // A valid preset padded to exactly the cap is read; one byte more is not.
    const std::string valid = SolvaneTest::ArchiveText(UserPreset("Odd", "AtCap"));
    SolvaneTest::WriteBytes(pack / "AtCap", valid + std::string(PresetData::kMaxFileBytes - valid.size(), ' '));
    SolvaneTest::WriteBytes(pack / "OverCap", valid + std::string(PresetData::kMaxFileBytes + 1 - valid.size(), ' '));

    struct Case
    {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"Pipe", "a FIFO"},
        {"PipeLink", "a FIFO"},
        {"Zero", "a device"},
        {"Folder", "a folder"},
        {"OverCap", "16777217 bytes, more than the 16777216 a preset file may hold"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = (pack / c.name).string();
        const uint64_t before = BytesReadSoFar();
        PresetData record;
        PresetDataId id;
        bool read = true;
        bool idRead = true;
        ASSERT_TRUE(ReadsWithoutWaiting([&] { return read = PresetData::ReadPresetFile(path, record, 3); }, fifo));
        ASSERT_TRUE(ReadsWithoutWaiting([&] { return idRead = PresetData::ReadPresetId(path, id); }, fifo));
        EXPECT_FALSE(read);
        EXPECT_FALSE(idRead);
        EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20) << "refused unread";
        EXPECT_EQ(log.Count("preset", CLog::kError,
                            "Invalid preset : could not read data " + path + " with error : " + c.reason),
                  1)
            << log.Console();
    }
    PresetData atCap;
    EXPECT_TRUE(PresetData::ReadPresetFile((pack / "AtCap").string(), atCap, 0));
    EXPECT_EQ(atCap.mValues, UserPreset("Odd", "AtCap").mValues);
}

// A factory preset whose liked-flag side file is a FIFO is read with the flag of its own file.
TEST(PresetFile, ASideFileThatIsNoFileIsPassedOver)
{
    Tree tree;
    PresetData factory = UserPreset("Bank", "Keys");
    factory.mId.mIsFactory = true;
    factory.mId.mIsFavorite = true;
    const std::string path = tree.Path("Factory", "Bank", "Keys");
    ASSERT_TRUE(PresetData::WritePresetFile(path, factory));
    const fs::path side = PresetData::GetInfoFilePath(path);
    fs::create_directories(side.parent_path());
    ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0);
    PresetData read;
    bool ok = false;
    ASSERT_TRUE(ReadsWithoutWaiting([&] { return ok = PresetData::ReadPresetFile(path, read, 0); }, side));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(read.mId.mIsFavorite);
}

// Scan, browser and loader each ask for a preset: a damaged one is read by the first of them
// only, and again once it has changed.
TEST(PresetFile, ADamagedFileIsReadOnceUntilItChanges)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset info\n");
    Tree tree;
    const std::string path = tree.Path("User", "Mine", "Damaged");
    const std::string junk = "22 serialization::archive 18 " + std::string(2 << 20, '7');
    SolvaneTest::WriteBytes(path, junk);
    const std::string refused = "Invalid preset : could not read data " + path;

    uint64_t before = BytesReadSoFar();
    PresetData record;
    EXPECT_FALSE(PresetData::ReadPresetFile(path, record, 3));
    EXPECT_GE(BytesReadSoFar() - before, junk.size()) << "read the first time";
    EXPECT_EQ(log.Count("preset", CLog::kError, refused), 1);

    before = BytesReadSoFar();
    PresetDataId id;
    EXPECT_FALSE(PresetData::ReadPresetFile(path, record, 3));
    EXPECT_FALSE(PresetData::ReadPresetId(path, id));
    EXPECT_FALSE(PresetData::ReadPresetId(path, id, false));
    EXPECT_LT(BytesReadSoFar() - before, uint64_t{64} << 10) << "not read again";
    EXPECT_EQ(log.Count("preset", CLog::kError, refused), 1) << "said once";
    EXPECT_EQ(log.Count("preset", CLog::kInfo, "Invalid preset : refused before, not read again " + path), 3);

    // Rewritten in place with other bytes, or saved over: read again.
    SolvaneTest::WriteBytes(path, junk + "7");
    before = BytesReadSoFar();
    EXPECT_FALSE(PresetData::ReadPresetId(path, id));
    EXPECT_GE(BytesReadSoFar() - before, junk.size());
    PresetData good = UserPreset("Mine", "Damaged");
    ASSERT_TRUE(PresetData::WritePresetFile(path, good));
    EXPECT_TRUE(PresetData::ReadPresetFile(path, record, 0));
    EXPECT_EQ(record.mValues, good.mValues);
}
