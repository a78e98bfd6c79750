// The plug-in module's exports and its one class.
#include "platform/vst3/PluginModule.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "wrapperlib/src/VST3/BaseController.h"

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
    auto* factory = new Steinberg::CPluginFactory(info);
    factory->registerClass(&instrument, &Velmora::WrapperLib::BaseController::CreateInstance);
    return factory;
}
}

SOLVANE_VST3_MODULE_EXPORTS(MakeFactory)
