#pragma once

// Four doubles in one 256-bit register, the wider sibling of DoublePair with the same operations:
// each is the lane-wise IEEE operation, so every lane gets exactly the result the scalar code
// would give, written in the same order. Written with the compiler's vector extensions rather than
// intrinsics, so that code templated on the lane type compiles in any function; it is meant to be
// used only inside functions built for AVX (target attribute) into which everything is inlined.

// Every function that takes or returns the type is inlined into such a function, so no call passes
// it across the generic calling convention that the compiler warns about.
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Velmora::Processor
{
struct DoubleQuad
{
    typedef double Vector __attribute__((vector_size(32)));
    typedef long long Bits __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(16)));
    using Scalar = double;
    static constexpr int kLanes = 4;

    Vector mV;

    [[gnu::always_inline]] static DoubleQuad Both(double value) noexcept { return {Vector{value, value, value, value}}; }
    [[gnu::always_inline]] static DoubleQuad Load(const double* lanes) noexcept
    {
        return {Vector{lanes[0], lanes[1], lanes[2], lanes[3]}};
    }
    [[gnu::always_inline]] void Store(double* lanes) const noexcept
    {
        for (int i = 0; i < kLanes; ++i)
            lanes[i] = mV[i];
    }
    [[gnu::always_inline]] double Lane(int i) const noexcept { return mV[i]; }
    // Each lane rounded to float and back, as a cast to float would round it.
    [[gnu::always_inline]] DoubleQuad RoundedToFloat() const noexcept
    {
        return {__builtin_convertvector(__builtin_convertvector(mV, Floats), Vector)};
    }
    // Each lane rounded to float, stored as four floats.
    [[gnu::always_inline]] void StoreFloats(float* lanes) const noexcept
    {
        const Floats f = __builtin_convertvector(mV, Floats);
        std::memcpy(lanes, &f, sizeof f);
    }

    [[gnu::always_inline]] friend DoubleQuad operator+(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV + b.mV}; }
    [[gnu::always_inline]] friend DoubleQuad operator-(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV - b.mV}; }
    [[gnu::always_inline]] friend DoubleQuad operator*(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV * b.mV}; }
    [[gnu::always_inline]] friend DoubleQuad operator/(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV / b.mV}; }
    // Exact: flips the sign bit only.
    [[gnu::always_inline]] friend DoubleQuad operator-(DoubleQuad a) noexcept
    {
        return {reinterpret_cast<Vector>(reinterpret_cast<Bits>(a.mV) ^ SignBits())};
    }
    [[gnu::always_inline]] DoubleQuad& operator+=(DoubleQuad b) noexcept { return *this = *this + b; }

    // A double constant on either side stands for that value in every lane.
    [[gnu::always_inline]] friend DoubleQuad operator+(double a, DoubleQuad b) noexcept { return Both(a) + b; }
    [[gnu::always_inline]] friend DoubleQuad operator+(DoubleQuad a, double b) noexcept { return a + Both(b); }
    [[gnu::always_inline]] friend DoubleQuad operator-(double a, DoubleQuad b) noexcept { return Both(a) - b; }
    [[gnu::always_inline]] friend DoubleQuad operator-(DoubleQuad a, double b) noexcept { return a - Both(b); }
    [[gnu::always_inline]] friend DoubleQuad operator*(double a, DoubleQuad b) noexcept { return Both(a) * b; }
    [[gnu::always_inline]] friend DoubleQuad operator/(double a, DoubleQuad b) noexcept { return Both(a) / b; }

    [[gnu::always_inline]] static Bits SignBits() noexcept
    {
        constexpr long long sign = static_cast<long long>(0x8000000000000000ull);
        return Bits{sign, sign, sign, sign};
    }
};

// All ones in a lane where the comparison holds (false for NaN, as in scalar code).
struct QuadMask
{
    DoubleQuad::Bits mV;
};

[[gnu::always_inline]] inline QuadMask operator>(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV > b.mV}; }
[[gnu::always_inline]] inline QuadMask operator<(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV < b.mV}; }
[[gnu::always_inline]] inline QuadMask operator>=(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV >= b.mV}; }
[[gnu::always_inline]] inline QuadMask operator<=(DoubleQuad a, DoubleQuad b) noexcept { return {a.mV <= b.mV}; }

// mask ? a : b, lane by lane.
[[gnu::always_inline]] inline DoubleQuad Select(QuadMask mask, DoubleQuad a, DoubleQuad b) noexcept
{
    using Bits = DoubleQuad::Bits;
    const Bits picked = (mask.mV & reinterpret_cast<Bits>(a.mV)) | (~mask.mV & reinterpret_cast<Bits>(b.mV));
    return {reinterpret_cast<DoubleQuad::Vector>(picked)};
}

[[gnu::always_inline]] inline DoubleQuad Abs(DoubleQuad a) noexcept
{
    using Bits = DoubleQuad::Bits;
    return {reinterpret_cast<DoubleQuad::Vector>(reinterpret_cast<Bits>(a.mV) & ~DoubleQuad::SignBits())};
}

// A non-negative magnitude with the sign of z, lane by lane: exactly -magnitude where z is negative.
[[gnu::always_inline]] inline DoubleQuad WithSignOf(DoubleQuad magnitude, DoubleQuad z) noexcept
{
    using Bits = DoubleQuad::Bits;
    const Bits sign = reinterpret_cast<Bits>(z.mV) & DoubleQuad::SignBits();
    return {reinterpret_cast<DoubleQuad::Vector>(reinterpret_cast<Bits>(magnitude.mV) | sign)};
}
}

#pragma GCC diagnostic pop
