#include "platform/vst3/ParameterChangeTransfer.h"

#include <algorithm>

namespace Steinberg::Vst
{
ParameterChangeTransfer::ParameterChangeTransfer(int32 maxEntries)
{
    setMaxParameters(maxEntries);
}

void ParameterChangeTransfer::setMaxParameters(int32 maxEntries)
{
    mCapacity = static_cast<size_t>(std::max(maxEntries, 0));
    mEntries = std::make_unique<Entry[]>(std::max<size_t>(mCapacity, 1));
    mAsideCount = 0;
    if (mCapacity > 0)
    {
        mAsideCount = 1;
        while (mAsideCount < 2 * mCapacity)
            mAsideCount *= 2;
    }
    mAside = std::make_unique<Aside[]>(std::max<size_t>(mAsideCount, 1));
    mQueue = std::make_unique<Queued[]>(std::max<size_t>(2 * mAsideCount, 1));
    mRead.store(0);
    mWrite.store(0);
    mQueueRead.store(0);
    mQueueWrite.store(0);
}

bool ParameterChangeTransfer::addChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    const uint64_t write = mWrite.load(std::memory_order_relaxed);
    // While changes wait aside, later ones join them, so that none overtakes them.
    const bool asideWaiting =
        mQueueWrite.load(std::memory_order_relaxed) != mQueueRead.load(std::memory_order_acquire);
    if (asideWaiting || write - mRead.load(std::memory_order_acquire) >= mCapacity)
        return SetAside(id, value, sampleOffset);
    Entry& entry = mEntries[write % mCapacity];
    entry.mId = id;
    entry.mValue = value;
    entry.mOffset = sampleOffset;
    mWrite.store(write + 1, std::memory_order_release);
    return true;
}

ParameterChangeTransfer::Aside* ParameterChangeTransfer::FindOrClaim(ParamID id)
{
    if (mAsideCount == 0)
        return nullptr;
    const size_t mask = mAsideCount - 1;
    size_t index = (static_cast<size_t>(id) * 2654435761u) & mask;
    for (size_t probe = 0; probe < mAsideCount; ++probe, index = (index + 1) & mask)
    {
        Aside& aside = mAside[index];
        if (!aside.mClaimed)
        {
            aside.mClaimed = true;
            aside.mId = id;
            return &aside;
        }
        if (aside.mId == id)
            return &aside;
    }
    return nullptr;
}

bool ParameterChangeTransfer::SetAside(ParamID id, ParamValue value, int32 sampleOffset)
{
    Aside* aside = FindOrClaim(id);
    if (aside == nullptr)
        return false;
    const uint32 version = aside->mVersion.load(std::memory_order_relaxed);
    aside->mVersion.store(version + 1, std::memory_order_seq_cst);
    aside->mValue.store(value, std::memory_order_seq_cst);
    aside->mOffset.store(sampleOffset, std::memory_order_seq_cst);
    aside->mVersion.store(version + 2, std::memory_order_seq_cst);
    // Still queued: the reader will read the new value. Taken already (perhaps while this value
    // was written): queued again.
    if (aside->mQueued.exchange(true, std::memory_order_seq_cst))
        return true;
    const uint64_t queueWrite = mQueueWrite.load(std::memory_order_relaxed);
    mQueue[queueWrite & (2 * mAsideCount - 1)] =
        Queued{static_cast<uint32>(aside - mAside.get()), mWrite.load(std::memory_order_relaxed)};
    mQueueWrite.store(queueWrite + 1, std::memory_order_release);
    return true;
}

bool ParameterChangeTransfer::transferChangesFrom(IParameterChanges& changes)
{
    bool all = true;
    const int32 queues = changes.getParameterCount();
    for (int32 q = 0; q < queues; ++q)
    {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        for (int32 p = 0; p < points; ++p)
        {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == kResultOk)
                all = addChange(id, value, offset) && all;
        }
    }
    return all;
}

bool ParameterChangeTransfer::getNextChange(ParamID& id, ParamValue& value, int32& sampleOffset)
{
    for (;;)
    {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        const uint64_t queueRead = mQueueRead.load(std::memory_order_relaxed);
        const bool queued = queueRead != mQueueWrite.load(std::memory_order_acquire);
        const Queued next = queued ? mQueue[queueRead & (2 * mAsideCount - 1)] : Queued{};
        if (!queued || next.mRingMark != read)
        {
            // The ring's changes older than anything set aside come first.
            if (read == mWrite.load(std::memory_order_acquire))
                return false;
            const Entry& entry = mEntries[read % mCapacity];
            id = entry.mId;
            value = entry.mValue;
            sampleOffset = entry.mOffset;
            mRead.store(read + 1, std::memory_order_release);
            return true;
        }
        // Unqueued before it is read, and taken from the queue only after: a writer that
        // changes it from here on queues it again, and while it is still in the queue, no
        // change goes into the ring ahead of the value read here.
        Aside& aside = mAside[next.mAside];
        aside.mQueued.store(false, std::memory_order_seq_cst);
        const uint32 version = aside.mVersion.load(std::memory_order_seq_cst);
        value = aside.mValue.load(std::memory_order_seq_cst);
        sampleOffset = aside.mOffset.load(std::memory_order_seq_cst);
        const bool whole = (version & 1u) == 0 && aside.mVersion.load(std::memory_order_seq_cst) == version;
        mQueueRead.store(queueRead + 1, std::memory_order_seq_cst);
        // A value rewritten meanwhile is queued again by its writer: this one is passed over.
        if (!whole)
            continue;
        id = aside.mId;
        return true;
    }
}

void ParameterChangeTransfer::transferChangesTo(ParameterChanges& changes)
{
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (getNextChange(id, value, offset))
    {
        int32 index = 0;
        if (IParamValueQueue* queue = changes.addParameterData(id, index))
            queue->addPoint(offset, value, index);
    }
}

void ParameterChangeTransfer::removeChanges()
{
    mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release);
    const uint64_t queueWrite = mQueueWrite.load(std::memory_order_acquire);
    for (uint64_t at = mQueueRead.load(std::memory_order_relaxed); at != queueWrite; ++at)
    {
        mAside[mQueue[at & (2 * mAsideCount - 1)].mAside].mQueued.store(false, std::memory_order_seq_cst);
        mQueueRead.store(at + 1, std::memory_order_seq_cst);
    }
}
}
