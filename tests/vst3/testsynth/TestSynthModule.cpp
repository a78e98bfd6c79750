// The module's exports and its one class.
#include "TestSynth.h"

#include "platform/vst3/PluginModule.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace
{
Steinberg::CPluginFactory* MakeFactory()
{
    static const Steinberg::PFactoryInfo info("Solvane Tests", "https://tests.solvane.invalid",
                                              "mailto:tests@solvane.invalid", Steinberg::PFactoryInfo::kUnicode);
    auto* factory = new Steinberg::CPluginFactory(info);
    static const Steinberg::PClassInfo2 synth(SolvaneTest::TestSynth::cid, Steinberg::PClassInfo::kManyInstances,
                                              kVstAudioEffectClass, "Vst3 Test Synth", 0,
                                              Steinberg::Vst::PlugType::kInstrumentSynth, nullptr, "1.2.3.4",
                                              kVstVersionString);
    factory->registerClass(&synth, &SolvaneTest::TestSynth::createInstance);
    return factory;
}
}

SOLVANE_VST3_MODULE_EXPORTS(MakeFactory)
