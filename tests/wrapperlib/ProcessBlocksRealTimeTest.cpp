// The plug-in object's process call with everything the audio thread asks of it in use: a
// parameter link, the mapping manager's edit states switched on and off, and a hardware controller
// whose output goes through the host's MIDI output. Over the shipped resources, controllers
// included, in a folder of the test's own.
#include "ProcessorRegistryGuard.h"
#include "ControllerTestRig.h"
#include "StereoHostBlock.h"
#include "common/AllocationCounter.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "common/WaitFor.h"
#include "engine/LockCounter.h"
#include "engine/SpectrumMeasure.h"

#include "basictools/Resources.h"
#include "platform/vst3/EventList.h"
#include "platform/vst3/ParameterChanges.h"
#include "wrapperlib/src/Controller/ParamLinkTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/console/RemoteConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace fs = std::filesystem;
using Steinberg::kResultOk;

namespace
{
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;

// A data folder the instances of one test share, with the shipped resources in it.
struct SharedHome
{
    SharedHome() : mProgramData("XDG_DATA_HOME", (mHome / "data").string())
    {
        const fs::path source = fs::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "resources";
        mResources = mHome / "Solvane V3" / "resources";
        fs::create_directories(mResources);
        for (const char* name : {"Solvane V3.xml", "Solvane V3_actions.xml", "mapping.pref.xml", "controllers"})
            fs::create_symlink(source / name, mResources / name);
        fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, mResources / "solvanevProcessor.so");
    }
    TempDir mHome;
    ScopedEnv mProgramData;
    fs::path mResources;
};

class ShippedResourcesRig
{
public:
    explicit ShippedResourcesRig(const SharedHome& home)
    {
        Resources::DestroyInstance();
        ProcessorDescriptors::DestroyInstance();
        Resources::GetInstance()->AddNewResourcesPath(home.mResources.string() + "/");
        mController = new TestController;
        mController->LoadInstrumentResources("Solvane V3");
        mReady = mController->initialize(nullptr) == kResultOk;
        mController->setComponentHandler(&mHandler);
    }
    ~ShippedResourcesRig()
    {
        if (mPlaying)
        {
            mController->setProcessing(false);
            mController->setActive(false);
        }
        Run([] {});
        mController->terminate();
        static_cast<Steinberg::Vst::IEditController*>(mController)->release();
    }
    ShippedResourcesRig(const ShippedResourcesRig&) = delete;
    ShippedResourcesRig& operator=(const ShippedResourcesRig&) = delete;

    bool Ready() const { return mReady; }
    TestController& C() { return *mController; }
    void Run(const std::function<void()>& fn) { VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn); }
    uint32_t Id(const std::string& name) const { return mController->GetSlotParamId(0, name); }
    // A console command run on the message thread, as a client's would be; its reply.
    std::string Execute(const std::string& line)
    {
        std::string reply;
        Run([&] { reply = mController->GetRemoteConsole()->Execute(line); });
        return reply;
    }
    // The next host block, silent in and empty of events, ready for process.
    void ClearBlock()
    {
        mChanges.clearQueue();
        mEvents.clear();
        mOutEvents.clear();
        mBlock.Refill(0.0f);
    }

    bool Play()
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, kRate};
        mPlaying = mController->setupProcessing(setup) == kResultOk && mController->setActive(true) == kResultOk &&
                   mController->setProcessing(true) == kResultOk;
        mBlock.mData.inputEvents = &mEvents;
        mBlock.mData.inputParameterChanges = &mChanges;
        mBlock.mData.outputEvents = &mOutEvents;
        return mPlaying;
    }

    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    RecordingComponentHandler mHandler;
    TestController* mController = nullptr;
    bool mReady = false;
    bool mPlaying = false;
    StereoHostBlock mBlock{kBlock, 0.0f};
    Steinberg::Vst::EventList mEvents{16};
    Steinberg::Vst::EventList mOutEvents{512};
    Steinberg::Vst::ParameterChanges mChanges{16, 8};
};
}

// 1,000 host blocks: the cutoff automated every block and linked to the resonance, a note played
// now and then, the mapping manager's edit states on for blocks 400-599, and the controller's
// output on. Nothing allocated or locked on the audio side; the link followed the cutoff in the
// same block, except while an edit state was on; the controller's ring followed the cutoff.
TEST(ProcessBlocksRealTime, LinksMappingEditsAndMidiOutputAllocateAndLockNothing)
{
    SharedHome home;
    ShippedResourcesRig rig(home);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.C();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t resonance = rig.Id("RESONANCE_FILTER");
    ASSERT_NE(cutoff, ParamIds::kNoParam);
    ASSERT_NE(resonance, ParamIds::kNoParam);
    ASSERT_NE(c.GetOutputMidiManager(), nullptr);
    rig.Run([&] {
        c.GetOutputMidiManager()->SelectControllerByName("Lumenrack Control 16");
        c.GetParamLinkTable().Add({.mSource = static_cast<int32_t>(cutoff), .mTarget = static_cast<int32_t>(resonance)});
    });
    ASSERT_EQ(c.GetOutputMidiManager()->GetCurrentName(), "Lumenrack Control 16");
    ASSERT_TRUE(rig.Play());
    ProcessDataManager* data = c.GetProcessDataManager();
    ASSERT_NE(data, nullptr);

    const auto cutoffAt = [](int block) { return static_cast<double>(block % 97) / 96.0; };
    std::size_t allocations = 0;
    std::size_t locks = 0;
    int ringEvents = 0;
    int followed = 0;
    int heldDuringEdits = 0;
    float lastFollowed = -1.0f;
    const auto countRing = [&] {
        for (Steinberg::int32 i = 0; i < rig.mOutEvents.getEventCount(); ++i)
        {
            const Steinberg::Vst::Event* e = rig.mOutEvents.getEventByIndex(i);
            // The ring of a protocol-2 controller is set by SysEx.
            if (e->type == Steinberg::Vst::Event::kDataEvent && e->data.type == Steinberg::Vst::DataEvent::kMidiSysEx)
                ++ringEvents;
        }
    };
    const auto block = [&](int b, bool count) {
        rig.mChanges.clearQueue();
        rig.mEvents.clear();
        rig.mOutEvents.clear();
        Steinberg::int32 index = 0;
        if (auto* queue = rig.mChanges.addParameterData(cutoff, index))
            queue->addPoint(b % kBlock, cutoffAt(b), index);
        if (b % 50 == 0)
        {
            Steinberg::Vst::Event e{};
            e.type = (b / 50) % 2 == 0 ? Steinberg::Vst::Event::kNoteOnEvent : Steinberg::Vst::Event::kNoteOffEvent;
            e.noteOn.pitch = 57;
            e.noteOn.velocity = 0.8f;
            e.noteOn.noteId = -1;
            rig.mEvents.addEvent(e);
        }
        rig.mBlock.Refill(0.0f);
        {
            LockCounter lockCounter;
            AllocationCounter counter;
            EXPECT_EQ(c.process(rig.mBlock.mData), kResultOk);
            if (count)
            {
                allocations += counter.Count();
                locks += lockCounter.Count();
            }
        }
        countRing();
    };
    // Warm-up: the first blocks set up what later blocks reuse.
    for (int b = 0; b < 8; ++b)
        block(b, false);
    ringEvents = 0;

    for (int b = 8; b < 1008; ++b)
    {
        const bool editing = b >= 400 && b < 600;
        if (b == 400 || b == 600)
            rig.Run([&] { c.GetParamMappingMgr()->SetEditState(1, editing); });
        block(b, true);
        // After the block the resonance's mirror holds the cutoff the block brought.
        const float mirror = data->GetMirrorValue(resonance);
        if (!editing && b > 9 && b != 600 && std::abs(mirror - static_cast<float>(cutoffAt(b))) < 1e-6f)
            ++followed;
        if (editing && b > 401)
        {
            if (mirror == lastFollowed)
                ++heldDuringEdits;
        }
        if (!editing)
            lastFollowed = mirror;
        // The message thread drains the queues as its timer would between blocks.
        if (b % 8 == 0)
            rig.Run([&] { data->timerCallback(); });
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_EQ(followed, 797) << "every block from 10 on outside the edits and the block that ends them";
    EXPECT_EQ(heldDuringEdits, 198) << "while an edit state is on the resonance stays where it was";
    // The messages are made on the manager's sender thread, which a loaded machine may hold back
    // past the last block; they wait in the output ring and go out with the blocks that follow,
    // as a host's next blocks would take them.
    const auto idleBlock = [&] {
        rig.mChanges.clearQueue();
        rig.mEvents.clear();
        rig.mOutEvents.clear();
        rig.mBlock.Refill(0.0f);
        EXPECT_EQ(c.process(rig.mBlock.mData), kResultOk);
        countRing();
        return ringEvents >= 1000;
    };
    EXPECT_TRUE(WaitFor(idleBlock)) << ringEvents << ": a message to the controller for each block's cutoff";
}

// The controller chosen last is the one the next instance on the same data folder starts with.
TEST(ProcessBlocksRealTime, TheChosenControllerHoldsOverARestart)
{
    SharedHome home;
    {
        ShippedResourcesRig first(home);
        ASSERT_TRUE(first.Ready());
        ASSERT_NE(first.C().GetOutputMidiManager(), nullptr);
        EXPECT_EQ(first.C().GetOutputMidiManager()->GetCurrentName(), "Generic 9 Knobs + 9 Faders")
            << "nothing remembered yet: the default";
        first.Run([&] { first.C().GetOutputMidiManager()->SelectControllerByName("Lumenrack Control 16"); });
    }
    {
        ShippedResourcesRig second(home);
        ASSERT_TRUE(second.Ready());
        second.Run([] {});
        EXPECT_EQ(second.C().GetOutputMidiManager()->GetCurrentName(), "Lumenrack Control 16");
        second.Run([&] { second.C().GetOutputMidiManager()->SelectControllerByName("Corvel Keys 49"); });
    }
    ShippedResourcesRig third(home);
    ASSERT_TRUE(third.Ready());
    third.Run([] {});
    EXPECT_EQ(third.C().GetOutputMidiManager()->GetCurrentName(), "Corvel Keys 49");
}

// Notes, controllers, pitch bend and pressure sent over the console while the host plays: the
// blocks that take them allocate and lock nothing, the note is heard at its pitch and stops after
// its note off.
TEST(ProcessBlocksRealTime, ConsoleMidiIsPlayedWithoutAllocatingOrLocking)
{
    SharedHome home;
    ShippedResourcesRig rig(home);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.C();
    ASSERT_NE(c.GetRemoteConsole(), nullptr);
    ASSERT_TRUE(rig.Play());
    const auto execute = [&](const std::string& line) { return rig.Execute(line); };
    std::size_t allocations = 0;
    std::size_t locks = 0;
    // Renders the blocks and keeps the left channel.
    const auto render = [&](int blocks, bool count) {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            rig.ClearBlock();
            {
                LockCounter lockCounter;
                AllocationCounter counter;
                EXPECT_EQ(c.process(rig.mBlock.mData), kResultOk);
                if (count)
                {
                    allocations += counter.Count();
                    locks += lockCounter.Count();
                }
            }
            out.insert(out.end(), rig.mBlock.mLeft.begin(), rig.mBlock.mLeft.end());
            if (b % 8 == 0)
                rig.Run([&] { c.GetProcessDataManager()->timerCallback(); });
        }
        return out;
    };
    render(8, false);

    ASSERT_EQ(execute("note on 0 C3 100"), "");
    const std::vector<float> held = render(94, true);
    ASSERT_EQ(execute("cc 0 1 127 74 64"), "");
    ASSERT_EQ(execute("midi e0 00 50 d0 40 a0 3c 20"), "");
    render(16, true);
    ASSERT_EQ(execute("midi e0 00 40"), "");
    ASSERT_EQ(execute("note off 0 C3 0"), "");
    render(375, true);
    const std::vector<float> after = render(38, true);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);

    // The last half second of the held note against the tones a semitone off.
    const std::vector<float> tail(held.end() - static_cast<std::ptrdiff_t>(kRate / 4), held.end());
    const double c3 = ToneAmplitude(tail, 261.63, kRate);
    EXPECT_GT(Rms(tail), 0.01);
    EXPECT_GT(c3, 4.0 * ToneAmplitude(tail, 246.94, kRate));
    EXPECT_GT(c3, 4.0 * ToneAmplitude(tail, 277.18, kRate));
    EXPECT_LT(Rms(after), 1e-3) << "two seconds after the note off: silence";
}

// Notes queued from the message thread go into every slot's input, of which a one-slot
// instrument's engine reads one: 2,000 notes, each played and released while blocks render, are
// each taken and heard, through the console and through the on-screen keyboard's path alike.
TEST(ProcessBlocksRealTime, TwoThousandQueuedNotesAreEachTakenAndHeard)
{
    SharedHome home;
    ShippedResourcesRig rig(home);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.C();
    ASSERT_NE(c.GetRemoteConsole(), nullptr);
    ASSERT_TRUE(rig.Play());
    const auto execute = [&](const std::string& line) { return rig.Execute(line); };
    // The peak of the blocks rendered.
    const auto render = [&](int blocks) {
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            rig.ClearBlock();
            EXPECT_EQ(c.process(rig.mBlock.mData), kResultOk);
            for (const float v : rig.mBlock.mLeft)
                peak = std::max(peak, std::abs(v));
        }
        return peak;
    };
    render(8);
    // A short release: each note has ended before the next starts.
    ASSERT_EQ(execute("set RELEASE_ENV_VCA 0n"), "\"RELEASE_ENV_VCA\" -> 0.000000n\n");
    ASSERT_EQ(execute("set ATTACK_ENV_VCA 0n"), "\"ATTACK_ENV_VCA\" -> 0.000000n\n");
    render(8);
    ASSERT_LT(render(4), 1e-4f);

    constexpr int kNotes = 2000;
    for (const bool console : {true, false})
    {
        SCOPED_TRACE(console ? "console" : "keyboard");
        int taken = 0;
        int heard = 0;
        int silentBefore = 0;
        for (int i = 0; i < kNotes; ++i)
        {
            const int key = 48 + i % 24;
            const float before = render(1);
            silentBefore += before < 1e-4f ? 1 : 0;
            if (console)
            {
                taken += execute("note on 0 " + std::to_string(key) + " 100") == "" ? 1 : 0;
            }
            else
            {
                rig.Run([&] { c.PlayKeyboardNote(key, true, false); });
                ++taken;
            }
            // A block the message thread holds the engine for renders nothing: a few may pass.
            bool sounded = false;
            for (int b = 0; b < 8 && !sounded; ++b)
                sounded = render(1) > 1e-3f;
            heard += sounded ? 1 : 0;
            if (console)
                EXPECT_EQ(execute("note off 0 " + std::to_string(key) + " 0"), "") << "note " << i;
            else
                rig.Run([&] { c.PlayKeyboardNote(key, false, false); });
            for (int b = 0; b < 16 && render(1) >= 1e-4f; ++b)
            {
            }
        }
        EXPECT_EQ(taken, kNotes);
        EXPECT_EQ(silentBefore, kNotes) << "each note ended before the next";
        EXPECT_EQ(heard, kNotes);
    }
}
