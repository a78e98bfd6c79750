#pragma once

#include "engine/src/core/ScopedFlushDenormals.h"

namespace SolvaneTest
{
// Sets FTZ and DAZ for the scope, as a host does around rendering.
using FlushDenormals = Velmora::Processor::ScopedFlushDenormals;
}
