/*
 * Serves the compile-time ratio table by pointer or by clamped index: -5 reads entry 0, 400 reads
 * entry 312.
 */
#include "engine/src/osc/SemitoneRatioTable.h"

namespace Velmora::Processor
{
const float* SemitoneRatioTable::Entries() noexcept
{
    return SemitoneRatioDetail::kTable.data();
}

float SemitoneRatioTable::Entry(int index) noexcept
{
    if (index < 0)
        index = 0;
    else if (index >= kSize)
        index = kSize - 1;
    return SemitoneRatioDetail::kTable[static_cast<std::size_t>(index)];
}
}
