#pragma once

#include "engine/src/routing/IInputPort.h"

namespace Velmora::Processor
{
// An audio input with its own gain (the amplifiers' inputs, the vector mixer's sources, the
// panner's input). Connecting or disconnecting leaves the gain alone; SetAmount sets the gain
// whatever the source id, since the input keeps none. The hook tells the module when the input is
// connected (true) or cleared (false), only when that changes: the connection counts some modules
// keep stay balanced.
class CAudioInputPort final : public IInputPort
{
public:
    using ConnectHook = void (*)(void* owner, bool connected) noexcept;

    CAudioInputPort() = default;
    CAudioInputPort(const OutputSlot*& source, float& gain, void* owner = nullptr, ConnectHook hook = nullptr) noexcept
        : mSource(&source), mGain(&gain), mOwner(owner), mHook(hook)
    {
    }

    void Bind(const OutputSlot*& source, float& gain, void* owner = nullptr, ConnectHook hook = nullptr) noexcept
    {
        mSource = &source;
        mGain = &gain;
        mOwner = owner;
        mHook = hook;
    }

    void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept override;
    void Disconnect(std::int32_t sourceId) noexcept override;
    void SetAmount(std::int32_t sourceId, float amount) noexcept override;
    int EntryCount() const noexcept override;
    RouteEntry Entry(int index) const noexcept override;

    float Gain() const noexcept { return mGain != nullptr ? *mGain : 0.0f; }

private:
    const OutputSlot** mSource = nullptr;
    float* mGain = nullptr;
    void* mOwner = nullptr;
    ConnectHook mHook = nullptr;
};
}
