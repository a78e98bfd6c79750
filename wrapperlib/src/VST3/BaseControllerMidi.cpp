// The plug-in object's answers about MIDI controllers: the host's controller mapping, and the
// MIDI-learn operations that write the assignments of the MIDI configurations.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerMidiMappingSource.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"

#include <cstring>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// The 24-byte record written to "ParamIdMidiAssignmentChanged", little-endian.
constexpr std::size_t kAssignmentRecordSize = 24;

void PutInt(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutFloat(uint8_t* at, float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    PutInt(at, bits);
}
}

tresult PLUGIN_API BaseController::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, Vst::IMidiMapping::iid, Vst::IMidiMapping)
    return SingleComponentEffect::queryInterface(iid, obj);
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               Vst::CtrlNumber controller, Vst::ParamID& id)
{
    try
    {
        uint32_t found = 0;
        const ControllerMidiMappingSource source(*this);
        if (HostMidiMapping::Map(source, busIndex, channel, controller, found) != HostMidiMapping::kResultOk)
            return kResultFalse;
        id = found;
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("midi", CLog::kError, "getMidiControllerAssignment failed: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("midi", CLog::kError, "getMidiControllerAssignment failed");
    }
    return kResultFalse;
}

float BaseController::GetSlot0ValueByName(std::string_view name) const
{
    const uint32_t id = GetSlotParamId(0, std::string(name));
    const BaseParameter* param = id != ParamIds::kNoParam ? FindParameter(id) : nullptr;
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    return value != nullptr && value->IsFloat() ? value->GetFloat() : -1.0f;
}

bool BaseController::IsControllerRefusedByMultiPartPreset(int32_t controller, int32_t channel) const
{
    if (!mPresetManager || !mPresetManager->IsEditingMultiPartWithoutSelection())
        return false;
    const VeziVarozedOra::MidiAssignment assignment = mMidiConfig.LookupAssignment(controller, channel, true);
    if (!assignment.IsAssigned())
        return false;
    const auto id = static_cast<uint32_t>(assignment.paramId);
    if (InternalParamIds::IsInternalParam(id) || id >= ParamIds::kSlotStride || IsMidiAssignModeOn())
        return false;
    const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(id);
    return !descriptor.HasMappingRole(ParameterDescriptor::kMappable) &&
           descriptor.HasFlag(ParameterDescriptor::kSavedInPreset);
}

// ---- MIDI learn ----

int32_t BaseController::GetMidiAssignedParam(int32_t controller, int32_t channel, bool controllerConfig) const
{
    return mMidiConfig.GetCurrentOrEditedConfig(controllerConfig).GetAssignedParam(controller, channel);
}

bool BaseController::AcceptsMidiLearnFor(int32_t, int32_t)
{
    return true;
}

void BaseController::HandleMidiLearnEvent(int32_t controller, int32_t channel)
{
    mMidiConfig.HandleMidiLearnEvent(controller, channel);
}

int32_t BaseController::GetMidiAssignParamId() const
{
    return mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIAssign);
}

int32_t BaseController::GetMidiAssignmentChangedParamId() const
{
    return mReservedIds.GetInternal(ReservedIdTables::Internal::kParamIdMidiAssignmentChanged);
}

bool BaseController::IsMidiAssignModeOn() const
{
    const int32_t id = GetMidiAssignParamId();
    const BaseParameter* param = id != -1 ? FindParameter(static_cast<uint32_t>(id)) : nullptr;
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    return value != nullptr && value->IsFloat() && value->GetFloat() > 0.0f;
}

void BaseController::SetMidiAssignMode(bool on)
{
    const int32_t id = GetMidiAssignParamId();
    if (id != -1)
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id), ParamValue::FromFloat(on ? 1.0f : 0.0f));
}

int32_t BaseController::MIDICCAssignmentParamChanged() const
{
    const int32_t id = mReservedIds.GetInternal(ReservedIdTables::Internal::kCurrentParamIdSelectedForMidiCCAssignment);
    const BaseParameter* param = id != -1 ? FindParameter(static_cast<uint32_t>(id)) : nullptr;
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    if (value == nullptr)
        return -1;
    if (value->IsFloat())
    {
        // Parameter ids with bit 31 travel as negative floats; anything not an id is none.
        const float f = value->GetFloat();
        if (!(f >= -2147483648.0f && f < 2147483648.0f))
            return -1;
        return static_cast<int32_t>(f);
    }
    if (value->GetSize() != 4)
    {
        CLog::GetInstance()->Log("midi", CLog::kDebug,
                                 "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
        return -1;
    }
    return 0;
}

void BaseController::SetCurrentParamForMidiAssignment(int32_t id)
{
    const int32_t selected =
        mReservedIds.GetInternal(ReservedIdTables::Internal::kCurrentParamIdSelectedForMidiCCAssignment);
    if (selected != -1)
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(selected),
                    ParamValue::FromFloat(static_cast<float>(id)));
    mMidiConfig.NotifyParamSelectedForAssignment(id);
}

void BaseController::SetLastSelectedParameterId(uint32_t id, bool remove, bool toggleLearnMode)
{
    if (static_cast<int32_t>(id) == GetMidiAssignParamId() && IsMidiAssignModeOn())
    {
        ClearMidiAssignmentSelection();
        return;
    }
    const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(id);
    ParamMappingMgr* macros = GetParamMappingMgr();
    if (macros != nullptr && macros->IsMappingInProgress())
    {
        if (static_cast<int32_t>(id) == mReservedIds.GetGeneral(ReservedIdTables::General::kMapAssignModeOn))
            return;
        // Assign mode: the touched parameter becomes the destination of what is being assigned.
        if (!InternalParamIds::IsInternalParam(id) && (descriptor.mHostFlags & ParameterDescriptor::kCanAutomate) != 0 &&
            descriptor.mNbMappings <= 1)
        {
            const int32_t edited = macros->GetSelectedSource();
            const bool macroEdited =
                edited == -1 || mDescriptors.GetDescriptor(static_cast<uint32_t>(edited)).mNbMappings > 1 ||
                macros->IsMappedToListParam(edited);
            if (macroEdited)
                macros->CompleteMapping(static_cast<int32_t>(id));
            else
            {
                macros->AssignMapping(edited, static_cast<int32_t>(id), -1);
                macros->SetEditedMacro(static_cast<int32_t>(id));
                macros->SetMappingInProgress(false);
            }
        }
    }

    if (!descriptor.HasFlag(ParameterDescriptor::kMidiAssignable))
        return;
    if (InternalParamIds::IsInternalParam(id))
    {
        CLog::GetInstance()->Log(
            "midi", CLog::kError,
            "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignement on a internal parameter ",
            descriptor.mName);
        return;
    }
    const bool learning = IsMidiAssignModeOn();
    if (toggleLearnMode)
    {
        if (remove && learning)
            SetMidiAssignMode(false);
        else if (!remove && !learning)
            SetMidiAssignMode(true);
    }
    if (!IsMidiAssignModeOn())
        return;
    if (remove)
        SetMIDICCAssigned(static_cast<int32_t>(id), -1, -1, false, true);
    else
        SetCurrentParamForMidiAssignment(static_cast<int32_t>(id));
}

bool BaseController::SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel, bool keepUnmodified,
                                       bool notifyHost)
{
    return mMidiConfig.SetMIDICCAssigned(paramId, controller, channel, keepUnmodified, notifyHost);
}

void BaseController::SetAssignmentRelative(bool relative, int32_t controller, int32_t channel, bool keepUnmodified)
{
    mMidiConfig.MarkCurrentConfigModified(keepUnmodified);
    mMidiConfig.SetAssignmentRelative(relative, controller, channel, keepUnmodified);
}

void BaseController::SetAssignmentRange(float min, float max, int32_t controller, int32_t channel,
                                        bool keepUnmodified)
{
    mMidiConfig.MarkCurrentConfigModified(keepUnmodified);
    mMidiConfig.SetAssignmentRange(min, max, controller, channel, keepUnmodified);
}

void BaseController::OnMidiAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel,
                                             bool keepUnmodified, bool notifyHost)
{
    uint8_t record[kAssignmentRecordSize] = {};
    if (controller == -1)
    {
        PutInt(record, paramId);
        PutInt(record + 4, -1);
        PutInt(record + 8, -1);
        PutFloat(record + 12, 0.0f);
        PutFloat(record + 16, 1.0f);
    }
    else
    {
        const VeziVarozedOra::MidiConfig& config = mMidiConfig.GetCurrentOrEditedConfig(keepUnmodified);
        PutInt(record, config.GetAssignedParam(controller, channel));
        PutInt(record + 4, controller);
        PutInt(record + 8, channel);
        PutFloat(record + 12, config.GetAssignmentMin(controller, channel));
        PutFloat(record + 16, config.GetAssignmentMax(controller, channel));
        record[20] = config.IsAssignmentRelative(controller, channel) ? 1 : 0;
    }
    record[21] = keepUnmodified ? 1 : 0;
    const int32_t changed = GetMidiAssignmentChangedParamId();
    if (changed != -1)
    {
        ParamValue value;
        value.SetData(record, sizeof(record));
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(changed), value);
    }
    if (!notifyHost)
        return;
    // Learning happens inside the host's own parameter call, often from its processing with its
    // controller mapping locked; the host reads the new mapping back once that call has returned.
    if (mMessageListener)
        mMessageListener->postMessage(new PostMessageToMessageQueue(PostMessageToMessageQueue::kRestartComponent,
                                                                    Vst::kMidiCCAssignmentChanged, -1, ParamValue()));
    else if (componentHandler != nullptr)
        componentHandler->restartComponent(Vst::kMidiCCAssignmentChanged);
}
}
