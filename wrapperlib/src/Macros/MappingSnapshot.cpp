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

float MappingSnapshot::ValueOf(int32_t id, const MappingValueArrays& arrays, const Walk& walk) const noexcept
{
    if (id == kNoMappingParam)
        return 0.0f;
    if (id == walk.source)
        return walk.sourceValue;
    const int index = Find(walk, id);
    if (index >= 0 && walk.computed[index])
        return walk.values[index];
    float value = 0.0f;
    if (arrays.Read(id, value))
        return value;
    if (mTables->FindCaptured(id, value))
        return value;
    return 0.0f;
}

int MappingSnapshot::Find(const Walk& walk, int32_t id) const noexcept
{
    for (int i = 0; i < walk.count; ++i)
    {
        if (walk.nodes[i] == id)
            return i;
    }
    return -1;
}

void MappingSnapshot::ApplyMacroToDestinations(int32_t source, float value, const MappingValueArrays& arrays,
                                               MappingAudioList<MappingParamUpdate>& updates,
                                               MappingAudioList<MappingBaseValue>& bases) const noexcept
{
    const Source* row = mTables->FindSource(source);
    if (row == nullptr)
        return;
    Walk walk;
    walk.source = source;
    walk.sourceValue = value;
    Run(walk, mTables->targets.data() + row->firstTarget, row->targetCount, arrays, updates, bases);
}

void MappingSnapshot::ComputeDestinationValue(int32_t source, float value, const MappingValueArrays& arrays,
                                              int32_t destination, MappingAudioList<MappingParamUpdate>& updates,
                                              MappingAudioList<MappingBaseValue>& bases) const noexcept
{
    Walk walk;
    walk.source = source;
    walk.sourceValue = value;
    Run(walk, &destination, 1, arrays, updates, bases);
}

void MappingSnapshot::Run(Walk& walk, const int32_t* targets, uint32_t targetCount, const MappingValueArrays& arrays,
                          MappingAudioList<MappingParamUpdate>& updates,
                          MappingAudioList<MappingBaseValue>& bases) const noexcept
{
    Discover(walk, targets, targetCount);
    // Reversed post-order: every destination after the chained destinations that feed it.
    for (int i = walk.orderCount - 1; i >= 0; --i)
        Compute(walk, walk.order[i], arrays, updates, bases);
}

void MappingSnapshot::Discover(Walk& walk, const int32_t* targets, uint32_t targetCount) const noexcept
{
    // Depth first over the chained destinations, without recursion; a destination reached again
    // (by another path, or by a loop back to one on the way) is not visited twice, so fan-outs
    // cost what they reach, not the number of paths through them.
    struct Frame
    {
        int node; // index in walk.nodes, -1 for the source
        const int32_t* targets;
        uint32_t left; // targets still to visit, taken from the last
    };
    Frame stack[kMaxChainDepth + 1];
    int depth = 0;
    stack[depth++] = {-1, targets, targetCount};
    while (depth > 0)
    {
        Frame& top = stack[depth - 1];
        if (top.left == 0)
        {
            if (top.node >= 0)
                walk.order[walk.orderCount++] = top.node;
            --depth;
            continue;
        }
        const int32_t destination = top.targets[--top.left];
        if (destination == kNoMappingParam || destination == walk.source || Find(walk, destination) >= 0 ||
            walk.count >= kMaxDestinations)
            continue;
        const int index = walk.count++;
        walk.nodes[index] = destination;
        walk.parents[index] = top.node >= 0 ? walk.nodes[top.node] : walk.source;
        walk.values[index] = 0.0f;
        walk.computed[index] = false;
        const Destination* row = mTables->FindDestination(destination);
        const Source* next = row != nullptr && row->mappable ? mTables->FindSource(destination) : nullptr;
        if (next != nullptr && next->targetCount > 0 && depth <= kMaxChainDepth - 1)
            stack[depth++] = {index, mTables->targets.data() + next->firstTarget, next->targetCount};
        else
            walk.order[walk.orderCount++] = index;
    }
}

void MappingSnapshot::Compute(Walk& walk, int index, const MappingValueArrays& arrays,
                              MappingAudioList<MappingParamUpdate>& updates,
                              MappingAudioList<MappingBaseValue>& bases) const noexcept
{
    const int32_t destination = walk.nodes[index];
    const int32_t source = walk.parents[index];
    const float value = ValueOf(source, arrays, walk);
    const Destination* row = mTables->FindDestination(destination);
    const Column* columns = row != nullptr ? mTables->columns.data() + row->firstColumn : nullptr;
    const uint32_t columnCount = row != nullptr ? row->columnCount : 0;
    const auto valueOf = [&](int32_t id) { return ValueOf(id, arrays, walk); };
    // Amounts and curve points are the message thread's alone: the engine host's arrays never
    // receive them, so they come from the publication.
    const auto shapeOf = [&](int32_t id) {
        float captured = 0.0f;
        return mTables->FindCaptured(id, captured) ? captured : ValueOf(id, arrays, walk);
    };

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
                                          column.pointCount, shapeOf);
    }
    const float result = MappingCurve::ClampUnit(base + sum);
    walk.values[index] = result;
    walk.computed[index] = true;

    updates.Push({destination, result});
    for (uint32_t c = 0; c < columnCount; ++c)
    {
        if (columns[c].source != kNoMappingParam && columns[c].amountParam == kNoMappingParam)
            updates.Push({columns[c].source, base});
    }
}
}
