/*
 * Renders white and pink noise one block at a time from a single random state, scaled by a level
 * worked out once per block. Render stores the gain, then fills output 0 and after it output 1, so
 * the second block continues the random sequence where the first stopped. Users take and give back
 * the outputs through the pool that Init supplies; while nobody holds one, no number is drawn and
 * the sequence stands still.
 */
#include "engine/src/noise/CNoise.h"

#include "engine/src/core/BlockOps.h"

namespace Velmora::Processor
{
namespace
{
constexpr float kUnit = 1.0f / 2147483648.0f; // 2^-31: the generator's full range onto [-1, 1)

// Multiplies onto the gain passed in, so calls can be chained: samples of 0.5 and 0.8 with amounts
// of 1 turn 1.0 into 0.4.
float LevelProduct(const CNoise::LevelList& list, float gain) noexcept
{
    for (const auto& e : list)
        gain = gain * FirstSample(e.mSource) * e.mAmount;
    return gain;
}
}

CNoise::CNoise() noexcept
{
    for (CModuleOutput& out : mOutputs)
        out.Slot().mMaximum = 1.0f;
    mMainLevels.Clear();
    for (LevelList& list : mGroupLevels)
        list.Clear();
}

void CNoise::Init(CBlockPool* pool) noexcept
{
    mPool = pool;
    mState = kSeed;
    mB0 = mB1 = mB2 = mB3 = mB4 = mB5 = mB6 = 0.0f;
    // Init follows a re-link of the engine's pool: the outputs forget their users and blocks.
    for (CModuleOutput& out : mOutputs)
    {
        if (float* s = out.Samples())
            BlockOps::Clear(s);
        out.Reset();
        out.Slot().mMaximum = 1.0f;
    }
    mUsers = 0;
    mClearPending = 0;
    mPinkSwitch = 0;
    mGain = 1.0f;
    mOutputs[kWhiteOutput].Slot().mRateKind = kBlockRate;
    mMainLevels.Clear();
    for (LevelList& list : mGroupLevels)
        list.Clear();
}

CNoise::LevelList* CNoise::ListFor(int group) noexcept
{
    if (group < 0)
        return &mMainLevels;
    return group < kGroupCount ? &mGroupLevels[group] : nullptr;
}

const CNoise::LevelList* CNoise::Levels(int group) const noexcept
{
    // ListFor only picks an address, so the cast lets const and mutable lookups share one range
    // rule.
    return const_cast<CNoise*>(this)->ListFor(group);
}

void CNoise::ConnectLevelInput(int group, const OutputSlot* source, std::int32_t key) noexcept
{
    if (LevelList* list = ListFor(group))
        list->Connect(source, key);
}

void CNoise::SetLevelAmount(std::int32_t key, int group, float amount) noexcept
{
    if (LevelList* list = ListFor(group))
        list->SetAmount(key, amount);
}

void CNoise::RemoveLevelInput(std::int32_t key, int group) noexcept
{
    if (LevelList* list = ListFor(group))
        list->Remove(key);
}

OutputSlot* CNoise::AcquireOutput(int which) noexcept
{
    if (mPool == nullptr || (which != kWhiteOutput && which != kPinkOutput))
        return nullptr;
    CModuleOutput& out = mOutputs[which];
    if (out.Acquire(*mPool) && which == kPinkOutput)
    {
        out.Slot().mRateKind = kBlockRate;
        if (float* s = out.Samples())
            BlockOps::Clear(s);
    }
    // Counts users of both outputs together, which Render tests for idleness; the Users check in
    // ReleaseOutput keeps an unmatched release from lowering it.
    ++mUsers;
    return &out.Slot();
}

void CNoise::ReleaseOutput(int which) noexcept
{
    if (mPool == nullptr || (which != kWhiteOutput && which != kPinkOutput) || mOutputs[which].Users() == 0)
        return;
    mOutputs[which].Release(*mPool);
    --mUsers;
}

float CNoise::ComputeGain(int group) const noexcept
{
    // The main product seeds the group's: 0.5 and 0.5 give 0.25, while group -1 or 32 leaves 0.5.
    float gain = LevelProduct(mMainLevels, 1.0f);
    if (group >= 0 && group < kGroupCount)
        gain = LevelProduct(mGroupLevels[group], gain);
    return gain;
}

std::int32_t CNoise::Draw() noexcept
{
    // 32-bit wrap-around, done unsigned so that it is defined.
    mState = static_cast<std::int32_t>(static_cast<std::uint32_t>(mState) * 196314165u + 907633515u);
    return mState;
}

void CNoise::RenderWhite(float* out) noexcept
{
    // Gain in a local: a store to out could alias a float member and force a reload per sample.
    const float gain = mGain;
    for (int j = 0; j < kBlockFrames; ++j)
        out[j] = static_cast<float>(Draw()) * kUnit * gain;
}

void CNoise::RenderPink(float* out) noexcept
{
    // The filter state lives in locals for the block, for the same reason as the gain above.
    const float gain = mGain;
    float b0 = mB0, b1 = mB1, b2 = mB2, b3 = mB3, b4 = mB4, b5 = mB5, b6 = mB6;
    for (int j = 0; j < kBlockFrames; ++j)
    {
        // Left as a raw integer of up to about 2^31; the small input factors below include the
        // scaling, as 2.5852536e-12 times 2^31 is about 0.0056.
        const float x = static_cast<float>(Draw());
        b0 = 0.99886f * b0 + x * 2.5852536e-12f;
        b1 = 0.99332f * b1 + x * 3.4959941e-11f;
        b2 = 0.969f * b2 + x * 7.164292e-11f;
        b3 = 0.8665f * b3 + x * 1.4458112e-10f;
        b4 = 0.55f * b4 + x * 2.481752e-10f;
        b5 = -0.7616f * b5 - x * 7.868745e-12f;
        out[j] = ((b0 + b1 + b2 + b3 + b4 + b5 + b6) * 0.25f + x * 6.2421894e-11f) * gain;
        // Set after the output is written, so the sum above uses the term of the previous sample.
        b6 = x * 5.3982249e-11f;
    }
    mB0 = b0;
    mB1 = b1;
    mB2 = b2;
    mB3 = b3;
    mB4 = b4;
    mB5 = b5;
    mB6 = b6;
}

void CNoise::Render(int group) noexcept
{
    mGain = ComputeGain(group);
    if (mUsers == 0)
    {
        // A clear request made while outputs are in use waits here for the first idle block.
        if (mClearPending != 0)
        {
            mClearPending = 0;
            for (CModuleOutput& out : mOutputs)
                if (float* s = out.Samples())
                    BlockOps::Clear(s);
        }
        return;
    }
    CModuleOutput& first = mOutputs[kWhiteOutput];
    if (first.Users() > 0)
    {
        if (float* s = first.Samples())
        {
            // With the switch set and both outputs in use, RenderPink runs twice per block, the
            // second run continuing from the filter state of the first.
            if (mPinkSwitch != 0)
                RenderPink(s);
            else
                RenderWhite(s);
        }
    }
    CModuleOutput& second = mOutputs[kPinkOutput];
    if (second.Users() > 0)
    {
        if (float* s = second.Samples())
            RenderPink(s);
    }
}
}
