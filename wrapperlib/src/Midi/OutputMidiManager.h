#pragma once

#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Midi/IMidiOutputController.h"
#include "wrapperlib/src/Midi/IMidiOutputDevices.h"
#include "wrapperlib/src/Midi/MidiControllerDefinition.h"
#include "wrapperlib/src/Midi/MidiControllerDefinitionReader.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/MidiModel/MidiConfig.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::WrapperLib
{
// Keeps a connected hardware controller in step with the instrument: holds the controller
// definitions, chooses the current one, opens its output device, follows every parameter the
// definitions mirror and sends each change as the bytes of the matching output action. Values
// the engine reports on the audio thread come through a lock-free queue that a sender thread of
// the manager empties.
class OutputMidiManager : public IParamListener, public IOutputMidiQueue
{
public:
    using ParamNameResolver = MidiControllerDefinitionReader::ParamNameResolver;
    // Steady-clock nanoseconds.
    using Clock = std::function<int64_t()>;

    // Key of the controller's text store under which the current definition's name is kept.
    static constexpr const char* kControllerKey = "MidiController";
    static constexpr int64_t kCcHoldOffNs = 50'000'000;
    static constexpr std::size_t kQueueSlots = 513; // one stays empty: 512 packets fit
    static constexpr const char* kQueueFullMessage = "No more space available in the parameter outputqueue";

    // controller may be null (no parameters to check item lists against, nothing remembered).
    // devices may be null: then no device ever opens.
    explicit OutputMidiManager(IMidiOutputController* controller = nullptr, IMidiOutputDevices* devices = nullptr);
    ~OutputMidiManager() override;
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // The "defaultcontroller" name, then the name of every "controller" in document order: the
    // item names of the "MIDI Controller" list. Empty when the file cannot be read or names no
    // controller; a definition without a name throws CException.
    static std::vector<std::string> ParseControllerNames(const std::string& path);

    // Reads the file's definitions. An error is logged, leaves the manager without definitions
    // and is thrown again (CException).
    bool ParseControllerXmlFile(const std::string& path, ParamNameResolver resolver);
    // Replaces the definitions with those under root (null: none), then selects one. False when
    // there is no root or no "controller" element; throws CException at the first error.
    bool LoadMIDIControllers(const xml_tools::Node* root, const std::string& path, ParamNameResolver resolver);

    // Adds an "rpn" (or "nrpn") action for every assignment of a configuration's RPN (or NRPN)
    // map that asks to be sent, for parameters that have no action yet. The action's item is the
    // assignment's key, number + channel * 16384.
    static void AddParamActions(MidiControllerDefinition& definition, const VeziVarozedOra::MidiConfig::RpnMap& map,
                                bool isNrpn);

    // The first definition of that name; the built-in empty one for any other name.
    const MidiControllerDefinition& FindController(const std::string& name) const;
    // The definition of that name to add actions to; null when there is none.
    MidiControllerDefinition* FindDefinition(const std::string& name);

    // Follows (or stops following) every parameter some definition has an action for.
    void ListenToControllerParameters();
    void StopListeningToControllerParameters();
    // Appends the name of each definition once per (output name, device) pair that matches.
    void ScanMidiDevices(std::vector<std::string>& out);

    // Makes the named definition current and opens its device; acts only with access to the
    // message thread (on it, or holding its lock).
    virtual void SelectControllerByName(const std::string& name);
    // The definition whose input names match the device (a standalone host's MIDI input)
    // becomes current; false when none matches.
    bool SelectControllerForDevice(const std::string& inputDevice);
    // The steps of a selection: the definition's name is remembered, its device looked up among
    // deviceNames and opened. False when no device is to be opened.
    bool SetCurrentController(const MidiControllerDefinition& definition, const std::vector<std::string>& deviceNames,
                              std::string inputName, std::string outputName);
    // Opens the device at deviceIndex and sends the definition's init actions; false only for
    // a negative index.
    virtual bool SetMidiOutput(const MidiControllerDefinition& definition, const std::string& inputName,
                               const std::string& outputName, int32_t deviceIndex);

    // ---- IParamListener: any thread that changes a parameter ----
    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    virtual int32_t GetRpnValueMode() const { return mRpnValueMode; }
    // A change of the parameter is sent only 50 ms after the last one that came from the hardware.
    virtual bool IsCcHoldOver(const MidiControllerDefinition& definition, const MidiOutputAction& action,
                              int32_t paramId, uint32_t sourceKind) const;
    // Host changes, data values and values only shown are never sent.
    virtual bool IsIgnoredSource(uint32_t sourceKind) const
    {
        return sourceKind == ChangeSource::kHost || sourceKind == ChangeSource::kData ||
               sourceKind == ChangeSource::kShowOnly;
    }

    // The action's messages for the value, through the open device; nothing without one.
    void SendAction(const MidiOutputAction& action, const ParamValue& value);
    // Every value and LED of the current definition, with the parameters' current values.
    void SendCurrentControllerValues();

    // ---- IOutputMidiQueue: the audio thread is the only producer ----
    bool AddParameterPacketOnAudioMidiOutputQueue(const Processor::ParameterPacket& packet) noexcept override;
    bool IsControllerOutputEnabled() const noexcept override { return IsMidiForwardOn(); }
    bool HasQueuedPackets() const noexcept override;
    void WakeSender() noexcept override;

    // Message thread: logs the queue's refusals since the last report, once. True when there were.
    bool ReportDroppedPackets();

    // Any thread, lock-free: whether the current definition has an action for the parameter
    // (ids below kMirrorBits). Kept up to date by the selection; after actions are added to the
    // current definition, RefreshMirroredParams publishes them.
    bool IsMirroredParam(uint32_t paramId) const noexcept;
    void RefreshMirroredParams();
    static constexpr uint32_t kMirrorBits = 65536;

    const std::vector<MidiControllerDefinition>& GetDefinitions() const { return mDefinitions; }
    std::string GetCurrentName() const;
    std::string GetInputDeviceName() const;
    std::string GetOutputDeviceName() const;
    bool HasOpenDevice() const;
    // Read by the engine host on the audio thread.
    bool IsMidiForwardOn() const { return mCurrentMidiForward.load(std::memory_order_acquire); }

    // Tests give a clock of their own; the steady clock otherwise.
    void SetClock(Clock clock) { mClock = std::move(clock); }
    void SetOutputDevices(IMidiOutputDevices* devices) { mDevices = devices; }

private:
    // The change handling; queued packets skip the source filter (they carry no source).
    void HandleChange(uint32_t paramId, const ParamValue& value, uint32_t sourceKind, bool fromQueue);
    void WaitAndSendQueueDataToOutput();
    int64_t Now() const;
    std::shared_ptr<IMidiOutputPort> LockDevice() const;
    std::vector<std::string> ListDeviceNames() const;
    std::vector<uint32_t> MirroredParamIds() const;
    // The controller's named-value count of a list parameter, -1 for others.
    int32_t CountParamItems(int32_t paramId) const;

    std::vector<MidiControllerDefinition> mDefinitions;
    MidiControllerDefinition mDefaultDefinition;
    std::atomic<bool> mCurrentMidiForward{false};

    // Written by the audio thread, read by the sender thread.
    std::array<Processor::ParameterPacket, kQueueSlots> mOutputQueue{};
    alignas(64) std::atomic<std::size_t> mWriteIndex{0};
    alignas(64) std::atomic<std::size_t> mReadIndex{0};
    alignas(64) std::atomic<uint32_t> mDroppedPackets{0};
    std::unique_ptr<std::atomic<uint64_t>[]> mMirrored = std::make_unique<std::atomic<uint64_t>[]>(kMirrorBits / 64);

    std::condition_variable mWakeCondition;
    std::mutex mSenderMutex;
    std::atomic<int32_t> mSendLock{0};
    std::atomic<bool> mStopFlag{false};
    std::atomic<bool> mWakeFlag{false};

    // The selection, read by every thread that sends.
    mutable std::mutex mStateMutex;
    std::string mCurrentName;
    std::string mInputDeviceName;
    std::string mOutputDeviceName;
    std::weak_ptr<IMidiOutputPort> mDeviceRef;
    std::shared_ptr<IMidiOutputPort> mDeviceOwner;

    IMidiOutputController* mController = nullptr;
    IMidiOutputDevices* mDevices = nullptr;
    int32_t mRpnValueMode = 1;
    Clock mClock;
    // Last: it runs against everything above.
    std::thread mSenderThread;
};
}
