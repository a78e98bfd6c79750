/*
 * Maps an address to the file it was loaded from. The loader names the containing object, while a
 * walk over the loaded segments decides whether that object is the main program, whose path then
 * comes from the kernel instead.
 */
#include "platform/ModulePath.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// Carried through the callback's untyped pointer; first holds only until the first object has been
// visited.
struct Search
{
    std::uintptr_t address = 0;
    bool first = true;
    bool inMainProgram = false;
};

// The first object dl_iterate_phdr reports is the main program.
int CheckObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    const bool isMain = search->first;
    search->first = false;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // Segment addresses are relative to the object's load base; the end of the range is
        // exclusive.
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= start && search->address < start + segment.p_memsz)
        {
            search->inMainProgram = isMain;
            // A nonzero result ends the walk.
            return 1;
        }
    }
    return 0;
}

std::string Absolute(const char* path)
{
    char resolved[PATH_MAX];
    // When the path cannot be resolved, it is returned as given.
    if (::realpath(path, resolved))
        return resolved;
    return path;
}
}

std::string ModulePath::OfAddress(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    // The loader names the main program as it was started (possibly relative, possibly
    // empty); the kernel knows its real file.
    Search search;
    search.address = reinterpret_cast<std::uintptr_t>(address);
    ::dl_iterate_phdr(&CheckObject, &search);
    if (search.inMainProgram || info.dli_fname[0] == '\0')
        return Executable();
    return Absolute(info.dli_fname);
}

std::string ModulePath::Executable()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(length));
}
}
