#include "TestModuleController.h"

#include "solvanev/ModuleController.h"

#include "basictools/CLog.h"

#include <exception>

namespace SolvaneTest
{
Steinberg::FUnknown* TestModuleController::CreateInstance(void*)
{
    try
    {
        auto* controller = new TestModuleController;
        return static_cast<Steinberg::Vst::IEditController*>(controller);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not create instance of controller\n", e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not create instance of controller\n");
    }
    return nullptr;
}
}

Steinberg::FUnknown* CreateModuleController(void* context)
{
    return SolvaneTest::TestModuleController::CreateInstance(context);
}
