// An instance whose bundle cannot be written keeps what the user does in the data folder: the
// next instance finds all of it, and the bundle is left as it was.

#include "ControllerTestRig.h"

#include "common/FileBytes.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vst3/Vst3TestHost.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetBrowser::Database;
using namespace Velmora::WrapperLib;
using SolvaneTest::ControllerRig;
using SolvaneTest::TestController;
using SolvaneTest::Vst3TestHost;

// Sample rate handed to the test host that plays the note below.
constexpr double kRate = 48000.0;

// Opens a connection of its own for each query and lets it go on return, so a query sees what is
// stored in the file. The callback appends the values it is given to rows. The callers select a
// single column and therefore compare one string per row.
std::vector<std::string> Rows(const fs::path& database, const std::string& sql)
{
    Database db(database.string());
    std::vector<std::string> rows;
    db.Execute(sql, {}, Velmora::VeziVarozedOra::PresetBrowser::CollectValues, &rows);
    return rows;
}

// Directories only: the modules and links the bundle holds keep their own modes.
void SetWriteBits(const fs::path& folder, bool on)
{
    // Only the three write bits are added or removed. The read and search bits stay, so the bundle
    // can still be walked and its files opened while it is read-only.
    const auto apply = [on](const fs::path& p) {
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        on ? fs::perm_options::add : fs::perm_options::remove);
    };
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_directory() && !it->is_symlink())
            apply(it->path());
    // The recursive iterator yields what lies below the folder, not the folder itself.
    apply(folder);
}

// Collects the paths written later than the mark. A folder's own write time moves when an entry is
// created or removed in it, so even a file that was written and deleted again leaves a trace here.
std::set<std::string> NewerThan(const fs::path& folder, fs::file_time_type mark)
{
    std::set<std::string> newer;
    // Links are skipped because last_write_time follows them and would give the time of a target
    // that may lie outside the bundle.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_symlink() && it->last_write_time() > mark)
            newer.insert(it->path().string());
    if (fs::last_write_time(folder) > mark)
        newer.insert(folder.string());
    return newer;
}

// Setting the parameter with this id stands for moving that controller on that channel.
uint32_t Helper(TestController& c, uint32_t channel, uint32_t controller)
{
    return ParamIds::GetMidiCCHelperId(c.GetParamDescriptors().GetFirstMIDICCHelperVstIndex(), channel, controller);
}
}

TEST(ReadOnlyBundle, WhatTheUserDidIsFoundAgainAndTheBundleIsUntouched)
{
    // The factory preset of the bundle, written before the bundle is made read-only.
    const fs::path bundle = ControllerRig().Folder();
    // The path has to agree with the pack and name set in init below.
    const fs::path factory = bundle / "preset" / "Solvane V3" / "Factory" / "Factory" / "Init";
    {
        PresetData init;
        init.mId.mName = "Init";
        init.mId.mPack = "Factory";
        init.mId.mInstrumentId = 6;
        init.mId.mIsFactory = true;
        init.mValues["TUNE_GENERAL"] = 0.5f;
        fs::create_directories(factory.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(factory.string(), init));
    }
    // An editor document names the browser's instruments: the instance then keeps a preset database.
    const fs::path document = bundle / "resources" / "Solvane V3_gui.xml";
    SolvaneTest::WriteBytes(document, "<?xml version=\"1.0\"?>\n<rootnode><database instruments=\"Solvane\"/></rootnode>\n");
    const fs::path data = ControllerRig::DataFolder();
    // Results of an earlier run would otherwise pass for what this run stores.
    fs::remove_all(data);
    const fs::path database = data / "preset" / "db.db3";

    SetWriteBits(bundle, false);
    const auto mark = fs::file_time_type::clock::now();
    // NewerThan compares strictly, so the pause keeps a write made right after the mark from
    // carrying the same time stamp.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Both ids outlive the first instance, as the second one is asked about the same parameters.
    uint32_t volume = 0;
    uint32_t channel = 0;
    {
        ControllerRig rig({}, true);
        ASSERT_TRUE(rig.Ready());
        rig.KeepData();
        TestController& c = rig.Controller();
        // The query for "Init" further down needs the row that the fill puts into the database.
        c.WaitForBrowserFill();
        volume = rig.Id("VOLUME_GENERAL");
        channel = rig.Id("MIDI Channel");
        ASSERT_NE(channel, ParamIds::kNoParam);
        {
            // Eight blocks of 256 frames with a sounding note bring audio processing under the
            // check that nothing in the bundle is written.
            Vst3TestHost host(c, c, kRate);
            ASSERT_TRUE(host.Ready());
            host.NoteOn(57, 0);
            for (int block = 0; block < 8; ++block)
                ASSERT_EQ(host.Block(256), Steinberg::kResultOk);
        }
        auto* browser = c.GetPlugInPresetManager()->FindBrowserController();
        ASSERT_NE(browser, nullptr);
        // The key is needed to mark the preset as a favorite. More than one row would mean that it
        // was indexed twice.
        const std::vector<std::string> init = Rows(database, "SELECT key_id FROM Preset_Id WHERE name = 'Init'");
        ASSERT_EQ(init.size(), 1u) << "the factory preset is indexed where it lies";
        rig.OnMessageThread([&] {
            // A setting kept in the preferences, a learned controller, a saved preset, a like.
            c.performEdit(ChangeSource::kSystem, channel, ParamValue::FromFloat(0.25f));
            // The order matters: volume is selected first, then the helper for channel index 2 and
            // controller 21 moves to 40/127, which binds that controller to volume.
            c.SetLastSelectedParameterId(volume, false, true);
            c.setParamNormalized(Helper(c, 2, 21), 40.0 / 127.0);
            PresetData mine;
            mine.mId.mName = "Mine";
            mine.mId.mPack = "Live";
            mine.mId.mInstrumentId = 6;
            EXPECT_TRUE(c.GetPlugInPresetManager()->SaveCurrentPresetAs(mine, 0, false));
            browser->SetFavorite(init[0], true, false);
        });
        // Checked while the first instance still lives, so that a failed learn is told apart from
        // an assignment lost between the instances.
        ASSERT_EQ(c.GetMidiAssignedParam(21, 2, false), static_cast<int32_t>(volume));
        rig.Flush();
    }
    // Gathered before the document is removed, since the removal changes the write time of its
    // folder. The write bits must be back before the removal can succeed.
    const std::set<std::string> newer = NewerThan(bundle, mark);
    SetWriteBits(bundle, true);
    fs::remove(document);
    // The message is evaluated only when the expectation fails, so the set has a first element
    // whenever begin() is dereferenced.
    EXPECT_TRUE(newer.empty()) << *newer.begin();
    EXPECT_FALSE(fs::exists(bundle / "tmp"));
    EXPECT_FALSE(fs::exists(bundle / "preset" / "db.db3"));

    // The data folder holds it all, private to its user.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(data / "tmp" / "plugin.pref.xml"));
    EXPECT_TRUE(fs::is_regular_file(data / "tmp" / "plugin.prefmidi.xml"));
    // Pack "Live" and name "Mine" form the end of the path, under "User" where the bundle's own
    // preset has "Factory".
    EXPECT_TRUE(fs::is_regular_file(data / "preset" / "Solvane V3" / "User" / "Live" / "Mine"));

    ControllerRig again({}, true);
    ASSERT_TRUE(again.Ready());
    again.Controller().WaitForBrowserFill();
    // The id comes from the first instance, so this also relies on both instances numbering the
    // parameter alike.
    EXPECT_NEAR(again.Value(channel), 0.25f, 1e-6f);
    EXPECT_EQ(again.Controller().GetMidiAssignedParam(21, 2, false), static_cast<int32_t>(volume));
    EXPECT_EQ(Rows(database, "SELECT favorite FROM Preset_Id WHERE name = 'Init'"), std::vector<std::string>{"1"});
    EXPECT_EQ(Rows(database, "SELECT name FROM Preset_Id WHERE name = 'Mine'"), std::vector<std::string>{"Mine"});
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(factory.string(), read, 0));
    EXPECT_TRUE(read.mId.mIsFavorite) << "the like is read back from the data folder";
}
