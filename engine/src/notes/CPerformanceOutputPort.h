#pragma once

#include "engine/src/routing/IOutputPort.h"

namespace Velmora::Processor
{
class CPerformanceState;

// The routing's view of one performance-state output of one voice (or of a wheel shared by all
// voices). Acquiring goes through the performance state, which fills a fresh block with the
// current value.
class CPerformanceOutputPort final : public IOutputPort
{
public:
    void Bind(CPerformanceState* state, int outputId, int voice) noexcept
    {
        mState = state;
        mOutputId = outputId;
        mVoice = voice;
    }

    OutputSlot* Acquire(CBlockPool& pool) noexcept override;
    void Release(CBlockPool& pool) noexcept override;
    int Users() const noexcept override;
    const OutputSlot* Slot() const noexcept override;

private:
    CPerformanceState* mState = nullptr;
    int mOutputId = 0;
    int mVoice = 0;
};
}
