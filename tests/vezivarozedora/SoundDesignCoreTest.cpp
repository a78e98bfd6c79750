/*
 * Runs the sound design core against presets on disk and a database: automatic corrections,
 * background tasks, saved fixes and threading. In the disk-based tests, presets are written first,
 * then the core and its browser are opened on the message thread; a pack is loaded and validated
 * by a task, and a copied finding is corrected and saved. The task state goes from Running to
 * Finished by itself, but back to Idle only when the test resets it, and until then a new task
 * does not start. Hooks and recorders placed in the browser, manager and observer show what
 * happened during a run.
 */
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include "PresetBrowserRig.h"
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;
namespace fs = std::filesystem;
using PresetBrowser::PresetBrowserController;

class CoreManager : public SolvaneTest::PrefsManager
{
public:
    // Decides where a fixed preset ends up: the tests expect a kind 8 fix under Factory while this
    // is false, and a kind 9 fix still under User while it is true.
    bool mOption = false;
    bool GetSoundDesignOption() override { return mOption; }
    // Each preset handed to the sample check, by name and index; each is given a finding.
    std::vector<std::pair<std::string, int32_t>> mSampleChecks;
    // Replaces the manager's own check. The recorded call and the finding carry the same index, so
    // a test can match one with the other.
    void CheckPresetSamples(PresetValidator& errors, const PresetData& record, int32_t index) override
    {
        mSampleChecks.emplace_back(record.mId.mName, index);
        errors.AddResult(ResultKinds::kMissingSample, "Missing sample file", record, index);
    }
};

// Calls a hook before each lookup of a preset's file (made by a validation run under the
// message thread's lock).
class HookedBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    // Gets the number of lookups already made, so 0 stands for the first. It runs inside the
    // validation, which lets a test act at an exact preset instead of relying on timing.
    std::function<void(int)> mBeforeLookup;
    // Keeps counting from one run to the next; a test that waits for a given number must set it to
    // 0 before the run.
    int mLookups = 0;
    std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin) override
    {
        if (mBeforeLookup)
            mBeforeLookup(mLookups);
        // Counted after the hook: when the hook sees k, k earlier lookups are complete and this
        // one has not begun.
        ++mLookups;
        return PresetBrowserController::FindPresetFilePath(id, sameOrigin);
    }
};

// Plain members without a lock. The tests read them after the message thread call that fills them
// has returned.
struct StateRecorder : ObserverSoundDesigner
{
    int packLoads = 0;
    std::vector<int> tabs;
    void OnPackLoaded() override { ++packLoads; }
    void OnStateChanged(const int& tab) override { tabs.push_back(tab); }
};

// A presets root with its database, a browser over it and the core, all made and used on the
// message thread.
struct CoreRig
{
    // Declared first, so it is destroyed last and is still held while the other members go.
    MessageThread::Ref thread;
    SolvaneTest::BrowserRig files;
    CoreManager manager;
    // Borrowed: the manager owns the browser once Open has handed it over, so this pointer dangles
    // after the manager lets it go.
    HookedBrowser* browser = nullptr;
    std::unique_ptr<SoundDesigner> core;
    // Declared after the core, so it would be destroyed before it. The core keeps a pointer to it,
    // which is why the destructor resets the core explicitly.
    StateRecorder recorder;

    CoreRig() = default;
    ~CoreRig()
    {
        OnMessageThread([this] {
            // The core goes first because it works through the manager and its browser; a task
            // still running must not find the browser gone.
            core.reset();
            manager.SetBrowserController(nullptr);
        });
    }

    // Call it once the presets are on disk. The default instrument, 6, is also the one ResultOf
    // gives its records.
    void Open(int32_t instrument = 6)
    {
        OnMessageThread([this, instrument] {
            manager.SetRelativeFolder(files.root);
            auto owned = std::make_unique<HookedBrowser>(files.db, std::vector<std::string>{"Solvane"}, &manager);
            owned->SetResourcesFolder(files.root + "/resources");
            // Taken before the move, which leaves the unique pointer empty.
            browser = owned.get();
            manager.SetBrowserController(std::move(owned));
            browser->InitFilterControllers(false);
            core = std::make_unique<SoundDesigner>(&manager, instrument);
            core->AddObserver(&recorder);
        });
    }

    // Blocks until the function has run, so callers may capture their locals by reference and read
    // the outcome on the next line.
    static void OnMessageThread(const std::function<void()>& fn) { MessageThread::GetInstance()->CallAndWait(fn); }

    // The bottom bar's part: waits for the task's end, then sets Idle on the message thread.
    bool WaitFinishedAndReset()
    {
        // At most 1000 waits of 5 ms, about five seconds, so a stuck task fails the test instead
        // of hanging it.
        for (int i = 0; i < 1000 && core->taskState.load() != Finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (core->taskState.load() != Finished)
            return false;
        OnMessageThread([this] {
            // Observers are told while the state is still Finished. Idle comes last, as it is what
            // lets the next RunTask start.
            core->NotifyStateChanged();
            core->taskState.store(Idle);
        });
        return true;
    }

    // True means that the task ended, not that the pack is valid: a cancelled run also returns
    // true. The outcome is in the status and the result lists.
    bool Validate(const std::string& pack)
    {
        OnMessageThread([&] {
            core->LoadPack(pack);
            // The task outlives this function call, so it captures the core's address by value
            // rather than a reference to a local.
            SoundDesigner* running = core.get();
            running->RunTask([running] { running->ValidatePack(); });
        });
        return WaitFinishedAndReset();
    }

    // The first result of that kind for the named preset, copied.
    std::optional<ValidationResult> Find(int32_t kind, const std::string& name)
    {
        for (PresetValidator* list : {&core->GetErrors(), &core->GetWarnings()})
        {
            const auto found = list->GetResults().find(kind);
            // Absent from the errors, the kind may still be among the warnings.
            if (found == list->GetResults().end())
                continue;
            for (const ValidationResult& result : found->second)
                if (result.preset.mId.mName == name)
                    return result;
        }
        return std::nullopt;
    }

    // False both when there is no such finding and when the core refuses or fails the fix; the
    // core's status tells these apart.
    bool Fix(int32_t kind, const std::string& name)
    {
        std::optional<ValidationResult> result = Find(kind, name);
        if (!result)
            return false;
        bool fixed = false;
        OnMessageThread([&] {
            // Corrects only the copy. The finding in the core's list keeps the old identity, so
            // after a failed save it can still be found under the old name. FixResult then writes
            // the corrected record to disk.
            core->AutoFixResult(*result);
            fixed = core->FixResult(*result, true);
        });
        return fixed;
    }

    // A preset's file is named after the preset, without an extension: "User", "Pad", "Pad Two"
    // gives root/Solvane V3/User/Pad/Pad Two.
    std::string File(const std::string& origin, const std::string& pack, const std::string& name) const
    {
        return (fs::path(files.root) / "Solvane V3" / origin / pack / name).string();
    }
};

// Builds a finding by hand, without a validation run. Index, path and message are left as the type
// sets them.
ValidationResult ResultOf(int32_t kind, const std::string& name, const std::string& pack, const std::string& comment)
{
    ValidationResult result;
    result.kind = kind;
    result.preset.mId.mName = name;
    result.preset.mId.mPack = pack;
    result.preset.mId.mComment = comment;
    result.preset.mId.mInstrumentId = 6;
    return result;
}

// The folder refuses new files, for root too: the immutable flag where the file system has
// it, else the mode bits. False when neither holds.
bool MakeReadOnly(const std::string& folder, bool on)
{
    // Taken by the calls below so that they report failure here instead of throwing. It is not
    // examined: the probe at the end decides.
    std::error_code error;
    if (on)
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, error);
    bool flagged = false;
    // A folder can be opened for reading only, which is enough to get at its flags. Read and
    // execute permission were kept above for this.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        int flags = 0;
        // The present flags are read first and just the immutable bit is changed, so the folder's
        // other attributes survive.
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            flagged = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
    }
    // The flag is cleared above before the mode is restored, because an immutable folder refuses a
    // change of mode. Undoing returns true without a probe, so its result proves nothing.
    if (!on)
    {
        fs::permissions(folder, fs::perms::owner_all, error);
        return true;
    }
    // Whether a file can be made there now.
    const std::string probe = folder + "/probe";
    // Tries what the tested save will need, a new file in the folder. Neither a successful chmod
    // nor the flag is taken as proof, since root passes the mode bits.
    const int made = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (made < 0)
        return true;
    close(made);
    unlink(probe.c_str());
    (void)flagged;
    // The folder still accepts files, but its mode may have been changed, so the caller must undo
    // it even after false.
    return false;
}
}

TEST(SoundDesignAutoFix, EachKindCorrectsItsFieldAndSaysWhetherItIsComplete)
{
    // Holds the message thread for as long as the core below exists.
    MessageThread::Ref thread;
    SoundDesigner core(nullptr, 6);
    struct Case
    {
        const char* what;
        int32_t kind;
        const char* name;
        const char* pack;
        const char* comment;
        // The expected return value. False does not mean untouched: "pad -x" becomes "Pad -x" and
        // is still incomplete, as the second word has no letter to capitalise at its start.
        bool complete;
        const char* newName;
        const char* newPack;
        const char* newComment;
    };
    // Each kind corrects one thing only. "Pad ( Soft )" loses the space after the opening
    // parenthesis with kind 2 and the one before the closing parenthesis with kind 3, so a full
    // cleanup takes both. Kind 6 turns underscores into spaces and trims: " My_Pack_ " becomes "My
    // Pack". Kind 5 leaves "of" and "the" in lower case inside a name. An empty name or pack is
    // refused.
    const Case cases[] = {
        {"kind 0 capitalises the comment", 0, "Pad", "Pack", "warm pad", true, "Pad", "Pack", "Warm pad"},
        {"kind 0 on a comment opening with a sign", 0, "Pad", "Pack", "- pad", false, "Pad", "Pack", "- pad"},
        {"kind 0 on an empty comment", 0, "Pad", "Pack", "", false, "Pad", "Pack", ""},
        {"kind 1 trims and ends the comment", 1, "Pad", "Pack", "Warm pad \t ", true, "Pad", "Pack", "Warm pad."},
        {"kind 1 on an empty comment", 1, "Pad", "Pack", "", true, "Pad", "Pack", "."},
        {"kind 2", 2, "Pad ( Soft )", "Pack", "", true, "Pad (Soft )", "Pack", ""},
        {"kind 3", 3, "Pad ( Soft )", "Pack", "", true, "Pad ( Soft)", "Pack", ""},
        {"kind 4", 4, "Soft_Pad_2", "Pack", "", true, "Soft Pad 2", "Pack", ""},
        {"kind 5 title-cases", 5, "deep bass of the night", "Pack", "", true, "Deep Bass of the Night", "Pack", ""},
        {"kind 5 after a parenthesis", 5, "(dark) pad", "Pack", "", true, "(Dark) Pad", "Pack", ""},
        {"kind 5 leaves a leading number", 5, "80s lead", "Pack", "", true, "80s Lead", "Pack", ""},
        {"kind 5 keeps The", 5, "The pad", "Pack", "", true, "The Pad", "Pack", ""},
        {"kind 5 with a word no letter can start", 5, "pad -x", "Pack", "", false, "Pad -x", "Pack", ""},
        {"kind 6", 6, "Pad", " My_Pack_ ", "", true, "Pad", "My Pack", ""},
        {"kind 11", 11, "Pad", "night of pads", "", true, "Pad", "Night of Pads", ""},
        {"kind 9", 9, "Pad", "Pack", "", true, "Pad", "Pack", ""},
        {"kind 10 changes nothing", 10, "pad_x", "Pack", "x", true, "pad_x", "Pack", "x"},
        {"an empty pack", 1, "Pad", "", "x", false, "Pad", "", "x"},
        {"an empty name", 5, "", "Pack", "x", false, "", "Pack", "x"},
    };
    for (const Case& c : cases)
    {
        ValidationResult result = ResultOf(c.kind, c.name, c.pack, c.comment);
        // Set for each row, so that the check below catches a kind other than 9 that drops the
        // mark.
        result.preset.mId.mIsFavorite = true;
        // A marker no real path would equal: comment corrections must leave it alone, since a
        // comment is not part of the path.
        result.path = "unchanged";
        EXPECT_EQ(core.AutoFixResult(result), c.complete) << c.what;
        EXPECT_EQ(result.preset.mId.mName, c.newName) << c.what;
        EXPECT_EQ(result.preset.mId.mPack, c.newPack) << c.what;
        EXPECT_EQ(result.preset.mId.mComment, c.newComment) << c.what;
        EXPECT_EQ(result.preset.mId.mIsFavorite, c.kind != 9 || *c.pack == '\0') << c.what;
        // A renamed preset moves: its path follows the whole new identity.
        const bool moves = c.complete && ((c.kind >= 2 && c.kind <= 6) || c.kind == 11);
        // Rows outside both branches have no path expectation here, such as the incomplete "pad
        // -x" or kinds 9 and 10.
        if (moves)
        {
            EXPECT_EQ(result.path, core.GetErrors().MakePresetPath(result.preset.mId)) << c.what;
        }
        else if (c.kind < 2)
        {
            EXPECT_EQ(result.path, "unchanged") << c.what;
        }
    }
}

TEST(SoundDesignAutoFix, FactoryAndVariationKinds)
{
    MessageThread::Ref thread;
    SoundDesigner core(nullptr, 6);
    // Name and pack are equal on purpose: the path must end in Factory/Pad/Pad, which a search for
    // the name in the old path could get wrong.
    ValidationResult user = ResultOf(8, "Pad", "Pad", "");
    EXPECT_TRUE(core.AutoFixResult(user));
    EXPECT_TRUE(user.preset.mId.mIsFactory);
    // The name also names the pack: the path is built again, never cut at the name.
    EXPECT_EQ(user.path, core.GetErrors().MakePresetPath(user.preset.mId));
    EXPECT_NE(user.path.find("Factory/Pad/Pad"), std::string::npos) << user.path;

    // Already a factory preset, so there is nothing to correct: the answer is still true and the
    // path is not rebuilt.
    ValidationResult factory = ResultOf(8, "Pad", "Pad", "");
    factory.preset.mId.mIsFactory = true;
    factory.path = "kept";
    EXPECT_TRUE(core.AutoFixResult(factory));
    EXPECT_EQ(factory.path, "kept");

    // A variation index that disagrees with the variation parameter is computed again.
    const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(6);
    ASSERT_NE(row, nullptr);
    // With a single name the last index would be 0 and could not disagree with the index set
    // below.
    ASSERT_GE(row->variationNames.size(), 2u);
    ValidationResult variation = ResultOf(7, "Pad", "Pack", "");
    // The value 1.0 selects the last variation: with four names that is index 3, while the record
    // claims 0.
    variation.preset.mValues[row->parameterName] = 1.0f;
    variation.preset.mId.mVariantIndex = 0;
    // Confirms the mismatch exists first; otherwise the correction below would pass without doing
    // anything.
    ASSERT_FALSE(variation.preset.CheckVariation(0));
    EXPECT_TRUE(core.AutoFixResult(variation));
    EXPECT_TRUE(variation.preset.CheckVariation(0));
    EXPECT_EQ(variation.preset.mId.mVariantIndex, static_cast<int32_t>(row->variationNames.size()) - 1);
}

TEST(SoundDesignTasks, StartFinishBusyAndDropped)
{
    CoreRig rig;
    rig.Open();
    SoundDesigner& core = *rig.core;
    // Holds the first task inside its body until the test lets go, so the busy checks run against
    // a task that is surely still running.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs{0};
    const auto blockingTask = [&] {
        ++runs;
        released.wait();
    };

    rig.OnMessageThread([&] { core.RunTask(blockingTask); });
    EXPECT_EQ(core.taskState.load(), Running);
    EXPECT_EQ(core.progress.load(), 0.0);
    // The number of notifications tells the cases apart: the start gives one, the refused start a
    // second, the refused fix a third, and the dropped start none.
    EXPECT_EQ(rig.recorder.tabs.size(), 1u);

    // A second start while the first runs: refused with the busy status, the first goes on.
    rig.OnMessageThread([&] { core.RunTask([&] { ++runs; }); });
    EXPECT_EQ(core.GetStatus(), (std::pair<std::string, int32_t>{"A task is running. Wait or cancel it", Notice}));
    EXPECT_EQ(rig.recorder.tabs.size(), 2u);

    // Fix answers busy too: the task writes the lists.
    ValidationResult result = ResultOf(1, "Pad", "Pack", "x");
    // Starts as true, so the false checked below must come from the call.
    bool fixed = true;
    rig.OnMessageThread([&] { fixed = core.FixResult(result, true); });
    EXPECT_FALSE(fixed);
    EXPECT_EQ(core.GetStatus().first, "A task is running. Wait or cancel it");
    EXPECT_EQ(rig.recorder.tabs.size(), 3u);

    release.set_value();
    // Waits by hand, up to about two seconds, because WaitFinishedAndReset would also set Idle and
    // hide the state the next step needs.
    for (int i = 0; i < 400 && core.taskState.load() != Finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(core.taskState.load(), Finished);

    // Finished and not yet reset by the bottom bar: dropped without a word.
    core.SetStatus(Success, "kept");
    rig.OnMessageThread([&] { core.RunTask([&] { ++runs; }); });
    EXPECT_EQ(core.taskState.load(), Finished);
    EXPECT_EQ(core.GetStatus().first, "kept");
    EXPECT_EQ(rig.recorder.tabs.size(), 3u);

    ASSERT_TRUE(rig.WaitFinishedAndReset());
    rig.OnMessageThread([&] { core.RunTask([&] { ++runs; }); });
    ASSERT_TRUE(rig.WaitFinishedAndReset());
    // The blocking task and the one started after the reset. The refused and the dropped task did
    // not run.
    EXPECT_EQ(runs.load(), 2);

    // A task's error ends it and becomes the status.
    rig.OnMessageThread([&] { core.RunTask([] { throw std::runtime_error("broken"); }); });
    // The exception must not leave the task thread: the state still reaches Finished, and the
    // exception's text becomes the status.
    ASSERT_TRUE(rig.WaitFinishedAndReset());
    EXPECT_EQ(core.GetStatus(), (std::pair<std::string, int32_t>{"broken", Failure}));
}

TEST(SoundDesignTasks, ValidationFinishesOrIsCancelledAfterKPresets)
{
    CoreRig rig;
    for (int i = 0; i < 6; ++i)
        rig.files.Preset("User", "Night Pads", "Pad " + std::to_string(i), "dark pad");
    rig.Open();
    SoundDesigner& core = *rig.core;

    ASSERT_TRUE(rig.Validate("Night Pads"));
    // The presets are alike apart from their names, and each yields findings, which gives every
    // index from 0 to 5 below.
    EXPECT_EQ(core.GetStatus(), (std::pair<std::string, int32_t>{"Night Pads is not valid", Notice}));
    EXPECT_EQ(core.progress.load(), 1.0);
    std::set<int32_t> all;
    for (const auto& [kind, results] : core.GetErrors().GetResults())
        for (const ValidationResult& result : results)
            all.insert(result.index);
    EXPECT_EQ(all, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    // Six presets with equal shares make partial counts predictable: were the total 12, a cancel
    // at k = 4 would leave 12 * 4 / 6 = 8.
    const std::size_t fullCount = core.GetErrors().Count();

    // Cancelled before the lookup of preset k: the first k presets' results stay.
    for (const int k : {0, 1, 4})
    {
        // The earlier runs have already counted lookups, and the hook compares with the number
        // within this run.
        rig.browser->mLookups = 0;
        rig.browser->mBeforeLookup = [&core, k](int lookup) {
            if (lookup == k)
                core.CancelTask();
        };
        ASSERT_TRUE(rig.Validate("Night Pads")) << k;
        // Warnings are gathered too, so a trace of preset k or a later one in either list would
        // show.
        std::set<int32_t> seen;
        for (PresetValidator* list : {&core.GetErrors(), &core.GetWarnings()})
            for (const auto& [kind, results] : list->GetResults())
                for (const ValidationResult& result : results)
                    seen.insert(result.index);
        std::set<int32_t> expected;
        for (int i = 0; i < k; ++i)
            expected.insert(i);
        EXPECT_EQ(seen, expected) << k;
        EXPECT_EQ(core.GetErrors().Count(), fullCount * static_cast<std::size_t>(k) / 6) << k;
        EXPECT_EQ(core.GetStatus(), (std::pair<std::string, int32_t>{"Validation cancelled", Notice})) << k;
        // A cancelled run also ends with full progress.
        EXPECT_EQ(core.progress.load(), 1.0) << k;
    }
    rig.browser->mBeforeLookup = nullptr;

    // The pack selection, and a pack with no preset.
    rig.OnMessageThread([&] { core.RunTask([&] { core.SelectPackPresets(); }); });
    ASSERT_TRUE(rig.WaitFinishedAndReset());
    // Works on the pack the last Validate loaded; LoadPack is not called again before it.
    EXPECT_EQ(core.selection.size(), 6u);
    bool loaded = true;
    rig.OnMessageThread([&] { loaded = core.LoadPack(""); });
    EXPECT_FALSE(loaded);
    // The status ends with the requested name, which is empty here, hence the trailing space.
    EXPECT_EQ(core.GetStatus(), (std::pair<std::string, int32_t>{"No Preset in bank ", Failure}));
}

// The host product's core sees every instrument's presets: those of an instrument that plays
// samples go through the preset manager's sample check, with their index in the run.
// A preset whose file no longer reads: one finding of its own (kind 33) labelled with its file
// text, the status "Can't read" with the same label, no finding on the file's header, and the
// run goes on with the next preset. A file that reads but was written by a newer version gets
// kind 27 named by its relative path.
TEST(SoundDesignTasks, AnUnreadablePresetIsLabelledAndTheRunGoesOn)
{
    CoreRig rig;
    const std::string broken = rig.files.Preset("User", "Keys", "Broken Keys", "A preset.");
    const std::string newer = rig.files.Preset("User", "Keys", "New Keys", "A preset.");
    rig.files.Preset("User", "Keys", "Soft Keys", "A preset.");
    rig.Open();
    // Damaged only after Open, so the preset was intact when the browser was set up and the run
    // comes upon a file that has since gone bad.
    SolvaneTest::WriteBytes(broken, "hello");
    std::string bytes = SolvaneTest::ReadBytes(newer);
    // Pins the layout the next step relies on. The prefix is 26 characters long, so the search
    // starts right behind it.
    ASSERT_EQ(bytes.substr(0, 26), "22 serialization::archive ");
    // Finds the first " 0 " behind the prefix, skips its three characters and takes the last
    // character before the next space. In " 0 5 " that is the 5, which becomes 8. One character
    // replaces another, so the rest of the file keeps its place.
    const std::size_t version = bytes.find(' ', bytes.find(" 0 ", 26) + 3) - 1;
    bytes[version] = '8';
    SolvaneTest::WriteBytes(newer, bytes);
    // The status as each preset is looked up: the one before left it.
    std::vector<std::string> statuses;
    // Sampled during the run because the closing status overwrites the one about the unreadable
    // file.
    rig.browser->mBeforeLookup = [&](int) { statuses.push_back(rig.core->GetStatus().first); };
    ASSERT_TRUE(rig.Validate("Keys"));
    // The hook refers to a local that is destroyed before the rig, so it is removed here.
    rig.browser->mBeforeLookup = nullptr;
    // Covers the last preset looked up, after which no further lookup would record its status.
    statuses.push_back(rig.core->GetStatus().first);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Can't read /User/Keys/Broken Keys"), statuses.end())
        << ::testing::PrintToString(statuses);

    const auto& errors = rig.core->GetErrors().GetResults();
    // The results are a map by kind, so 1 says that the kind has an entry, not how many findings
    // it holds.
    ASSERT_EQ(errors.count(ResultKinds::kUnreadablePresetData), 1u);
    const ValidationResult& unreadable = errors.at(ResultKinds::kUnreadablePresetData).front();
    // The record read nothing: its instrument has no name before the relative path.
    EXPECT_EQ(unreadable.message, "/User/Keys/Broken Keys");
    for (const int32_t header : {ResultKinds::kInvalidFile, ResultKinds::kInvalidArchiveHeader})
        EXPECT_EQ(errors.count(header), 0u) << header;
    ASSERT_EQ(errors.count(ResultKinds::kPresetDataVersionTooHigh), 1u);
    // A search backwards from position 0 can match only at the start, so the message may go on
    // after this text.
    EXPECT_EQ(errors.at(ResultKinds::kPresetDataVersionTooHigh).front().message.rfind(
                  "User/Keys/New Keys. This file will not be readbale into released Zu6 TN3 version.", 0),
              0u)
        << errors.at(ResultKinds::kPresetDataVersionTooHigh).front().message;
    // The other presets were validated: the guideline's findings name them.
    std::set<std::string> named;
    for (const auto& [kind, results] : errors)
        for (const ValidationResult& result : results)
            named.insert(result.preset.mId.mName);
    // The file from the newer version is reported and still checked like the others; it is not
    // skipped.
    EXPECT_TRUE(named.count("Soft Keys") == 1 && named.count("New Keys") == 1);
}

TEST(SoundDesignTasks, ValidationHandsSamplePresetsToTheManagersSampleCheck)
{
    CoreRig rig;
    rig.files.Preset("User", "Keys", "Pad", "A warm pad.");
    const std::string keys = rig.files.Preset("User", "Keys", "Stage", "Stage keys.");
    PresetData record;
    ASSERT_TRUE(PresetData::ReadPresetFile(keys, record, 0));
    // Rewrites one preset's file for another instrument before the browser is opened, so that the
    // pack mixes two instruments.
    record.mId.mInstrumentId = 22;
    ASSERT_TRUE(PresetData::WritePresetFile(keys, record));
    // Opened with the library instrument, under which the run takes in presets of both
    // instruments.
    rig.Open(static_cast<int32_t>(Preset::InstrumentTable::kLibraryInstrumentId));
    ASSERT_TRUE(rig.Validate("Keys"));

    ASSERT_EQ(rig.manager.mSampleChecks.size(), 1u);
    EXPECT_EQ(rig.manager.mSampleChecks.front().first, "Stage");
    const std::optional<ValidationResult> missing = rig.Find(ResultKinds::kMissingSample, "Stage");
    ASSERT_TRUE(missing);
    // The index handed to the check must be the preset's place in the run, the same as in the
    // finding.
    EXPECT_EQ(missing->index, rig.manager.mSampleChecks.front().second);
    EXPECT_FALSE(rig.Find(ResultKinds::kMissingSample, "Pad"));
}

TEST(SoundDesignTasks, LoadPackWithoutBrowserFailsWithItsError)
{
    MessageThread::Ref thread;
    CoreManager manager;
    StateRecorder recorder;
    MessageThread::GetInstance()->CallAndWait([&] {
        // Made and destroyed inside this call, so on the message thread, and before the recorder
        // it points to.
        SoundDesigner core(&manager, 6);
        core.AddObserver(&recorder);
        EXPECT_FALSE(core.LoadPack("Any"));
        EXPECT_EQ(core.GetStatus(),
                  (std::pair<std::string, int32_t>{"The preset Browser Controller hasn't been created yet", Failure}));
    });
    // A failed load still sends both notifications, once each.
    EXPECT_EQ(recorder.packLoads, 1);
    EXPECT_EQ(recorder.tabs.size(), 1u);
}

TEST(SoundDesignFix, OnARealPresetsFolder)
{
    CoreRig rig;
    rig.files.Preset("User", "Pad", "Pad", "warm pad");
    rig.files.Preset("User", "Pad", "Pad Two", "warm pad");
    rig.files.Preset("User", "Mine", "Lead", "A lead.");
    rig.Open();
    ASSERT_TRUE(rig.Validate("Pad"));
    // Taken before the fix, as is the other file's content, to show that a comment fix adds no row
    // and leaves the neighbour's bytes alone.
    const std::vector<std::string> rowsBefore = rig.files.Rows();
    const std::string padTwoBefore = rig.files.Files().at(rig.File("User", "Pad", "Pad Two"));

    // A comment fix of "Pad" in "Pad": that file is rewritten, nothing else moves.
    ASSERT_TRUE(rig.Fix(ResultKinds::kCommentFullStop, "Pad"));
    EXPECT_EQ(rig.core->GetStatus(), (std::pair<std::string, int32_t>{"Fixed Pad", Success}));
    PresetData fixed;
    ASSERT_TRUE(PresetData::ReadPresetFile(rig.File("User", "Pad", "Pad"), fixed, PresetData::kNormalize));
    // Only the full stop was asked for: the small first letter is another kind and stays.
    EXPECT_EQ(fixed.mId.mComment, "warm pad.");
    EXPECT_EQ(rig.files.Files().at(rig.File("User", "Pad", "Pad Two")), padTwoBefore);
    EXPECT_EQ(rig.files.Rows().size(), rowsBefore.size());
    EXPECT_FALSE(rig.Find(ResultKinds::kCommentFullStop, "Pad"));

    // Option off, kind 8: the preset becomes a factory preset, under Factory; its old folder,
    // left empty, goes.
    ASSERT_TRUE(rig.Validate("Mine"));
    ASSERT_TRUE(rig.Fix(ResultKinds::kNotFactory, "Lead"));
    PresetData factory;
    ASSERT_TRUE(PresetData::ReadPresetFile(rig.File("Factory", "Mine", "Lead"), factory, PresetData::kNormalize));
    EXPECT_TRUE(factory.mId.mIsFactory);
    EXPECT_FALSE(fs::exists(rig.File("User", "Mine", "Lead")));
    EXPECT_FALSE(fs::exists(fs::path(rig.File("User", "Mine", "Lead")).parent_path()));
    // The move must update the row, not leave one for the old place and add another.
    EXPECT_EQ(rig.files.One("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Lead'"), "1");
    EXPECT_NE(rig.files.One("SELECT file_path FROM Preset_Id WHERE name = 'Lead'").find("/Factory/Mine/Lead"),
              std::string::npos);

    // Option on, kind 9 of a user preset: it stays a user preset.
    rig.manager.mOption = true;
    {
        PresetData liked;
        const std::string path = rig.File("User", "Pad", "Pad Two");
        ASSERT_TRUE(PresetData::ReadPresetFile(path, liked, 0));
        liked.mId.mIsFavorite = true;
        // The mark goes straight into the file, without the core, so the next run has a kind 9
        // finding to report.
        ASSERT_TRUE(PresetData::WritePresetFile(path, liked));
    }
    ASSERT_TRUE(rig.Validate("Pad"));
    ASSERT_TRUE(rig.Fix(ResultKinds::kFavorite, "Pad Two"));
    PresetData user;
    ASSERT_TRUE(PresetData::ReadPresetFile(rig.File("User", "Pad", "Pad Two"), user, PresetData::kNormalize));
    EXPECT_FALSE(user.mId.mIsFactory);
    EXPECT_FALSE(user.mId.mIsFavorite);
    EXPECT_FALSE(fs::exists(rig.File("Factory", "Pad", "Pad Two")));
}

// The renamed preset's old name is also its pack's, earlier in the path: only that file moves.
TEST(SoundDesignFix, ARenameInAPackOfTheSameNameMovesThatFileOnly)
{
    CoreRig rig;
    rig.files.Preset("User", "pad", "pad", "A warm pad.");
    rig.files.Preset("User", "pad", "pad two", "A warm pad.");
    rig.Open();
    ASSERT_TRUE(rig.Validate("pad"));
    std::map<std::string, std::string> expected = rig.files.Files();
    const std::string old = rig.File("User", "pad", "pad");
    // Leaves the files that must not change. The count guards against a wrong path, which would
    // erase nothing and spoil the comparison below.
    ASSERT_EQ(expected.erase(old), 1u);

    ASSERT_TRUE(rig.Fix(ResultKinds::kNameWordCapital, "pad"));
    std::map<std::string, std::string> after = rig.files.Files();
    const std::string moved = rig.File("User", "pad", "Pad");
    ASSERT_EQ(after.count(moved), 1u) << "not saved under its pack";
    PresetData record;
    ASSERT_TRUE(PresetData::ReadPresetFile(moved, record, PresetData::kNormalize));
    EXPECT_EQ(record.mId.mName, "Pad");
    // The folder of that name is the pack's and keeps its small letter; replacing the first "pad"
    // in the path would have renamed it.
    EXPECT_EQ(record.mId.mPack, "pad");
    after.erase(moved);
    // With the moved file taken out, the rest must match in path and content, and the old file
    // must be gone.
    EXPECT_EQ(after, expected);
    EXPECT_EQ(rig.files.Query("SELECT name FROM Preset_Id ORDER BY name"),
              (std::vector<std::string>{"Pad", "pad two"}));
}

TEST(SoundDesignFix, AFolderThatRefusesTheSaveKeepsTheOriginal)
{
    CoreRig rig;
    rig.files.Preset("User", "Locked", "Soft_Keys", "Soft keys.");
    rig.Open();
    ASSERT_TRUE(rig.Validate("Locked"));
    const std::string folder = fs::path(rig.File("User", "Locked", "Soft_Keys")).parent_path().string();
    // Both pictures are taken while the folder is still writable, as the state a failed fix must
    // leave behind.
    const std::map<std::string, std::string> filesBefore = rig.files.Files();
    const std::vector<std::string> rowsBefore = rig.files.Rows();
    if (!MakeReadOnly(folder, true))
    {
        MakeReadOnly(folder, false);
        GTEST_SKIP() << "no way to make " << folder << " refuse new files here";
    }
    // Kept in a variable instead of asserted: an assertion would leave the test with the folder
    // locked, and the rig could not clean it up.
    const bool fixed = rig.Fix(ResultKinds::kNameUnderscore, "Soft_Keys");
    MakeReadOnly(folder, false);
    EXPECT_FALSE(fixed);
    // The status uses the corrected name, while the finding checked below still has the old one.
    EXPECT_EQ(rig.core->GetStatus(), (std::pair<std::string, int32_t>{"Error when trying to fix Soft Keys", Failure}));
    EXPECT_EQ(rig.files.Files(), filesBefore);
    EXPECT_EQ(rig.files.Rows(), rowsBefore);
    EXPECT_TRUE(rig.Find(ResultKinds::kNameUnderscore, "Soft_Keys"));
}

TEST(SoundDesignThreads, DestroyingTheCoreWhileATaskWaitsForTheMessageThread)
{
    CoreRig rig;
    for (int i = 0; i < 20; ++i)
        rig.files.Preset("User", "Slow", "Preset " + std::to_string(i), "A preset.");
    rig.Open();
    using Clock = std::chrono::steady_clock;

    // The validation waits for the lock the message thread cannot give: it is in here.
    Clock::duration took{};
    rig.OnMessageThread([&] {
        // The task holds the core itself: reset() clears the pointer before the core goes.
        SoundDesigner* core = rig.core.get();
        core->LoadPack("Slow");
        core->RunTask([core] { core->ValidatePack(); });
        // Gives the task time to start and reach its wait; this thread stays occupied meanwhile,
        // so the task cannot be served.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = Clock::now();
        // The message thread destroys the core while the task waits for that same thread. The task
        // must give up its wait, or each would wait for the other for good.
        rig.core.reset();
        took = Clock::now() - start;
    });
    EXPECT_LT(took, std::chrono::seconds(1));

    // A save from the task thread gives up the same way, and saves nothing.
    rig.OnMessageThread([&] { rig.core = std::make_unique<SoundDesigner>(&rig.manager, 6); });
    // Stays -1 if the task has not stored an answer; 0 is a refused save and 1 a completed one.
    // Reading 0 after the reset therefore also shows that the task ran to its end.
    std::atomic<int> saved{-1};
    PresetData record;
    record.mId.mName = "Never";
    record.mId.mPack = "Slow";
    record.mId.mInstrumentId = 6;
    rig.OnMessageThread([&] {
        SoundDesigner* core = rig.core.get();
        core->RunTask([core, &saved, &record] { saved = core->SavePreset(record) ? 1 : 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = Clock::now();
        rig.core.reset();
        took = Clock::now() - start;
    });
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(saved.load(), 0);
    EXPECT_FALSE(fs::exists(rig.File("User", "Slow", "Never")));
}

TEST(SoundDesignThreads, ValidationWhileTheMessageThreadBrowses)
{
    CoreRig rig;
    for (int i = 0; i < 30; ++i)
        rig.files.Preset("User", "Busy", "Preset " + std::to_string(i), "A preset.");
    rig.Open();
    SoundDesigner& core = *rig.core;
    // Started by hand because Validate would block this thread until the end, leaving no time to
    // browse during the run.
    rig.OnMessageThread([&] {
        core.LoadPack("Busy");
        core.RunTask([&] { core.ValidatePack(); });
    });
    // The message thread keeps querying and refreshing the browser while the task runs.
    int rounds = 0;
    // The round limit ends the loop even if the task does not finish; the wait after it then
    // reports the failure.
    while (core.taskState.load() != Finished && rounds < 2000)
    {
        rig.OnMessageThread([&] {
            // Each refresh competes with the validation for the message thread, so the two have to
            // take turns without a deadlock or a lost preset.
            rig.browser->RefreshResults(true, false);
            (void)core.GetStatus();
            (void)core.progress.load();
        });
        ++rounds;
    }
    ASSERT_TRUE(rig.WaitFinishedAndReset());
    std::set<int32_t> seen;
    {
        std::lock_guard<std::mutex> lock(core.GetValidationLock());
        for (const auto& [kind, results] : core.GetErrors().GetResults())
            for (const ValidationResult& result : results)
                seen.insert(result.index);
    }
    // A set of indices: 30 means that every preset left at least one finding, however the two
    // threads interleaved.
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_EQ(core.GetStatus().first, "Busy is not valid");
}
