#include "wrapperlib/src/Controller/PersistentParamSaver.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
PersistentParamSaver::PersistentParamSaver(std::unique_ptr<IPeriodicTimer> timer, SaveFunction save, int delayMs)
    : mTimer(std::move(timer)), mSave(std::move(save)), mDelayMs(delayMs)
{
}

PersistentParamSaver::~PersistentParamSaver()
{
    if (mTimer)
        mTimer->Stop();
}

void PersistentParamSaver::Schedule(uint32_t slot, uint32_t paramId)
{
    if (slot >= kSlotCount)
        return;
    std::vector<uint32_t>& pending = mPending[slot];
    if (std::find(pending.begin(), pending.end(), paramId) == pending.end())
        pending.push_back(paramId);
    // The timer keeps running once started: a tick with nothing pending costs nothing, and
    // stopping it from inside its own tick would destroy the running callback.
    if (!mTimerStarted && mTimer)
    {
        mTimerStarted = true;
        mTimer->Start(mDelayMs, [this] { Flush(); });
    }
}

std::vector<uint32_t> PersistentParamSaver::Take(uint32_t slot)
{
    if (slot >= kSlotCount)
        return {};
    std::vector<uint32_t> ids;
    ids.swap(mPending[slot]);
    return ids;
}

void PersistentParamSaver::Flush()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Taken before saving: a save that edits a parameter schedules it anew.
        const std::vector<uint32_t> ids = Take(slot);
        if (!ids.empty() && mSave)
            mSave(slot, ids);
    }
}

bool PersistentParamSaver::HasPending() const
{
    return std::any_of(mPending.begin(), mPending.end(), [](const auto& ids) { return !ids.empty(); });
}
}
