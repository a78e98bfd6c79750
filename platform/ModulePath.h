#pragma once

#include <string>

namespace Platform
{
// Where code lives on disk.
class ModulePath
{
public:
    // Full path of the executable or shared library that contains the address; "" when no
    // loaded file contains it.
    static std::string OfAddress(const void* address);
    // Full path of the running program (/proc/self/exe); "" when it cannot be read.
    static std::string Executable();
};
}
