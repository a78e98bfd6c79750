#include "vezivarozedora/src/Midi/MidiAssignementWidgetBase.h"

#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

namespace Velmora::VeziVarozedOra
{
bool MidiAssignementWidgetBase::MoveAssignment(int32_t controller, int32_t channel)
{
    if (mManager == nullptr || mController == -1)
        return false;
    const MidiAssignment moved = mManager->LookupAssignment(mController, mChannel, false);
    if (!moved.IsAssigned())
        return false;
    const int32_t occupant = mManager->LookupAssignment(controller, channel, false).paramId;
    // Every notification of the move arrives while busy: the row keeps this cell meanwhile.
    mBusy = true;
    if (occupant != -1)
        mManager->SetMIDICCAssigned(occupant, -1, -1, false, true);
    mManager->SetMIDICCAssigned(moved.paramId, -1, -1, false, true);
    mManager->SetMIDICCAssigned(moved.paramId, controller, channel, false, true);
    mManager->SetAssignmentRange(moved.min, moved.max, controller, channel, false);
    mController = controller;
    mChannel = channel;
    mBusy = false;
    return true;
}
}
