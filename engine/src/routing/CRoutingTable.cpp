/*
 * Looks up the port for a route id and forwards the operation to it. Output and Input do the range
 * check, so the operations need only test for null. Ports are borrowed pointers and must stay
 * alive until unbound or replaced.
 */
#include "engine/src/routing/CRoutingTable.h"

namespace Velmora::Processor
{
void CRoutingTable::BindOutput(int id, IOutputPort* port) noexcept
{
    if (id >= 0 && id < kOutputIds)
        mOutputs[id] = port;
}

void CRoutingTable::BindInput(int id, IInputPort* port) noexcept
{
    if (id >= 0 && id < kInputIds)
        mInputs[id] = port;
}

// Only clears pointers: no port is disconnected or released, so routes still held have to be taken
// apart first, while their ids still resolve.
void CRoutingTable::UnbindAll() noexcept
{
    for (IOutputPort*& p : mOutputs)
        p = nullptr;
    for (IInputPort*& p : mInputs)
        p = nullptr;
}

IOutputPort* CRoutingTable::Output(int id) const noexcept
{
    return id >= 0 && id < kOutputIds ? mOutputs[id] : nullptr;
}

IInputPort* CRoutingTable::Input(int id) const noexcept
{
    return id >= 0 && id < kInputIds ? mInputs[id] : nullptr;
}

OutputSlot* CRoutingTable::AcquireOutput(int id) noexcept
{
    IOutputPort* port = Output(id);
    return port != nullptr && mPool != nullptr ? port->Acquire(*mPool) : nullptr;
}

void CRoutingTable::ReleaseOutput(int id) noexcept
{
    IOutputPort* port = Output(id);
    // Without a pool neither acquire nor release reaches the port.
    if (port != nullptr && mPool != nullptr)
        port->Release(*mPool);
}

void CRoutingTable::ConnectInput(int id, const OutputSlot* slot, std::int32_t sourceId) noexcept
{
    if (IInputPort* port = Input(id))
        port->Connect(slot, sourceId);
}

void CRoutingTable::SetInputAmount(int id, std::int32_t sourceId, float amount) noexcept
{
    if (IInputPort* port = Input(id))
        port->SetAmount(sourceId, amount);
}

void CRoutingTable::DisconnectInput(int id, std::int32_t sourceId) noexcept
{
    if (IInputPort* port = Input(id))
        port->Disconnect(sourceId);
}

int CRoutingTable::FindOutputId(const OutputSlot* slot) const noexcept
{
    // A port bound to no output also reports a null slot, so null would match it below.
    if (slot == nullptr)
        return -1;
    for (int id = 0; id < kOutputIds; ++id)
    {
        if (mOutputs[id] != nullptr && mOutputs[id]->Slot() == slot)
            return id;
    }
    return -1;
}
}
