#include "basictools/math/mapping/MappingDescriptor.h"

#include "basictools/math/mapping/PotardMappingUtils.h"

#include <algorithm>

namespace Velmora::MappingTools
{
namespace
{
const LinearPotardMapping kIdentity;

// [0, 1], NaN to 0.
float ClampUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}
}

MappingDescriptor::MappingDescriptor() : mMapping(LinearPotardMapping())
{
    PointAtLaw();
}

MappingDescriptor::MappingDescriptor(float minimum, float maximum, uint32_t type, float order)
    : mMapping(CreatePotardMappingByType(type, order)),
      mMin(type == 0 ? 0.0f : minimum),
      mMax(type == 0 ? 1.0f : maximum)
{
    PointAtLaw();
}

MappingDescriptor::MappingDescriptor(const PotardMappingVariant& mapping, float minimum,
                                     float maximum, int32_t precision, int32_t fineTunePrecision,
                                     bool flipped)
    : mMapping(mapping),
      mMin(minimum),
      mMax(maximum),
      mPrecision(precision),
      mFineTunePrecision(fineTunePrecision),
      mFlipped(flipped)
{
    PointAtLaw();
}

MappingDescriptor::MappingDescriptor(const MappingDescriptor& other)
{
    CopyFrom(other);
}

MappingDescriptor& MappingDescriptor::operator=(const MappingDescriptor& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

MappingDescriptor::MappingDescriptor(MappingDescriptor&& other) noexcept
{
    CopyFrom(other);
    other.mMapping = PotardMappingVariant(LinearPotardMapping());
    other.PointAtLaw();
}

MappingDescriptor& MappingDescriptor::operator=(MappingDescriptor&& other) noexcept
{
    Assign(std::move(other));
    return *this;
}

void MappingDescriptor::Assign(MappingDescriptor&& other) noexcept
{
    if (this == &other)
        return;
    CopyFrom(other);
    other.mMapping = PotardMappingVariant(LinearPotardMapping());
    other.PointAtLaw();
}

void MappingDescriptor::CopyFrom(const MappingDescriptor& other)
{
    mMapping = other.mMapping;
    mMin = other.mMin;
    mMax = other.mMax;
    mPrecision = other.mPrecision;
    mFineTunePrecision = other.mFineTunePrecision;
    mFlipped = other.mFlipped;
    PointAtLaw();
}

void MappingDescriptor::PointAtLaw()
{
    // A variant holding nothing (or a null custom law) behaves as the identity.
    const IPotardMapping* law = mMapping.GetMapping();
    mCurrent = law != nullptr ? law : &kIdentity;
}

float MappingDescriptor::ToPlain(float normalized) const
{
    const float v = ClampUnit(mFlipped ? 1.0f - normalized : normalized);
    if (mCurrent->HasOwnRange())
        return mCurrent->Map(v);
    return mCurrent->Map(v) * (mMax - mMin) + mMin;
}

float MappingDescriptor::ToNormalized(float plain) const
{
    float x = plain;
    if (!mCurrent->HasOwnRange())
    {
        x = std::clamp(plain, std::min(mMin, mMax), std::max(mMin, mMax));
        x = mMax == mMin ? 0.0f : (x - mMin) / (mMax - mMin);
    }
    float y = mCurrent->InverseMap(x);
    if (mFlipped)
        y = 1.0f - y;
    return ClampUnit(y);
}
}
