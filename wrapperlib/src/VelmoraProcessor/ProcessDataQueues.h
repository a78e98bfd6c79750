#pragma once

#include "processorinterface/ProcessorInterface.h"
#include "wrapperlib/src/VelmoraProcessor/AudioThreadEvents.h"
#include "wrapperlib/src/VelmoraProcessor/SpscRing.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class SampleHistoryBuffer;
}

namespace Velmora::WrapperLib
{
// An engine data change on its way from the audio thread to the controller. Its bytes lie in the
// queue's byte pool (mFromPool 1) or in a C-heap block (0); the timer releases them.
struct OutputMessage
{
    int32_t mParamId = -1;
    uint8_t mFromPool = 0;
    uint64_t mSize = 0;
    void* mData = nullptr;
};

// The preallocated exchange block of one plug-in instance: per queue set (engine slots 0-2 and a
// spare set 3) the per-block packet lists handed to the engines and the single-producer
// single-consumer rings between the message thread and the audio thread. Everything is allocated
// by the constructor; nothing is resized afterwards.
class ProcessDataQueues
{
public:
    static constexpr uint32_t kSetCount = 4;
    static constexpr uint32_t kParamListSize = 16384;
    static constexpr uint32_t kDataListSize = 4096;
    static constexpr uint32_t kMidiInputListSize = 1024;
    static constexpr uint32_t kMidiOutputListSize = 256;
    static constexpr uint32_t kMessageInputPlaces = 4097;
    static constexpr uint32_t kParamInputPlaces = 16385;
    static constexpr uint32_t kDeferredParamPlaces = 1793;
    static constexpr uint32_t kMidiQueuePlaces = 1025;
    static constexpr uint32_t kMessageOutputPlaces = 513;
    static constexpr uint32_t kParamOutputPlaces = 513;
    static constexpr uint32_t kDataReleasePlaces = 4097;

    static constexpr uint64_t kPoolSize = 40961;
    static constexpr uint64_t kPoolLastStart = 32768;
    static constexpr uint64_t kPoolMaxMessage = 8192;

    // The engine data changes of one set, with their byte pool. The audio thread owns the
    // producer position, the message thread the consumer position.
    class MessageOutputQueue
    {
    public:
        MessageOutputQueue();

        // Audio thread. Room in the pool for size bytes, or null when the pool refuses.
        void* AllocateFromPool(uint64_t size) noexcept;
        // Audio thread.
        bool Push(const OutputMessage& message) noexcept { return mRing.Push(message); }
        bool HasRoom() const noexcept { return mRing.HasRoom(); }

        // Message thread, strictly in queue order. Pop throws std::logic_error "forgot to free"
        // when a pooled message is not where the consumer expects it (the message stays queued);
        // Release throws "invalid free" or "double free" and changes nothing.
        bool Pop(OutputMessage& message);
        void Release(const OutputMessage& message);

        // Pops and lets go of every message; both threads idle.
        void DrainAll() noexcept;

        std::size_t Size() const noexcept { return mRing.Size(); }
        uint64_t GetProducerPosition() const noexcept { return mProducer.load(std::memory_order_relaxed); }
        uint64_t GetConsumerPosition() const noexcept { return mConsumer.load(std::memory_order_acquire); }
        // Tests and set-up only, with both threads idle.
        void SetPositions(uint64_t producer, uint64_t consumer) noexcept;
        const uint8_t* PoolBase() const noexcept { return mPool.get(); }

    private:
        SpscRing<OutputMessage> mRing;
        std::unique_ptr<uint8_t[]> mPool;
        std::atomic<uint64_t> mProducer{0};
        alignas(64) std::atomic<uint64_t> mConsumer{0};
    };

    struct QueueSet
    {
        QueueSet();

        std::unique_ptr<Processor::ParameterPacket[]> mParamList;
        std::unique_ptr<Processor::DataPacket[]> mDataList;
        std::unique_ptr<Processor::VelmoraMIDIPacket[]> mMidiInputList;
        std::unique_ptr<Processor::VelmoraMIDIPacket[]> mMidiOutputList;
        SpscRing<Processor::DataPacket> mMessageInputQueue{kMessageInputPlaces};
        SpscRing<Processor::ParameterPacket> mParamInputQueue{kParamInputPlaces};
        SpscRing<Processor::ParameterPacket> mDeferredParamQueue{kDeferredParamPlaces};
        SpscRing<Processor::VelmoraMIDIPacket> mMidiInputQueue{kMidiQueuePlaces};
        SpscRing<Processor::VelmoraMIDIPacket> mMidiPendingQueue{kMidiQueuePlaces};
        MessageOutputQueue mMessageOutputQueue;
        SpscRing<Processor::ParameterPacket> mParamOutputQueue{kParamOutputPlaces};
        SpscRing<Processor::DataPacket> mDataReleaseQueue{kDataReleasePlaces};
        std::vector<std::unique_ptr<VeziVarozedOra::SampleHistoryBuffer>> mSampleHistory;
        // Consumed data blocks the release ring could not take yet (audio thread); retried
        // before anything else is released.
        std::unique_ptr<Processor::DataPacket[]> mUnreleased;
        uint32_t mUnreleasedCount = 0;
        ~QueueSet();
    };

    ProcessDataQueues();
    ~ProcessDataQueues();
    ProcessDataQueues(const ProcessDataQueues&) = delete;
    ProcessDataQueues& operator=(const ProcessDataQueues&) = delete;

    QueueSet& Set(uint32_t set) noexcept { return *mSets[set]; }

    // Where the audio thread's refusals are counted for the message thread to log; without it
    // they are logged at once (a block used on its own).
    void SetAudioEvents(AudioThreadEvents* events) noexcept { mAudioEvents = events; }

    // Audio thread: one value for the controller; false (reported) when the ring is full.
    bool AddParameterPacketOnOutputQueue(const Processor::ParameterPacket& packet, uint32_t set) noexcept;

    // Audio thread: how many data blocks may be handed to an engine now so that every one of them
    // finds its way back through the release ring.
    std::size_t DataReleaseRoom(uint32_t set) const noexcept;
    // Audio thread: sends consumed data blocks back for freeing on the message thread. What the
    // ring cannot take is kept and sent first next time; nothing is freed here.
    void ReleaseConsumedData(uint32_t set, const Processor::DataPacket* data, uint32_t count) noexcept;

    // Empties the set's queues, freeing the heap bytes they carry and releasing queued output
    // messages. Neither the audio thread nor the timer may work on the set meanwhile.
    void ClearSlotQueues(uint32_t set, bool withMidi);

private:
    std::array<std::unique_ptr<QueueSet>, kSetCount> mSets;
    AudioThreadEvents* mAudioEvents = nullptr;
};
}
