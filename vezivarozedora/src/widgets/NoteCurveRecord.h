#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// The note curve editor's curve as its data parameter holds it: 384 bytes, little-endian,
// the point count, X[32], Y[32] (0 at the top edge) and tension[31].
class NoteCurveRecord
{
public:
    static constexpr int kMaxPoints = 32;
    static constexpr std::size_t kSize = 384;

    std::array<uint8_t, kSize> Encode() const;
    // False for a block that is not exactly one record (out is left alone).
    static bool Decode(const uint8_t* data, std::size_t size, NoteCurveRecord& out);
    // A count outside [2, min(32, maxPoints)] and non-finite values are repaired and logged on
    // "preset"; false when something was.
    bool Repair(int maxPoints);

    int32_t mCount = 2;
    std::array<float, kMaxPoints> mX{};
    std::array<float, kMaxPoints> mY{};
    std::array<float, kMaxPoints - 1> mTension{};
};
}
