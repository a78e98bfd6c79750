#pragma once

#include "platform/vst3/CPluginFactory.h"

#include <string>

namespace Steinberg::Vst
{
// The entry state of a VST 3 module on Linux. Hosts call ModuleEntry (with the library handle)
// before anything else and ModuleExit before unloading; both may be nested, so the calls are
// counted. The module's folder is known without either call: it is found from this code's own
// address.
class PluginModule
{
public:
    // ModuleEntry: the first call keeps the handle; every call answers true.
    static bool Enter(void* sharedLibraryHandle);
    // ModuleExit: false when there was no matching entry.
    static bool Exit();
    static int EntryCount();
    // The handle given to the outermost ModuleEntry; null before it and after the last exit.
    static void* Handle();
    // Full path of the shared library holding this code, and its folder with a trailing "/".
    static const std::string& Path();
    static const std::string& Folder();
};
}

// Exports of a VST 3 module: ModuleEntry/ModuleExit (Linux hosts), InitDll/ExitDll (kept for
// hosts that still call them; they answer true and do nothing) and GetPluginFactory, which hands
// out the module's single factory made by `make` (a CPluginFactory* (*)() that registers the
// classes). Use once, at namespace scope, in one source file of the module.
#define SOLVANE_VST3_MODULE_EXPORTS(make)                                                               \
    extern "C"                                                                                           \
    {                                                                                                    \
        SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)                                   \
        {                                                                                                \
            return ::Steinberg::Vst::PluginModule::Enter(sharedLibraryHandle);                           \
        }                                                                                                \
        SMTG_EXPORT_SYMBOL bool ModuleExit()                                                             \
        {                                                                                                \
            return ::Steinberg::Vst::PluginModule::Exit();                                               \
        }                                                                                                \
        SMTG_EXPORT_SYMBOL bool InitDll()                                                                \
        {                                                                                                \
            return true;                                                                                 \
        }                                                                                                \
        SMTG_EXPORT_SYMBOL bool ExitDll()                                                                \
        {                                                                                                \
            return true;                                                                                 \
        }                                                                                                \
        SMTG_EXPORT_SYMBOL ::Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()                    \
        {                                                                                                \
            return ::Steinberg::CPluginFactory::GetShared(make);                                         \
        }                                                                                                \
    }
