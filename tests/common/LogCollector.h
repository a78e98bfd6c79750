#pragma once

#include "basictools/LogCollector.h"

namespace SolvaneTest
{
using ::LogCollector;
}
