/*
 * Turns parameter changes into messages for a MIDI controller's output port. Loading a definitions
 * file fills the list of controllers; selecting one by name or by input device records the choice,
 * publishes the ids it mirrors, opens a port and sends the init actions. Changes then arrive
 * through the listener callback or through a ring buffer that the sender thread empties, and both
 * paths meet in HandleChange, which filters them and passes a copy of the action to SendAction.
 * mStateMutex guards the current names and the port pointers; it is not recursive, so it has to be
 * released before LockDevice, SendAction or a getter is called.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/src/Midi/HardwareMessages.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MessageThread.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <set>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "midi";
constexpr uint32_t kRpnKeyChannelStride = 16384;
constexpr uint32_t kMidiChannels = 16;

// The file's "rootnode"; null when the file cannot be read, does not parse or has none.
const xml_tools::Node* OpenDefinitionsFile(const std::string& path, xml_tools::Document& doc, std::string& buffer)
{
    if (path.empty())
        return nullptr;
    try
    {
        // The returned node lives inside doc, which is why both callers own doc and buffer and
        // keep them until they have finished reading.
        if (xml_tools::LoadFile(path, doc, buffer))
            return doc.first_node(xml_tools::kRootNodeName);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, error.what());
    }
    return nullptr;
}
}

OutputMidiManager::OutputMidiManager(IMidiOutputController* controller, IMidiOutputDevices* devices)
    : mController(controller), mDevices(devices)
{
    mDefaultDefinition.openOutput = true;
    // Started in the constructor's body, when every member is initialised. The lambda captures
    // this, so the object has to stay at its address for as long as the thread runs.
    mSenderThread = std::thread([this] { WaitAndSendQueueDataToOutput(); });
}

OutputMidiManager::~OutputMidiManager()
{
    // Set before the wake-up, so that the sender finds the stop request when it comes out of its
    // wait.
    mStopFlag.exchange(true);
    {
        // The sender gives up this mutex only while it waits. Taking it here means that the sender
        // is either waiting, and gets the notification, or has not started yet, and sees the
        // flags. If it is emptying the queue, this line blocks until it is done.
        std::lock_guard<std::mutex> lock(mSenderMutex);
        mWakeFlag.exchange(true);
        mWakeCondition.notify_all();
    }
    // Joined outside the block above: the sender must take mSenderMutex again to leave its wait,
    // so joining with the mutex held would never end.
    if (mSenderThread.joinable() && mSenderThread.get_id() != std::this_thread::get_id())
        mSenderThread.join();
    std::lock_guard<std::mutex> lock(mStateMutex);
    mDeviceRef.reset();
    mDeviceOwner.reset();
}

std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path)
{
    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = OpenDefinitionsFile(path, *doc, buffer);
    if (!root)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, " Error on opening XML file : ", path);
        return {};
    }
    if (!root->first_node("controller"))
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kInfo, path, ": no MIDI controller.");
        return {};
    }
    // The default name takes the first place even when a controller has the same name. With
    // default "A" and controllers "A" and "B" the result is "A", "A", "B".
    std::vector<std::string> names{MidiControllerDefinitionReader::ReadDefaultName(root)};
    for (const xml_tools::Node* node = root->first_node("controller"); node != nullptr;
         node = node->next_sibling("controller"))
        names.push_back(xml_tools::RequiredAttributeValue(node, "name"));
    return names;
}

bool OutputMidiManager::ParseControllerXmlFile(const std::string& path, ParamNameResolver resolver)
{
    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = OpenDefinitionsFile(path, *doc, buffer);
    try
    {
        // A null root is passed on as well: the call then empties the manager and returns false,
        // so an unreadable file also discards the definitions loaded before.
        return LoadMIDIControllers(root, path, std::move(resolver));
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "Error when parsing xml file: ", error.what());
        // Nothing read before the error survives.
        LoadMIDIControllers(nullptr, path, nullptr);
        throw;
    }
}

bool OutputMidiManager::LoadMIDIControllers(const xml_tools::Node* root, const std::string& path,
                                            ParamNameResolver resolver)
{
    {
        // Emptied before the reading starts, so a change that arrives in the meantime finds no
        // port and is dropped in HandleChange. The mutex is released again before the reader runs.
        std::lock_guard<std::mutex> lock(mStateMutex);
        mDefinitions.clear();
        mCurrentName.clear();
        mInputDeviceName.clear();
        mOutputDeviceName.clear();
        mDeviceRef.reset();
    }
    mCurrentMidiForward.store(false, std::memory_order_release);
    if (!root)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, " Error on opening XML file : ", path);
        return false;
    }
    if (!root->first_node("controller"))
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kInfo, path, ": no output midi config.");
        return false;
    }

    const std::string defaultName = MidiControllerDefinitionReader::ReadDefaultName(root);
    const MidiControllerDefinitionReader reader(path, std::move(resolver),
                                                [this](int32_t paramId) { return CountParamItems(paramId); });
    // Read into a local list, so other threads do not meet a half-filled one. If the reader
    // throws, mDefinitions stays as empty as it was made above.
    std::vector<MidiControllerDefinition> definitions;
    reader.ReadControllers(root, definitions);
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mDefinitions = std::move(definitions);
        // FindDefinition takes no lock of its own and is called here with mStateMutex held. The
        // entry added below makes sure that the default name can be found even when no controller
        // element carries it.
        if (FindDefinition(defaultName) == nullptr)
        {
            // Known by name only: it never opens a device.
            MidiControllerDefinition fallback;
            fallback.name = defaultName;
            fallback.openOutput = false;
            mDefinitions.push_back(std::move(fallback));
        }
    }

    std::string selected = defaultName;
    std::string remembered;
    // A remembered name wins over the file's default, also when this file does not contain it;
    // FindController then yields the built-in empty definition.
    if (mController && mController->GetTextValue(kControllerKey, remembered) && !remembered.empty())
        selected = remembered;
    SelectControllerByName(selected);
    // True says that the definitions were read. It does not say that a device was opened, or that
    // the call above ran on a thread that may select.
    return true;
}

void OutputMidiManager::AddParamActions(MidiControllerDefinition& definition,
                                        const VeziVarozedOra::MidiConfig::RpnMap& map, bool isNrpn)
{
    for (const auto& [key, assignment] : map)
    {
        // An action already present for the parameter is kept, so when both the RPN and the NRPN
        // map name the same parameter, the map added first decides.
        if (!assignment.sendRpnByAction || assignment.paramId == MidiOutputAction::kNoParam ||
            definition.actions.count(assignment.paramId) != 0)
            continue;
        // The quotient is the channel counted from 0. Key 16389 is number 5 on channel index 1;
        // key 262143 gives 15 and is the last one accepted, 262144 gives 16 and is refused.
        if (key / kRpnKeyChannelStride >= kMidiChannels)
        {
            CLog::GetInstance()->Log(kLogChannel, CLog::kError, isNrpn ? "NRPN" : "RPN", " key ", key,
                                     " lies beyond MIDI channel 16: no output action for parameter ",
                                     assignment.paramId);
            continue;
        }
        MidiOutputAction action;
        action.type = isNrpn ? MidiOutputActionType::Nrpn : MidiOutputActionType::Rpn;
        action.version = 1;
        action.paramId = assignment.paramId;
        action.itemId = key;
        definition.actions.emplace(assignment.paramId, std::move(action));
    }
}

const MidiControllerDefinition& OutputMidiManager::FindController(const std::string& name) const
{
    // The result refers into mDefinitions, so it must not be kept across another load, which
    // replaces the list.
    for (const MidiControllerDefinition& definition : mDefinitions)
    {
        if (definition.name == name)
            return definition;
    }
    return mDefaultDefinition;
}

// Does not lock: the callers in this class already hold mStateMutex, and locking it a second time
// here would deadlock. The pointer is valid until the list of definitions changes.
MidiControllerDefinition* OutputMidiManager::FindDefinition(const std::string& name)
{
    for (MidiControllerDefinition& definition : mDefinitions)
    {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

void OutputMidiManager::SelectControllerByName(const std::string& name)
{
    // The message thread, or a thread holding its lock; without a message manager the caller's
    // thread is the one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && !VeziVarozedOra::MessageThread::HasAccess())
        return;
    // The two empty names leave the choice of device to SetCurrentController, which keeps the open
    // one or searches the list.
    SetCurrentController(FindController(name), ListDeviceNames(), "", "");
}

bool OutputMidiManager::SelectControllerForDevice(const std::string& inputDevice)
{
    for (const MidiControllerDefinition& definition : mDefinitions)
    {
        // Input and output names are paired by position. With inputs "A In", "B In" and the single
        // output "A Out", the device "B In" gets an empty output name, and SetCurrentController
        // then searches by the definition's output names.
        for (std::size_t i = 0; i < definition.inputNames.size(); ++i)
        {
            const std::string& input = definition.inputNames[i];
            std::string output;
            // The exact name is tried before the partial one. On a partial match the device's full
            // name is also taken as the output name: input "Pad" with device "Pad 2" asks for the
            // output "Pad 2".
            if (input == inputDevice)
                output = i < definition.outputNames.size() ? definition.outputNames[i] : std::string();
            else if (definition.substringMatch && inputDevice.find(input) != std::string::npos)
                output = inputDevice;
            else
                continue;
            SetCurrentController(definition, ListDeviceNames(), inputDevice, output);
            // Reports that a definition matched, whether or not its output could be opened.
            return true;
        }
    }
    return false;
}

bool OutputMidiManager::SetCurrentController(const MidiControllerDefinition& definition,
                                             const std::vector<std::string>& deviceNames, std::string inputName,
                                             std::string outputName)
{
    CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "OutputMidiManager::SetCurrentController ", definition.name);
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        // Re-selecting keeps the open device while it is still listed (not first: the first is
        // found again below).
        if (!mDeviceRef.expired() && mCurrentName == definition.name && inputName.empty() && outputName.empty())
        {
            // Without this step the search further down would take the first matching device, and
            // selecting the same controller again could move the output from the second of two
            // matching devices to the first.
            const auto it = std::find(deviceNames.begin(), deviceNames.end(), mOutputDeviceName);
            if (it != deviceNames.end() && it != deviceNames.begin())
            {
                inputName = mInputDeviceName;
                outputName = mOutputDeviceName;
            }
        }
    }
    // Called between the two locked blocks, so a controller that reacts by asking this object for
    // its names does not deadlock.
    if (mController)
        mController->SetTextValue(kControllerKey, definition.name);
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mCurrentName = definition.name;
        mInputDeviceName.clear();
        mOutputDeviceName.clear();
        // Nothing is sent from here on until a device opens; the old one stays owned until then.
        mDeviceRef.reset();
    }
    mCurrentMidiForward.store(definition.midiForward, std::memory_order_release);
    // Reads mCurrentName, so it has to follow the block above. It also has to come before the
    // return below, because a definition without an output still replaces the previous one's ids.
    RefreshMirroredParams();
    // The selection is already complete here: the name is stored and current, and only the device
    // is left out.
    if (!definition.openOutput || definition.outputNames.empty())
        return false;

    int32_t deviceIndex = -1;
    if (!outputName.empty())
    {
        // A name given by the caller has to match a listed device exactly; partial matches count
        // only in the search below.
        const auto it = std::find(deviceNames.begin(), deviceNames.end(), outputName);
        if (it != deviceNames.end())
            deviceIndex = static_cast<int32_t>(it - deviceNames.begin());
    }
    else
    {
        // The order of the devices decides, not the order of the output names. With output names
        // "B", "A" and devices "A", "B", device "A" at index 0 is taken.
        for (const std::string& device : deviceNames)
        {
            CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "OutputMidiManager::SetCurrentController Device found: ",
                                     device);
            const bool matches = std::any_of(definition.outputNames.begin(), definition.outputNames.end(),
                                             [&](const std::string& name) {
                                                 return device == name || (definition.substringMatch &&
                                                                           device.find(name) != std::string::npos);
                                             });
            if (matches)
            {
                // The match also replaces the input name, so after a search both name getters
                // return the device found here.
                inputName = outputName = device;
                deviceIndex = static_cast<int32_t>(std::find(deviceNames.begin(), deviceNames.end(), device) -
                                                   deviceNames.begin());
                break;
            }
        }
    }
    // Reached when a named device is not listed or the search found none. Taking front() below
    // relies on the earlier return for an empty outputNames.
    if (deviceIndex < 0 && mDevices && mDevices->GetFallbackDeviceIndex() >= 0)
    {
        // A host output carries any controller's messages: it is that controller's device.
        if (outputName.empty())
            outputName = definition.outputNames.front();
        if (inputName.empty())
            inputName = outputName;
        deviceIndex = mDevices->GetFallbackDeviceIndex();
    }
    return SetMidiOutput(definition, inputName, outputName, deviceIndex);
}

bool OutputMidiManager::SetMidiOutput(const MidiControllerDefinition& definition, const std::string& inputName,
                                      const std::string& outputName, int32_t deviceIndex)
{
    // Returns before anything is stored, so the names stay cleared and no port is referenced.
    if (deviceIndex < 0)
        return false;
    std::shared_ptr<IMidiOutputPort> device;
    if (mDevices)
    {
        try
        {
            // Opened without mStateMutex, because other threads need that mutex in LockDevice and
            // would have to wait for the device.
            device = mDevices->OpenDevice(deviceIndex);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance()->Log(kLogChannel, CLog::kError, "OutputMidiManager::SetMidiOutput ", error.what());
        }
    }
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mInputDeviceName = inputName;
        mOutputDeviceName = outputName;
        // The previous port loses its owner here, also when opening failed. Both pointers are then
        // empty and SendAction drops whatever it is given.
        mDeviceOwner = device;
        // Sending goes through the weak reference only. A selection can therefore silence the
        // output by resetting it, without closing the port that mDeviceOwner still holds.
        mDeviceRef = device;
    }
    if (device)
        CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "OutputMidiManager::SetMidiOutput ", outputName,
                                 " open device");
    else
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "OutputMidiManager::SetMidiOutput ", outputName,
                                 " Failed to open device");
    // Has to come after the references are stored, since SendAction returns at once without a
    // port. An init action may also ask for the current values, which are looked up by
    // mCurrentName.
    for (const MidiOutputAction& action : definition.initActions)
        SendAction(action, ParamValue::FromFloat(1.0f));
    return true;
}

void OutputMidiManager::ScanMidiDevices(std::vector<std::string>& out)
{
    const std::vector<std::string> devices = ListDeviceNames();
    for (const std::string& device : devices)
        CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "Device found : ", device);
    for (const MidiControllerDefinition& definition : mDefinitions)
    {
        for (const std::string& name : definition.outputNames)
        {
            for (const std::string& device : devices)
            {
                // One definition can be appended several times: with partial matching, the output
                // names "Pad" and "Pad 2" both match the device "Pad 2" and give two entries.
                if (device == name || (definition.substringMatch && device.find(name) != std::string::npos))
                    out.push_back(definition.name);
            }
        }
    }
}

std::vector<uint32_t> OutputMidiManager::MirroredParamIds() const
{
    // Collected from all definitions, not just the current one, so that a new selection needs no
    // change of listeners; HandleChange picks out what the current definition uses. The set gives
    // each parameter one entry even if several definitions share it.
    std::set<uint32_t> ids;
    for (const MidiControllerDefinition& definition : mDefinitions)
    {
        for (const auto& [paramId, action] : definition.actions)
            ids.insert(static_cast<uint32_t>(paramId));
    }
    return {ids.begin(), ids.end()};
}

void OutputMidiManager::ListenToControllerParameters()
{
    if (!mController)
        return;
    for (uint32_t id : MirroredParamIds())
    {
        if (ParamInterface* param = mController->GetParamInterface(id))
            param->AddListener(this);
    }
}

void OutputMidiManager::StopListeningToControllerParameters()
{
    if (!mController)
        return;
    // The ids are worked out afresh from the definitions, so this has to run before another file
    // is loaded. Afterwards, parameters that only the old definitions named would keep their
    // listener.
    for (uint32_t id : MirroredParamIds())
    {
        if (ParamInterface* param = mController->GetParamInterface(id))
            param->RemoveListener(this);
    }
}

void OutputMidiManager::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (value != nullptr)
        HandleChange(id, *value, source, false);
}

bool OutputMidiManager::IsCcHoldOver(const MidiControllerDefinition&, const MidiOutputAction& action, int32_t,
                                     uint32_t) const
{
    // True once the hold-off has passed. With the last hardware change at 1,000,000,000 ns, a
    // change at 1,050,000,000 is still refused, as the difference must exceed 50,000,000, and one
    // nanosecond later it goes through.
    return Now() - action.lastCcTime > kCcHoldOffNs;
}

void OutputMidiManager::HandleChange(uint32_t paramId, const ParamValue& value, uint32_t sourceKind, bool fromQueue)
{
    // The sender thread passes kShowOnly, which IsIgnoredSource refuses; without the fromQueue
    // exception no queued value would be sent.
    if (!fromQueue && IsIgnoredSource(sourceKind))
        return;
    MidiOutputAction action;
    {
        // Actions and their times change only under this lock.
        std::lock_guard<std::mutex> lock(mStateMutex);
        if (mDeviceRef.expired())
            return;
        MidiControllerDefinition* definition = FindDefinition(mCurrentName);
        if (definition == nullptr)
            return;
        const auto it = definition->actions.find(static_cast<int32_t>(paramId));
        if (it == definition->actions.end())
            return;
        // A reference, not a copy: the time written below has to stay in the stored action, where
        // the next change compares against it.
        MidiOutputAction& stored = it->second;
        // The mode decides which side may trigger the action. Default takes note of a hardware
        // change and sends nothing, OnlyFromCc sends for hardware changes alone, and a mode that
        // is neither lets both through to the hold-off check.
        if (sourceKind == ChangeSource::kMidi)
        {
            if (stored.ccMode == CcMode::Default)
            {
                // Not echoed; the other changes wait until the hardware has let go.
                stored.lastCcTime = Now();
                return;
            }
        }
        else if (stored.ccMode == CcMode::OnlyFromCc)
            return;
        // A change refused here is not kept for later; the output follows again with the next
        // change that passes.
        if (!IsCcHoldOver(*definition, stored, static_cast<int32_t>(paramId), sourceKind))
            return;
        // Copied so that the sending can happen after the mutex is released: SendAction calls
        // LockDevice, which takes the same mutex.
        action = stored;
    }
    SendAction(action, value);
    if (const std::shared_ptr<IMidiOutputPort> device = LockDevice())
        device->SpaceAfterAction();
}

void OutputMidiManager::SendAction(const MidiOutputAction& action, const ParamValue& value)
{
    if (!LockDevice())
        return;
    if (action.version != 1 && action.version != 2)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "OutputMidiManager: Unknown protocol version '",
                                 action.version, "'");
        return;
    }
    const auto type = static_cast<int64_t>(action.type);
    // Compared as a wide integer, so that a value outside the enumeration is caught before it is
    // used to find a sender or a keyword.
    if (type < 0 || type >= MidiOutputAction::kTypeCount)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "OutputMidiManager: Unknown action");
        return;
    }
    // Branches off before mSendLock is taken. The call comes back into SendAction for each value,
    // and the lock is not recursive, so holding it here would spin forever.
    if (action.type == MidiOutputActionType::SendCurrentValues)
    {
        SendCurrentControllerValues();
        return;
    }
    const HardwareMessages::Sender sender = HardwareMessages::FindSender(action.type, action.version);
    if (sender == nullptr)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "OutputMidiManager: No action ",
                                 MidiOutputAction::KeywordOf(action.type), " for protocol version ", action.version);
        return;
    }
    // Keeps the messages of one action together when listener threads and the sender thread send
    // at the same time. An old value of 0 means that this thread now has the lock; acquire pairs
    // with the release stores below.
    while (mSendLock.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::yield();
    try
    {
        // Looked up again, since the selection may have changed while this thread waited. The
        // shared pointer keeps the port alive until the sender returns.
        if (const std::shared_ptr<IMidiOutputPort> device = LockDevice())
            sender(*device, action, value);
    }
    catch (...)
    {
        // The lock must also be given back when a sender throws; otherwise the next thread to send
        // would spin without end.
        mSendLock.store(0, std::memory_order_release);
        throw;
    }
    mSendLock.store(0, std::memory_order_release);
}

void OutputMidiManager::SendCurrentControllerValues()
{
    std::vector<MidiOutputAction> actions;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        if (const MidiControllerDefinition* definition = FindDefinition(mCurrentName))
        {
            for (const auto& [paramId, action] : definition->actions)
            {
                // Only values and LEDs are repeated. Leaving out SendCurrentValues is also what
                // ends the recursion, since SendAction calls this method for that type.
                if (action.type == MidiOutputActionType::SetValue || action.type == MidiOutputActionType::SetLed)
                    actions.push_back(action);
            }
        }
    }
    for (const MidiOutputAction& action : actions)
    {
        ParamInterface* param = mController ? mController->GetParamInterface(static_cast<uint32_t>(action.paramId))
                                             : nullptr;
        if (param == nullptr || param->GetValue() == nullptr)
            continue;
        // Goes straight to SendAction, past the source filter and the hold-off, so the hardware
        // also gets values it has just changed itself.
        SendAction(action, *param->GetValue());
        if (const std::shared_ptr<IMidiOutputPort> device = LockDevice())
            device->SpaceAfterAction();
    }
}

bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(const Processor::ParameterPacket& packet) noexcept
{
    const std::size_t write = mWriteIndex.load(std::memory_order_relaxed);
    // Equal indices mean an empty queue, so one slot has to stay free. After slot 512 the index
    // returns to 0; with write at 512 and read at 0, next equals read and the packet is refused.
    const std::size_t next = write + 1 == kQueueSlots ? 0 : write + 1;
    if (next == mReadIndex.load(std::memory_order_acquire))
    {
        // Reported from the message thread: the audio thread does not log.
        mDroppedPackets.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    mOutputQueue[write] = packet;
    // Stored after the packet, with release, so the sender cannot see the new index before the
    // slot's contents. Queuing does not wake the sender: the producer has to call WakeSender
    // afterwards.
    mWriteIndex.store(next, std::memory_order_release);
    return true;
}

bool OutputMidiManager::HasQueuedPackets() const noexcept
{
    return mWriteIndex.load(std::memory_order_acquire) != mReadIndex.load(std::memory_order_acquire);
}

void OutputMidiManager::WakeSender() noexcept
{
    // The flag is what the sender tests, so it is set before the notification. The mutex is left
    // alone because the sender holds it while it empties the queue, and the audio thread would
    // have to wait for MIDI output.
    mWakeFlag.exchange(true, std::memory_order_acq_rel);
    mWakeCondition.notify_one();
}

bool OutputMidiManager::IsMirroredParam(uint32_t paramId) const noexcept
{
    // The range check comes first and keeps the word index inside the table. Id 130 is bit 2 of
    // word 2.
    return paramId < kMirrorBits &&
           (mMirrored[paramId / 64].load(std::memory_order_relaxed) & (uint64_t{1} << (paramId % 64))) != 0;
}

void OutputMidiManager::RefreshMirroredParams()
{
    std::vector<uint64_t> bits(kMirrorBits / 64, 0);
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        if (const MidiControllerDefinition* definition = FindDefinition(mCurrentName))
        {
            for (const auto& [paramId, action] : definition->actions)
            {
                const auto id = static_cast<uint32_t>(paramId);
                // A negative id turns into a very large unsigned one, -1 into 4294967295, and is
                // left out here just like an id of 65536 or more.
                if (id < kMirrorBits)
                    bits[id / 64] |= uint64_t{1} << (id % 64);
            }
        }
    }
    // Each word is written once with its final value, so a parameter that both selections mirror
    // does not briefly read as unmirrored. A reader may still see new words next to old ones while
    // the loop runs.
    for (std::size_t i = 0; i < bits.size(); ++i)
        mMirrored[i].store(bits[i], std::memory_order_relaxed);
}

bool OutputMidiManager::ReportDroppedPackets()
{
    // Reads and clears in one step, so a packet dropped at the same moment is counted for the next
    // report.
    if (mDroppedPackets.exchange(0, std::memory_order_relaxed) == 0)
        return false;
    CLog::GetInstance()->Log("parameters", CLog::kError, kQueueFullMessage);
    return true;
}

void OutputMidiManager::WaitAndSendQueueDataToOutput()
{
    std::unique_lock<std::mutex> lock(mSenderMutex);
    for (;;)
    {
        if (mStopFlag.load())
            return;
        // The audio thread notifies without the mutex: a short wait catches a missed wake-up.
        while (!mWakeFlag.load(std::memory_order_acquire))
        {
            mWakeCondition.wait_for(lock, std::chrono::milliseconds(50));
            if (mStopFlag.load())
                return;
        }
        // Cleared before the queue is emptied: a wake-up that arrives during the work sets it
        // again and causes another pass. Clearing it afterwards could erase the signal for a
        // packet that came in too late for this pass.
        mWakeFlag.exchange(false, std::memory_order_acq_rel);
        for (;;)
        {
            const std::size_t read = mReadIndex.load(std::memory_order_relaxed);
            if (read == mWriteIndex.load(std::memory_order_acquire))
                break;
            const Processor::ParameterPacket packet = mOutputQueue[read];
            // Advanced only after the copy, because the producer may overwrite the slot from this
            // point on. Doing it before the sending keeps slow output from holding the slot, and a
            // packet that throws is not tried again.
            mReadIndex.store(read + 1 == kQueueSlots ? 0 : read + 1, std::memory_order_release);
            try
            {
                // An exception that left the thread's function would terminate the program, so it
                // is caught for each packet and the loop goes on with the next one.
                HandleChange(static_cast<uint32_t>(packet.mId), ParamValue::FromFloat(packet.mValue),
                             ChangeSource::kShowOnly, true);
            }
            catch (...)
            {
                CLog::GetInstance()->Log("message", CLog::kError,
                                         "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
            }
        }
    }
}

std::string OutputMidiManager::GetCurrentName() const
{
    // Returned as a copy made under the lock, since a selection on another thread may rewrite the
    // string right after.
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mCurrentName;
}

std::string OutputMidiManager::GetInputDeviceName() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mInputDeviceName;
}

std::string OutputMidiManager::GetOutputDeviceName() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mOutputDeviceName;
}

bool OutputMidiManager::HasOpenDevice() const
{
    // Asks the weak reference: a port that is still owned but already detached by a new selection
    // counts as not open.
    return LockDevice() != nullptr;
}

std::shared_ptr<IMidiOutputPort> OutputMidiManager::LockDevice() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    // The returned pointer shares ownership, so the port outlives the call that uses it even if a
    // selection replaces it meanwhile. The result is null after a reset.
    return mDeviceRef.lock();
}

std::vector<std::string> OutputMidiManager::ListDeviceNames() const
{
    return mDevices ? mDevices->GetDeviceNames() : std::vector<std::string>{};
}

int64_t OutputMidiManager::Now() const
{
    if (mClock)
        return mClock();
    // The steady clock never runs backwards, so setting the system time neither lengthens nor
    // shortens the hold-off.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int32_t OutputMidiManager::CountParamItems(int32_t paramId) const
{
    // A missing controller, an unknown parameter and one that is not a list all give the same -1,
    // which differs from the 0 of an empty list.
    if (!mController)
        return -1;
    const ParamInterface* param = mController->GetParamInterface(static_cast<uint32_t>(paramId));
    if (!param || !param->IsList())
        return -1;
    return static_cast<int32_t>(param->GetItemCount());
}
}
