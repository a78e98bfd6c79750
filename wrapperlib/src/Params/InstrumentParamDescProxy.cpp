/*
 * Answers questions about full parameter ids by splitting each into a slot and a local id, then
 * asking the description that the slot holds. Find is the shared look-up: a pinned description
 * wins over the array entry of the slot's index, and null stands for an empty or unknown slot.
 * GetInstrumentParamDesc turns that null into a logged exception, while the other look-ups turn it
 * into a failure value of their own. The controller and MIDI helper look-ups read slot 0 only. Set
 * a slot's index before its pin, because setting the index drops the pin.
 */
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <optional>

#include "basictools/CLog.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <charconv>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
// Shared by GetParamIdFromName and MakeSlotParamName, so the names one builds are the names the
// other parses.
const std::string kSlotPrefix = "_Slot";
}

// Both vectors get kSlotCount elements and keep that size, so a bounds check against one also
// covers the other. Every slot starts empty.
InstrumentParamDescProxy::InstrumentParamDescProxy(InstrumentParamDescArray* array)
    : mSlotToDescriptorsIndex(ParamIds::kSlotCount, -1), mPinned(ParamIds::kSlotCount, nullptr),
      mArray(array != nullptr ? array : InstrumentParamDescArray::Instance())
{
}

bool InstrumentParamDescProxy::SetInstrumentIndexForSlot(uint32_t slot, int32_t index)
{
    if (slot < mSlotToDescriptorsIndex.size())
    {
        mSlotToDescriptorsIndex[slot] = index;
        // A pin left from the previous index would hide the new index's entry, since Find prefers
        // the pin.
        mPinned[slot] = nullptr;
        return true;
    }
    const uint32_t inSlotId = slot;
    VELMORA_LOG("internal", CLog::kError, "out of range slot id ", VELMORA_LOG_VALUE(inSlotId),
                VELMORA_LOG_VALUE(mSlotToDescriptorsIndex.size()));
    return false;
}

int32_t InstrumentParamDescProxy::GetInstrumentIndexForSlot(uint32_t slot) const
{
    return slot < mSlotToDescriptorsIndex.size() ? mSlotToDescriptorsIndex[slot] : -1;
}

// Stores the pointer without taking ownership. A pin alone does not fill a slot: while the index
// is -1, Find still returns null. A null description returns the slot to its array entry, and an
// unknown slot is ignored without a log.
void InstrumentParamDescProxy::PinDescription(uint32_t slot, InstrumentParamDesc* description)
{
    if (slot < mPinned.size())
        mPinned[slot] = description;
}

InstrumentParamDesc* InstrumentParamDescProxy::Find(uint32_t slot) const
{
    if (slot >= mSlotToDescriptorsIndex.size() || mSlotToDescriptorsIndex[slot] < 0)
        return nullptr;
    if (mPinned[slot] != nullptr)
        return mPinned[slot];
    // GetEntry, unlike GetByIndex, also hands out entry 0, so a slot set to index 0 is not empty
    // here. An index the array has not reached yet gives null.
    return mArray->GetEntry(static_cast<std::size_t>(mSlotToDescriptorsIndex[slot]));
}

InstrumentParamDesc& InstrumentParamDescProxy::GetInstrumentParamDesc(uint32_t slot) const
{
    // Checked apart from Find, which returns null for unknown and empty slots alike; the two cases
    // throw different messages.
    if (slot >= mSlotToDescriptorsIndex.size())
    {
        const uint32_t inSlotId = slot;
        VELMORA_LOG("parameters", CLog::kError, "out of range slot id ", VELMORA_LOG_VALUE(inSlotId),
                    VELMORA_LOG_VALUE(mSlotToDescriptorsIndex.size()));
        throw std::out_of_range("out of range slot id");
    }
    // A slot mapped to an index the array does not hold (yet) is as empty as an unmapped one.
    InstrumentParamDesc* desc = Find(slot);
    if (desc == nullptr)
    {
        VELMORA_LOG("parameters", CLog::kError, "slot ", slot, " is not mapped to an InstrumentParamDesc");
        throw std::out_of_range("empty slot");
    }
    return *desc;
}

bool InstrumentParamDescProxy::GetSlotIdFromParamId(uint32_t id, uint32_t& slot) const
{
    // The internal bit is ignored here: 0x80000000 + 2000005 gives slot 2. kNoParam gives slot
    // 2147 and so fails the check below.
    slot = ParamIds::GetSlot(id);
    if (slot < mSlotToDescriptorsIndex.size())
        return true;
    const uint32_t outSlotId = slot;
    VELMORA_LOG("internal", CLog::kError, "out of range slot id ", VELMORA_LOG_VALUE(outSlotId),
                VELMORA_LOG_VALUE(mSlotToDescriptorsIndex.size()));
    return false;
}

// The empty descriptor is a member, so a reference to it lasts only as long as this proxy.
const ParameterDescriptor& InstrumentParamDescProxy::GetDescriptor(uint32_t id) const
{
    uint32_t slot = 0;
    if (!GetSlotIdFromParamId(id, slot))
        return mEmptyDescriptor;
    const InstrumentParamDesc* desc = Find(slot);
    if (desc == nullptr)
        return mEmptyDescriptor;
    // The slot is removed but the internal bit stays: 0x80000000 + 2000005 becomes 0x80000005.
    return desc->GetDescriptor(ParamIds::GetLocalId(id));
}

std::size_t InstrumentParamDescProxy::GetVstParamCount(uint32_t slot) const
{
    const InstrumentParamDesc* desc = Find(slot);
    return desc != nullptr ? desc->GetVstParamCount() : 0;
}

std::size_t InstrumentParamDescProxy::GetInternalParamCount(uint32_t slot) const
{
    const InstrumentParamDesc* desc = Find(slot);
    return desc != nullptr ? desc->GetInternalParamCount() : 0;
}

// The index is the plain one, without slot or internal bit. VST and internal parameters are
// counted separately, so the flag decides which count limits it.
bool InstrumentParamDescProxy::IsParamIndexOutOfRange(uint32_t slot, uint32_t index, bool internal) const
{
    const InstrumentParamDesc* desc = Find(slot);
    if (desc == nullptr)
        return true;
    const uint32_t inSlotParamIdx = index;
    const uint32_t inSlotId = slot;
    if (internal)
    {
        if (index < desc->GetInternalParamCount())
            return false;
        VELMORA_LOG("parameters", CLog::kError, "InstrumentParamDescProxy: out of range internal param index ",
                    VELMORA_LOG_VALUE(inSlotParamIdx), VELMORA_LOG_VALUE(inSlotId));
        return true;
    }
    if (index < desc->GetVstParamCount())
        return false;
    VELMORA_LOG("parameters", CLog::kError, "InstrumentParamDescProxy: out of range vst param index ",
                VELMORA_LOG_VALUE(inSlotParamIdx), VELMORA_LOG_VALUE(inSlotId));
    return true;
}

bool InstrumentParamDescProxy::FindParamIdByName(uint32_t slot, const std::string& name, uint32_t& localId) const
{
    const InstrumentParamDesc* desc = Find(slot);
    return desc != nullptr && desc->FindParamIdByName(name, localId);
}

std::optional<uint32_t> InstrumentParamDescProxy::FindParamIndexByName(uint32_t slot, const std::string& name) const
{
    const InstrumentParamDesc* desc = Find(slot);
    if (desc == nullptr)
        return std::nullopt;
    return desc->FindParamIndexByName(name);
}

// Turns "_Slot2_Cutoff" into slot 2 and "Cutoff"; a local id of 7 then gives 2000007. The id is
// written only on success.
bool InstrumentParamDescProxy::GetParamIdFromName(const std::string& name, uint32_t& id) const
{
    uint32_t slot = 0;
    std::string localName = name;
    if (name.rfind(kSlotPrefix, 0) == 0)
    {
        // "_Slot" + decimal number + "_" + name; anything else is looked up whole in slot 0.
        const char* first = name.data() + kSlotPrefix.size();
        const char* last = name.data() + name.size();
        unsigned long number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        // The test against last must come before reading *end, as the digits may run to the end of
        // the name. A number too large for from_chars sets error and so falls back to the whole
        // name in slot 0.
        if (error == std::errc() && end != last && *end == '_' && number < ParamIds::kSlotCount)
        {
            slot = static_cast<uint32_t>(number);
            localName.assign(end + 1, last);
        }
        else if (error == std::errc() && end != last && *end == '_')
        {
            return false; // a well-formed prefix naming a slot that does not exist
        }
    }
    uint32_t localId = 0;
    if (!FindParamIdByName(slot, localName, localId))
        return false;
    id = ParamIds::LocalIdToParamId(slot, localId);
    return true;
}

bool InstrumentParamDescProxy::GetParamIdFromEngineIndex(uint32_t slot, int32_t engineIndex, uint32_t& id) const
{
    const InstrumentParamDesc* desc = Find(slot);
    if (desc == nullptr)
        return false;
    // The local id is split into kind and index, checked against the slot's counts, then rebuilt
    // as a full id. Only the range failure writes kNoParam; the earlier failures leave id
    // untouched, so callers must test the result.
    const std::optional<uint32_t> localId = desc->FindLocalIdByEngineIndex(engineIndex);
    if (!localId)
        return false;
    const bool internal = InternalParamIds::IsInternalParam(*localId);
    const uint32_t index = InternalParamIds::GetParamIndex(*localId);
    if (IsParamIndexOutOfRange(slot, index, internal))
    {
        id = ParamIds::kNoParam;
        return false;
    }
    id = ParamIds::MakeParamId(slot, index, internal);
    return true;
}

uint32_t InstrumentParamDescProxy::GetFirstMIDICCHelperVstIndex() const
{
    // No helpers is an answer, not an error: the audio thread asks every block.
    const InstrumentParamDesc* desc = Find(0);
    const std::optional<uint32_t> first = desc != nullptr ? desc->FindFirstMIDICCHelperVstIndex() : std::nullopt;
    return first ? *first : ParamIds::kNoParam;
}

bool InstrumentParamDescProxy::IsInMidiCCHelperRange(uint32_t firstHelper, uint32_t id)
{
    // With a first helper of 500, ids 500 to 2579 match: 16 channels times 130 controllers make
    // 2080 helpers.
    return ParamIds::IsInMidiCCHelperRange(firstHelper, id);
}

int32_t InstrumentParamDescProxy::FindHostControllerParam(int32_t controller, uint32_t& id) const
{
    const InstrumentParamDesc* desc = Find(0);
    if (desc == nullptr)
        return 1;
    const auto& controllers = desc->GetHostControllerMap();
    const auto it = controllers.find(controller);
    if (it == controllers.end())
    {
        CLog::GetInstance()->Log(
            "midi", CLog::kInfo,
            "BaseController::getMidiControllerAssignment : VST reserved not defined in parameter for steinberg id",
            controller);
        return 1;
    }
    // Slot 0 adds nothing to a local id, so the stored id needs no conversion. On a result of 1,
    // id keeps its old value.
    id = it->second;
    return 0;
}

int32_t InstrumentParamDescProxy::GetMidiControllerAssignment(int32_t channel, int32_t controller, uint32_t& id) const
{
    const InstrumentParamDesc* desc = Find(0);
    if (desc == nullptr)
        return 1;
    const auto& controllers = desc->GetChannelControllerMap();
    // The key is the exact pair of channel and controller. A missing pair is not logged, unlike in
    // FindHostControllerParam.
    const auto it = controllers.find({channel, controller});
    if (it == controllers.end())
        return 1;
    id = it->second;
    return 0;
}

// The reverse of the parsing in GetParamIdFromName. The slot is not range-checked: slot 3 yields a
// "_Slot3_" name which that method refuses.
std::string InstrumentParamDescProxy::MakeSlotParamName(uint32_t slot, const std::string& name)
{
    return slot == 0 ? name : kSlotPrefix + std::to_string(slot) + "_" + name;
}
}
