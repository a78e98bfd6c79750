#pragma once

#include "platform/vst3/ParameterChanges.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Steinberg::Vst
{
// A ring of parameter changes {id, normalized value, sample offset} between one writer thread and
// one reader thread, without locks (e.g. editor edits to the audio thread, or the processor's
// output changes to the controller's timer). Sized by setMaxParameters before use.
//
// A parameter's latest value must win, so a full ring does not drop what comes next: the change
// waits aside, one place per parameter, where a later change of the same parameter replaces
// it. Until the reader has taken everything set aside, later changes go aside too, so changes
// keep their order but for those a later value replaced. Only a change of a parameter for which
// no place is left (more parameters than twice the ring's capacity) is dropped.
class ParameterChangeTransfer
{
public:
    explicit ParameterChangeTransfer(int32 maxEntries = 0);

    // Room for that many changes, and places aside for twice as many parameters (allocates;
    // call while neither side runs).
    void setMaxParameters(int32 maxEntries);
    int32 capacity() const { return static_cast<int32>(mCapacity); }

    // Writer side. False when the change was dropped.
    bool addChange(ParamID id, ParamValue value, int32 sampleOffset);
    // Every point of every queue, in queue order; false when some were dropped.
    bool transferChangesFrom(IParameterChanges& changes);

    // Reader side. False when nothing waits.
    bool getNextChange(ParamID& id, ParamValue& value, int32& sampleOffset);
    // Moves every waiting change into the block's changes (a queue per id, a point at its
    // offset). Changes that find no queue are dropped.
    void transferChangesTo(ParameterChanges& changes);
    // Drops what is waiting.
    void removeChanges();

private:
    struct Entry
    {
        ParamID mId = 0;
        ParamValue mValue = 0.0;
        int32 mOffset = 0;
    };

    // A parameter's place aside. The writer claims it once for an id and may rewrite its value
    // while the reader reads it: mVersion is odd during a rewrite, and a reader that saw it move
    // drops what it read (the writer then queues the place again). mQueued: the place is in the
    // queue of places aside and the reader has not begun to take it.
    struct Aside
    {
        ParamID mId = 0;
        bool mClaimed = false; // writer only
        std::atomic<ParamValue> mValue{0.0};
        std::atomic<int32> mOffset{0};
        std::atomic<uint32> mVersion{0};
        std::atomic<bool> mQueued{false};
    };

    // A queued place aside; the reader takes it once it has taken the ring's changes up to
    // mRingMark (everything the ring held when it was queued).
    struct Queued
    {
        uint32 mAside = 0;
        uint64_t mRingMark = 0;
    };

    bool SetAside(ParamID id, ParamValue value, int32 sampleOffset);
    Aside* FindOrClaim(ParamID id);

    size_t mCapacity = 0;
    std::unique_ptr<Entry[]> mEntries;
    // Counts of changes written to and read from the ring, never wrapped.
    std::atomic<uint64_t> mRead{0};
    std::atomic<uint64_t> mWrite{0};

    size_t mAsideCount = 0; // a power of two
    std::unique_ptr<Aside[]> mAside;
    // Twice mAsideCount entries: a place is queued once, and once more while the reader takes it.
    std::unique_ptr<Queued[]> mQueue;
    std::atomic<uint64_t> mQueueRead{0};
    std::atomic<uint64_t> mQueueWrite{0};
};
}
