#pragma once

#include "engine/src/filter/CFilter.h"

namespace SolvaneTest
{
// Puts the library-wide choice of the ladders' precision back as it was when the scope ends.
class DoubleLaddersRestored
{
public:
    DoubleLaddersRestored() = default;
    ~DoubleLaddersRestored() { Velmora::Processor::CFilter::UseDoubleLadders(mSaved); }
    DoubleLaddersRestored(const DoubleLaddersRestored&) = delete;
    DoubleLaddersRestored& operator=(const DoubleLaddersRestored&) = delete;

private:
    bool mSaved = Velmora::Processor::CFilter::DoubleLaddersInUse();
};
}
