/*
 * Looks up a wave's samples or its description, clamping the index first: -1 reads entry 0, 200
 * entry 127.
 */
#include "engine/src/wavetable/WaveTable.h"

namespace Velmora::Processor
{
int WaveTable::Limit(int index) noexcept
{
    return index < 0 ? 0 : (index >= kWaveCount ? kWaveCount - 1 : index);
}

const float* WaveTable::Wave(int index) noexcept
{
    return sData[Limit(index)];
}

const char* WaveTable::Description(int index) noexcept
{
    return sDescriptions[Limit(index)];
}
}
