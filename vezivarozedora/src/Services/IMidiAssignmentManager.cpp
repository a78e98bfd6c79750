/*
 * Moves the learn target onto the controller cell that has just moved. HandleMidiLearnEvent turns
 * away events that must change nothing, then compares the cell with the edited configuration, and
 * only after that writes through SetMIDICCAssigned.
 */
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

namespace Velmora::VeziVarozedOra
{
bool IMidiAssignmentManager::AcceptsMidiLearnController(int32_t /*controller*/, int32_t /*channel*/)
{
    return true;
}

bool IMidiAssignmentManager::IsLearnableController(int32_t controller)
{
    return controller != 0 && controller != 32 && controller != 6 && controller != 38;
}

void IMidiAssignmentManager::HandleMidiLearnEvent(int32_t controller, int32_t channel)
{
    if (!MidiAssignmentConfig::IsValidCell(controller, channel) || !IsLearnableController(controller))
        return;
    const int32_t target = GetSelectedParamForAssignment();
    if (target == MidiConfig::kNoParam)
        return;
    if (!IsMidiLearnOn() || !AcceptsMidiLearnController(controller, channel))
        return;

    const MidiConfig& edited = GetCurrentOrEditedConfig(false);
    const ParamAssignmentRef* current = edited.FindParamAssignment(target);
    // One key holds controller and channel together, so a single comparison covers both. Further
    // events from a cell the target already has end here, without freeing and assigning it again.
    const auto cellKey = static_cast<int32_t>(MidiAssignmentConfig::CellKey(controller, channel));
    if (current && current->kind == ParamAssignmentRef::kController && current->key == cellKey)
        return;

    // Another owner gives the cell up first, so that the cell is free when the target takes it.
    const int32_t owner = edited.GetAssignedParam(controller, channel);
    if (owner != MidiConfig::kNoParam && owner != target)
        SetMIDICCAssigned(owner, -1, -1, false, false);
    // Refused harmlessly when the target has no controller cell.
    SetMIDICCAssigned(target, -1, -1, false, false);
    SetMIDICCAssigned(target, controller, channel, false, true);
}
}
