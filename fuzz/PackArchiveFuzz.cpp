// A pack archive on arbitrary bytes, unpacked into a private folder: either it is refused and
// nothing of it is left, or what it left is a download folder the installation accepts.
#include "vezivarozedora/src/SoundStore/PackArchiveExtractor.h"
#include "vezivarozedora/src/SoundStore/PackLayout.h"

#include "FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

using namespace Velmora::VeziVarozedOra::SoundStore;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& root = SolvaneFuzz::FuzzFolder("pack_archive");
    SolvaneFuzz::EmptyFolder(root);
    const fs::path folder = fs::path(root) / "Night Pads";
    std::istringstream archive(std::string(reinterpret_cast<const char*>(data), size));
    std::string failure;
    if (!PackArchiveExtractor::Extract(archive, "Night Pads", folder, fs::path(root) / "work", failure))
    {
        std::error_code error;
        if (failure.empty() || !fs::is_empty(root, error))
            std::abort();
        return 0;
    }
    if (!PackLayout::CheckTree(folder, "Night Pads", failure))
        std::abort();
    return 0;
}
