#pragma once

#include "platform/vst3/ParameterChanges.h"

#include <atomic>
#include <vector>

namespace Steinberg::Vst
{
// A ring of parameter changes {id, normalized value, sample offset} between one writer thread and
// one reader thread, without locks (e.g. editor edits to the audio thread, or the processor's
// output changes to the controller's timer). Sized by setMaxParameters before use; a full ring
// drops the newest change and says so.
class ParameterChangeTransfer
{
public:
    explicit ParameterChangeTransfer(int32 maxEntries = 0);

    // Room for that many changes (allocates; call while neither side runs).
    void setMaxParameters(int32 maxEntries);
    int32 capacity() const { return static_cast<int32>(mEntries.size()) - 1; }

    // Writer side. False when the ring is full.
    bool addChange(ParamID id, ParamValue value, int32 sampleOffset);
    // Every point of every queue, in queue order; false when some did not fit.
    bool transferChangesFrom(IParameterChanges& changes);

    // Reader side. False when the ring is empty.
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

    std::vector<Entry> mEntries;
    std::atomic<size_t> mRead{0};
    std::atomic<size_t> mWrite{0};
};
}
