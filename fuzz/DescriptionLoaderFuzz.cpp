// The instrument description loader on arbitrary files, read as the plug-in reads its own: every
// problem must end the read with kFailed and a reason, never a crash, a hang or a leak.
#include "FuzzFolder.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using namespace Velmora::WrapperLib;

// Reads a path again and again: the once-per-process registry of Load is bypassed.
class FuzzedLoader : public ContentLoader
{
public:
    FuzzedLoader(const std::string& path) : ContentLoader(0, {"Modulation", "Breath"}) { mPath = path; }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = SolvaneFuzz::FuzzFolder("description") + "/instrument.xml";
    SolvaneFuzz::WriteInput(path, data, size);
    InstrumentParamDescArray::DestroyInstance();
    ProcessorDescriptors::DestroyInstance();
    FuzzedLoader loader(path);
    const std::uint32_t result = loader.ReadContent("FuzzHost");
    if (result != FuzzedLoader::kLoaded && result != FuzzedLoader::kFailed)
        std::abort();
    if (result == FuzzedLoader::kFailed && loader.GetReadError().empty())
        std::abort();
    return 0;
}
