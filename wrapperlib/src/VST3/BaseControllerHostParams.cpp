// Host parameter changes: ordinary automation, program changes, and the MIDI controller helpers
// through which the host delivers every controller (RPN/NRPN, bank select, MIDI learn and the
// assignments of the MIDI configurations).
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/widgets/MessageManagerControlled.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "vezivarozedora/src/widgets/TextTooltipManager.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/HostMidiMapping.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
constexpr const char* kPresetUsageGroup = "Preset";
constexpr int32_t kBankSelect = 0;
constexpr int32_t kBankSelectLsb = 32;
constexpr int32_t kDataEntryMsb = 6;
constexpr int32_t kDataEntryLsb = 38;
constexpr int32_t kNrpnLsb = 98;
constexpr int32_t kNrpnMsb = 99;
constexpr int32_t kRpnLsb = 100;
constexpr int32_t kRpnMsb = 101;

// A 0..1 controller value as its 7-bit byte, halves away from zero.
uint8_t ToByte(double value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 127.0));
}

VeziVarozedOra::PresetBrowser::PresetBrowserController& RequireBrowser(PresetManager* presets)
{
    auto* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}
}

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    try
    {
        // The host's UI thread is not the message thread here: its listeners (actions among them)
        // run under the message thread's lock, so their own edits are made at once.
        VeziVarozedOra::MessageThread::ScopedAccess access;
        // Values the host sends while a preset is being applied would land half-way through it.
        if (mPresetManager && mPresetManager->IsPresetLoading())
        {
            CLog::GetInstance()->Log("parameters", CLog::kWarning, "Preset is loading : do not process host event.");
            return kResultFalse;
        }
        CLog::GetInstance()->Log("parameters", CLog::kInfo, "Controller::setParamNormalized(cc:", id, ") ", value);
        // -1 is what a helper is reset to; it changes nothing. NaN is refused with the rest.
        if (value == -1.0)
            return kResultOk;
        if (!(value >= 0.0 && value <= 1.0))
            return kResultFalse;

        // The reserved "MIDI Channel" of slot 0, looked up once when the parameters were made.
        const int32_t channelId = mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIChannel);
        const BaseParameter* channel = channelId != -1 ? FindParameter(static_cast<uint32_t>(channelId)) : nullptr;
        const ParamValue* channelValue = channel != nullptr ? channel->GetValue() : nullptr;
        const int32_t filter = HostMidiMapping::ChannelFilterItem(
            channelValue != nullptr && channelValue->IsFloat() ? channelValue->GetFloat() : -1.0f,
            channel != nullptr ? mDescriptors.GetDescriptor(static_cast<uint32_t>(channelId)).GetItemCount() : 0);
        const uint32_t firstHelper = mDescriptors.GetFirstMIDICCHelperVstIndex();
        if (firstHelper != ParamIds::kNoParam && ParamIds::IsInMidiCCHelperRange(firstHelper, id))
            return HandleMidiHelperChange(id, value, filter);
        return HandleHostParamChange(id, value, filter);
    }
    catch (const std::exception& e)
    {
        const char* what = e.what();
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__,
                                              what != nullptr && *what != 0 ? what : "Unknown exception");
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__);
    }
    return kResultFalse;
}

tresult BaseController::HandleMidiHelperChange(uint32_t id, double value, int32_t channelFilterItem)
{
    const uint32_t helperIndex = id - mDescriptors.GetFirstMIDICCHelperVstIndex();
    const auto channel = static_cast<int32_t>(helperIndex / ParamIds::kMidiControllerNumbers);
    const auto controller = static_cast<int32_t>(helperIndex % ParamIds::kMidiControllerNumbers);
    VstParam* helper = GetVstParam(id);
    if (helper != nullptr)
    {
        helper->setNormalized(value);
        MirrorValue(id, static_cast<float>(value));
    }
    CLog::GetInstance()->Log("midi", CLog::kInfo, "BaseController::setParamNormalized[", __LINE__,
                             "] MidiAssignment Parameter: midi cc ", controller, " chan ", channel, " val ",
                             static_cast<float>(value));

    switch (controller)
    {
    case kNrpnMsb:
    case kNrpnLsb:
    case kRpnMsb:
    case kRpnLsb:
    case kDataEntryMsb:
    case kDataEntryLsb: {
        const VeziVarozedOra::MidiRPN::Message message = mMidiRPN.Receive(channel, controller, ToByte(value));
        if (message.mComplete)
        {
            uint32_t target = 0;
            float normalized = 0.0f;
            if (!ApplyRpnMessage(message, target, normalized))
                return kResultFalse;
            performEdit(ChangeSource::kMidi, target, ParamValue::FromFloat(normalized));
            return kResultOk;
        }
        break;
    }
    case kBankSelect: {
        CLog::GetInstance()->Log("midi", CLog::kNotice, "Midi message catch to select a bank ", 0, " chan ", channel,
                                 " val ", value);
        if (!HostMidiMapping::FilterAccepts(channelFilterItem, channel))
            return kResultOk;
        const int32_t bank = ToByte(value);
        if (mPresetManager)
            mPresetManager->AddUsageKey(kPresetUsageGroup, "CC MSB", 1);
        RequireBrowser(mPresetManager.get()).GetPlaylistController().SelectBankFromHost(bank);
        return kResultOk;
    }
    case kBankSelectLsb:
        return kResultOk;
    default:
        break;
    }

    HandleMidiLearnEvent(controller, channel);
    const VeziVarozedOra::MidiAssignment assignment = mMidiConfig.LookupAssignment(controller, channel, true);
    if (!assignment.IsAssigned())
    {
        CLog::GetInstance()->Log("midi", CLog::kInfo, " Param midi ", id, " not assigned");
        return kResultOk;
    }
    const auto target = static_cast<uint32_t>(assignment.paramId);
    // An endless encoder: its helper goes back to the middle, so its next step is a change again.
    if (helper != nullptr &&
        (assignment.paramId == mReservedIds.GetVst(ReservedIdTables::Vst::kBrowsePreset) ||
         assignment.paramId == mReservedIds.GetVst(ReservedIdTables::Vst::kBrowseFilter)))
        helper->setNormalized(0.5);

    const BaseParameter* param = FindParameter(target);
    const ParamValue* current = param != nullptr ? param->GetValue() : nullptr;
    const bool legacyRelative = assignment.takeover == VeziVarozedOra::TakeoverMode::LegacyRelative;
    if ((assignment.relative || !legacyRelative) && (current == nullptr || !current->IsFloat()))
        return kResultFalse;
    const float currentValue = current != nullptr && current->IsFloat() ? current->GetFloat() : 0.0f;
    if (!assignment.relative && !legacyRelative)
    {
        // Views show where the controller is, whether or not it has taken the parameter over.
        const float shown = assignment.min + (assignment.max - assignment.min) * static_cast<float>(value);
        performEdit(ChangeSource::kShowOnly, target, ParamValue::FromFloat(shown));
    }
    float applied = currentValue;
    if (!mMidiConfig.ApplyControllerValue(VeziVarozedOra::MidiConfigManager::kMessageThreadTable, assignment,
                                          controller, channel, static_cast<float>(value), currentValue, applied))
        return kResultOk;
    const ParamValue moved = ParamValue::FromFloat(applied);
    performEdit(ChangeSource::kMidi, target, moved);
    ShowHardwareChange(target, moved);
    return kResultOk;
}

void BaseController::ShowHardwareChange(uint32_t id, const ParamValue& value)
{
    if (!mHWDisplay || !value.IsFloat())
        return;
    if ((CurrentControllerFlags() & ControllerFlags::kDisplayValues) == 0 && !mHardwareDisplayFlag)
        return;
    // The editors' pending tooltips would write over the value on the message area at their next
    // refresh, and a watched parameter would replace it with its own.
    for (const auto& builder : mUIBuilders)
    {
        if (builder == nullptr)
            continue;
        if (auto* tooltips = builder->mContext.mParamTooltipManager)
            tooltips->ShowTooltip(0);
        if (auto* tooltips = builder->mContext.mTextTooltipManager)
            tooltips->ShowTooltip(0);
        if (auto* area = dynamic_cast<VeziVarozedOra::MessageManagerControlled*>(builder->mContext.mMessageArea))
            area->Watch(nullptr);
    }
    mHWDisplay->ShowParameterValue(static_cast<int32_t>(id), value.GetFloat());
}

tresult BaseController::HandleHostParamChange(uint32_t id, double value, int32_t channelFilterItem)
{
    if (HandleProgramChange(id, static_cast<float>(value), channelFilterItem))
        return kResultOk;

    // A parameter moved by the host while a controller drives it: the controller's helper is
    // reset, so its next value is taken as a change.
    const VeziVarozedOra::ParamAssignmentRef* ref =
        mMidiConfig.GetCurrentOrEditedConfig(false).FindParamAssignment(static_cast<int32_t>(id));
    const uint32_t firstHelper = mDescriptors.GetFirstMIDICCHelperVstIndex();
    if (ref != nullptr && ref->kind == VeziVarozedOra::ParamAssignmentRef::kController && ref->key >= 0 &&
        ref->key < VeziVarozedOra::MidiAssignmentConfig::kNbAssignableControllers && firstHelper != ParamIds::kNoParam)
    {
        const int32_t controller = ref->key % VeziVarozedOra::MidiAssignmentConfig::kNbControllersPerChannel;
        const int32_t channel = ref->key / VeziVarozedOra::MidiAssignmentConfig::kNbControllersPerChannel;
        CLog::GetInstance()->Log("midi", CLog::kInfo, "BaseController::setParamNormalized[", __LINE__,
                                 "] Unassigned param id ", id, " cc ", controller, " chan ", channel);
        performEdit(ChangeSource::kHost, firstHelper + static_cast<uint32_t>(ref->key), ParamValue::FromFloat(-1.0f));
    }

    if (const BaseParameter* param = FindParameter(id))
    {
        const ParamValue* current = param->GetValue();
        if (current != nullptr && current->IsFloat() && static_cast<double>(current->GetFloat()) == value)
            return kResultOk;
    }
    auto* hostParam = dynamic_cast<VstParam*>(getParameterObject(id));
    if (hostParam == nullptr)
        return kResultFalse;
    hostParam->setNormalized(value);
    MirrorValue(id, static_cast<float>(value));
    performEdit(ChangeSource::kHost, id, ParamValue::FromFloat(static_cast<float>(value)));
    return kResultOk;
}

bool BaseController::HandleProgramChange(uint32_t id, float value, int32_t channelFilterItem)
{
    if ((mDescriptors.GetDescriptor(id).mHostFlags & ParameterDescriptor::kIsProgramChange) == 0)
        return false;
    const int32_t first = mReservedIds.GetVst(ReservedIdTables::Vst::kVSTProgramChange0);
    if (first == -1)
        return false;
    const int32_t channel = static_cast<int32_t>(id) - first;
    CLog::GetInstance()->Log("midi", CLog::kNotice, "Program Change message catch to select a preset chan ", channel,
                             " val ", value);
    const int32_t program = ToByte(value);
    if (!HostMidiMapping::FilterAccepts(channelFilterItem, channel))
        return false;
    if (mPresetManager)
        mPresetManager->AddUsageKey(kPresetUsageGroup, "CC Program Change", 1);
    auto& playlist = RequireBrowser(mPresetManager.get()).GetPlaylistController();
    if (playlist.HoldProgramFromHost(program) || !playlist.HasEntries())
        return true;
    // The load calls back into the host (its restart, the edits of the values), and a host may
    // wait on itself when that happens inside its own call: it runs on the next turn of the
    // message loop, from the bank selected now.
    const int32_t bank = playlist.GetSelectedBankIndex();
    if (mMessageListener)
        mMessageListener->postMessage(
            new PostMessageToMessageQueue(PostMessageToMessageQueue::kLoadProgram, program, bank, ParamValue()));
    else
        LoadProgram(program, bank);
    return true;
}

void BaseController::LoadProgram(int32_t program, int32_t bank)
{
    auto* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        return;
    auto& playlist = browser->GetPlaylistController();
    // The playlists changed since the request: its bank is gone.
    if (!playlist.HasEntries() || bank >= playlist.GetBankCount())
        return;
    // Bank selects that came after this program change stay selected.
    const int32_t selected = playlist.GetSelectedBankIndex();
    const auto restore = [&] {
        if (playlist.GetSelectedBankIndex() == bank)
            playlist.SetSelectedBankIndex(selected);
    };
    playlist.SetSelectedBankIndex(bank);
    try
    {
        playlist.LoadPresetByProgramNumber(program);
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
}

bool BaseController::ApplyRpnMessage(const VeziVarozedOra::MidiRPN::Message& message, uint32_t& id, float& value)
{
    const VeziVarozedOra::MidiConfig& config = mMidiConfig.GetCurrentOrEditedConfig(true);
    if (config.GetName().empty())
        return false;
    const VeziVarozedOra::RpnAssignment* assignment =
        config.FindRpnAssignment(message.mParameterNumber, message.mChannel, message.mIsNrpn);
    if (assignment == nullptr)
        return false;
    const auto target = static_cast<uint32_t>(assignment->paramId);
    float normalized = 0.0f;
    if (mRpnValueMode == 1)
    {
        normalized = std::min(static_cast<float>(message.mValue) / 16383.0f, 1.0f);
    }
    else if (mRpnValueMode == 0)
    {
        if (message.mValue >= 16384)
            return false;
        float signedValue = static_cast<float>(message.mValue) / 8192.0f;
        if (message.mValue >= 8192)
            signedValue -= 2.0f;
        const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(target);
        const float plain = signedValue / descriptor.mRpnScaleFactor;
        const auto& mapping = descriptor.mMapping;
        const float low = std::min(mapping.GetMinValue(), mapping.GetMaxValue());
        const float high = std::max(mapping.GetMinValue(), mapping.GetMaxValue());
        // Refused when the parameter cannot take the value (outside its mapped range, or a scale
        // factor of 0).
        if (!std::isfinite(plain) || plain < low || plain > high)
            return false;
        normalized = mapping.ToNormalized(plain);
        if (!std::isfinite(normalized))
            return false;
    }
    else
    {
        return false;
    }
    CLog::GetInstance()->Log("midi", CLog::kNotice, "RPN / Param : ", message.mParameterNumber,
                             " / ValueNorm : ", normalized);
    id = target;
    value = normalized;
    return true;
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID id)
{
    // The host may ask from its own thread while the message thread edits (no run loop offered):
    // the shared copy is read, nothing is written.
    const VstParam* param = GetVstParam(id);
    if (param == nullptr)
        return 0.0;
    // A helper reset to -1 still reads as a normalized value to the host.
    const double normalized = static_cast<float>(param->GetSharedNormalized());
    return std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
}

VstParam* BaseController::GetVstParam(uint32_t id) const
{
    const uint32_t slot = ParamIds::GetSlot(id);
    if (InternalParamIds::IsInternalParam(id) || slot >= kSlotCount)
        return nullptr;
    return dynamic_cast<VstParam*>(FindParameter(id));
}
}
