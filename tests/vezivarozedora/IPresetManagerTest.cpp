/*
 * Runs the preset manager against real files in temporary folders and a real browser database,
 * while parameters, undo steps and listeners are replaced by recording fakes. FakeWrapper supplies
 * the live values that saving reads and loading overwrites; TestManager, RecordingBrowser and
 * Listener log calls as strings, so tests can compare their order as well as the files on disk.
 * PresetManagerBase wires these together and holds the message thread's lock for the whole test.
 * The asynchronous notice test does without that fixture, because the lock must be released before
 * a posted notice can arrive.
 */
#include "vezivarozedora/src/Preset/IPresetManager.h"

#include "basictools/pathutils.h"

#include "basictools/CException.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>


using Velmora::VeziVarozedOra::Export;
using Velmora::VeziVarozedOra::Import;
using Velmora::VeziVarozedOra::MessageThread;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::Preset::IPresetManager;
using Velmora::VeziVarozedOra::Preset::IPresetParamWrapper;
using Velmora::VeziVarozedOra::PresetBrowser::PlaylistController;
using Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController;
namespace fs = std::filesystem;
namespace Preset = Velmora::VeziVarozedOra::Preset;

namespace
{
// Folder in which presets with Named's default instrument id, 6, are expected.
constexpr const char* kInstrumentFolder = "Solvane V3";

// Live parameters by name; ids are positions in the list. Values applied are recorded.
class FakeWrapper : public IPresetParamWrapper
{
public:
    explicit FakeWrapper(IPresetManager* manager) : mManager(manager) {}

    // The last selection is only remembered by name, so a test can tell which kind the manager
    // asked for; it does not narrow the ids returned.
    void SelectNone() override { mSelection = "none"; }
    void SelectForHostState() override { mSelection = "state"; }
    void SelectForPreset() override { mSelection = "preset"; }
    void SelectForPartEdit() override { mSelection = "part edit"; }
    void SelectMidiAssignable() override { mSelection = "midi"; }

    void ApplyParamValue(PresetData& record, uint32_t id) override
    {
        const std::string& name = mNames.at(id);
        // A parameter the record lacks drops to 0 instead of keeping its live value: a record
        // holding only Cutoff sets Drive to 0.
        mLive[name] = record.mValues.count(name) != 0 ? record.mValues.at(name) : 0.0f;
        mApplied.push_back(name);
    }
    void StoreParamValue(PresetData& record, uint32_t id) override
    {
        record.mValues[mNames.at(id)] = mLive[mNames.at(id)];
    }
    std::string GetParamDisplayName(uint32_t id) override { return mNames.at(id) + " shown"; }
    std::string GetParamName(uint32_t id) override { return mNames.at(id); }
    int32_t GetParamChildIndex(uint32_t) override { return -1; }
    std::vector<uint32_t> GetParamIds(uint32_t) override
    {
        std::vector<uint32_t> ids;
        // Nothing is selected at first, so no ids come back until one of the other Select calls
        // has been made. After that both parameters are returned, whichever selection it was.
        if (mSelection != "none")
            for (uint32_t i = 0; i < mNames.size(); ++i)
                ids.push_back(i);
        return ids;
    }

    std::vector<std::string> mNames{"Cutoff", "Drive"};
    std::map<std::string, float> mLive{{"Cutoff", 0.25f}, {"Drive", 0.75f}};
    std::vector<std::string> mApplied;
    std::string mSelection = "none";

protected:
    IPresetManager* GetManager() const override { return mManager; }

private:
    IPresetManager* mManager;
};

class RecordingBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    // The overrides log the call and do not run the base versions, so a test sees the requested
    // refreshes and their order without their effects.
    void Refilter(bool requery) override { mCalls.push_back(requery ? "refilter requery" : "refilter"); }
    void RefreshResults(bool, bool selectCurrent) override
    {
        mCalls.push_back(selectCurrent ? "refresh select" : "refresh");
    }
    std::vector<std::string> mCalls;
};

// Opens the current preset and the selected part to the tests, which set them directly instead of
// going through Load.
class TestManager : public IPresetManager
{
public:
    // The raw pointer is taken before ownership moves to the manager. A test that sets another
    // wrapper can no longer use mWrapper.
    TestManager()
    {
        auto wrapper = std::make_unique<FakeWrapper>(this);
        mWrapper = wrapper.get();
        SetPresetParamWrapper(std::move(wrapper));
    }

    void BeginPresetUndo(int32_t) override { mUndo.push_back("begin"); }
    void PushPresetUndo() override { mUndo.push_back("push"); }
    void DropPresetUndo() override { mUndo.push_back("drop"); }
    // Undo recording is off unless a test sets mUndoOn.
    bool CanRecordUndo() override { return mUndoOn; }
    void OpenUndoTransaction(const std::string& label) override { mUndo.push_back("open " + label); }
    void CloseUndoTransaction() override { mUndo.push_back("close"); }
    bool IsRestoringHostState() override { return mRestoring; }

    using IPresetManager::mCurrentPreset;
    using IPresetManager::mSelectedPart;

    FakeWrapper* mWrapper;
    std::vector<std::string> mUndo;
    bool mUndoOn = false;
    bool mRestoring = false;
};

class Listener : public IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override { mEvents.push_back("manager"); }
    void OnCurrentPresetChanged() override { mEvents.push_back("current"); }
    void OnPresetLoaded(const PresetDataId& id, uint32_t part, int32_t child) override
    {
        // The text holds name, part and child in that order, for example "loaded Two 0 1".
        mEvents.push_back("loaded " + id.mName + " " + std::to_string(part) + " " + std::to_string(child));
        // Once a notice arrives on another thread the flag stays false, so one check at the end
        // covers the whole list.
        mOnMessageThread = mOnMessageThread && MessageThread::IsMessageThread();
    }
    std::vector<std::string> mEvents;
    bool mOnMessageThread = true;
};

PresetData Named(const std::string& pack, const std::string& name, uint32_t instrument = 6)
{
    PresetData record;
    record.mId.mPack = pack;
    record.mId.mName = name;
    record.mId.mInstrumentId = instrument;
    return record;
}

PresetData ReadFile(const fs::path& path)
{
    PresetData record;
    // EXPECT is used because ASSERT cannot be placed in a function that returns a value. After a
    // failed read the record is still returned, and the caller's own checks go on with it.
    EXPECT_TRUE(PresetData::ReadPresetFile(path.string(), record, 0)) << path;
    return record;
}

// The files under the folder, without the browser's database (the index of the presets).
std::vector<std::string> FilesUnder(const fs::path& folder)
{
    // Matching the prefix db.db3 also leaves out companion files that a database may keep beside
    // it under a longer name.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("db.db3", 0) != 0)
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order, so the list is sorted to make comparisons stable.
    std::sort(files.begin(), files.end());
    return files;
}

// A manager saving under a temporary presets folder with a browser whose database lies there.
// The test holds the message thread's lock, as the controller's callers do.
class PresetManagerBase : public testing::Test
{
protected:
    // The raw browser pointer is kept before ownership moves to the manager. The listener is added
    // last, so the setup itself leaves nothing in its list.
    void SetUp() override
    {
        manager.SetRelativeFolder(temp.Path().string());
        auto owned = std::make_unique<RecordingBrowser>((temp / "db.db3").string(), std::vector<std::string>{"Solvane"});
        browser = owned.get();
        manager.SetBrowserController(std::move(owned));
        manager.AddListener(&listener);
    }

    fs::path UserFile(const std::string& pack, const std::string& name) const
    {
        return temp / kInstrumentFolder / "User" / pack / name;
    }

    // Members are destroyed in reverse order, so the manager goes while the lock is still held and
    // before the temporary folder holding the database is removed.
    MessageThread::Ref thread;
    MessageThread::ScopedAccess access;
    SolvaneTest::TempDir temp;
    TestManager manager;
    // Not owned; it is valid until a test gives the manager another browser controller.
    RecordingBrowser* browser = nullptr;
    Listener listener;
};
}

// The text after the last underscore is read as stoi would: leading blanks and a sign are accepted
// and trailing characters ignored, so "Pad_ 3", "Pad_-4" and "Pad_3x" all become "Pad". A number
// too large for int, or no digits at all, leaves the text as it was. Only one suffix goes:
// "Bank_2_1" becomes "Bank_2".
TEST(PresetManagerNames, StripNumericSuffixReadsTheNumberAsStoi)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Pad_12", "Pad"},   {"Pad_x", "Pad_x"},   {"Pad_ 3", "Pad"},
        {"Pad_99999999999", "Pad_99999999999"},    {"Pad_-4", "Pad"},
        {"Pad_3x", "Pad"},   {"Bank_2_1", "Bank_2"}, {"Pad", "Pad"},
        {"12", "12"},        {"Pad_", "Pad_"},     {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Preset::StripNumericSuffix(text), expected) << text;
}

TEST_F(PresetManagerBase, SaveAsWritesTheLiveValuesAndMakesThemCurrent)
{
    // A different preset is current first, so the save below is a real switch and opens an undo
    // step.
    manager.mCurrentPreset = Named("Old", "Before");
    manager.mUndoOn = true;
    manager.mWrapper->mLive["Cutoff"] = 0.5f;
    PresetData target = Named("Mine", "Bright");
    // The target's own version must not survive: the file is expected to carry the version stamped
    // on saving.
    target.mId.mVersion = "1.0";

    ASSERT_TRUE(manager.SaveCurrentPresetAs(target, 0, true));
    const PresetData written = ReadFile(UserFile("Mine", "Bright"));
    // The target has no values of its own, so both numbers must come from the wrapper: Cutoff as
    // changed above, Drive as it started.
    EXPECT_EQ(written.mValues, (std::map<std::string, float>{{"Cutoff", 0.5f}, {"Drive", 0.75f}}));
    EXPECT_EQ(written.mId.mVersion, "3.9.1.1843");
    EXPECT_FALSE(written.mId.mIsFactory);
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Bright");
    EXPECT_FALSE(manager.IsCurrentPresetModified());
    EXPECT_EQ(manager.mUndo, (std::vector<std::string>{"begin", "push"})) << "switching presets is one undo step";
    EXPECT_EQ(browser->FindPresetFilePath(target.mId, true), UserFile("Mine", "Bright").string());
    // Refiltering comes before the refresh that selects the current preset.
    EXPECT_EQ(browser->mCalls, (std::vector<std::string>{"refilter", "refresh select"}));
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"current"}));

    // Saving over the current preset replaces the file and records no undo step.
    manager.mWrapper->mLive["Drive"] = 0.125f;
    ASSERT_TRUE(manager.SaveCurrentPresetAs(target, 0, true));
    EXPECT_EQ(ReadFile(UserFile("Mine", "Bright")).mValues.at("Drive"), 0.125f);
    EXPECT_EQ(manager.mUndo.size(), 2u);
    // The exact list also shows that saving twice leaves no temporary or backup file behind.
    EXPECT_EQ(FilesUnder(temp.Path()), (std::vector<std::string>{"Solvane V3/User/Mine/Bright"}));

    // Without makeCurrent the file is written and the current preset stays.
    ASSERT_TRUE(manager.SaveCurrentPresetAs(Named("Mine", "Copy"), 0, false));
    EXPECT_TRUE(fs::exists(UserFile("Mine", "Copy")));
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Bright");
}

TEST_F(PresetManagerBase, AFailedSaveReportsAndChangesNothing)
{
    struct Case
    {
        const char* what;
        void (*breakFolder)(const fs::path& base);
    };
    const Case cases[] = {
        {"the instrument folder is a file",
         [](const fs::path& base) { SolvaneTest::WriteBytes(base / kInstrumentFolder, "not a folder"); }},
        {"the preset's place is a folder", [](const fs::path& base) {
             // The extra inner folder makes the preset's place a non-empty folder, which can
             // neither be opened as a file nor removed by a plain delete.
             fs::create_directories(base / kInstrumentFolder / "User" / "Mine" / "Bright" / "inside");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SolvaneTest::TempDir base;
        manager.SetRelativeFolder(base.Path().string());
        c.breakFolder(base.Path());
        // Taken after the folder is broken: the first case already lists the blocking file itself,
        // the second lists nothing because it has only folders.
        const auto before = FilesUnder(base.Path());
        manager.mCurrentPreset = Named("Old", "Before");
        // Set beforehand so the check after the save can show that a failure does not clear the
        // mark.
        manager.SetCurrentPresetModified(true);
        browser->mCalls.clear();
        // Both logs are emptied after the preparation, so whatever they hold later comes from the
        // save alone.
        listener.mEvents.clear();
        SolvaneTest::LogCapture log;

        EXPECT_FALSE(manager.SaveCurrentPresetAs(Named("Mine", "Bright"), 0, true));
        EXPECT_EQ(log.Count("preset", CLog::kError, "could not save to file "), 1);
        EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Before");
        EXPECT_TRUE(manager.IsCurrentPresetModified());
        EXPECT_TRUE(browser->FindPresetFilePath(Named("Mine", "Bright").mId, false).empty());
        EXPECT_TRUE(browser->mCalls.empty());
        EXPECT_TRUE(listener.mEvents.empty());
        EXPECT_EQ(FilesUnder(base.Path()), before) << "no file left behind or replaced";
    }
}

TEST_F(PresetManagerBase, NamesAndPacksCannotLeaveThePresetsFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"..", "Bright"}, {"Mine", ".."}, {"../../..", "x"}, {"Mine", "../../../escape"}, {"/etc", "passwd"}};
    for (const auto& [pack, name] : cases)
    {
        SCOPED_TRACE(std::string(pack) + " / " + name);
        SolvaneTest::TempDir base;
        // The presets folder lies one level below the base, so a file that climbs out by one level
        // is still counted in the base. One that climbs further leaves the inner list empty, which
        // the size check catches.
        const fs::path presets = base / "presets";
        fs::create_directories(presets);
        manager.SetRelativeFolder(presets.string());
        ASSERT_TRUE(manager.SaveCurrentPresetAs(Named(pack, name), 0, false));
        const auto inside = FilesUnder(presets);
        ASSERT_EQ(inside.size(), 1u);
        // How an odd pack or name is rewritten is left open here; only the folder it must stay
        // under is checked.
        EXPECT_EQ(inside[0].rfind("Solvane V3/User/", 0), 0u) << inside[0];
        EXPECT_EQ(FilesUnder(base.Path()).size(), 1u) << "nothing outside the presets folder";
    }
    std::string path;
    manager.mWrapper->mLive["Cutoff"] = 0.5f;
    manager.mCurrentPreset = Named("Mine", "../../up");
    ASSERT_TRUE(manager.WriteCurrentPresetToTempFile(path));
    // Each slash becomes an underscore and the dots stay, so "../../up" gives ".._.._up". The file
    // goes to the tmp folder under the fixture's directory, not under the presets folder set last
    // in the loop.
    EXPECT_EQ(path, (temp / "tmp" / ".._.._up").string());
    EXPECT_EQ(ReadFile(path).mValues.at("Cutoff"), 0.5f);
}

TEST_F(PresetManagerBase, PlaylistPresetsAreSavedOverTheirEntry)
{
    auto playlists = std::make_unique<PlaylistController>();
    // The test does not create these folders itself; the save has to end with a readable file at
    // this path.
    const fs::path entry = temp / "playlists" / "Set" / "Entry";
    playlists->SetCurrentPreset({3, entry.string(), "Entry"});
    browser->SetPlaylistController(std::move(playlists));
    PresetData target = Named("Mine", "Bright");
    // This mark sends the save to the playlist's current entry instead of the user folder for the
    // pack and name.
    target.mId.mPlaylistPreset = 1;

    ASSERT_TRUE(manager.SaveCurrentPresetAs(target, 0, false));
    EXPECT_FALSE(fs::exists(UserFile("Mine", "Bright")));
    const PresetData written = ReadFile(entry);
    // The test never sets this flag on the target.
    EXPECT_TRUE(written.mId.mPlaylistMappingInitialized);
    // Indexed under the entry's path; a playlist preset is never looked up by its identity.
    EXPECT_EQ(browser->GetPresetFilePath(
                  std::to_string(browser->GetPresetKeyByPath(pathutils::ToUtf8Path(entry.string(), true)))),
              pathutils::ToUtf8Path(entry.string(), true));
    EXPECT_TRUE(browser->FindPresetFilePath(target.mId, false).empty());

    // A new controller has had no current entry set, so the save has no path and must return
    // false.
    browser->SetPlaylistController(std::make_unique<PlaylistController>());
    EXPECT_FALSE(manager.SaveCurrentPresetAs(target, 0, false)) << "no entry loaded: nowhere to write";
}

// Imported presets whose pack or name the library already holds take the first free numbered
// variant.
TEST_F(PresetManagerBase, ImportRenamesTakenPacksAndNames)
{
    struct Case
    {
        const char* what;
        // These presets exist only as database rows; their files are never written. Whether a pack
        // or name is taken is therefore decided by the index, not by the disk.
        std::vector<std::pair<std::string, std::string>> library; // pack, name
        std::vector<std::pair<std::string, std::string>> imported;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // A taken pack first tries its stem, then numbers added to the full text: Bank_2 becomes Bank,
    // or Bank_2_1 if Bank is taken too, or Bank_2_2 after that. The new pack holds for the whole
    // list. Names repeated within the list follow the same steps, so a second Lead_3 becomes Lead.
    // A numbered candidate is refused even if it sits in another pack, which is why Other/Lead_1
    // leads to Lead_2, while Pad keeps its name when Bank turns into Bank_1.
    const Case cases[] = {
        {"nothing taken", {}, {{"Bank", "Lead"}}, {{"Bank", "Lead"}}},
        {"pack stem free", {{"Bank_2", "Lead"}}, {{"Bank_2", "Lead"}}, {{"Bank", "Lead"}}},
        {"pack stem taken", {{"Bank_2", "Lead"}, {"Bank", "Pad"}}, {{"Bank_2", "Lead"}}, {{"Bank_2_1", "Lead"}}},
        {"first numbered pack taken",
         {{"Bank_2", "Lead"}, {"Bank", "Pad"}, {"Bank_2_1", "Pad"}},
         {{"Bank_2", "Lead"}},
         {{"Bank_2_2", "Lead"}}},
        {"whole list goes to one pack", {{"Bank", "Pad"}}, {{"Bank", "Lead"}, {"Bank", "Pad"}},
         {{"Bank_1", "Lead"}, {"Bank_1", "Pad"}}},
        {"a name met twice", {}, {{"Bank", "Lead"}, {"Bank", "Lead"}}, {{"Bank", "Lead"}, {"Bank", "Lead_1"}}},
        {"numbered names taken too",
         {{"Other", "Lead_1"}},
         {{"Bank", "Lead"}, {"Bank", "Lead"}},
         {{"Bank", "Lead"}, {"Bank", "Lead_2"}}},
        {"a numbered name falls back to its stem", {}, {{"Bank", "Lead_3"}, {"Bank", "Lead_3"}},
         {{"Bank", "Lead_3"}, {"Bank", "Lead"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new folder and database per case, so presets imported by one case do not count as
        // taken in the next.
        SolvaneTest::TempDir base;
        manager.SetRelativeFolder(base.Path().string());
        auto owned = std::make_unique<RecordingBrowser>((base / "db.db3").string(), std::vector<std::string>{});
        // The fixture's browser pointer no longer refers to the manager's controller after the
        // swap below, so this reference is used instead.
        RecordingBrowser& library = *owned;
        manager.SetBrowserController(std::move(owned));
        for (const auto& [pack, name] : c.library)
            library.AddPresetFile(Named(pack, name).mId, (base / "library" / pack / name).string(), false, false);

        std::vector<PresetData> presets;
        for (const auto& [pack, name] : c.imported)
        {
            presets.push_back(Named(pack, name));
            presets.back().mId.mIsFactory = false;
            presets.back().mValues["Cutoff"] = 0.125f;
        }
        EXPECT_TRUE(manager.AddPresetsToDataBase(presets, true));

        std::vector<std::string> expectedFiles;
        for (const auto& [pack, name] : c.expected)
        {
            const fs::path file = base / kInstrumentFolder / "User" / pack / name;
            expectedFiles.push_back(fs::relative(file, base.Path()).string());
            // The new pack and name must be inside the file as well as in its path.
            EXPECT_EQ(ReadFile(file).mId.mPack, pack);
            EXPECT_EQ(ReadFile(file).mId.mName, name);
            EXPECT_EQ(ReadFile(file).mValues.at("Cutoff"), 0.125f);
        }
        std::sort(expectedFiles.begin(), expectedFiles.end());
        // Equality of the full lists also proves that no file was written under the old, taken
        // name.
        EXPECT_EQ(FilesUnder(base.Path()), expectedFiles);
        // One refilter at the end, none per preset.
        EXPECT_EQ(library.mCalls, (std::vector<std::string>{"refilter requery"}));
    }
}

TEST_F(PresetManagerBase, ImportKeepsVersionsOnRequestAndGoesOnAfterAFailure)
{
    // An ordinary file where the instrument's folder should be blocks presets of instrument 6
    // only.
    SolvaneTest::WriteBytes(temp / kInstrumentFolder, "");
    // The failing preset stands first in the list, so finding the second one on disk proves that
    // the import went on.
    PresetData broken = Named("Bank", "Lead");
    PresetData other = Named("Bank", "Bass", 16); // another instrument's folder
    other.mId.mVersion = "2.0";
    SolvaneTest::LogCapture log;
    EXPECT_FALSE(manager.AddPresetsToDataBase({broken, other}, true)) << "a preset was lost: no success";
    EXPECT_EQ(log.Count("preset", CLog::kError, "Import : could not save to file "), 1);
    auto files = FilesUnder(temp.Path());
    // The blocking file is itself listed under the instrument folder's name and is removed before
    // counting.
    files.erase(std::remove(files.begin(), files.end(), kInstrumentFolder), files.end());
    ASSERT_EQ(files.size(), 1u) << "the second preset only";
    const fs::path written = temp / files[0];
    EXPECT_EQ(ReadFile(written).mId.mName, "Bass");
    // With true as the second argument the imported version stays 2.0, where SaveCurrentPresetAs
    // would stamp its own.
    EXPECT_EQ(ReadFile(written).mId.mVersion, "2.0");
}

TEST_F(PresetManagerBase, ExportTakesTheLiveValuesOfTheCurrentPreset)
{
    manager.mCurrentPreset = Named("Mine", "Live");
    manager.mCurrentPreset.mValues["Cutoff"] = 0.9f; // the file's value, not the live one
    manager.mWrapper->mLive["Cutoff"] = 0.3f;
    // Not the current preset, so it must be exported with its own 0.6 and not the live 0.3.
    PresetData stored = Named("Mine", "Stored");
    stored.mValues["Cutoff"] = 0.6f;
    const std::string bundle = (temp / "out.bundle").string();
    ASSERT_TRUE(manager.ExportPresets(bundle, {manager.mCurrentPreset, stored}));

    std::vector<PresetData> read;
    ASSERT_TRUE(Import(bundle, read, {}, ""));
    ASSERT_EQ(read.size(), 2u);
    // Keyed by name, so the check does not depend on the order of presets in the bundle.
    std::map<std::string, float> cutoffs;
    for (const PresetData& record : read)
        cutoffs[record.mId.mName] = record.mValues.at("Cutoff");
    EXPECT_EQ(cutoffs, (std::map<std::string, float>{{"Live", 0.3f}, {"Stored", 0.6f}}));

    // A file used as the parent folder makes the bundle's path impossible to create.
    SolvaneTest::WriteBytes(temp / "blocked", "");
    EXPECT_FALSE(manager.ExportPresets((temp / "blocked" / "out.bundle").string(), {stored}));
}

TEST_F(PresetManagerBase, LoadAppliesAndReplacesTheCurrentPreset)
{
    SolvaneTest::LogCapture log;
    // Only the pack is empty; that alone is enough for the load to be refused.
    PresetData unnamed = Named("", "Lead");
    manager.mCurrentPreset = Named("Old", "Before");
    EXPECT_FALSE(manager.Load(unnamed, 0));
    EXPECT_EQ(log.Count("preset", CLog::kError, "can not load a preset that has no bank nor preset name : "), 1);
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Before");
    EXPECT_EQ(manager.mWrapper->mSelection, "preset") << "the selection is made before the check";
    EXPECT_TRUE(manager.mWrapper->mApplied.empty());

    // While host state is being restored, the load must choose the host state selection instead of
    // the preset one.
    manager.mRestoring = true;
    PresetData record = Named("Bank", "Lead");
    record.mValues["Cutoff"] = 0.4f;
    manager.SetCurrentPresetModified(true);
    ASSERT_TRUE(manager.Load(record, 0));
    EXPECT_EQ(manager.mWrapper->mSelection, "state");
    EXPECT_EQ(manager.mWrapper->mLive.at("Cutoff"), 0.4f);
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Lead");
    // The record was built without a version; loading stamps one on the current preset.
    EXPECT_EQ(manager.GetCurrentPreset().mId.mVersion, "3.9.1.1843");
    EXPECT_FALSE(manager.IsCurrentPresetModified());
    // The list was not cleared since the setup, so the refused load raised no notice.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"current"}));

    // Without a wrapper a load throws, but asking for a parameter's name just gives an empty text.
    TestManager bare;
    bare.SetPresetParamWrapper(nullptr);
    EXPECT_THROW(bare.Load(record, 0), Velmora::CException);
    EXPECT_EQ(bare.GetParamName(0), "");
}

TEST_F(PresetManagerBase, PartNoticesNameThePartOrChild)
{
    PresetData& current = manager.mCurrentPreset;
    current = Named("Multi", "Both", 60);
    current.mId.mMode = 1;
    current.mSlotIds = {Named("P", "One").mId, Named("P", "Two").mId};
    current.mSlotIds[1].mMode = 1;
    // Slot 1 has no children and slot 2 has two; the cases below rely on this difference.
    current.mSlotIdLists = {{}, {Named("C", "ChildA").mId, Named("C", "ChildB").mId}};

    struct Case
    {
        uint32_t part;
        int32_t child;
        const char* expected; // empty: no notice
    };
    // For part 0 the child number picks a slot, so 1 names Two, while -1 or the missing 5 names
    // the whole preset with child -1. Parts from 1 up use slot part - 1: 2/1 finds ChildB, 2/7
    // falls back to Two with child -1, and 1/0 to One because that slot has no children. Part 3
    // has no slot, so no notice is sent.
    const Case cases[] = {
        {0, -1, "loaded Both 0 -1"}, {0, 1, "loaded Two 0 1"},     {0, 5, "loaded Both 0 -1"},
        {1, 0, "loaded One 1 -1"},   {2, 1, "loaded ChildB 2 1"},  {2, 7, "loaded Two 2 -1"},
        {3, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.child));
        listener.mEvents.clear();
        // Cleared in each round so the mark checked below comes from this call, including the case
        // that sends no notice.
        manager.SetCurrentPresetModified(false);
        manager.NotifyPartPresetChanged(7, c.part, c.child);
        EXPECT_EQ(manager.GetModifiedMark(), "*");
        // An empty expected text stands for an empty list, not for one empty event.
        EXPECT_EQ(listener.mEvents, *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
    }

    manager.RemoveListener(&listener);
    manager.SetCurrentPresetModified(false);
    manager.NotifyPartPresetChanged(7, 1, 0);
    EXPECT_EQ(manager.GetModifiedMark(), "*") << "also without listeners";
    EXPECT_TRUE(listener.mEvents.empty());
}

// Written without the fixture, whose lock would be held to the end and would keep the message
// thread from delivering.
TEST(PresetManagerNotices, OffTheMessageThreadTheyArriveLaterOnIt)
{
    MessageThread::Ref thread;
    TestManager manager;
    Listener listener;
    {
        MessageThread::ScopedAccess access;
        manager.AddListener(&listener);
        // This identity is replaced before delivery and must never reach the listener.
        manager.SetNotice(Named("P", "First").mId, 1, -1);
    }
    {
        // Holding the lock keeps the message thread from delivering anything meanwhile.
        MessageThread::ScopedAccess access;
        std::thread poster([&] { manager.PostAsyncMessage(IPresetManager::kNoticePresetLoaded); });
        // The join returns only if posting does not wait for delivery, which cannot happen while
        // the lock is held here.
        poster.join();
        EXPECT_TRUE(listener.mEvents.empty());
        // The identity is read when the notice is delivered.
        manager.SetNotice(Named("P", "Second").mId, 2, 0);
    }
    std::vector<std::string> events;
    bool onMessageThread = false;
    // Up to 200 rounds with a 5 ms pause each, so about one second at least before an absent
    // notice fails the test.
    for (int i = 0; i < 200 && events.empty(); ++i)
    {
        // The list is read on the message thread, where it is also filled, so reading and writing
        // cannot overlap.
        MessageThread::GetInstance()->CallAndWait([&] {
            events = listener.mEvents;
            onMessageThread = listener.mOnMessageThread;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Second 2 0"}));
    // The flag starts as true, so it means something only together with the check above that a
    // notice did arrive.
    EXPECT_TRUE(onMessageThread);
}

TEST_F(PresetManagerBase, MultiAndSingleConversions)
{
    PresetData& current = manager.mCurrentPreset;
    current = Named("Multi", "Both", 60);
    current.mSlotIds = {Named("P", "One").mId, Named("P", "Two").mId};
    current.mId.mMode = 1;
    // The argument names the part to drop: dropping 2 leaves One, dropping 1 leaves Two. The slot
    // identities survive the first conversion, so the second can still find its name.
    ASSERT_TRUE(manager.TurnMultiToSingle(2));
    EXPECT_EQ(current.mId.mName, "One");
    EXPECT_EQ(current.mId.mMode, 0);
    ASSERT_TRUE(manager.TurnMultiToSingle(1));
    EXPECT_EQ(current.mId.mName, "Two");
    current.mSlotIds.push_back(Named("P", "Three").mId);
    ASSERT_TRUE(manager.TurnMultiToSingle(2));
    EXPECT_EQ(current.mId.mName, "Two") << "three parts: the name stays";

    current.mId.mInstrumentPart1 = 6;
    current.mId.mInstrumentPart2 = 16;
    manager.SetCurrentPresetModified(false);
    listener.mEvents.clear();
    // The flag and the event list were reset just before, so the modified mark and the single
    // notice come from this conversion.
    ASSERT_TRUE(manager.ConvertSingleOnSlot1ToMulti());
    EXPECT_EQ(current.mId.mMode, 1);
    EXPECT_TRUE(current.mId.mConvertedToMulti);
    EXPECT_TRUE(current.mId.mConvertedWithParts);
    EXPECT_TRUE(manager.IsCurrentPresetModified());
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"current"}));

    // Part 1 edited: an already multi-part identity is left alone.
    manager.mSelectedPart = 1;
    // Selected part 1 maps to slot index 0. Its mode is already 1, so converting to multi has
    // nothing to do and must not open an undo step even though recording is on.
    current.mSlotIds[0].mMode = 1;
    current.mSlotIdLists.assign(3, {});
    manager.mUndoOn = true;
    manager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    EXPECT_TRUE(manager.mUndo.empty());
    // The opposite conversion acts on the same slot and puts its mode back to 0, leaving the
    // preset's own mode aside.
    manager.ConvertCurrentEditedPresetFromMultiToSingle();
    EXPECT_EQ(current.mSlotIds[0].mMode, 0);
}

TEST_F(PresetManagerBase, TheBrowserChoiceBecomesTheCurrentIdentity)
{
    PresetDataId chosen = Named("Bank", "Lead").mId;
    manager.SetCurrentPresetId(chosen, 6);
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Lead");
    EXPECT_TRUE(manager.GetCurrentPreset().mSlotIds.empty());

    // For instrument 60 a single preset is wrapped: the container gets mode 0 and two slots, the
    // first holding the chosen identity and the second blank.
    manager.SetCurrentPresetId(chosen, 60);
    // A reference to the manager's own preset, so the checks after the next SetCurrentPresetId see
    // the new values.
    const PresetData& current = manager.GetCurrentPreset();
    EXPECT_EQ(current.mId.mInstrumentId, 60u);
    EXPECT_EQ(current.mId.mMode, 0);
    ASSERT_EQ(current.mSlotIds.size(), 2u);
    EXPECT_EQ(current.mSlotIds[0].mName, "Lead");
    EXPECT_EQ(current.mSlotIds[1].mName, "");

    // A multi-part container keeps its parts.
    PresetDataId multi = Named("Bank", "Layer", 1).mId;
    multi.mMode = 1;
    // Emptied first, so slots found afterwards could only come from wrapping, which a mode 1
    // identity must not go through.
    manager.mCurrentPreset.mSlotIds.clear();
    manager.SetCurrentPresetId(multi, 60);
    EXPECT_EQ(current.mId.mInstrumentId, 60u);
    EXPECT_EQ(current.mId.mMode, 1);
    EXPECT_TRUE(current.mSlotIds.empty());
}

TEST(PresetManagerModes, DeveloperMarkerFiles)
{
    struct Case
    {
        const char* what;
        const char* soundDesign; // null: no file
        bool validator;
        Preset::DeveloperModes expected;
    };
    // The sound design file switches its mode on by being there, and then the validator file is
    // ignored. Its content decides only the option: "0 off" turns it off, while "1" and an empty
    // file leave it on.
    const Case cases[] = {
        {"none", nullptr, false, {false, false, false}},
        {"validator", nullptr, true, {false, false, true}},
        {"sound design wins", "1", true, {true, true, false}},
        {"sound design option off", "0 off", false, {true, false, false}},
        {"empty sound design file", "", false, {true, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SolvaneTest::TempDir data;
        fs::create_directories(data / "Velmora");
        // Null means that no file is made, while an empty text makes an empty file; the two cases
        // have different results.
        if (c.soundDesign != nullptr)
            SolvaneTest::WriteBytes(data / "Velmora" / "sounddesignmode.txt", c.soundDesign);
        if (c.validator)
            SolvaneTest::WriteBytes(data / "Velmora" / "validatormode.txt", "");
        const Preset::DeveloperModes modes = Preset::ReadDeveloperModes(data.Path().string());
        EXPECT_EQ(modes.mSoundDesignMode, c.expected.mSoundDesignMode);
        EXPECT_EQ(modes.mSoundDesignOption, c.expected.mSoundDesignOption);
        EXPECT_EQ(modes.mValidatorMode, c.expected.mValidatorMode);
    }
}
