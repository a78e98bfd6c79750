#pragma once

#include "engine/src/routing/IInputPort.h"

namespace Velmora::Processor
{
// How a list input takes an amount for a source id. Modules whose lists keep extra fields (a
// filter's target gain, ...) pass a function of their own.
namespace AmountRule
{
template <typename List>
void EveryMatch(List& list, std::int32_t sourceId, float amount) noexcept
{
    list.SetAmount(sourceId, amount);
}

template <typename List>
void FirstMatch(List& list, std::int32_t sourceId, float amount) noexcept
{
    list.SetFirstAmount(sourceId, amount);
}

// Width and wave-position lists store half the amount they are given.
template <typename List>
void EveryMatchHalved(List& list, std::int32_t sourceId, float amount) noexcept
{
    list.SetAmount(sourceId, amount * 0.5f);
}
}

// A modulation list (CModulationList or any list with its Connect/Remove/Count/[] shape) as an
// input port. Without an amount rule the list has no amount setter and SetAmount does nothing.
template <typename List>
class CListInputPort final : public IInputPort
{
public:
    using AmountFn = void (*)(List&, std::int32_t, float) noexcept;

    CListInputPort() = default;
    explicit CListInputPort(List& list, AmountFn amount = &AmountRule::EveryMatch<List>) noexcept
        : mList(&list), mAmount(amount)
    {
    }

    void Bind(List& list, AmountFn amount = &AmountRule::EveryMatch<List>) noexcept
    {
        mList = &list;
        mAmount = amount;
    }

    void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept override
    {
        if (mList != nullptr)
            mList->Connect(source, sourceId);
    }

    void Disconnect(std::int32_t sourceId) noexcept override
    {
        if (mList != nullptr)
            mList->Remove(sourceId);
    }

    void SetAmount(std::int32_t sourceId, float amount) noexcept override
    {
        if (mList != nullptr && mAmount != nullptr)
            mAmount(*mList, sourceId, amount);
    }

    int EntryCount() const noexcept override { return mList != nullptr ? mList->Count() : 0; }

    RouteEntry Entry(int index) const noexcept override
    {
        if (mList == nullptr || index < 0 || index >= mList->Count())
            return {};
        const auto& e = (*mList)[index];
        return {e.mSource, e.mSourceId, e.mAmount};
    }

private:
    List* mList = nullptr;
    AmountFn mAmount = nullptr;
};
}
