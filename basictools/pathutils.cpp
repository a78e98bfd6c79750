/*
 * Path and file helpers. The first group works on text alone, while the folder test, the
 * normalisation and the file functions consult the file system. Failures are reported through
 * return values or error codes where the code asks for them.
 */
#include "basictools/pathutils.h"

#include "platform/KnownFolders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pathutils
{
// Trailing separators go first, so "a\b\" gives "a" and not "a/b". A path without a folder part
// gives an empty string.
std::string GetParentFolder(const std::string& path)
{
    std::string p = path;
    while (!p.empty() && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    for (char& c : p)
    {
        if (c == '\\')
            c = '/';
    }
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// Only '/' separates here, unlike in GetParentFolder; a path ending in '/' gives an empty name.
std::string GetFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace
{
// Position of the extension's dot, or npos when the last dot belongs to a folder name.
std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    const std::size_t slash = path.rfind('/');
    // In "v1.2/readme" the dot comes before the slash, so there is no extension.
    return (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
}
}

std::string RemoveFileExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetFileExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool GetKnownFolderPath(KnownFolderId id, std::string& path)
{
    std::string folder;
    switch (id)
    {
    case KnownFolderId::Desktop: folder = Platform::KnownFolders::Desktop(); break;
    case KnownFolderId::ProgramData: folder = Platform::KnownFolders::ProgramData(); break;
    case KnownFolderId::Config: folder = Platform::KnownFolders::Config(); break;
    case KnownFolderId::Home: folder = Platform::KnownFolders::Home(); break;
    }
    if (folder.empty())
        return false;
    // Written only on success; on failure the caller's string keeps its value.
    path = folder;
    return true;
}
}

namespace pathutils
{
bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty())
        return false;
    std::error_code error;
    // Resolves links and ".." in the part that exists, so the comparison sees real locations; the
    // rest of the path need not exist.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    // A trailing separator leaves an empty last element; dropping it compares "/a/" as "/a".
    if (!base.has_filename())
        base = base.parent_path();
    const std::filesystem::path relative = resolved.lexically_relative(base);
    // The folder itself gives "." and counts as inside. Comparing whole elements keeps "/a/bc" out
    // of "/a/b", since its relative path is "../bc". An empty result means no relative path
    // exists, as between different drives.
    return !relative.empty() && *relative.begin() != "..";
}
}

namespace pathutils
{
std::string ToUtf8Path(const std::string& path, bool mustExist)
{
    std::error_code error;
    std::filesystem::path resolved =
        mustExist ? std::filesystem::canonical(path, error) : std::filesystem::weakly_canonical(path, error);
    // When resolving fails, for instance on a missing file with mustExist set, the given path is
    // still normalised below and the caller is not told.
    std::string text = error ? path : resolved.string();
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    // One spelling for the drive, so "c:\x" and "C:/x" give the same text.
    if (text.size() >= 3 && text[1] == ':' && text[2] == '/' && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}
}

namespace pathutils
{
bool SameFileBytes(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Both calls share one error code, and a success clears it. If one call fails, its
    // maximum-value result differs from the other size; if both fail, the sizes match but error is
    // still set.
    if (std::filesystem::file_size(a, error) != std::filesystem::file_size(b, error) || error)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

std::string KeepFileAside(const std::string& path, bool copy, int maxKept, std::error_code& error)
{
    error.clear();
    for (int n = 1; n <= maxKept; ++n)
    {
        const std::string candidate = path + ".bad" + (n > 1 ? std::to_string(n) : std::string());
        if (std::filesystem::exists(candidate))
        {
            // Repeated copies of unchanged content reuse the earlier file instead of using up
            // another name. A move skips this, as the source has to leave its place.
            if (copy && SameFileBytes(path, candidate))
                return candidate;
            continue;
        }
        if (copy)
            std::filesystem::copy_file(path, candidate, error);
        else
            std::filesystem::rename(path, candidate, error);
        // Only the first free name is tried; a failure there ends the search.
        return error ? std::string() : candidate;
    }
    // No free name among maxKept: the result is empty with error clear, which tells this case from
    // a failed copy or move.
    return {};
}
}
