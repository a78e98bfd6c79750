#pragma once

#include <filesystem>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// Copies source with everything below it to destination, which must not exist yet. Throws
// std::runtime_error for a missing source or an existing destination, and lets the
// file-system errors of the walk through; files copied before such an error stay.
void CopyDirectory(const std::filesystem::path& source, const std::filesystem::path& destination);
}
