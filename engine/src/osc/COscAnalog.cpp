#include "engine/src/osc/COscAnalog.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/DoublePair.h"
#include "engine/src/core/FloatLanes.h"
#include "engine/src/osc/SemitoneRatioTable.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Velmora::Processor
{
namespace
{
constexpr std::int32_t kDriftSeed = 10000000;
constexpr float kJitterFactor = 4.0f * 0.98f;
constexpr double kStartFactor = 4.0 * 0.9998999834060669;
constexpr float kTwoPi = 6.2831855f;
constexpr float kTriangleIntegration = 0.00019230769f; // 1 / 5200
constexpr float kTriangleOutputScale = 0.05f;
constexpr float kBaseSmoothing = 0.3f;
constexpr float kTriangleGainSmoothing = 0.3f;
constexpr double kRunawayPhase = -10.0;
constexpr double kSyncTop = 0.55;
// Periods in table units are held below this, so they stay a valid int whatever the rate.
constexpr double kMaxPeriod = 1073741824.0;

// Truncation towards zero of a table position, held inside the int range.
int ToIndex(double x) noexcept
{
    if (!(x > -kMaxPeriod))
        return -static_cast<int>(kMaxPeriod);
    if (x > kMaxPeriod)
        return static_cast<int>(kMaxPeriod);
    return static_cast<int>(x);
}

// A pitch held over the block repeats one value frame after frame: what is derived from it only
// needs computing again when its bits change.
inline bool SameBits(float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

float ClampFrequency(float hz) noexcept
{
    if (!(hz >= COscAnalog::kMinFrequency))
        return COscAnalog::kMinFrequency;
    return hz > COscAnalog::kMaxFrequency ? COscAnalog::kMaxFrequency : hz;
}

float ClampWidth(float w) noexcept
{
    if (!(w >= COscAnalog::kMinWidth))
        return COscAnalog::kMinWidth;
    return w > COscAnalog::kMaxWidth ? COscAnalog::kMaxWidth : w;
}

// Level constants of wave set 15 by the waves computed (bit 0 saw, 1 pulse, 2 triangle);
// a negative value keeps the previous one, which then belongs to a wave not computed.
struct LevelRow
{
    float mSaw;
    float mPulse;
    float mTriangle;
};
constexpr float kKeep = -1.0f;
constexpr LevelRow kLevelRows[8] = {
    {0.28f, 0.14f, 10.0f}, // none
    {1.0f, 1.0f, 10.0f},   // saw
    {1.0f, 1.0f, 10.0f},   // pulse
    {1.0f, 0.31f, kKeep},  // saw + pulse
    {1.0f, 1.0f, 10.0f},   // triangle
    {0.28f, kKeep, 10.0f}, // saw + triangle
    {kKeep, 0.2f, 10.0f},  // pulse + triangle
    {0.28f, 0.14f, 10.0f}, // all three
};
}

COscAnalog::COscAnalog() noexcept = default;

void COscAnalog::Init(int voiceIndex, int oscNumber, CBlockPool* pool) noexcept
{
    mVoiceIndex = voiceIndex;
    mOscNumber = oscNumber;
    mPool = pool;
    for (CModuleOutput& o : mOutputs)
        o.Reset();

    mWaveSetCode = kWaveSetPlain;
    mSawSign = 1.0f;
    mSawLevel = mPulseLevel = mTriLevel = 1.0f;
    mDriftGenerator = kDriftSeed;
    mVoiceState = kVoiceIdle;
    mInUse = false;
    mFirstBlock = true;
    mResetPending = false;
    mTargetFrequency = mBaseFrequency = 100.0f;
    mWidth = mWidthInUse = 0.1f;
    mWidthOffset = 0.0f;
    mSynced = false;
    mSyncSource = SingleInput{};
    mPitchInputs.Clear();
    mWidthInputs.Clear();
    mLevelInputs.Clear();
    mMixSquare = mMixSaw = mMixTriangle = 0;
    BlockOps::Clear(mFreqNew);
    BlockOps::Clear(mFreqPrev);
    mFreqNewUniform = mFreqPrevUniform = true;
    BlockOps::Clear(mSyncCopy);
    BlockOps::Clear(mScratch);
    BlockOps::Clear(mSquare);
    for (int i = 0; i < kCorrectionSize; ++i)
        mSawCorrections[i] = mPulseCorrections[i] = mSquareCorrections[i] = 0.0f;
    // Heights of exactly 0 until the first block's values (1 - 1 x 1).
    for (float& y : mJitterYs)
        y = 1.0f;
    mWrapDepth[0] = mWrapDepth[1] = mEdgeDepth[0] = mEdgeDepth[1] = 1.0f;
    mConstantPitch = false;
    mLevelProduct = mLevelOffset = 0.0f;
    mIntegrator = mLeak = mTriGainSmoothed = 0.0f;
    mSineAngle = 0.0f;

    // The leak follows the rate at Init only; a later rate change keeps these.
    const float rate = CSampleRate::Rate();
    mLeakCoefficient = static_cast<float>(std::pow(10.0, -160.0 / static_cast<double>(rate)));
    mLeakComplement = 1.0f - mLeakCoefficient;

    mPhaseFraction = static_cast<float>((oscNumber + 3 * voiceIndex) % 32 & 31) / 32.0f;
    mJitterState = static_cast<float>(oscNumber) * 0.01f;
    mJitterAheadValid = false;
    mStartState = static_cast<double>(oscNumber) * 0.2;
    mDriftLowpass = 0.0f;
    mDriftFactor = 1.0f;
    mDriftDepth = 1.0f;
    mDriftCoefficient = 0.000002f;
    mDetune = 1.0f;
    SelectStepTables();

    const double start = static_cast<double>(mPhaseFraction) * mStartState * 0.5 - 0.5;
    mPhase = mTriPhase = mSyncPhase = start;
    mPulseHigh = mSquareHigh = start >= 0.0;
}

void COscAnalog::UpdateSampleRate() noexcept
{
    SelectStepTables();
}

void COscAnalog::SelectStepTables() noexcept
{
    mSampleRate = CSampleRate::Rate();
    mSamplePeriod = CSampleRate::Period();
    mTables = StepTableSelection::For(mSampleRate);
    mPhasesTimesRate = static_cast<double>(mTables.mPhasesPerSample) * static_cast<double>(mSampleRate);
    mRateHz = -1.0f; // no frequency asked for has these bits: the remembered rate is stale
}

void COscAnalog::SetVoiceState(int state) noexcept
{
    if (state == kVoicePlaying && mVoiceState == kVoiceIdle)
    {
        BlockOps::Clear(mSyncCopy);
        mLeak = 0.0f;
        mWidthInUse = 0.0f;
        mSineAngle = 0.0f;
        mFirstBlock = true;
        mResetPending = false;
        mConstantPitch = false;
    }
    mVoiceState = state;
}

void COscAnalog::ResetPhase() noexcept
{
    mVoiceState = kVoiceIdle;
    mFirstBlock = true;
    const double start = 0.5 - 0.5 * static_cast<double>(mPhaseFraction) * mStartState;
    mPhase = mTriPhase = mSyncPhase = start;
    mPulseHigh = start >= 0.5 - static_cast<double>(ClampWidth(mWidth));
    mSquareHigh = start >= 0.0;
}

void COscAnalog::SetMixedWaves(int square, int saw, int triangle) noexcept
{
    mMixSquare = square;
    mMixSaw = saw;
    mMixTriangle = triangle;
}

void COscAnalog::SetBaseFrequency(float hz, bool immediate) noexcept
{
    mTargetFrequency = hz;
    if (immediate)
        mBaseFrequency = hz;
}

void COscAnalog::SetDetune(float factor, float driftCoefficient, float driftDepth) noexcept
{
    mDetune = factor;
    mDriftCoefficient = driftCoefficient;
    mDriftDepth = driftDepth;
}

void COscAnalog::SetWaveSet(int code, float sawSign) noexcept
{
    mWaveSetCode = code;
    mSawSign = sawSign;
    SelectStepTables();
}

OutputSlot* COscAnalog::AcquireOutput(int channel) noexcept
{
    if (mPool == nullptr || channel < 0 || channel >= kChannelCount)
        return nullptr;
    CModuleOutput& out = mOutputs[channel];
    if (out.Acquire(*mPool))
    {
        if (float* block = out.Samples())
            BlockOps::Clear(block);
    }
    mInUse = true;
    return &out.Slot();
}

void COscAnalog::ReleaseOutput(int channel) noexcept
{
    if (mPool == nullptr || channel < 0 || channel >= kChannelCount)
        return;
    mOutputs[channel].Release(*mPool);
    mInUse = false;
    for (const CModuleOutput& o : mOutputs)
        mInUse = mInUse || o.Users() > 0;
}

void COscAnalog::SetOutputRateKind(std::int32_t rateKind) noexcept
{
    for (CModuleOutput& o : mOutputs)
        o.Slot().mRateKind = rateKind;
}

namespace
{
// How far the jitter moves wraps and edges (times the chaotic state), by the block's pitch.
struct JitterDepth
{
    float mWrap;
    float mEdge;
};

JitterDepth JitterDepthFor(float hz) noexcept
{
    if (hz < 32.0f)
        return {0.01f, 0.05f};
    if (hz < 65.0f)
        return {0.005f, 0.02f};
    if (hz < 130.0f)
        return {0.005f, 0.03f};
    if (hz < 1000.0f)
        return {0.001f, 0.005f};
    if (hz < 1500.0f)
        return {0.0007f, 0.001f};
    return {0.0f, 0.0f}; // 1 - 0 y: exactly 1
}

[[gnu::always_inline]] inline float StepJitterMap(float& state) noexcept
{
    float y = (1.0f - state) * state * kJitterFactor;
    if (y < 1e-6f)
        y = 1e-5f;
    if (y > 0.999999f)
        y = 0.99999f;
    state = y;
    return y;
}

[[gnu::always_inline]] inline COscAnalog::Jitter StepJitter(float& state, const JitterDepth& depth) noexcept
{
    const float y = StepJitterMap(state);
    return {1.0f - depth.mWrap * y, 1.0f - depth.mEdge * y};
}
}

void COscAnalog::PrepareJitter(COscAnalog* const* oscillators, int count) noexcept
{
    // The map lane by lane: the same three products and two clamps as StepJitterMap, so each lane
    // holds the bits the oscillator's own chain would give. Up to eight groups of four step
    // together, so that their chains overlap instead of waiting on each other.
    using Lanes = FloatLanes<4>;
    constexpr int kLanes = Lanes::kLanes;
    constexpr int kGroups = 8;
    constexpr int kChunk = kLanes * kGroups;
    constexpr int kSteps = kBlockFrames / 2;
    const Lanes one = Lanes::Both(1.0);
    const Lanes factor = Lanes::Both(kJitterFactor);
    const Lanes low = Lanes::Both(1e-6f);
    const Lanes lowValue = Lanes::Both(1e-5f);
    const Lanes high = Lanes::Both(0.999999f);
    const Lanes highValue = Lanes::Both(0.99999f);
    for (int first = 0; first < count; first += kChunk)
    {
        const int n = count - first < kChunk ? count - first : kChunk;
        const int groups = (n + kLanes - 1) / kLanes;
        alignas(16) float start[kChunk] = {};
        for (int i = 0; i < n; ++i)
            start[i] = oscillators[first + i]->mJitterState;
        alignas(16) float ys[kSteps + 1][kChunk];
        for (int i = 0; i < kChunk; ++i)
            ys[0][i] = start[i];
        for (int m = 0; m < kSteps; ++m)
        {
            for (int g = 0; g < groups; ++g)
            {
                const Lanes s = Lanes::Load(ys[m] + g * kLanes);
                Lanes y = (one - s) * s * factor;
                y = Select(y < low, lowValue, y);
                y = Select(y > high, highValue, y);
                y.StoreFloats(ys[m + 1] + g * kLanes);
            }
        }
        for (int i = 0; i < n; ++i)
        {
            COscAnalog& o = *oscillators[first + i];
            for (int m = 0; m < kSteps; ++m)
                o.mJitterAhead[m] = ys[m + 1][i];
            o.mJitterAheadFrom = start[i];
            o.mJitterAheadValid = true;
        }
    }
}

COscAnalog::Jitter COscAnalog::NextJitter() noexcept
{
    return StepJitter(mJitterState, JitterDepthFor(mFreqPrev[0]));
}

void COscAnalog::Render() noexcept
{
    const bool mix = Consumers(kMixOut) > 0;
    bool saw = false, pulse = false, triangle = false, sine = false, sync = false;
    if (mVoiceState == kVoicePlaying)
    {
        if (mix)
        {
            pulse = mMixSquare != 0;
            saw = mMixSaw != 0;
            triangle = mMixTriangle != 0;
        }
        else
        {
            pulse = Consumers(kPulseOut) > 0;
            saw = Consumers(kSawOut) > 0;
            triangle = Consumers(kTriangleOut) > 0;
        }
        sine = Consumers(kSineOut) > 0;
        sync = Consumers(kSyncOut) > 0;
    }

    if (mInUse && (saw || pulse || triangle || sine || sync))
    {
        mSawOn = saw;
        mPulseOn = pulse;
        mTriangleOn = triangle;
        mSineOn = sine;
        mSyncOn = sync;
        RenderWaves();
        mFirstBlock = false;
        return;
    }

    if (mResetPending)
    {
        mLeak = 0.0f;
        mWidthInUse = 0.0f;
        mSineAngle = 0.0f;
        mFirstBlock = true;
        mResetPending = false;
        mConstantPitch = false;
        return;
    }
    if (mix)
    {
        if (float* m = Output(kMixOut).Samples())
            BlockOps::Clear(m);
        if (float* m = Output(kModOut).Samples())
            BlockOps::Clear(m);
    }
}

void COscAnalog::RenderWaves() noexcept
{
    // 1. The start-phase state moves on every block; only ResetPhase reads it.
    double x = (1.0 - mStartState) * mStartState * kStartFactor;
    if (x < 1e-7)
        x = 1e-6;
    if (x > 0.9999999)
        x = 0.999999;
    mStartState = x;

    // 2. Drift: low-passed generator noise.
    mDriftGenerator = static_cast<std::int32_t>(static_cast<std::uint32_t>(mDriftGenerator) * 296314169u + 970633518u);
    const float r = -static_cast<float>(mDriftGenerator) * 4.656612873077393e-10f; // 2^-31
    mDriftLowpass = mDriftLowpass - (mDriftLowpass - r) * mDriftCoefficient;
    mDriftFactor = 1.0f + 2.0f * mDriftDepth * mDriftLowpass;

    // 3.-5.
    GatherInputs();
    const float width = ClampWidth(mWidthOffset + mWidth);
    if (mFirstBlock)
        PrepareBlock();
    mWidthInUse = width;

    // 6.
    const Targets t = ResolveTargets();
    if (mFirstBlock)
        BlockOps::Fill(mFreqPrev, 0.001f);

    // 7.-9.
    mBaseFrequency = mBaseFrequency - (mBaseFrequency - mTargetFrequency) * kBaseSmoothing;
    ConvertPitch();
    FillJitter();

    // 10. The first block after a start stays silent.
    if (mFirstBlock)
        return;

    // 11.-12.
    if (mPhase < kRunawayPhase)
        mPhase = 0.5;
    mSawGain = (mLevelOffset + mSawLevel) * mSawSign;
    mPulseGain = -(mLevelOffset + mPulseLevel);
    mTriGain = mLevelOffset + mTriLevel;

    // 13.
    alignas(16) float ph[kBlockFrames];
    alignas(16) float q[kBlockFrames];
    if (mSawOn || mPulseOn)
        SawPulseBlock(ph, q);
    if (mSyncOn)
        RenderSync(t.mSync);
    if (mSawOn || mPulseOn)
    {
        float savedSaw[kLookAhead];
        float savedPulse[kLookAhead];
        SaveNextBlockEntries(mSawCorrections, savedSaw);
        SaveNextBlockEntries(mPulseCorrections, savedPulse);
        LookAheadSawPulse();
        WriteSawPulse(t, ph, q);
        if (mSawOn)
            ShiftCorrections(mSawCorrections, savedSaw);
        if (mPulseOn)
            ShiftCorrections(mPulseCorrections, savedPulse);
    }

    // 14. The master's wraps of this block reach the main pass of the next one.
    if (mSynced)
    {
        if (const float* master = mSyncSource.Samples())
            BlockOps::Copy(mSyncCopy, master);
        else
            BlockOps::Clear(mSyncCopy);
    }

    // 15.
    if (mSineOn)
        RenderSine(t.mSine);
    if (mTriangleOn)
    {
        if (Output(kTriangleOut).Slot().mRateKind == kControlRate)
            RenderTriangleParabola(t.mTriangle, t.mMod);
        else
            RenderTriangle(t.mTriangle, t.mMod);
    }
}

void COscAnalog::GatherInputs() noexcept
{
    if (mWaveSetCode == kWaveSetBalanced)
        ApplyLevelBalance();

    BlockOps::Copy(mFreqPrev, mFreqNew);
    mFreqPrevUniform = mFreqNewUniform;
    // One pass over the inputs: whether any is audio rate, whether those hold one value over the
    // block (a pitch wheel at rest), and frame 0's sum, which is then the whole block's.
    mConstantPitch = true;
    std::uint32_t differs = 0;
    float sum = 0.0f;
    for (const auto& e : mPitchInputs)
    {
        const float* s = SourceSamples(e.mSource);
        if (e.mSource != nullptr && e.mSource->mRateKind == kAudioRate)
        {
            mConstantPitch = false;
            if (s != nullptr)
            {
                const std::uint32_t first = std::bit_cast<std::uint32_t>(s[0]);
                for (int j = 0; j < kBlockFrames; ++j) // from 0: a whole number of vectors
                    differs |= std::bit_cast<std::uint32_t>(s[j]) ^ first;
            }
        }
        if (s != nullptr)
            sum += e.mAmount * s[0];
    }
    if (differs == 0)
    {
        // The pitch conversion reads frame 0 alone and fills the block from it.
        mFreqNew[0] = sum;
        mFreqNewUniform = true;
    }
    else
        GatherPitchFrames();
    GatherControls();
}

void COscAnalog::GatherPitchFrames() noexcept
{
    mFreqNewUniform = false;
    BlockOps::Clear(mFreqNew);
    for (const auto& e : mPitchInputs)
    {
        const float* s = SourceSamples(e.mSource);
        if (s == nullptr)
            continue;
        if (e.mSource->mRateKind == kAudioRate)
        {
            for (int j = 0; j < kBlockFrames; ++j)
                mFreqNew[j] += e.mAmount * s[j];
        }
        else
        {
            const float v = e.mAmount * s[0];
            for (int j = 0; j < kBlockFrames; ++j)
                mFreqNew[j] += v;
        }
    }
}

void COscAnalog::GatherControls() noexcept
{
    float widthOffset = 0.0f;
    for (const auto& e : mWidthInputs)
        widthOffset += e.mAmount * FirstSample(e.mSource);
    mWidthOffset = widthOffset;

    mLevelOffset = mLevelProduct;
    float product = 0.0f;
    if (!mLevelInputs.Empty())
    {
        product = 1.0f;
        for (const auto& e : mLevelInputs)
            product *= e.mAmount * FirstSample(e.mSource);
    }
    mLevelProduct = product;
}

void COscAnalog::ApplyLevelBalance() noexcept
{
    const LevelRow& row = kLevelRows[(mSawOn ? 1 : 0) | (mPulseOn ? 2 : 0) | (mTriangleOn ? 4 : 0)];
    if (row.mSaw != kKeep)
        mSawLevel = row.mSaw;
    if (row.mPulse != kKeep)
        mPulseLevel = row.mPulse;
    if (row.mTriangle != kKeep)
        mTriLevel = row.mTriangle;
}

void COscAnalog::PrepareBlock() noexcept
{
    BlockOps::Clear(mFreqNew);
    BlockOps::Clear(mFreqPrev);
    mFreqNewUniform = mFreqPrevUniform = true;
    for (float& c : mSawCorrections)
        c = 0.0f;
    mLevelProduct = mLevelOffset = 0.0f;
    mTriGainSmoothed = 0.0f;
    mLeak = 0.0f;
    mIntegrator = 0.4f;
    mResetPending = true;
}

void COscAnalog::ConvertPitch() noexcept
{
    const float base = mBaseFrequency;
    const float drift = mDriftFactor;
    if (mConstantPitch)
    {
        // Every frame gets frame 0's value, so the block stays valid Hz should the next block
        // read it frame by frame (an audio-rate pitch source connected in between).
        const float f = ClampFrequency(SemitoneRatioTable::Ratio(mFreqNew[0]) * base * drift);
        BlockOps::Fill(mFreqNew, f);
        mFreqNewUniform = true;
        return;
    }
    float semitones = mFreqNew[0];
    float hz = ClampFrequency(SemitoneRatioTable::Ratio(semitones) * base * drift);
    // An audio-rate source that holds still over the block: one check of the whole block instead
    // of one per frame, none when the gathering already found it so.
    std::uint32_t differs = 0;
    if (!mFreqNewUniform)
    {
        const std::uint32_t first = std::bit_cast<std::uint32_t>(semitones);
        for (int j = 0; j < kBlockFrames; ++j) // from 0: a whole number of vectors
            differs |= std::bit_cast<std::uint32_t>(mFreqNew[j]) ^ first;
    }
    if (differs == 0)
    {
        BlockOps::Fill(mFreqNew, hz);
        mFreqNewUniform = true;
        return;
    }
    mFreqNew[0] = hz;
    for (int j = 1; j < kBlockFrames; ++j)
    {
        if (!SameBits(mFreqNew[j], semitones))
        {
            semitones = mFreqNew[j];
            hz = ClampFrequency(SemitoneRatioTable::Ratio(semitones) * base * drift);
        }
        mFreqNew[j] = hz;
    }
}

void COscAnalog::FillJitter() noexcept
{
    // The last block's look-ahead values become this block's first frames.
    constexpr int kCarried = kLookAhead / 2;
    constexpr int kSteps = kBlockFrames / 2;
    for (int i = 0; i < kCarried; ++i)
        mJitterYs[i] = mJitterYs[kSteps + i];
    mWrapDepth[0] = mWrapDepth[1];
    mEdgeDepth[0] = mEdgeDepth[1];
    const JitterDepth depth = JitterDepthFor(mFreqPrev[0]);
    mWrapDepth[1] = depth.mWrap;
    mEdgeDepth[1] = depth.mEdge;
    float* ys = mJitterYs + kCarried;
    float state = mJitterState;
    if (mJitterAheadValid && SameBits(mJitterAheadFrom, state))
    {
        for (int m = 0; m < kSteps; ++m)
            ys[m] = mJitterAhead[m];
        state = ys[kSteps - 1];
    }
    else
    {
        for (int m = 0; m < kSteps; ++m)
            ys[m] = StepJitterMap(state);
    }
    mJitterAheadValid = false;
    mJitterState = state;
}

COscAnalog::Targets COscAnalog::ResolveTargets() noexcept
{
    Targets t;
    const bool mix = Consumers(kMixOut) > 0;
    if (mix)
    {
        float* m = Output(kMixOut).Target(mScratch);
        t.mSaw = t.mPulse = t.mTriangle = m;
    }
    else
    {
        t.mSaw = Output(kSawOut).Target(mScratch);
        t.mPulse = Output(kPulseOut).Target(mScratch);
        t.mTriangle = Output(kTriangleOut).Target(mScratch);
    }
    t.mSine = Output(kSineOut).Target(mScratch);
    t.mSync = Output(kSyncOut).Target(mScratch);
    if (Consumers(kModOut) > 0)
        t.mMod = Output(kModOut).Target(mScratch);

    // Waves and the modulation signal accumulate into cleared blocks: in the mix all computed
    // waves add up; an own output is thereby overwritten.
    if (mix)
        BlockOps::Clear(t.mSaw);
    else
    {
        if (mSawOn)
            BlockOps::Clear(t.mSaw);
        if (mPulseOn)
            BlockOps::Clear(t.mPulse);
        if (mTriangleOn)
            BlockOps::Clear(t.mTriangle);
    }
    if (t.mMod != nullptr)
        BlockOps::Clear(t.mMod);
    if (mFirstBlock)
    {
        if (mSineOn)
            BlockOps::Clear(t.mSine);
        BlockOps::Clear(t.mSync);
    }
    return t;
}

int COscAnalog::PeriodFor(float hz) const noexcept
{
    const double period = mPhasesTimesRate / static_cast<double>(hz) + 0.5;
    if (!(period >= 1.0))
        return 1;
    return period > kMaxPeriod ? static_cast<int>(kMaxPeriod) : static_cast<int>(period);
}

[[gnu::always_inline]] inline COscAnalog::Rate COscAnalog::RateWith(float hz, float width, int period, int widthUnits,
                                                                    double widthShare) const noexcept
{
    Rate r;
    r.mInc = static_cast<double>(hz * mSamplePeriod);
    r.mPeriod = period;
    r.mWidthUnits = widthUnits;
    r.mThr1 = r.mInc / 2.0 - 0.5;
    r.mThr2 = (0.5 - widthShare) + 2.0 * static_cast<double>(width) * r.mInc;
    return r;
}

// Inlined: a rate handed back through memory, stored field by field and read back a register at
// a time, stalls on the store buffer.
[[gnu::always_inline]] inline COscAnalog::Rate COscAnalog::RateFor(float hz, float width) noexcept
{
    // The look-ahead asks for the next block's first rate, which that block's main pass asks for
    // again: one remembered rate saves the divisions.
    if (SameBits(hz, mRateHz) && SameBits(width, mRateWidth))
        return mRate;
    // The drift moves the pitch a little every block, the period in whole table units far more
    // rarely: the width's share of the period follows from those two alone, so it is divided out
    // again only when one of them changes.
    const int period = PeriodFor(hz);
    int widthUnits = mRate.mWidthUnits;
    if (period != mRate.mPeriod || !SameBits(width, mRateWidth))
    {
        widthUnits = ToIndex(static_cast<double>(width) * period + 0.5);
        mWidthShare = static_cast<double>(widthUnits) / period;
    }
    const Rate r = RateWith(hz, width, period, widthUnits, mWidthShare);
    mRate = r;
    mRateHz = hz;
    mRateWidth = width;
    return r;
}

void COscAnalog::InsertStep(float* corrections, int frame, int start, float height, const StepTable& table,
                            int taps) const noexcept
{
    // The cursor sits at entry 8, so tap k of a step at frame j lands on entry j + k: the first
    // eight before the frame, the rest from it on.
    float* dst = corrections + (kCursor + frame - kLookAhead);
    const float* values = table.mValues;
    const int length = table.mLength;
    const int step = table.mPhasesPerSample;
    if ((taps == kTaps || taps == kLookAhead) && start >= 0 && start <= length - 1 - (taps - 1) * step &&
        table.mPhaseShift >= 0)
    {
        // Every tap inside the table: read them side by side from the rows, four at a time.
        using Lanes = FloatLanes<4>;
        const float* row = table.mRows + (start & (step - 1)) * table.mRowLength + (start >> table.mPhaseShift);
        const Lanes h = Lanes::Both(height);
        for (int k = 0; k < kLookAhead; k += 4)
            (Lanes::Load(dst + k) + h * Lanes::Load(row + k)).StoreFloats(dst + k);
        if (taps > kLookAhead)
        {
            const Lanes one = Lanes::Both(1.0);
            for (int k = kLookAhead; k < kTaps; k += 4)
                (Lanes::Load(dst + k) + h * (Lanes::Load(row + k) - one)).StoreFloats(dst + k);
        }
        return;
    }
    int idx = start;
    for (int k = 0; k < taps; ++k, idx += step)
    {
        if (idx < 0 || idx >= length)
            break;
        const float v = values[idx];
        dst[k] += height * (k < kLookAhead ? v : v - 1.0f);
    }
}

void COscAnalog::SaveNextBlockEntries(const float* corrections, float* saved) noexcept
{
    for (int i = 0; i < kLookAhead; ++i)
        saved[i] = corrections[kCursor + kBlockFrames + i];
}

// Inlined into its four loops: as a call it costs a quarter of a block with per-frame pitch.
template <typename Phase>
[[gnu::always_inline]] inline void COscAnalog::ApplyEdges(Phase& phase, bool& high, const Rate& r, float sync, int frame, int taps,
                            float* sawCorrections, float* pulseCorrections) const noexcept
{
    const int offset = mTables.mHalfLength - 8 * mTables.mPhasesPerSample;
    if (sync == 0.0f)
    {
        if (phase <= r.mThr1)
        {
            const float wrapJump = WrapJump(frame);
            // o: how far (in table units) the wrap lies before this frame, less than half a sample
            const int start = ToIndex((0.5 - phase) * r.mPeriod + 0.5) - r.mPeriod + offset;
            if (sawCorrections != nullptr)
                InsertStep(sawCorrections, frame, start, wrapJump, *mTables.mSaw, taps);
            if (pulseCorrections != nullptr)
                InsertStep(pulseCorrections, frame, start, EdgeHeight(frame), *mTables.mPulse, taps);
            high = true;
            phase = static_cast<Phase>(phase + wrapJump);
        }
        else if (high && phase <= r.mThr2)
        {
            const int start = ToIndex((0.5 - phase) * r.mPeriod + 0.5) + offset - r.mWidthUnits;
            if (pulseCorrections != nullptr)
                InsertStep(pulseCorrections, frame, start, -EdgeHeight(frame), *mTables.mPulse, taps);
            high = false;
        }
        return;
    }

    // Sync reset at the master's wrap, d samples from this frame (less than one in size): the phase
    // lands at 0.55 - (1 - d) x inc, and the jump and the rise are placed where the master wrapped.
    const double p = mTables.mPhasesPerSample;
    const double d = (static_cast<double>(mTables.mLength / 2) - (8.0 * p + static_cast<double>(sync))) / p;
    const double jump = kSyncTop - ((static_cast<double>(phase) + r.mInc) - d * r.mInc);
    const int start = ToIndex(sync);
    if (sawCorrections != nullptr)
        InsertStep(sawCorrections, frame, start, static_cast<float>(jump), *mTables.mSaw, taps);
    if (!high)
    {
        high = true;
        if (pulseCorrections != nullptr)
            InsertStep(pulseCorrections, frame, start, EdgeHeight(frame), *mTables.mPulse, taps);
    }
    phase = static_cast<Phase>(phase + jump);
}

int COscAnalog::QuietFrames(double phase, double level, double perInc, int most) noexcept
{
    // Each frame subtracts inc; the frames counted stay at least one increment above the edge
    // level, far more than the rounding of a few dozen subtractions (phases are small, increments
    // at least about 1e-6).
    const double frames = (phase - level) * perInc;
    if (!(frames >= 2.0) || !(phase < 4.0 && phase > -4.0))
        return 0;
    return frames > static_cast<double>(most) + 1.0 ? most : static_cast<int>(frames) - 1;
}

template <bool PitchMoves, bool Synced>
void COscAnalog::SawPulsePhases(float* ph, float* q) noexcept
{
    float* sawCorrections = mSawOn ? mSawCorrections : nullptr;
    float* pulseCorrections = mPulseOn ? mPulseCorrections : nullptr;
    const float width = mWidthInUse;
    double phase = mPhase;
    bool high = mPulseHigh;
    float rateHz = mFreqPrev[0];
    Rate r = RateFor(rateHz, width);
    if constexpr (!PitchMoves && !Synced)
    {
        // Between edges the phase only falls: those frames run without the edge rules, and each
        // edge frame gets them as below. An edge needs phase <= thr1, or phase <= thr2 while high;
        // without a pulse to correct, the pulse's fall only moves its state, which is settled
        // after the run (the phase falls, so its last frame decides), and the run goes on to the
        // wrap. The levels written are then never read.
        const bool pulseEdges = pulseCorrections != nullptr;
        const double perInc = 1.0 / r.mInc;
        int j = 0;
        while (j < kBlockFrames)
        {
            // Two frames to a step, each pair rounded to float and stored at once.
            const float level = high ? 0.5f : -0.5f;
            const float levels[2] = {level, level};
            const double edge = pulseEdges && high && r.mThr2 > r.mThr1 ? r.mThr2 : r.mThr1;
            const int from = j;
            const int end = j + QuietFrames(phase, edge, perInc, kBlockFrames - j);
            for (; j + 1 < end; j += 2)
            {
                const double first = phase - r.mInc;
                phase = first - r.mInc;
                DoublePair::Of(first, phase).StoreFloats(ph + j);
                std::memcpy(q + j, levels, sizeof levels);
            }
            if (j < end)
            {
                phase -= r.mInc;
                ph[j] = static_cast<float>(phase);
                q[j] = level;
                ++j;
            }
            if (!pulseEdges && j > from && high && phase <= r.mThr2)
                high = false;
            if (j == kBlockFrames)
                break;
            phase -= r.mInc;
            ApplyEdges(phase, high, r, 0.0f, j, kTaps, sawCorrections, pulseCorrections);
            ph[j] = static_cast<float>(phase);
            q[j] = high ? 0.5f : -0.5f;
            ++j;
        }
        mPhase = phase;
        mPulseHigh = high;
        return;
    }
    for (int j = 0; j < kBlockFrames; ++j)
    {
        if (PitchMoves && !SameBits(mFreqPrev[j], rateHz))
        {
            rateHz = mFreqPrev[j];
            r = RateFor(rateHz, width);
        }
        phase -= r.mInc;
        // The pulse state is tracked even when only the saw is computed.
        ApplyEdges(phase, high, r, Synced ? mSyncCopy[j] : 0.0f, j, kTaps, sawCorrections, pulseCorrections);
        ph[j] = static_cast<float>(phase);
        q[j] = high ? 0.5f : -0.5f;
    }
    mPhase = phase;
    mPulseHigh = high;
}

void COscAnalog::SawPulseBlock(float* ph, float* q) noexcept
{
    // The phase and its edges sample by sample, a chain. The rate follows the block's frames only
    // where they differ (an audio-rate pitch source).
    std::uint32_t differs = 0;
    if (!mConstantPitch && !mFreqPrevUniform)
    {
        const std::uint32_t first = std::bit_cast<std::uint32_t>(mFreqPrev[0]);
        for (int j = 0; j < kBlockFrames; ++j) // from 0: a whole number of vectors
            differs |= std::bit_cast<std::uint32_t>(mFreqPrev[j]) ^ first;
    }
    const bool pitchMoves = differs != 0;
    if (mSynced)
    {
        if (pitchMoves)
            SawPulsePhases<true, true>(ph, q);
        else
            SawPulsePhases<false, true>(ph, q);
    }
    else if (pitchMoves)
        SawPulsePhases<true, false>(ph, q);
    else
        SawPulsePhases<false, false>(ph, q);
}

void COscAnalog::WriteSawPulse(const Targets& t, const float* ph, const float* q) noexcept
{
    using Write = void (COscAnalog::*)(const Targets&, const float*, const float*) noexcept;
    static constexpr Write kWrites[16] = {
        &COscAnalog::WriteSawPulseAs<false, false, false, false>, &COscAnalog::WriteSawPulseAs<true, false, false, false>,
        &COscAnalog::WriteSawPulseAs<false, true, false, false>,  &COscAnalog::WriteSawPulseAs<true, true, false, false>,
        &COscAnalog::WriteSawPulseAs<false, false, true, false>,  &COscAnalog::WriteSawPulseAs<true, false, true, false>,
        &COscAnalog::WriteSawPulseAs<false, true, true, false>,   &COscAnalog::WriteSawPulseAs<true, true, true, false>,
        &COscAnalog::WriteSawPulseAs<false, false, false, true>,  &COscAnalog::WriteSawPulseAs<true, false, false, true>,
        &COscAnalog::WriteSawPulseAs<false, true, false, true>,   &COscAnalog::WriteSawPulseAs<true, true, false, true>,
        &COscAnalog::WriteSawPulseAs<false, false, true, true>,   &COscAnalog::WriteSawPulseAs<true, false, true, true>,
        &COscAnalog::WriteSawPulseAs<false, true, true, true>,    &COscAnalog::WriteSawPulseAs<true, true, true, true>,
    };
    const int which = (mSawOn ? 1 : 0) | (mPulseOn ? 2 : 0) | (t.mSaw == t.mPulse ? 4 : 0) | (t.mMod != nullptr ? 8 : 0);
    (this->*kWrites[which])(t, ph, q);
}

template <bool Saw, bool Pulse, bool Shared, bool Mod>
void COscAnalog::WriteSawPulseAs(const Targets& t, const float* ph, const float* q) noexcept
{
    // The waves and their corrections in one pass, four frames at a time. Each output sample gets
    // the same sums in the same order as wave by wave: the saw, the pulse, then the saw's and the
    // pulse's corrections (the mix holds both waves in one block); the modulation signal its
    // unipolar terms (the saw's 0..-Gs, the pulse's 0 while high and -Gp while low), then the
    // corrections.
    using Lanes = FloatLanes<4>;
    const Lanes gs = Lanes::Both(mSawGain);
    const Lanes gp = Lanes::Both(mPulseGain);
    const Lanes gpHalf = Lanes::Both(mPulseGain * 0.5f);
    const Lanes half = Lanes::Both(0.5);
    const Lanes zero = Lanes::Both(0.0);
    const float* cs = mSawCorrections + kCursor;
    const float* cp = mPulseCorrections + kCursor;
    float* sawOut = t.mSaw;
    float* pulseOut = t.mPulse;
    float* modOut = t.mMod;
    for (int j = 0; j < kBlockFrames; j += Lanes::kLanes)
    {
        const Lanes p = Lanes::Load(ph + j);
        const Lanes level = Lanes::Load(q + j);
        const Lanes sawStep = gs * Lanes::Load(cs + j);
        const Lanes pulseStep = gp * Lanes::Load(cp + j);
        if constexpr (Shared)
        {
            Lanes w = Lanes::Load(sawOut + j);
            if constexpr (Saw)
                w = w + gs * p;
            if constexpr (Pulse)
                w = w + gp * level;
            if constexpr (Saw)
                w = w + sawStep;
            if constexpr (Pulse)
                w = w + pulseStep;
            w.StoreFloats(sawOut + j);
        }
        else
        {
            if constexpr (Saw)
                (Lanes::Load(sawOut + j) + gs * p + sawStep).StoreFloats(sawOut + j);
            if constexpr (Pulse)
                (Lanes::Load(pulseOut + j) + gp * level + pulseStep).StoreFloats(pulseOut + j);
        }
        if constexpr (Mod)
        {
            Lanes m = zero;
            if constexpr (Saw)
                m = m + (p - half) * gs;
            if constexpr (Pulse)
                m = m + (gp * level - gpHalf);
            Lanes out = Lanes::Load(modOut + j) + m;
            if constexpr (Saw)
                out = out + sawStep;
            if constexpr (Pulse)
                out = out + pulseStep;
            out.StoreFloats(modOut + j);
        }
    }
}

void COscAnalog::RenderSync(float* out) noexcept
{
    const int offset = mTables.mHalfLength - 8 * mTables.mPhasesPerSample;
    double phase = mSyncPhase;
    float rateHz = mFreqPrev[0];
    Rate r = RateFor(rateHz, mWidthInUse);
    for (int j = 0; j < kBlockFrames; ++j)
    {
        float value = 0.0f;
        if (!mConstantPitch)
        {
            if (!SameBits(mFreqPrev[j], rateHz))
            {
                rateHz = mFreqPrev[j];
                r = RateFor(rateHz, mWidthInUse);
            }
            phase -= r.mInc;
            if (phase <= -0.5)
            {
                value = static_cast<float>(ToIndex((0.5 - phase) * r.mPeriod + 0.5) - r.mPeriod + offset);
                phase += 1.0;
            }
        }
        else
        {
            phase -= r.mInc;
            if (phase <= r.mThr1)
            {
                value = static_cast<float>(ToIndex((0.5 - phase) * r.mPeriod + 0.5) - r.mPeriod + offset);
                phase += WrapJump(j);
            }
        }
        out[j] = value;
    }
    mSyncPhase = phase;
}

void COscAnalog::LookAheadSawPulse() noexcept
{
    const float width = mWidthInUse;
    const float* master = mSynced ? mSyncSource.Samples() : nullptr;
    float* sawCorrections = mSawOn ? mSawCorrections : nullptr;
    float* pulseCorrections = mPulseOn ? mPulseCorrections : nullptr;

    float phase = static_cast<float>(mPhase);
    bool high = mPulseHigh;
    float rateHz = mFreqNew[0];
    Rate r = RateFor(rateHz, width);
    // Without a pulse to correct, its fall changes nothing here: only a wrap needs the frames.
    if (master == nullptr && NoEdgeAhead(phase, high && mPulseOn, r))
        return;
    for (int s = 0; s < kLookAhead; ++s)
    {
        if (!mConstantPitch && !SameBits(mFreqNew[s], rateHz))
        {
            rateHz = mFreqNew[s];
            r = RateFor(rateHz, width);
        }
        phase = static_cast<float>(phase - r.mInc);
        ApplyEdges(phase, high, r, master != nullptr ? master[s] : 0.0f, kBlockFrames + s, kLookAhead,
                   sawCorrections, pulseCorrections);
    }
}

bool COscAnalog::NoEdgeAhead(float phase, bool high, const Rate& r) const noexcept
{
    // The look-ahead's phase is rounded to float at each of its frames (at most 1.2e-7 each for
    // phases below 2): a margin of 1e-5 over the eight frames covers that. A pitch that moves
    // within them takes the frame by frame path.
    if (!mConstantPitch && !mFreqNewUniform)
    {
        const std::uint32_t first = std::bit_cast<std::uint32_t>(mFreqNew[0]);
        std::uint32_t differs = 0;
        for (int s = 1; s < kLookAhead; ++s)
            differs |= std::bit_cast<std::uint32_t>(mFreqNew[s]) ^ first;
        if (differs != 0)
            return false;
    }
    const double p = phase;
    const double level = high && r.mThr2 > r.mThr1 ? r.mThr2 : r.mThr1;
    return p < 2.0 && p > -2.0 && p - kLookAhead * r.mInc > level + 1e-5;
}

void COscAnalog::MergeCorrections(float* corrections, const float* saved, float* wave, float* mod,
                                  float gain) noexcept
{
    for (int j = 0; j < kBlockFrames; ++j)
    {
        const float c = gain * corrections[kCursor + j];
        wave[j] += c;
        if (mod != nullptr)
            mod[j] += c;
    }
    ShiftCorrections(corrections, saved);
}

void COscAnalog::ShiftCorrections(float* corrections, const float* saved) noexcept
{
    // The main pass's taps for the next block's first frames move to the cursor; the look-ahead's
    // taps there are dropped, as the next main pass adds them again.
    for (int i = 0; i < kLookAhead; ++i)
        corrections[kCursor + i] = saved[i];
    for (int i = kCursor + kLookAhead; i < kCursor + kBlockFrames + kLookAhead; ++i)
        corrections[i] = 0.0f;
}

void COscAnalog::RenderSine(float* out) noexcept
{
    const float perHz = kTwoPi / mSampleRate;
    float angle = mSineAngle;
    if (!mConstantPitch)
    {
        for (int j = 0; j < kBlockFrames; ++j)
        {
            out[j] = std::sin(angle);
            angle += perHz * mFreqPrev[j];
        }
    }
    else
    {
        // Two-term recursion: y[n] = 2 cos(w) y[n-1] - y[n-2].
        const float w = perHz * mFreqPrev[0];
        const float c = 2.0f * std::cos(w);
        float y1 = std::sin(angle - w);
        float y0 = c * y1 - std::sin(angle - 2.0f * w);
        out[0] = y0;
        for (int j = 1; j < kBlockFrames; ++j)
        {
            const float y = c * y0 - y1;
            y1 = y0;
            y0 = y;
            out[j] = y;
        }
        for (int j = 0; j < kBlockFrames; ++j)
            angle += w;
    }
    // Held within one turn: a float angle that grows without end loses the increment's
    // precision within seconds and detunes the sine.
    if (angle >= kTwoPi)
        angle = std::fmod(angle, kTwoPi);
    mSineAngle = angle;
}

void COscAnalog::RenderTriangleParabola(float* out, float* mod) noexcept
{
    const double inc = static_cast<double>(mFreqPrev[0] * mSamplePeriod);
    const double thr1 = inc / 2.0 - 0.5;
    double phase = mTriPhase;
    bool high = mSquareHigh;
    for (int j = 0; j < kBlockFrames; ++j)
    {
        phase -= inc;
        if (phase <= thr1)
        {
            phase += WrapJump(j);
            high = true;
        }
        else if (phase <= 0.0)
            high = false;
        const float v = static_cast<float>(4.0 * phase * phase - 0.5);
        out[j] += v;
        if (mod != nullptr)
            mod[j] += v;
    }
    mTriPhase = phase;
    mSquareHigh = high;
}

void COscAnalog::RenderTriangle(float* out, float* mod) noexcept
{
    const float width = mWidthInUse;

    // A 50 % square with the pulse's edge rules, band-limited, then integrated.
    auto squareRate = [&](float hz) {
        const int period = PeriodFor(hz);
        const int widthUnits = static_cast<int>((static_cast<double>(period) + 1.0) * 0.5);
        return RateWith(hz, width, period, widthUnits, static_cast<double>(widthUnits) / period);
    };

    mTriGainSmoothed = mTriGainSmoothed - (mTriGainSmoothed - mTriGain) * kTriangleGainSmoothing;

    const Rate r = squareRate(mFreqPrev[0]);
    double phase = mTriPhase;
    bool high = mSquareHigh;
    for (int j = 0; j < kBlockFrames; ++j)
    {
        phase -= r.mInc;
        ApplyEdges(phase, high, r, 0.0f, j, kTaps, nullptr, mSquareCorrections);
        mSquare[j] = high ? 0.5f : -0.5f;
        if (mod != nullptr)
            mod[j] += static_cast<float>(4.0 * phase * phase - 0.5);
    }
    mTriPhase = phase;
    mSquareHigh = high;

    // Look-ahead with the next block's pitch.
    float saved[kLookAhead];
    SaveNextBlockEntries(mSquareCorrections, saved);
    const Rate next = squareRate(mFreqNew[0]);
    float ahead = static_cast<float>(phase);
    for (int s = 0; s < kLookAhead; ++s)
    {
        ahead = static_cast<float>(ahead - next.mInc);
        ApplyEdges(ahead, high, next, 0.0f, kBlockFrames + s, kLookAhead, nullptr, mSquareCorrections);
    }
    MergeCorrections(mSquareCorrections, saved, mSquare, nullptr, 1.0f);

    // Leaky integration; the gain follows the pitch so the triangle's level does not.
    // Coefficients in locals: a store to out could alias a float member and force a reload.
    const float g = mFreqNew[0] * kTriangleIntegration;
    const float leakComplement = mLeakComplement;
    const float leakCoefficient = mLeakCoefficient;
    const float gain = mTriGainSmoothed;
    float acc = mIntegrator;
    float lp = mLeak;
    for (int j = 0; j < kBlockFrames; ++j)
    {
        acc = acc + g * mSquare[j];
        lp = acc * leakComplement + leakCoefficient * lp;
        out[j] += (acc - lp) * gain * kTriangleOutputScale;
    }
    mIntegrator = acc;
    mLeak = lp;
}
}
