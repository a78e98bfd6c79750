/*
 * Checks how the manager connects host parameters to a fake engine's parameters by name, pushes
 * values to the engine after binding, and reads engine values back. The fixture fills one
 * description, hands it to the manager through a proxy and loads the engine, so a test starts with
 * nothing bound. Engine values travel through two snapshot lists: a capture fills the write list,
 * and a swap makes it the read list. A separate test measures that this capture neither allocates
 * nor frees.
 */
#include "ProcessorRegistryGuard.h"
#include "FakeEngineLibrary.h"
#include "HalfValuesOwner.h"

#include "common/AllocationCounter.h"
#include "common/FreeCounter.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

using namespace Velmora::WrapperLib;
using SolvaneTest::FakeEngineCall;
using SolvaneTest::LogCapture;

namespace
{
using Kind = InstrumentParamDesc::Kind;
using Sets = std::vector<std::pair<int32_t, float>>;

// The fake engine (P0 ... P7) as the only processor, and a description of one slot whose host
// parameters name it; 81 parameters of another engine close the list, as the loader's appended
// ones do.
class BindingTest : public testing::Test
{
protected:
    // Declared first, so it is constructed before the engine and the manager and destroyed after
    // them.
    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    BindingTest()
    {
        // Starts from an empty registry, so that the fake engine gets index 0, the processor index
        // Add() uses by default.
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance()->AddDescriptor(SOLVANE_FAKE_ENGINE, "Fake", true);
        InstrumentParamDesc& d = array.EnsureEntry(0);
        // The flags decide which pushes a parameter takes part in: P1 and P4 go with a preset and
        // a state, P2 joins a preset when the transition is smooth, and P3 goes with a state. P5
        // and P6 also serve as the preset-loading and sounds-off switches.
        Add(d, "Cutoff", "P1");
        Add(d, "Optimised", "P2", ParameterDescriptor::kDefaultFlags | ParameterDescriptor::kOptimizeLoad);
        Add(d, "StateOnly", "P3", ParameterDescriptor::kSavedInState);
        Add(d, "Listener", "P4", ParameterDescriptor::kDefaultFlags, true);
        Add(d, "PresetLoading", "P5", ParameterDescriptor::kSavedInState);
        Add(d, "VST3_CtrlAllSoundsOff", "P6", 0);
        Add(d, "NoName", "");
        Add(d, "Unknown", "Nope");
        Add(d, "OtherEngine", "P7", ParameterDescriptor::kDefaultFlags, false, 1);
        for (int i = 0; i < 80; ++i)
            Add(d, "Appended" + std::to_string(i), "", ParameterDescriptor::kDefaultFlags, false, 1);
        // Unlike the 80 before it, this one names processor 0, so binding does look it up. It
        // differs from "Unknown" just in its name and its place at the end of the list, yet the
        // two are treated differently.
        Add(d, "AppendedUnknown", "Nope");
        ProcessorDescriptors::GetInstance();
        proxy.SetInstrumentIndexForSlot(0, 0);
        manager.SetDescriptions(&proxy);
        // The result is kept in a flag because a fatal assertion cannot be used in a constructor;
        // each test asserts it first. The steps stop at the first one that fails.
        ok = manager.Init(&owner) && manager.LoadPlugInsFactories() && engine.Ready();
        // Drops the calls made while loading, so the tests count from zero.
        engine.ClearCalls();
    }

    ~BindingTest() override { ProcessorDescriptors::DestroyInstance(); }

    void Add(InstrumentParamDesc& d, const std::string& name, const std::string& engineName,
             uint32_t flags = ParameterDescriptor::kDefaultFlags, bool listener = false, int32_t processor = 0)
    {
        ParameterDescriptor p;
        p.mName = name;
        p.mEngineParamName = engineName;
        p.mFlags = flags;
        p.mEngineListener = listener;
        p.mProcessorIndex = processor;
        // The count before the insertion serves as the id, so parameters are numbered 0, 1, 2 and
        // so on in the order of the Add() calls.
        d.AddDescriptor(Kind::Vst, p, static_cast<uint32_t>(d.GetVstParamCount()));
    }

    // Keeps the order of the calls, because the order of the pushes is part of what is compared.
    Sets SetCalls() const
    {
        Sets sets;
        for (const FakeEngineCall& call : engine.Calls({FakeEngineCall::SetParameter}))
            sets.emplace_back(call.mId, call.mValue);
        return sets;
    }

    // A name that is not found marks the test as failed but does not stop it, so the descriptor
    // returned then is not the one asked for.
    const ParameterDescriptor& Descriptor(const std::string& name)
    {
        uint32_t localId = 0;
        EXPECT_TRUE(array.EnsureEntry(0).FindParamIdByName(name, localId)) << name;
        return array.EnsureEntry(0).GetDescriptor(localId);
    }

    SolvaneTest::FakeEngineLibrary engine; // the manager's library, held here for its calls
    InstrumentParamDescArray array;
    InstrumentParamDescProxy proxy{&array};
    SolvaneTest::HalfValuesOwner owner;
    // Declared after the proxy and the owner whose addresses it is given; members are destroyed in
    // reverse order, so the manager goes before them.
    PlugInsManager manager;
    bool ok = false;
};
}

TEST_F(BindingTest, BindsByNameAndReportsWhatItCannot)
{
    ASSERT_TRUE(ok);
    // The text raises the log detail for this channel, because a notice is expected below as well
    // as errors.
    LogCapture log("LogInRelease 1\nparameters debug\n");
    // False because "NoName" and "Unknown" cannot be connected. One failure does not end the
    // binding: the parameters the engine knows still get their index.
    EXPECT_FALSE(manager.InitBindingParamIdForSlot(0, 1));
    EXPECT_EQ(Descriptor("Cutoff").mEngineParamIndex, 1);
    EXPECT_EQ(Descriptor("Listener").mEngineParamIndex, 4);
    // Another engine's parameter is left alone, silently.
    EXPECT_EQ(Descriptor("OtherEngine").mEngineParamIndex, -1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "OtherEngine"), 0);
    EXPECT_EQ(log.Count("parameters", CLog::kError,
                        "the parameter NoName did not provide processor_paramname informations and can't be connected"),
              1);
    EXPECT_EQ(log.Count("parameters", CLog::kError,
                        "param Nope not found in the engine FakeEngine. Meaning VST not recognized"),
              1);
    // One of the appended parameters the engine does not know is quietly no longer sent.
    EXPECT_FALSE(Descriptor("AppendedUnknown").mSendToEngine);
    // In the main part of the list an unknown name is an error to be reported, but the parameter
    // keeps its send flag.
    EXPECT_TRUE(Descriptor("Unknown").mSendToEngine);
    EXPECT_EQ(log.Count("parameters", CLog::kNotice, "[XML] Binding between vst3 and engine parameters FAILED for slot 0"),
              1);
    // The slot counts as bound even after a partial failure, so the binding is not asked for
    // again.
    EXPECT_FALSE(manager.GetPluginSlots()[0].mNeedsBinding);
    // The re-blocker starts afresh, and the engine was warmed up with one direct block.
    EXPECT_EQ(engine.Count(FakeEngineCall::Process), 1u);
}

// After the binding, each application pushes the values saved in what is applied, framed by
// preset loading and preceded by all sounds off.
TEST_F(BindingTest, ValuesPushedPerApplication)
{
    ASSERT_TRUE(ok);
    // The first binding is done outside the loop, so that the calls recorded per case are those of
    // a repeated application.
    manager.InitBindingParamIdForSlot(0, 1);
    struct Case
    {
        const char* mName;
        uint32_t mFlagBit;
        bool mSmooth;
        Sets mSets;
    };
    // A push reads as a frame: P5 to 1 opens it, P6 goes to 1 and back to 0 to silence voices, the
    // saved values follow in index order at the owner's 0.5, and P5 to 0 closes it. In the state
    // case P5 is itself a saved value and is pushed as 0.5, so the closing 0 has to come last.
    const Case cases[] = {
        {"preset", 1, false, {{5, 1.0f}, {6, 1.0f}, {6, 0.0f}, {1, 0.5f}, {4, 0.5f}, {5, 0.0f}}},
        {"preset, smooth transition", 1, true,
         {{5, 1.0f}, {6, 1.0f}, {6, 0.0f}, {1, 0.5f}, {2, 0.5f}, {4, 0.5f}, {5, 0.0f}}},
        {"state", 0, false, {{5, 1.0f}, {6, 1.0f}, {6, 0.0f}, {1, 0.5f}, {3, 0.5f}, {4, 0.5f}, {5, 0.5f}, {5, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        manager.SetSmoothTransition(c.mSmooth);
        // The engine's call record accumulates, so without this a case would also see the pushes
        // of the one before.
        engine.ClearCalls();
        manager.InitBindingParamIdForSlot(0, c.mFlagBit);
        EXPECT_EQ(SetCalls(), c.mSets);
    }
}

TEST_F(BindingTest, EngineValuesAreReadBackWithoutWaiting)
{
    ASSERT_TRUE(ok);
    manager.InitBindingParamIdForSlot(0, 1);
    // "Listener" is the one parameter marked as engine listener, so it alone has an entry.
    ASSERT_EQ(manager.GetReadSnapshots()[0].mSaved.size(), 1u);
    EXPECT_EQ(manager.GetReadSnapshots()[0].mProcessorId, 0);
    PlugInHandler& handler = *manager.GetPluginSlots()[0].mHandler;
    // Set directly on the engine to a value other than the pushed 0.5, so a stale entry would be
    // noticed. 0.875 is exact in binary, which allows the plain comparison below.
    ASSERT_TRUE(handler.SetParameter(4, 0.875f));

    // Busy: the capture gives up at once and nothing is ready.
    manager.GetSnapshotLock(0).store(1);
    EXPECT_FALSE(manager.CaptureSlotEngineState(0));
    EXPECT_FALSE(manager.IsSnapshotReady());
    // Releases the lock taken above; with it held, the next capture would give up too.
    manager.GetSnapshotLock(0).store(0);

    EXPECT_TRUE(manager.CaptureSlotEngineState(0));
    EXPECT_TRUE(manager.IsSnapshotReady());
    EXPECT_FALSE(manager.CaptureSlotEngineState(1)); // no engine there
    // A capture fills the write list, so its value can be read from the read list after this swap.
    ASSERT_TRUE(manager.SwapEngineSnapshots());
    EXPECT_FALSE(manager.IsSnapshotReady());
    const auto& entry = manager.GetReadSnapshots()[0].mSaved.at(0);
    EXPECT_EQ(entry.mEngineIndex, 4);
    EXPECT_EQ(entry.mValue.GetFloat(), 0.875f);
    // Without a new capture there is nothing to publish, and the swap is refused instead of
    // bringing the old list back.
    EXPECT_FALSE(manager.SwapEngineSnapshots());
}

TEST_F(BindingTest, SlotOutOfRange)
{
    ASSERT_TRUE(ok);
    LogCapture log;
    InstrumentParamDesc& d = array.EnsureEntry(0);
    uint32_t localId = 0;
    ASSERT_TRUE(d.FindParamIdByName("Cutoff", localId));
    // The slot is checked before the descriptor is touched: "Cutoff" would bind to index 1 in slot
    // 0, but here it keeps the unbound -1.
    EXPECT_FALSE(manager.InitBindingParamId(3000000, 3, localId, d.GetDescriptor(localId), d));
    EXPECT_EQ(log.Count("parameters", CLog::kError, "InitBindingParamId: slot id out of range: 3"), 1);
    EXPECT_EQ(d.GetDescriptor(localId).mEngineParamIndex, -1);
}

namespace
{
// An owner whose internal parameters hold 256-byte blocks.
struct BlockOwner : SolvaneTest::HalfValuesOwner
{
    // Hands out a pointer into mBlock, not a copy, so it is valid as long as the owner lives and
    // the vector is not resized.
    void GetInternalParamData(uint32_t, uint64_t& size, const void*& data, bool& changed) override
    {
        changed = false;
        size = mBlock.size();
        data = mBlock.data();
    }
    void GetInternalParamData(uint32_t, uint64_t& size, const void*& data) override
    {
        size = mBlock.size();
        data = mBlock.data();
    }
    // Filled with 7 while the engine answers with 3, so the byte count in the test can tell the
    // engine's data from the owner's.
    std::vector<unsigned char> mBlock = std::vector<unsigned char>(256, 7);
};
}

// The read-back of an engine data value on the audio thread writes into the room the entry was
// given on the message thread, whatever size the engine answers: nothing is allocated or freed,
// also after the lists were swapped.
TEST(BindingReadBack, DataValuesAreWrittenInPlace)
{
    // The sizes are chosen around the storage rule of ParamValue. A 256-byte block set to 100
    // bytes would be replaced, as 256 > 200, and 10 bytes would move inline; either would touch
    // the heap if the entry were simply refilled with SetData().
    const struct
    {
        const char* mName;
        int32_t mReturned;
    } cases[] = {{"same size", 256}, {"less than half", 100}, {"inline size", 10}, {"empty", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ProcessorDescriptors::DestroyInstance();
        SolvaneTest::FakeEngineLibrary engine;
        ASSERT_TRUE(engine.Ready());
        // Index 2 is P2. The engine's declared size, the descriptor's default and the owner's
        // block all have 256 bytes, while the size of the answer varies by case.
        engine.Settings().mDataSize[2] = 256;
        engine.Settings().mDataReturned[2] = c.mReturned;
        ProcessorDescriptors::GetInstance()->AddDescriptor(SOLVANE_FAKE_ENGINE, "Fake", true);
        InstrumentParamDescArray array;
        InstrumentParamDesc& d = array.EnsureEntry(0);
        ParameterDescriptor block;
        block.mName = "Block";
        block.mEngineParamName = "P2";
        block.mEngineListener = true;
        block.mProcessorIndex = 0;
        block.mDefaultValue.SetData(nullptr, 256);
        d.AddDescriptor(InstrumentParamDesc::Kind::Internal, block, 0);
        InstrumentParamDescProxy proxy{&array};
        proxy.SetInstrumentIndexForSlot(0, 0);
        BlockOwner owner;
        PlugInsManager manager;
        manager.SetDescriptions(&proxy);
        ASSERT_TRUE(manager.Init(&owner) && manager.LoadPlugInsFactories());
        manager.InitBindingParamIdForSlot(0, 1);
        ASSERT_EQ(manager.GetWriteSnapshots()[0].mSaved.size(), 1u);

        // Two rounds, because the swap at the end of the first one exchanges the lists: both must
        // have room for the data.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            bool captured = false;
            std::size_t allocations = 0;
            std::size_t frees = 0;
            {
                // The inner scope holds nothing but the capture. The results go into plain
                // variables first, since assertions may allocate on their own.
                SolvaneTest::AllocationCounter counter;
                // This is a running total, so the frees of the capture are the difference between
                // two readings.
                const std::size_t freesBefore = SolvaneTest::ThreadFreeTotal();
                captured = manager.CaptureSlotEngineState(0);
                allocations = counter.Count();
                frees = SolvaneTest::ThreadFreeTotal() - freesBefore;
            }
            ASSERT_TRUE(captured);
            EXPECT_EQ(allocations, 0u);
            EXPECT_EQ(frees, 0u);
            const PlugInsManager::SnapshotEntry& entry = manager.GetWriteSnapshots()[0].mSaved[0];
            EXPECT_GE(entry.mValue.GetSize(), 256u) << "the room stays for a longer answer";
            // Taken outside the measured part, as a result of more than 16 bytes needs a heap
            // block. Value() has the length of the answer, while mValue keeps its full room.
            const ParamValue value = entry.Value();
            ASSERT_EQ(value.GetSize(), static_cast<uint64_t>(c.mReturned));
            const auto* bytes = static_cast<const unsigned char*>(value.GetData());
            EXPECT_EQ(std::count(bytes, bytes + c.mReturned, 3), c.mReturned) << "the engine's bytes";
            // The lists change places: the next capture writes into what was the read list.
            ASSERT_TRUE(manager.SwapEngineSnapshots());
        }
        ProcessorDescriptors::DestroyInstance();
    }
}
