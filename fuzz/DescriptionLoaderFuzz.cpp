// The instrument description loader on arbitrary files, read as the plug-in reads its own: every
// problem must end the read with kFailed and a reason, never a crash, a hang or a leak.
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
using namespace Velmora::WrapperLib;

// Reads a path again and again: the once-per-process registry of Load is bypassed.
class FuzzedLoader : public ContentLoader
{
public:
    FuzzedLoader(const std::string& path) : ContentLoader(0, {"Modulation", "Breath"}) { mPath = path; }
};

const std::string& InputPath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/solvane-fuzz-description-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        return std::string(folder) + "/instrument.xml";
    }();
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(InputPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    InstrumentParamDescArray::DestroyInstance();
    ProcessorDescriptors::DestroyInstance();
    FuzzedLoader loader(InputPath());
    const std::uint32_t result = loader.ReadContent("FuzzHost");
    if (result != FuzzedLoader::kLoaded && result != FuzzedLoader::kFailed)
        std::abort();
    if (result == FuzzedLoader::kFailed && loader.GetReadError().empty())
        std::abort();
    return 0;
}
