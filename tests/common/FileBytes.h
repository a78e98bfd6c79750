#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace SolvaneTest
{
// Replaces the file's content with bytes, creating its folder when missing.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// The file's whole content; empty when it cannot be opened.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
}
