// The read side of the mapping manager: which mappings a parameter takes part in.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/MappingColumns.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <cmath>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
using MappingColumns::MacroFamilyName;
using MappingColumns::SlotOf;
using MappingColumns::Column;
constexpr const char* kChannel = "parameters";

int32_t Offset(int32_t stored, uint32_t slot)
{
    return static_cast<int32_t>(static_cast<uint32_t>(stored) + slot * ParamIds::kSlotStride);
}

}

bool ParamMappingMgr::ResolveColumn(int32_t id, const MappableSource& entry, int32_t mapping,
                                    int32_t& destination) const
{
    if (mapping < 0 || mapping >= entry.nbMapping)
        return false;
    const uint32_t sourceSlot = entry.mappedSlot < 0 ? mWorkingSlot : static_cast<uint32_t>(entry.mappedSlot);
    if (sourceSlot >= kSlotCount)
        return false;
    const auto found = mSlots[sourceSlot].families.find(entry.family);
    if (found == mSlots[sourceSlot].families.end())
        return false;
    const SlotFamily& family = found->second;
    int32_t seen = 0;
    for (std::size_t j = 0; j < family.selectorSources.size() && j < family.selectorParams.size(); ++j)
    {
        if (family.selectorSources[j] != id)
            continue;
        if (seen++ != mapping)
            continue;
        const int32_t stored = SelectorValue(family.selectorParams[j]);
        if (stored == kNoMappingParam)
        {
            destination = kNoMappingParam;
            return false;
        }
        const MappingFamily* record = FindFamily(entry.family);
        const int32_t destSlot = record != nullptr ? record->destSlot : kDestSlotCurrent;
        if (destSlot == kDestSlotAny)
            destination = stored;
        else
            destination = Offset(stored, destSlot == kDestSlotCurrent ? sourceSlot : static_cast<uint32_t>(destSlot));
        return destination != kNoMappingParam;
    }
    return false;
}

bool ParamMappingMgr::FindMappingFamily(int32_t id, int32_t& destination) const
{
    if (mWorkingSlot >= kSlotCount)
        return false;
    for (const SlotMappings& mappings : mSlots)
    {
        const auto it = mappings.sources.find(id);
        if (it == mappings.sources.end() || it->second.nbMapping > 1)
            continue;
        return ResolveColumn(id, it->second, 0, destination);
    }
    return false;
}

bool ParamMappingMgr::GetMappingDestination(int32_t id, int32_t& destination, int32_t mapping) const
{
    if (mWorkingSlot >= kSlotCount)
        return false;
    for (const SlotMappings& mappings : mSlots)
    {
        const auto it = mappings.sources.find(id);
        if (it != mappings.sources.end())
            return ResolveColumn(id, it->second, mapping, destination);
    }
    return false;
}

std::vector<int32_t> ParamMappingMgr::GetMappablesOfMapped(int32_t destination) const
{
    std::vector<int32_t> result;
    const uint32_t slot = SlotOf(destination);
    if (destination == kNoMappingParam || slot >= kSlotCount)
        return result;
    for (const auto& [id, entry] : mSlots[slot].sources)
    {
        for (int32_t k = 0; k < entry.nbMapping; ++k)
        {
            int32_t found = kNoMappingParam;
            if (GetMappingDestination(id, found, k) && found == destination)
                result.push_back(id);
        }
    }
    return result;
}

void ParamMappingMgr::GetAllMappablesAndAmountsForMapped(int32_t destination, std::vector<MappableAmount>& list) const
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        for (const auto& [name, family] : mSlots[i].families)
        {
            const MappingFamily* record = FindFamily(name);
            if (record == nullptr)
            {
                VELMORA_LOG(kChannel, CLog::kDebug, "Can't find mapping family ", name);
                continue;
            }
            for (std::size_t j = 0; j < family.selectorParams.size(); ++j)
            {
                const int32_t source = Column(family.selectorSources, j);
                if (record->kind == MappingFamily::kPerSlot)
                {
                    const auto it = mSlots[0].sources.find(source);
                    if (it == mSlots[0].sources.end())
                        continue;
                    const int32_t mapped = it->second.mappedSlot < 0 ? int32_t(i) : it->second.mappedSlot;
                    if (mapped != static_cast<int32_t>(mCurrentSlot))
                        continue;
                }
                int32_t target = SelectorValue(family.selectorParams[j]);
                if (target != kNoMappingParam && record->destSlot != kDestSlotAny)
                    target = Offset(target, record->destSlot == kDestSlotCurrent ? i : uint32_t(record->destSlot));
                if (target != destination)
                    continue;
                MappableAmount amount;
                amount.source = source;
                amount.sourceValue = -1.0f;
                amount.baseValueParam = Column(family.baseValueParams, j);
                amount.totalValueParam = Column(family.totalValueParams, j);
                amount.minValueParam = Column(family.minValueParams, j);
                amount.maxValueParam = Column(family.maxValueParams, j);
                amount.amountParam = Column(family.amountParams, j);
                if (!family.envelopes.empty())
                    amount.envelope = family.envelopes.at(j);
                list.push_back(std::move(amount));
            }
        }
    }
}

bool ParamMappingMgr::FindMappingForParam(const std::string& mappingParam, int32_t& source, uint32_t slot) const
{
    for (const SlotMappings& mappings : mSlots)
    {
        for (const auto& [id, entry] : mappings.sources)
        {
            const uint32_t target = entry.mappedSlot < 0 ? mWorkingSlot : static_cast<uint32_t>(entry.mappedSlot);
            if (target == slot && entry.mappingParam == mappingParam)
            {
                source = id;
                return true;
            }
        }
    }
    return false;
}

bool ParamMappingMgr::GetMappingRecord(int32_t source, int32_t mapping, int32_t& selector,
                                       MappableAmount& record) const
{
    if (mWorkingSlot >= kSlotCount)
        return false;
    const MappableSource* entry = FindSource(source);
    if (entry == nullptr || mapping < 0 || mapping >= entry->nbMapping)
        return false;
    const auto found = mSlots[mWorkingSlot].families.find(entry->family);
    if (found == mSlots[mWorkingSlot].families.end())
        return false;
    const SlotFamily& family = found->second;
    int32_t seen = 0;
    for (std::size_t j = 0; j < family.selectorSources.size(); ++j)
    {
        if (family.selectorSources[j] != source || seen++ != mapping)
            continue;
        selector = Column(family.selectorParams, j);
        record.source = family.selectorSources[j];
        if (j >= family.amountParams.size())
        {
            record.amountParam = kNoMappingParam;
            return true;
        }
        record.baseValueParam = Column(family.baseValueParams, j);
        record.totalValueParam = Column(family.totalValueParams, j);
        record.minValueParam = Column(family.minValueParams, j);
        record.maxValueParam = Column(family.maxValueParams, j);
        record.amountParam = Column(family.amountParams, j);
        if (family.envelopes.empty())
            record.envelope = MappingEnvelopeParams{};
        else if (j < family.envelopes.size())
            record.envelope = family.envelopes[j];
        else
            return false;
        return true;
    }
    return false;
}

bool ParamMappingMgr::GetFirstTotalValueParam(int32_t source, int32_t& totalValueParam) const
{
    if (mWorkingSlot >= kSlotCount)
        return false;
    const MappableSource* entry = FindSource(source);
    if (entry == nullptr)
        return false;
    const uint32_t slot = entry->mappedSlot < 0 ? mWorkingSlot : static_cast<uint32_t>(entry->mappedSlot);
    if (slot >= kSlotCount)
        return false;
    const auto found = mSlots[slot].families.find(entry->family);
    if (found == mSlots[slot].families.end())
        return false;
    const SlotFamily& family = found->second;
    for (std::size_t j = 0; j < family.selectorSources.size(); ++j)
    {
        if (family.selectorSources[j] == source)
        {
            totalValueParam = Column(family.totalValueParams, j);
            return true;
        }
    }
    return false;
}

bool ParamMappingMgr::IsMappedToMacro(int32_t source) const
{
    if (FindSource(source) == nullptr)
        return false;
    int32_t destination = kNoMappingParam;
    GetMappingDestination(source, destination, 0);
    return destination != kNoMappingParam && NbMapping(destination) > 1;
}

bool ParamMappingMgr::IsMappedToNonMappable(int32_t source) const
{
    if (FindSource(source) == nullptr)
        return false;
    int32_t destination = kNoMappingParam;
    GetMappingDestination(source, destination, 0);
    if (destination == kNoMappingParam)
        return mCurrentSlot == 0;
    return !IsMappable(destination);
}

bool ParamMappingMgr::IsMappedToListParam(int32_t source) const
{
    int32_t destination = kNoMappingParam;
    if (!GetMappingDestination(source, destination, 0) || destination == kNoMappingParam)
        return false;
    return Descriptor(destination).GetItemCount() > 1;
}

bool ParamMappingMgr::GetMacroNumber(int32_t id, int32_t& number) const
{
    // Bounded: a chain that loops back ends here instead of spinning.
    for (int step = 0; step <= kMaxChainDepth && id != kNoMappingParam; ++step)
    {
        const uint32_t slot = SlotOf(id);
        if (slot < kSlotCount)
        {
            const std::vector<int32_t>& macros = mSlots[slot].macroParams;
            const auto it = std::find(macros.begin(), macros.end(), id);
            if (it != macros.end())
            {
                number = static_cast<int32_t>(it - macros.begin()) + 1;
                return true;
            }
        }
        int32_t next = kNoMappingParam;
        if (!FindMappingFamily(id, next))
            return false;
        id = next;
    }
    return false;
}

int32_t ParamMappingMgr::GetCurrentMappingPage(int32_t kind) const
{
    switch (kind)
    {
    case MappingFamily::kSingleList:
        return 0;
    case MappingFamily::kPerInstrument:
        return mWorkingSlot < kSlotCount ? mSlots[mWorkingSlot].instrumentId : int32_t(kMappingInstrumentCount);
    case MappingFamily::kPerSlot:
        return static_cast<int32_t>(mWorkingSlot);
    default:
        VELMORA_LOG(kChannel, CLog::kError, "unknown param mapping type", kind);
        throw std::out_of_range("unknown param mapping type" + std::to_string(kind));
    }
}

int32_t ParamMappingMgr::GetSelectedMacro() const
{
    const int32_t edited = ReservedId("Macro Edited");
    const ParamInterface* param =
        edited != kNoMappingParam ? mParamManager.GetParamInterface(static_cast<uint32_t>(edited)) : nullptr;
    if (param == nullptr)
        return -1;
    return ValueIndex(param->GetItemCount(), Value(edited));
}

std::vector<HardwareMappingEntry> ParamMappingMgr::ListHardwareMappings() const
{
    std::vector<HardwareMappingEntry> rows;
    if (mWorkingSlot >= kSlotCount)
        return rows;
    for (const auto& [name, family] : mSlots[mWorkingSlot].families)
    {
        if (name == "__Mapped__")
            continue;
        const bool hardware = name == "__HW_Mapped__";
        int32_t index = 0;
        for (std::size_t j = 0; j < family.selectorParams.size(); ++j)
        {
            const int32_t source = Column(family.selectorSources, j);
            if (!hardware)
            {
                rows.push_back({source, SelectorValue(family.selectorParams[j]), kNoMappingParam, int32_t(j)});
                continue;
            }
            index = (j > 0 && source != kNoMappingParam && family.selectorSources[j - 1] == source) ? index + 1 : 0;
            int32_t target = kNoMappingParam;
            FindMappingFamily(source, target);
            if (target == kNoMappingParam)
            {
                rows.push_back({source, kNoMappingParam, kNoMappingParam, index});
                continue;
            }
            int32_t second = kNoMappingParam;
            FindMappingFamily(target, second);
            rows.push_back({source, target, second, index});
        }
    }
    return rows;
}

int32_t ParamMappingMgr::ValueIndex(std::size_t n, float value)
{
    if (n == 0)
        return 0;
    const float scaled = std::trunc(static_cast<float>(n) * value);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= static_cast<float>(n - 1) ? static_cast<int32_t>(n - 1) : static_cast<int32_t>(scaled);
}

bool ParamMappingMgr::AnyMacroSelector(int32_t macroIndex, bool (*test)(int32_t stored)) const
{
    if (mCurrentSlot >= kSlotCount || macroIndex < 0 ||
        static_cast<std::size_t>(macroIndex) >= mSlots[mCurrentSlot].macroParams.size())
        return false;
    const auto found = mSlots[mCurrentSlot].families.find(MacroFamilyName(macroIndex));
    if (found == mSlots[mCurrentSlot].families.end())
        return false;
    for (int32_t selector : found->second.selectorParams)
    {
        if (test(SelectorValue(selector)))
            return true;
    }
    return false;
}

bool ParamMappingMgr::IsMacroMapped(int32_t macroIndex) const
{
    return AnyMacroSelector(macroIndex, [](int32_t stored) { return stored != kNoMappingParam; });
}

bool ParamMappingMgr::IsMacroMappedToInternal(int32_t macroIndex) const
{
    return AnyMacroSelector(macroIndex, [](int32_t stored) { return stored < 0 && stored != kNoMappingParam; });
}

bool ParamMappingMgr::GetSelectedMacroFamily(SlotFamily& out) const
{
    if (mCurrentSlot >= kSlotCount)
        return false;
    const auto found = mSlots[mCurrentSlot].families.find(MacroFamilyName(GetSelectedMacro()));
    if (found == mSlots[mCurrentSlot].families.end())
        return false;
    out = found->second;
    return true;
}

bool ParamMappingMgr::GetSelectedMacroFamilyOfMainSlot(SlotFamily& out) const
{
    const auto found = mSlots[0].families.find(MacroFamilyName(GetSelectedMacro()));
    if (found == mSlots[0].families.end())
        return false;
    out = found->second;
    return true;
}

std::pair<std::string, MappingEnvelope> ParamMappingMgr::ResolveConditions(const MappingDestination& destination,
                                                                          uint32_t slot) const
{
    std::pair<std::string, MappingEnvelope> target{destination.name, destination.envelope};
    const auto lookUp = [&](const std::string& name) {
        const int32_t id = ResolveName(name, slot);
        if (id == kNoMappingParam)
            CLog::GetInstance()->Log(kChannel, CLog::kError, "ParamMappingMgr: Can't find parameter '", name,
                                     "' in slot ", slot);
        return id;
    };
    const auto index = [&](int32_t id) {
        const ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(id));
        return ValueIndex(param != nullptr ? param->GetItemCount() : 0, Value(id));
    };
    const auto holdsSample = [&](int32_t id) {
        const ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(id));
        const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
        if (value == nullptr || value->IsFloat())
            return false;
        const auto* bytes = static_cast<const unsigned char*>(value->GetData());
        return std::any_of(bytes, bytes + value->GetSize(), [](unsigned char b) { return b != 0; });
    };
    const auto set = [](float field) { return field != kMappingUnset; };

    for (const MappingCondition& condition : destination.conditions)
    {
        if (condition.ifParam == "1")
            return {condition.param, condition.envelope};
        const int32_t first = lookUp(condition.ifParam);
        if (first == kNoMappingParam)
            return target;
        const float v = Value(first);
        bool result = true;
        if (condition.sampleActive)
            result = holdsSample(first);
        else if (set(condition.discreteValue))
            result = index(first) == int32_t(condition.discreteValue);
        else if (set(condition.notDiscreteValue))
            result = index(first) != int32_t(condition.notDiscreteValue);
        else if (set(condition.value))
            result = v == condition.value;
        else if (set(condition.greaterThan))
            result = v >= condition.greaterThan;
        else if (set(condition.lessThan))
            result = v <= condition.lessThan;

        if (!condition.andIf.empty())
        {
            const int32_t second = lookUp(condition.andIf);
            if (second != kNoMappingParam)
            {
                const float w = Value(second);
                if (set(condition.andGreaterThan))
                    result = result && w >= condition.andGreaterThan;
                else if (set(condition.andLessThan))
                    result = result && w <= condition.andLessThan;
                else if (set(condition.andDiscreteValue))
                    result = result && index(second) == int32_t(condition.andDiscreteValue);
                else if (set(condition.andNotDiscreteValue))
                    result = result && index(second) != int32_t(condition.andNotDiscreteValue);
                else if (set(condition.andValue))
                    result = result && w == condition.andValue;
                else if (set(condition.andNotValue))
                    result = result && w != condition.andNotValue;

                if (!condition.and2If.empty())
                {
                    const int32_t third = lookUp(condition.and2If);
                    if (third != kNoMappingParam)
                    {
                        const float u = Value(third);
                        bool holds = true;
                        if (set(condition.and2DiscreteValue))
                            holds = index(third) == int32_t(condition.and2DiscreteValue);
                        else if (set(condition.and2NotDiscreteValue))
                            holds = index(third) != int32_t(condition.and2NotDiscreteValue);
                        else if (set(condition.and2Value))
                            holds = u == condition.and2Value;
                        else if (set(condition.and2NotValue))
                            holds = u != condition.and2NotValue;
                        result = result && holds;
                    }
                }
            }
        }
        if (result)
            return {condition.param, condition.envelope};
        if (!condition.elseParam.empty())
            return {condition.elseParam, condition.envelope};
    }
    return target;
}
}
