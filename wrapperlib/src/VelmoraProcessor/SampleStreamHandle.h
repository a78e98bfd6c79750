#pragma once

#include <cstdint>

namespace Velmora::WrapperLib
{
// What a stream data parameter holds: which of the engine host's sample streams it names. The
// engine host checks all three fields before it hands out the stream, so a value from a preset,
// a host chunk, an undo step or the console can name no address and no stream that is gone.
struct SampleStreamHandle
{
    uint32_t mSlot = 0;
    uint32_t mIndex = 0;
    // The slot's stream generation when the handle was made; 0 is never current.
    uint64_t mGeneration = 0;
};
static_assert(sizeof(SampleStreamHandle) == 16, "a stream handle fills an inline parameter value");
}
