#pragma once

#include "engine/src/routing/CSingleInputPort.h"

namespace Velmora::Processor
{
// An audio input with its own gain (an amplifier's input). It connects like a single input;
// connecting or disconnecting leaves the gain alone, and SetAmount sets the gain whatever the
// source id, since the input keeps none. The hook fires only when the input's connectedness
// changes: the connection counts some modules keep stay balanced.
class CAudioInputPort final : public IInputPort
{
public:
    using ConnectHook = CSingleInputPort::ConnectHook;

    CAudioInputPort() = default;
    CAudioInputPort(const OutputSlot*& source, float& gain, void* owner = nullptr, ConnectHook hook = nullptr) noexcept
        : mSource(source, owner, hook), mGain(&gain)
    {
    }

    void Bind(const OutputSlot*& source, float& gain, void* owner = nullptr, ConnectHook hook = nullptr) noexcept
    {
        mSource.Bind(source, owner, hook);
        mGain = &gain;
    }

    void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept override
    {
        mSource.Connect(source, sourceId);
    }
    void Disconnect(std::int32_t sourceId) noexcept override { mSource.Disconnect(sourceId); }
    void SetAmount(std::int32_t sourceId, float amount) noexcept override;
    int EntryCount() const noexcept override { return mSource.EntryCount(); }
    RouteEntry Entry(int index) const noexcept override;

    float Gain() const noexcept { return mGain != nullptr ? *mGain : 0.0f; }

private:
    CSingleInputPort mSource;
    float* mGain = nullptr;
};
}
