#include "engine/src/filter/CFilter.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/DoublePair.h"
#include "engine/src/core/DoubleQuad.h"
#include "engine/src/core/FloatLanes.h"
#include "engine/src/core/OutputSlot.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/core/WideKernels.h"
#include "engine/src/osc/SemitoneRatioTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace Velmora::Processor
{
namespace
{
constexpr float kControlSmoothing = 0.044436965f; // 1 - e^(-1/22) per sample, at any rate
constexpr float kInputGainMs = 40.0f;
constexpr float kCutoffGlideMs = 100.0f;
constexpr float kInputGainSnap = 0.001f;
constexpr double kStateFlush = 1e-37;

// Ladder constants.
constexpr double kStageInputScale = 4.999999873689376e-05; // 1 / 20,000 in float, inside T
constexpr double kSeedFloor = 3.0;
constexpr float kMinResonanceInUse = 0.4f;
constexpr double kOutputGainSecondInstrument = 1.7;
constexpr double kRate96k = 96000.0;

// The saturator T(a) = 1 - 2 / (1 + e^a), e^a by its series to a^5: a smooth, odd-looking
// saturator, tanh(a / 2) near 0, with a = s V for a stage value s. The ladder is bound by the
// latency of its chain of stages, so the denominator takes s itself (V folded into the
// coefficients) and evaluates its two halves side by side instead of by Horner's rule.
constexpr double kV = kStageInputScale;
constexpr double kD1 = kV;
constexpr double kD2 = 0.5000000260770321 * kV * kV;
constexpr double kD3 = 0.1666666753590107 * kV * kV * kV;
constexpr double kD4 = 0.041666668839752674 * kV * kV * kV * kV;
constexpr double kD5 = 0.008333333767950535 * kV * kV * kV * kV * kV;
constexpr double kFloatStageFloor = 1e-15;

// Near zero, -T(s) = N / (-2 - N) is s (kH1 + kH3 s^2) to within an ulp of float: the s^2 term
// is 1e-12 |s| of the first, the s^5 term 2e-10 (s / 256)^4. It needs no division and a third of
// the operations, so ladders whose stages stay within kCubicRange run on it; within kLinearRange
// the cube is under half an ulp as well (5e-8 of the first term at 16) and kH1 s is enough.
// SaturatorFormFor picks the form.
constexpr double kH1 = -kD1 / 2.0;
constexpr double kH3 = -kD3 / 2.0 + kD1 * kD2 / 2.0 - kD1 * kD1 * kD1 / 8.0;
constexpr double kCubicRange = 256.0;
constexpr double kLinearRange = 16.0;
// The compensation polynomials' largest value where per-sample coefficients can take them (the
// cutoff held to 19 kHz, 30 kHz at 96 kHz).
constexpr double kMaxPerSampleCompensation = 1.25;

// 2 / (2 + a + a^2/2 + ... + a^5/120) = 1 - T(a): the ladder keeps this complement, as only
// differences of T enter the stages. V is the lane type (DoublePair or DoubleQuad); everything
// that takes lanes is inlined, so that the wide variant compiles whole in its own target.
template <typename V>
[[gnu::always_inline]] inline V SaturateComplement(V s) noexcept
{
    const V s2 = s * s;
    if constexpr (std::is_same_v<typename V::Scalar, float>)
    {
        // In float, 1 - T lies too close to 1 for the stage differences (T is about s / 40,000
        // in the signal range): the float ladder keeps -T = N / (-2 - N), N = a + ... + a^5/120,
        // whose differences are the same and keep their precision.
        const V n = s * ((kD1 + kD2 * s) + s2 * ((kD3 + kD4 * s) + kD5 * s2));
        return n / (-2.0 - n);
    }
    else
        return 2.0 / ((2.0 + kD1 * s) + s2 * ((kD2 + kD3 * s) + s2 * (kD4 + kD5 * s)));
}

// The saturator as the ladder keeps it: by its short series near zero (float only), else in full.
template <int Form, typename V>
[[gnu::always_inline]] inline V Saturate(V s) noexcept
{
    static_assert(Form == CFilter::kFullSaturator || std::is_same_v<typename V::Scalar, float>);
    if constexpr (Form == CFilter::kLinearSaturator)
        return s * V::Both(kH1);
    else if constexpr (Form == CFilter::kCubicSaturator)
        return s * (kH1 + kH3 * (s * s));
    else
        return SaturateComplement(s);
}

// The feedback clipper of one ladder pass, one curve per lane: z inside +-threshold passes; beyond
// it the excess x slope goes through y (1.5 - 0.5 y^2) (slope 1 at 0, flat from +-1) scaled by gain.
struct ClipCurve
{
    double mThreshold;
    double mSlope;
    double mGain;
};

// The first variant runs its first pass with the float roundings of its constants.
constexpr ClipCurve kClipFirstPass4{9.999999747378752e-06, 0.6666733622550964, 0.9999899864196777};
constexpr ClipCurve kClipSecondPass4{1e-5, 0.6666733334000007, 0.99999};
constexpr ClipCurve kClip5{0.6, 1.6666666269302368, 0.4000000059604645};

template <typename V>
struct ClipperLanes
{
    V mThreshold;
    V mSlope;
    V mGain;

    // The curves of the register's lanes, in lane order.
    [[gnu::always_inline]] void Load(const ClipCurve* const* curves) noexcept
    {
        double threshold[V::kLanes], slope[V::kLanes], gain[V::kLanes];
        for (int i = 0; i < V::kLanes; ++i)
        {
            threshold[i] = curves[i]->mThreshold;
            slope[i] = curves[i]->mSlope;
            gain[i] = curves[i]->mGain;
        }
        mThreshold = V::Load(threshold);
        mSlope = V::Load(slope);
        mGain = V::Load(gain);
    }

    // Both sides are computed and one is kept per lane; the negative side is the exact mirror of
    // the positive one, so |z| serves both. Where the curve is kept, y is positive (only its upper
    // limit can apply) and the clipped value positive (the sign of z gives the side).
    [[gnu::always_inline]] V operator()(V z) const noexcept
    {
        const V one = V::Both(1.0);
        const V magnitude = Abs(z);
        const V y = (magnitude - mThreshold) * mSlope;
        const V limited = Select(y >= one, one, y * (1.5 - 0.5 * y * y));
        const V clipped = mThreshold + mGain * limited;
        return Select(magnitude > mThreshold, WithSignOf(clipped, z), z);
    }
};

// Writes the newest value of a doubled ring and advances its position.
template <typename T>
[[gnu::always_inline]] inline void RingWrite(T* ring, int& position, T value) noexcept
{
    ring[position] = value;
    ring[position + CFilter::kRingSize] = value;
    position = position + 1 == CFilter::kRingSize ? 0 : position + 1;
}

// The 11-tap decimator and modulation smoother over a doubled ring, newest entry last written.
template <typename T>
[[gnu::always_inline]] inline T HalfBand(const T* ring, int position) noexcept
{
    // After a write at p the ring holds x[n - k] at p + kRingSize - k, i.e. at position + 10 - k.
    const T* x = ring + position + CFilter::kRingSize - 1;
    return 0.111 * (x[0] + x[-10]) - 0.1032 * (x[-2] + x[-8]) + 0.3172 * (x[-4] + x[-6]) + 0.5 * x[-5];
}

// The feedback values of the ladders of one register, newest last, for the decimator.
template <typename V>
struct FeedbackRing
{
    int mAt = 0;
    V mValues[2 * CFilter::kRingSize];

    [[gnu::always_inline]] void Write(V value) noexcept { RingWrite(mValues, mAt, value); }
    [[gnu::always_inline]] V Decimated() const noexcept { return HalfBand(mValues, mAt); }
};

// Ladders through one block, V::kLanes in each register: the stages, their saturator complements
// and the feedback, kept apart from the rings so that they can live in registers. The registers'
// chains are independent; each step is written for all registers in turn, so that the processor
// sees them side by side and overlaps their latencies.
template <typename V, int Groups, int Form>
struct LadderLanes
{
    V mS1[Groups], mS2[Groups], mS3[Groups], mS4[Groups];
    // 1 - T of each stage as it stands; reused until that stage changes.
    V mH1[Groups], mH2[Groups], mH3[Groups], mH4[Groups];
    V mPrevious[Groups], mFeedback[Groups];
    V mGains[Groups], mFeedbackGains[Groups], mSeeds[Groups];
    ClipperLanes<V> mClipFirst[Groups], mClipSecond[Groups];

    // A fading float ladder would reach the denormal range, where its results hang on the host's
    // FTZ setting: a stage stops at +-1e-15 (in double the saturator's rounding stops it near
    // 1e-12), so every value of the pass stays a normal float.
    [[gnu::always_inline]] static void Floor(V* s) noexcept
    {
        if constexpr (std::is_same_v<typename V::Scalar, float>)
        {
            for (int p = 0; p < Groups; ++p)
                s[p] = Select(Abs(s[p]) < V::Both(kFloatStageFloor), V::Both(0.0), s[p]);
        }
    }

    // A stage of every register: s += G (h(s) - h(drive)), then h of the new s.
    [[gnu::always_inline]] void Stage(V* s, const V* h, const V* drive, V* next) noexcept
    {
        for (int p = 0; p < Groups; ++p)
            s[p] += mGains[p] * (h[p] - drive[p]);
        Floor(s);
        for (int p = 0; p < Groups; ++p)
            next[p] = Saturate<Form>(s[p]);
    }

    // The linear form: h(s) - h(x) = kH1 (s - x), with kH1 in the gains (see LinearGains). The
    // difference of the values themselves is exact where they are close, and no h is kept.
    [[gnu::always_inline]] void LinearStage(V* s, const V* drive) noexcept
    {
        for (int p = 0; p < Groups; ++p)
            s[p] += mGains[p] * (s[p] - drive[p]);
        Floor(s);
    }

    // G kH1 in the gains, for the linear form.
    [[gnu::always_inline]] void LinearGains() noexcept
    {
        if constexpr (Form == CFilter::kLinearSaturator)
        {
            for (int p = 0; p < Groups; ++p)
                mGains[p] = mGains[p] * V::Both(kH1);
        }
    }

    // One pass at twice the rate: T(x) - T(s) = h(s) - h(x).
    [[gnu::always_inline]] void Pass(const V* u, const ClipperLanes<V>* clip, FeedbackRing<V>* rings) noexcept
    {
        if constexpr (Form == CFilter::kLinearSaturator)
        {
            V x[Groups];
            for (int p = 0; p < Groups; ++p)
                x[p] = u[p] - mFeedbackGains[p] * mFeedback[p];
            LinearStage(mS1, x);
            LinearStage(mS2, mS1);
            LinearStage(mS3, mS2);
            LinearStage(mS4, mS3);
            for (int p = 0; p < Groups; ++p)
            {
                mFeedback[p] = clip[p](0.5 * (mS4[p] + mPrevious[p]));
                mPrevious[p] = mS4[p];
                rings[p].Write(mFeedback[p]);
            }
            return;
        }
        V hx[Groups], n1[Groups], n2[Groups], n3[Groups];
        for (int p = 0; p < Groups; ++p)
            hx[p] = Saturate<Form>(u[p] - mFeedbackGains[p] * mFeedback[p]);
        Stage(mS1, mH1, hx, n1);
        Stage(mS2, mH2, n1, n2);
        Stage(mS3, mH3, n2, n3);
        Stage(mS4, mH4, n3, mH4);
        for (int p = 0; p < Groups; ++p)
        {
            mH1[p] = n1[p];
            mH2[p] = n2[p];
            mH3[p] = n3[p];
            mFeedback[p] = clip[p](0.5 * (mS4[p] + mPrevious[p]));
            mPrevious[p] = mS4[p];
            rings[p].Write(mFeedback[p]);
        }
    }

    // One input sample per lane in, one decimated sample per lane out.
    [[gnu::always_inline]] void Sample(const V* in, FeedbackRing<V>* rings, V* out) noexcept
    {
        V u[Groups];
        for (int p = 0; p < Groups; ++p)
            u[p] = in[p] + mSeeds[p];
        Pass(u, mClipFirst, rings);
        Pass(u, mClipSecond, rings);
        for (int p = 0; p < Groups; ++p)
            out[p] = rings[p].Decimated();
    }
};


// Resonance compensation polynomials of the clamped cutoff l (Hz), one per variant and rate.
inline double CompensationFirst96k(double l) noexcept
{
    return 9.5031e-15 * l * l * l - 2.7246e-19 * l * l * l * l - 4.3173e-10 * l * l + 1.8039e-5 * l + 0.9995;
}
inline double CompensationFirst(double l) noexcept
{
    return 2.0765e-14 * l * l * l - 1.2589e-18 * l * l * l * l - 1.9622e-9 * l * l + 4.1825e-5 * l + 1.0003;
}
inline double CompensationSecond96k(double l) noexcept
{
    return 1.6574e-20 * l * l * l * l - 3.5894e-15 * l * l * l - 1.9982e-10 * l * l + 1.4763e-5 * l + 1.0201;
}
inline double CompensationSecond(double l) noexcept
{
    return 1.2845e-13 * l * l * l - 4.3912e-18 * l * l * l * l - 3.0724e-9 * l * l + 3.931e-5 * l + 0.99808;
}

// The filters' semitone lookup: the table reaches +192 semitones; at +192 and above it holds the
// entry of +191, below -120 the first entry.
inline float CutoffRatio(float semitones) noexcept
{
    if (semitones >= static_cast<float>(SemitoneRatioTable::kHighestSemitone))
        return SemitoneRatioTable::Entry(SemitoneRatioTable::kSize - 2);
    if (!(semitones >= static_cast<float>(SemitoneRatioTable::kLowestSemitone)))
        return SemitoneRatioTable::Entry(0);
    return SemitoneRatioTable::Interpolate(semitones);
}
}

CFilter::CFilter() noexcept : CVoiceModule(kAudioRate)
{
    mCutoffList.Clear();
    mResonanceList.Clear();
    mInputs.Clear();
    UpdateStateVariableResonance();
}

void CFilter::Init(float sampleRate, CBlockPool* pool) noexcept
{
    AttachPool(pool, kAudioRate);
    CSampleRate::Set(sampleRate);
    mModel = kLadder;
    mVariant = 0;
    mRunState = kVoiceIdle;
    mBaseCutoff = 10000.0;
    mResonance = 1.0;
    mCutoffFactor = 1.0f;
    mLadderScale = 40000.0;
    mSeedGain = 2.5;
    mDriftState = 0.1;
    mDriftFactor = 1.0;
    mDriftRate = 2e-6f;
    mDriftDepth = 0.1f;
    mDriftNoise = 0.0f;
    mState = State{};
    mSmoothedCutoff = 0.0;
    mCutoffWithDrift = 0.0;
    mCutoffInUse = 0.0f;
    mResonanceInUse = 0.0f;
    mResonanceModulation = 0.0f;
    mCompensation = 0.0;
    mG = 0.0f;
    mSeed = 0.0;
    mAudioRate = 0;
    mCutoffList.Clear();
    mResonanceList.Clear();
    mInputs.Clear();
    UpdateStateVariableResonance();
    UpdateSampleRate();
}

void CFilter::UpdateRates() noexcept
{
    mControlSmoothing = kControlSmoothing;
    mInputGainSmoothing = TimeCoefficient(kInputGainMs);
    mCutoffSmoothing = BlockTimeCoefficient(kCutoffGlideMs);
}

void CFilter::UpdateSampleRate() noexcept
{
    mSampleRate = CSampleRate::Rate();
    mMaxCutoff = mSampleRate * 0.45;
    mHalfPeriod = 0.5 / mSampleRate;
    UpdateRates();
}

void CFilter::SetCutoff(double hz) noexcept
{
    mBaseCutoff = !(hz >= kMinCutoffHz) ? kMinCutoffHz : hz;
}

void CFilter::SetResonance(double resonance) noexcept
{
    // NaN is taken as the floor of the state-variable models' clamp rather than passed on.
    mResonance = resonance > kMaxResonance ? kMaxResonance : (resonance == resonance ? resonance : 0.0);
    UpdateStateVariableResonance();
}

void CFilter::SetModel(std::int32_t model) noexcept
{
    mModel = std::clamp<std::int32_t>(model, kLadder, kNotch);
    UpdateStateVariableResonance();
}

void CFilter::UpdateStateVariableResonance() noexcept
{
    const double ceiling = mModel == kNotch ? 4.0 : 3.95;
    double resonance = mResonance;
    if (resonance > ceiling)
        resonance = ceiling;
    else if (!(resonance > 0.0))
        resonance = 1e-4;
    mStateVariableResonance = resonance;
    const float q = static_cast<float>(resonance * 0.25);
    mStateVariableDamping = 2.0 * (1.0 - std::pow(static_cast<double>(q), 0.25));
}

void CFilter::NoteStart(std::int32_t state) noexcept
{
    if (mRunState == kVoiceIdle)
    {
        mSmoothedCutoff = static_cast<double>(mCutoffFactor) * mBaseCutoff;
        for (auto& e : mInputs)
            e.mExtra.mCurrent = e.mAmount;
    }
    mRunState = state;
}

void CFilter::ConnectModulation(ListId list, const OutputSlot* source, std::int32_t sourceId) noexcept
{
    switch (list)
    {
    case kInputList: mInputs.Connect(source, sourceId); break;
    case kCutoffList: mCutoffList.Connect(source, sourceId); break;
    case kResonanceList: mResonanceList.Connect(source, sourceId); break;
    }
}

void CFilter::RemoveModulation(ListId list, std::int32_t sourceId) noexcept
{
    switch (list)
    {
    case kInputList: mInputs.Remove(sourceId); break;
    case kCutoffList: mCutoffList.Remove(sourceId); break;
    case kResonanceList: mResonanceList.Remove(sourceId); break;
    }
}

void CFilter::SetModulationAmount(ListId list, std::int32_t sourceId, float amount) noexcept
{
    switch (list)
    {
    case kInputList: mInputs.SetAmount(sourceId, amount); break;
    case kCutoffList: mCutoffList.SetAmount(sourceId, amount); break;
    case kResonanceList: mResonanceList.SetAmount(sourceId, amount); break;
    }
}

void CFilter::SmoothCutoffAndDrift() noexcept
{
    mSmoothedCutoff -= (mSmoothedCutoff - static_cast<double>(mCutoffFactor) * mBaseCutoff) * mCutoffSmoothing;
    double x = 4.0 * mDriftFactor * mDriftState * (1.0 - mDriftState);
    // The map's fixed points at 0 and 1 would end the drift for good.
    if (x == 0.0)
        x = 1e-6;
    else if (x == 1.0)
        x = 0.999999;
    mDriftState = x;
    mDriftNoise += (static_cast<float>(1.0 - 2.0 * x) - mDriftNoise) * mDriftRate;
    mCutoffWithDrift = static_cast<double>(mDriftNoise * mDriftDepth + 1.0f) * mSmoothedCutoff;
}

void CFilter::BuildModulation(float* mod) noexcept
{
    mAudioRate = 0;
    bool wrote = false;
    float controlSum = 0.0f;
    for (const auto& e : mCutoffList)
    {
        const OutputSlot* src = e.mSource;
        const float* s = SourceSamples(src);
        const float a = e.mAmount;
        const std::int32_t kind = src != nullptr ? src->mRateKind : kAudioRate;
        if (kind == kControlRate)
        {
            controlSum += ControlValue(src) * a;
        }
        else if (kind == kBlockRate)
        {
            for (int n = 0; n < kBlockFrames; ++n)
            {
                const float v = s != nullptr ? a * s[n] : 0.0f;
                mod[n] = wrote ? mod[n] + v : v;
            }
            wrote = true;
        }
        else
        {
            mAudioRate = 1;
            double* ring = mState.mControlRing;
            int& at = mState.mControlIndex;
            for (int n = 0; n < kBlockFrames; ++n)
            {
                RingWrite(ring, at, s != nullptr ? static_cast<double>(s[n]) : 0.0);
                const float y = static_cast<float>(HalfBand(ring, at));
                mod[n] = wrote ? mod[n] + a * y : a * y + 0.5f * a;
            }
            wrote = true;
        }
    }

    float smoothed = mState.mSmoothedControl;
    const float next = smoothed + (controlSum - smoothed) * mControlSmoothing;
    if (std::bit_cast<std::uint32_t>(next) == std::bit_cast<std::uint32_t>(smoothed))
    {
        // Settled (in float a one-pole stops a few steps short of its target): every step of the
        // block gives this same value.
        for (int n = 0; n < kBlockFrames; ++n)
            mod[n] = wrote ? mod[n] + smoothed : smoothed;
    }
    else
    {
        for (int n = 0; n < kBlockFrames; ++n)
        {
            smoothed += (controlSum - smoothed) * mControlSmoothing;
            mod[n] = wrote ? mod[n] + smoothed : smoothed;
        }
    }
    mState.mSmoothedControl = BlockOps::FlushTiny(smoothed, kFlush);
}

void CFilter::SumInputs(float* in) noexcept
{
    bool wrote = false;
    for (auto& e : mInputs)
    {
        const float* s = SourceSamples(e.mSource);
        const float target = e.mAmount;
        float current = e.mExtra.mCurrent;
        if (std::fabs(target - current) <= kInputGainSnap)
        {
            current = target;
            for (int n = 0; n < kBlockFrames; ++n)
            {
                const float v = s != nullptr ? target * s[n] : 0.0f;
                in[n] = wrote ? in[n] + v : v;
            }
        }
        else
        {
            for (int n = 0; n < kBlockFrames; ++n)
            {
                current -= (current - target) * mInputGainSmoothing;
                const float v = s != nullptr ? current * s[n] : 0.0f;
                in[n] = wrote ? in[n] + v : v;
            }
        }
        e.mExtra.mCurrent = current;
        wrote = true;
    }
    // A resonant filter runs with no inputs; the scratch area holds another module's block.
    if (!wrote)
        BlockOps::Clear(in);
}

void CFilter::LadderCoefficients(float semitones, bool perSample) noexcept
{
    const double fc = static_cast<double>(CutoffRatio(semitones)) * mCutoffWithDrift;
    const bool second = mVariant == kVariantSecondInstrument;
    const bool at96k = mSampleRate == kRate96k;
    double ceiling = mMaxCutoff;
    if (at96k)
        ceiling = second ? 33000.0 : 30000.0;
    else if (!second && perSample)
        ceiling = 19000.0;
    const double l = std::clamp(fc, 10.0, ceiling);
    if (second)
        mCompensation = at96k ? CompensationSecond96k(l) : CompensationSecond(l);
    else
        mCompensation = at96k ? CompensationFirst96k(l) : CompensationFirst(l);
    mCutoffInUse = static_cast<float>(l);

    // Tuning correction of the cutoff near Nyquist, then G = scale x (1 - e^-w) by its series.
    const double o = l / mSampleRate;
    const double t = 1.873 * o * o * o + 0.4955 * o * o - 0.649 * o + 0.9988;
    const double x = t * l * mHalfPeriod;
    const double w = 2.0 * std::numbers::pi * x;
    mG = static_cast<float>(mLadderScale * (w - w * w * (0.5000000260770321 - 1.047197605812206 * x + 1.644934152638223 * x * x - 2.067085219826877 * x * x * x)));
}

void CFilter::BeginLadderBlock(const float* mod) noexcept
{
    float r = static_cast<float>(mResonance) + 4.0f * mResonanceModulation;
    if (!(r > kMinResonanceInUse))
        r = kMinResonanceInUse;
    mResonanceInUse = r;
    mSeed = r >= kSeedFloor ? static_cast<double>(r * r * r * (r * 5e-5f)) : 0.0;
    LadderCoefficients(mod[0], false);
}

template <typename V, int Groups, int Form>
[[gnu::always_inline]] inline void CFilter::RenderLaddersWith(const LadderJob* jobs, int count) noexcept
{
    constexpr int kWidth = V::kLanes;
    constexpr int kLanes = kWidth * Groups;
    // An idle lane runs at rest: zero input, zero gains, stages at 0.
    static constexpr float kSilence[kBlockFrames] = {};
    CFilter* filters[kLanes] = {};
    const float* in[kLanes];
    const float* mod[kLanes] = {};
    float* out[kLanes] = {};
    double g[kLanes] = {}, feedbackGain[kLanes] = {}, seed[kLanes] = {}, resonance[kLanes] = {};
    double outputGain[kLanes], s1[kLanes] = {}, s2[kLanes] = {}, s3[kLanes] = {}, s4[kLanes] = {};
    double previous[kLanes] = {}, feedback[kLanes] = {};
    const ClipCurve* clipFirst[kLanes];
    const ClipCurve* clipSecond[kLanes];
    // The rings lane by lane, rotated so that their oldest entries sit at 0.
    double ring[kLanes][kRingSize] = {};
    bool perSample[kLanes] = {};
    bool anyPerSample = false;

    for (int k = 0; k < kLanes; ++k)
    {
        in[k] = kSilence;
        outputGain[k] = 1.0;
        clipFirst[k] = clipSecond[k] = &kClipSecondPass4;
        CFilter* filter = k < count ? jobs[k].mFilter : nullptr;
        if (filter == nullptr)
            continue;
        filters[k] = filter;
        in[k] = jobs[k].mIn;
        mod[k] = jobs[k].mMod;
        out[k] = jobs[k].mOut;
        const bool second = filter->mVariant == kVariantSecondInstrument;
        perSample[k] = filter->LadderPerSample();
        anyPerSample = anyPerSample || perSample[k];
        resonance[k] = filter->mResonanceInUse;
        seed[k] = filter->mSeed * filter->mSeedGain;
        g[k] = filter->mG;
        feedbackGain[k] = resonance[k] * filter->mCompensation;
        clipFirst[k] = second ? &kClip5 : &kClipFirstPass4;
        clipSecond[k] = second ? &kClip5 : &kClipSecondPass4;
        outputGain[k] = second ? kOutputGainSecondInstrument : 1.0;
        const State& st = filter->mState;
        s1[k] = st.mS1;
        s2[k] = st.mS2;
        s3[k] = st.mS3;
        s4[k] = st.mS4;
        previous[k] = st.mPreviousS4;
        feedback[k] = st.mFeedback;
        for (int i = 0; i < kRingSize; ++i)
            ring[k][i] = st.mFeedbackRing[st.mFeedbackIndex + i];
    }

    LadderLanes<V, Groups, Form> lanes;
    FeedbackRing<V> rings[Groups];
    for (int p = 0; p < Groups; ++p)
    {
        const int a = kWidth * p;
        lanes.mS1[p] = V::Load(s1 + a);
        lanes.mS2[p] = V::Load(s2 + a);
        lanes.mS3[p] = V::Load(s3 + a);
        lanes.mS4[p] = V::Load(s4 + a);
        if constexpr (Form != kLinearSaturator) // the linear form keeps no saturator values
        {
            lanes.mH1[p] = Saturate<Form>(lanes.mS1[p]);
            lanes.mH2[p] = Saturate<Form>(lanes.mS2[p]);
            lanes.mH3[p] = Saturate<Form>(lanes.mS3[p]);
            lanes.mH4[p] = Saturate<Form>(lanes.mS4[p]);
        }
        lanes.mPrevious[p] = V::Load(previous + a);
        lanes.mFeedback[p] = V::Load(feedback + a);
        lanes.mGains[p] = V::Load(g + a);
        lanes.mFeedbackGains[p] = V::Load(feedbackGain + a);
        lanes.mSeeds[p] = V::Load(seed + a);
        lanes.mClipFirst[p].Load(clipFirst + a);
        lanes.mClipSecond[p].Load(clipSecond + a);
        for (int i = 0; i < kRingSize; ++i)
        {
            double column[kWidth];
            for (int k = 0; k < kWidth; ++k)
                column[k] = ring[a + k][i];
            rings[p].mValues[i] = rings[p].mValues[i + kRingSize] = V::Load(column);
        }
    }

    lanes.LinearGains();

    // The inputs lane by lane and the outputs likewise, so that the loop reads and writes whole
    // registers.
    using Scalar = typename V::Scalar;
    alignas(32) Scalar inputs[kBlockFrames][kLanes];
    alignas(32) float outputs[kBlockFrames][kLanes];
    V outputGains[Groups];
    if constexpr (std::is_same_v<Scalar, float>)
    {
        // The float ladder's inputs held out of its denormal range likewise; a square of kWidth
        // lanes by kWidth frames at a time turned round in registers.
        static_assert(kBlockFrames % kWidth == 0);
        for (int a = 0; a < kLanes; a += kWidth)
        {
            for (int f = 0; f < kBlockFrames; f += kWidth)
            {
                V square[kWidth];
                for (int k = 0; k < kWidth; ++k)
                {
                    const V v = V::Load(in[a + k] + f);
                    square[k] = Select(Abs(v) < V::Both(kFloatStageFloor), V::Both(0.0), v);
                }
                Transpose(square);
                for (int k = 0; k < kWidth; ++k)
                    square[k].StoreFloats(inputs[f + k] + a);
            }
        }
    }
    else
    {
        for (int k = 0; k < kLanes; ++k)
            for (int n = 0; n < kBlockFrames; ++n)
                inputs[n][k] = in[k][n];
    }
    for (int p = 0; p < Groups; ++p)
        outputGains[p] = V::Load(outputGain + kWidth * p);

    for (int n = 0; n < kBlockFrames; ++n)
    {
        if (anyPerSample)
        {
            for (int k = 0; k < kLanes; ++k)
            {
                if (!perSample[k])
                    continue;
                filters[k]->LadderCoefficients(mod[k][n], true);
                g[k] = filters[k]->mG;
                feedbackGain[k] = resonance[k] * filters[k]->mCompensation;
            }
            for (int p = 0; p < Groups; ++p)
            {
                lanes.mGains[p] = V::Load(g + kWidth * p);
                lanes.mFeedbackGains[p] = V::Load(feedbackGain + kWidth * p);
            }
            lanes.LinearGains();
        }
        V x[Groups], y[Groups];
        for (int p = 0; p < Groups; ++p)
            x[p] = V::Load(inputs[n] + kWidth * p);
        lanes.Sample(x, rings, y);
        // Each output rounded to float, tiny ones flushed, times the output gain, rounded again:
        // the lanes' scalar steps, all lanes of a register at once.
        for (int p = 0; p < Groups; ++p)
        {
            const V v = y[p].RoundedToFloat();
            const V flushed = Select(Abs(v) < V::Both(static_cast<double>(kFlush)), V::Both(0.0), v);
            (flushed * outputGains[p]).StoreFloats(outputs[n] + kWidth * p);
        }
    }
    if constexpr (std::is_same_v<Scalar, float>)
    {
        for (int a = 0; a < kLanes; a += kWidth)
        {
            for (int f = 0; f < kBlockFrames; f += kWidth)
            {
                V square[kWidth];
                for (int k = 0; k < kWidth; ++k)
                    square[k] = V::Load(outputs[f + k] + a);
                Transpose(square);
                for (int k = 0; k < kWidth; ++k)
                {
                    if (filters[a + k] != nullptr)
                        square[k].StoreFloats(out[a + k] + f);
                }
            }
        }
    }
    else
    {
        for (int k = 0; k < kLanes; ++k)
        {
            if (filters[k] == nullptr)
                continue;
            for (int n = 0; n < kBlockFrames; ++n)
                out[k][n] = outputs[n][k];
        }
    }

    for (int p = 0; p < Groups; ++p)
    {
        double v1[kWidth], v2[kWidth], v3[kWidth], v4[kWidth], vPrevious[kWidth], vFeedback[kWidth];
        double vRing[kRingSize][kWidth];
        lanes.mS1[p].Store(v1);
        lanes.mS2[p].Store(v2);
        lanes.mS3[p].Store(v3);
        lanes.mS4[p].Store(v4);
        lanes.mPrevious[p].Store(vPrevious);
        lanes.mFeedback[p].Store(vFeedback);
        for (int i = 0; i < kRingSize; ++i)
            rings[p].mValues[rings[p].mAt + i].Store(vRing[i]);
        for (int k = 0; k < kWidth; ++k)
        {
            CFilter* filter = filters[kWidth * p + k];
            if (filter == nullptr)
                continue;
            State& st = filter->mState;
            st.mS1 = v1[k];
            st.mS2 = v2[k];
            st.mS3 = v3[k];
            st.mS4 = v4[k];
            st.mPreviousS4 = vPrevious[k];
            st.mFeedback = vFeedback[k];
            for (int i = 0; i < kRingSize; ++i)
                st.mFeedbackRing[i] = st.mFeedbackRing[i + kRingSize] = vRing[i][k];
            st.mFeedbackIndex = 0;
        }
    }
}

template <int Pairs>
void CFilter::RenderLadders(const LadderJob* jobs, int count) noexcept
{
    RenderLaddersWith<DoublePair, Pairs>(jobs, count);
}

template <int Quads>
[[gnu::target("avx2")]] void CFilter::RenderWideLadders(const LadderJob* jobs, int count) noexcept
{
    RenderLaddersWith<DoubleQuad, Quads>(jobs, count);
}

template <int Quads, int Form>
void CFilter::RenderFloatLadders(const LadderJob* jobs, int count) noexcept
{
    RenderLaddersWith<FloatQuad, Quads, Form>(jobs, count);
}

template <int Octets, int Form>
[[gnu::target("avx2")]] void CFilter::RenderWideFloatLadders(const LadderJob* jobs, int count) noexcept
{
    RenderLaddersWith<FloatOctet, Octets, Form>(jobs, count);
}

int CFilter::SaturatorFormFor(const LadderJob* jobs, int count) noexcept
{
    // A stage moves from its value towards its drive by G T'(s) <= G |kH1| <= 1 of the way, so no
    // stage leaves the largest of the stages' start values and the drives; a drive is the input
    // and seed less the fed-back value, clipped to +-1, times its gain.
    double reach = 0.0;
    for (int k = 0; k < count; ++k)
    {
        const CFilter& filter = *jobs[k].mFilter;
        const State& st = filter.mState;
        const bool perSample = filter.LadderPerSample();
        double feedbackGain = static_cast<double>(filter.mResonanceInUse) * filter.mCompensation;
        if (perSample)
        {
            // Per-sample cutoffs stay low enough for G <= 1 at 44.1 kHz and above.
            if (!(filter.mSampleRate >= 44100.0))
                return kFullSaturator;
            feedbackGain = static_cast<double>(filter.mResonanceInUse) * kMaxPerSampleCompensation;
        }
        else if (!(static_cast<double>(filter.mG) * -kH1 <= 1.0) || !(filter.mG >= 0.0f))
            return kFullSaturator;
        // The largest magnitude by its bits, which order as the magnitudes do (NaN above all),
        // so that the scan runs in vectors.
        std::int32_t peakBits = 0;
        for (int n = 0; n < kBlockFrames; ++n)
        {
            const std::int32_t bits = std::bit_cast<std::int32_t>(jobs[k].mIn[n]) & 0x7fffffff;
            peakBits = bits > peakBits ? bits : peakBits;
        }
        const float peak = std::bit_cast<float>(peakBits);
        const double drive = static_cast<double>(peak) + std::fabs(filter.mSeed * filter.mSeedGain) + std::fabs(feedbackGain);
        const double stages = std::max({std::fabs(st.mS1), std::fabs(st.mS2), std::fabs(st.mS3), std::fabs(st.mS4)});
        // NaN anywhere fails the test.
        if (!(drive < kCubicRange && stages < kCubicRange))
            return kFullSaturator;
        reach = std::max({reach, drive, stages});
    }
    return reach < kLinearRange ? kLinearSaturator : kCubicSaturator;
}

namespace
{
bool gDoubleLadders = false;
}

bool CFilter::UseDoubleLadders(bool on) noexcept
{
    gDoubleLadders = on;
    return gDoubleLadders;
}

bool CFilter::DoubleLaddersInUse() noexcept
{
    return gDoubleLadders;
}

// The kernels of one precision: the lanes of a register and a kernel per register group count.
// The double kernels have no short-series form.
struct CFilter::DoubleKernels
{
    static constexpr int kLanes = DoublePair::kLanes;
    static constexpr bool kHasSeries = false;
    template <int Groups, int>
    static void Run(const LadderJob* jobs, int count) noexcept { RenderLadders<Groups>(jobs, count); }
};
struct CFilter::WideDoubleKernels
{
    static constexpr int kLanes = DoubleQuad::kLanes;
    static constexpr bool kHasSeries = false;
    template <int Groups, int>
    static void Run(const LadderJob* jobs, int count) noexcept { RenderWideLadders<Groups>(jobs, count); }
};
struct CFilter::FloatKernels
{
    static constexpr int kLanes = FloatQuad::kLanes;
    static constexpr bool kHasSeries = true;
    template <int Groups, int Form>
    static void Run(const LadderJob* jobs, int count) noexcept { RenderFloatLadders<Groups, Form>(jobs, count); }
};
struct CFilter::WideFloatKernels
{
    static constexpr int kLanes = FloatOctet::kLanes;
    static constexpr bool kHasSeries = true;
    template <int Groups, int Form>
    static void Run(const LadderJob* jobs, int count) noexcept { RenderWideFloatLadders<Groups, Form>(jobs, count); }
};

template <typename Kernels, int Form>
void CFilter::RunLadderGroups(const LadderJob* jobs, int count) noexcept
{
    constexpr int kLanes = Kernels::kLanes;
    if (count > 2 * kLanes)
        Kernels::template Run<4, Form>(jobs, count);
    else if (count > kLanes)
        Kernels::template Run<2, Form>(jobs, count);
    else
        Kernels::template Run<1, Form>(jobs, count);
}

template <typename Kernels>
void CFilter::RunLadderKernels(const LadderJob* ladders, int count) noexcept
{
    // Register groups of one to four at a time: a ladder is bound by the latency of its chain of
    // stages, so more independent chains cost little more than one, until the registers run out.
    constexpr int kLanes = Kernels::kLanes;
    constexpr int kMost = 4 * kLanes;
    for (int k = 0; k < count; ++k)
    {
        CFilter& filter = *ladders[k].mFilter;
        // The kernels gather every state at once: fetch the rings while the coefficients are
        // worked out.
        const State& st = filter.mState;
        for (std::size_t at = 0; at < sizeof st; at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(&st) + at);
        filter.BeginLadderBlock(ladders[k].mMod);
    }
    for (int first = 0; first < count; first += kMost)
    {
        const int left = count - first < kMost ? count - first : kMost;
        const LadderJob* jobs = ladders + first;
        switch (Kernels::kHasSeries ? SaturatorFormFor(jobs, left) : kFullSaturator)
        {
        case kLinearSaturator: RunLadderGroups<Kernels, kLinearSaturator>(jobs, left); break;
        case kCubicSaturator: RunLadderGroups<Kernels, kCubicSaturator>(jobs, left); break;
        default: RunLadderGroups<Kernels, kFullSaturator>(jobs, left); break;
        }
    }
}

void CFilter::RunLadders(const LadderJob* ladders, int count) noexcept
{
    const bool wide = WideKernels::InUse();
    if (gDoubleLadders)
        wide ? RunLadderKernels<WideDoubleKernels>(ladders, count) : RunLadderKernels<DoubleKernels>(ladders, count);
    else
        wide ? RunLadderKernels<WideFloatKernels>(ladders, count) : RunLadderKernels<FloatKernels>(ladders, count);
}

void CFilter::RenderStateVariable(const float* in, const float* mod, float* out) noexcept
{
    // A state-variable block leaves its clamped resonance behind for the ladder and the silence
    // check; clamping it again gives the same value, so the damping bound stays valid.
    mResonance = mStateVariableResonance;

    const double fc = std::clamp(static_cast<double>(CutoffRatio(mod[0])) * mCutoffWithDrift, 10.0, mMaxCutoff);
    mCutoffInUse = static_cast<float>(fc);
    const double g = std::min(fc / (2.0 * mSampleRate), 0.25);
    const double p = std::numbers::pi * g;
    const double p2 = p * p;
    const double f = 2.0 * (p - p * p2 / 6.0 + p * p2 * p2 / 120.0 - p * p2 * p2 * p2 / 5040.0);
    const double slack = mModel == kHighPass ? 0.65 : 0.5;
    const double d = std::min({2.0 / f - slack * f, 2.0, mStateVariableDamping});
    const double seed = mSeed * mSeedGain;

    double low = mState.mLow, band = mState.mBand, high = mState.mHigh;
    for (int n = 0; n < kBlockFrames; ++n)
    {
        const double x = static_cast<double>(in[n]) + seed;
        const double low1 = low + f * band;
        const double high1 = x - d * band - low1;
        const double band1 = band + f * high1;
        const double low2 = low1 + f * band1;
        const double high2 = x - d * band1 - low2;
        const double band2 = band1 + f * high2;
        double y;
        switch (mModel)
        {
        case kHighPass: y = (high1 + high2) * 0.5; break;
        case kBandPass: y = (band1 + band2) * 0.5; break;
        default: y = ((x - d * band) + (x - d * band1)) * 0.5; break;
        }
        low = low2;
        band = band2;
        high = high2;
        out[n] = BlockOps::FlushTiny(static_cast<float>(y), kFlush);
    }
    mState.mLow = low;
    mState.mBand = band;
    mState.mHigh = high;
}

void CFilter::FlushState() noexcept
{
    // The float ladders leave nothing to flush: their stages stop at +-1e-15, and the feedback
    // they write is 0 or a sum of such values, far above the flush level.
    if (mModel == kLadder && !gDoubleLadders)
        return;
    // Fed back from block to block: kept out of denormal range through a silent tail.
    State& st = mState;
    for (double* v : {&st.mS1, &st.mS2, &st.mS3, &st.mS4, &st.mPreviousS4, &st.mFeedback, &st.mLow, &st.mBand, &st.mHigh})
        *v = BlockOps::FlushTiny(*v, kStateFlush);
    for (double& v : st.mFeedbackRing)
        v = BlockOps::FlushTiny(v, kStateFlush);
}

float* CFilter::Prepare(float* scratch) noexcept
{
    if (!IsActive())
    {
        TakeClear();
        return nullptr;
    }
    float* out = OutputSamples();
    if (mRunState != kVoicePlaying || out == nullptr)
        return nullptr;
    if (mInputs.Empty() && !(mResonance > 3.5))
    {
        BlockOps::Clear(out);
        return nullptr;
    }

    float* in = scratch;
    float* mod = scratch + kBlockFrames;
    SmoothCutoffAndDrift();
    BuildModulation(mod);
    float resonanceModulation = 0.0f;
    for (const auto& e : mResonanceList)
        resonanceModulation += FirstSample(e.mSource) * e.mAmount;
    mResonanceModulation = resonanceModulation;
    SumInputs(in);
    return out;
}

void CFilter::RunModel(float* scratch, float* out) noexcept
{
    const float* in = scratch;
    const float* mod = scratch + kBlockFrames;
    if (mModel == kLadder)
    {
        const LadderJob job{this, in, mod, out};
        RunLadders(&job, 1);
    }
    else
        RenderStateVariable(in, mod, out);
    FlushState();
}

void CFilter::Render(float* scratch) noexcept
{
    if (float* out = Prepare(scratch))
        RunModel(scratch, out);
}

void CFilter::RenderGroup(CFilter* const* filters, int count, float* scratch) noexcept
{
    constexpr int kScratchEach = 2 * kBlockFrames;
    // Every filter reads its inputs before any of them writes its output.
    count = count < kMaxGroup ? count : kMaxGroup;
    LadderJob ladders[kMaxGroup];
    int ladderCount = 0;
    for (int i = 0; i < count; ++i)
    {
        float* own = scratch + i * kScratchEach;
        if (float* out = filters[i]->Prepare(own))
        {
            if (filters[i]->mModel == kLadder)
                ladders[ladderCount++] = LadderJob{filters[i], own, own + kBlockFrames, out};
            else
                filters[i]->RunModel(own, out);
        }
    }
    RunLadders(ladders, ladderCount);
    for (int k = 0; k < ladderCount; ++k)
        ladders[k].mFilter->FlushState();
}
}
