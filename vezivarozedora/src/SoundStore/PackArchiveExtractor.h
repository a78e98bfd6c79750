#pragma once

#include <filesystem>
#include <istream>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// Unpacks a pack's ZIP archive into its download folder. Every member is checked before the
// first byte is written: its name (ZipFile::IsSafeMemberName and PackLayout), its kind (links
// and other special members are refused), and that no file stands where another member needs
// a folder. The members are written to a folder inside the work folder, which replaces the
// download folder only when everything was written; on failure nothing of it is left.
class PackArchiveExtractor
{
public:
    static bool Extract(std::istream& archive, const std::string& packName,
                        const std::filesystem::path& downloadFolder, const std::filesystem::path& workFolder,
                        std::string& failure);

    // The folder the members are written to before they take the download folder's place.
    static std::filesystem::path StagingFolder(const std::filesystem::path& workFolder);
};
}
