#pragma once

#include <filesystem>
#include <string>

namespace Velmora::WrapperLib
{
// Path rules shared by the sample records, the path index and the samples manager. Texts in
// records are UTF-8 with "/" separators; records written on other systems may hold "\".
namespace SamplePaths
{
// A record or node text as a path: strict UTF-8 (std::range_error otherwise), "\" read as "/".
std::filesystem::path FromUtf8(const std::string& text);

// The path's text with every "\" made "/".
std::string ToGenericUtf8(const std::filesystem::path& path);

// "." dropped, "name/.." pairs removed, no file-system access: a/./b/../c -> a/c, ../x stays,
// a/ -> a. Leading ".." left over stay in front, after the root.
std::filesystem::path NormalizePathLexically(const std::filesystem::path& path);

// The longest existing head made canonical by the file system, the rest joined to it
// lexically normalised; without an existing head a relative rest is taken from the current
// directory.
std::filesystem::path MakeCanonicalPath(const std::filesystem::path& path);

// Not-found and bad-name errors count as "does not exist"; other errors throw
// std::filesystem::filesystem_error.
bool Exists(const std::filesystem::path& path);
bool IsRegularFile(const std::filesystem::path& path);
}
}
