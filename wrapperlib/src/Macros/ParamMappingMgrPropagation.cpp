// How mapping sources move their destinations: the message-thread operations that write the
// parameters, and the publication of the tables the audio thread computes from.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/MappingColumns.h"
#include "wrapperlib/src/Macros/MappingCurve.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <set>

namespace Velmora::WrapperLib
{
namespace
{
using MappingColumns::SlotOf;
constexpr const char* kChannel = "parameters";

bool InPartSlot(int32_t id)
{
    return (static_cast<uint32_t>(id) & 0x7FFFFFFFu) > 999999u;
}

bool IsDirect(const MappableAmount& column)
{
    return column.source != kNoMappingParam && column.amountParam == kNoMappingParam;
}

bool IsAmount(const MappableAmount& column)
{
    return column.source != kNoMappingParam && column.amountParam != kNoMappingParam;
}
}

float ParamMappingMgr::ComputeMappingContribution(const MappableAmount& column, int32_t destination) const
{
    float x = column.sourceValue;
    if (x == -1.0f || std::isnan(x))
        x = Value(column.source);
    const std::size_t points = std::min(column.envelope.xParams.size(), column.envelope.yParams.size());
    return MappingCurve::Contribution(destination, IsDiscreteToggle(destination), column.source, x,
                                      column.amountParam, column.envelope.stepParam, column.envelope.xParams.data(),
                                      column.envelope.yParams.data(), points,
                                      [this](int32_t id) { return Value(id); });
}

void ParamMappingMgr::ApplyMacroValue(uint32_t kind, int32_t destination, float base)
{
    EditScope scope(*this);
    ApplyChained(kind, destination, base, kNoMappingParam);
}

bool ParamMappingMgr::Chains(int32_t id) const
{
    // Part-slot macros pass their move on to their own destinations; main-slot macros do not.
    return NbMapping(id) > 1 && InPartSlot(id);
}

std::vector<int32_t> ParamMappingMgr::ChainOrder(const std::vector<int32_t>& roots, int32_t excluded) const
{
    // Depth first with a visited set: each parameter is reached once however many paths lead to
    // it, and a path back to one already reached (a stored loop) ends there. The reversed
    // post-order puts every destination after all the chained parameters that feed it, and keeps
    // roots and mappings in their order where nothing ties them.
    std::set<int32_t> seen;
    if (excluded != kNoMappingParam)
        seen.insert(excluded);
    std::vector<int32_t> postOrder;
    struct Frame
    {
        int32_t node;
        int32_t next; // mappings left to visit, counted down
    };
    std::vector<Frame> stack;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
    {
        if (*root == kNoMappingParam || !seen.insert(*root).second)
            continue;
        stack.push_back({*root, Chains(*root) ? NbMapping(*root) : 0});
        while (!stack.empty())
        {
            if (stack.back().next > 0)
            {
                const int32_t node = stack.back().node;
                const int32_t mapping = --stack.back().next;
                int32_t child = kNoMappingParam;
                if (GetMappingDestination(node, child, mapping) && child != kNoMappingParam &&
                    seen.insert(child).second)
                    stack.push_back({child, Chains(child) ? NbMapping(child) : 0});
                continue;
            }
            postOrder.push_back(stack.back().node);
            stack.pop_back();
        }
    }
    std::reverse(postOrder.begin(), postOrder.end());
    return postOrder;
}

void ParamMappingMgr::ApplyChained(uint32_t kind, int32_t destination, float base, int32_t excluded)
{
    for (const int32_t node : ChainOrder({destination}, excluded))
    {
        if (node == destination)
            ApplyMacroValueOnce(kind, node, base);
        else
            ApplyMacroValueOnce(2, node, FindOrAddBaseValue(node, Value(node)));
    }
}

void ParamMappingMgr::ApplyMacroValueOnce(uint32_t kind, int32_t destination, float base)
{
    if (destination == kNoMappingParam)
        return;
    mMappingsChanged = true;
    std::vector<MappableAmount> columns;
    GetAllMappablesAndAmountsForMapped(destination, columns);
    float sum = 0.0f;
    for (const MappableAmount& column : columns)
        sum += ComputeMappingContribution(column, destination);
    const float result = MappingCurve::ClampUnit(base + sum);
    SetBaseValue(destination, base);
    SyncDirectSources(columns, destination, base, result);
    SyncMappingMirrors(columns, destination, base, result);
    if (kind == 0 || kind >= 10)
        Write(9, destination, result);
}

void ParamMappingMgr::SyncDirectSources(const std::vector<MappableAmount>& list, int32_t destination, float base,
                                        float result)
{
    for (const MappableAmount& column : list)
    {
        if (!IsDirect(column))
            continue;
        Write(8, column.source, base);
        for (int32_t other : GetMappablesOfMapped(column.source))
        {
            Write(8, other, base);
            int32_t total = kNoMappingParam;
            if (GetFirstTotalValueParam(other, total))
                Write(8, total, result);
        }
    }
    Write(8, destination, result);
}

void ParamMappingMgr::SyncMappingMirrors(const std::vector<MappableAmount>& list, int32_t destination, float base,
                                         float result)
{
    for (const MappableAmount& column : list)
    {
        if (!IsAmount(column))
            continue;
        Write(8, column.baseValueParam, base);
        Write(8, column.totalValueParam, result);
        Write(8, destination, result);
        Write(8, column.minValueParam, base);
        Write(8, column.maxValueParam, base + MappingCurve::Amount(Value(column.amountParam)));
    }
}

void ParamMappingMgr::ApplyMacroChange(int32_t macro, float value)
{
    const int32_t mappings = NbMapping(macro);
    if (mappings <= 1)
        return;
    EditScope scope(*this);
    Write(8, macro, value);
    std::vector<int32_t> destinations;
    for (int32_t i = 0; i < mappings; ++i)
    {
        int32_t destination = kNoMappingParam;
        if (GetMappingDestination(macro, destination, i))
            destinations.push_back(destination);
    }
    for (const int32_t node : ChainOrder(destinations, macro))
        ApplyMacroValueOnce(2, node, FindOrAddBaseValue(node, Value(node)));
}

void ParamMappingMgr::SetMappedParamsFromSource(uint32_t kind, int32_t source, float value)
{
    EditScope scope(*this);
    std::set<int32_t> visited;
    SetMappedParamsFromSourceAt(kind, source, value, visited);
}

void ParamMappingMgr::SetMappedParamsFromSourceAt(uint32_t kind, int32_t source, float value,
                                                  std::set<int32_t>& visited)
{
    // Single mappings form a chain; a stored loop ends where it comes back, and a chain is
    // followed no deeper than the stack allows.
    if (!visited.insert(source).second || visited.size() > std::size_t(kMaxChainDepth))
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Mapping chain through ", static_cast<uint32_t>(source),
                                 " leads back to it or is deeper than ", kMaxChainDepth, ": stopped");
        return;
    }
    const bool none = GetMappablesOfMapped(source).empty();
    int32_t destination = kNoMappingParam;
    if (!GetMappingDestination(source, destination, 0))
        return;
    const bool low = kind < 10;
    // Recorded edits keep their undo step: the destination's own, or for a macro the source's.
    const auto undoStep = [&](int32_t id, bool forced) {
        if (!low)
            mParamManager.PushParameterUndo(kind, static_cast<uint32_t>(id), ParamValue::FromFloat(value), forced);
    };
    if (!IsMappable(destination))
    {
        uint32_t applyKind = 8;
        if (none)
        {
            undoStep(destination, false);
            applyKind = kind != 0 ? 10 : 2;
        }
        else
            SetBaseValue(source, value);
        ApplyChained(applyKind, destination, value, source);
        ApplyParamLinks(destination);
        return;
    }
    const int32_t mappings = NbMapping(destination);
    if (mappings == 1)
    {
        undoStep(destination, false);
        SetMappedParamsFromSourceAt(kind, destination, value, visited);
    }
    else
    {
        undoStep(source, true);
        SetBaseValue(destination, value);
        ApplyChained(8, destination, value, source);
        ApplyMacroChange(destination, Value(destination));
    }
    if (low && kind != 5)
        return;
    if (none)
    {
        mParamManager.BeginEdit(10, static_cast<uint32_t>(destination));
        if (mPresetManager != nullptr)
            mPresetManager->NotifyPartPresetChanged(static_cast<uint32_t>(destination), SlotOf(destination),
                                              Descriptor(destination).mSingleId);
    }
    Write(9, destination, mappings == 1 ? value : Value(destination));
    if (none)
        mParamManager.EndEdit(10, static_cast<uint32_t>(destination));
}

void ParamMappingMgr::RebaseDestination(uint32_t kind, int32_t destination, float value)
{
    if (destination == kNoMappingParam)
        return;
    EditScope scope(*this);
    mMappingsChanged = true;
    std::vector<MappableAmount> columns;
    GetAllMappablesAndAmountsForMapped(destination, columns);
    float sum = 0.0f;
    for (const MappableAmount& column : columns)
        sum += ComputeMappingContribution(column, destination);
    const float difference = value - sum;
    const float clamped = MappingCurve::ClampUnit(difference);
    SetBaseValue(destination, difference);
    SyncDirectSources(columns, destination, clamped, value);
    SyncMappingMirrors(columns, destination, difference, value);
    if (kind == 0 || kind >= 10)
    {
        for (const MappableAmount& column : columns)
        {
            if (IsDirect(column))
                Write(9, column.source, clamped);
        }
    }
    if (kind > 9)
    {
        const ParameterDescriptor& descriptor = Descriptor(destination);
        const bool discrete = descriptor.mHasItems && descriptor.GetItemCount() > 0;
        for (const MappableAmount& column : columns)
        {
            if (!IsAmount(column) || !InPartSlot(column.source))
                continue;
            if (discrete)
            {
                // The identity curve: a discrete destination follows its part macro step for step.
                const MappingEnvelopeParams& envelope = column.envelope;
                for (std::size_t i = 0; i < 2; ++i)
                {
                    if (i < envelope.xParams.size())
                        Write(8, envelope.xParams[i], 0.0f);
                    if (i < envelope.yParams.size())
                        Write(8, envelope.yParams[i], 0.0f);
                }
                if (!envelope.xParams.empty())
                    Write(8, envelope.stepParam, 1.0f / static_cast<float>(envelope.xParams.size()));
            }
            Write(9, destination, value);
        }
    }
}

bool ParamMappingMgr::GetDestinationOfMappingParam(int32_t mappingParam, int32_t& destination) const
{
    const ParameterDescriptor& descriptor = Descriptor(mappingParam);
    int32_t source = kNoMappingParam;
    return FindMappingForParam(descriptor.mMappableParamName, source, SlotOf(mappingParam)) &&
           GetMappingDestination(source, destination, descriptor.mMappingIndex);
}

int32_t ParamMappingMgr::UpdateMappingForParam(uint32_t kind, int32_t mappingParam)
{
    const ParameterDescriptor& descriptor = Descriptor(mappingParam);
    const bool isMin = descriptor.HasMappingRole(ParameterDescriptor::kIsMappingMinimum);
    const bool isMax = descriptor.HasMappingRole(ParameterDescriptor::kIsMappingMaximum);
    if (!isMin && !isMax &&
        !descriptor.HasMappingRole(ParameterDescriptor::kIsMappingAmount |
                                   ParameterDescriptor::kIsMappingEnvelopeAmount))
        return kNoMappingParam;
    int32_t destination = kNoMappingParam;
    if (!GetDestinationOfMappingParam(mappingParam, destination))
        return kNoMappingParam;
    EditScope scope(*this);
    std::vector<MappableAmount> columns;
    GetAllMappablesAndAmountsForMapped(destination, columns);
    const ParameterDescriptor& target = Descriptor(destination);
    for (const MappableAmount& column : columns)
    {
        if (column.minValueParam == kNoMappingParam || column.maxValueParam == kNoMappingParam)
            return kNoMappingParam;
        if (target.GetItemCount() == 2)
        {
            Write(8, column.minValueParam, 0.0f);
            Write(8, column.maxValueParam, 1.0f);
        }
        const float minimum = Value(column.minValueParam);
        const float maximum = Value(column.maxValueParam);
        const float amount = (maximum - minimum + 1.0f) * 0.5f;
        if (isMin && mappingParam == column.minValueParam)
        {
            Write(8, column.baseValueParam, minimum);
            Write(8, column.amountParam, amount);
            ApplyChained(kind, destination, minimum, kNoMappingParam);
            return destination;
        }
        if (isMax && mappingParam == column.maxValueParam)
            Write(8, column.amountParam, amount);
    }
    ApplyChained(kind, destination, FindOrAddBaseValue(destination, Value(destination)), kNoMappingParam);
    return destination;
}

void ParamMappingMgr::ApplyParamLinks(int32_t param)
{
    if (mWorkingSlot >= kSlotCount)
        return;
    const int32_t instrument = mSlots[mWorkingSlot].instrumentId;
    if (instrument < 0 || static_cast<std::size_t>(instrument) >= kMappingInstrumentCount)
        return;
    EditScope scope(*this);
    for (const MappingLink& link : mInstrumentLists[instrument].links)
    {
        if (ResolveName(link.name, mWorkingSlot) != param)
            continue;
        const int32_t first = ResolveName(link.linkedParam, mWorkingSlot);
        if (first == kNoMappingParam || !(link.linkedIfValue == kMappingUnset || link.linkedIfValue == Value(first)))
            continue;
        Write(2, first, link.linkedValue);
        const int32_t second = ResolveName(link.linkedParam2, mWorkingSlot);
        if (second != kNoMappingParam && (link.linkedIfValue2 == kMappingUnset || link.linkedIfValue2 == Value(second)))
            Write(2, second, link.linkedValue2);
    }
}

void ParamMappingMgr::OnMappingParamEdited(uint32_t kind, int32_t paramId, const ParamValue& value)
{
    if (kind == 1 || kind == 4 || kind == 8 || kind == 9)
        return;
    const ParameterDescriptor& descriptor = Descriptor(paramId);
    if (descriptor.HasMappingRole(ParameterDescriptor::kIsMacroName))
    {
        OnMacroNameChanged(paramId);
        return;
    }
    if (!value.IsFloat())
        return;
    EditScope scope(*this);
    const float v = value.GetFloat();
    if (descriptor.HasMappingRole(ParameterDescriptor::kMappable))
    {
        if (descriptor.mNbMappings == 1)
            SetMappedParamsFromSource(kind, paramId, v);
        else
            ApplyMacroChange(paramId, v);
    }
    // The engine is given a destination by the edit that moves it: the host hands a source's
    // move to the audio side, which moves the destinations itself, and a mapping edited in the
    // editor sends its destination on (ApplyMacroValue with the editor's kind). Any other edit of
    // a mapping (kind 2: an undo or a redo of one) would leave the engine where it was while the
    // editor and the host show the new value, so it sends the destination on here.
    const bool sendOn = kind != 0 && kind < 10;
    int32_t reshaped = kNoMappingParam;
    if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingAmount | ParameterDescriptor::kIsMappingEnvelopeAmount |
                                  ParameterDescriptor::kIsMappingMinimum | ParameterDescriptor::kIsMappingMaximum))
        reshaped = UpdateMappingForParam(kind, paramId);
    if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingBaseValue |
                                  ParameterDescriptor::kIsMappingTotalValue))
    {
        int32_t source = kNoMappingParam;
        int32_t destination = kNoMappingParam;
        if (FindMappingForParam(descriptor.mMappableParamName, source, 0) &&
            GetMappingDestination(source, destination, descriptor.mMappingIndex))
        {
            if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingBaseValue))
            {
                ApplyMacroValue(kind, destination, v);
                reshaped = destination;
            }
            else
                Write(kind, destination, v);
        }
    }
    if (sendOn && reshaped != kNoMappingParam)
        Write(9, reshaped, Value(reshaped));
}

float ParamMappingMgr::FindOrAddBaseValue(int32_t id, float current)
{
    for (const MappingBaseValue& pair : mBaseValues)
    {
        if (pair.paramId == id)
            return pair.base;
    }
    mBaseValues.push_back({id, current});
    mBasesDirty = true;
    if (mEditDepth == 0)
        Publish();
    return current;
}

void ParamMappingMgr::SetBaseValue(int32_t id, float value)
{
    EditScope scope(*this);
    mBasesDirty = true;
    for (MappingBaseValue& pair : mBaseValues)
    {
        if (pair.paramId == id)
        {
            pair.base = value;
            return;
        }
    }
    mBaseValues.push_back({id, value});
}

void ParamMappingMgr::ClearBaseValues()
{
    EditScope scope(*this);
    mBaseValues.clear();
    mBasesDirty = true;
}

// ---- audio side ----

void ParamMappingMgr::PublishAudioTables()
{
    // Asked for from outside: parameter values may have changed without the manager's knowledge.
    mTablesDirty = true;
    Publish();
}

void ParamMappingMgr::Publish()
{
    if (mTablesDirty || mPublishedTables == nullptr)
    {
        auto tables = std::make_shared<MappingSnapshot::Tables>();
        std::map<int32_t, std::vector<int32_t>> targets;
        for (const SlotMappings& mappings : mSlots)
        {
            for (const auto& [id, entry] : mappings.sources)
            {
                std::vector<int32_t>& list = targets[id];
                for (int32_t k = 0; k < entry.nbMapping; ++k)
                {
                    int32_t destination = kNoMappingParam;
                    if (GetMappingDestination(id, destination, k))
                        list.push_back(destination);
                }
            }
        }
        std::vector<int32_t> referenced;
        std::map<int32_t, std::vector<MappableAmount>> destinations;
        for (const auto& [id, list] : targets)
        {
            tables->sources.push_back({id, uint32_t(tables->targets.size()), uint32_t(list.size())});
            tables->targets.insert(tables->targets.end(), list.begin(), list.end());
            referenced.push_back(id);
            for (int32_t destination : list)
                destinations[destination];
        }
        for (auto& [destination, columns] : destinations)
        {
            try
            {
                GetAllMappablesAndAmountsForMapped(destination, columns);
            }
            catch (const std::out_of_range&)
            {
                CLog::GetInstance()->Log(kChannel, CLog::kError, "Mapping columns of ",
                                         static_cast<uint32_t>(destination), " are incomplete: left out");
                columns.clear();
            }
            MappingSnapshot::Destination row;
            row.id = destination;
            row.toggle = IsDiscreteToggle(destination);
            row.mappable = IsMappable(destination);
            row.firstColumn = uint32_t(tables->columns.size());
            row.columnCount = uint32_t(columns.size());
            referenced.push_back(destination);
            for (const MappableAmount& column : columns)
            {
                const std::size_t points = std::min(column.envelope.xParams.size(), column.envelope.yParams.size());
                tables->columns.push_back({column.source, column.amountParam, column.envelope.stepParam,
                                           uint32_t(tables->points.size()), uint32_t(points)});
                tables->points.insert(tables->points.end(), column.envelope.xParams.begin(),
                                      column.envelope.xParams.begin() + std::ptrdiff_t(points));
                tables->points.insert(tables->points.end(), column.envelope.yParams.begin(),
                                      column.envelope.yParams.begin() + std::ptrdiff_t(points));
                referenced.insert(referenced.end(), {column.source, column.amountParam, column.envelope.stepParam});
            }
            tables->destinations.push_back(row);
        }
        referenced.insert(referenced.end(), tables->points.begin(), tables->points.end());
        std::sort(referenced.begin(), referenced.end());
        referenced.erase(std::unique(referenced.begin(), referenced.end()), referenced.end());
        for (int32_t id : referenced)
        {
            if (id != kNoMappingParam)
                tables->captured.push_back({id, Value(id)});
        }
        mPublishedTables = std::move(tables);
        mTablesDirty = false;
    }
    else
    {
        // Amounts and curves change without a change of tables (an edit, a preset, a default
        // macro): the audio side reads them only from here, so every publication takes them anew.
        std::shared_ptr<MappingSnapshot::Tables> fresh;
        for (std::size_t i = 0; i < mPublishedTables->captured.size(); ++i)
        {
            const MappingBaseValue& pair = mPublishedTables->captured[i];
            const float value = Value(pair.paramId);
            if (std::bit_cast<uint32_t>(value) == std::bit_cast<uint32_t>(pair.base))
                continue;
            if (!fresh)
                fresh = std::make_shared<MappingSnapshot::Tables>(*mPublishedTables);
            fresh->captured[i].base = value;
        }
        if (fresh)
            mPublishedTables = std::move(fresh);
    }
    mExchange.Publish(std::make_unique<MappingSnapshot>(mPublishedTables, mBaseValues));
    mBasesDirty = false;
}

void ParamMappingMgr::GetBaseValues(MappingAudioList<MappingBaseValue>& out) noexcept
{
    const auto reader = mExchange.Acquire();
    if (reader)
        reader->GetBaseValues(out);
    else
        out.Clear();
}

void ParamMappingMgr::ApplyMacroToDestinations(int32_t source, float value, const MappingValueArrays& arrays,
                                               MappingAudioList<MappingParamUpdate>& updates,
                                               MappingAudioList<MappingBaseValue>& bases) noexcept
{
    const auto reader = mExchange.Acquire();
    if (reader)
        reader->ApplyMacroToDestinations(source, value, arrays, updates, bases);
}

bool ParamMappingMgr::GetAudioMappingDestination(int32_t source, int32_t& destination) noexcept
{
    const auto reader = mExchange.Acquire();
    return reader && reader->GetTables().FindFirstTarget(source, destination);
}
}
