#pragma once

#include "vezivarozedora/src/SoundStore/CatalogueEntry.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
// Reads the store's catalogue document (the format is described in CatalogueFormat.md beside
// this file). A document that is no JSON, has another "format" or no "packs" array fails as a
// whole; a pack entry that lacks what a download needs, or repeats a product id, is left out
// with its reason in skipped, and the others are read.
class CatalogueReader
{
public:
    static constexpr int kFormat = 1;
    // Bigger archives are refused: a pack is unpacked in memory.
    static constexpr uint64_t kMaxArchiveSize = uint64_t(1) << 30;
    // Bigger catalogue documents are refused before they are read.
    static constexpr uint64_t kMaxDocumentSize = uint64_t(8) << 20;

    // False with the reason in failure; entries is then empty.
    static bool Read(std::istream& json, std::vector<CatalogueEntry>& entries, std::vector<std::string>& skipped,
                     std::string& failure);
};
}
