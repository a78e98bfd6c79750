#pragma once

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/OutputSlot.h"
#include "engine/src/core/SignalBlock.h"

#include <cstdint>

namespace SolvaneTest
{
// A module output that a test writes by hand: a block and the slot that publishes it.
struct SourceBlock
{
    Velmora::Processor::SignalBlock block{};
    Velmora::Processor::OutputSlot slot;

    explicit SourceBlock(float value = 0.0f, std::int32_t rateKind = Velmora::Processor::kBlockRate,
                         std::int32_t format = Velmora::Processor::kFormatPlain)
    {
        Velmora::Processor::BlockOps::Fill(block.mData, value);
        slot.mBlock = &block;
        slot.mRateKind = rateKind;
        slot.mFormat = format;
    }
    // A copy publishes its own block.
    SourceBlock(const SourceBlock& other) : block(other.block), slot(other.slot) { slot.mBlock = &block; }
    SourceBlock& operator=(const SourceBlock&) = delete;
};
}
