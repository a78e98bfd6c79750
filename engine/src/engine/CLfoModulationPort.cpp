#include "engine/src/engine/CLfoModulationPort.h"

namespace Velmora::Processor
{
void CLfoModulationPort::Connect(int voice, const OutputSlot* source, std::int32_t sourceId) noexcept
{
    if (mLfo != nullptr)
        mLfo->ConnectModulation(mList, voice, source, sourceId);
}

void CLfoModulationPort::Disconnect(int voice, std::int32_t sourceId) noexcept
{
    if (mLfo != nullptr)
        mLfo->RemoveModulation(mList, sourceId, voice);
}

void CLfoModulationPort::SetAmount(int voice, std::int32_t sourceId, float amount) noexcept
{
    if (mLfo != nullptr)
        mLfo->SetModulationAmount(sourceId, amount, mList, voice);
}

int CLfoModulationPort::EntryCount(int voice) const noexcept
{
    const CLfo::ModList* list = mLfo != nullptr ? mLfo->Modulation(mList, voice) : nullptr;
    return list != nullptr ? list->Count() : 0;
}

RouteEntry CLfoModulationPort::Entry(int voice, int index) const noexcept
{
    const CLfo::ModList* list = mLfo != nullptr ? mLfo->Modulation(mList, voice) : nullptr;
    if (list == nullptr || index < 0 || index >= list->Count())
        return {};
    const auto& e = (*list)[index];
    return {e.mSource, e.mSourceId, e.mAmount};
}
}
