#pragma once

#include <cstdint>

namespace Velmora::MappingTools
{
// Normalized x onto the integers a..b, rounding half away from zero. A NaN x gives a;
// results beyond the int32 range saturate.
int32_t DenormalizeToInt(float x, int32_t a, int32_t b);

// The step, 0..n - 1, of normalized x among n steps (0 when n < 1).
int32_t ValueToStepIndex(float x, int32_t n);

// The normalized value of step i among n steps (0 when n = 1).
float StepIndexToValue(int32_t i, int32_t n);
}
