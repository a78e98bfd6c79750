#pragma once

#include <cstdint>
#include <string>

namespace Velmora
{
// Writes the portable binary archive that sample records are stored in (inside parameter
// data, hence presets and host state): a header, then compact integers and raw bytes. Compact
// integers are little-endian, so the flags byte of the header is always 0.
class PortableBinaryWriter
{
public:
    // Starts the byte string with the archive header (signature, library version 10, flags).
    PortableBinaryWriter();

    // 0 as the byte 00; else the byte count of the magnitude (negated for a negative value)
    // followed by the magnitude's bytes, least significant first.
    void WriteCompact(int64_t value);
    // The preamble written once per class before its first object: tracking flag and class
    // version, both 0.
    void WritePreamble();
    void WriteRaw(const void* bytes, std::size_t size);

    const std::string& GetBytes() const { return mBytes; }

private:
    std::string mBytes;
};
}
