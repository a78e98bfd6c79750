#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <nettle/sha2.h>

namespace Velmora::VeziVarozedOra::SoundStore
{
// SHA-256 of a byte stream, given in lower-case hexadecimal.
class Sha256
{
public:
    Sha256();
    void Update(const void* bytes, std::size_t length);
    // The digest of everything given so far; the object starts over afterwards.
    std::string HexDigest();

    // The digest of a whole file; empty (with the reason in failure) when it cannot be read.
    static std::string OfFile(const std::filesystem::path& file, std::string& failure);

private:
    sha256_ctx mContext;
};
}
