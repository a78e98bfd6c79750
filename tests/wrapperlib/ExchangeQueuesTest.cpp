/*
 * Drives the rings, the pooled message queue and the sample FIFO from a single thread, so each
 * check sees an exact, repeatable state. The plain rings go through one shared routine that fills,
 * overfills and drains them. The pool is tested first by placing its two positions by hand, then
 * through real push, pop and release cycles, in which a popped message has to be released before
 * the next pop. Blocks from malloc that are pushed belong to the queue set from then on, and the
 * last queue tests check that they are freed or handed on.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessDataQueues.h"

#include "vezivarozedora/src/Drawing/SampleFifo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
using Velmora::Processor::DataPacket;
using Velmora::Processor::ParameterPacket;
using Velmora::Processor::VelmoraMIDIPacket;

// Bytes are not compared as a whole but member by member; the float is compared exactly, which
// works because packets are copied and never recalculated.
bool Same(const ParameterPacket& a, const ParameterPacket& b)
{
    return a.mId == b.mId && a.mSampleOffset == b.mSampleOffset && a.mValue == b.mValue;
}
// Compares the data pointers themselves, not the bytes behind them; that is enough here because
// Data passes a null pointer.
bool Same(const DataPacket& a, const DataPacket& b)
{
    return a.mId == b.mId && a.mSize == b.mSize && a.mData == b.mData;
}
// The fourth value of the packet, which Note sets to 0, takes no part in the comparison.
bool Same(const VelmoraMIDIPacket& a, const VelmoraMIDIPacket& b)
{
    return a.mStatus == b.mStatus && a.mData1 == b.mData1 && a.mData2 == b.mData2 &&
           a.mSampleOffset == b.mSampleOffset && a.mLength == b.mLength;
}

// Fills the ring to its capacity, checks that one more is refused and the ring unchanged, then
// that one pop makes room for exactly one more; elements come out in order.
template <typename T, typename Make>
void CheckRingCapacity(SpscRing<T>& ring, std::size_t capacity, Make make, const std::string& name)
{
    SCOPED_TRACE(name);
    // The expected capacity is a literal from the caller, so a resized ring fails here before the
    // loops run. An ASSERT leaves only this function; the calling test goes on with the next ring.
    ASSERT_EQ(ring.Capacity(), capacity);
    for (std::size_t i = 0; i < capacity; ++i)
        ASSERT_TRUE(ring.Push(make(i))) << "element " << i;
    EXPECT_FALSE(ring.HasRoom());
    // The refused element has its own index, so it would be noticed in the drain below if the ring
    // had stored it after all.
    EXPECT_FALSE(ring.Push(make(capacity)));
    EXPECT_EQ(ring.Size(), capacity);
    T first{};
    ASSERT_TRUE(ring.Pop(first));
    EXPECT_TRUE(Same(first, make(0)));
    // With a capacity of 512: 0 to 511 go in, 512 is refused, 0 comes out, 513 is accepted and 514
    // refused. The drain then has to give 1 to 511 followed by 513.
    EXPECT_TRUE(ring.Push(make(capacity + 1)));
    EXPECT_FALSE(ring.Push(make(capacity + 2)));
    // Drained in push order: 1 .. capacity - 1, then the late one.
    T item{};
    for (std::size_t i = 1; i < capacity; ++i)
    {
        ASSERT_TRUE(ring.Pop(item));
        ASSERT_TRUE(Same(item, make(i))) << "element " << i;
    }
    ASSERT_TRUE(ring.Pop(item));
    EXPECT_TRUE(Same(item, make(capacity + 1)));
    EXPECT_FALSE(ring.Pop(item));
}

ParameterPacket Param(std::size_t i)
{
    // The id alone tells the elements apart, as the offset repeats every 512. Half steps are exact
    // in a float at these sizes, so comparing with == holds.
    return ParameterPacket{static_cast<int32_t>(i), static_cast<int32_t>(i % 512), static_cast<float>(i) * 0.5f};
}
DataPacket Data(std::size_t i)
{
    // A null pointer means the element owns no memory, so packets can be popped and dropped
    // without a free.
    return DataPacket{static_cast<int32_t>(i), i * 3, nullptr};
}
VelmoraMIDIPacket Note(std::size_t i)
{
    // The key repeats every 128 elements; the sample offset carries the full index and keeps the
    // notes distinct.
    return VelmoraMIDIPacket{0x90, static_cast<uint8_t>(i % 128), 100, 0, static_cast<int32_t>(i), 3};
}

TEST(ExchangeQueues, EveryRingHoldsOneLessThanItsPlaces)
{
    ProcessDataQueues queues;
    for (uint32_t s = 0; s < ProcessDataQueues::kSetCount; ++s)
    {
        ProcessDataQueues::QueueSet& set = queues.Set(s);
        const std::string tag = " of set " + std::to_string(s);
        // Each check leaves its ring empty again, so the order of these calls does not matter.
        CheckRingCapacity(set.mParamInputQueue, 16384, Param, "mParamInputQueue" + tag);
        CheckRingCapacity(set.mMessageInputQueue, 4096, Data, "mMessageInputQueue" + tag);
        CheckRingCapacity(set.mDeferredParamQueue, 1792, Param, "mDeferredParamQueue" + tag);
        CheckRingCapacity(set.mMidiInputQueue, 1024, Note, "mMidiInputQueue" + tag);
        CheckRingCapacity(set.mMidiPendingQueue, 1024, Note, "mMidiPendingQueue" + tag);
        CheckRingCapacity(set.mParamOutputQueue, 512, Param, "mParamOutputQueue" + tag);
        CheckRingCapacity(set.mDataReleaseQueue, 4096, Data, "mDataReleaseQueue" + tag);
    }
}

TEST(ExchangeQueues, ListsStartWithUnusedIds)
{
    ProcessDataQueues queues;
    for (uint32_t s = 0; s < ProcessDataQueues::kSetCount; ++s)
    {
        ProcessDataQueues::QueueSet& set = queues.Set(s);
        // 0 is a valid id, so -1 marks an entry nobody has filled. Looking at both the first and
        // the last entry catches a fill that stops early.
        EXPECT_EQ(set.mParamList[0].mId, -1);
        EXPECT_EQ(set.mParamList[ProcessDataQueues::kParamListSize - 1].mId, -1);
        EXPECT_EQ(set.mDataList[ProcessDataQueues::kDataListSize - 1].mId, -1);
        EXPECT_EQ(set.mDataList[0].mData, nullptr);
    }
}

TEST(ExchangeQueues, FullParameterOutputRingIsRefusedAndLeftAsItWas)
{
    ProcessDataQueues queues;
    // 512 is the full capacity of the parameter output ring; the last argument picks the set.
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(queues.AddParameterPacketOnOutputQueue(Param(static_cast<std::size_t>(i)), 2));
    EXPECT_FALSE(queues.AddParameterPacketOnOutputQueue(Param(999), 2));
    EXPECT_EQ(queues.Set(2).mParamOutputQueue.Size(), 512u);
    // Other sets are not touched, and a set beyond the four is refused.
    EXPECT_TRUE(queues.AddParameterPacketOnOutputQueue(Param(1), 1));
    EXPECT_FALSE(queues.AddParameterPacketOnOutputQueue(Param(1), 4));
}

// One state of the pool, one request and the expected answer. The positions are byte offsets from
// the start of the pool.
struct PoolCase
{
    const char* name;
    uint64_t producer;
    uint64_t consumer;
    uint64_t size;
    int64_t start; // -1: the pool refuses
    // Not read when the pool refuses: the test then expects the producer to stay where it was.
    uint64_t producerAfter;
};

class ExchangePool : public ::testing::TestWithParam<PoolCase>
{
};

TEST_P(ExchangePool, PlacesOrRefusesTheMessage)
{
    const PoolCase& c = GetParam();
    ProcessDataQueues queues;
    auto& queue = queues.Set(0).mMessageOutputQueue;
    // Sets the state directly, without the pushes and pops that would lead to it, so edge
    // positions can be tested one at a time.
    queue.SetPositions(c.producer, c.consumer);
    void* at = queue.AllocateFromPool(c.size);
    if (c.start < 0)
    {
        EXPECT_EQ(at, nullptr);
        // A refusal has to leave the producer alone, or the bytes it skipped would never be
        // released by a message.
        EXPECT_EQ(queue.GetProducerPosition(), c.producer);
        return;
    }
    ASSERT_NE(at, nullptr);
    const auto offset = static_cast<const uint8_t*>(at) - queue.PoolBase();
    EXPECT_EQ(offset, c.start);
    EXPECT_EQ(queue.GetProducerPosition(), c.producerAfter);
    // A block is never split over the end of the pool. The tightest case starts at 32,768 and ends
    // at 32,768 + 8,192 = 40,960.
    EXPECT_LE(static_cast<uint64_t>(offset) + c.size, ProcessDataQueues::kPoolSize);
}

// Equal positions mean an empty pool, so a block behind the consumer has to end before it: from
// 100, 4,899 bytes end at 4,999 and pass, while 4,900 would reach the consumer at 5,000. A
// producer past 32,768 starts again at 0, but only if the consumer is not ahead of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangePool,
    ::testing::Values(PoolCase{"Empty", 0, 0, 100, 0, 100},
                      PoolCase{"LargestAtLastStart", 32768, 0, 8192, 32768, 40960},
                      PoolCase{"TooLargeNeverPooled", 0, 0, 8193, -1, 0},
                      PoolCase{"WrapsWhenItFitsBeforeConsumer", 33000, 4000, 3999, 0, 3999},
                      PoolCase{"WrapRefusedWhenItWouldReachConsumer", 33000, 4000, 4000, -1, 0},
                      PoolCase{"BehindConsumerFits", 100, 5000, 4899, 100, 4999},
                      PoolCase{"BehindConsumerMustLeaveAGap", 100, 5000, 4900, -1, 0},
                      PoolCase{"BehindConsumerPastLastStart", 32769, 40000, 10, -1, 0},
                      PoolCase{"AheadOfConsumerUpToLastStart", 32768, 32768, 1, 32768, 32769}),
    [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

// Pushes a pooled message of `size` bytes as the tear-down does.
OutputMessage PushPooled(ProcessDataQueues::MessageOutputQueue& queue, int32_t id, uint64_t size)
{
    OutputMessage message{id, 1, size, queue.AllocateFromPool(size)};
    EXPECT_NE(message.mData, nullptr);
    // Each byte gets the id as its value, so a reader can tell whose block it sees; ids have to
    // fit into one byte for that.
    std::memset(message.mData, id, size);
    EXPECT_TRUE(queue.Push(message));
    return message;
}

// The message thread's error, caught by the timer, as a text.
template <typename Call>
std::string LogicError(Call call)
{
    // Only logic errors are turned into text. Another exception type passes through and fails the
    // test.
    try
    {
        call();
    }
    catch (const std::logic_error& error)
    {
        return error.what();
    }
    return "no error";
}

TEST(ExchangeQueues, PooledMessagesAreReleasedInPopOrderOnly)
{
    ProcessDataQueues queues;
    auto& queue = queues.Set(1).mMessageOutputQueue;
    // The first message takes bytes 0 to 9 and the second 10 to 29, which gives the consumer
    // positions 10 and 30 checked below.
    PushPooled(queue, 1, 10);
    PushPooled(queue, 2, 20);
    OutputMessage first;
    OutputMessage second;
    ASSERT_TRUE(queue.Pop(first));
    // The second cannot be taken while the first still holds the pool.
    EXPECT_EQ(LogicError([&] { queue.Pop(second); }), "forgot to free");
    // The failed pop must leave the second message queued, as it is taken for real after the
    // release.
    EXPECT_EQ(queue.Size(), 1u);
    queue.Release(first);
    EXPECT_EQ(queue.GetConsumerPosition(), 10u);
    EXPECT_EQ(LogicError([&] { queue.Release(first); }), "double free");
    ASSERT_TRUE(queue.Pop(second));
    // Index 19 is the last byte of the 20-byte block, so this also shows that the block was filled
    // to its end.
    EXPECT_EQ(static_cast<const uint8_t*>(second.mData)[19], 2);
    // A message released out of place (here: the first again, after the second was taken).
    EXPECT_EQ(LogicError([&] { queue.Release(first); }), "double free");
    EXPECT_EQ(queue.GetConsumerPosition(), 10u) << "a refused release changes nothing";
    queue.Release(second);
    EXPECT_EQ(queue.GetConsumerPosition(), 30u);
    // A message without data has nothing to give back, which is told apart from a block given back
    // twice.
    EXPECT_EQ(LogicError([&] { queue.Release(OutputMessage{5, 0, 0, nullptr}); }), "invalid free");
}

TEST(ExchangeQueues, PopOfAMessageNotWhereTheConsumerIsRaisesAndKeepsIt)
{
    ProcessDataQueues queues;
    auto& queue = queues.Set(0).mMessageOutputQueue;
    PushPooled(queue, 1, 16);
    // The message lies at offset 0 while the consumer stands at 8, so the two disagree about which
    // block is the oldest.
    queue.SetPositions(16, 8); // the consumer believes 8 bytes are still in use
    OutputMessage message;
    try
    {
        queue.Pop(message);
        FAIL() << "popped a message the consumer did not expect";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "forgot to free");
    }
    EXPECT_EQ(queue.Size(), 1u);
}

TEST(ExchangeQueues, PoolWrapsAroundThroughPopAndRelease)
{
    // Messages of 8,000 bytes, popped and released after each push: the producer wraps past
    // 32,768 and the consumer follows it to offset 0, many times over.
    ProcessDataQueues queues;
    auto& queue = queues.Set(0).mMessageOutputQueue;
    // Five messages make a lap, at 0, 8,000, 16,000, 24,000 and 32,000. The producer then stands
    // at 40,000, past the last start, so the sixth goes to 0 again; 50 messages are ten laps.
    for (int i = 0; i < 50; ++i)
    {
        // The remainder keeps the id within a byte, as PushPooled uses it as the fill value.
        const OutputMessage pushed = PushPooled(queue, i % 100, 8000);
        OutputMessage popped;
        ASSERT_TRUE(queue.Pop(popped)) << i;
        EXPECT_EQ(popped.mData, pushed.mData);
        EXPECT_EQ(static_cast<const uint8_t*>(popped.mData)[7999], i % 100);
        queue.Release(popped);
        EXPECT_EQ(queue.GetConsumerPosition(), queue.GetProducerPosition()) << i;
    }
}

TEST(ExchangeQueues, ClearingASetFreesTheBytesItCarries)
{
    // The leak checker of the sanitizer build sees any block left behind.
    ProcessDataQueues queues;
    ProcessDataQueues::QueueSet& set = queues.Set(2);
    for (int i = 0; i < 3; ++i)
    {
        // A successful push hands the block over to the set, so the test never frees these
        // pointers itself.
        ASSERT_TRUE(set.mMessageInputQueue.Push(DataPacket{i, 16, std::malloc(16)}));
        ASSERT_TRUE(set.mDataReleaseQueue.Push(DataPacket{i, 16, std::malloc(16)}));
    }
    // This block comes from the heap and the next one from the pool, in the same queue. Clearing
    // has to tell them apart, because only the heap block may go to free.
    set.mMessageOutputQueue.Push(OutputMessage{7, 0, 32, std::malloc(32)});
    PushPooled(set.mMessageOutputQueue, 8, 64);
    set.mParamInputQueue.Push(Param(1));
    set.mMidiInputQueue.Push(Note(1));
    // The last argument decides whether MIDI is cleared along with the rest.
    queues.ClearSlotQueues(2, false);
    EXPECT_TRUE(set.mMessageInputQueue.Empty());
    EXPECT_TRUE(set.mDataReleaseQueue.Empty());
    EXPECT_EQ(set.mMessageOutputQueue.Size(), 0u);
    EXPECT_TRUE(set.mParamInputQueue.Empty());
    EXPECT_EQ(set.mMidiInputQueue.Size(), 1u) << "MIDI stays unless asked";
    queues.ClearSlotQueues(2, true);
    EXPECT_TRUE(set.mMidiInputQueue.Empty());
    // The pool is usable from where it stands.
    EXPECT_NE(set.mMessageOutputQueue.AllocateFromPool(100), nullptr);
}

TEST(ExchangeQueues, ConsumedBlocksTheReleaseRingCannotTakeAreKeptNotLostOrFreed)
{
    ProcessDataQueues queues;
    ProcessDataQueues::QueueSet& set = queues.Set(1);
    // Null placeholders fill the ring to the brim, so the next release finds no place; freeing
    // them later does nothing.
    for (uint32_t i = 0; i < set.mDataReleaseQueue.Capacity(); ++i)
        ASSERT_TRUE(set.mDataReleaseQueue.Push(DataPacket{0, 0, nullptr}));
    const DataPacket consumed[2] = {{3, 8, std::malloc(8)}, {4, 8, std::malloc(8)}};
    queues.ReleaseConsumedData(1, consumed, 2);
    EXPECT_EQ(set.mUnreleasedCount, 2u);
    EXPECT_EQ(queues.DataReleaseRoom(1), 0u);

    // The message thread takes one: one kept block goes, in order; a new one waits behind it.
    DataPacket popped{};
    // One place is free now: block 3 moves into the ring, 4 stays behind, and 5 queues up after
    // it.
    ASSERT_TRUE(set.mDataReleaseQueue.Pop(popped));
    const DataPacket later{5, 8, std::malloc(8)};
    queues.ReleaseConsumedData(1, &later, 1);
    EXPECT_EQ(set.mUnreleasedCount, 2u);
    EXPECT_EQ(set.mUnreleased[0].mId, 4);
    EXPECT_EQ(set.mUnreleased[1].mId, 5);

    // Room again: everything is sent, nothing is freed here.
    while (set.mDataReleaseQueue.Pop(popped))
        std::free(const_cast<void*>(popped.mData));
    // The ring is empty, yet the two kept blocks already claim places in it, so they are taken off
    // the room reported.
    EXPECT_EQ(queues.DataReleaseRoom(1), set.mDataReleaseQueue.Capacity() - 2);
    // With no new blocks, the call does nothing but send the kept ones.
    queues.ReleaseConsumedData(1, nullptr, 0);
    EXPECT_EQ(set.mUnreleasedCount, 0u);
    std::vector<int32_t> ids;
    while (set.mDataReleaseQueue.Pop(popped))
    {
        ids.push_back(popped.mId);
        std::free(const_cast<void*>(popped.mData));
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 5}));

    // Blocks still kept when the set is cleared are freed with it (the leak checker watches).
    for (uint32_t i = 0; i < set.mDataReleaseQueue.Capacity(); ++i)
        ASSERT_TRUE(set.mDataReleaseQueue.Push(DataPacket{0, 0, nullptr}));
    const DataPacket last{6, 8, std::malloc(8)};
    queues.ReleaseConsumedData(1, &last, 1);
    ASSERT_EQ(set.mUnreleasedCount, 1u);
    queues.ClearSlotQueues(1, true);
    EXPECT_EQ(set.mUnreleasedCount, 0u);
}

TEST(SampleFifo, WritesWhatFitsAndReadsItBackAcrossTheEnd)
{
    // 0.2 s at 44,100 Hz.
    Velmora::VeziVarozedOra::SampleFifo fifo(8821);
    std::vector<float> block(512);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<float>(i);
    std::size_t total = 0;
    // Stops at exactly 100 free places: 17 full blocks make 8,704 samples, and the last write is
    // cut to 16, which gives 8,720.
    while (fifo.FreeRoom() > 100)
        total += fifo.Write(block.data(), std::min<std::size_t>(512, fifo.FreeRoom() - 100));
    EXPECT_EQ(fifo.FreeRoom(), 100u);
    EXPECT_EQ(fifo.Write(block.data(), 512), 100u);
    EXPECT_EQ(fifo.FreeRoom(), 0u);
    total += 100;
    EXPECT_EQ(total, 8820u);
    std::vector<float> out(10000);
    EXPECT_EQ(fifo.Read(out.data(), out.size()), 8820u);
    // Wrapping: write 300, read 300, many times; the values come back as written.
    for (int round = 0; round < 40; ++round)
    {
        ASSERT_EQ(fifo.Write(block.data() + round, 300), 300u);
        ASSERT_EQ(fifo.Read(out.data(), 300), 300u);
        ASSERT_EQ(out[0], static_cast<float>(round));
        ASSERT_EQ(out[299], static_cast<float>(round + 299));
    }
}
}
