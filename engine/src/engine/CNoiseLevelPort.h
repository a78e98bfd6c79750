#pragma once

#include "engine/src/noise/CNoise.h"
#include "engine/src/routing/IInputPort.h"

namespace Velmora::Processor
{
// The global noise's level lists as a global input: one list per voice (the noise group of that
// voice), voice -1 the main list.
class CNoiseLevelPort final : public IGlobalInputPort
{
public:
    void Bind(CNoise& noise) noexcept { mNoise = &noise; }

    void Connect(int voice, const OutputSlot* source, std::int32_t sourceId) noexcept override;
    void Disconnect(int voice, std::int32_t sourceId) noexcept override;
    void SetAmount(int voice, std::int32_t sourceId, float amount) noexcept override;
    int EntryCount(int voice) const noexcept override;
    RouteEntry Entry(int voice, int index) const noexcept override;

private:
    CNoise* mNoise = nullptr;
};
}
