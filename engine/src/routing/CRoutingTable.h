#pragma once

// How module routing works
// ------------------------
// Modules never know each other. Each voice keeps one CRoutingTable that maps
//
//   output id  ──▶ IOutputPort      (a module output that can be acquired: CModuleOutputPort, ...)
//   input id   ──▶ IInputPort       (a list, single or audio input: CListInputPort, ...)
//
// and the parameter setters build a voice's graph with the five routing operations:
//
//   slot = AcquireOutput(o)            one more user of output o; the first takes a pool block
//   ConnectInput(i, slot, sourceId)    input i reads slot; the entry remembers the route's id
//   SetInputAmount(i, sourceId, a)     re-weights the entries of that route
//   DisconnectInput(i, sourceId)       removes the entries of that route
//   ReleaseOutput(o)                   one user less; the last gives the block back
//
// Every connect follows an acquire of the same output and every disconnect is followed by a
// release, so user counts and pool blocks stay balanced and a graph can be taken apart exactly.
// Outputs of the engine's global modules and of the performance state are bound into every
// voice's table by the engine core; per-voice outputs of the performance state bind that voice's
// own port. Ids outside the tables, or with nothing bound, are ignored: acquiring them yields
// null.
//
// The graph changes only between blocks; rendering reads the slots the inputs point at and never
// touches the table.

#include "engine/src/core/CBlockPool.h"
#include "engine/src/routing/IInputPort.h"
#include "engine/src/routing/IOutputPort.h"
#include "engine/src/routing/RoutingIds.h"

namespace Velmora::Processor
{
class CRoutingTable
{
public:
    static constexpr int kOutputIds = OutputId::kLimit;
    static constexpr int kInputIds = InputId::kVoiceLimit;

    void SetPool(CBlockPool* pool) noexcept { mPool = pool; }
    CBlockPool* Pool() const noexcept { return mPool; }

    // Binding replaces what an id had; null unbinds. Ids out of range are ignored.
    void BindOutput(int id, IOutputPort* port) noexcept;
    void BindInput(int id, IInputPort* port) noexcept;
    // Forgets every binding (the pool stays).
    void UnbindAll() noexcept;

    IOutputPort* Output(int id) const noexcept;
    IInputPort* Input(int id) const noexcept;

    OutputSlot* AcquireOutput(int id) noexcept;
    void ReleaseOutput(int id) noexcept;
    void ConnectInput(int id, const OutputSlot* slot, std::int32_t sourceId) noexcept;
    void SetInputAmount(int id, std::int32_t sourceId, float amount) noexcept;
    void DisconnectInput(int id, std::int32_t sourceId) noexcept;

    // The output id whose port publishes that slot, or -1; for inspection, not for rendering.
    int FindOutputId(const OutputSlot* slot) const noexcept;

private:
    CBlockPool* mPool = nullptr;
    IOutputPort* mOutputs[kOutputIds] = {};
    IInputPort* mInputs[kInputIds] = {};
};
}
