// How the mapping manager names mappings: display texts of destinations, the list a selector
// offers, the console dump, and whether a stored preset holds mappings.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/MappingColumns.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
using MappingColumns::SlotOf;
// Slot 0 names are stored bare, so the prefix is empty there. Slot 1 gives "_Slot1_", which in
// front of "__Macro1" makes "_Slot1___Macro1".
std::string SlotPrefix(uint32_t slot)
{
    return slot == 0 ? std::string() : "_Slot" + std::to_string(slot) + "_";
}

// The first four bytes of a stored data value as a signed integer, when there are four.
bool StoredSelector(const VeziVarozedOra::PresetData& preset, const std::string& name, int32_t& value)
{
    const auto it = preset.mStringValues.find(name);
    // A missing name or a value under four bytes leaves the output untouched and returns false, so
    // callers set it to kNoMappingParam first.
    if (it == preset.mStringValues.end() || it->second.size() < sizeof(int32_t))
        return false;
    std::memcpy(&value, it->second.data(), sizeof(value));
    return true;
}
}

// Picks the name by precedence: the text held by a parameter in the names list, then the first
// display rule that holds, then, for a source of one mapping, the name of what it drives, then a
// macro's own name, else the descriptor's display name. It calls itself along chained mappings.
// The name is overwritten but the prefix is appended to, so the caller must start with an empty
// prefix.
void ParamMappingMgr::DisplayName(int32_t id, std::string& name, std::string& prefix, int depth) const
{
    const ParameterDescriptor& descriptor = Descriptor(id);
    name = descriptor.mDisplayName;
    const uint32_t slot = SlotOf(id);
    if (slot >= kSlotCount)
        return;
    const int32_t instrument = mSlots[slot].instrumentId;
    // Checked before the lists are indexed. The negative test comes first because the cast would
    // turn -1 into a huge index.
    if (instrument < 0 || static_cast<std::size_t>(instrument) >= kMappingInstrumentCount)
        throw std::out_of_range("invalid array<T, N> subscript");
    const InstrumentMappingLists& lists = mInstrumentLists[instrument];

    const MappingDisplay* rule = nullptr;
    for (const MappingDisplay& display : lists.displays)
    {
        if (display.param != descriptor.mName)
            continue;
        // A rule without a condition holds at once, and the first rule that holds ends the search,
        // so a general rule placed before a conditional one for the same parameter hides it.
        bool holds = display.condParam.empty();
        if (!holds)
        {
            const int32_t condition = ResolveName(display.condParam, slot);
            const ParamInterface* param =
                condition != kNoMappingParam ? mParamManager.GetParamInterface(uint32_t(condition)) : nullptr;
            // The condition compares item indexes, not raw values: with 4 items a value of 0.5
            // gives index 2. A condition parameter that is unknown or not a list makes the rule
            // fail.
            holds = param != nullptr && param->IsList() &&
                    display.condDiscreteValue == ValueIndex(param->GetItemCount(), Value(condition));
        }
        if (holds)
        {
            rule = &display;
            break;
        }
    }

    // Set as soon as an entry names this parameter, even if its text holder has no value. The
    // display rule is then skipped too, and naming goes on with the mapping steps below.
    bool namesEntry = false;
    for (const MappingParamName& entry : lists.names)
    {
        if (ResolveName(entry.name, slot) != id)
            continue;
        namesEntry = true;
        const int32_t holder = ResolveName(entry.displayParamName, slot);
        const ParamInterface* param = holder != kNoMappingParam ? mParamManager.GetParamInterface(uint32_t(holder)) : nullptr;
        if (param != nullptr && param->GetValue() != nullptr)
        {
            const ParamValue* value = param->GetValue();
            // The length comes from the value itself, so the text needs no terminator.
            name.assign(static_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetSize()));
            return;
        }
        break;
    }
    if (!namesEntry && rule != nullptr)
    {
        name = rule->displayName;
        return;
    }
    if (!descriptor.HasMappingRole(ParameterDescriptor::kMappable))
        return;
    const auto found = mSlots[slot].sources.find(id);
    if (found == mSlots[slot].sources.end())
        return;
    const MappableSource& source = found->second;
    // A source of fewer than two mappings is shown as its destination. With no destination, or
    // once depth reaches kMaxChainDepth, the name becomes empty, which GetMappableDestinations
    // takes as a reason to leave the entry out. The depth limit also ends the recursion if the
    // mappings form a loop.
    if (source.nbMapping < 2)
    {
        int32_t destination = kNoMappingParam;
        if (!GetMappingDestination(id, destination, 0) || depth >= kMaxChainDepth)
        {
            name.clear();
            return;
        }
        const MappingFamily* family = FindFamily(source.family);
        const uint32_t destinationSlot = SlotOf(destination);
        // Appended before the recursive call, so the prefixes of a chain read from the outermost
        // source inwards.
        if (family != nullptr && !family->slotPrefixes.empty() && destinationSlot < kSlotCount)
            prefix += family->slotPrefixes[0][destinationSlot];
        DisplayName(destination, name, prefix, depth + 1);
        return;
    }
    // Macros are looked up in the working slot only. A source belonging to another slot is not
    // found there and keeps its descriptor's name, as does a macro whose stored name is empty.
    if (mWorkingSlot < kSlotCount)
    {
        const std::vector<int32_t>& macros = mSlots[mWorkingSlot].macroParams;
        const auto it = std::find(macros.begin(), macros.end(), id);
        if (it != macros.end())
        {
            const std::size_t index = std::size_t(it - macros.begin());
            if (index < mSlots[mWorkingSlot].macroNames.size() && !mSlots[mWorkingSlot].macroNames[index].empty())
                name = mSlots[mWorkingSlot].macroNames[index];
        }
    }
}

std::string ParamMappingMgr::GetMappingDisplayName(int32_t id, bool withPrefix) const
{
    if (id == kNoMappingParam)
        return {};
    std::string name;
    std::string prefix;
    DisplayName(id, name, prefix, 0);
    // Without the flag the collected prefix is dropped. With it, an empty name stays empty instead
    // of returning a lone prefix, so callers can test for "nothing to show".
    if (!withPrefix)
        return name;
    return name.empty() ? std::string() : prefix + name;
}

std::vector<MappableDestinationEntry> ParamMappingMgr::GetMappableDestinations(const std::string& sourceName,
                                                                             bool withPrefix) const
{
    std::vector<MappableDestinationEntry> entries;
    if (mWorkingSlot >= kSlotCount)
        return entries;
    // The source is always resolved in slot 0, while its destinations may be resolved in another
    // slot below.
    const int32_t sourceId = ResolveName(sourceName, 0);
    const MappableSource* source = sourceId != kNoMappingParam ? FindSource(sourceId) : nullptr;
    const MappingFamily* family = source != nullptr ? FindFamily(source->family) : nullptr;
    if (family == nullptr)
        return entries;
    const int32_t page = GetCurrentMappingPage(family->kind);
    if (page < 0 || static_cast<std::size_t>(page) >= family->destinations.size())
        return entries;
    // A copy, because the working slot's extra destinations are appended to it and the family's
    // own list must stay unchanged.
    MappingDestinationList list = family->destinations[page];
    const auto extra = mSlots[mWorkingSlot].families.find(family->name);
    if (extra != mSlots[mWorkingSlot].families.end())
    {
        for (const std::string& name : extra->second.extraDestinations)
        {
            MappingDestination destination;
            destination.name = name;
            list.push_back(std::move(destination));
        }
    }
    for (const MappingDestination& destination : list)
    {
        if (!destination.selectable || destination.name == "-")
            continue;
        // The source's mappedSlot applies first, or the working slot when it is negative. A family
        // destSlot other than kDestSlotCurrent overrides both, and kDestSlotAny then becomes the
        // source's own slot. With working slot 1, mappedSlot -1 and kDestSlotCurrent, names
        // resolve in slot 1.
        int32_t target = source->mappedSlot < 0 ? int32_t(mWorkingSlot) : source->mappedSlot;
        if (family->destSlot != kDestSlotCurrent)
            target = family->destSlot;
        if (target == kDestSlotAny)
            target = int32_t(SlotOf(sourceId));
        if (target < 0 || target >= int32_t(kSlotCount))
            continue;
        const int32_t id = ResolveName(destination.name, uint32_t(target));
        if (id == kNoMappingParam)
            continue;
        const std::string name = GetMappingDisplayName(id, withPrefix);
        if (name.empty())
            continue;
        // The family's prefix for the target slot goes in front of any prefix the name already
        // gathered through its chain.
        const std::string prefix = withPrefix && !family->slotPrefixes.empty() ? family->slotPrefixes[0][target] : "";
        const int32_t part = IsMappable(id) ? Descriptor(id).mMappedSlot : 0;
        entries.push_back({part, destination.name, prefix + name});
    }
    return entries;
}

void ParamMappingMgr::DumpParam(int32_t id) const
{
    const ParameterDescriptor& descriptor = Descriptor(id);
    std::cout << "ParamName: " << descriptor.mName << " mappable : " << (IsMappable(id) ? 1 : 0) << "\n";
    int32_t mapped = kNoMappingParam;
    if (!FindMappingFamily(id, mapped) || mapped == kNoMappingParam)
        return;
    const ParameterDescriptor& target = Descriptor(mapped);
    std::cout << "Mapped: " << target.mName << "\n";
    std::cout << "Mapped - NbMapping: " << target.mNbMappings << "\n";
    std::cout << "Mapped - Mappable:" << (IsMappable(mapped) ? 1 : 0) << "\n";
    if (!IsMappable(mapped))
        return;
    int32_t second = kNoMappingParam;
    if (FindMappingFamily(mapped, second) && second != kNoMappingParam)
        std::cout << "MappedMapped: " << Descriptor(second).mName << "\n";
    else
        std::cout << "MappedMapped: NONE\n";
}

// A macro value above zero counts by itself, even when none of its 32 selectors holds a
// destination. Macros and mappings are numbered from 1 in the stored names, as in
// "_Slot1_Macro1_Mapped1".
bool ParamMappingMgr::PresetHasMacroMappings(const VeziVarozedOra::PresetData& preset, uint32_t slot)
{
    const std::string prefix = SlotPrefix(slot);
    for (int macro = 1; macro <= 4; ++macro)
    {
        const auto value = preset.FindValue(prefix + "__Macro" + std::to_string(macro));
        if (value && *value > 0.0f)
            return true;
        for (int mapping = 1; mapping <= 32; ++mapping)
        {
            int32_t stored = kNoMappingParam;
            if (StoredSelector(preset, prefix + "Macro" + std::to_string(macro) + "_Mapped" + std::to_string(mapping),
                               stored) &&
                stored != kNoMappingParam)
                return true;
        }
    }
    return false;
}

bool ParamMappingMgr::PresetHasHardwareMappings(const VeziVarozedOra::PresetData& preset, uint32_t slot)
{
    // Slot 0 is answered without looking at the preset. For slots 1 and 2 the stored names count
    // from 0 to 19.
    if (slot != 1 && slot != 2)
        return false;
    const std::string prefix = SlotPrefix(slot);
    for (int i = 0; i < 20; ++i)
    {
        int32_t stored = kNoMappingParam;
        if (StoredSelector(preset, prefix + "__HW_Mapped__" + std::to_string(i), stored) && stored != kNoMappingParam)
            return true;
    }
    return false;
}
}
