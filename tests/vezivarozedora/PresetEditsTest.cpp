// Likes, edits of a preset's information, deleting presets and banks, renaming banks and the
// periodic check, each against a real presets root and db.db3: files and rows change together,
// and a refused or failed change leaves both as they were.
#include "PresetBrowserRig.h"

#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "common/LogCapture.h"

#include <juce_events/juce_events.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

using namespace Velmora;
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::BrowserRig;
using SolvaneTest::LogCapture;
namespace fs = std::filesystem;

namespace
{
// Compares a file as raw bytes, so any rewrite that alters it shows up, whatever the record in it
// says. A file that cannot be opened gives an empty string, not a failure.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed read is recorded with EXPECT, which does not stop the test: the caller goes on with the
// record as the read left it, so later mismatches on the same path may only follow from this one.
PresetData Read(const std::string& path)
{
    PresetData record;
    EXPECT_TRUE(PresetData::ReadPresetFile(path, record, 0)) << path;
    return record;
}

// SQLite may keep recent commits in the "-wal" file, so removing the main file alone could leave
// old data beside a new database. fs::remove returns false for a file that is not there, so a
// missing companion is no error. The callers let their controllers go out of scope first, so that
// none of them still holds the database.
void RemoveDatabase(const BrowserRig& rig)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(rig.db + suffix);
}
}

TEST(PresetLikes, UserAndFactoryLikesSurviveARestartAndARebuiltDatabase)
{
    BrowserRig rig;
    const std::string user = rig.Preset("User", "Bank", "Mine");
    const std::string factory = rig.Preset("Factory", "Shipped", "Theirs");
    const std::string factoryBytes = Bytes(factory);
    {
        // The controller lives only in this block. Whatever the next one reports was therefore
        // read back from disk and not kept in memory.
        auto controller = rig.Make();
        controller->InitFilterControllers(false);
        controller->SetFavorite(rig.Key("Mine"), true, false);
        controller->SetFavorite(rig.Key("Theirs"), true, false);
    }
    // The two kinds of like are stored apart: a user preset carries the flag in its own file,
    // while a factory preset stays byte for byte the same and gets an info file beside it.
    EXPECT_TRUE(Read(user).mId.mIsFavorite);
    EXPECT_EQ(Bytes(factory), factoryBytes) << "a factory like writes only the side file";
    EXPECT_TRUE(fs::is_regular_file(PresetData::GetInfoFilePath(factory)));

    // Query returns the columns of all rows in one flat list, so two rows of two columns compare
    // with four strings. The ORDER BY keeps that comparison independent of the order in which the
    // scan met the files.
    const auto liked = [&] { return rig.Query("SELECT name, favorite FROM Preset_Id ORDER BY name"); };
    const std::vector<std::string> both{"Mine", "1", "Theirs", "1"};
    {
        auto restarted = rig.Make();
        restarted->InitFilterControllers(false);
        EXPECT_EQ(liked(), both) << "after a restart";
    }
    // Without the rows, a like can only come back from the preset file or the side file, so this
    // step tests the files and the restart above tests the database.
    RemoveDatabase(rig);
    {
        auto rebuilt = rig.Make();
        rebuilt->InitFilterControllers(false);
        EXPECT_EQ(liked(), both) << "after the database was rebuilt from the files";
        rebuilt->SetFavorite(rig.Key("Mine"), false, false);
        rebuilt->SetFavorite(rig.Key("Theirs"), false, false);
    }
    // The second removal does for unliking what the first did for liking: the zeros below must
    // come from the files, so clearing a like has to be written there as well as to the row.
    RemoveDatabase(rig);
    auto again = rig.Make();
    again->InitFilterControllers(false);
    EXPECT_EQ(liked(), (std::vector<std::string>{"Mine", "0", "Theirs", "0"})) << "unliked the same way";
    EXPECT_EQ(Bytes(factory), factoryBytes);
}

TEST(PresetLikes, AMissingFileKeepsTheRowLikedTheListUnchangedAndIsLogged)
{
    BrowserRig rig;
    const std::string gone = rig.Preset("User", "Bank", "Gone");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    controller->RefreshResults(true, false);
    ASSERT_EQ(controller->GetModel().GetRows().size(), 1u);
    // The file goes only after the scan and the refresh, so a row and a list entry exist for a
    // preset that can no longer be read.
    fs::remove(gone);

    LogCapture log;
    controller->SetFavorite(rig.Key("Gone"), true, false);
    // The row and the visible list part ways here: the database takes the like although the file
    // could not be read, while the list entry keeps its old state.
    EXPECT_EQ(rig.One("SELECT favorite FROM Preset_Id WHERE name = 'Gone'"), "1");
    EXPECT_FALSE(controller->GetModel().GetRows()[0].mId.mIsFavorite);
    EXPECT_EQ(log.Count("preset", CLog::kError, "[PresetBrowserController::SetFavorite] Cannot read preset "), 1);
}

TEST(PresetLikes, UnlikingInLikedOnlyDropsTheRowAndTheCurrentPresetFollows)
{
    BrowserRig rig;
    rig.Preset("User", "Bank", "Keep");
    rig.Preset("User", "Bank", "Drop");
    SolvaneTest::PrefsManager manager;
    auto controller = rig.Make(&manager);
    controller->InitFilterControllers(false);
    controller->SetFavorite(rig.Key("Keep"), true, false);
    controller->SetFavorite(rig.Key("Drop"), true, false);
    // The filter is changed in the controller's own request and shows in the list only after the
    // refresh on the next line.
    controller->GetFilterRequest().mLikedOnly = true;
    controller->RefreshResults(true, false);
    ASSERT_EQ(controller->GetModel().GetRows().size(), 2u);

    // Set by hand to true, so that the checks below can tell a flag that was left alone from one
    // that was cleared.
    manager.mCurrentPreset.mId.mIsFavorite = true;
    const std::vector<PresetRow>& rows = controller->GetModel().GetRows();
    // The order of the two rows is not assumed. The size check above makes 1 a valid index when
    // "Drop" is not at 0.
    const int32_t drop = rows[0].mId.mName == "Drop" ? 0 : 1;
    controller->OnResultLikeToggled(drop, false);
    ASSERT_EQ(controller->GetModel().GetRows().size(), 1u);
    EXPECT_EQ(controller->GetModel().GetRows()[0].mId.mName, "Keep");
    // Row "Drop" was not the current preset's row: the manager's flag stays.
    EXPECT_TRUE(manager.mCurrentPreset.mId.mIsFavorite);
    // The last argument is true here, unlike in the calls above, and the manager's flag is
    // expected to follow the unlike. With no liked preset left, the liked-only list ends up empty.
    controller->SetFavorite(rig.Key("Keep"), false, true);
    EXPECT_FALSE(manager.mCurrentPreset.mId.mIsFavorite);
    EXPECT_TRUE(controller->GetModel().GetRows().empty());
}

TEST(PresetLikes, TheCurrentPresetIsLikedThroughItsFileOrItsFirstPart)
{
    struct Case
    {
        const char* what;
        // Read only when withPart is set; the single preset uses the 6 given to the id below.
        uint32_t instrument;
        bool withPart;
    };
    for (const Case& c : {Case{"a single preset", 6, false}, Case{"a container's first part", 60, true}})
    {
        SCOPED_TRACE(c.what);
        BrowserRig rig;
        const std::string mine = rig.Preset("User", "Bank", "Mine");
        SolvaneTest::PrefsManager manager;
        auto controller = rig.Make(&manager);
        controller->InitFilterControllers(false);
        PresetDataId id("Bank", "Mine", "", "");
        id.mInstrumentId = 6;
        if (c.withPart)
        {
            // The current preset is now "Library/Whole", for which no file was made. The like can
            // only succeed by going to the first entry of mSlotIds, which names the file and row
            // of "Mine".
            manager.mCurrentPreset.mId = PresetDataId("Library", "Whole", "", "");
            manager.mCurrentPreset.mId.mInstrumentId = c.instrument;
            manager.mCurrentPreset.mSlotIds = {id};
        }
        else
            manager.mCurrentPreset.mId = id;
        controller->SetCurrentPresetFavorite(true);
        // One call has to reach three places: the row, the preset file and the manager's copy of
        // the current preset. In the container case that copy is the container's own id, although
        // the file and the row belong to its part.
        EXPECT_EQ(rig.One("SELECT favorite FROM Preset_Id WHERE name = 'Mine'"), "1");
        EXPECT_TRUE(Read(mine).mId.mIsFavorite);
        EXPECT_TRUE(manager.mCurrentPreset.mId.mIsFavorite);
    }
}

// Each case sets only the request fields it wants changed and expects the others to keep their
// value: "rename" touches just mNewName, so bank "Bank" and comment "first" must survive it.
TEST(PresetEdits, CommentRenameAndMoveRewriteFileAndRowTogether)
{
    struct Case
    {
        const char* what;
        std::function<void(PresetEditRequest&)> edit;
        // Handed to updatePreset. When false, a comment in the request is ignored, which the
        // second case shows: it asks for "second" and expects "first".
        bool applyComment;
        const char* expectedFile; // below root/Solvane V3/User
        const char* expectedName;
        const char* expectedBank;
        const char* expectedComment;
    };
    const Case cases[] = {
        {"comment only", [](PresetEditRequest& r) { r.mComment = "second"; }, true, "Bank/Lead", "Lead", "Bank",
         "second"},
        {"a comment without applyComment stays", [](PresetEditRequest& r) { r.mComment = "second"; }, false,
         "Bank/Lead", "Lead", "Bank", "first"},
        {"the same name", [](PresetEditRequest& r) { r.mNewName = "Lead"; }, false, "Bank/Lead", "Lead", "Bank",
         "first"},
        {"rename", [](PresetEditRequest& r) { r.mNewName = "Solo"; }, false, "Bank/Solo", "Solo", "Bank", "first"},
        {"move to a bank without a folder", [](PresetEditRequest& r) { r.mPackName = "Fresh"; }, false, "Fresh/Lead",
         "Lead", "Fresh", "first"},
        {"rename and move", [](PresetEditRequest& r) { r.mNewName = "Solo"; r.mPackName = "Fresh"; }, false,
         "Fresh/Solo", "Solo", "Fresh", "first"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rig for each case keeps the edits from building on one another; all of them start
        // from "Bank/Lead".
        BrowserRig rig;
        const std::string old = rig.Preset("User", "Bank", "Lead");
        auto controller = rig.Make();
        controller->InitFilterControllers(false);
        // Taken before the edit, because a rename makes the old name useless for finding the row.
        // It is compared again below to show that the row was updated in place and not replaced by
        // one with a new key.
        const std::string key = rig.Key("Lead");
        PresetEditRequest request;
        c.edit(request);
        ASSERT_TRUE(controller->updatePreset(request, key, c.applyComment, false, false));

        const std::string expected = rig.root + "/Solvane V3/User/" + c.expectedFile;
        ASSERT_TRUE(fs::is_regular_file(expected));
        // The old file must be gone exactly when the path changed. For "comment only" both paths
        // are "Bank/Lead" and the file has to remain; for "rename" the new one is "Bank/Solo" and
        // the old one may not be left as a duplicate.
        EXPECT_EQ(fs::exists(old), expected == old);
        const PresetData record = Read(expected);
        EXPECT_EQ(record.mId.mName, c.expectedName);
        EXPECT_EQ(record.mId.mPack, c.expectedBank);
        EXPECT_EQ(record.mId.mComment, c.expectedComment);
        // Comparing the whole result also proves that there is one row and no more. The inner join
        // drops a preset whose bank row is missing, so a broken link to Packs would give an empty
        // list and fail.
        EXPECT_EQ(rig.Query("SELECT pi.key_id, pi.name, pi.file_path, p.name, pi.comment FROM Preset_Id pi JOIN Packs p "
                            "ON p.key_id = pi.pack"),
                  (std::vector<std::string>{key, c.expectedName, pathutils::ToUtf8Path(expected, true), c.expectedBank,
                                            c.expectedComment}));
    }
}

// An edit in the information panel makes the preset a factory preset only in sound design mode
// as its menu switches it: with the marker file there and the mode off, a user's preset moved to
// another bank stays the user's.
TEST(PresetEdits, AnEditMakesAFactoryPresetOnlyInSoundDesignMode)
{
    const struct
    {
        // The manager's two settings. Only a marker file that is present and not switched off
        // turns the edited preset into a factory one; the case with both set stays under "User".
        bool file, switchedOff;
        const char* root;
        bool factory;
    } cases[] = {{false, false, "User", false}, {true, true, "User", false}, {true, false, "Factory", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "marker file " << c.file << ", switched off " << c.switchedOff);
        BrowserRig rig;
        const std::string old = rig.Preset("User", "Bank", "Lead");
        SolvaneTest::PrefsManager manager;
        manager.mSoundDesign = c.file;
        manager.mSoundDesignSwitchedOff = c.switchedOff;
        auto controller = rig.Make(&manager);
        controller->InitFilterControllers(false);
        PresetEditRequest request;
        request.mPackName = "Fresh";
        ASSERT_TRUE(controller->updatePreset(request, rig.Key("Lead"), false, false, false));
        // The request names only a bank, yet the third case also changes the top folder: the file
        // goes from "User/Bank" to "Factory/Fresh", and the record and the bank row have to agree
        // with that folder.
        const std::string moved = rig.root + "/Solvane V3/" + c.root + "/Fresh/Lead";
        ASSERT_TRUE(fs::is_regular_file(moved));
        EXPECT_FALSE(fs::exists(old));
        EXPECT_EQ(Read(moved).mId.mIsFactory, c.factory);
        EXPECT_EQ(rig.One("SELECT p.factory FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack"), c.factory ? "1" : "0");
    }
}

TEST(PresetEdits, TheMovedCurrentPresetIsFollowed)
{
    BrowserRig rig;
    const std::string old = rig.Preset("User", "Bank", "Lead");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    controller->RefreshResults(true, false);
    PresetBrowserModel& model = controller->GetModel();
    // The preset is made current with its index in the list, 0. The edit below then has to correct
    // what the model holds, because the old path no longer exists.
    model.SetCurrentPreset(model.GetRows().at(0).mId, old, 0);
    PresetEditRequest request;
    request.mPackName = "Other";
    ASSERT_TRUE(controller->updatePreset(request, rig.Key("Lead"), false, false, false));
    EXPECT_EQ(model.GetCurrentPresetPath(), pathutils::ToUtf8Path(rig.root + "/Solvane V3/User/Other/Lead", true));
    // The index is not carried over: it was 0 and is -1 after the move, while the path and the id
    // keep naming the preset in its new bank.
    EXPECT_EQ(model.GetCurrentPresetIndex(), -1);
    EXPECT_EQ(model.GetCurrentPreset().mPack, "Other");
}

// Every case starts from the same presets, takes a snapshot of files and rows, runs one request
// that must be refused, and compares both snapshots. A half-done change, such as a moved file with
// an old row, fails one of the comparisons.
TEST(PresetEdits, HostileEditsLeaveFilesAndRowsAsTheyWere)
{
    struct Case
    {
        const char* what;
        std::function<bool(PresetBrowserController&, BrowserRig&)> run;
    };
    const auto edit = [](const std::string& name, const std::string& pack) {
        // Name and pack are captured by value: the strings passed to edit are temporaries that are
        // gone by the time the loop runs the case.
        return [name, pack](PresetBrowserController& controller, BrowserRig& rig) {
            PresetEditRequest request;
            request.mNewName = name;
            request.mPackName = pack;
            // Each edit also asks for a new comment, so a refusal that comes after the comment was
            // written would show as a difference in the files or the rows.
            request.mComment = "changed";
            // Two presets are called "Lead", one in "Bank" and one in "Other", so the name alone
            // does not identify the row and the bank has to be part of the query.
            const std::string key = rig.One("SELECT pi.key_id FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                            "WHERE pi.name = 'Lead' AND p.name = 'Bank'");
            return controller.updatePreset(request, key, true, false, false);
        };
    };
    // The two collision cases rely on presets made in the loop below: "Pad" in the same bank, and
    // a second "Lead" in "Other". Without them the requests would be ordinary edits that succeed.
    const Case cases[] = {
        {"rename onto a preset of the bank", edit("Pad", "")},
        {"move onto a preset of the same name", edit("", "Other")},
        {"a name with a separator", edit("../../../canary/keep", "")},
        {"a bank \"..\"", edit("", "..")},
        {"a bank \".\"", edit("", ".")},
        {"a reserved name", edit("CON", "")},
        {"a bank folder that cannot be made", edit("", "Blocked")},
        {"a key without a row", [](PresetBrowserController& controller, BrowserRig&) {
             return controller.updatePreset({}, "99999", true, false, false);
         }},
        {"rename a bank onto an existing bank",
         [](PresetBrowserController& controller, BrowserRig&) { return controller.RenameBank("Bank", "Other"); }},
        {"rename a bank to \"..\"",
         [](PresetBrowserController& controller, BrowserRig&) { return controller.RenameBank("Bank", ".."); }},
        {"rename the bank \"..\"",
         [](PresetBrowserController& controller, BrowserRig&) { return controller.RenameBank("..", "Fresh"); }},
        {"delete the bank \"\"",
         [](PresetBrowserController& controller, BrowserRig&) { return controller.DeleteBank("", 6); }},
        {"delete the bank \".\"",
         [](PresetBrowserController& controller, BrowserRig&) { return controller.DeleteBank(".", 6); }},
        {"delete the bank \"..\"",
         [](PresetBrowserController& controller, BrowserRig&) { return controller.DeleteBank("..", 60); }},
        {"delete a preset outside the root",
         [](PresetBrowserController& controller, BrowserRig& rig) {
             return controller.DeletePresetByPath(rig.canary + "/keep");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BrowserRig rig;
        rig.Preset("User", "Bank", "Lead");
        rig.Preset("User", "Bank", "Pad");
        rig.Preset("User", "Other", "Lead");
        // A bank's shared files live in a folder of its name under "Shared". Joined to that path,
        // "." means the whole "Shared" folder and ".." the one above it, so the folder has to
        // exist for such a deletion to do visible damage.
        fs::create_directories(rig.temp.Path() / "Shared");
        auto controller = rig.Make();
        controller->InitFilterControllers(false);
        // The case is recognised by its label, so the text here and in the table must stay the
        // same. The file is created after the scan and before the snapshots, which makes it part
        // of the state that has to be unchanged.
        if (std::string(c.what) == "a bank folder that cannot be made")
            std::ofstream(rig.root + "/Solvane V3/User/Blocked") << "a file where the folder would be";
        const auto files = rig.Files();
        const auto rows = rig.Rows();
        LogCapture log;
        EXPECT_FALSE(c.run(*controller, rig));
        EXPECT_EQ(rig.Files(), files);
        EXPECT_EQ(rig.Rows(), rows);
        EXPECT_GE(log.Count("preset", CLog::kError, ""), 1) << "a refusal is reported";
    }
}

TEST(PresetEdits, AReadOnlyBankFolderStopsTheEditBeforeAnythingChanges)
{
    BrowserRig rig;
    rig.Preset("User", "Bank", "Lead");
    {
        // The block closes this controller before the fork below, because an SQLite connection
        // must not be carried over into a child process. The rows it wrote stay in the database
        // for the child to use.
        auto controller = rig.Make();
        controller->InitFilterControllers(false);
    }
    const std::string bank = rig.root + "/Solvane V3/User/Bank";
    const auto files = rig.Files();
    const auto rows = rig.Rows();
    // The edit runs as a user whom the folder refuses; root writes anywhere.
    fs::permissions(rig.temp.Path(), fs::perms::all, fs::perm_options::add);
    // Opens everything to every user first, so that the child can still use the database after
    // giving up root, and the bank folder is the one place that refuses it. The write bits are
    // removed afterwards, since this loop would put them back.
    for (const auto& entry : fs::recursive_directory_iterator(rig.temp.Path()))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(bank, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group is changed before the user: once the process is no longer root, it may not
        // switch its group. Setting the real, effective and saved ids together leaves no way back
        // to root. A test run by an ordinary user skips this, as the folder already refuses it.
        if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(3);
        int code = 4;
        {
            // The inner block destroys the controller before _exit, which runs no destructors. No
            // scan is made here; the key comes from the row written before the fork.
            auto controller = rig.Make();
            PresetEditRequest request;
            request.mNewName = "Solo";
            request.mComment = "changed";
            code = controller->updatePreset(request, rig.Key("Lead"), true, false, false) ? 1 : 0;
        }
        // _exit ends the child at once, without exit handlers or a second flush of buffered
        // output. Returning instead would let the child carry on with the remaining tests beside
        // its parent.
        _exit(code);
    }
    int status = 0;
    // Waiting first ensures that the child is done before the permissions are restored and the
    // files and rows are compared.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Restored before the checks that may end the test early, so that the owner can delete the
    // folder's contents again.
    fs::permissions(bank, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the edit was applied; 3: the user could not be changed";
    EXPECT_EQ(rig.Files(), files);
    EXPECT_EQ(rig.Rows(), rows);
}

TEST(PresetDeletes, PresetsGoWithTheirRowsAndBanksWithTheirFolders)
{
    BrowserRig rig;
    const std::string lead = rig.Preset("User", "Bank", "Lead");
    rig.Preset("User", "Bank", "Pad");
    rig.Preset("User", "Stray", "Keys");
    const std::string loose = rig.root + "/Solvane V3/User/Loose";
    fs::create_directories(loose);
    // This file is no preset and gets no row. The count of 3 below is therefore "Lead", "Pad" and
    // "Keys", before and after its deletion.
    std::ofstream(loose + "/unlisted") << "no preset";
    const fs::path shared = rig.temp.Path() / "Shared" / "Bank";
    fs::create_directories(shared / "inner");
    std::ofstream((shared / "inner" / "x").string()) << "x";
    std::ofstream(rig.root + "/Bank.json") << "{}";
    auto controller = rig.Make();
    controller->InitFilterControllers(false);

    // A path without a row deletes only the file.
    EXPECT_TRUE(controller->DeletePresetByPath(loose + "/unlisted"));
    EXPECT_FALSE(fs::exists(loose + "/unlisted"));
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "3");

    // Read while the row still exists; after the deletion there is nothing left to look the key up
    // by, and both counts below need it.
    const std::string padKey = rig.Key("Pad");
    EXPECT_TRUE(controller->DeletePreset(padKey, ""));
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id WHERE key_id = " + padKey), "0");
    // The preset's links to its characteristics have to go along with it, or they would point to a
    // key that no longer exists.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = " + padKey), "0");
    EXPECT_FALSE(fs::exists(rig.root + "/Solvane V3/User/Bank/Pad"));

    // A stray file keeps its bank folder; the bank's own files and shared folder go.
    std::ofstream(rig.root + "/Solvane V3/User/Bank/notes.txt") << "mine";
    EXPECT_TRUE(controller->DeleteBank("Bank", 6));
    EXPECT_FALSE(fs::exists(lead));
    EXPECT_TRUE(fs::exists(rig.root + "/Solvane V3/User/Bank/notes.txt"));
    EXPECT_FALSE(fs::exists(rig.root + "/Bank.json"));
    EXPECT_FALSE(fs::exists(shared));
    // "Pad" was deleted by key and "Lead" with its bank, so only the preset of the other bank is
    // left.
    EXPECT_EQ(rig.Query("SELECT name FROM Preset_Id"), (std::vector<std::string>{"Keys"}));

    // The counterpart to "Bank" above: this folder holds nothing but its preset, so it is removed
    // as well.
    EXPECT_TRUE(controller->DeleteBank("Stray", 60));
    EXPECT_FALSE(fs::exists(rig.root + "/Solvane V3/User/Stray"));
    EXPECT_TRUE(fs::exists(rig.canary + "/keep"));
}

TEST(PresetDeletes, AFileThatCannotBeDeletedKeepsItsRow)
{
    BrowserRig rig;
    const std::string lead = rig.Preset("User", "Bank", "Lead");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    // A non-empty folder in the file's place cannot be removed as a file.
    const std::string key = rig.Key("Lead");
    fs::remove(lead);
    fs::create_directories(lead + "/inner");
    LogCapture log;
    // The result is false and the row remains: a row may go only once its file has gone, or the
    // database would lose track of something still on disk.
    EXPECT_FALSE(controller->DeletePreset(key, lead));
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id WHERE key_id = " + key), "1");
    EXPECT_EQ(log.Count("preset", CLog::kError, "Failed to remove preset " + key + " with error : "), 1);
}

TEST(BankRename, FoldersPathsAndBankRowsMoveTogether)
{
    BrowserRig rig;
    rig.Preset("User", "Old", "Lead");
    rig.Preset("User", "Old", "Pad");
    // Gives two bank rows called "Old" that differ only in their factory flag. This is why the
    // queries for the user's bank also ask for factory = 0.
    rig.Preset("Factory", "Old", "Shipped");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    const std::string userPack = rig.One("SELECT key_id FROM Packs WHERE name = 'Old' AND factory = 0");

    // Keeping the name counts as success, whereas taking the name of a different existing bank is
    // refused.
    EXPECT_TRUE(controller->RenameBank("Old", "Old")) << "the same name changes nothing";
    EXPECT_TRUE(fs::is_directory(rig.root + "/Solvane V3/User/Old"));

    ASSERT_TRUE(controller->RenameBank("Old", "New"));
    const std::string folder = rig.root + "/Solvane V3/User/New";
    EXPECT_TRUE(fs::is_regular_file(folder + "/Lead"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/Pad"));
    EXPECT_FALSE(fs::exists(rig.root + "/Solvane V3/User/Old"));
    EXPECT_EQ(rig.Query("SELECT file_path FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE p.factory = 0 "
                        "ORDER BY pi.name"),
              (std::vector<std::string>{pathutils::ToUtf8Path(folder + "/Lead", true),
                                        pathutils::ToUtf8Path(folder + "/Pad", true)}));
    // The bank row keeps its key and only changes its name, so the presets that refer to it by key
    // need no new link.
    EXPECT_EQ(rig.One("SELECT key_id FROM Packs WHERE name = 'New' AND factory = 0"), userPack);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Packs WHERE name = 'Old'"), "0") << "the factory bank is renamed too";
}

TEST(PresetUpkeep, PurgeKeepsTheUserBankAndRemovesOtherEmptyBanks)
{
    BrowserRig rig;
    rig.Preset("User", "Bank", "Lead");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    // OR IGNORE passes over a bank row that is already there, so the test does not depend on
    // whether the scan has created "User".
    rig.Exec("INSERT OR IGNORE INTO Packs (name, factory) VALUES ('User', 0), ('Empty', 0)");
    rig.Exec("INSERT INTO Characteristics_Types (name) VALUES ('Lonely')");
    controller->PurgeUnusedEntries(true);
    // "Bank" stays because it holds a preset, "User" stays although it is empty, and "Empty" goes.
    EXPECT_EQ(rig.Query("SELECT name FROM Packs ORDER BY name"), (std::vector<std::string>{"Bank", "User"}));
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Characteristics_Types WHERE name = 'Lonely'"), "0");
}

// The message thread of the plug-in: timers run while the test dispatches.
TEST(PresetFollow, APresetAddedByOneControllerShowsInTheOtherWithinFiveSeconds)
{
    // Declared first and so destroyed last: the message thread's objects outlive both controllers
    // and their timers.
    juce::ScopedJuceInitialiser_GUI juce;
    BrowserRig rig;
    rig.Preset("User", "Bank", "First");
    auto writer = rig.Make();
    writer->InitFilterControllers(false);
    auto reader = rig.Make();
    reader->InitFilterControllers(false);
    reader->RefreshResults(true, false);
    ASSERT_EQ(reader->GetModel().GetRows().size(), 1u);

    const std::string added = rig.Preset("User", "Bank", "Second");
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(added, id));
    const auto start = std::chrono::steady_clock::now();
    // Only the writer is told about the new preset. The reader has to notice it by itself, through
    // the database they share, while messages are dispatched below.
    writer->AddPresetFile(id, added, false, true);
    const auto shown = [&] { return reader->GetModel().GetRows().size() == 2; };
    // Ends as soon as the row appears, or after 5500 ms, which is the promised five seconds and a
    // margin of half a second. Messages are dispatched in slices of 20 ms because the timers fire
    // only while the loop runs; a plain sleep would hold them up.
    while (!shown() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(5500))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(shown()) << "after " << ms << " ms";
    RecordProperty("shown_after_ms", std::to_string(ms));
}

TEST(PresetPeriodicCheck, LostCategoriesComeBackAndAnInvalidVariationIsReadOnce)
{
    BrowserRig rig;
    const std::string lead = rig.Preset("User", "Bank", "Lead");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    // The first tick takes the refilter the scan asked for; the checks come after it.
    controller->timerCallback(PresetBrowserController::kScanTimer);
    // If a refilter were still pending, the next tick would take that instead of the checks, and
    // the counts below would be off by a tick.
    ASSERT_FALSE(controller->IsRefilterRequested());
    // Damages the database in two ways: the instrument loses its category, and the preset is tied
    // to a variation that the check finds invalid.
    rig.Exec("UPDATE Instruments SET category_id = NULL WHERE key_id = 6");
    rig.Exec("INSERT INTO Variations (name, variation_idx, instrument_id) VALUES ('Split', 99, 6)");
    rig.Exec("UPDATE Preset_Id SET instrument_variation_key_id = (SELECT key_id FROM Variations WHERE name = 'Split')");
    // A file that cannot be read leaves the variation invalid.
    fs::remove(lead);

    LogCapture log;
    controller->timerCallback(PresetBrowserController::kScanTimer);
    EXPECT_EQ(rig.One("SELECT category_id IS NOT NULL FROM Instruments WHERE key_id = 6"), "1");
    EXPECT_EQ(log.Count("database", CLog::kWarning, "Categories invalid, refresh instrument id on database."), 1);
    // Two more ticks with the file still missing. The variation stays invalid, yet its message
    // remains at one, so a failed repair is not tried again on every tick.
    controller->timerCallback(PresetBrowserController::kScanTimer);
    controller->timerCallback(PresetBrowserController::kScanTimer);
    EXPECT_EQ(log.Count("database", CLog::kWarning, " with variations invalid : update on database."), 1);
    // Still one after three ticks, for a different reason: the category was restored at the first
    // of them, so the later ones find nothing to repair.
    EXPECT_EQ(log.Count("database", CLog::kWarning, "Categories invalid"), 1);
}

TEST(BankRename, AFileNamedOtherThanItsRecordKeepsItsRowAndLike)
{
    BrowserRig rig;
    rig.Preset("User", "Old", "Pad");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    // A save of "Lead/2": the file's name cannot hold the "/".
    const std::string saved = rig.root + "/Solvane V3/User/Old/Lead_2";
    // Borrows a valid record from "Pad" and changes only its name, so the new file "Lead_2" holds
    // a record called "Lead/2". The file is written before the preset is added, so that the row
    // points to something real.
    PresetData record = Read(rig.root + "/Solvane V3/User/Old/Pad");
    record.mId.mName = "Lead/2";
    ASSERT_TRUE(PresetData::WritePresetFile(saved, record));
    controller->AddPresetFile(record.mId, pathutils::ToUtf8Path(saved, true), false, false);
    const std::string key = rig.One("SELECT key_id FROM Preset_Id WHERE name = 'Lead/2'");
    // An empty key would turn the statements below into broken SQL, so the test stops here.
    ASSERT_FALSE(key.empty());
    // The like is put in the row only and the file's record stays unliked. A row that was dropped
    // and read again from its file would come back with 0, which the checks below would catch.
    rig.Exec("UPDATE Preset_Id SET favorite = 1 WHERE key_id = " + key);
    // The new path has to keep the file's own name. Built from the record's name it would be
    // "New/Lead/2", a file "2" in a folder "Lead" that does not exist.
    ASSERT_TRUE(controller->RenameBank("Old", "New"));
    const std::string moved = pathutils::ToUtf8Path(rig.root + "/Solvane V3/User/New/Lead_2", true);
    EXPECT_TRUE(fs::is_regular_file(moved));
    EXPECT_EQ(rig.Query("SELECT file_path, favorite FROM Preset_Id WHERE key_id = " + key),
              (std::vector<std::string>{moved, "1"}));
    // The next scan finds the row's file where the row says: the row and its like stay.
    controller->populateDatabase(true);
    EXPECT_EQ(rig.Query("SELECT file_path, favorite FROM Preset_Id WHERE key_id = " + key),
              (std::vector<std::string>{moved, "1"}));
}
