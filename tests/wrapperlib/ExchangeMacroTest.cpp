#include "ExchangeTestRig.h"
#include "MacroTestRig.h"

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "engine/LockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using namespace SolvaneTest;
using namespace std::chrono_literals;

// Slot 0 of an instrument with one macro of three mapping columns, whose destinations, macro
// and hardware control are bound to an engine, and the exchange in front of that engine with a
// mapping manager behind the controller.
class ExchangeMacro : public ::testing::Test
{
protected:
    ExchangeMacro() : ExchangeMacro(3, 4) {}
    // A macro of that many mapping columns over that many destinations.
    ExchangeMacro(int columns, int destinations)
        : macros(1, columns, destinations, 3), controller(macros.Proxy()), factory(destinations + 12)
    {
        InstrumentParamDesc& description = macros.Description();
        int32_t engineIndex = 0;
        auto bind = [&](int32_t id, int32_t index) {
            description.GetDescriptor(static_cast<uint32_t>(id)).mProcessorIndex = 7;
            description.SetDescriptorPlugInsBinding(static_cast<uint32_t>(id), index);
        };
        for (int32_t destination : macros.mDestinations)
            bind(destination, engineIndex++);
        mMacro = macros.mMacros[0];
        mMacroEngineIndex = engineIndex;
        bind(mMacro, engineIndex++);
        description.GetDescriptor(static_cast<uint32_t>(mMacro)).mMappingRoles |= ParameterDescriptor::kMapAssignable;
        bind(macros.mHardware, engineIndex++);
        handler = std::make_unique<PlugInHandler>("engine0", &factory);
        handler->Initialize(nullptr, false);
        engines[0] = ProcessDataManager::SlotEngine{handler.get(), 7, &state};
        controller.mMapping = &macros.Manager();
        macros.Start();
    }

    // After the mappings are made: the audio tables and the exchange's mirrors, as the
    // controller prepares them before processing.
    void Begin()
    {
        macros.Manager().PublishAudioTables();
        // The controller's values of every float parameter, mapping amounts and curves included:
        // the exchange's mirrors start from them.
        for (bool internal : {false, true})
        {
            const std::size_t count = internal ? macros.Proxy().GetInternalParamCount(0)
                                               : macros.Proxy().GetVstParamCount(0);
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint32_t id = ParamIds::MakeParamId(0, i, internal);
                const ParamInterface* param = macros.Params().GetParamInterface(id);
                if (param != nullptr && param->GetValue()->IsFloat())
                    controller.SetValue(id, param->GetValue()->GetFloat());
            }
        }
        manager.SetUp(&controller);
        manager.SetUpSlot(0);
    }

    std::vector<Proc::ParameterPacket> Block()
    {
        record = Proc::MakeProcessData();
        uint32_t gate = 0;
        manager.SetUpVelmoraProcessData(host.mData, record, 0, Engines(), handler.get(), true, gate);
        return {record.mParams, record.mParams + record.mParamCount};
    }

    ProcessDataManager::EngineList Engines() const { return {engines.data(), 1}; }
    uint32_t Dest(int d) const { return static_cast<uint32_t>(macros.mDestinations[static_cast<std::size_t>(d)]); }

    MacroRig macros;
    ExchangeController controller;
    NamedParamsFactory factory;
    std::unique_ptr<PlugInHandler> handler;
    std::atomic<int32_t> state{0};
    std::array<ProcessDataManager::SlotEngine, 1> engines{};
    ProcessDataManager manager;
    ExchangeHostBlock host;
    Proc::VelmoraProcessData record{};
    int32_t mMacro = -1;
    int32_t mMacroEngineIndex = -1;
};

using Expected = std::vector<std::tuple<int32_t, int32_t, float>>;

void ExpectPackets(const std::vector<Proc::ParameterPacket>& packets, const Expected& expected)
{
    ASSERT_EQ(packets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(packets[i].mId, std::get<0>(expected[i])) << "place " << i;
        EXPECT_EQ(packets[i].mSampleOffset, std::get<1>(expected[i])) << "place " << i;
        EXPECT_FLOAT_EQ(packets[i].mValue, std::get<2>(expected[i])) << "place " << i;
    }
}

TEST_F(ExchangeMacro, AutomatedMacroSendsEveryTargetAtEveryPointOfTheBlock)
{
    // Amounts 0.75, 0.25 and 1.0 move a destination by +0.5, -0.5 and +1 times the macro value,
    // from its base 0.5.
    macros.Map(0, 0, static_cast<int32_t>(Dest(0)), 0.75f);
    macros.Map(0, 1, static_cast<int32_t>(Dest(2)), 0.25f);
    macros.Map(0, 2, static_cast<int32_t>(Dest(1)), 1.0f);
    Begin();
    host.Point(static_cast<uint32_t>(mMacro), 5, 0.2);
    host.Point(static_cast<uint32_t>(mMacro), 40, 0.6);
    // The macro's own two packets, then each target's packets together, one per point.
    ExpectPackets(Block(), {{mMacroEngineIndex, 5, 0.2f},
                            {mMacroEngineIndex, 40, 0.6f},
                            {0, 5, 0.6f},
                            {0, 40, 0.8f},
                            {2, 5, 0.4f},
                            {2, 40, 0.2f},
                            {1, 5, 0.7f},
                            {1, 40, 1.0f}});
    // The mirrors hold the last point's values.
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(0)), 0.8f);
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(2)), 0.2f);
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(1)), 1.0f);
}

TEST_F(ExchangeMacro, TargetsMoveFromTheirBaseValueNotFromWhereTheLastBlockLeftThem)
{
    macros.Map(0, 0, static_cast<int32_t>(Dest(0)), 0.75f);
    // The macro was moved in the editor once: the manager keeps Dest1's base value, 0.5.
    macros.Manager().ApplyMacroChange(mMacro, 0.0f);
    Begin();
    host.Point(static_cast<uint32_t>(mMacro), 0, 1.0);
    ExpectPackets(Block(), {{mMacroEngineIndex, 0, 1.0f}, {0, 0, 1.0f}});
    host.Clear();
    host.Point(static_cast<uint32_t>(mMacro), 0, 0.4);
    ExpectPackets(Block(), {{mMacroEngineIndex, 0, 0.4f}, {0, 0, 0.7f}});
}

TEST_F(ExchangeMacro, ATargetWithoutAPacketLeavesAnUnusedIdInItsPlace)
{
    // Dest2 is bound to an engine parameter the engine does not have: no packet can be built.
    macros.Description().SetDescriptorPlugInsBinding(Dest(1), 50);
    macros.Map(0, 0, static_cast<int32_t>(Dest(0)), 0.75f);
    macros.Map(0, 1, static_cast<int32_t>(Dest(1)), 0.75f);
    Begin();
    // An earlier block leaves packets of Dest1 in the list places the expansion will use.
    for (int32_t offset = 0; offset < 6; ++offset)
        host.Point(Dest(0), offset, 0.1);
    ASSERT_EQ(Block().size(), 6u);
    host.Clear();
    host.Point(static_cast<uint32_t>(mMacro), 3, 0.2);
    host.Point(static_cast<uint32_t>(mMacro), 9, 0.4);
    // Dest1's mirror was left at 0.1, its base here.
    ExpectPackets(Block(), {{mMacroEngineIndex, 3, 0.2f},
                            {mMacroEngineIndex, 9, 0.4f},
                            {0, 3, 0.2f},
                            {0, 9, 0.3f},
                            {-1, 3, 0.0f},
                            {-1, 9, 0.0f}});
}

TEST_F(ExchangeMacro, TargetsThatDoNotFitTheListAreRefusedTogether)
{
    macros.Map(0, 0, static_cast<int32_t>(Dest(0)), 0.75f);
    macros.Map(0, 1, static_cast<int32_t>(Dest(1)), 0.75f);
    macros.Map(0, 2, static_cast<int32_t>(Dest(2)), 0.75f);
    Begin();
    auto& queue = manager.GetQueues().Set(0).mParamInputQueue;
    for (int i = 0; i < 16380; ++i)
        ASSERT_TRUE(queue.Push(Proc::ParameterPacket{3, 0, 0.5f}));
    host.Point(static_cast<uint32_t>(mMacro), 1, 0.2);
    host.Point(static_cast<uint32_t>(mMacro), 2, 0.4);
    LogCapture log;
    const auto packets = Block();
    ASSERT_EQ(packets.size(), 16382u);
    EXPECT_EQ(packets[16380].mId, mMacroEngineIndex);
    EXPECT_EQ(packets[16381].mSampleOffset, 2);
    EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing: " << (log.Lines().empty() ? "" : log.Lines()[0]);
    manager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("process", CLog::kError,
                        "too many param messages in input, overflow, mappable param Macro1 ignored"),
              1);
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(0)), 0.5f) << "a refused target keeps its mirror";
}

// More points in one block than the expansion keeps (128), and more targets than it moves (100):
// what is dropped is reported by the timer, once per block in which a cap bit, and never from
// the audio thread.
class ExchangeWideMacro : public ExchangeMacro
{
protected:
    ExchangeWideMacro() : ExchangeMacro(102, 102) {}
};

TEST_F(ExchangeWideMacro, CapsThatBiteAreReportedOncePerBlock)
{
    for (int column = 0; column < 102; ++column)
        macros.Map(0, column, static_cast<int32_t>(Dest(column)), 0.75f);
    Begin();
    ParameterChanges many(4, 256);
    host.mData.inputParameterChanges = &many;
    host.mData.numSamples = 256;
    const auto point = [&](int32_t offset, double value) {
        Steinberg::int32 index = 0;
        IParamValueQueue* queue = many.addParameterData(static_cast<uint32_t>(mMacro), index);
        ASSERT_NE(queue, nullptr);
        queue->addPoint(offset, value, index);
    };
    const struct
    {
        int mPoints;
        int mBlocks;
        bool mPointsCapped;
    } cases[] = {{2, 1, false}, {2, 3, false}, {130, 1, true}, {128, 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mPoints << " points, " << c.mBlocks << " blocks");
        LogCapture log;
        for (int b = 0; b < c.mBlocks; ++b)
        {
            many.clearQueue();
            for (int p = 0; p < c.mPoints; ++p)
                point(p, 0.1 + 0.005 * p);
            const auto packets = Block();
            // The macro's own points all reach the engine; its targets at most 100 of them.
            EXPECT_GE(packets.size(), static_cast<std::size_t>(c.mPoints));
        }
        EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing: " << (log.Lines().empty() ? "" : log.Lines()[0]);
        manager.ReportAudioThreadEvents();
        const std::string times = c.mBlocks > 1 ? " (" + std::to_string(c.mBlocks) + " times" : "";
        EXPECT_EQ(log.Count("process", CLog::kWarning, "macro parameter Macro1: more than 100 targets, the others were not moved" + times), 1);
        EXPECT_EQ(log.Count("process", CLog::kWarning, "macro parameter Macro1: more than 128 points in one block"),
                  c.mPointsCapped ? 1 : 0);
        EXPECT_EQ(log.Lines().size(), c.mPointsCapped ? 2u : 1u);
        manager.ReportAudioThreadEvents();
        EXPECT_EQ(log.Lines().size(), c.mPointsCapped ? 2u : 1u) << "each report tells only what is new";
    }
}

TEST_F(ExchangeMacro, ASingleMappingSourceCarriesItsDestinationsMirror)
{
    // The hardware control has one mapping; pointing it at Dest3 makes Dest3's mirror follow it,
    // so a macro that moves Dest3 later starts from there.
    ASSERT_TRUE(macros.Manager().SetSelectorDestination(macros.mHardwareSelector, 0, static_cast<int32_t>(Dest(2))));
    Begin();
    host.Point(static_cast<uint32_t>(macros.mHardware), 12, 0.9);
    const auto packets = Block();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].mSampleOffset, 12);
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(static_cast<uint32_t>(macros.mHardware)), 0.9f);
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(2)), 0.9f);
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(1)), 0.5f) << "other destinations stay";

    // Unmapped again: nothing else moves.
    ASSERT_TRUE(macros.Manager().SetSelectorDestination(macros.mHardwareSelector, 0, -1));
    macros.Manager().PublishAudioTables();
    host.Clear();
    host.Point(static_cast<uint32_t>(macros.mHardware), 0, 0.3);
    Block();
    EXPECT_FLOAT_EQ(manager.GetMirrorValue(Dest(2)), 0.9f);
}

TEST_F(ExchangeMacro, ABlockWithMacroAutomationAllocatesAndLocksNothing)
{
    macros.Map(0, 0, static_cast<int32_t>(Dest(0)), 0.75f);
    macros.Map(0, 1, static_cast<int32_t>(Dest(1)), 0.25f);
    macros.Map(0, 2, static_cast<int32_t>(Dest(2)), 1.0f);
    macros.Curve(0, 1, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}});
    ASSERT_TRUE(macros.Manager().SetSelectorDestination(macros.mHardwareSelector, 0, static_cast<int32_t>(Dest(3))));
    macros.Manager().ApplyMacroChange(mMacro, 0.3f);
    Begin();
    auto block = [&](int round) {
        host.Clear();
        for (int p = 0; p < 8; ++p)
            host.Point(static_cast<uint32_t>(mMacro), p * 8, static_cast<double>((round * 8 + p) % 17) / 16.0);
        host.Point(static_cast<uint32_t>(macros.mHardware), round % 64, 0.25);
        host.Point(Dest(3), 0, 0.5);
        record = Proc::MakeProcessData();
        uint32_t gate = 0;
        manager.SetUpVelmoraProcessData(host.mData, record, 0, Engines(), handler.get(), true, gate);
        return record.mParamCount;
    };
    ASSERT_EQ(block(0), 8u + 8u * 3u + 2u);
    for (int round = 1; round < 10; ++round)
    {
        std::size_t allocations = 0;
        std::size_t locks = 0;
        std::size_t packets = 0;
        {
            LockCounter lockCounter;
            AllocationCounter counter;
            packets = block(round);
            allocations = counter.Count();
            locks = lockCounter.Count();
        }
        EXPECT_EQ(packets, 34u);
        EXPECT_EQ(allocations, 0u) << "block " << round;
        EXPECT_EQ(locks, 0u) << "block " << round;
    }
}

// The editor re-maps the macro over and over while the audio thread expands host automation of
// it: every block sees one whole table, the old or the new one (one target, Dest1 or Dest3),
// never a mix or a table being torn down; the thread sanitizer build watches the swap.
TEST_F(ExchangeMacro, RemappingWhileTheAudioThreadExpandsSeesWholeTables)
{
    macros.Map(0, 0, static_cast<int32_t>(Dest(0)), 0.75f);
    Begin();
    std::atomic<bool> stop{false};
    std::atomic<int> remaps{0};
    std::thread editor([&] {
        int k = 0;
        while (!stop.load())
        {
            // Column 1 alternates between Dest1 and Dest3.
            const bool toFirst = (++k % 2) == 0;
            macros.Manager().SetSelectorDestination(macros.mColumns[0][0].selector, 0,
                                                    static_cast<int32_t>(Dest(toFirst ? 0 : 2)));
            macros.Manager().PublishAudioTables();
            ++remaps;
            std::this_thread::sleep_for(300us);
        }
    });
    int blocks = 0;
    int bad = 0;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    ExchangeHostBlock audioHost;
    while (std::chrono::steady_clock::now() < end)
    {
        audioHost.Clear();
        audioHost.Point(static_cast<uint32_t>(mMacro), 0, 0.5);
        Proc::VelmoraProcessData audioRecord = Proc::MakeProcessData();
        uint32_t gate = 0;
        manager.SetUpVelmoraProcessData(audioHost.mData, audioRecord, 0, Engines(), handler.get(), true, gate);
        // The macro, then exactly one target, moved up by 0.5 x 0.5 from a base of at least 0.5.
        const bool whole = audioRecord.mParamCount == 2 && audioRecord.mParams[0].mId == mMacroEngineIndex &&
                           (audioRecord.mParams[1].mId == 0 || audioRecord.mParams[1].mId == 2) &&
                           audioRecord.mParams[1].mValue > 0.5f;
        if (!whole)
            ++bad;
        ++blocks;
    }
    stop = true;
    editor.join();
    EXPECT_GT(blocks, 100);
    EXPECT_GT(remaps.load(), 100);
    EXPECT_EQ(bad, 0);
}
}
