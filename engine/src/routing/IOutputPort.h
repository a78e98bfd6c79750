#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/OutputSlot.h"

namespace Velmora::Processor
{
// A module output as the routing sees it: something that can be acquired by id.
//
// The first user makes the output take a block from the pool and tells its module that it is in
// use; the last user's release gives the block back and tells the module it is not. Acquire
// returns the slot consumers point at, also for later users, and also when the pool had no block
// (the slot's block is then null). A release without users changes nothing.
class IOutputPort
{
public:
    virtual OutputSlot* Acquire(CBlockPool& pool) noexcept = 0;
    virtual void Release(CBlockPool& pool) noexcept = 0;
    virtual int Users() const noexcept = 0;
    virtual const OutputSlot* Slot() const noexcept = 0;

protected:
    ~IOutputPort() = default;
};
}
