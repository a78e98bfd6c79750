#pragma once

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// One plug-in object's view of the process-wide descriptions: which description each of its
// slots holds, and every answer about a full parameter id (slot, descriptor, name, engine
// index). Parameters of slots 1 and 2 are named "_Slot<n>_<name>" outside their description.
// The slot map changes on the message thread while the engine host holds that slot's lock.
class InstrumentParamDescProxy
{
public:
    // Reads the given array, by default the process-wide one.
    explicit InstrumentParamDescProxy(InstrumentParamDescArray* array = nullptr);

    // index -1 empties the slot. False (logged) for a slot beyond the three.
    bool SetInstrumentIndexForSlot(uint32_t slot, int32_t index);
    int32_t GetInstrumentIndexForSlot(uint32_t slot) const;
    // The slot reads this description instead of its index's entry, until its index is set
    // again (the instance's own instrument, read from its own file).
    void PinDescription(uint32_t slot, InstrumentParamDesc* description);

    // The slot's description. Throws std::out_of_range ("out of range slot id", "empty slot"),
    // logged; every other operation turns that into its own "nothing" answer.
    InstrumentParamDesc& GetInstrumentParamDesc(uint32_t slot) const;

    // Always writes the id's slot; false (logged) when the slot is beyond the three.
    bool GetSlotIdFromParamId(uint32_t id, uint32_t& slot) const;
    // The descriptor of a full id; the empty descriptor for an unknown or empty slot.
    const ParameterDescriptor& GetDescriptor(uint32_t id) const;

    std::size_t GetVstParamCount(uint32_t slot) const;
    std::size_t GetInternalParamCount(uint32_t slot) const;
    // True for an empty or unknown slot (silently) and for an index beyond the descriptors (logged).
    bool IsParamIndexOutOfRange(uint32_t slot, uint32_t index, bool internal) const;

    // Local ids by name within one slot; "not found" for an empty slot.
    bool FindParamIdByName(uint32_t slot, const std::string& name, uint32_t& localId) const;
    std::optional<uint32_t> FindParamIndexByName(uint32_t slot, const std::string& name) const;

    // A full id from a name, "_Slot<n>_" prefix included.
    bool GetParamIdFromName(const std::string& name, uint32_t& id) const;
    bool GetParamIdFromEngineIndex(uint32_t slot, int32_t engineIndex, uint32_t& id) const;

    // Slot 0's first MIDI controller helper, 0xFFFFFFFF when slot 0 is empty.
    uint32_t GetFirstMIDICCHelperVstIndex() const;
    static bool IsInMidiCCHelperRange(uint32_t firstHelper, uint32_t id);

    // 0 with the id registered for a VST 3 controller number in slot 0, else 1.
    int32_t FindHostControllerParam(int32_t controller, uint32_t& id) const;
    // 0 with the id registered for (channel, controller) in slot 0, else 1.
    int32_t GetMidiControllerAssignment(int32_t channel, int32_t controller, uint32_t& id) const;

    static std::string MakeSlotParamName(uint32_t slot, const std::string& name);

    // The descriptions this proxy reads.
    InstrumentParamDescArray& GetArray() const { return *mArray; }

private:
    // The slot's description, or null for an empty or unknown slot; nothing logged.
    InstrumentParamDesc* Find(uint32_t slot) const;

    std::vector<int32_t> mSlotToDescriptorsIndex;
    std::vector<InstrumentParamDesc*> mPinned;
    ParameterDescriptor mEmptyDescriptor;
    InstrumentParamDescArray* mArray;
};
}
