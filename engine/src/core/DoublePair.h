#pragma once

// Two doubles in one SSE2 register, for running two independent copies of a scalar recurrence
// side by side (two filters, say). Each operator is the lane-wise IEEE operation, so every lane
// gets exactly the result the scalar code would give, written in the same order. Conditionals
// become Select on a lane mask.

#include <emmintrin.h>

namespace Velmora::Processor
{
struct DoublePair
{
    using Scalar = double;
    static constexpr int kLanes = 2;

    __m128d mV;

    static DoublePair Both(double value) noexcept { return {_mm_set1_pd(value)}; }
    static DoublePair Of(double lane0, double lane1) noexcept { return {_mm_set_pd(lane1, lane0)}; }
    static DoublePair Load(const double* lanes) noexcept { return {_mm_loadu_pd(lanes)}; }

    double Lane0() const noexcept { return _mm_cvtsd_f64(mV); }
    double Lane1() const noexcept { return _mm_cvtsd_f64(_mm_unpackhi_pd(mV, mV)); }
    void Store(double* lanes) const noexcept { _mm_storeu_pd(lanes, mV); }
    // Each lane rounded to float and back, as a cast to float would round it.
    DoublePair RoundedToFloat() const noexcept { return {_mm_cvtps_pd(_mm_cvtpd_ps(mV))}; }
    // Each lane rounded to float, stored as two floats.
    void StoreFloats(float* lanes) const noexcept { _mm_storel_pi(reinterpret_cast<__m64*>(lanes), _mm_cvtpd_ps(mV)); }

    friend DoublePair operator+(DoublePair a, DoublePair b) noexcept { return {_mm_add_pd(a.mV, b.mV)}; }
    friend DoublePair operator-(DoublePair a, DoublePair b) noexcept { return {_mm_sub_pd(a.mV, b.mV)}; }
    friend DoublePair operator*(DoublePair a, DoublePair b) noexcept { return {_mm_mul_pd(a.mV, b.mV)}; }
    friend DoublePair operator/(DoublePair a, DoublePair b) noexcept { return {_mm_div_pd(a.mV, b.mV)}; }
    // Exact: flips the sign bit only.
    friend DoublePair operator-(DoublePair a) noexcept { return {_mm_xor_pd(a.mV, _mm_set1_pd(-0.0))}; }
    DoublePair& operator+=(DoublePair b) noexcept { return *this = *this + b; }

    // A double constant on either side stands for that value in both lanes.
    friend DoublePair operator+(double a, DoublePair b) noexcept { return Both(a) + b; }
    friend DoublePair operator+(DoublePair a, double b) noexcept { return a + Both(b); }
    friend DoublePair operator-(double a, DoublePair b) noexcept { return Both(a) - b; }
    friend DoublePair operator-(DoublePair a, double b) noexcept { return a - Both(b); }
    friend DoublePair operator*(double a, DoublePair b) noexcept { return Both(a) * b; }
    friend DoublePair operator/(double a, DoublePair b) noexcept { return Both(a) / b; }
};

// All ones in a lane where the comparison holds (false for NaN, as in scalar code).
struct LaneMask
{
    __m128d mV;
};

inline LaneMask operator>(DoublePair a, DoublePair b) noexcept { return {_mm_cmpgt_pd(a.mV, b.mV)}; }
inline LaneMask operator<(DoublePair a, DoublePair b) noexcept { return {_mm_cmplt_pd(a.mV, b.mV)}; }
inline LaneMask operator>=(DoublePair a, DoublePair b) noexcept { return {_mm_cmpge_pd(a.mV, b.mV)}; }
inline LaneMask operator<=(DoublePair a, DoublePair b) noexcept { return {_mm_cmple_pd(a.mV, b.mV)}; }

// mask ? a : b, lane by lane.
inline DoublePair Select(LaneMask mask, DoublePair a, DoublePair b) noexcept
{
    return {_mm_or_pd(_mm_and_pd(mask.mV, a.mV), _mm_andnot_pd(mask.mV, b.mV))};
}

inline DoublePair Abs(DoublePair a) noexcept { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.mV)}; }
// A non-negative magnitude with the sign of z, lane by lane: exactly -magnitude where z is negative.
inline DoublePair WithSignOf(DoublePair magnitude, DoublePair z) noexcept
{
    return {_mm_or_pd(magnitude.mV, _mm_and_pd(_mm_set1_pd(-0.0), z.mV))};
}
}
