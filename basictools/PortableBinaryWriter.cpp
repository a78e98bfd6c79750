/*
 * Builds the archive in one string that only grows: the constructor puts the header first, and
 * each later call appends, so the order of calls is the order in the archive.
 */
#include "basictools/PortableBinaryWriter.h"

#include <string_view>

namespace Velmora
{
namespace
{
constexpr std::string_view kSignature = "serialization::archive";
constexpr int64_t kLibraryVersion = 10;
}

PortableBinaryWriter::PortableBinaryWriter()
{
    WriteCompact(static_cast<int64_t>(kSignature.size()));
    WriteRaw(kSignature.data(), kSignature.size());
    WriteCompact(kLibraryVersion);
    mBytes.push_back('\0'); // flags: little-endian compact integers
}

// 300 becomes 02 2C 01 and -300 becomes FE 2C 01.
void PortableBinaryWriter::WriteCompact(int64_t value)
{
    if (value == 0)
    {
        mBytes.push_back('\0');
        return;
    }
    // The magnitude through unsigned arithmetic: -INT64_MIN has no signed form.
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[8];
    int count = 0;
    // Ends after the highest non-zero byte, so at most eight digits are stored and no leading
    // zeros.
    while (magnitude != 0)
    {
        digits[count++] = static_cast<char>(magnitude & 0xFFu);
        magnitude >>= 8;
    }
    mBytes.push_back(static_cast<char>(value < 0 ? -count : count));
    mBytes.append(digits, static_cast<std::size_t>(count));
}

void PortableBinaryWriter::WritePreamble()
{
    WriteCompact(0); // tracking flag
    WriteCompact(0); // class version
}

void PortableBinaryWriter::WriteRaw(const void* bytes, std::size_t size)
{
    // No length is stored: the reader must know the size.
    mBytes.append(static_cast<const char*>(bytes), size);
}
}
