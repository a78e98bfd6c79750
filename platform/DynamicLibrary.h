#pragma once

#include <string>

namespace Platform
{
// Loading shared libraries by path; handles are opaque.
class DynamicLibrary
{
public:
    // Loads with every symbol bound now and kept local to the library, so each plug-in
    // library keeps its own copy of shared code. On failure returns null and sets the
    // loader's readable error text.
    static void* Open(const std::string& path, std::string& errorText);
    // The exported symbol of that name, or null.
    static void* Symbol(void* handle, const char* name);
    static void Close(void* handle);
};
}
