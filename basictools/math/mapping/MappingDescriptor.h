#pragma once

#include "basictools/math/mapping/PotardMappingVariant.h"

#include <cstdint>

namespace Velmora::MappingTools
{
// How a parameter converts between its normalized value and its plain (displayed or engine)
// value: a law, a range the law's fraction is scaled into (unless the law has its own),
// display precisions and a flip of the normalized axis. A plain value, copied freely.
class MappingDescriptor
{
public:
    // Linear over 0..1.
    MappingDescriptor();

    // The law of the given type index with one parameter; type 0 forces the range 0..1.
    // Precisions are automatic (-1) and the axis is not flipped.
    MappingDescriptor(float minimum, float maximum, uint32_t type, float order);

    // A law built elsewhere (by name, or a custom table law that outlives the descriptor).
    MappingDescriptor(const PotardMappingVariant& mapping, float minimum, float maximum,
                      int32_t precision, int32_t fineTunePrecision, bool flipped);

    MappingDescriptor(const MappingDescriptor& other);
    MappingDescriptor& operator=(const MappingDescriptor& other);

    // The target takes a copy of the source; the source keeps its range, precisions and flag
    // but falls back to the identity law.
    MappingDescriptor(MappingDescriptor&& other) noexcept;
    MappingDescriptor& operator=(MappingDescriptor&& other) noexcept;
    void Assign(MappingDescriptor&& other) noexcept;

    ~MappingDescriptor() = default;

    // Normalized to plain; the normalized value is clamped to [0, 1] first (NaN reads as 0).
    float ToPlain(float normalized) const;
    // Plain to normalized, always within [0, 1] (NaN gives 0).
    float ToNormalized(float plain) const;

    const IPotardMapping& GetMapping() const { return *mCurrent; }
    const PotardMappingVariant& GetMappingVariant() const { return mMapping; }
    float GetMinValue() const { return mMin; }
    float GetMaxValue() const { return mMax; }
    int32_t GetPrecision() const { return mPrecision; }
    int32_t GetFineTunePrecision() const { return mFineTunePrecision; }
    bool IsFlipped() const { return mFlipped; }

private:
    void CopyFrom(const MappingDescriptor& other);
    void PointAtLaw();

    const IPotardMapping* mCurrent = nullptr;
    PotardMappingVariant mMapping;
    float mMin = 0.0f;
    float mMax = 1.0f;
    int32_t mPrecision = -1;
    int32_t mFineTunePrecision = -1;
    bool mFlipped = false;
};
}
