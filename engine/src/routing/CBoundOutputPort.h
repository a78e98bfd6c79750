#pragma once

#include "engine/src/core/CModuleOutput.h"
#include "engine/src/routing/IOutputPort.h"

namespace Velmora::Processor
{
// How the routing reaches one kind of module output: acquire, release and the output itself, by
// the output's number within the module. Modules keep their own user bookkeeping; the functions
// translate between it and the routing.
template <typename Module>
struct OutputOps
{
    OutputSlot* (*mAcquire)(Module& module, int channel, CBlockPool& pool) noexcept;
    void (*mRelease)(Module& module, int channel, CBlockPool& pool) noexcept;
    const CModuleOutput& (*mOutput)(Module& module, int channel) noexcept;
};

// An output port made of a module, the output's number and the functions for that module kind.
template <typename Module>
class CBoundOutputPort final : public IOutputPort
{
public:
    void Bind(Module& module, int channel, const OutputOps<Module>& ops) noexcept
    {
        mModule = &module;
        mChannel = channel;
        mOps = &ops;
    }

    OutputSlot* Acquire(CBlockPool& pool) noexcept override
    {
        return mModule != nullptr ? mOps->mAcquire(*mModule, mChannel, pool) : nullptr;
    }

    void Release(CBlockPool& pool) noexcept override
    {
        if (mModule != nullptr)
            mOps->mRelease(*mModule, mChannel, pool);
    }

    int Users() const noexcept override { return mModule != nullptr ? mOps->mOutput(*mModule, mChannel).Users() : 0; }

    const OutputSlot* Slot() const noexcept override
    {
        return mModule != nullptr ? &mOps->mOutput(*mModule, mChannel).Slot() : nullptr;
    }

private:
    Module* mModule = nullptr;
    int mChannel = 0;
    const OutputOps<Module>* mOps = nullptr;
};
}
