#pragma once

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"

#include <cstdint>

namespace Velmora::Processor
{
// What the voice keeps for a module with one output that renders only while somebody uses it: the
// pool, the output, an active flag and a pending clear. The first user takes a block and makes the
// module active; the last user's release gives the block back and leaves the module inactive with a
// pending clear, which the module honours on its next render.
class CVoiceModule
{
public:
    OutputSlot* AcquireOutput() noexcept
    {
        if (mPool == nullptr)
            return nullptr;
        if (mOutput.Acquire(*mPool))
            mActive = 1;
        return &mOutput.Slot();
    }

    void ReleaseOutput() noexcept
    {
        if (mPool != nullptr && mOutput.Release(*mPool))
        {
            mActive = 0;
            mNeedsClear = 1;
        }
    }

    CModuleOutput& Output() noexcept { return mOutput; }
    const float* Samples() const noexcept { return SourceSamples(&mOutput.Slot()); }

    bool IsActive() const noexcept { return mActive != 0; }
    void SetActive(bool active) noexcept { mActive = active ? 1 : 0; }
    void RequestClear() noexcept { mNeedsClear = 1; }
    bool ClearRequested() const noexcept { return mNeedsClear != 0; }

protected:
    explicit CVoiceModule(std::int32_t rateKind) noexcept { mOutput.Slot().mRateKind = rateKind; }

    // At the module's Init, after the engine re-linked its pool: users, block and flags are
    // forgotten (nothing is given back).
    void AttachPool(CBlockPool* pool, std::int32_t rateKind) noexcept
    {
        mPool = pool;
        if (float* s = mOutput.Samples())
            BlockOps::Clear(s);
        mOutput.Reset();
        mOutput.Slot().mRateKind = rateKind;
        mActive = 0;
        mNeedsClear = 0;
    }

    // Honours a pending clear: zeroes the block, if any. Returns whether one was pending.
    bool TakeClear() noexcept
    {
        if (mNeedsClear == 0)
            return false;
        mNeedsClear = 0;
        if (float* s = mOutput.Samples())
            BlockOps::Clear(s);
        return true;
    }

    float* OutputSamples() noexcept { return mOutput.Samples(); }

private:
    CBlockPool* mPool = nullptr;
    CModuleOutput mOutput;
    std::int32_t mActive = 0;
    std::int32_t mNeedsClear = 0;
};
}
