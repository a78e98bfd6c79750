/*
 * Packs a note curve into a fixed 384-byte block and reads it back, with the byte order set by
 * shifts so that it does not depend on the host. Decode checks only the size of the block and
 * takes over whatever numbers it holds. Repair is the separate step that brings the count into
 * range and replaces non-finite values, so it belongs between Decode and any use of mCount as an
 * index.
 */
#include "vezivarozedora/src/widgets/NoteCurveRecord.h"

#include "basictools/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace
{
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

void PutU32(uint8_t* out, uint32_t v)
{
    // Lowest byte first: 384 (0x180) is stored as 80 01 00 00 in hex.
    for (int b = 0; b < 4; ++b)
        out[b] = static_cast<uint8_t>(v >> (8 * b));
}

uint32_t GetU32(const uint8_t* in)
{
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b)
        v |= static_cast<uint32_t>(in[b]) << (8 * b);
    return v;
}

void PutFloat(uint8_t* out, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    PutU32(out, v);
}

float GetFloat(const uint8_t* in)
{
    const uint32_t v = GetU32(in);
    float f = 0.0f;
    // Copies the bit pattern, so a NaN in the block arrives as a NaN and Repair can still find it.
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// With 32 points X starts at 4, Y at 132 and tension at 260; 31 tensions of 4 bytes then end
// exactly at 384, which the assertion holds fixed.
constexpr std::size_t kXOffset = 4;
constexpr std::size_t kYOffset = kXOffset + 4 * NoteCurveRecord::kMaxPoints;
constexpr std::size_t kTensionOffset = kYOffset + 4 * NoteCurveRecord::kMaxPoints;
static_assert(kTensionOffset + 4 * (NoteCurveRecord::kMaxPoints - 1) == NoteCurveRecord::kSize);

void LogCorrupted(const std::string& detail)
{
    CLog::GetInstance()->Log("preset", CLog::kError, "Note curve editor : corrupted preset data", detail);
}
}

std::array<uint8_t, NoteCurveRecord::kSize> NoteCurveRecord::Encode() const
{
    std::array<uint8_t, kSize> out{};
    PutU32(out.data(), static_cast<uint32_t>(mCount));
    // Slots past mCount are written too, so a round trip keeps their values.
    for (std::size_t i = 0; i < mX.size(); ++i)
    {
        PutFloat(out.data() + kXOffset + 4 * i, mX[i]);
        PutFloat(out.data() + kYOffset + 4 * i, mY[i]);
    }
    for (std::size_t i = 0; i < mTension.size(); ++i)
        PutFloat(out.data() + kTensionOffset + 4 * i, mTension[i]);
    return out;
}

bool NoteCurveRecord::Decode(const uint8_t* data, std::size_t size, NoteCurveRecord& out)
{
    if (data == nullptr || size != kSize)
        return false;
    // The count is not checked here: FF FF FF FF becomes -1, which Repair raises to 2.
    out.mCount = static_cast<int32_t>(GetU32(data));
    for (std::size_t i = 0; i < out.mX.size(); ++i)
    {
        out.mX[i] = GetFloat(data + kXOffset + 4 * i);
        out.mY[i] = GetFloat(data + kYOffset + 4 * i);
    }
    for (std::size_t i = 0; i < out.mTension.size(); ++i)
        out.mTension[i] = GetFloat(data + kTensionOffset + 4 * i);
    return true;
}

bool NoteCurveRecord::Repair(int maxPoints)
{
    bool intact = true;
    // The outer max wins over a small maxPoints: 0 gives 2, 16 gives 16 and 100 gives 32.
    const int limit = std::max(2, std::min(kMaxPoints, maxPoints));
    if (mCount <= 1)
    {
        LogCorrupted(": " + std::to_string(mCount) + " points");
        mCount = 2;
        intact = false;
    }
    else if (mCount > limit)
    {
        // Logged before the assignment below, while mCount still holds the bad value.
        LogCorrupted(": " + std::to_string(mCount) + " points, " + std::to_string(limit) + " kept");
        mCount = limit;
        intact = false;
    }
    // Positions become pixels: a non-finite value has no pixel.
    bool badValue = false;
    // Only finiteness is tested; a finite value passes unchanged however large it is.
    const auto unit = [&badValue](float& v) {
        if (!std::isfinite(v))
        {
            v = 0.0f;
            badValue = true;
        }
    };
    for (int i = 0; i < kMaxPoints; ++i)
    {
        unit(mX[U(i)]);
        unit(mY[U(i)]);
    }
    for (float& t : mTension)
        if (!std::isfinite(t))
        {
            t = 0.0f;
            badValue = true;
        }
    if (badValue)
    {
        LogCorrupted(": values not finite");
        intact = false;
    }
    return intact;
}

}
