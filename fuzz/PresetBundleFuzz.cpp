// The preset bundle importer on bundles made from arbitrary input. The input lists the members
// ("\n==\n" between them, each a name line and its content), so that mutations reach member
// names and the preset archives inside instead of stopping at the ZIP checksums (the ZIP reader
// has a target of its own). Whatever the members say, nothing may be written outside the
// presets and extra-files folders, and each written preset path must be inside the first.
#include "FuzzFolder.h"

#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "ziptool/src/ZipFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

bool Inside(const fs::path& folder, const fs::path& path)
{
    const std::string base = folder.lexically_normal().string() + "/";
    return path.lexically_normal().string().rfind(base, 0) == 0;
}

std::string BundleBytes(const std::string& input)
{
    Velmora::zip::ZipFile zip;
    std::size_t at = 0;
    while (at <= input.size())
    {
        std::size_t end = input.find("\n==\n", at);
        if (end == std::string::npos)
            end = input.size();
        const std::string member = input.substr(at, end - at);
        const std::size_t line = member.find('\n');
        const std::string name = member.substr(0, line);
        std::istringstream content(line == std::string::npos ? std::string() : member.substr(line + 1));
        zip.AddFile(name, content);
        at = end + 4;
    }
    std::ostringstream out;
    try
    {
        zip.WriteTo(out);
    }
    catch (const std::exception&)
    {
        return {};
    }
    return out.str();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = SolvaneFuzz::FuzzFolder("bundle");
    SolvaneFuzz::EmptyFolder(folder.string());
    const fs::path root = folder / "root";
    const fs::path presets = root / "presets";
    const fs::path extra = root / "extra";
    fs::create_directories(presets);
    fs::create_directories(extra);
    const fs::path bundle = folder / "bundle.zip";
    {
        const std::string bytes = BundleBytes(std::string(reinterpret_cast<const char*>(data), size));
        std::ofstream file(bundle, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<std::string> written;
    Velmora::VeziVarozedOra::ImportIntoPresetsFolder(bundle.string(), presets.string(), extra.string(), &written);
    for (const std::string& path : written)
        if (!Inside(presets, path) || !fs::is_regular_file(path))
            std::abort();
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        if (error)
            break;
        const fs::path& path = it->path();
        if (!Inside(presets, path) && !Inside(extra, path) && path != presets && path != extra && path != root &&
            path != bundle)
            std::abort();
        // Links are never made by an import.
        if (it->is_symlink())
            std::abort();
    }
    return 0;
}
