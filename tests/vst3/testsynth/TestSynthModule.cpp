// The module's exports and its one class.
#include "TestSynth.h"

#include "platform/vst3/PluginModule.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vsttypes.h"

// Built again under other vendor names by the AAX wrapper suite.
#ifndef SOLVANE_TEST_VENDOR
#define SOLVANE_TEST_VENDOR "Solvane Tests"
#endif

namespace
{
Steinberg::CPluginFactory* MakeFactory()
{
    // Static, so repeated calls share this data while each call makes a new factory.
    static const Steinberg::PFactoryInfo info(SOLVANE_TEST_VENDOR, "https://tests.solvane.invalid",
                                              "mailto:tests@solvane.invalid", Steinberg::PFactoryInfo::kUnicode);
    auto* factory = new Steinberg::CPluginFactory(info);
    // Vst3HostToolTest.cpp looks for this name, category and version in the tool's listing, so
    // change both together. kManyInstances lets a host create more than one synth.
    static const Steinberg::PClassInfo2 synth(SolvaneTest::TestSynth::cid, Steinberg::PClassInfo::kManyInstances,
                                              kVstAudioEffectClass, "Vst3 Test Synth", 0,
                                              Steinberg::Vst::PlugType::kInstrumentSynth, nullptr, "1.2.3.4",
                                              kVstVersionString);
    // Ties the class id above to the function that makes a TestSynth for it.
    factory->registerClass(&synth, &SolvaneTest::TestSynth::createInstance);
    return factory;
}
}

SOLVANE_VST3_MODULE_EXPORTS(MakeFactory)
