#pragma once

#include "engine/src/routing/IInputPort.h"

namespace Velmora::Processor
{
// How the routing reaches one kind of module input whose module wants to be told of connections
// (a gate it keeps privately, a source that counts, an input whose disconnection clears a gain).
// which selects the input within the module. A null mSetAmount means the input has no amount.
template <typename Module>
struct InputOps
{
    void (*mConnect)(Module& module, int which, const OutputSlot* source, std::int32_t sourceId) noexcept;
    void (*mDisconnect)(Module& module, int which, std::int32_t sourceId) noexcept;
    void (*mSetAmount)(Module& module, int which, std::int32_t sourceId, float amount) noexcept;
    int (*mEntryCount)(Module& module, int which) noexcept;
    RouteEntry (*mEntry)(Module& module, int which, int index) noexcept;
};

template <typename Module>
class CBoundInputPort final : public IInputPort
{
public:
    void Bind(Module& module, int which, const InputOps<Module>& ops) noexcept
    {
        mModule = &module;
        mWhich = which;
        mOps = &ops;
    }

    void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept override
    {
        if (mModule != nullptr)
            mOps->mConnect(*mModule, mWhich, source, sourceId);
    }

    void Disconnect(std::int32_t sourceId) noexcept override
    {
        if (mModule != nullptr)
            mOps->mDisconnect(*mModule, mWhich, sourceId);
    }

    void SetAmount(std::int32_t sourceId, float amount) noexcept override
    {
        if (mModule != nullptr && mOps->mSetAmount != nullptr)
            mOps->mSetAmount(*mModule, mWhich, sourceId, amount);
    }

    int EntryCount() const noexcept override { return mModule != nullptr ? mOps->mEntryCount(*mModule, mWhich) : 0; }

    RouteEntry Entry(int index) const noexcept override
    {
        return mModule != nullptr ? mOps->mEntry(*mModule, mWhich, index) : RouteEntry{};
    }

private:
    Module* mModule = nullptr;
    int mWhich = 0;
    const InputOps<Module>* mOps = nullptr;
};
}
