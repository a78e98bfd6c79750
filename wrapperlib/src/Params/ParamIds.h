#pragma once

#include <cstdint>

// Parameter ids: bit 31 marks an internal (never host-visible) parameter; the other bits hold
// slot * 1,000,000 + index, the index counting the slot's VST or internal parameters. VST ids
// of slot 0 equal their index: they are the only ids a host ever sees.
namespace Velmora::WrapperLib
{
namespace InternalParamIds
{
constexpr uint32_t kInternalBit = 0x80000000u;

constexpr bool IsInternalParam(uint32_t id)
{
    return (id & kInternalBit) != 0;
}

// The id without its internal bit: slot * 1,000,000 + index.
constexpr uint32_t GetParamIndex(uint32_t id)
{
    return id & ~kInternalBit;
}
}

namespace ParamIds
{
// "No parameter", wherever a look-up reports failure through an id.
constexpr uint32_t kNoParam = 0xFFFFFFFFu;
constexpr uint32_t kSlotStride = 1000000u;
constexpr uint32_t kSlotCount = 3;

// One hidden helper parameter per MIDI channel and controller number (0-127, 128 channel
// aftertouch, 129 pitch bend), consecutive from the first helper's index.
constexpr uint32_t kMidiChannelCount = 16;
constexpr uint32_t kMidiControllerNumbers = 130;
constexpr uint32_t kMidiCCHelperCount = kMidiChannelCount * kMidiControllerNumbers;

constexpr uint32_t GetSlot(uint32_t id)
{
    return InternalParamIds::GetParamIndex(id) / kSlotStride;
}

constexpr uint32_t GetIndex(uint32_t id)
{
    return InternalParamIds::GetParamIndex(id) % kSlotStride;
}

// The id an instrument description understands: no slot, internal bit kept.
constexpr uint32_t GetLocalId(uint32_t id)
{
    return id - GetSlot(id) * kSlotStride;
}

constexpr uint32_t MakeLocalId(uint32_t index, bool internal)
{
    return internal ? (index | InternalParamIds::kInternalBit) : index;
}

constexpr uint32_t MakeParamId(uint32_t slot, uint32_t index, bool internal)
{
    return MakeLocalId(slot * kSlotStride + index, internal);
}

// A description's local id placed in a slot.
constexpr uint32_t LocalIdToParamId(uint32_t slot, uint32_t localId)
{
    return localId + slot * kSlotStride;
}

constexpr uint32_t GetMidiCCHelperId(uint32_t firstHelper, uint32_t channel, uint32_t controller)
{
    return firstHelper + channel * kMidiControllerNumbers + controller;
}

constexpr bool IsInMidiCCHelperRange(uint32_t firstHelper, uint32_t id)
{
    return firstHelper <= id && id - firstHelper < kMidiCCHelperCount;
}
}
}
