#pragma once

#include "wrapperlib/src/Controller/IPeriodicTimer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
// Writes the parameters kept in the preferences soon after they are edited, not only when the
// instance ends, so a host that is killed keeps them. Edits that come close together (a knob
// drag) make one write per slot and tick. Message thread only.
class PersistentParamSaver
{
public:
    // Stores the listed parameters of the slot into its preferences and saves the file.
    using SaveFunction = std::function<void(uint32_t slot, const std::vector<uint32_t>& paramIds)>;

    static constexpr int kDelayMs = 500;
    static constexpr uint32_t kSlotCount = 3;

    PersistentParamSaver(std::unique_ptr<IPeriodicTimer> timer, SaveFunction save, int delayMs = kDelayMs);
    // Stops the timer; whatever is still pending is dropped (Flush first to keep it).
    ~PersistentParamSaver();
    PersistentParamSaver(const PersistentParamSaver&) = delete;
    PersistentParamSaver& operator=(const PersistentParamSaver&) = delete;

    // The parameter is saved at the next tick; the timer starts with the first edit.
    void Schedule(uint32_t slot, uint32_t paramId);
    // The slot's pending ids in edit order, each once, no longer pending.
    std::vector<uint32_t> Take(uint32_t slot);
    // Saves every slot with pending ids now (what a tick does).
    void Flush();
    bool HasPending() const;

private:
    std::unique_ptr<IPeriodicTimer> mTimer;
    SaveFunction mSave;
    int mDelayMs;
    bool mTimerStarted = false;
    std::array<std::vector<uint32_t>, kSlotCount> mPending;
};
}
