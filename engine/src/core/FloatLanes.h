#pragma once

// N floats in one register (4: SSE, 8: AVX), with the operations of DoublePair and DoubleQuad: each
// is the lane-wise IEEE operation, so a lane gets the same result at either width. Doubles given to
// it are rounded to float on the way in; floats handed back as doubles are exact. The 8-lane type
// is meant only for functions built for AVX (target attribute) into which everything is inlined.
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Velmora::Processor
{
template <int N>
struct FloatVectorOf;
template <>
struct FloatVectorOf<4>
{
    typedef float Vector __attribute__((vector_size(16)));
    typedef int Bits __attribute__((vector_size(16)));
};
template <>
struct FloatVectorOf<8>
{
    typedef float Vector __attribute__((vector_size(32)));
    typedef int Bits __attribute__((vector_size(32)));
};

template <int N>
struct FloatLanes
{
    using Vector = typename FloatVectorOf<N>::Vector;
    using Bits = typename FloatVectorOf<N>::Bits;
    using Scalar = float;
    static constexpr int kLanes = N;

    Vector mV;

    [[gnu::always_inline]] static FloatLanes Both(double value) noexcept
    {
        return {Vector{} + static_cast<float>(value)};
    }
    [[gnu::always_inline]] static FloatLanes Load(const float* lanes) noexcept
    {
        FloatLanes v;
        std::memcpy(&v.mV, lanes, sizeof v.mV);
        return v;
    }
    // Lane-wise conversions as whole registers (each lane rounded, or widened, as on its own).
    [[gnu::always_inline]] static FloatLanes Load(const double* lanes) noexcept
    {
        typedef double Doubles __attribute__((vector_size(8 * N)));
        Doubles d;
        std::memcpy(&d, lanes, sizeof d);
        return {__builtin_convertvector(d, Vector)};
    }
    [[gnu::always_inline]] void Store(double* lanes) const noexcept
    {
        typedef double Doubles __attribute__((vector_size(8 * N)));
        const Doubles d = __builtin_convertvector(mV, Doubles);
        std::memcpy(lanes, &d, sizeof d);
    }
    [[gnu::always_inline]] double Lane(int i) const noexcept { return mV[i]; }
    [[gnu::always_inline]] FloatLanes RoundedToFloat() const noexcept { return *this; }
    [[gnu::always_inline]] void StoreFloats(float* lanes) const noexcept { std::memcpy(lanes, &mV, sizeof mV); }

    [[gnu::always_inline]] friend FloatLanes operator+(FloatLanes a, FloatLanes b) noexcept { return {a.mV + b.mV}; }
    [[gnu::always_inline]] friend FloatLanes operator-(FloatLanes a, FloatLanes b) noexcept { return {a.mV - b.mV}; }
    [[gnu::always_inline]] friend FloatLanes operator*(FloatLanes a, FloatLanes b) noexcept { return {a.mV * b.mV}; }
    [[gnu::always_inline]] friend FloatLanes operator/(FloatLanes a, FloatLanes b) noexcept { return {a.mV / b.mV}; }
    // Exact: flips the sign bit only.
    [[gnu::always_inline]] friend FloatLanes operator-(FloatLanes a) noexcept
    {
        return {reinterpret_cast<Vector>(reinterpret_cast<Bits>(a.mV) ^ SignBits())};
    }
    [[gnu::always_inline]] FloatLanes& operator+=(FloatLanes b) noexcept { return *this = *this + b; }

    // A constant on either side stands for that value, rounded to float, in every lane.
    [[gnu::always_inline]] friend FloatLanes operator+(double a, FloatLanes b) noexcept { return Both(a) + b; }
    [[gnu::always_inline]] friend FloatLanes operator+(FloatLanes a, double b) noexcept { return a + Both(b); }
    [[gnu::always_inline]] friend FloatLanes operator-(double a, FloatLanes b) noexcept { return Both(a) - b; }
    [[gnu::always_inline]] friend FloatLanes operator-(FloatLanes a, double b) noexcept { return a - Both(b); }
    [[gnu::always_inline]] friend FloatLanes operator*(double a, FloatLanes b) noexcept { return Both(a) * b; }
    [[gnu::always_inline]] friend FloatLanes operator/(double a, FloatLanes b) noexcept { return Both(a) / b; }

    [[gnu::always_inline]] static Bits SignBits() noexcept
    {
        return Bits{} + static_cast<int>(0x80000000u);
    }
};

// All ones in a lane where the comparison holds (false for NaN, as in scalar code).
template <int N>
struct FloatLaneMask
{
    typename FloatLanes<N>::Bits mV;
};

template <int N>
[[gnu::always_inline]] inline FloatLaneMask<N> operator>(FloatLanes<N> a, FloatLanes<N> b) noexcept { return {a.mV > b.mV}; }
template <int N>
[[gnu::always_inline]] inline FloatLaneMask<N> operator<(FloatLanes<N> a, FloatLanes<N> b) noexcept { return {a.mV < b.mV}; }
template <int N>
[[gnu::always_inline]] inline FloatLaneMask<N> operator>=(FloatLanes<N> a, FloatLanes<N> b) noexcept { return {a.mV >= b.mV}; }
template <int N>
[[gnu::always_inline]] inline FloatLaneMask<N> operator<=(FloatLanes<N> a, FloatLanes<N> b) noexcept { return {a.mV <= b.mV}; }

// mask ? a : b, lane by lane.
template <int N>
[[gnu::always_inline]] inline FloatLanes<N> Select(FloatLaneMask<N> mask, FloatLanes<N> a, FloatLanes<N> b) noexcept
{
    using Bits = typename FloatLanes<N>::Bits;
    const Bits picked = (mask.mV & reinterpret_cast<Bits>(a.mV)) | (~mask.mV & reinterpret_cast<Bits>(b.mV));
    return {reinterpret_cast<typename FloatLanes<N>::Vector>(picked)};
}

template <int N>
[[gnu::always_inline]] inline FloatLanes<N> Abs(FloatLanes<N> a) noexcept
{
    using Bits = typename FloatLanes<N>::Bits;
    return {reinterpret_cast<typename FloatLanes<N>::Vector>(reinterpret_cast<Bits>(a.mV) & ~FloatLanes<N>::SignBits())};
}

// A non-negative magnitude with the sign of z, lane by lane: exactly -magnitude where z is negative.
template <int N>
[[gnu::always_inline]] inline FloatLanes<N> WithSignOf(FloatLanes<N> magnitude, FloatLanes<N> z) noexcept
{
    using Bits = typename FloatLanes<N>::Bits;
    const Bits sign = reinterpret_cast<Bits>(z.mV) & FloatLanes<N>::SignBits();
    return {reinterpret_cast<typename FloatLanes<N>::Vector>(reinterpret_cast<Bits>(magnitude.mV) | sign)};
}

// Rows become columns: N registers of N lanes, in place. A handful of shuffles instead of N x N
// single moves; the values themselves are only moved.
[[gnu::always_inline]] inline void Transpose(FloatLanes<4>* rows) noexcept
{
    using V = FloatLanes<4>::Vector;
    const V t0 = __builtin_shufflevector(rows[0].mV, rows[1].mV, 0, 4, 1, 5);
    const V t1 = __builtin_shufflevector(rows[0].mV, rows[1].mV, 2, 6, 3, 7);
    const V t2 = __builtin_shufflevector(rows[2].mV, rows[3].mV, 0, 4, 1, 5);
    const V t3 = __builtin_shufflevector(rows[2].mV, rows[3].mV, 2, 6, 3, 7);
    rows[0].mV = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    rows[1].mV = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    rows[2].mV = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    rows[3].mV = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

[[gnu::always_inline]] inline void Transpose(FloatLanes<8>* rows) noexcept
{
    using V = FloatLanes<8>::Vector;
    V t[8], u[8];
    for (int k = 0; k < 8; k += 2)
    {
        t[k] = __builtin_shufflevector(rows[k].mV, rows[k + 1].mV, 0, 8, 1, 9, 4, 12, 5, 13);
        t[k + 1] = __builtin_shufflevector(rows[k].mV, rows[k + 1].mV, 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int k = 0; k < 8; k += 4)
    {
        u[k] = __builtin_shufflevector(t[k], t[k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 1] = __builtin_shufflevector(t[k], t[k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[k + 2] = __builtin_shufflevector(t[k + 1], t[k + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 3] = __builtin_shufflevector(t[k + 1], t[k + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < 4; ++k)
    {
        rows[k].mV = __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        rows[k + 4].mV = __builtin_shufflevector(u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

using FloatQuad = FloatLanes<4>;
using FloatOctet = FloatLanes<8>;
}

#pragma GCC diagnostic pop
