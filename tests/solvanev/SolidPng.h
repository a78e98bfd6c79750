/*
 * Builds the PNG bytes in memory: SolidPng lays out the raw rows, wraps them as a zlib stream and
 * frames that in chunks, while the detail helpers supply each chunk's checksum and the big-endian
 * integers.
 */
#pragma once

// One-colour RGB pictures as PNG files for the GUI documents of hosted tests (the bundle ships
// no pictures): stored (uncompressed) deflate blocks, so no compressor is needed.
#include <algorithm>
#include <cstdint>
#include <string>

namespace SolvaneTest
{
namespace SolidPngDetail
{
inline uint32_t Crc(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : bytes)
    {
        crc ^= c;
        // The subtraction gives an all-ones mask when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Big(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
}
}

// A one-colour RGB picture as a PNG with stored (uncompressed) deflate blocks.
inline std::string SolidPng(int w, int h, uint32_t rgb)
{
    std::string raw;
    for (int y = 0; y < h; ++y)
    {
        // Each row starts with filter type 0, so its pixels stand unfiltered.
        raw += '\0';
        for (int x = 0; x < w; ++x)
            raw += {static_cast<char>(rgb >> 16 & 0xFF), static_cast<char>(rgb >> 8 & 0xFF), static_cast<char>(rgb & 0xFF)};
    }
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < raw.size();)
    {
        // A stored block's length field has 16 bits: 200 x 200 pixels make 120200 raw bytes, split
        // into 65535 and a final 54665.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        z += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
              static_cast<char>((~n >> 8) & 0xFF)};
        z += raw.substr(at, n);
        at += n;
    }
    // Adler-32 covers the raw rows, not the block headers.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    SolidPngDetail::Big(z, b << 16 | a);
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        SolidPngDetail::Big(out, static_cast<uint32_t>(data.size()));
        out += type + data;
        // The CRC covers type and data but not the length.
        SolidPngDetail::Big(out, SolidPngDetail::Crc(type + data));
        return out;
    };
    std::string header;
    SolidPngDetail::Big(header, static_cast<uint32_t>(w));
    SolidPngDetail::Big(header, static_cast<uint32_t>(h));
    header += {8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", "");
}
}
