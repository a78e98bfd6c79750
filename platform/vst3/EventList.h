#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace Steinberg::Vst
{
// The events of one block (IEventList) in storage of a fixed size made up front, so that adding
// on the audio thread never allocates. A full list refuses further events. Owned by the host;
// reference counting is inert.
class EventList final : public IEventList
{
public:
    static constexpr int32 kDefaultMaxEvents = 2048;

    explicit EventList(int32 maxEvents = kDefaultMaxEvents);

    void setMaxSize(int32 maxEvents); // allocates; not on the audio thread
    int32 getMaxSize() const { return static_cast<int32>(mEvents.size()); }
    void clear() { mCount = 0; }
    // The stored event at index, or null.
    Event* getEventByIndex(int32 index);

    int32 PLUGIN_API getEventCount() SMTG_OVERRIDE { return mCount; }
    tresult PLUGIN_API getEvent(int32 index, Event& e) SMTG_OVERRIDE;
    tresult PLUGIN_API addEvent(Event& e) SMTG_OVERRIDE;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    std::vector<Event> mEvents;
    int32 mCount = 0;
};
}
