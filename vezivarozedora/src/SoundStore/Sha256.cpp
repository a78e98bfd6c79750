/*
 * Wraps nettle's SHA-256 context: bytes go in as pieces of any size, and asking for the digest
 * gives 64 hexadecimal digits and readies the context for a new stream.
 */
#include "vezivarozedora/src/SoundStore/Sha256.h"

#include <fstream>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
Sha256::Sha256() { sha256_init(&mContext); }

void Sha256::Update(const void* bytes, std::size_t length)
{
    sha256_update(&mContext, length, static_cast<const uint8_t*>(bytes));
}

std::string Sha256::HexDigest()
{
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&mContext, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : digest)
    {
        // High half first: 0xA7 gives "a7", and 0x05 keeps its zero as "05".
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::string Sha256::OfFile(const std::filesystem::path& file, std::string& failure)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        failure = "cannot open " + file.generic_string();
        return {};
    }
    Sha256 sum;
    std::vector<char> buffer(1 << 16);
    while (in)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0)
            sum.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets only the eof and fail bits; bad means a real read error, whose partial
    // digest must not be returned.
    if (in.bad())
    {
        failure = "cannot read " + file.generic_string();
        return {};
    }
    return sum.HexDigest();
}
}
