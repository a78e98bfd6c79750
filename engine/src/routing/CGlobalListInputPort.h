/*
 * Sends each call for a voice to that voice's list or to the shared one, where the list's own
 * operation does the work. ListFor makes that choice for every call, so a voice it rejects, or a
 * port not yet bound, changes nothing and reports no entries. The port keeps pointers only, so the
 * bound lists must outlive it.
 */
#pragma once

#include "engine/src/core/EngineConstants.h"
#include "engine/src/routing/CListInputPort.h"

namespace Velmora::Processor
{
// A global module's input with one list per voice and a shared list (voice -1). Voices outside
// 0 .. kVoiceCount - 1 reach nothing.
template <typename List>
class CGlobalListInputPort final : public IGlobalInputPort
{
public:
    using AmountFn = void (*)(List&, std::int32_t, float) noexcept;

    CGlobalListInputPort() = default;
    CGlobalListInputPort(List& shared, List (&perVoice)[kVoiceCount],
                         AmountFn amount = &AmountRule::EveryMatch<List>) noexcept
        : mShared(&shared), mPerVoice(perVoice), mAmount(amount)
    {
    }

    void Bind(List& shared, List (&perVoice)[kVoiceCount], AmountFn amount = &AmountRule::EveryMatch<List>) noexcept
    {
        mShared = &shared;
        mPerVoice = perVoice;
        mAmount = amount;
    }

    void Connect(int voice, const OutputSlot* source, std::int32_t sourceId) noexcept override
    {
        if (List* list = ListFor(voice))
            list->Connect(source, sourceId);
    }

    void Disconnect(int voice, std::int32_t sourceId) noexcept override
    {
        if (List* list = ListFor(voice))
            list->Remove(sourceId);
    }

    void SetAmount(int voice, std::int32_t sourceId, float amount) noexcept override
    {
        // A null amount rule turns this into a no-op, while connecting still works.
        List* list = ListFor(voice);
        if (list != nullptr && mAmount != nullptr)
            mAmount(*list, sourceId, amount);
    }

    int EntryCount(int voice) const noexcept override
    {
        const List* list = const_cast<CGlobalListInputPort*>(this)->ListFor(voice);
        return list != nullptr ? list->Count() : 0;
    }

    RouteEntry Entry(int voice, int index) const noexcept override
    {
        const List* list = const_cast<CGlobalListInputPort*>(this)->ListFor(voice);
        if (list == nullptr || index < 0 || index >= list->Count())
            return {};
        const auto& e = (*list)[index];
        return {e.mSource, e.mSourceId, e.mAmount};
    }

private:
    List* ListFor(int voice) noexcept
    {
        // Voice -1 gives the shared list and -2 gives null; without this branch a negative voice
        // would pass the upper bound below and index before the array.
        if (voice < 0)
            return voice == -1 ? mShared : nullptr;
        return voice < kVoiceCount && mPerVoice != nullptr ? &mPerVoice[voice] : nullptr;
    }

    List* mShared = nullptr;
    // Points at an array of exactly kVoiceCount lists, a size the parameter type enforces.
    List* mPerVoice = nullptr;
    AmountFn mAmount = nullptr;
};
}
