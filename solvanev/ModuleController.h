#pragma once

#include "pluginterfaces/base/funknown.h"

// The factory's create function for the module's one class. The shipped module makes the
// instrument's controller; a test build of the module links its own definition instead.
Steinberg::FUnknown* CreateModuleController(void* context);
