// The plug-in module's exports and its one class.
#include "ModuleController.h"

#include "base/source/updatehandler.h"
#include "platform/vst3/PluginModule.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace
{
Steinberg::CPluginFactory* MakeFactory()
{
    static const Steinberg::PFactoryInfo info("Velmora", "https://www.velmora.example",
                                              "mailto:support@velmora.example", Steinberg::PFactoryInfo::kUnicode);
    // The class id is the 16 characters of this text, one byte each.
    static const char kClassId[17] = "mleVVASISOL3Proc";
    static const Steinberg::PClassInfo2 instrument(kClassId, Steinberg::PClassInfo::kManyInstances,
                                                   "Audio Module Class", "Solvane V3", 0, "Instrument|Synth", "",
                                                   "3.9.1.1843", "VST 3.6.13");
    // The SDK's update handler is created by the first controller without a guarded first lock:
    // made here, once, before any host thread can construct two controllers at the same time.
    Steinberg::UpdateHandler::instance();
    auto* factory = new Steinberg::CPluginFactory(info);
    factory->registerClass(&instrument, &CreateModuleController);
    return factory;
}

// The process-wide tables live until the module goes: a host that unloads it (or a process that
// ends) frees them with it, once no instance is left.
struct ModuleTeardown
{
    ModuleTeardown() = default;
    ModuleTeardown(const ModuleTeardown&) = delete;
    ModuleTeardown& operator=(const ModuleTeardown&) = delete;
    ~ModuleTeardown()
    {
        if (Velmora::WrapperLib::BaseController::GetInstanceCount() != 0)
            return;
        Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        Velmora::WrapperLib::ProcessorDescriptors::DestroyInstance();
        Velmora::Resources::DestroyInstance();
        CLog::ReleaseInstance();
    }
} gModuleTeardown;
}

SOLVANE_VST3_MODULE_EXPORTS(MakeFactory)
