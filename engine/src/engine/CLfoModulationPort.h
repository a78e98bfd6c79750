#pragma once

#include "engine/src/lfo/CLfo.h"
#include "engine/src/routing/IInputPort.h"

namespace Velmora::Processor
{
// One modulation list of a global LFO (amplitude or rate) as a global input: one list per voice,
// voice -1 the shared one.
class CLfoModulationPort final : public IGlobalInputPort
{
public:
    void Bind(CLfo& lfo, CLfo::List list) noexcept
    {
        mLfo = &lfo;
        mList = list;
    }

    void Connect(int voice, const OutputSlot* source, std::int32_t sourceId) noexcept override;
    void Disconnect(int voice, std::int32_t sourceId) noexcept override;
    void SetAmount(int voice, std::int32_t sourceId, float amount) noexcept override;
    int EntryCount(int voice) const noexcept override;
    RouteEntry Entry(int voice, int index) const noexcept override;

private:
    CLfo* mLfo = nullptr;
    CLfo::List mList = CLfo::kAmplitudeList;
};
}
