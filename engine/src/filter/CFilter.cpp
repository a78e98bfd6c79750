#include "engine/src/filter/CFilter.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/DoublePair.h"
#include "engine/src/core/OutputSlot.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/osc/SemitoneRatioTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// 2 / (2 + a + a^2/2 + ... + a^5/120) = 1 - T(a): the ladder keeps this complement, as only
// differences of T enter the stages.
inline DoublePair SaturateComplement(DoublePair s) noexcept
{
    const DoublePair s2 = s * s;
    return 2.0 / ((2.0 + kD1 * s) + s2 * ((kD2 + kD3 * s) + s2 * (kD4 + kD5 * s)));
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

struct ClipperPair
{
    DoublePair mThreshold;
    DoublePair mSlope;
    DoublePair mGain;

    ClipperPair(const ClipCurve& lane0, const ClipCurve& lane1) noexcept
        : mThreshold(DoublePair::Of(lane0.mThreshold, lane1.mThreshold)),
          mSlope(DoublePair::Of(lane0.mSlope, lane1.mSlope)),
          mGain(DoublePair::Of(lane0.mGain, lane1.mGain))
    {
    }

    // Both sides are computed and one is kept per lane; the negative side is the exact mirror of
    // the positive one, so |z| serves both.
    DoublePair operator()(DoublePair z) const noexcept
    {
        const DoublePair one = DoublePair::Both(1.0);
        const DoublePair y = (Abs(z) - mThreshold) * mSlope;
        const DoublePair limited = Select(y >= one, one, Select(y <= -one, -one, y * (1.5 - 0.5 * y * y)));
        const DoublePair clipped = mThreshold + mGain * limited;
        return Select(z > mThreshold, clipped, Select(z < -mThreshold, -clipped, z));
    }
};

// Writes the newest value of a doubled ring and advances its position.
template <typename T>
inline void RingWrite(T* ring, int& position, T value) noexcept
{
    ring[position] = value;
    ring[position + CFilter::kRingSize] = value;
    position = position + 1 == CFilter::kRingSize ? 0 : position + 1;
}

// The 11-tap decimator and modulation smoother over a doubled ring, newest entry last written.
template <typename T>
inline T HalfBand(const T* ring, int position) noexcept
{
    // After a write at p the ring holds x[n - k] at p + kRingSize - k, i.e. at position + 10 - k.
    const T* x = ring + position + CFilter::kRingSize - 1;
    return 0.111 * (x[0] + x[-10]) - 0.1032 * (x[-2] + x[-8]) + 0.3172 * (x[-4] + x[-6]) + 0.5 * x[-5];
}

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
}

void CFilter::SetModel(std::int32_t model) noexcept
{
    mModel = std::clamp<std::int32_t>(model, kLadder, kNotch);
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
    for (int n = 0; n < kBlockFrames; ++n)
    {
        smoothed += (controlSum - smoothed) * mControlSmoothing;
        mod[n] = wrote ? mod[n] + smoothed : smoothed;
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

void CFilter::RenderLadders(const LadderJob& first, const LadderJob& second) noexcept
{
    // Lane k runs jobs[k]. An unused lane idles at rest: zero input, zero gains, stages at 0.
    static constexpr float kSilence[kBlockFrames] = {};
    const LadderJob* jobs[2] = {&first, &second};
    double g[2] = {}, feedbackGain[2] = {}, seed[2] = {}, resonance[2] = {};
    double outputGain[2] = {1.0, 1.0};
    double s1[2] = {}, s2[2] = {}, s3[2] = {}, s4[2] = {}, previous[2] = {}, feedback[2] = {};
    const ClipCurve* clipFirst[2] = {&kClipSecondPass4, &kClipSecondPass4};
    const ClipCurve* clipSecond[2] = {&kClipSecondPass4, &kClipSecondPass4};
    const float* in[2] = {kSilence, kSilence};
    float unused[kBlockFrames];
    float* out[2] = {first.mOut, second.mFilter != nullptr ? second.mOut : unused};
    bool perSample[2] = {};
    // Both rings, lane by lane, rotated so that their oldest entries sit at 0.
    alignas(16) DoublePair ring[2 * kRingSize];
    double laneRing[2][kRingSize] = {};

    for (int k = 0; k < 2; ++k)
    {
        CFilter* filter = jobs[k]->mFilter;
        if (filter == nullptr)
            continue;
        filter->BeginLadderBlock(jobs[k]->mMod);
        const bool second = filter->mVariant == kVariantSecondInstrument;
        perSample[k] = filter->LadderPerSample();
        resonance[k] = filter->mResonanceInUse;
        seed[k] = filter->mSeed * filter->mSeedGain;
        g[k] = filter->mG;
        feedbackGain[k] = resonance[k] * filter->mCompensation;
        clipFirst[k] = second ? &kClip5 : &kClipFirstPass4;
        clipSecond[k] = second ? &kClip5 : &kClipSecondPass4;
        outputGain[k] = second ? kOutputGainSecondInstrument : 1.0;
        in[k] = jobs[k]->mIn;
        const State& st = filter->mState;
        s1[k] = st.mS1;
        s2[k] = st.mS2;
        s3[k] = st.mS3;
        s4[k] = st.mS4;
        previous[k] = st.mPreviousS4;
        feedback[k] = st.mFeedback;
        for (int i = 0; i < kRingSize; ++i)
            laneRing[k][i] = st.mFeedbackRing[st.mFeedbackIndex + i];
    }
    for (int i = 0; i < kRingSize; ++i)
        ring[i] = ring[i + kRingSize] = DoublePair::Of(laneRing[0][i], laneRing[1][i]);
    int at = 0;

    const ClipperPair clipA(*clipFirst[0], *clipFirst[1]);
    const ClipperPair clipB(*clipSecond[0], *clipSecond[1]);
    const DoublePair seeds = DoublePair::Of(seed[0], seed[1]);
    DoublePair gains = DoublePair::Of(g[0], g[1]);
    DoublePair feedbackGains = DoublePair::Of(feedbackGain[0], feedbackGain[1]);
    DoublePair x1 = DoublePair::Of(s1[0], s1[1]), x2 = DoublePair::Of(s2[0], s2[1]);
    DoublePair x3 = DoublePair::Of(s3[0], s3[1]), x4 = DoublePair::Of(s4[0], s4[1]);
    DoublePair last = DoublePair::Of(previous[0], previous[1]);
    DoublePair fed = DoublePair::Of(feedback[0], feedback[1]);
    // 1 - T of each stage as it stands; reused until that stage changes.
    DoublePair h1 = SaturateComplement(x1), h2 = SaturateComplement(x2), h3 = SaturateComplement(x3),
               h4 = SaturateComplement(x4);

    // One pass at twice the rate: T(x) - T(s) = h(s) - h(x).
    const auto pass = [&](DoublePair u, const ClipperPair& clip) noexcept
    {
        const DoublePair hx = SaturateComplement(u - feedbackGains * fed);
        x1 += gains * (h1 - hx);
        const DoublePair n1 = SaturateComplement(x1);
        x2 += gains * (h2 - n1);
        const DoublePair n2 = SaturateComplement(x2);
        x3 += gains * (h3 - n2);
        const DoublePair n3 = SaturateComplement(x3);
        x4 += gains * (h4 - n3);
        h1 = n1;
        h2 = n2;
        h3 = n3;
        h4 = SaturateComplement(x4);
        fed = clip(0.5 * (x4 + last));
        last = x4;
        RingWrite(ring, at, fed);
    };

    const bool anyPerSample = perSample[0] || perSample[1];
    for (int n = 0; n < kBlockFrames; ++n)
    {
        if (anyPerSample)
        {
            for (int k = 0; k < 2; ++k)
            {
                if (!perSample[k])
                    continue;
                CFilter* filter = jobs[k]->mFilter;
                filter->LadderCoefficients(jobs[k]->mMod[n], true);
                g[k] = filter->mG;
                feedbackGain[k] = resonance[k] * filter->mCompensation;
            }
            gains = DoublePair::Of(g[0], g[1]);
            feedbackGains = DoublePair::Of(feedbackGain[0], feedbackGain[1]);
        }
        const DoublePair u = DoublePair::Of(static_cast<double>(in[0][n]), static_cast<double>(in[1][n])) + seeds;
        pass(u, clipA);
        pass(u, clipB);
        const DoublePair y = HalfBand(ring, at);
        const float y0 = static_cast<float>(y.Lane0());
        const float y1 = static_cast<float>(y.Lane1());
        out[0][n] = static_cast<float>(BlockOps::FlushTiny(y0, kFlush) * outputGain[0]);
        out[1][n] = static_cast<float>(BlockOps::FlushTiny(y1, kFlush) * outputGain[1]);
    }

    alignas(16) double lanes[2];
    for (int k = 0; k < 2; ++k)
    {
        CFilter* filter = jobs[k]->mFilter;
        if (filter == nullptr)
            continue;
        State& st = filter->mState;
        const auto lane = [&](DoublePair v) noexcept
        {
            v.Store(lanes);
            return lanes[k];
        };
        st.mS1 = lane(x1);
        st.mS2 = lane(x2);
        st.mS3 = lane(x3);
        st.mS4 = lane(x4);
        st.mPreviousS4 = lane(last);
        st.mFeedback = lane(fed);
        for (int i = 0; i < kRingSize; ++i)
            st.mFeedbackRing[i] = st.mFeedbackRing[i + kRingSize] = lane(ring[at + i]);
        st.mFeedbackIndex = 0;
    }
}

void CFilter::RenderStateVariable(const float* in, const float* mod, float* out) noexcept
{
    const double ceiling = mModel == kNotch ? 4.0 : 3.95;
    if (mResonance > ceiling)
        mResonance = ceiling;
    else if (!(mResonance > 0.0))
        mResonance = 1e-4;
    const float q = static_cast<float>(mResonance * 0.25);

    const double fc = std::clamp(static_cast<double>(CutoffRatio(mod[0])) * mCutoffWithDrift, 10.0, mMaxCutoff);
    mCutoffInUse = static_cast<float>(fc);
    const double g = std::min(fc / (2.0 * mSampleRate), 0.25);
    const double p = std::numbers::pi * g;
    const double p2 = p * p;
    const double f = 2.0 * (p - p * p2 / 6.0 + p * p2 * p2 / 120.0 - p * p2 * p2 * p2 / 5040.0);
    const double slack = mModel == kHighPass ? 0.65 : 0.5;
    const double d = std::min({2.0 / f - slack * f, 2.0, 2.0 * (1.0 - std::pow(static_cast<double>(q), 0.25))});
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
        RenderLadders(LadderJob{this, in, mod, out}, LadderJob{});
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
    float* outputs[kMaxGroup];
    count = count < kMaxGroup ? count : kMaxGroup;
    for (int i = 0; i < count; ++i)
        outputs[i] = filters[i]->Prepare(scratch + i * kScratchEach);

    int waiting = -1; // a ladder without a partner yet
    for (int i = 0; i < count; ++i)
    {
        if (outputs[i] == nullptr)
            continue;
        float* own = scratch + i * kScratchEach;
        if (filters[i]->mModel != kLadder)
        {
            filters[i]->RunModel(own, outputs[i]);
            continue;
        }
        if (waiting < 0)
        {
            waiting = i;
            continue;
        }
        float* other = scratch + waiting * kScratchEach;
        RenderLadders(LadderJob{filters[waiting], other, other + kBlockFrames, outputs[waiting]},
                      LadderJob{filters[i], own, own + kBlockFrames, outputs[i]});
        filters[waiting]->FlushState();
        filters[i]->FlushState();
        waiting = -1;
    }
    if (waiting >= 0)
        filters[waiting]->RunModel(scratch + waiting * kScratchEach, outputs[waiting]);
}
}
