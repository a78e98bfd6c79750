#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Velmora::VeziVarozedOra::SoundStore
{
// What a downloaded pack may hold, relative to its download folder. A pack owns its JSON file,
// "Presets"/ name + ".json", and its own folder at a fixed level: presets in
// "Presets"/ instrument / "Factory" or "User" / name / ..., samples alike in "Samples", shared
// files in "Shared"/ name / .... Names of the user's folders ("User", "Factory") and of an
// instrument folder are refused as pack names. Nothing else is accepted, so an installation never replaces the preset
// database, another pack's JSON file or a user's own file, and nothing lands in a folder that
// code is loaded from.
class PackLayout
{
public:
    // Shared folders that libraries are loaded from: a pack may not bring a folder of that name.
    static bool IsCodeFolderName(std::string_view name);

    // One entry, "/"-separated and relative to the download folder (a member name of the pack's
    // archive, without the trailing "/" of a folder). False with the reason in failure.
    static bool CheckEntry(std::string_view path, bool isFolder, const std::string& packName, std::string& failure);

    // The whole download folder: every entry passes CheckEntry, only plain files and folders
    // (no links, no devices) and the pack's JSON file is there.
    static bool CheckTree(const std::filesystem::path& downloadFolder, const std::string& packName,
                          std::string& failure);
};
}
