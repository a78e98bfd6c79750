/*
 * Runs the wrapper around real plug-in modules loaded from test folders. Wrapped prepares the
 * module, obtains the effect description and creates the instance; tests then send MIDI,
 * automation and chunks through the fake host. The synth module is judged by ear, so to speak,
 * through level and pitch, and the dumper module by a record it keeps of the blocks, events and
 * values it received. Test and wrapper see the same record because loading one file twice in a
 * process yields one shared copy, so DumperRecord must load the module first and release it last.
 */
#include "FakeAaxHost.h"
#include "dumper/BlockDump.h"

#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/IFakeHost.h"
#include "aaxmantle/src/PluginLocator.h"
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/aax/AAX_Registration.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace SolvaneTest;

namespace
{
constexpr AAX_CTypeID kProductChunk = AAX_FourCC('S', 'O', 'L', '3');
// The block length announced to the plug-in. A longer host block is split by it: 600 frames become
// 256, 256 and 88.
constexpr int32_t kBlock = 256;

std::string PluginFolder(const std::string& name)
{
    return std::string(SOLVANE_AS_PLUGIN_FOLDER) + "/" + name;
}

std::string ModuleIn(const std::string& folder)
{
    return PluginLocator::BundleModule(folder, "Solvane V3");
}

// The wrapper hosting the test module of a folder, described and created by our AAX host. With
// `throughLibrary`, the wrapper is the shared library the host loads, installed beside the module
// in a folder of its own; otherwise the wrapper's classes are linked into the test.
class Wrapped
{
public:
    // A step that fails returns early and leaves mInstance null, so tests must check Ready()
    // before they use Host().
    explicit Wrapped(const std::string& folder, bool throughLibrary = false)
    {
        if (throughLibrary)
        {
            namespace fs = std::filesystem;
            // The library finds its own folder through its real file: a link or a copy, not a symlink.
            std::error_code linked;
            fs::create_hard_link(SOLVANE_AAXMANTLE_LIBRARY, mInstall / "libaaxmantle.so", linked);
            // A hard link cannot cross file systems; when the temporary folder is on another one,
            // the library is copied instead.
            if (linked)
                fs::copy_file(SOLVANE_AAXMANTLE_LIBRARY, mInstall / "libaaxmantle.so");
            fs::create_directory_symlink(PluginFolder(folder) + "/Solvane V3.vst3", mInstall / "Solvane V3.vst3");
            // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL
            // keeps the library's symbols from being offered to modules loaded later.
            mLibrary = dlopen((mInstall / "libaaxmantle.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!mLibrary)
                return;
            auto entry = reinterpret_cast<AAX_RegistrationEntry>(dlsym(mLibrary, kAAX_RegistrationEntryName));
            if (!entry || entry(&mCollection) != AAX_SUCCESS)
                return;
        }
        else
        {
            // A process-wide setting, which the destructor puts back so that the next test does
            // not search this folder.
            PluginLocator::SetFoldersForTesting({PluginFolder(folder)});
            if (GetEffectDescriptions(&mCollection) != AAX_SUCCESS)
                return;
        }
        mInstance = std::make_unique<HostInstance>(mCollection);
    }

    ~Wrapped()
    {
        // The order matters: the instance runs code from the library and the collection holds
        // pointers such as mProc into it, so both must be gone before dlclose unmaps that code.
        mInstance.reset();
        mCollection = RecordedCollection{};
        PluginLocator::SetFoldersForTesting({});
        if (mLibrary)
            dlclose(mLibrary);
    }

    HostInstance& Host() { return *mInstance; }
    bool Ready() const { return mInstance != nullptr; }

    // Blocks of the announced length for the given time; the main output's left channel.
    std::vector<float> Play(int32_t blocks)
    {
        // Takes just the first kBlock samples of the output, whose buffer is longer. Forty blocks
        // give 10240 samples, about 0.21 seconds at 48 kHz.
        std::vector<float> left;
        for (int32_t b = 0; b < blocks; ++b)
        {
            mInstance->Render(kBlock);
            left.insert(left.end(), mInstance->mOut[0].begin(), mInstance->mOut[0].begin() + kBlock);
        }
        return left;
    }

    RecordedCollection mCollection;

private:
    // Being a member, the folder is destroyed after the destructor body, when the library
    // installed in it has already been closed.
    TempDir mInstall;
    void* mLibrary = nullptr;
    std::unique_ptr<HostInstance> mInstance;
};

double Rms(const std::vector<float>& s)
{
    double sum = 0.0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    // An empty signal counts as level 0, which avoids dividing by zero.
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// From rising zero crossings, skipping the attack.
double Pitch(const std::vector<float>& s, double rate)
{
    int first = -1;
    int last = -1;
    int crossings = 0;
    // Testing i + 1 keeps the look-ahead inside the buffer. A signal too short to get past the
    // attack never enters the loop and gives pitch 0.
    for (size_t i = 2048; i + 1 < s.size(); ++i)
        if (s[i] <= 0.0f && s[i + 1] > 0.0f)
        {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    // A single crossing has no period to measure, and first and last would be equal, making the
    // division below one by zero.
    if (crossings < 2)
        return 0.0;
    // n crossings enclose n - 1 periods. At 440 Hz they are about 109 samples apart, so the 8192
    // samples after the attack hold some 75 periods, and an error of one sample shifts the result
    // by about 0.05 Hz, well inside the 2 Hz the tests allow.
    return (crossings - 1) * rate / (last - first);
}

// The dumping module's record, kept loaded (and reset) before the wrapper loads the module.
class DumperRecord
{
public:
    DumperRecord()
    {
        mHandle = dlopen(ModuleIn(PluginFolder("dumper")).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!mHandle)
            return;
        if (auto record = reinterpret_cast<DumpRecordFunction>(dlsym(mHandle, "BlockDumpRecord")))
            mRecord = record();
        // Clears what an earlier test recorded, in case the module has stayed loaded since.
        if (mRecord)
            *mRecord = DumpRecord{};
        mEdit = reinterpret_cast<DumpEditFunction>(dlsym(mHandle, "BlockDumpEdit"));
    }
    ~DumperRecord()
    {
        if (mHandle)
            dlclose(mHandle);
    }
    // Null when the module or its record function was not found, which is why the fixture asserts
    // on the object before any test body runs.
    DumpRecord* operator->() const { return mRecord; }
    explicit operator bool() const { return mRecord != nullptr; }
    // An edit in the instrument's editor: beginEdit, performEdit, endEdit.
    DumpEditFunction mEdit = nullptr;

private:
    void* mHandle = nullptr;
    DumpRecord* mRecord = nullptr;
};
}

TEST(AAXWrappedInstrument, PlaysAutomatesBypassesRestoresAndShowsTheRealPluginThroughTheLibrary)
{
    // The one test here that goes through the shared library and its exported entry point; the
    // others use the wrapper classes linked into the test.
    Wrapped wrapped("synth", true);
    ASSERT_TRUE(wrapped.Ready());
    ASSERT_TRUE(wrapped.mCollection.Component() && wrapped.mCollection.Component()->mProc);
    HostInstance& host = wrapped.Host();
    EXPECT_EQ(host.ParameterIds(), (std::vector<std::string>{"MasterBypassID", "0", "1"}));
    std::string name;
    host.mParameters->GetParameterName("1", &name);
    EXPECT_EQ(name, "Tune");

    // A note, at the pitch of its key.
    host.mMidiIn.Add(0x90, 69, 100);
    const std::vector<float> a4 = wrapped.Play(40);
    EXPECT_GT(Rms(a4), 0.05);
    EXPECT_NEAR(Pitch(a4, 48000.0), 440.0, 2.0);

    // The host automates the tune a semitone up: the plug-in follows.
    EXPECT_EQ(host.Automate("1", 0.5 + 1.0 / 24.0), AAX_SUCCESS);
    EXPECT_NEAR(Pitch(wrapped.Play(40), 48000.0), 466.16, 2.0);

    // Its state is saved, changed and restored.
    std::vector<char> chunk;
    ASSERT_EQ(host.SaveChunk(kProductChunk, chunk), AAX_SUCCESS);
    EXPECT_GT(reinterpret_cast<const AAX_SPlugInChunk*>(chunk.data())->fSize, 0);
    // Moves the tune to the octave, 880 Hz, so that returning to 466.16 Hz must come from the
    // restored chunk.
    host.Automate("1", 1.0);
    EXPECT_NEAR(Pitch(wrapped.Play(40), 48000.0), 880.0, 4.0);
    ASSERT_EQ(host.RestoreChunk(kProductChunk, chunk), AAX_SUCCESS);
    EXPECT_NEAR(Pitch(wrapped.Play(40), 48000.0), 466.16, 2.0);

    // Bypassed, the input goes through; the plug-in has no bypass of its own.
    for (int32_t i = 0; i < HostInstance::kMaxFrames; ++i)
    {
        // Ramps of opposite sign make a sample differ from its neighbours and from the other
        // channel, so a shifted or swapped copy would not compare equal.
        host.mIn[0][static_cast<size_t>(i)] = 0.001f * static_cast<float>(i);
        host.mIn[1][static_cast<size_t>(i)] = -0.001f * static_cast<float>(i);
    }
    host.Automate("MasterBypassID", 1.0);
    host.Render(kBlock);
    for (int32_t i : {0, 17, kBlock - 1})
    {
        EXPECT_EQ(host.mOut[0][static_cast<size_t>(i)], host.mIn[0][static_cast<size_t>(i)]) << i;
        EXPECT_EQ(host.mOut[1][static_cast<size_t>(i)], host.mIn[1][static_cast<size_t>(i)]) << i;
    }
    host.Automate("MasterBypassID", 0.0);
    EXPECT_NEAR(Pitch(wrapped.Play(40), 48000.0), 466.16, 2.0);

    // The editor bridge opens and closes around the plug-in (this one has no editor view).
    AAX_Point size;
    EXPECT_EQ(host.mGui->SetViewContainer(&host.mContainer), AAX_SUCCESS);
    EXPECT_EQ(host.mGui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(host.mGui->TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(host.mGui->SetViewContainer(nullptr), AAX_SUCCESS);
}

TEST(AAXWrappedInstrument, OnlyThePluginOfTheMakerIsHosted)
{
    struct Case
    {
        const char* mFolder;
        // Counts the master bypass too: 3 is the bypass plus the synth's two parameters, while 1
        // means that no plug-in was taken on.
        size_t mParameters;
        const char* mWarning;
    };
    const Case cases[] = {
        {"synth", 3, nullptr}, // vendor "VELMORA": compared in lower case
        {"foreign", 1, "WARNING !!! Plugins not enabled, coming from Velmora Audio"},
        {"missing", 1, "VST file not found on "},
    };
    for (const Case& k : cases)
    {
        LogCapture log("LogInRelease 1\nfakehost warning\n");
        Wrapped wrapped(k.mFolder);
        ASSERT_TRUE(wrapped.Ready()) << k.mFolder;
        HostInstance& host = wrapped.Host();
        EXPECT_EQ(host.ParameterIds().size(), k.mParameters) << k.mFolder;
        if (k.mWarning)
        {
            // The expected level follows from the text: the refusal of another maker's plug-in
            // starts with 'W' and is logged as an error, the missing file as a warning.
            EXPECT_EQ(log.Count("fakehost", k.mWarning[0] == 'W' ? CLog::kError : CLog::kWarning, k.mWarning), 1)
                << k.mFolder;
        }
        host.Render(64);
        // Only a hosted plug-in writes the block.
        EXPECT_EQ(host.mOut[0][0] == HostInstance::kUntouched, k.mParameters == 1) << k.mFolder;
    }
}

// The dumping module wrapped, its record reset before the wrapper loads the module.
class AAXWrappedDumper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mRecord);
        ASSERT_TRUE(mWrapped.Ready());
    }

    // Must stay declared before mWrapped. Members are built in this order, so the record is reset
    // before the wrapper's plug-in writes to it, and the module is still loaded when the wrapper
    // is torn down.
    DumperRecord mRecord;
    Wrapped mWrapped{"dumper"};
};

TEST_F(AAXWrappedDumper, MidiReachesTheBlockAndMappedValuesReachTheControllerOnTheTimer)
{
    HostInstance& host = mWrapped.Host();

    // The last argument is the position in the block: frame 5, which must come back as the event's
    // offset.
    host.mMidiIn.Add(0x90, 60, 100, 5);
    host.mMidiIn.Add(0xB0, 1, 127, 9); // the mod wheel, mapped to parameter 1
    host.Render(64);
    const BlockDump& block = mRecord->mLast;
    EXPECT_EQ(block.mNumSamples, 64);
    ASSERT_GE(block.mEventCount, 1);
    EXPECT_EQ(block.mEvents[0].mType, Steinberg::Vst::Event::kNoteOnEvent);
    EXPECT_EQ(block.mEvents[0].mPitch, 60);
    EXPECT_EQ(block.mEvents[0].mOffset, 5);

    // Read after the block, so that sets counted from here on are due to the timer call and not to
    // rendering.
    const int32_t setsBefore = mRecord->mControllerSetCount;
    // The parameters object's periodic call hands MIDI-driven values to the controller.
    EXPECT_EQ(host.mParameters->TimerWakeup(), AAX_SUCCESS);
    bool modWheel = false;
    // The count can run past the 64 entries looked at, hence the limit. The controller value 127
    // is full scale and arrives as 1.0.
    for (int32_t i = setsBefore; i < std::min(mRecord->mControllerSetCount, 64); ++i)
        modWheel |= mRecord->mControllerSetIds[i] == 1 && mRecord->mControllerSetValues[i] == 1.0;
    EXPECT_TRUE(modWheel);
}

// The AAX main thread automates some parameters (and wakes the wrapper's timer) while the
// instrument's editor edits others from a thread of its own and the audio thread renders.
TEST_F(AAXWrappedDumper, HostAutomationAndEditorEditsFromTheirOwnThreadsBothReachTheBlockLatestLast)
{
    HostInstance& host = mWrapped.Host();
    ASSERT_NE(mRecord.mEdit, nullptr);
    constexpr int kSteps = 300;
    const std::array<int32_t, 2> automated = {0, 2}; // gain and volume
    const std::array<int32_t, 2> edited = {3, 7};    // pressure and breath
    // Values rise from 1/300 to exactly 1.0, so any decrease seen in a block means that values
    // were reordered, and a last value other than 1.0 that the final one was lost.
    const auto step = [](int i) { return static_cast<double>(i) / kSteps; };
    host.Render(64);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load(std::memory_order_acquire))
            host.Render(64);
    });
    // Edits parameters the main thread leaves alone, so the order within one parameter is decided
    // by a single writer.
    std::thread editor([&] {
        for (int i = 1; i <= kSteps; ++i)
            for (int32_t id : edited)
                mRecord.mEdit(static_cast<uint32_t>(id), step(i));
    });
    for (int i = 1; i <= kSteps; ++i)
    {
        for (int32_t id : automated)
            EXPECT_EQ(host.Automate(std::to_string(id).c_str(), step(i)), AAX_SUCCESS);
        if (i % 8 == 0)
            host.mParameters->TimerWakeup();
    }
    // The editor finishes first, then the timer passes on what is still pending, and then the
    // audio thread stops. The last block is rendered here after the join, so two threads never
    // render at once and values set too late for the audio thread still reach the plug-in.
    editor.join();
    host.mParameters->TimerWakeup();
    stop.store(true, std::memory_order_release);
    audio.join();
    host.Render(64);

    for (const auto& ids : {automated, edited})
        for (int32_t id : ids)
        {
            // Each writer's values in its order, its last one last, none lost to the other writer.
            EXPECT_GT(mRecord->mTotalPoints[id], 0) << id;
            EXPECT_EQ(mRecord->mDecreases[id], 0) << id;
            EXPECT_EQ(mRecord->mLastValue[id], 1.0) << id;
            EXPECT_DOUBLE_EQ(host.Value(std::to_string(id).c_str()), 1.0) << id;
        }
    // The AAX host heard every edit as a whole gesture, in the editor's order.
    for (int32_t id : edited)
    {
        const std::string name = std::to_string(id);
        std::vector<std::string> heard;
        for (const std::string& request : host.mRequests)
        {
            // Splits a request such as "set 3 0.003333" into its words; "touch" and "release"
            // carry no value. The inner id is the text from the request and hides the loop's
            // number, so the comparison uses name.
            std::istringstream words(request);
            std::string kind;
            std::string id;
            std::string value;
            words >> kind >> id >> value;
            if (id == name)
                heard.push_back(value.empty() ? kind : kind + " " + value);
        }
        // Three requests per step, 900 for each edited parameter, compared in order. A gesture
        // left open or interleaved with another of the same parameter would differ.
        std::vector<std::string> expected;
        for (int i = 1; i <= kSteps; ++i)
        {
            expected.push_back("touch");
            expected.push_back("set " + std::to_string(step(i)));
            expected.push_back("release");
        }
        EXPECT_EQ(heard, expected) << id;
    }
}

TEST_F(AAXWrappedDumper, BlocksWhileTheStateIsRestoredAreSilentAndNeverReachThePlugin)
{
    HostInstance& host = mWrapped.Host();
    host.Render(64);
    const int32_t blocksBefore = mRecord->mBlocks;
    ASSERT_GT(blocksBefore, 0);

    struct During
    {
        HostInstance* mHost;
        int32_t mBlocksSeen = -1;
        // The module takes a plain function pointer and an argument, so this is static and gets
        // its object back through the pointer.
        static void Render(void* self)
        {
            auto* during = static_cast<During*>(self);
            // Overwrites the earlier output, so the zeros found afterwards were written during the
            // restore.
            for (auto& buffer : during->mHost->mOut)
                std::fill(buffer.begin(), buffer.end(), HostInstance::kUntouched);
            during->mHost->Render(64);
        }
    } during{&host};
    mRecord->mDuringSetState = &During::Render;
    mRecord->mDuringSetStateArgument = &during;

    std::vector<char> chunk;
    ASSERT_EQ(host.SaveChunk(kProductChunk, chunk), AAX_SUCCESS);
    ASSERT_EQ(host.RestoreChunk(kProductChunk, chunk), AAX_SUCCESS);
    // The callback points to a local object, so it is withdrawn before that object goes out of
    // scope.
    mRecord->mDuringSetState = nullptr;
    EXPECT_GE(mRecord->mSetStateCalls, 1);
    EXPECT_EQ(mRecord->mBlocks, blocksBefore);
    for (int32_t c = 0; c < 32; ++c)
        EXPECT_EQ(host.mOut[c][0], 0.0f) << c;
    EXPECT_EQ(host.mOut[33][0], HostInstance::kUntouched);

    host.Render(64);
    EXPECT_EQ(mRecord->mBlocks, blocksBefore + 1);
}

TEST_F(AAXWrappedDumper, AHostBlockLongerThanAnnouncedIsRenderedInAnnouncedBlocks)
{
    HostInstance& host = mWrapped.Host();
    // Stamped in the third window of 256 frames, and one past the host block's end.
    host.mMidiIn.Add(0x90, 60, 100, 520);
    // Frame 700 lies beyond the 600 rendered, so the event is moved to the last frame instead of
    // being dropped: 600 - 512 - 1 = 87 in the third window. The note at 520 lands at 8.
    host.mMidiIn.Add(0x80, 60, 0, 700);
    const int32_t before = mRecord->mBlocks;
    host.Render(600);
    EXPECT_EQ(mRecord->mBlocks, before + 3);
    EXPECT_EQ(mRecord->mMaxNumSamples, kBlock);
    const BlockDump& last = mRecord->mLast;
    EXPECT_EQ(last.mNumSamples, 600 - 2 * kBlock);
    // Comparing addresses shows that the plug-in writes straight into the host's buffers, 512
    // frames in, without a copy in between.
    EXPECT_EQ(last.mOutputs[0].mBuffers[0], host.mOut[0].data() + 2 * kBlock);
    EXPECT_EQ(last.mOutputs[0].mBuffers[1], host.mOut[1].data() + 2 * kBlock);
    ASSERT_EQ(last.mEventCount, 2);
    EXPECT_EQ(last.mEvents[0].mOffset, 520 - 2 * kBlock);
    EXPECT_EQ(last.mEvents[1].mOffset, 600 - 2 * kBlock - 1);
}

TEST(AAXWrappedInstrument, AMonoInputStemSetsTheChannelMode)
{
    struct Case
    {
        AAX_EStemFormat mInput;
        AAX_EStemFormat mOutput;
        int32_t mMode;
    };
    const Case cases[] = {{AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo, 1},
                          {AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo, 2},
                          {AAX_eStemFormat_Mono, AAX_eStemFormat_Mono, 0}};
    for (const Case& k : cases)
    {
        PluginLocator::SetFoldersForTesting({PluginFolder("dumper")});
        RecordedCollection collection;
        ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
        {
            // Lives in a scope of its own, so the instance is gone before the folders are put
            // back. The empty factory leaves it to the description to create the parameters
            // object.
            HostInstance host(collection, {}, k.mInput, k.mOutput);
            auto* parameters = static_cast<AAXMantle_Parameters*>(host.mParameters);
            // Null would mean that the module was not hosted, leaving no channel mode to ask for.
            ASSERT_NE(parameters->GetFakeHost(), nullptr);
            EXPECT_EQ(parameters->GetFakeHost()->GetChannelMode(), k.mMode) << k.mInput << " " << k.mOutput;
        }
        PluginLocator::SetFoldersForTesting({});
    }
}

TEST(AAXWrappedInstrument, TheProcessProcedureAllocatesNothingOnceWarm)
{
    Wrapped wrapped("synth");
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    auto render = [&](int32_t frames) {
        host.mMidiIn.Add(0x90, 60, 100, 3);
        host.mMidiIn.Add(0x80, 60, 0, static_cast<uint32_t>(frames - 1));
        // Flips between 0.25 and 0.75, so each call brings a real change; an unchanged value would
        // not be passed on and the measured path would be shorter.
        host.Automate("0", host.Value("0") > 0.5 ? 0.25 : 0.75);
        // Starts counting after the events and the automation are queued, so just the rendering is
        // measured.
        AllocationCounter counter;
        host.Render(frames);
        return counter.Count();
    };
    // Unmeasured rounds with both block lengths let buffers grow to the size they need before the
    // counts below must be zero.
    for (int32_t frames : {kBlock, 600})
        render(frames);
    EXPECT_EQ(render(kBlock), 0u);
    EXPECT_EQ(render(600), 0u);
    // The bypass takes another path through the procedure, and that one must not allocate either.
    host.Automate("MasterBypassID", 1.0);
    EXPECT_EQ(render(kBlock), 0u);
}
