// A featured-list file on arbitrary bytes: it reads or is refused with a reason, never crashes;
// every item it gives is either skipped as climbing out of the presets or free of ".." and "\";
// the items read are written again as a list file without harm.
#include "FuzzFolder.h"

#include "vezivarozedora/src/sounddesign/FeaturedListFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::SoundDesignManager::FeaturedListFile;

// An in-memory file of this process, which leaves nothing behind however the fuzzer ends.
int ScratchFile()
{
    static const int fd = memfd_create("featured-fuzz", 0);
    return fd;
}

bool HasParentComponent(const std::string& path)
{
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const int fd = ScratchFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    std::vector<std::string> items{"untouched"};
    std::string error;
    const bool read = FeaturedListFile::Read("/proc/self/fd/" + std::to_string(fd), items, error);
    if (!read && error.empty())
        std::abort();
    if (!read)
    {
        if (items.size() != 1 || items[0] != "untouched")
            std::abort();
        return 0;
    }
    for (const std::string& item : items)
    {
        const std::string safe = FeaturedListFile::SafeItemPath(item);
        if (!safe.empty() && (HasParentComponent(safe) || safe.find('\\') != std::string::npos))
            std::abort();
    }
    FeaturedListFile::Write(SolvaneFuzz::FuzzFolder("featured-list") + "/list.xml", items);
    return 0;
}
