// What the console's commands do to a real instance: the host's view of a parameter set, the
// quiet write of a controller, the notes waiting in every slot's input, imports refused by path,
// and long replies over a real connection.
#include "ConsoleTestSupport.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/ControllerTestRig.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataQueues.h"
#include "wrapperlib/src/console/RemoteConsole.h"
#include "wrapperlib/src/ipc/UnixSocketClient.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace SolvaneTest;
using Velmora::IPC::UnixSocketClient;
using Velmora::WrapperLib::ProcessDataManager;
using Velmora::WrapperLib::ProcessDataQueues;
using Velmora::WrapperLib::RemoteConsole;

namespace
{
// Fixture with a live controller whose console can be driven in two ways. Most tests hand a line
// to Execute, which runs it on the message thread, then look at three places: the reply text, the
// calls the fake host handler recorded, and the MIDI input queues. The tests of cut replies
// connect a socket client to the console's own server instead.
class ConsoleCommands : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests use the rig without asking
    // again whether it is ready.
    void SetUp() override { ASSERT_TRUE(mRig.Ready()); }
    RemoteConsole& Console() { return *mRig.Controller().GetRemoteConsole(); }
    // The reply is written through a reference to a local, so this depends on OnMessageThread
    // returning only once the lambda has run. In these tests an empty reply means the command
    // succeeded with nothing to say.
    std::string Execute(const std::string& line)
    {
        std::string result;
        mRig.OnMessageThread([&] { result = Console().Execute(line); });
        return result;
    }
    ProcessDataQueues& Queues() { return mRig.Controller().GetProcessDataManager()->GetQueues(); }
    // Drains one slot's input in queue order. Reading is destructive: a second call returns only
    // what arrived in between, which is why the notes test can use it both to clear the slots and
    // to inspect them.
    std::vector<Velmora::Processor::VelmoraMIDIPacket> TakeMidi(uint32_t set)
    {
        std::vector<Velmora::Processor::VelmoraMIDIPacket> packets;
        Velmora::Processor::VelmoraMIDIPacket packet{};
        while (Queues().Set(set).mMidiInputQueue.Pop(packet))
            packets.push_back(packet);
        return packets;
    }
    // The host's performEdit calls of an id.
    std::vector<double> HostEdits(uint32_t id)
    {
        // Values come in call order with duplicates kept, so comparing with a one-element vector
        // also proves that the host was told exactly once.
        std::vector<double> values;
        for (const auto& call : mRig.Handler().Calls())
            if (call.mKind == 'p' && call.mId == id)
                values.push_back(call.mValue);
        return values;
    }

    // Must stay declared before mRig. Members are built in order and destroyed in reverse, so
    // XDG_RUNTIME_DIR already points at the private folder when the controller starts, and is
    // restored only after the controller has gone.
    ScopedRuntimeDir mRuntime;
    ControllerRig mRig;
};
}

TEST_F(ConsoleCommands, SetIsThePluginsOwnEditAndGetReadsItBack)
{
    const uint32_t cutoff = mRig.Id("CUTOFF_FILTER");
    ASSERT_NE(cutoff, 0xFFFFFFFFu);
    // Drops whatever the handler recorded during start-up, so the calls checked below stem from
    // this one command.
    mRig.Handler().Clear();
    EXPECT_EQ(Execute("set CUTOFF_FILTER 0.25n"), "\"CUTOFF_FILTER\" -> 0.250000n\n");
    // The exact comparison of doubles is fine because 0.25 has an exact binary form.
    EXPECT_EQ(HostEdits(cutoff), std::vector<double>{0.25});
    for (const auto& call : mRig.Handler().Calls())
        EXPECT_TRUE(call.mOnMessageThread);
    EXPECT_FLOAT_EQ(mRig.Value(cutoff), 0.25f);

    // The mapped form goes through the description's mapping both ways.
    const std::string got = Execute("get CUTOFF_FILTER");
    ASSERT_EQ(got.rfind("CUTOFF_FILTER: ", 0), 0u) << got;
    EXPECT_EQ(got.substr(got.find('(')), "(0.250000)\n");
    // "CUTOFF_FILTER: " is 15 characters long, so the parse starts at the mapped value; stod stops
    // by itself at the opening bracket.
    const double plain = std::stod(got.substr(15));
    EXPECT_GT(plain, 0.0);
    // Without the "n" suffix the number is taken as a mapped value. to_string keeps six decimals,
    // so the way back to 0.25 is only approximate and the checks below allow 1e-5.
    const std::string again = Execute("set CUTOFF_FILTER " + std::to_string(plain));
    // Has to be fatal: npos + 2 wraps round to 1, and the next line would then parse from the
    // wrong place.
    ASSERT_NE(again.find(" ("), std::string::npos) << again << " / " << got;
    EXPECT_NEAR(std::stod(again.substr(again.find(" (") + 2)), 0.25, 1e-5) << again;
    EXPECT_NEAR(mRig.Value(cutoff), 0.25f, 1e-5f);

    // A discrete value lands on its item.
    const uint32_t wave = mRig.Id("VS_LFO1_WAVE");
    // The five items are spaced evenly over 0 to 1, so item 3 is 3 / 4 = 0.75. The concurrent test
    // below relies on the same mapping when it expects item 2 as 0.5.
    EXPECT_EQ(Execute("set VS_LFO1_WAVE 3"), "\"VS_LFO1_WAVE\" -> 3.000000 (0.750000n)\n");
    EXPECT_FLOAT_EQ(mRig.Value(wave), 0.75f);
    EXPECT_EQ(Execute("get VS_LFO1_WAVE"), "VS_LFO1_WAVE: 3.000000(0.750000)\n");
    // Refused values change nothing.
    EXPECT_NE(Execute("set VS_LFO1_WAVE 1e30 CUTOFF_FILTER -inf").find("Error"), std::string::npos);
    // Both parameters are checked because the refused line named both, one with a value far out of
    // range and one with an infinity.
    EXPECT_FLOAT_EQ(mRig.Value(wave), 0.75f);
    EXPECT_FLOAT_EQ(mRig.Value(cutoff), 0.25f);
}

// Without a run loop from the host, commands run on the plug-in's own message thread while the
// host reads values from its thread; the host sees each value the console set, and the reads
// race with nothing (the ThreadSanitizer suite runs this too).
TEST_F(ConsoleCommands, TheHostReadsValuesFromItsOwnThreadWhileCommandsEditAndRead)
{
    const uint32_t cutoff = mRig.Id("CUTOFF_FILTER");
    const uint32_t wave = mRig.Id("VS_LFO1_WAVE");
    ASSERT_NE(cutoff, 0xFFFFFFFFu);
    ASSERT_NE(wave, 0xFFFFFFFFu);
    // Both parameters need a known value before the host thread starts. Otherwise its first reads
    // would see the start-up values and count them as strange.
    EXPECT_EQ(Execute("set CUTOFF_FILTER 0.25n VS_LFO1_WAVE 0n"),
              "\"CUTOFF_FILTER\" -> 0.250000n\n\"VS_LFO1_WAVE\" -> 0.000000n\n");
    std::atomic<bool> stop{false};
    std::atomic<int> strange{0};
    std::thread host([&] {
        // Reads go through the interface a host holds, not through a helper of the rig.
        auto& controller = static_cast<Steinberg::Vst::IEditController&>(mRig.Controller());
        while (!stop.load())
        {
            const double c = controller.getParamNormalized(cutoff);
            const double w = controller.getParamNormalized(wave);
            // Each value is judged alone, not as a pair: between the two edits of one line the
            // host may well read 0.75 together with 0.0. The four values are exact in binary, so a
            // plain comparison is enough.
            if ((c != 0.25 && c != 0.75) || (w != 0.0 && w != 0.5))
                strange.fetch_add(1);
        }
    });
    // The last round is i = 39, an odd one, so the run ends on 0.75 and item 2, which the checks
    // after the loop expect. No ASSERT may be added before the join: returning early would destroy
    // a joinable thread and end the process.
    for (int i = 0; i < 40; ++i)
    {
        const bool odd = i % 2 == 1;
        Execute(odd ? "set CUTOFF_FILTER 0.75n VS_LFO1_WAVE 2" : "set CUTOFF_FILTER 0.25n VS_LFO1_WAVE 0");
        Execute("get CUTOFF_FILTER VS_LFO1_WAVE");
    }
    stop = true;
    // strange is final only after the join.
    host.join();
    EXPECT_EQ(strange.load(), 0);
    auto& controller = static_cast<Steinberg::Vst::IEditController&>(mRig.Controller());
    EXPECT_EQ(controller.getParamNormalized(cutoff), 0.75);
    EXPECT_EQ(controller.getParamNormalized(wave), 0.5);
    EXPECT_EQ(Execute("get VS_LFO1_WAVE"), "VS_LFO1_WAVE: 2.000000(0.500000)\n");
}

TEST_F(ConsoleCommands, ControllersMoveTheirParametersQuietlyAndTheHostReadsThemBack)
{
    // A console line, the parameter it should move and the normalised value expected afterwards.
    struct Case
    {
        const char* mLine;
        const char* mParam;
        float mValue;
    };
    // The cc line takes decimal numbers, the midi lines hex bytes. Pitch bend carries 14 bits in
    // two data bytes of seven, so 7f 7f is the top (1.0) and 00 00 the bottom (0.0); aftertouch
    // has just one data byte. The order matters as well: the last mod wheel entry leaves it at 0,
    // which the get after the loop expects.
    const Case cases[] = {
        {"cc 0 1 127", "VST3_CtrlModWheel", 1.0f},
        {"midi b0 01 00", "VST3_CtrlModWheel", 0.0f},
        {"midi e0 7f 7f", "VST3_PitchBend", 1.0f},
        {"midi e0 00 00", "VST3_PitchBend", 0.0f},
        {"midi d0 7f", "VST3_AfterTouch", 1.0f},
    };
    for (const Case& c : cases)
    {
        mRig.Handler().Clear();
        const uint32_t id = mRig.Id(c.mParam);
        ASSERT_NE(id, 0xFFFFFFFFu) << c.mParam;
        EXPECT_EQ(Execute(c.mLine), "") << c.mLine;
        EXPECT_FLOAT_EQ(mRig.Value(id), c.mValue) << c.mLine;
        EXPECT_TRUE(HostEdits(id).empty()) << c.mLine << ": no automation of the host's";
        // The restart list is read after Flush, so a request still on its way to the handler is
        // not missed.
        mRig.Flush();
        const auto restarts = mRig.Handler().Restarts();
        // Looks for an entry equal to this flag; a restart that combined it with others would not
        // match.
        EXPECT_NE(std::find(restarts.begin(), restarts.end(), Steinberg::Vst::kParamValuesChanged), restarts.end())
            << c.mLine << ": the host reads the values back";
    }
    EXPECT_EQ(Execute("get VST3_CtrlModWheel"), "VST3_CtrlModWheel: 0.000000(0.000000)\n");
    EXPECT_EQ(Execute("cc 0 1 127"), "");
    EXPECT_EQ(Execute("get VST3_CtrlModWheel"), "VST3_CtrlModWheel: 1.000000(1.000000)\n");
}

TEST_F(ConsoleCommands, NotesWaitInEverySlotsInputAsTheHostsEvents)
{
    // Empties the slots of anything left from start-up, since the packet counts below are exact.
    for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
        TakeMidi(set);
    EXPECT_EQ(Execute("note on 0 C3 100 G8 1"), "");
    EXPECT_EQ(Execute("note off 1 60 0"), "");
    EXPECT_EQ(Execute("midi a2 3c 10"), "");
    for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
    {
        const auto packets = TakeMidi(set);
        ASSERT_EQ(packets.size(), 4u) << set;
        // Three commands give four packets, as the first line holds two notes. C3 is 60, so G8 is
        // 60 + 5 * 12 + 7 = 127. The channel goes into the low half of the status byte: note off
        // on channel 1 is 0x81. The midi line is hex, so 3c 10 arrives as 60 and 16.
        const uint8_t expected[4][3] = {{0x90, 60, 100}, {0x90, 127, 1}, {0x81, 60, 0}, {0xA2, 60, 16}};
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(packets[i].mStatus, expected[i][0]) << set << "/" << i;
            EXPECT_EQ(packets[i].mData1, expected[i][1]) << set << "/" << i;
            EXPECT_EQ(packets[i].mData2, expected[i][2]) << set << "/" << i;
            // The mark in mZero shows that the packet was queued as an event of the host.
            EXPECT_EQ(packets[i].mZero, ProcessDataManager::kHostEventMark) << set << "/" << i;
        }
    }
    // A failed line sends nothing.
    EXPECT_NE(Execute("note on 0 C3 100 E3 128"), "");
    // The refused line began with a valid pair, C3 100, before the velocity 128 that is above the
    // MIDI limit of 127. An empty queue shows that the line is checked as a whole before its first
    // note is sent.
    EXPECT_TRUE(Queues().Set(0).mMidiInputQueue.Empty());

    // A full input takes the messages that fit and says how many went.
    const std::size_t room = Queues().Set(0).mMidiInputQueue.Capacity();
    std::string line = "midi";
    for (std::size_t i = 0; i < room + 3; ++i)
        line += " 90 3c 40";
    EXPECT_EQ(Execute(line), "Error: the MIDI input is full: " + std::to_string(room) + " of " +
                                 std::to_string(room + 3) + " messages sent.");
    // The reply gives one count for the line, and each slot must have taken that same number.
    for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
        EXPECT_EQ(Queues().Set(set).mMidiInputQueue.Size(), room) << set;
    EXPECT_EQ(Execute("note off 0 all"), "") << "controllers do not wait in the note input";
}

TEST_F(ConsoleCommands, ImportTakesOnlyARegularFileAndNeverWaitsOnOtherKinds)
{
    TempDir dir;
    namespace fs = std::filesystem;
    // The folder and the pipe carry a valid extension, so they can be refused only for what they
    // are, not for their name.
    const fs::path folder = dir.Path() / "Folder.tonx";
    fs::create_directories(folder);
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here. The kind of file therefore has to be checked before it is opened.
    const fs::path fifo = dir.Path() / "Pipe.tonx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path sysex = dir.Path() / "Song.SYX";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // import reads them.
    std::ofstream(sysex) << "\xF0\x7E\xF7";
    const fs::path link = dir.Path() / "Link.syx";
    // A link to a regular file counts as that file: it must get as far as the conversion and give
    // the same error as the direct path. The dangling link below is refused like a folder.
    fs::create_symlink(sysex, link);
    const fs::path dangling = dir.Path() / "Gone.syx";
    fs::create_symlink(dir.Path() / "nothing", dangling);
    const fs::path junk = dir.Path() / "Bank.TONX";
    std::ofstream(junk) << "not a bundle";
    const fs::path concert = dir.Path() / "Live.TNCONCERT";
    std::ofstream(concert) << "not a bundle";

    // The time limit covers just the three refused paths, where a wait could occur.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Execute("import \"" + folder.string() + "\""), "Error: not a file: " + folder.string());
    EXPECT_EQ(Execute("import \"" + fifo.string() + "\""), "Error: not a file: " + fifo.string());
    EXPECT_EQ(Execute("import \"" + dangling.string() + "\""), "Error: not a file: " + dangling.string());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(Execute("import \"" + sysex.string() + "\""), "Error: The Sysex file could not be converted.");
    EXPECT_EQ(Execute("import \"" + link.string() + "\""), "Error: The Sysex file could not be converted.");
    // This instance has no preset library: the file is read by nobody and the answer says so.
    EXPECT_EQ(Execute("import \"" + junk.string() + "\""), "Error: An error occured while importing " + junk.string());
    // A concert file takes another route, which needs the preset browser controller. This fixture
    // does not create one; LibraryRig below does.
    EXPECT_EQ(Execute("import \"" + concert.string() + "\""),
              "Error: The preset Browser Controller hasn't been created yet");
}

// An instance with a preset library of its own (folder and database in a private data folder).
class LibraryRig
{
public:
    explicit LibraryRig(const std::filesystem::path& database,
                        const std::vector<std::string>& instruments = {"Solvane"})
        : mRig({}, true)
    {
        // The browser controller is created on the message thread, where Execute and Find use it
        // later.
        mRig.OnMessageThread([&] {
            mRig.Controller().CreatePresetBrowserController(database.string(), instruments, false);
        });
    }
    // Check this before anything else: Find uses the browser controller without testing it for
    // null.
    bool Ready() { return mRig.Ready() && Presets().FindBrowserController() != nullptr; }
    Velmora::WrapperLib::PresetManager& Presets() { return *mRig.Controller().GetPlugInPresetManager(); }
    std::string Execute(const std::string& line)
    {
        std::string result;
        mRig.OnMessageThread([&] { result = mRig.Controller().GetRemoteConsole()->Execute(line); });
        return result;
    }
    // Looks presets up by name in the database, with no further filter text. The first of each
    // pair is the preset's file path; no match gives an empty list.
    std::vector<std::pair<std::string, int>> Find(const std::string& name)
    {
        std::vector<std::pair<std::string, int>> files;
        mRig.OnMessageThread([&] { Presets().FindBrowserController()->FindPresetFiles(files, name, "", 0); });
        return files;
    }
    ControllerRig mRig;
};

TEST(ConsoleImport, ABundlesPresetsReachFolderAndDatabaseAndAreListedAfterARestart)
{
    namespace fs = std::filesystem;
    TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    ScopedRuntimeDir runtime;
    // The instances write into the suite's data folder: the imported pack goes again after.
    std::vector<fs::path> written;
    // Cleans up on every way out, including the early return of a failed ASSERT. It refers to the
    // vector, so paths added later count too. The instances are declared after it or in inner
    // scopes, so they are gone before their files are removed. The error_code form of remove_all
    // keeps exceptions out of the destructor.
    struct Remover
    {
        std::vector<fs::path>& mPaths;
        ~Remover()
        {
            std::error_code error;
            for (const fs::path& path : mPaths)
                fs::remove_all(path, error);
        }
    } remover{written};
    // Three instances use this database one after the other; the inner scopes end each one before
    // the next opens it.
    const fs::path database = root / "db.db3";
    const fs::path bundle = root / "Console Pads.TONX";
    std::string presetsFolder;
    {
        LibraryRig exporter(database);
        ASSERT_TRUE(exporter.Ready());
        presetsFolder = ControllerRig::DataFolder().string();
        ASSERT_FALSE(presetsFolder.empty());
        std::vector<Velmora::VeziVarozedOra::PresetData> records;
        exporter.mRig.OnMessageThread([&] {
            for (const char* name : {"Console Pad A", "Console Pad B"})
            {
                // The sound itself does not matter here: both records are the current preset under
                // a new identity. The instrument, pack and name set below are what the import
                // files them by.
                Velmora::VeziVarozedOra::PresetData record = exporter.Presets().SnapshotCurrentPreset();
                record.mId.mInstrumentId = Velmora::VeziVarozedOra::Preset::InstrumentTable::kOwnInstrumentId;
                record.mId.mPack = "Console Pads";
                record.mId.mName = name;
                records.push_back(record);
            }
        });
        bool exported = false;
        exporter.mRig.OnMessageThread([&] { exported = exporter.Presets().ExportPresets(bundle.string(), records); });
        ASSERT_TRUE(exported);
        // Rules out that a later hit was stored by the exporter, so what the importer finds came
        // from the bundle.
        ASSERT_TRUE(exporter.Find("Console Pad A").empty()) << "exported, not stored";
    }
    ASSERT_TRUE(fs::is_regular_file(bundle));
    {
        LibraryRig importer(database);
        ASSERT_TRUE(importer.Ready());
        // Kept as a reference because the counts below must grow as the commands run.
        const auto& usage = importer.Presets().GetUsageRecords();
        auto tries = [&](const char* key) {
            return std::count_if(usage.begin(), usage.end(), [&](const auto& r) {
                return r.mGroup == "Preset" && r.mKey == key && r.mFlag == 1;
            });
        };
        // The sysex attempt is counted under a key of its own and adds nothing to "Import Files".
        const fs::path sysex = root / "Song.SYX";
        std::ofstream(sysex) << "\xF0\x7E\xF7";
        EXPECT_EQ(importer.Execute("import \"" + (root / "Gone.tonx").string() + "\""),
                  "Error: not a file: " + (root / "Gone.tonx").string());
        EXPECT_EQ(tries("Import Files"), 0) << "a refused path is no try";
        EXPECT_EQ(importer.Execute("import \"" + sysex.string() + "\""), "Error: The Sysex file could not be converted.");
        EXPECT_EQ(tries("Import Sysex"), 1);
        // What is no archive at all is an error, not an import of nothing.
        const fs::path text = root / "Notes.tonx";
        std::ofstream(text) << "root:x:0:0:root:/root:/bin/bash\n";
        const fs::path zeros = root / "Zeros.tonx";
        // One MiB of zeros, a large file with no archive structure in it. Together with the text
        // file and /etc/passwd, which has no known extension, it must give an error and not an
        // empty success.
        std::ofstream(zeros) << std::string(1 << 20, '\0');
        for (const fs::path& file : {text, zeros, fs::path("/etc/passwd")})
            EXPECT_EQ(importer.Execute("import \"" + file.string() + "\""),
                      "Error: An error occured while importing " + file.string());
        EXPECT_EQ(importer.Execute("import \"" + bundle.string() + "\""), "");
        // Three unreadable files and the real bundle make 4. The missing file was refused before
        // it was opened and does not count.
        EXPECT_EQ(tries("Import Files"), 4) << "each file opened is a try";
        for (const char* name : {"Console Pad A", "Console Pad B"})
        {
            const auto files = importer.Find(name);
            ASSERT_EQ(files.size(), 1u) << name;
            // Noted before the checks that follow, so the pack is removed even if the test fails
            // later. Both presets may add the same folder; removing a path that is already gone is
            // no error.
            written.push_back(fs::path(files[0].first).parent_path());
            EXPECT_EQ(files[0].first.rfind(presetsFolder, 0), 0u) << files[0].first;
            EXPECT_TRUE(fs::is_regular_file(files[0].first)) << files[0].first;
        }
        // Imported again, the bank comes in as "Console Pads_1"; with a file where its folder
        // would go, as a full disk, no preset is saved and the import says so.
        const fs::path blocked = fs::path(importer.Find("Console Pad A").at(0).first).parent_path().parent_path() /
                                 "Console Pads_1";
        // From a preset's file, one step up is its pack folder and two steps up the folder that
        // holds the packs, where the second import would create "Console Pads_1".
        written.push_back(blocked);
        std::ofstream(blocked) << "in the way";
        EXPECT_EQ(importer.Execute("import \"" + bundle.string() + "\""),
                  "Error: An error occured while importing " + bundle.string());
        // Still the one entry of the first import: a preset whose file could not be written must
        // not reach the database.
        EXPECT_EQ(importer.Find("Console Pad A").size(), 1u) << "nothing listed for what was not saved";
        std::ifstream left(blocked);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), {}), "in the way") << "what was there stays";
    }
    // A new instance over the same folder and database lists and loads them.
    LibraryRig restarted(database);
    ASSERT_TRUE(restarted.Ready());
    // The number after --complete picks the word to complete, with the command itself as 0. Here
    // it is the preset name, and "Console Pad" is the start of both.
    EXPECT_EQ(restarted.Execute("load \"Console Pad\" --complete 1"), "Console Pad A\nConsole Pad B");
    EXPECT_EQ(restarted.Execute("load \"Console Pad B\" \"Console Pads\""), "");
    EXPECT_EQ(restarted.Find("Console Pad B").size(), 1u);
}

// "Saw" twice: a single preset of this instrument and a two-part preset of the library host,
// which a part cannot hold.
TEST(ConsoleLoad, TheInstrumentNarrowsTheSearchAndAPartRefusesALibraryHostPreset)
{
    namespace fs = std::filesystem;
    namespace Instruments = Velmora::VeziVarozedOra::Preset::InstrumentTable;
    TempDir temp;
    ScopedRuntimeDir runtime;
    std::vector<fs::path> written;
    struct Remover
    {
        std::vector<fs::path>& mPaths;
        ~Remover()
        {
            std::error_code error;
            for (const fs::path& path : mPaths)
                fs::remove_all(path, error);
        }
    } remover{written};
    // Both instrument names are passed so that presets of either can be found by this one
    // instance.
    LibraryRig rig(fs::canonical(temp.Path()) / "db.db3",
                   {"Solvane", Instruments::GetInstrumentNameById(Instruments::kLibraryInstrumentId)});
    ASSERT_TRUE(rig.Ready());
    rig.mRig.OnMessageThread([&] {
        Velmora::VeziVarozedOra::PresetData single = rig.Presets().SnapshotCurrentPreset();
        single.mId.mInstrumentId = Instruments::kOwnInstrumentId;
        single.mId.mPack = "Console Leads";
        single.mId.mName = "Console Saw";
        Velmora::VeziVarozedOra::PresetData layered = single;
        layered.mId.mPack = "Console Layers";
        // ASSERT returns only from the lambda here, not from the test. If the conversion fails,
        // neither preset is added and the count of two below catches it.
        ASSERT_TRUE(layered.ConvertPresetToTonariumSlot(1, 1));
        // One import is one pack.
        rig.Presets().AddPresetsToDataBase({single}, true);
        rig.Presets().AddPresetsToDataBase({layered}, true);
    });
    const auto files = rig.Find("Console Saw");
    ASSERT_EQ(files.size(), 2u);
    std::string paths;
    for (const auto& [path, key] : files)
    {
        written.push_back(fs::path(path).parent_path());
        // Joined in the order Find returns, because the ambiguity error must list the same paths
        // in the same order.
        paths += (paths.empty() ? "" : "\n") + path;
    }
    const std::string libraryHost = Instruments::GetInstrumentNameById(Instruments::kLibraryInstrumentId);
    EXPECT_EQ(rig.Execute("load \"Console Saw\""), "Error: ambiguous preset. Could be:\n" + paths);
    // Word 2 is the pack, left empty to be completed. The instrument after it narrows the
    // candidates, so "Console Layers" is not offered.
    EXPECT_EQ(rig.Execute("load \"Console Saw\" \"\" Solvane --complete 2"), "Console Leads");
    // An empty pack matches any pack, so the instrument alone picks the layered preset. On the
    // next command the pack alone does it; both end in the refusal, for either part.
    EXPECT_EQ(rig.Execute("load1 \"Console Saw\" \"\" \"" + libraryHost + "\""),
              "Error: can't load an Tonarium preset in a part.");
    EXPECT_EQ(rig.Execute("load2 \"Console Saw\" \"Console Layers\""), "Error: can't load an Tonarium preset in a part.")
        << paths;
    EXPECT_EQ(rig.Execute("load \"Console Saw\" \"\" Solvane"), "");
    rig.mRig.Flush();
    // Both presets share their name, so the pack is what tells which one was loaded.
    EXPECT_EQ(rig.mRig.Controller().GetPlugInPresetManager()->GetCurrentPreset().mId.mPack, "Console Leads");
}

TEST_F(ConsoleCommands, ALongReplyIsCutAfterAWholeLineAndTheConnectionStays)
{
    // Each name adds 13 bytes (a space, P and 11 digits), so the request is 3 + 5000 * 13 = 65,003
    // bytes. The names are unknown parameters, and each one is answered with an error line.
    std::string line = "get";
    // As many names as a request holds; each answer line is several times longer than its name,
    // so the whole answer would be well above what one packet of the socket takes.
    for (int i = 0; i < 5000; ++i)
        line += " P" + std::to_string(10000000000LL + i);
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(Console().GetServer().GetAddress(), error)) << error;
    const std::optional<std::string> reply = client.Request("term", line, 10000);
    ASSERT_TRUE(reply.has_value()) << "the connection went";
    EXPECT_LE(reply->size(), RemoteConsole::kMaxReplySize);
    const std::string tail = reply->substr(reply->rfind('\n') + 1);
    // The closing note has no newline after it, so each newline ends one answer line that was
    // kept. With 2000 kept, the note must say 3000 more lines.
    const std::size_t shown = static_cast<std::size_t>(std::count(reply->begin(), reply->end(), '\n'));
    EXPECT_EQ(tail, "(reply cut: " + std::to_string(5000 - shown) + " more lines)");
    // Steps back over the note and the newline before it to find where the last kept line starts.
    // It must begin with the full error text, so the cut fell between lines.
    EXPECT_EQ(reply->substr(reply->rfind('\n', reply->size() - tail.size() - 2) + 1, 20), "Error: invalid param");
    // A second request on the same client shows that the connection survived. A lost one gives no
    // value, which never equals the expected text.
    EXPECT_EQ(client.Request("term", "se --complete 0", 5000), "set\nset1\nset2");

    // Short replies and those exactly at the limit stay whole.
    EXPECT_EQ(RemoteConsole::CutReply("a\nb"), "a\nb");
    const std::string full(RemoteConsole::kMaxReplySize, 'x');
    EXPECT_EQ(RemoteConsole::CutReply(full), full);
}

// A reply whose first line alone is above the limit (an error that repeats a long argument)
// is cut inside that line: what fits arrives, then the count of bytes left out.
TEST_F(ConsoleCommands, AnOverlongLineIsCutInsideItNeverToNothing)
{
    // A cut inside a line keeps the limit less 64 bytes, which leaves room for the newline and the
    // note. One byte too many therefore leaves out 64 + 1 = 65 bytes, and "\nmore\n" leaves out 64
    // + 6 = 70.
    const std::size_t kept = RemoteConsole::kMaxReplySize - 64;
    const std::string full(RemoteConsole::kMaxReplySize, 'x');
    EXPECT_EQ(RemoteConsole::CutReply(full + "y"), std::string(kept, 'x') + "\n(reply cut: 65 more bytes)");
    EXPECT_EQ(RemoteConsole::CutReply(full + "\nmore\n"),
              std::string(kept, 'x') + "\n(reply cut: " + std::to_string(full.size() - kept + 6) + " more bytes)");
    // Never inside a character: a line of two-byte characters keeps whole ones only.
    std::string accents;
    while (accents.size() <= RemoteConsole::kMaxReplySize)
        accents += "\xc3\xa9";
    // The single "x" shifts the two-byte characters to odd offsets, so the cut falls in the middle
    // of one. On a small scale, with 10 bytes kept, x and four characters fill 9 and the tenth
    // would be half a character; it is dropped, hence kept - 1 below.
    const std::string cut = RemoteConsole::CutReply("x" + accents);
    const std::string shown = cut.substr(0, cut.find('\n'));
    EXPECT_EQ(shown.size(), kept - 1) << "the last character would have been split";
    EXPECT_EQ(shown.substr(shown.size() - 2), "\xc3\xa9");
    // Bytes that are no UTF-8 at all (continuation bytes only) still keep what fits.
    const std::string stray(RemoteConsole::kMaxReplySize + 1, '\x80');
    EXPECT_EQ(RemoteConsole::CutReply(stray), std::string(kept, '\x80') + "\n(reply cut: 65 more bytes)");

    // Over a connection: the longest request a packet holds, whose error line repeats both of
    // its arguments and so comes out just above the limit, arrives bounded, with its start.
    const std::string name = "P" + std::string(32750, 'n');
    const std::string value(32751, 'v');
    UnixSocketClient client;
    std::string error;
    ASSERT_TRUE(client.Connect(Console().GetServer().GetAddress(), error)) << error;
    const std::optional<std::string> reply = client.Request("term", "set " + name + " " + value, 10000);
    ASSERT_TRUE(reply.has_value()) << "the connection went";
    EXPECT_LE(reply->size(), RemoteConsole::kMaxReplySize);
    EXPECT_EQ(reply->rfind("Error: incorrect value for param " + name.substr(0, 100), 0), 0u) << reply->substr(0, 80);
    const std::string tail = reply->substr(reply->rfind('\n') + 1);
    EXPECT_EQ(tail.rfind("(reply cut: ", 0), 0u) << tail;
    // Only the unit is checked: bytes, not lines, show that the cut was made inside the line.
    EXPECT_EQ(tail.substr(tail.size() - 12), " more bytes)") << tail;
    EXPECT_EQ(client.Request("term", "se --complete 0", 5000), "set\nset1\nset2");
}
