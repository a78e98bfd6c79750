/*
 * Connects the general MIDI assignment manager to the plug-in's controller. Learn mode, parameter
 * selection and parameter names are forwarded to mController, while the configurations themselves
 * stay with the base class. Changing an assignment and deleting a configuration combine both
 * sides, and there the order of the calls matters.
 */
#include "wrapperlib/src/VST3/ControllerMidiAssignmentManager.h"

#include "wrapperlib/src/VST3/BaseController.h"

namespace Velmora::WrapperLib
{
bool ControllerMidiAssignmentManager::IsAfterTouchController(int32_t controller) const
{
    return controller == VeziVarozedOra::MidiAssignmentConfig::kAfterTouchController;
}

bool ControllerMidiAssignmentManager::IsPitchBendController(int32_t controller) const
{
    return controller == VeziVarozedOra::MidiAssignmentConfig::kPitchBendController;
}

bool ControllerMidiAssignmentManager::MatchesAssignmentDimensions(int32_t channels, int32_t controllersPerChannel) const
{
    // Both sizes must match exactly; a table that is smaller or larger in either dimension is
    // refused.
    return channels == VeziVarozedOra::MidiAssignmentConfig::kNbChannels &&
           controllersPerChannel == VeziVarozedOra::MidiAssignmentConfig::kNbControllersPerChannel;
}

bool ControllerMidiAssignmentManager::IsMidiLearnOn() const
{
    return mController.IsMidiAssignModeOn();
}

void ControllerMidiAssignmentManager::SetMidiLearnOn(bool on)
{
    mController.SetMidiAssignMode(on);
}

int32_t ControllerMidiAssignmentManager::GetSelectedParamForAssignment() const
{
    return mController.MIDICCAssignmentParamChanged();
}

void ControllerMidiAssignmentManager::SelectParamForAssignment(int32_t paramId)
{
    mController.SetCurrentParamForMidiAssignment(paramId);
}

int32_t ControllerMidiAssignmentManager::GetMidiLearnParamId() const
{
    return mController.GetMidiAssignParamId();
}

int32_t ControllerMidiAssignmentManager::GetAssignmentChangedParamId() const
{
    return mController.GetMidiAssignmentChangedParamId();
}

std::string ControllerMidiAssignmentManager::GetParamName(int32_t paramId) const
{
    return mController.GetParamDescriptor(static_cast<uint32_t>(paramId)).mName;
}

bool ControllerMidiAssignmentManager::AcceptsMidiLearnController(int32_t controller, int32_t channel)
{
    return mController.AcceptsMidiLearnFor(controller, channel);
}

bool ControllerMidiAssignmentManager::SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel,
                                                        bool keepUnmodified, bool notifyHost)
{
    // Runs ahead of the assignment, and therefore also when the base class then returns false.
    MarkCurrentConfigModified(keepUnmodified);
    // The qualified name selects the base implementation; an unqualified call would come back to
    // this override and recurse without end.
    if (!IMidiAssignmentManager::SetMIDICCAssigned(paramId, controller, channel, keepUnmodified, notifyHost))
        return false;
    // Reached only after the base class has accepted the change, so the controller is never told
    // of an assignment that was turned down.
    mController.OnMidiAssignmentChanged(paramId, controller, channel, keepUnmodified, notifyHost);
    return true;
}

int32_t ControllerMidiAssignmentManager::DeleteConfig(const std::string& name)
{
    // Done before the deletion, so no learn selection is left standing while the base class
    // removes the configuration. It happens whatever result the deletion returns.
    mController.ClearMidiAssignmentSelection();
    return IMidiAssignmentManager::DeleteConfig(name);
}
}
