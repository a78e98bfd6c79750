#pragma once

#include <cstddef>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class IViewControlled;
class SmartComponent;

// The builder's list of the widgets that take part in MIDI learn, each with its parameter
// binding, in the order they were built. It does not own them: a widget that is destroyed
// before the build ends (its creation failed) takes itself out first. Message thread only.
class MidiAssignableTable
{
public:
    struct Entry
    {
        SmartComponent* mComponent = nullptr;
        IViewControlled* mView = nullptr;
    };

    // False, changing nothing, when the component is there already.
    bool Add(SmartComponent* component, IViewControlled* view);
    void Remove(const SmartComponent* component);
    bool Contains(const SmartComponent* component) const;
    std::size_t Size() const { return mEntries.size(); }
    const std::vector<Entry>& GetEntries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
};
}
