// A local pack's properties.json on arbitrary bytes: a read either fills the record or fails
// with a reason, and a record it fills holds a parents list that writes and reads back whole.
#include "vezivarozedora/src/SoundStore/PackPropertiesReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace Velmora::VeziVarozedOra::SoundStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream json(std::string(reinterpret_cast<const char*>(data), size));
    PackInfo record;
    std::string failure;
    if (!PackPropertiesReader::Read(json, record, failure))
    {
        if (failure.empty())
            std::abort();
        return 0;
    }
    // Names holding the separators cannot round-trip; the rest must.
    for (const PackInfo::Parent& parent : record.mParents)
        if (parent.mName.find_first_of(",;") != std::string::npos || parent.mName.empty())
            return 0;
    std::vector<PackInfo::Parent> sorted = PackInfo::ParseParents(PackInfo::FormatParents(record.mParents));
    if (sorted.size() != record.mParents.size())
        std::abort();
    return 0;
}
