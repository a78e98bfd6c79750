/*
 * Splits one input block into a right and a left block whose gains, p and 1 - p, glide with the
 * modulated pan. Init supplies the pool that the outputs draw their blocks from and sets the
 * smoothing coefficient. Each Render clears the held output blocks, moves p one step towards its
 * target, then writes the blocks that have users.
 */
#include "engine/src/amp/CPanoramic.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/TimeCoefficient.h"

#include <cmath>

namespace Velmora::Processor
{
CPanoramic::CPanoramic() noexcept
{
    mPans.Clear();
}

void CPanoramic::Init(CBlockPool* pool) noexcept
{
    mPool = pool;
    for (CModuleOutput& out : mOutputs)
        out.Reset();
    mBasePan = mTarget = mPosition = 0.5f;
    UpdateRates();
}

void CPanoramic::UpdateRates() noexcept
{
    mSmoothing = BlockTimeCoefficient(kSmoothingMs);
}

void CPanoramic::ConnectInput(const OutputSlot* source) noexcept
{
    mInput.mSource = source;
    mInputConnected = source != nullptr ? 1 : 0;
}

void CPanoramic::DisconnectInput() noexcept
{
    mInput.mSource = nullptr;
    mInputConnected = 0;
    mInputGain = 0.0f;
}

OutputSlot* CPanoramic::AcquireOutput(int which) noexcept
{
    if (mPool == nullptr || (which != kRightOutput && which != kLeftOutput))
        return nullptr;
    // The slot is returned even when the pool had no block left; Render then finds null samples
    // and skips that side.
    mOutputs[which].Acquire(*mPool);
    return &mOutputs[which].Slot();
}

void CPanoramic::ReleaseOutput(int which) noexcept
{
    if (mPool != nullptr && (which == kRightOutput || which == kLeftOutput))
        mOutputs[which].Release(*mPool);
}

void CPanoramic::Render() noexcept
{
    float* right = mOutputs[kRightOutput].Samples();
    float* left = mOutputs[kLeftOutput].Samples();
    // Cleared before the early returns, so a missing input leaves silence rather than the previous
    // block.
    if (right != nullptr)
        BlockOps::Clear(right);
    if (left != nullptr)
        BlockOps::Clear(left);
    if (mInputConnected == 0)
        return;

    float target = mBasePan;
    for (const auto& e : mPans)
        target += FirstSample(e.mSource) * e.mAmount;
    mTarget = target;
    if (target != mPosition)
    {
        // With smoothing 0.25, a position of 0.5 heading for 1.0 goes to 0.625, then 0.71875.
        const float next = mPosition + (target - mPosition) * mSmoothing;
        // Near the target a float step can round away to nothing before the difference is below
        // 1e-8 (one step of a float near 1.0 is 6e-8): snap then as well, or p would stop short.
        mPosition = (next == mPosition || std::fabs(target - next) < kSnap) ? target : next;
    }

    // The position has already moved, so the pan keeps gliding while a connected input yields no
    // samples.
    const float* in = mInput.Samples();
    if (in == nullptr)
        return;
    const float p = mPosition;
    if (right != nullptr && mOutputs[kRightOutput].Users() > 0)
        for (int n = 0; n < kBlockFrames; ++n)
            right[n] = in[n] * p;
    if (left != nullptr && mOutputs[kLeftOutput].Users() > 0)
        for (int n = 0; n < kBlockFrames; ++n)
            left[n] = (1.0f - p) * in[n];
}
}
