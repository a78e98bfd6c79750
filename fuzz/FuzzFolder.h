#pragma once

// A private folder for the files a fuzz target writes, made once per process and emptied
// between inputs, so what one input leaves behind never changes how the next one is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace SolvaneFuzz
{
// Made on first use and removed with everything in it when the process ends normally.
inline const std::string& FuzzFolder(const char* name)
{
    struct Folder
    {
        explicit Folder(const char* name) : mPath(std::string("/tmp/solvane-fuzz-") + name + "-XXXXXX")
        {
            if (mkdtemp(mPath.data()) == nullptr)
                std::abort();
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(mPath, error);
        }
        std::string mPath;
    };
    static const Folder folder(name);
    return folder.mPath;
}

// Removes everything inside folder, keeping the folder.
inline void EmptyFolder(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

// Writes the fuzzer's input as the file at path, making its folder first.
inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}
