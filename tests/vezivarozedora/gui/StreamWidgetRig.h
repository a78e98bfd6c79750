#pragma once

// Widgets built by the builder from a small GUI document, with stream data parameters.
#include "ButtonWidgetTestSupport.h"
#include "StreamControllerFakes.h"

namespace SolvaneTest
{
using StreamWidgets = BuiltWidgetsWith<StreamGenerator>;
}
