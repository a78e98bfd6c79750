#pragma once

// For the hosts built with AddressSanitizer: the plug-in's editor draws through OpenGL, and what
// Mesa's drivers and JUCE 7's X11 OpenGL context keep for the process is not the plug-in's leak.
// Include in one file of the executable only.
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace HostLeakChecks
{
// Mesa unloads its driver when the display closes; what the driver keeps would then show as
// leaks of an unknown module, which no suppression can name. Pinned, its leaks carry its name.
inline void KeepOpenGLDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
}

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\n"
           "leak:XGetVisualInfo\n";
}
