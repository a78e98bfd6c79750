#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Path pieces made from preset names and packs, which come from files, bundles and users.
namespace Velmora::VeziVarozedOra::Preset::PresetPath
{
// The text as one file or folder name: "/" and "\" (which would start a sub-folder or an
// absolute path) and control characters become "_", and a name made only of dots ("." or
// "..", which would climb out of the folder) has each dot replaced by "_". Other texts,
// including colons, blanks and non-ASCII bytes, stay as they are; an empty text stays empty.
std::string MakeSafeComponent(std::string_view name);

// Appends a component to a path the way preset paths are built: a "\" goes in first unless
// the path is empty or ends in ":", "/" or "\"; an empty component is not appended.
void AppendComponent(std::string& path, std::string_view component);

// True when path lies strictly inside folder once both are made lexical ("." and ".."
// resolved, "\" read as "/", repeated separators merged). No file access.
bool IsInside(std::string_view folder, std::string_view path);

// True when target, with the links of the part of it that exists resolved, lies strictly
// inside folder's real path (IsInside on both canonical paths); false when either cannot be
// resolved.
bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& target);
}
