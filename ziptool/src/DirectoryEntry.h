#pragma once

#include <cstdint>
#include <string>

namespace Velmora::zip
{
// The fields of one central-directory record, in the order they appear on disk.
struct DirectoryEntry
{
    uint16_t mVersionMadeBy = 0;
    uint16_t mVersionNeeded = 0;
    uint16_t mFlags = 0;
    uint16_t mCompressionMethod = 0;
    uint16_t mLastModTime = 0; // MS-DOS time
    uint16_t mLastModDate = 0; // MS-DOS date
    uint32_t mCrc32 = 0;
    uint32_t mCompressedSize = 0;
    uint32_t mUncompressedSize = 0;
    uint16_t mDiskNumberStart = 0;
    uint16_t mInternalAttributes = 0;
    uint32_t mExternalAttributes = 0;
    uint32_t mLocalHeaderOffset = 0;
    std::string mFileName;
    std::string mExtraField;
    std::string mFileComment;

    bool operator==(const DirectoryEntry&) const = default;
};
}
