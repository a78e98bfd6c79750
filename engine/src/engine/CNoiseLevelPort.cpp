#include "engine/src/engine/CNoiseLevelPort.h"

namespace Velmora::Processor
{
void CNoiseLevelPort::Connect(int voice, const OutputSlot* source, std::int32_t sourceId) noexcept
{
    if (mNoise != nullptr && voice >= -1)
        mNoise->ConnectLevelInput(voice, source, sourceId);
}

void CNoiseLevelPort::Disconnect(int voice, std::int32_t sourceId) noexcept
{
    if (mNoise != nullptr && voice >= -1)
        mNoise->RemoveLevelInput(sourceId, voice);
}

void CNoiseLevelPort::SetAmount(int voice, std::int32_t sourceId, float amount) noexcept
{
    if (mNoise != nullptr && voice >= -1)
        mNoise->SetLevelAmount(sourceId, voice, amount);
}

int CNoiseLevelPort::EntryCount(int voice) const noexcept
{
    const CNoise::LevelList* list = mNoise != nullptr && voice >= -1 ? mNoise->Levels(voice) : nullptr;
    return list != nullptr ? list->Count() : 0;
}

RouteEntry CNoiseLevelPort::Entry(int voice, int index) const noexcept
{
    const CNoise::LevelList* list = mNoise != nullptr && voice >= -1 ? mNoise->Levels(voice) : nullptr;
    if (list == nullptr || index < 0 || index >= list->Count())
        return {};
    const auto& e = (*list)[index];
    return {e.mSource, e.mSourceId, e.mAmount};
}
}
