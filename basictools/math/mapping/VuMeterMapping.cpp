#include "basictools/math/mapping/VuMeterMapping.h"

#include <bit>
#include <cmath>

namespace Velmora::MappingTools
{
namespace
{
// One straight piece of the meter: P = slope * log10(amplitude) + offset, used for amplitudes
// above the floor.
struct MeterPiece
{
    float floor;
    float slope;
    float offset;
};

// From the top of the scale down; the floors are 10^-1, 10^-1.5, ..., 10^-3.5.
const MeterPiece kPieces[] = {
    {0.1f, 0.5f, 1.0f},
    {std::bit_cast<float>(0x3D0186E2u), 0.4f, 0.9f},
    {0.01f, 0.3f, 0.75f},
    {std::bit_cast<float>(0x3B4F3E37u), 0.15f, 0.45f},
    {0.001f, 0.05f, 0.2f},
    {std::bit_cast<float>(0x39A5CB5Fu), 0.1f, 0.35f},
};
}

float VuMeterMapping::Map(float x) const
{
    // Undo the meter law piece by piece: find the piece whose span of P holds 1 - x.
    const float p = 1.0f - x;
    if (!(p < 1.0f)) // 0 dB and above, and NaN
        return 0.0f;
    for (const MeterPiece& piece : kPieces)
    {
        const float floorP = piece.slope * std::log10(piece.floor) + piece.offset;
        if (p > floorP)
        {
            const float level = (p - piece.offset) / piece.slope; // log10 of the amplitude
            const float y = level / -3.0f;
            return y < 1.0f ? y : 1.0f;
        }
    }
    return 1.0f;
}

float VuMeterMapping::InverseMap(float y) const
{
    const float amplitude = std::pow(10.0f, -3.0f * y);
    const float level = std::log10(amplitude);
    float p = 0.0f;
    for (const MeterPiece& piece : kPieces)
    {
        if (amplitude > piece.floor)
        {
            p = piece.slope * level + piece.offset;
            break;
        }
    }
    return 1.0f - p;
}

void VuMeterMapping::MapBlock(float* values, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = Map(values[i]);
}

bool VuMeterMapping::HasOwnRange() const
{
    return false;
}
}
