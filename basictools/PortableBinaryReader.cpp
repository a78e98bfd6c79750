/*
 * Decodes a byte view from front to back, with a position that only moves forward. The constructor
 * accepts the header or throws, so a reader that exists has a known byte order. Compact integers
 * fetch their bytes through ReadRaw, whose length check thus covers them too.
 */
#include "basictools/PortableBinaryReader.h"

#include <cstring>

namespace Velmora
{
namespace
{
constexpr std::string_view kSignature = "serialization::archive";
constexpr unsigned char kBigEndianFlag = 0x40;
}

PortableBinaryReader::PortableBinaryReader(std::string_view bytes) : mBytes(bytes)
{
    // Decoded as little-endian, because the flags that can change the order come last in the
    // header. A negative length turns into a huge unsigned one and fails the comparison.
    const uint64_t length = ReadUInt64();
    if (length != kSignature.size() || GetRemaining() < length ||
        mBytes.substr(mPosition, kSignature.size()) != kSignature)
        throw Error("invalid signature");
    mPosition += kSignature.size();
    mLibraryVersion = ReadCompact(kLibraryVersionWidth);
    if (mLibraryVersion > kHighestLibraryVersion)
        throw Error("unsupported version " + std::to_string(mLibraryVersion));
    unsigned char flags = 0;
    ReadRaw(&flags, 1);
    mBigEndian = (flags & kBigEndianFlag) != 0;
}

int64_t PortableBinaryReader::ReadCompact(int width)
{
    int8_t size = 0;
    ReadRaw(&size, 1);
    if (size == 0)
        return 0;
    const bool negative = size < 0;
    const int count = negative ? -static_cast<int>(size) : size;
    // Also protects the 8-byte buffer below, so width must not exceed 8. In little-endian order,
    // size -2 with bytes 2C 01 gives -300.
    if (count > width)
        throw Error("size of integer (" + std::to_string(count) + " bytes) exceeds its field (" +
                    std::to_string(width) + " bytes)");
    unsigned char digits[8];
    ReadRaw(digits, static_cast<std::size_t>(count));
    uint64_t magnitude = 0;
    for (int i = 0; i < count; ++i)
    {
        const unsigned char digit = mBigEndian ? digits[i] : digits[count - 1 - i];
        magnitude = (magnitude << 8) | digit;
    }
    // Through unsigned arithmetic: the magnitude of INT64_MIN has no signed form.
    return static_cast<int64_t>(negative ? 0u - magnitude : magnitude);
}

int32_t PortableBinaryReader::ReadPreamble()
{
    const int64_t tracking = ReadCompact(kTrackingWidth);
    const int32_t version = ReadInt32();
    if (tracking != 0)
        ReadInt32(); // object id
    return version;
}

void PortableBinaryReader::ReadRaw(void* destination, std::size_t size)
{
    // On failure neither the destination nor the position changes.
    if (GetRemaining() < size)
        throw Error("input stream error: " + std::to_string(size) + " bytes wanted, " +
                    std::to_string(GetRemaining()) + " left");
    std::memcpy(destination, mBytes.data() + mPosition, size);
    mPosition += size;
}
}
