/*
 * Holds the queue sets that carry parameters, MIDI and data blocks between the audio side and the
 * message thread. Outgoing messages keep their bytes in a circular pool that is given back
 * strictly in order, with heap blocks as the exception. Data blocks that the audio side has
 * consumed return through a release ring, with a waiting list behind it, so that they are freed
 * elsewhere. ClearSlotQueues empties a set and frees whatever its queues still own.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessDataQueues.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"

#include <cstdlib>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using Processor::DataPacket;
using Processor::ParameterPacket;
using Processor::VelmoraMIDIPacket;

ProcessDataQueues::MessageOutputQueue::MessageOutputQueue()
    : mRing(kMessageOutputPlaces), mPool(new uint8_t[kPoolSize]())
{
}

// Hands out one contiguous piece, or null when the size is over the limit or the room is short.
// Only the start is compared with kPoolLastStart, so that constant plus kPoolMaxMessage must not
// exceed kPoolSize.
void* ProcessDataQueues::MessageOutputQueue::AllocateFromPool(uint64_t size) noexcept
{
    if (size > kPoolMaxMessage)
        return nullptr;
    const uint64_t p = mProducer.load(std::memory_order_relaxed);
    const uint64_t c = mConsumer.load(std::memory_order_acquire);
    uint64_t start = 0;
    // Equal positions mean an empty pool, so the producer may never catch up with the consumer.
    // With p = 100 and c = 160, a size of 59 fits but 60 is refused.
    if (p < c)
    {
        // Wrapped: the free room lies between the producer and the consumer.
        if (p > kPoolLastStart || p + size >= c)
            return nullptr;
        start = p;
    }
    else if (p <= kPoolLastStart)
    {
        start = p;
    }
    else
    {
        // Too near the end, so the message starts over at 0 and must stay below the consumer: with
        // c = 40, 39 bytes fit and 40 do not.
        if (size >= c)
            return nullptr;
        start = 0;
    }
    // Relaxed order is enough, as Pop and Release find the block through the ring and never read
    // this position.
    mProducer.store(start + size, std::memory_order_relaxed);
    return mPool.get() + start;
}

// A pool message must be released before the next one is popped, because the front has to lie
// exactly at the consumer position. The check throws before anything is removed, so the message
// stays queued.
bool ProcessDataQueues::MessageOutputQueue::Pop(OutputMessage& message)
{
    const OutputMessage* front = mRing.Front();
    if (front == nullptr)
        return false;
    if (front->mFromPool != 0)
    {
        const uint64_t c = mConsumer.load(std::memory_order_relaxed);
        // Mirrors the allocator's rule: a position past kPoolLastStart means that the next block
        // begins at 0.
        const uint8_t* expected = mPool.get() + (c <= kPoolLastStart ? c : 0);
        if (static_cast<const uint8_t*>(front->mData) != expected)
            throw std::logic_error("forgot to free");
    }
    message = *front;
    mRing.DropFront();
    return true;
}

void ProcessDataQueues::MessageOutputQueue::Release(const OutputMessage& message)
{
    if (message.mData == nullptr)
        throw std::logic_error("invalid free");
    if (message.mFromPool == 0)
    {
        std::free(message.mData);
        return;
    }
    // Releasing 60 bytes at position 40 moves the consumer to 100, so a second release of that
    // block no longer matches and throws. The release order lets AllocateFromPool reuse the bytes
    // only after the reader is done with them.
    const uint64_t c = mConsumer.load(std::memory_order_relaxed);
    const uint8_t* at = static_cast<const uint8_t*>(message.mData);
    if (c <= kPoolLastStart && at == mPool.get() + c)
        mConsumer.exchange(c + message.mSize, std::memory_order_acq_rel);
    else if (c > kPoolLastStart && at == mPool.get())
        mConsumer.exchange(message.mSize, std::memory_order_acq_rel);
    else
        throw std::logic_error("double free");
}

void ProcessDataQueues::MessageOutputQueue::DrainAll() noexcept
{
    // Every queued message is let go whatever the pool's bookkeeping says: heap blocks are freed
    // and the pool starts over empty.
    while (const OutputMessage* front = mRing.Front())
    {
        if (front->mFromPool == 0)
            std::free(front->mData);
        mRing.DropFront();
    }
    // Moving the consumer onto the producer is what makes the pool empty, so the audio side must
    // not be allocating meanwhile.
    mConsumer.store(mProducer.load(std::memory_order_relaxed), std::memory_order_release);
}

// Nothing is compared with the ring: if a pool message is queued, the next Pop throws unless the
// consumer matches its block.
void ProcessDataQueues::MessageOutputQueue::SetPositions(uint64_t producer, uint64_t consumer) noexcept
{
    mProducer.store(producer, std::memory_order_relaxed);
    mConsumer.store(consumer, std::memory_order_release);
}

ProcessDataQueues::QueueSet::QueueSet()
    : mParamList(new ParameterPacket[kParamListSize]),
      mDataList(new DataPacket[kDataListSize]),
      mMidiInputList(new VelmoraMIDIPacket[kMidiInputListSize]()),
      mMidiOutputList(new VelmoraMIDIPacket[kMidiOutputListSize]()),
      mUnreleased(new DataPacket[kDataListSize])
{
    for (uint32_t i = 0; i < kParamListSize; ++i)
        mParamList[i] = ParameterPacket{-1, 0, 0.0f};
    for (uint32_t i = 0; i < kDataListSize; ++i)
        mDataList[i] = DataPacket{-1, 0, nullptr};
}

// Destroying the sample history needs the complete SampleHistoryBuffer type, which is included
// here.
ProcessDataQueues::QueueSet::~QueueSet() = default;

ProcessDataQueues::ProcessDataQueues()
{
    for (auto& set : mSets)
        set = std::make_unique<QueueSet>();
}

ProcessDataQueues::~ProcessDataQueues()
{
    // The packets hold raw pointers to heap blocks, so the queues are emptied before the sets go
    // away.
    for (uint32_t set = 0; set < kSetCount; ++set)
        ClearSlotQueues(set, true);
}

// False means a bad set or a full ring, and the packet is not kept for a later try.
bool ProcessDataQueues::AddParameterPacketOnOutputQueue(const ParameterPacket& packet, uint32_t set) noexcept
{
    if (set >= kSetCount)
        return false;
    if (mSets[set]->mParamOutputQueue.Push(packet))
        return true;
    if (mAudioEvents != nullptr)
        mAudioEvents->Record(AudioThreadEvents::kParamOutputFull, set);
    else
        VELMORA_LOG("parameters", CLog::kError, "No more space available in the parameter output queue");
    return false;
}

std::size_t ProcessDataQueues::DataReleaseRoom(uint32_t set) const noexcept
{
    if (set >= kSetCount)
        return 0;
    const QueueSet& s = *mSets[set];
    const std::size_t free = s.mDataReleaseQueue.Capacity() - s.mDataReleaseQueue.Size();
    // Waiting blocks will need ring places first: 10 free places and 3 waiting leave room for 7.
    // The comparison keeps the unsigned subtraction from wrapping.
    return free > s.mUnreleasedCount ? free - s.mUnreleasedCount : 0;
}

void ProcessDataQueues::ReleaseConsumedData(uint32_t set, const DataPacket* data, uint32_t count) noexcept
{
    if (set >= kSetCount)
        return;
    QueueSet& s = *mSets[set];
    uint32_t kept = 0;
    // Retries the waiting blocks and closes the gaps in place. If only the first of three gets
    // through, the other two move to places 0 and 1. A call with no new data still does this.
    for (uint32_t i = 0; i < s.mUnreleasedCount; ++i)
    {
        if (!s.mDataReleaseQueue.Push(s.mUnreleased[i]))
            s.mUnreleased[kept++] = s.mUnreleased[i];
    }
    s.mUnreleasedCount = kept;
    for (uint32_t i = 0; data != nullptr && i < count; ++i)
    {
        // New blocks enter the ring only when none are waiting, so they do not overtake older
        // ones.
        if (s.mUnreleasedCount == 0 && s.mDataReleaseQueue.Push(data[i]))
            continue;
        if (s.mUnreleasedCount < kDataListSize)
        {
            s.mUnreleased[s.mUnreleasedCount++] = data[i];
            continue;
        }
        // Only reachable when blocks were taken without the room DataReleaseRoom reports: the
        // block cannot be freed on this thread, so it is reported and left.
        if (mAudioEvents != nullptr)
            mAudioEvents->Record(AudioThreadEvents::kDataReleaseFull, set);
        else
            VELMORA_LOG("process", CLog::kError, "data release ring full");
    }
}

// Takes from queues of both directions, so no other thread may be using the set meanwhile.
void ProcessDataQueues::ClearSlotQueues(uint32_t set, bool withMidi)
{
    if (set >= kSetCount)
        return;
    QueueSet& s = *mSets[set];
    DataPacket data{};
    // A block still queued here was never consumed, so this is its last owner. The same holds for
    // the release ring and the waiting list below.
    while (s.mMessageInputQueue.Pop(data))
        std::free(const_cast<void*>(data.mData));
    while (s.mDataReleaseQueue.Pop(data))
        std::free(const_cast<void*>(data.mData));
    for (uint32_t i = 0; i < s.mUnreleasedCount; ++i)
        std::free(const_cast<void*>(s.mUnreleased[i].mData));
    s.mUnreleasedCount = 0;
    ParameterPacket packet{};
    // Parameter and MIDI packets own no memory, so popping them is enough.
    while (s.mParamInputQueue.Pop(packet)) {}
    while (s.mDeferredParamQueue.Pop(packet)) {}
    if (withMidi)
    {
        VelmoraMIDIPacket midi{};
        while (s.mMidiInputQueue.Pop(midi)) {}
        while (s.mMidiPendingQueue.Pop(midi)) {}
    }
    s.mMessageOutputQueue.DrainAll();
    while (s.mParamOutputQueue.Pop(packet)) {}
}
}
