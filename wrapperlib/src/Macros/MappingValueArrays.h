#pragma once

#include <cstdint>
#include <span>

namespace Velmora::WrapperLib
{
// The engine host's current parameter values, per slot one array of host-visible and one of
// internal parameters, indexed by local index. A global id picks the array by bit 31 and the
// slot by (id AND 0x7FFFFFFF) / 1,000,000.
struct MappingValueArrays
{
    std::span<const float> vst[3];
    std::span<const float> internal[3];

    bool Empty() const noexcept
    {
        for (int slot = 0; slot < 3; ++slot)
        {
            if (!vst[slot].empty() || !internal[slot].empty())
                return false;
        }
        return true;
    }

    // False for -1 and for an id beyond the arrays.
    bool Read(int32_t id, float& value) const noexcept
    {
        if (id == -1)
            return false;
        const uint32_t bits = static_cast<uint32_t>(id);
        const uint32_t index = bits & 0x7FFFFFFFu;
        const uint32_t slot = index / 1000000u;
        const uint32_t local = index % 1000000u;
        if (slot >= 3)
            return false;
        const std::span<const float>& array = (bits & 0x80000000u) != 0 ? internal[slot] : vst[slot];
        if (local >= array.size())
            return false;
        value = array[local];
        return true;
    }
};

// One destination value computed on the audio thread, for the engine host to send.
struct MappingParamUpdate
{
    int32_t paramId = -1;
    float value = 0.0f;

    bool operator==(const MappingParamUpdate&) const = default;
};
}
