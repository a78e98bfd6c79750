#include "platform/vst3/EventList.h"

#include <algorithm>

namespace Steinberg::Vst
{
EventList::EventList(int32 maxEvents)
{
    setMaxSize(maxEvents);
}

void EventList::setMaxSize(int32 maxEvents)
{
    mEvents.assign(static_cast<size_t>(std::max(maxEvents, 0)), Event{});
    mCount = 0;
}

Event* EventList::getEventByIndex(int32 index)
{
    if (index < 0 || index >= mCount)
        return nullptr;
    return &mEvents[static_cast<size_t>(index)];
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
    const Event* stored = getEventByIndex(index);
    if (!stored)
        return kInvalidArgument;
    e = *stored;
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
    if (mCount >= getMaxSize())
        return kResultFalse;
    mEvents[static_cast<size_t>(mCount++)] = e;
    return kResultOk;
}

tresult PLUGIN_API EventList::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IEventList::iid))
    {
        *obj = static_cast<IEventList*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
}
