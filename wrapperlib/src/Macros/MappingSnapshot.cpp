#include "wrapperlib/src/Macros/MappingSnapshot.h"

#include "wrapperlib/src/Macros/MappingCurve.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
namespace
{
template <typename Row>
const Row* FindById(const std::vector<Row>& rows, int32_t id) noexcept
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const Row& row, int32_t wanted) { return row.id < wanted; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

MappingBaseValue* FindBase(MappingAudioList<MappingBaseValue>& bases, int32_t id) noexcept
{
    for (MappingBaseValue& pair : bases)
    {
        if (pair.paramId == id)
            return &pair;
    }
    return nullptr;
}
}

const MappingSnapshot::Source* MappingSnapshot::Tables::FindSource(int32_t id) const noexcept
{
    return FindById(sources, id);
}

const MappingSnapshot::Destination* MappingSnapshot::Tables::FindDestination(int32_t id) const noexcept
{
    return FindById(destinations, id);
}

bool MappingSnapshot::Tables::FindCaptured(int32_t id, float& value) const noexcept
{
    const auto it = std::lower_bound(captured.begin(), captured.end(), id,
                                     [](const MappingBaseValue& row, int32_t wanted) { return row.paramId < wanted; });
    if (it == captured.end() || it->paramId != id)
        return false;
    value = it->base;
    return true;
}

bool MappingSnapshot::Tables::FindFirstTarget(int32_t source, int32_t& destination) const noexcept
{
    const Source* row = FindSource(source);
    if (row == nullptr || row->targetCount == 0)
        return false;
    destination = targets[row->firstTarget];
    return true;
}

MappingSnapshot::MappingSnapshot(std::shared_ptr<const Tables> tables, std::vector<MappingBaseValue> baseValues)
    : mTables(std::move(tables)), mBaseValues(std::move(baseValues))
{
}

void MappingSnapshot::GetBaseValues(MappingAudioList<MappingBaseValue>& out) const noexcept
{
    out.Clear();
    for (const MappingBaseValue& pair : mBaseValues)
        out.Push(pair);
}

float MappingSnapshot::ValueOf(int32_t id, const MappingValueArrays& arrays, const Chain& chain) const noexcept
{
    if (id == kNoMappingParam)
        return 0.0f;
    for (int i = chain.depth - 1; i >= 0; --i)
    {
        if (chain.ids[i] == id)
            return chain.values[i];
    }
    float value = 0.0f;
    if (arrays.Read(id, value))
        return value;
    if (mTables->FindCaptured(id, value))
        return value;
    return 0.0f;
}

void MappingSnapshot::ApplyMacroToDestinations(int32_t source, float value, const MappingValueArrays& arrays,
                                               MappingAudioList<MappingParamUpdate>& updates,
                                               MappingAudioList<MappingBaseValue>& bases) const noexcept
{
    Chain chain;
    Apply(source, value, arrays, updates, bases, chain);
}

void MappingSnapshot::ComputeDestinationValue(int32_t source, float value, const MappingValueArrays& arrays,
                                              int32_t destination, MappingAudioList<MappingParamUpdate>& updates,
                                              MappingAudioList<MappingBaseValue>& bases) const noexcept
{
    Chain chain;
    chain.ids[0] = source;
    chain.values[0] = value;
    chain.depth = 1;
    Compute(destination, arrays, updates, bases, chain);
}

void MappingSnapshot::Apply(int32_t source, float value, const MappingValueArrays& arrays,
                            MappingAudioList<MappingParamUpdate>& updates, MappingAudioList<MappingBaseValue>& bases,
                            Chain& chain) const noexcept
{
    const Source* row = mTables->FindSource(source);
    if (row == nullptr || chain.depth >= kMaxChainDepth)
        return;
    // A source already on the chain would feed itself: stop there.
    for (int i = 0; i < chain.depth; ++i)
    {
        if (chain.ids[i] == source)
            return;
    }
    chain.ids[chain.depth] = source;
    chain.values[chain.depth] = value;
    ++chain.depth;
    for (uint32_t i = 0; i < row->targetCount; ++i)
        Compute(mTables->targets[row->firstTarget + i], arrays, updates, bases, chain);
    --chain.depth;
}

void MappingSnapshot::Compute(int32_t destination, const MappingValueArrays& arrays,
                              MappingAudioList<MappingParamUpdate>& updates, MappingAudioList<MappingBaseValue>& bases,
                              Chain& chain) const noexcept
{
    if (destination == kNoMappingParam || chain.depth == 0)
        return;
    const int32_t source = chain.ids[chain.depth - 1];
    const float value = chain.values[chain.depth - 1];
    const Destination* row = mTables->FindDestination(destination);
    const Column* columns = row != nullptr ? mTables->columns.data() + row->firstColumn : nullptr;
    const uint32_t columnCount = row != nullptr ? row->columnCount : 0;
    const auto valueOf = [&](int32_t id) { return ValueOf(id, arrays, chain); };

    const Column* first = nullptr;
    for (uint32_t c = 0; c < columnCount && first == nullptr; ++c)
    {
        if (columns[c].source == source)
            first = &columns[c];
    }

    float base = 0.0f;
    MappingBaseValue* stored = FindBase(bases, destination);
    if (first == nullptr || first->amountParam != kNoMappingParam)
    {
        if (stored != nullptr)
            base = stored->base;
        else
        {
            base = valueOf(destination);
            bases.Push({destination, base});
        }
    }
    else
    {
        base = value;
        if (stored != nullptr)
            stored->base = base;
        else
            bases.Push({destination, base});
    }

    float sum = 0.0f;
    for (uint32_t c = 0; c < columnCount; ++c)
    {
        const Column& column = columns[c];
        const int32_t* points = mTables->points.data() + column.firstPoint;
        sum += MappingCurve::Contribution(destination, row->toggle, column.source, valueOf(column.source),
                                          column.amountParam, column.stepParam, points, points + column.pointCount,
                                          column.pointCount, valueOf);
    }
    const float result = MappingCurve::ClampUnit(base + sum);

    updates.Push({destination, result});
    for (uint32_t c = 0; c < columnCount; ++c)
    {
        if (columns[c].source != kNoMappingParam && columns[c].amountParam == kNoMappingParam)
            updates.Push({columns[c].source, base});
    }
    if (row != nullptr && row->mappable)
        Apply(destination, result, arrays, updates, bases, chain);
}
}
