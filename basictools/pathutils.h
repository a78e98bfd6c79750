#pragma once

#include <string>
#include <system_error>

// Path helpers shared by every subsystem. Paths are written with "/"; where stored data may
// hold Windows paths, "\" is accepted as a separator when looking for parent folders.
namespace pathutils
{
enum class KnownFolderId
{
    Desktop,
    ProgramData,
    Config,
    Home
};

// The path without its last component and without a trailing separator; every "\" becomes
// "/". A bare name or the root gives "".
std::string GetParentFolder(const std::string& path);

// The text after the last "/"; the whole text when there is none.
std::string GetFileName(const std::string& path);

// The path without its extension: cut at the last "." when that dot follows the last "/".
std::string RemoveFileExtension(const std::string& path);

// The extension with its dot when the last "." follows the last "/", else "".
std::string GetFileExtension(const std::string& path);

// True and the folder's path (no trailing "/"), or false when it cannot be determined.
bool GetKnownFolderPath(KnownFolderId id, std::string& path);
}

namespace pathutils
{
// Whether path, once links, "." and ".." are resolved, lies inside folder (or is folder). A
// path or folder that cannot be resolved is never inside.
bool IsInsideFolder(const std::string& path, const std::string& folder);
}

namespace pathutils
{
// The one form in which preset file paths are stored in the preset database and compared with
// it: canonical against the current folder (mustExist) or weakly canonical, the path unchanged
// when the file system cannot resolve it; "/" as separator and an upper-case drive letter.
std::string ToUtf8Path(const std::string& path, bool mustExist);
}

namespace pathutils
{
// Whether two files hold the same bytes; false when either cannot be read.
bool SameFileBytes(const std::string& a, const std::string& b);

// Keeps a file that could not be read as PATH.bad, PATH.bad2, ... (at most maxKept), copied or,
// when copy is false, moved. A copy already kept with the same bytes is reused. Returns the path
// kept, or "" when none could be made (error then says why, or is clear when maxKept are kept).
std::string KeepFileAside(const std::string& path, bool copy, int maxKept, std::error_code& error);
}
