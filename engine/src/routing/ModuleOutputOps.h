#pragma once

#include "engine/src/routing/CBoundOutputPort.h"

namespace Velmora::Processor::OutputOpsFor
{
// The usual shapes of a module's output operations, for CBoundOutputPort.

// One output: OutputSlot* AcquireOutput(), ReleaseOutput(), Output().
template <typename Module>
constexpr OutputOps<Module> kSingle = {
    [](Module& m, int, CBlockPool&) noexcept { return m.AcquireOutput(); },
    [](Module& m, int, CBlockPool&) noexcept { m.ReleaseOutput(); },
    [](Module& m, int) noexcept -> const CModuleOutput& { return m.Output(); },
};

// Numbered outputs: AcquireOutput(n), ReleaseOutput(n), Output(n).
template <typename Module>
constexpr OutputOps<Module> kNumbered = {
    [](Module& m, int channel, CBlockPool&) noexcept { return m.AcquireOutput(channel); },
    [](Module& m, int channel, CBlockPool&) noexcept { m.ReleaseOutput(channel); },
    [](Module& m, int channel) noexcept -> const CModuleOutput& { return m.Output(channel); },
};

// One output taking the pool at each call: AcquireOutput(pool), ReleaseOutput(pool), Output().
template <typename Module>
constexpr OutputOps<Module> kWithPool = {
    [](Module& m, int, CBlockPool& pool) noexcept {
        m.AcquireOutput(pool);
        return &m.Output().Slot();
    },
    [](Module& m, int, CBlockPool& pool) noexcept { m.ReleaseOutput(pool); },
    [](Module& m, int) noexcept -> const CModuleOutput& { return m.Output(); },
};
}
