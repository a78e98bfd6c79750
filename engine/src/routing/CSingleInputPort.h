#pragma once

#include "engine/src/routing/IInputPort.h"

namespace Velmora::Processor
{
// An input fed by at most one source (a gate, the sync source). Connecting replaces the source;
// disconnecting clears it whatever the source id. It has no amount. The hook tells the module
// when the input becomes connected (true) or cleared (false).
class CSingleInputPort final : public IInputPort
{
public:
    using ConnectHook = void (*)(void* owner, bool connected) noexcept;

    CSingleInputPort() = default;
    explicit CSingleInputPort(const OutputSlot*& source, void* owner = nullptr, ConnectHook hook = nullptr) noexcept
        : mSource(&source), mOwner(owner), mHook(hook)
    {
    }

    void Bind(const OutputSlot*& source, void* owner = nullptr, ConnectHook hook = nullptr) noexcept
    {
        mSource = &source;
        mOwner = owner;
        mHook = hook;
    }

    void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept override;
    void Disconnect(std::int32_t sourceId) noexcept override;
    void SetAmount(std::int32_t sourceId, float amount) noexcept override;
    int EntryCount() const noexcept override;
    RouteEntry Entry(int index) const noexcept override;

private:
    const OutputSlot** mSource = nullptr;
    void* mOwner = nullptr;
    ConnectHook mHook = nullptr;
};
}
