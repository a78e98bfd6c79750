#pragma once

#include "common/LogCapture.h"

namespace SolvaneTest
{
// The older name of LogCapture.
using ScopedLog = LogCapture;
}
