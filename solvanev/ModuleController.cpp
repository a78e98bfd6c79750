#include "ModuleController.h"

#include "wrapperlib/src/VST3/BaseController.h"

Steinberg::FUnknown* CreateModuleController(void* context)
{
    return Velmora::WrapperLib::BaseController::CreateInstance(context);
}
