#pragma once

#include "engine/src/core/OutputSlot.h"

#include <cstdint>

namespace Velmora::Processor
{
// One connection as an input reports it. Single and audio inputs keep no source id (-1); an audio
// input reports its gain as the amount.
struct RouteEntry
{
    const OutputSlot* mSource = nullptr;
    std::int32_t mSourceId = -1;
    float mAmount = 0.0f;
};

// A module input as the routing sees it: a modulation list, a single input or an audio input with
// a gain. Connect appends {source, source id, amount 0} to a list (into the spare last slot once
// the list is full), or sets a single or audio input. Disconnect removes every list entry with
// the source id, or clears a single or audio input. SetAmount follows the module's rule (every
// entry with the id, only the first, half the amount, or the gain of an audio input); an id that
// matches nothing changes nothing.
class IInputPort
{
public:
    virtual void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept = 0;
    virtual void Disconnect(std::int32_t sourceId) noexcept = 0;
    virtual void SetAmount(std::int32_t sourceId, float amount) noexcept = 0;

    // The counted connections, for inspection (tests, graph dumps); never used while rendering.
    virtual int EntryCount() const noexcept = 0;
    virtual RouteEntry Entry(int index) const noexcept = 0;

protected:
    ~IInputPort() = default;
};

// An input of a module the engine shares between voices (the global LFOs' amplitude and rate
// lists, the global noise's level list). Each voice has its own list; voice -1 is the shared one.
class IGlobalInputPort
{
public:
    virtual void Connect(int voice, const OutputSlot* source, std::int32_t sourceId) noexcept = 0;
    virtual void Disconnect(int voice, std::int32_t sourceId) noexcept = 0;
    virtual void SetAmount(int voice, std::int32_t sourceId, float amount) noexcept = 0;

    virtual int EntryCount(int voice) const noexcept = 0;
    virtual RouteEntry Entry(int voice, int index) const noexcept = 0;

protected:
    ~IGlobalInputPort() = default;
};
}
