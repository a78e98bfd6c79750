#pragma once

#include "engine/src/core/CModuleOutput.h"
#include "engine/src/routing/IOutputPort.h"

namespace Velmora::Processor
{
// The usual output port: a module's CModuleOutput, plus a hook that tells the module when the
// output gains its first user (true) or loses its last (false), so the module can keep its own
// in-use and active flags.
class CModuleOutputPort final : public IOutputPort
{
public:
    using UseHook = void (*)(void* owner, bool inUse) noexcept;

    CModuleOutputPort() = default;
    explicit CModuleOutputPort(CModuleOutput& output, void* owner = nullptr, UseHook hook = nullptr) noexcept
        : mOutput(&output), mOwner(owner), mHook(hook)
    {
    }

    void Bind(CModuleOutput& output, void* owner = nullptr, UseHook hook = nullptr) noexcept
    {
        mOutput = &output;
        mOwner = owner;
        mHook = hook;
    }

    OutputSlot* Acquire(CBlockPool& pool) noexcept override;
    void Release(CBlockPool& pool) noexcept override;
    int Users() const noexcept override;
    const OutputSlot* Slot() const noexcept override;

private:
    CModuleOutput* mOutput = nullptr;
    void* mOwner = nullptr;
    UseHook mHook = nullptr;
};
}
