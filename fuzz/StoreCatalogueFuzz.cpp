// The store's catalogue document on arbitrary bytes: a read either fails with a reason and no
// entries, or gives only entries a download can use, each product id once.
#include "vezivarozedora/src/SoundStore/CatalogueReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

using namespace Velmora::VeziVarozedOra::SoundStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream json(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<CatalogueEntry> entries;
    std::vector<std::string> skipped;
    std::string failure;
    if (!CatalogueReader::Read(json, entries, skipped, failure))
    {
        if (failure.empty() || !entries.empty())
            std::abort();
        return 0;
    }
    std::set<int32_t> ids;
    for (const CatalogueEntry& entry : entries)
    {
        if (entry.mRecord.mProductId <= 0 || !ids.insert(entry.mRecord.mProductId).second)
            std::abort();
        if (entry.mArchiveSize == 0 || entry.mArchiveSize > CatalogueReader::kMaxArchiveSize)
            std::abort();
        if (entry.mArchiveSha256.size() != 64 ||
            entry.mArchiveSha256.find_first_not_of("0123456789abcdef") != std::string::npos)
            std::abort();
        if (entry.mRecord.mName.empty() || entry.mArchiveUrl.empty())
            std::abort();
    }
    return 0;
}
