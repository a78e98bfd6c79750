#pragma once

#include "processorinterface/ProcessorInterface.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Velmora::VeziVarozedOra
{
class MidiConfigManager;
}

namespace Velmora::WrapperLib
{
class InstrumentParamDesc;
class InstrumentParamDescProxy;
class ParamMappingMgr;
class ParamValue;

// The MIDI controller output as the engine host feeds it: values for the hardware controller's
// sender thread, queued from the audio thread without locks.
class IOutputMidiQueue
{
public:
    virtual ~IOutputMidiQueue() = default;
    // Audio thread; false when the queue is full.
    virtual bool AddParameterPacketOnAudioMidiOutputQueue(const Processor::ParameterPacket& packet) noexcept = 0;
    // Whether values are sent to the connected controller.
    virtual bool IsControllerOutputEnabled() const noexcept = 0;
    virtual bool HasQueuedPackets() const noexcept = 0;
    // Sets the wake flag and signals the sender thread.
    virtual void WakeSender() noexcept = 0;
};

// What the engine exchange needs of the plug-in object. Operations marked "any thread" are
// called from the audio thread and must neither lock nor allocate.
class IProcessDataController
{
public:
    virtual ~IProcessDataController() = default;

    // ---- message thread ----
    // The normalised value of a host-visible parameter; false for an unknown id.
    virtual bool GetParamValue(uint32_t paramId, float& value) const = 0;
    // The value of an internal parameter; false for an unknown id.
    virtual bool GetInternalParamData(uint32_t paramId, ParamValue& value) const = 0;
    virtual bool performEdit(uint32_t source, uint32_t paramId, const ParamValue& value) = 0;
    // Once per timer tick.
    virtual void ServiceEngineSlots() = 0;

    // ---- any thread ----
    virtual InstrumentParamDescProxy& GetParamDescriptors() noexcept = 0;
    // Set once the host's first process call has begun.
    virtual bool WasProcessCalled() const noexcept = 0;
    // An entry of the reserved-id table (47 entries), -1 when the instrument lacks it.
    virtual int32_t GetReservedParamId(uint32_t index) const noexcept = 0;
    // The current normalised value of a parameter, -1 when there is none.
    virtual float GetNormalizedValue(uint32_t paramId) const noexcept = 0;
    virtual VeziVarozedOra::MidiConfigManager* GetMidiAssignmentManager() noexcept = 0;
    virtual ParamMappingMgr* GetParamMappingMgr() noexcept = 0;
    // Bit i set while the mapping manager's edit state i (0-2) is on.
    virtual uint32_t GetMappingEditStates() const noexcept = 0;
    // The ids linked to a parameter, written into out; returns how many there are (may exceed
    // out's size, then only out's size were written).
    virtual std::size_t GetLinkedParamIds(uint32_t paramId, std::span<int32_t> out) const noexcept = 0;
    virtual IOutputMidiQueue* GetOutputMidiQueue() noexcept = 0;
    // The engine manager's smooth-transition setting: parts play while their instrument changes.
    virtual bool GetSmoothTransition() const noexcept = 0;
};
}
