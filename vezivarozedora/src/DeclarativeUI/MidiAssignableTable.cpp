/*
 * Keeps widgets in a flat vector keyed by their address, so adding, removing and finding are each
 * a linear scan and build order survives removals.
 */
#include "vezivarozedora/src/DeclarativeUI/MidiAssignableTable.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
bool MidiAssignableTable::Add(SmartComponent* component, IViewControlled* view)
{
    if (Contains(component))
        return false;
    mEntries.push_back({component, view});
    return true;
}

void MidiAssignableTable::Remove(const SmartComponent* component)
{
    // remove_if keeps the remaining entries in order; an unknown component changes nothing.
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                  [component](const Entry& e) { return e.mComponent == component; }),
                   mEntries.end());
}

bool MidiAssignableTable::Contains(const SmartComponent* component) const
{
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [component](const Entry& e) { return e.mComponent == component; });
}
}
