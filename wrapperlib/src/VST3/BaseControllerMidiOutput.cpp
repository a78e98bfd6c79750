// The plug-in object's side of the hardware controller output: the controller definitions read
// and followed, the selection through "MIDI Controller", the display texts, and the host's MIDI
// output that carries the messages.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "wrapperlib/src/Midi/HostMidiOutput.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/VST3/ControllerHardwareDisplay.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// Dropped messages are only counted where they happen and get logged from this timer, so a burst
// of drops gives one log line per period instead of one per message.
constexpr int kReportPeriodMs = 100;
}

// Null until CreateOutputMidiManager has run. The controller keeps ownership, and the pointer ends
// with the manager behind it, which is why CreateOutputMidiManager refuses to replace a manager
// once the engine host exists.
IOutputMidiQueue* BaseController::GetOutputMidiQueue() noexcept
{
    return mOutputMidiManager.get();
}

OutputMidiManager* BaseController::CreateOutputMidiManager()
{
    // The engine host took the manager's queue when it was set up; the audio thread writes to it.
    if (mOutputMidiManager && mProcessDataManager)
    {
        CLog::GetInstance()->Log("midi", CLog::kError,
                                 "The MIDI output manager is in use by the engine host: it is kept.");
        return mOutputMidiManager.get();
    }
    // What reads the previous manager goes with it.
    if (mMidiOutputReportTimer)
        mMidiOutputReportTimer->Stop();
    mHWDisplay.reset();
    mHWDisplayLink.reset();
    // Destroyed before the new one is built: a plain assignment would construct the second manager
    // while the first still stood on the same host MIDI output.
    mOutputMidiManager.reset();
    mOutputMidiManager = std::make_unique<OutputMidiManager>(this, mHostMidiOutput.get());
    return mOutputMidiManager.get();
}

// A missing key returns false and leaves text as it was. StartMidiOutput relies on that result
// alone to tell whether a controller was ever stored.
bool BaseController::GetTextValue(const std::string& key, std::string& text)
{
    // Kept with slot 0's preferences, so the next instance finds the controller chosen last.
    const auto& texts = mSlots[0].mPreferences.GuiTexts();
    const auto it = texts.find(key);
    if (it == texts.end())
        return false;
    text = it->second;
    return true;
}

void BaseController::SetTextValue(const std::string& key, const std::string& text)
{
    mSlots[0].mPreferences.GuiTexts()[key] = text;
}

// CreateOutputMidiManager must have run and the controllers file must be known, otherwise this
// does nothing. Both readers load the same file, the user's assignments are merged in, listening
// starts, the devices are scanned, and the outcome is shown in the "MIDI Controller" list.
void BaseController::StartMidiOutput(const std::vector<std::string>& controllerNames)
{
    if (!mOutputMidiManager || mMidiControllersXML.empty())
        return;
    const std::string& path = mMidiControllersXML;
    const auto resolver = [this](const std::string& name) {
        // Names are looked up in slot 0 only. The readers take a signed id, so an unknown name
        // becomes -1.
        const uint32_t id = GetSlotParamId(0, name);
        return id == ParamIds::kNoParam ? -1 : static_cast<int32_t>(id);
    };
    // A damaged controllers file leaves MIDI output off; the instrument still starts.
    try
    {
        // Both calls get the same path and resolver, so a parameter name means the same id in
        // each. If either throws, the method leaves before any listening, scanning or timer is
        // started.
        mMidiConfig.LoadControllerMIDIConfigs(path, resolver);
        mOutputMidiManager->ParseControllerXmlFile(path, resolver);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("midi", CLog::kError, "MIDI output not started: ", error.what());
        return;
    }
    const VeziVarozedOra::MidiConfig& config = mMidiConfig.GetCurrentOrEditedConfig(true);
    if (MidiControllerDefinition* definition = mOutputMidiManager->FindDefinition(mMidiConfig.GetCurrentControllerConfigName()))
    {
        // The RPN list (false) and the NRPN list (true) go into the definition in place, and both
        // must be there before RefreshMirroredParams runs so that it takes them into account.
        OutputMidiManager::AddParamActions(*definition, config.GetRpnAssignments(), false);
        OutputMidiManager::AddParamActions(*definition, config.GetNrpnAssignments(), true);
        mOutputMidiManager->RefreshMirroredParams();
    }
    mOutputMidiManager->ListenToControllerParameters();

    std::vector<std::string> found;
    mOutputMidiManager->ScanMidiDevices(found);
    std::string stored;
    // No device found keeps the manager's current name. One device found wins even over a stored
    // choice. With two or more, a stored choice keeps the current name and no stored choice takes
    // the first found. The stored text itself is not used here, only whether it exists.
    const std::string chosen = found.empty() || (found.size() >= 2 && GetTextValue(OutputMidiManager::kControllerKey, stored))
                                   ? mOutputMidiManager->GetCurrentName()
                                   : found.front();
    const int32_t listId = mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIController);
    const auto at = std::find(controllerNames.begin(), controllerNames.end(), chosen);
    if (listId != -1 && at != controllerNames.end())
    {
        const std::size_t n = controllerNames.size();
        const auto i = static_cast<std::size_t>(at - controllerNames.begin());
        // Item i of n is spread over 0 to 1: with 5 names, index 2 gives 0.5, and
        // HandleMidiOutputParamChange turns 5 * 0.5 = 2.5 back into 2. A single name would divide
        // by zero, hence the special case.
        const float value = n <= 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(listId), ParamValue::FromFloat(value));
    }

    if (!mMidiOutputReportTimer)
        mMidiOutputReportTimer = std::make_unique<MessageThreadTimer>();
    // The manager is looked up again on each tick instead of being captured, so a tick cannot use
    // one that has since been replaced.
    mMidiOutputReportTimer->Start(kReportPeriodMs, [this] {
        if (mOutputMidiManager)
            mOutputMidiManager->ReportDroppedPackets();
        if (const uint32_t dropped = mHostMidiOutput->TakeDroppedCount())
            CLog::GetInstance()->Log("midi", CLog::kError, "Host MIDI output: ", dropped,
                                     " messages dropped (no room before the host took them)");
    });
}

// The timer stops first so that no report runs during the rest. The timer object and the manager
// both stay, which lets StartMidiOutput be called again.
void BaseController::StopMidiOutput()
{
    if (mMidiOutputReportTimer)
        mMidiOutputReportTimer->Stop();
    if (mHWDisplay)
    {
        mHWDisplay.reset();
        mHWDisplayLink.reset();
    }
    if (mOutputMidiManager)
        mOutputMidiManager->StopListeningToControllerParameters();
}

// True means the id belongs to the MIDI output, even when the value was unusable and nothing
// happened; false leaves the change to the caller. Show-only changes are turned away before any id
// is compared.
bool BaseController::HandleMidiOutputParamChange(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (!mOutputMidiManager || value == nullptr || source == ChangeSource::kShowOnly)
        return false;
    const auto signedId = static_cast<int32_t>(id);
    if (signedId == mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIController))
    {
        if (!value->IsFloat())
            return true;
        const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(id);
        const auto n = static_cast<int64_t>(descriptor.GetItemCount());
        if (n == 0)
            return true;
        // With 4 items, 1/3 gives 1.33 and so index 1, while 1.0 gives 4 and is clamped to 3. The
        // clamp needs an upper bound of at least 0, which the test for an empty list ensures.
        const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(n) * value->GetFloat()), 0, n - 1);
        const std::string name = descriptor.GetItemList().GetItemText(static_cast<std::size_t>(index));
        // The list shown again at start-up leaves an open device alone.
        if (name != mOutputMidiManager->GetCurrentName() || !mOutputMidiManager->HasOpenDevice())
            mOutputMidiManager->SelectControllerByName(name);
        const int32_t nameId = mReservedIds.GetInternal(ReservedIdTables::Internal::kMidiControllerName);
        if (nameId != -1)
        {
            // The whole field, zero-padded, as a restored state holds it.
            const auto size = static_cast<std::size_t>(
                mDescriptors.GetDescriptor(static_cast<uint32_t>(nameId)).mDefaultValue.GetSize());
            std::string field(size, '\0');
            // A name longer than the field is cut. In an 8-byte field "Keys" is followed by four
            // zeros, but a 10-letter name fills all 8 bytes and leaves no terminator.
            field.replace(0, std::min(name.size(), size), name, 0, std::min(name.size(), size));
            ParamValue text;
            text.SetData(field.data(), field.size());
            // This edit comes from kSystem, and the branch for the name parameter acts on
            // kHostState only, so writing the name here does not select the controller a second
            // time.
            performEdit(ChangeSource::kSystem, static_cast<uint32_t>(nameId), text);
        }
        return true;
    }
    if (signedId == mReservedIds.GetInternal(ReservedIdTables::Internal::kMidiControllerName))
    {
        // A restored state names the hardware controller it was made with.
        if (source != ChangeSource::kHostState || value->IsFloat() || value->GetData() == nullptr)
            return true;
        const auto* bytes = static_cast<const char*>(value->GetData());
        // The length is bounded by the value's size because a name that fills the whole field has
        // no terminating zero.
        const std::string name(bytes, strnlen(bytes, static_cast<std::size_t>(value->GetSize())));
        if (!name.empty() && name != mOutputMidiManager->GetCurrentName())
            mOutputMidiManager->SelectControllerByName(name);
        return true;
    }
    if (signedId == mReservedIds.GetVst(ReservedIdTables::Vst::kSendValuesToMIDIController))
    {
        // Only a press arriving by MIDI, 0.5 or more, sends the values. A release, or the same
        // change from the host or the GUI, is consumed without effect.
        if (source == ChangeSource::kMidi && value->IsFloat() && value->GetFloat() >= 0.5f)
            mOutputMidiManager->SendCurrentControllerValues();
        return true;
    }
    return false;
}

void BaseController::QueueMirroredHostChanges(Vst::ProcessData& data) noexcept
{
    OutputMidiManager* manager = mOutputMidiManager.get();
    if (manager == nullptr || data.inputParameterChanges == nullptr)
        return;
    // The block's tear-down wakes the sender once whatever was queued; a block without audio
    // leaves it to the sender's own poll.
    const int32 count = data.inputParameterChanges->getParameterCount();
    for (int32 c = 0; c < count; ++c)
    {
        Vst::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(c);
        // The point count is tested before it is used, since the last point is read at count - 1.
        if (queue == nullptr || queue->getPointCount() <= 0 || !manager->IsMirroredParam(queue->getParameterId()))
            continue;
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
        // Points are ordered by sample offset, so the last one is the value the parameter ends the
        // block with. Each mirrored queue adds at most one packet per block, however dense the
        // automation.
        if (queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
            continue;
        const Processor::ParameterPacket packet{static_cast<int32_t>(queue->getParameterId()), offset,
                                                static_cast<float>(value)};
        manager->AddParameterPacketOnAudioMidiOutputQueue(packet);
    }
}
}
