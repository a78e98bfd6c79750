#pragma once

#include <cmath>
#include <cstdint>

// Parameter ids carried in a float parameter ("CurrentMapAssignTargetParamId"). A plain cast
// loses the low bits of an internal id (bit 31 set); slot and index together stay below 2^24,
// so an internal id is carried as -(id without bit 31) - 2, exact, and -1 stays "none".
namespace Velmora::WrapperLib::MappingParamIdFloat
{
inline constexpr uint32_t kInternalBit = 0x80000000u;

inline float Encode(int32_t id)
{
    if (id == -1)
        return -1.0f;
    const auto bits = static_cast<uint32_t>(id);
    if ((bits & kInternalBit) != 0)
        return -static_cast<float>(bits & ~kInternalBit) - 2.0f;
    return static_cast<float>(bits);
}

// -1 for none and for anything that is not a whole number in range.
inline int32_t Decode(float value)
{
    if (!std::isfinite(value) || value != std::trunc(value) || value >= 16777216.0f || value <= -16777218.0f)
        return -1;
    if (value >= 0.0f)
        return static_cast<int32_t>(value);
    if (value == -1.0f)
        return -1;
    const auto local = static_cast<uint32_t>(-value - 2.0f);
    return static_cast<int32_t>(local | kInternalBit);
}
}
