// The preset archive reader on arbitrary bytes: as a whole record (preset files, host states,
// bundle members), as the identity head the browser reads, and as the list of extra files a
// bundle member carries. Refusals are exceptions. A record that reads must survive the loading
// fix-ups, and once written must read back and write again to the same text.
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetIArchive.h"

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

std::string Written(PresetData& record)
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    return out.str();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try
    {
        std::istringstream in(bytes);
        PresetDataParseHelper::ReadId(in);
    }
    catch (const std::exception&)
    {
    }
    try
    {
        std::istringstream in(bytes);
        std::vector<FileToImport> files;
        Preset::PresetIArchive archive(in, bytes.size());
        archive >> files;
    }
    catch (const std::exception&)
    {
    }

    PresetData record;
    try
    {
        std::istringstream in(bytes);
        PresetData::LoadFromStream(record, in);
        // The loaders normalise inside their own try: a damaged variant index is refused there.
        record.NormalizeAfterLoad();
    }
    catch (const std::exception&)
    {
        return 0;
    }
    const std::string first = Written(record);
    PresetData back;
    try
    {
        std::istringstream in(first);
        PresetData::LoadFromStream(back, in);
    }
    catch (const std::exception&)
    {
        // What the writer wrote, the reader must take.
        std::abort();
    }
    if (Written(back) != first)
        std::abort();
    return 0;
}
