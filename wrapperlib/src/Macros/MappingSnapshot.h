#pragma once

#include "wrapperlib/src/Macros/MappingAudioList.h"
#include "wrapperlib/src/Macros/MappingValueArrays.h"
#include "wrapperlib/src/Macros/ParamMappingRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
// What the audio thread needs of the mapping manager, frozen on the message thread: for every
// source the destinations it drives, for every destination the columns that shape it, the values
// of the parameters involved at the time of the build, and the base values. Immutable once
// published; every query is lock-free, allocation-free and never throws.
//
// The audio side computes what the message thread's propagation computes, with one difference
// in where values come from: the value being propagated stands for its source, then the engine
// host's value arrays, then the values captured when the snapshot was published. Amounts and
// curve points, which only the message thread changes, are always the captured ones.
class MappingSnapshot
{
public:
    // Chained destinations (a destination that is itself a source) are followed this deep.
    static constexpr int kMaxChainDepth = 16;
    // One propagation computes at most this many destinations, each once.
    static constexpr int kMaxDestinations = 256;

    struct Column
    {
        int32_t source = kNoMappingParam;
        int32_t amountParam = kNoMappingParam;
        int32_t stepParam = kNoMappingParam;
        uint32_t firstPoint = 0; // x ids at mPoints[firstPoint..], y ids after them
        uint32_t pointCount = 0;
    };

    struct Destination
    {
        int32_t id = kNoMappingParam;
        bool toggle = false;   // discrete with exactly two values
        bool mappable = false; // itself a source: its new value goes on to its own destinations
        uint32_t firstColumn = 0;
        uint32_t columnCount = 0;
    };

    struct Source
    {
        int32_t id = kNoMappingParam;
        uint32_t firstTarget = 0;
        uint32_t targetCount = 0;
    };

    // The tables; shared by the snapshots that differ only in base values.
    struct Tables
    {
        std::vector<Source> sources;           // sorted by id
        std::vector<int32_t> targets;          // per source, in mapping order
        std::vector<Destination> destinations; // sorted by id
        std::vector<Column> columns;
        std::vector<int32_t> points;
        std::vector<MappingBaseValue> captured; // sorted by id

        const Source* FindSource(int32_t id) const noexcept;
        const Destination* FindDestination(int32_t id) const noexcept;
        bool FindCaptured(int32_t id, float& value) const noexcept;
        // The first destination of a source, when it has one.
        bool FindFirstTarget(int32_t source, int32_t& destination) const noexcept;
    };

    MappingSnapshot(std::shared_ptr<const Tables> tables, std::vector<MappingBaseValue> baseValues);

    const Tables& GetTables() const noexcept { return *mTables; }
    const std::shared_ptr<const Tables>& SharedTables() const noexcept { return mTables; }
    const std::vector<MappingBaseValue>& GetBaseValues() const noexcept { return mBaseValues; }

    // Copies the base values into out (cleared first); what does not fit is dropped.
    void GetBaseValues(MappingAudioList<MappingBaseValue>& out) const noexcept;

    // Computes every destination of source S at value v into updates; bases is the copy of the
    // base values, which direct columns and first uses of a destination change.
    void ApplyMacroToDestinations(int32_t source, float value, const MappingValueArrays& arrays,
                                  MappingAudioList<MappingParamUpdate>& updates,
                                  MappingAudioList<MappingBaseValue>& bases) const noexcept;

    void ComputeDestinationValue(int32_t source, float value, const MappingValueArrays& arrays, int32_t destination,
                                 MappingAudioList<MappingParamUpdate>& updates,
                                 MappingAudioList<MappingBaseValue>& bases) const noexcept;

private:
    // One propagation: the destinations reached from its source, each once, with the parameter
    // through which each was first reached and, once computed, its new value. Lives on the
    // audio thread's stack.
    struct Walk
    {
        int32_t source = kNoMappingParam;
        float sourceValue = 0.0f;
        int32_t nodes[kMaxDestinations];
        int32_t parents[kMaxDestinations];
        float values[kMaxDestinations];
        bool computed[kMaxDestinations];
        int count = 0;
        int order[kMaxDestinations]; // indexes of nodes, each after everything it feeds
        int orderCount = 0;
    };

    void Run(Walk& walk, const int32_t* targets, uint32_t targetCount, const MappingValueArrays& arrays,
             MappingAudioList<MappingParamUpdate>& updates, MappingAudioList<MappingBaseValue>& bases) const noexcept;
    void Discover(Walk& walk, const int32_t* targets, uint32_t targetCount) const noexcept;
    int Find(const Walk& walk, int32_t id) const noexcept;
    void Compute(Walk& walk, int index, const MappingValueArrays& arrays, MappingAudioList<MappingParamUpdate>& updates,
                 MappingAudioList<MappingBaseValue>& bases) const noexcept;
    float ValueOf(int32_t id, const MappingValueArrays& arrays, const Walk& walk) const noexcept;

    std::shared_ptr<const Tables> mTables;
    std::vector<MappingBaseValue> mBaseValues;
};
}
