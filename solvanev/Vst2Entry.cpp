// The module's VST 2.4 entry points: the host's callback in, the effect record of a new adapter
// around the module's one class out.
#include "platform/vst2/Vst2Abi.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "wrapperlib/src/VST3/Vst2Wrapper.h"

#include <cstdio>
#include <cstring>
#include <exception>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
AEffect* CreateEffect(audioMasterCallback host)
{
    // A host that does not answer the version request is no VST 2 host.
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    try
    {
        static const char kClassId[17] = "mleVVASISOL3Proc";
        Steinberg::TUID classId;
        std::memcpy(classId, kClassId, sizeof classId);
        AudioEffect* effect =
            WrapperLib::Vst2Wrapper::create(GetPluginFactory(), classId, WrapperLib::Vst2Wrapper::kUniqueId, host);
        return effect != nullptr ? effect->getAeffect() : nullptr;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "Solvane V3: the VST 2 effect could not be made: %s\n", e.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "Solvane V3: the VST 2 effect could not be made\n");
    }
    return nullptr;
}
}

// Hosts look for one of three names; "main" cannot be a C++ function of this type, so the last
// two are given their symbol names directly.
extern "C" SMTG_EXPORT_SYMBOL AEffect* VSTPluginMain(audioMasterCallback host)
{
    return CreateEffect(host);
}

extern "C" SMTG_EXPORT_SYMBOL AEffect* SolvaneVst2MainUpper(audioMasterCallback host) __asm__("MAIN");
extern "C" SMTG_EXPORT_SYMBOL AEffect* SolvaneVst2MainUpper(audioMasterCallback host)
{
    return CreateEffect(host);
}

extern "C" SMTG_EXPORT_SYMBOL AEffect* SolvaneVst2MainLower(audioMasterCallback host) __asm__("main");
extern "C" SMTG_EXPORT_SYMBOL AEffect* SolvaneVst2MainLower(audioMasterCallback host)
{
    return CreateEffect(host);
}
