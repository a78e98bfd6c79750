#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Velmora
{
// Reads the portable binary archive that sample records are stored in. The bytes come from
// presets and host states, so every size is checked against what is left before it is used;
// anything malformed throws Error.
class PortableBinaryReader
{
public:
    // A damaged or foreign archive.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Widths in bytes that a compact integer may not exceed, by the field it fills.
    static constexpr int kTrackingWidth = 1;
    static constexpr int kLibraryVersionWidth = 2;
    static constexpr int kInt32Width = 4;
    static constexpr int kUInt64Width = 8;
    static constexpr int64_t kHighestLibraryVersion = 10;

    // Reads and checks the header: signature, library version (at most 10) and flags. The bytes
    // are not copied: they must outlive the reader.
    explicit PortableBinaryReader(std::string_view bytes);

    // A compact integer of at most width bytes of magnitude.
    int64_t ReadCompact(int width);
    int32_t ReadInt32() { return static_cast<int32_t>(ReadCompact(kInt32Width)); }
    uint64_t ReadUInt64() { return static_cast<uint64_t>(ReadCompact(kUInt64Width)); }
    // The preamble before a class's first object: tracking flag and class version, then an
    // object id when the flag is set. Gives the class version.
    int32_t ReadPreamble();
    void ReadRaw(void* destination, std::size_t size);

    std::size_t GetRemaining() const { return mBytes.size() - mPosition; }
    int64_t GetLibraryVersion() const { return mLibraryVersion; }

private:
    std::string_view mBytes;
    std::size_t mPosition = 0;
    int64_t mLibraryVersion = 0;
    bool mBigEndian = false;
};
}
