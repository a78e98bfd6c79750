#pragma once

#include "vezivarozedora/src/SoundStore/PackInfo.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// One pack of a downloaded catalogue: its record and where its archive is, with the size and
// the SHA-256 the archive must have.
struct CatalogueEntry
{
    PackInfo mRecord;
    std::string mArchiveUrl;
    uint64_t mArchiveSize = 0;
    std::string mArchiveSha256; // 64 lower-case hexadecimal digits
};
}
