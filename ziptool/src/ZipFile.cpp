#include "ziptool/src/ZipFile.h"

#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"

#include <boost/crc.hpp>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>
#include <string_view>
#include <type_traits>

namespace Velmora::zip
{
namespace
{
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint16_t kEncryptedFlag = 0x0001;
// Bits 1 and 2 only tell how a deflated member was compressed.
constexpr uint16_t kDeflateOptionFlags = 0x0006;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr const char* kSourceFile = "ziptool/src/ZipFile.cpp";

void LogCommonWarning(const std::string& message)
{
    CLog::GetInstance()->LogWarning("common", message);
}

void LogCommonError(const std::string& message)
{
    CLog::GetInstance()->LogString("common", message);
}

// Every error that stops reading or writing is logged before it is thrown.
#define ZIP_FAIL(message) ThrowLogged("common", (message), kSourceFile, __LINE__, __PRETTY_FUNCTION__)

uint32_t Crc32(const std::string& bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

void Put16(std::ostream& out, uint16_t value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ostream& out, uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char(value >> 24)};
    out.write(bytes, 4);
}

void PutBytes(std::ostream& out, const std::string& bytes)
{
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Position of the output, refused when it cannot be told or no longer fits a 32-bit field.
uint32_t OutputOffset(std::ostream& out)
{
    const std::streamoff pos = out.tellp();
    if (pos < 0)
        ZIP_FAIL("could not write the zip archive: the output stream failed or does not report positions");
    if (uint64_t(pos) > ZipFile::kMaxSize)
        ZIP_FAIL("could not write the zip archive: it would exceed 4 GiB");
    return uint32_t(pos);
}

// Reads little-endian fields with every access checked against the archive's real size, so
// that a damaged length can neither run past the end nor make us allocate more than the file.
class ArchiveReader
{
public:
    ArchiveReader(std::istream& in, uint64_t size) : mIn(in), mSize(size) {}

    uint64_t Size() const { return mSize; }
    uint64_t Pos() const { return mPos; }

    void Seek(uint64_t pos)
    {
        Require(pos, 0);
        mIn.clear();
        mIn.seekg(std::streamoff(pos));
        mPos = pos;
    }

    void Skip(uint64_t count) { Seek(mPos + count); }

    uint16_t U16()
    {
        unsigned char b[2];
        Read(b, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }

    uint32_t U32()
    {
        unsigned char b[4];
        Read(b, 4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }

    std::string Bytes(uint64_t count)
    {
        Require(mPos, count);
        std::string bytes(size_t(count), '\0');
        Read(bytes.data(), count);
        return bytes;
    }

    void Require(uint64_t pos, uint64_t count) const
    {
        if (pos > mSize || count > mSize - pos)
            ZIP_FAIL("incorrect file format, the zip file is truncated: " + std::to_string(count) +
                     " bytes needed at offset " + std::to_string(pos) + " of " + std::to_string(mSize));
    }

private:
    void Read(void* dest, uint64_t count)
    {
        Require(mPos, count);
        mIn.read(static_cast<char*>(dest), std::streamsize(count));
        if (uint64_t(mIn.gcount()) != count)
            ZIP_FAIL("incorrect file format, the zip file could not be read at offset " + std::to_string(mPos));
        mPos += count;
    }

    std::istream& mIn;
    uint64_t mSize;
    uint64_t mPos = 0;
};

// The fields a local header and a central record hold alike, in the same order.
void PutSharedFields(std::ostream& out, const DirectoryEntry& entry)
{
    Put16(out, entry.mVersionNeeded);
    Put16(out, entry.mFlags);
    Put16(out, entry.mCompressionMethod);
    Put16(out, entry.mLastModTime);
    Put16(out, entry.mLastModDate);
    Put32(out, entry.mCrc32);
    Put32(out, entry.mCompressedSize);
    Put32(out, entry.mUncompressedSize);
}

void ReadSharedFields(ArchiveReader& in, DirectoryEntry& entry)
{
    entry.mVersionNeeded = in.U16();
    entry.mFlags = in.U16();
    entry.mCompressionMethod = in.U16();
    entry.mLastModTime = in.U16();
    entry.mLastModDate = in.U16();
    entry.mCrc32 = in.U32();
    entry.mCompressedSize = in.U32();
    entry.mUncompressedSize = in.U32();
}

// What one member takes in an archive we write: its local header (no extra field), its name
// and its bytes.
uint64_t MemberSize(const std::string& name, uint64_t byteCount)
{
    return kLocalHeaderSize + name.size() + byteCount;
}

void WriteLocalHeader(std::ostream& out, const DirectoryEntry& entry)
{
    Put32(out, kLocalSignature);
    PutSharedFields(out, entry);
    Put16(out, uint16_t(entry.mFileName.size()));
    Put16(out, 0);
    PutBytes(out, entry.mFileName);
}

std::string LocalHeaderMismatch(const DirectoryEntry& local, const DirectoryEntry& dir)
{
    auto line = [](const auto& l, const auto& d) {
        std::string text;
        if constexpr (std::is_same_v<std::decay_t<decltype(l)>, std::string>)
            text = l + "[" + d + "]";
        else
            text = std::to_string(l) + "[" + std::to_string(d) + "]";
        return text + "\n";
    };
    return "incorrect local header always <local value>[<directory value>]\n" + std::string(284, ' ') +
           "crc32, compressedsize, uncompressed, compressmethod, filename \n" + line(local.mCrc32, dir.mCrc32) +
           line(local.mCompressedSize, dir.mCompressedSize) + line(local.mUncompressedSize, dir.mUncompressedSize) +
           line(local.mCompressionMethod, dir.mCompressionMethod) + line(local.mFileName, dir.mFileName);
}

void WriteDirectoryEntry(std::ostream& out, const DirectoryEntry& entry)
{
    Put32(out, kCentralSignature);
    Put16(out, entry.mVersionMadeBy);
    PutSharedFields(out, entry);
    Put16(out, uint16_t(entry.mFileName.size()));
    Put16(out, uint16_t(entry.mExtraField.size()));
    Put16(out, uint16_t(entry.mFileComment.size()));
    Put16(out, entry.mDiskNumberStart);
    Put16(out, entry.mInternalAttributes);
    Put32(out, entry.mExternalAttributes);
    Put32(out, entry.mLocalHeaderOffset);
    PutBytes(out, entry.mFileName);
    PutBytes(out, entry.mExtraField);
    PutBytes(out, entry.mFileComment);
}

DirectoryEntry ReadDirectoryEntry(ArchiveReader& in)
{
    const uint32_t signature = in.U32();
    if (signature != kCentralSignature)
        ZIP_FAIL("incorrect file format, signature of dir central in zip file is " + std::to_string(signature));
    DirectoryEntry entry;
    entry.mVersionMadeBy = in.U16();
    ReadSharedFields(in, entry);
    const uint16_t nameLength = in.U16();
    const uint16_t extraLength = in.U16();
    const uint16_t commentLength = in.U16();
    entry.mDiskNumberStart = in.U16();
    entry.mInternalAttributes = in.U16();
    entry.mExternalAttributes = in.U32();
    entry.mLocalHeaderOffset = in.U32();
    entry.mFileName = in.Bytes(nameLength);
    entry.mExtraField = in.Bytes(extraLength);
    entry.mFileComment = in.Bytes(commentLength);
    return entry;
}

// From the directory alone, before any member is read: every name once, and every member's
// smallest possible extent (header, name, bytes) clear of the next member and of the
// directory. Returns, per entry, where its member must end: the next member's offset or the
// directory start. A crafted directory can otherwise point many records at one large member
// and have it read and checked once per record, or pass one member's bytes off as another's.
std::vector<uint64_t> CheckMemberLayout(const std::vector<DirectoryEntry>& directory, uint64_t directoryStart)
{
    std::set<std::string_view> names;
    for (const DirectoryEntry& entry : directory)
    {
        if (!names.insert(entry.mFileName).second)
            ZIP_FAIL("incorrect file format, the name " + entry.mFileName + " appears twice in the central directory");
    }
    std::vector<size_t> order(directory.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&directory](size_t a, size_t b) {
        return directory[a].mLocalHeaderOffset < directory[b].mLocalHeaderOffset;
    });
    std::vector<uint64_t> ends(directory.size(), directoryStart);
    for (size_t k = 0; k < order.size(); ++k)
    {
        const DirectoryEntry& entry = directory[order[k]];
        const uint64_t limit = k + 1 < order.size() ? directory[order[k + 1]].mLocalHeaderOffset : directoryStart;
        const uint64_t smallestEnd =
            uint64_t(entry.mLocalHeaderOffset) + MemberSize(entry.mFileName, entry.mCompressedSize);
        if (smallestEnd > limit)
        {
            if (k + 1 == order.size())
                ZIP_FAIL("incorrect file format, the member " + entry.mFileName + " at offset " +
                         std::to_string(entry.mLocalHeaderOffset) + " lies outside the member data");
            ZIP_FAIL("incorrect file format, the members " + entry.mFileName + " and " +
                     directory[order[k + 1]].mFileName + " overlap");
        }
        ends[order[k]] = limit;
    }
    return ends;
}

// From the directory alone: each member's claim must be one deflate can make, and all claims
// together must fit the budget, so a small archive cannot make us inflate gigabytes before
// its last member is found wanting.
void CheckDeclaredSizes(const std::vector<DirectoryEntry>& directory, uint64_t budget, const ZipFile::MemberCap& capOf)
{
    uint64_t total = 0;
    for (const DirectoryEntry& entry : directory)
    {
        if (const uint64_t cap = capOf ? capOf(entry.mFileName) : 0;
            cap != 0 && std::max(entry.mUncompressedSize, entry.mCompressedSize) > cap)
            ZIP_FAIL("member " + entry.mFileName + " would take " + std::to_string(entry.mUncompressedSize) +
                     " bytes once inflated, more than the " + std::to_string(cap) + " such a file may take");
        if (entry.mCompressionMethod == kDeflated &&
            uint64_t(entry.mUncompressedSize) > uint64_t(entry.mCompressedSize) * kMaxDeflateRatio + 64)
            ZIP_FAIL("incorrect file format, deflated member " + entry.mFileName + " claims " +
                     std::to_string(entry.mUncompressedSize) + " bytes from " +
                     std::to_string(entry.mCompressedSize));
        total += entry.mUncompressedSize;
        if (total > budget)
            ZIP_FAIL("the zip archive is too large: its members would take more than " + std::to_string(budget) +
                     " bytes once inflated");
    }
}

// A raw deflate stream that must give exactly size bytes and end there.
std::string Inflate(const std::string& compressed, uint32_t size, const std::string& name)
{
    std::string out(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        ZIP_FAIL("could not start inflating " + name);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        ZIP_FAIL("incorrect file format, deflated member " + name + " does not inflate to its " +
                 std::to_string(size) + " bytes");
    return out;
}

// Members lie before the central directory: dataEnd bounds every member's header and bytes.
std::string ReadLocalEntry(ArchiveReader& in, const DirectoryEntry& entry, uint64_t dataEnd)
{
    const std::string& name = entry.mFileName;
    if (uint64_t(entry.mLocalHeaderOffset) + kLocalHeaderSize > dataEnd)
        ZIP_FAIL("incorrect file format, the local header of " + name + " at offset " +
                 std::to_string(entry.mLocalHeaderOffset) + " lies outside the member data");
    in.Seek(entry.mLocalHeaderOffset);
    const uint32_t signature = in.U32();
    if (signature != kLocalSignature)
        ZIP_FAIL("incorrect file format, signature of local header in zip file is " + std::to_string(signature));

    DirectoryEntry local;
    ReadSharedFields(in, local);
    const uint16_t nameLength = in.U16();
    const uint16_t extraLength = in.U16();
    local.mFileName = in.Bytes(nameLength);
    in.Skip(extraLength);

    if (local.mCrc32 != entry.mCrc32 || local.mCompressedSize != entry.mCompressedSize ||
        local.mUncompressedSize != entry.mUncompressedSize ||
        local.mCompressionMethod != entry.mCompressionMethod || local.mFileName != entry.mFileName)
        ZIP_FAIL(LocalHeaderMismatch(local, entry));

    // Stored and deflated members can be read; nothing encrypted.
    if (entry.mCompressionMethod != kStored && entry.mCompressionMethod != kDeflated)
        ZIP_FAIL("unsupported compression method " + std::to_string(entry.mCompressionMethod) + " for " + name +
                 ", only stored and deflated members can be read");
    if ((local.mFlags | entry.mFlags) & kEncryptedFlag)
        ZIP_FAIL("unsupported encrypted member " + name);
    if (entry.mCompressionMethod == kStored && entry.mCompressedSize != entry.mUncompressedSize)
        ZIP_FAIL("incorrect file format, stored member " + name + " has compressed size " +
                 std::to_string(entry.mCompressedSize) + " and uncompressed size " +
                 std::to_string(entry.mUncompressedSize));
    if (in.Pos() + entry.mCompressedSize > dataEnd)
        ZIP_FAIL("incorrect file format, the bytes of " + name + " run past the member data");
    // Deflate expands at most about 1032 times: a larger claim is a damaged (or hostile)
    // header, refused before anything is allocated for it.
    if (entry.mCompressionMethod == kDeflated &&
        uint64_t(entry.mUncompressedSize) > uint64_t(entry.mCompressedSize) * kMaxDeflateRatio + 64)
        ZIP_FAIL("incorrect file format, deflated member " + name + " claims " +
                 std::to_string(entry.mUncompressedSize) + " bytes from " + std::to_string(entry.mCompressedSize));

    std::string bytes = in.Bytes(entry.mCompressedSize);
    if (entry.mCompressionMethod == kDeflated)
        bytes = Inflate(bytes, entry.mUncompressedSize, name);
    const uint32_t crc = Crc32(bytes);
    if (crc != entry.mCrc32)
        ZIP_FAIL("incorrect crc32 for " + name + ": " + std::to_string(crc) + " computed, " +
                 std::to_string(entry.mCrc32) + " recorded");
    return bytes;
}
}

bool ZipFile::IsSafeMemberName(std::string_view name, std::string* reason)
{
    const auto refuse = [reason](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (name.empty())
        return refuse("the member name is empty");
    for (const char c : name)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return refuse("the member name holds a control character");
    }
    // Windows tools write either separator; both must be treated as one.
    if (name.front() == '/' || name.front() == '\\')
        return refuse("the member name is an absolute path");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return refuse("the member name starts with a drive");
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty())
            return refuse("the member name has an empty path component");
        if (part == "." || part == "..")
            return refuse("the member name has a \"" + std::string(part) + "\" path component");
        start = end + 1;
    }
    return true;
}

bool ZipFile::AddFile(const std::string& name, std::istream& input)
{
    if (mDatas.count(name))
    {
        LogCommonWarning("This file " + name + " is already in the ZipFile");
        return false;
    }
    if (name.size() > kMaxNameLength || mDirectory.size() >= kMaxEntries)
    {
        LogCommonError("This file " + name.substr(0, 256) + " cannot be added: too many members or name too long");
        return false;
    }

    input.clear();
    input.seekg(0, std::ios::end);
    const std::streamoff end = input.tellg();
    if (end < 0 || uint64_t(end) > kMaxSize)
    {
        LogCommonError("This file " + name + " cannot be added: its stream cannot be measured or exceeds 4 GiB");
        return false;
    }
    input.seekg(0, std::ios::beg);
    std::string bytes(size_t(end), '\0');
    input.read(bytes.data(), end);
    if (input.gcount() != end)
    {
        LogCommonError("This file " + name + " cannot be added: its stream could not be read");
        return false;
    }

    // Every member has its bytes unless a ReadFrom stopped half-way; only then is a name
    // missing from the data map.
    if (mDatas.size() < mDirectory.size())
    {
        for (const DirectoryEntry& entry : mDirectory)
        {
            if (!mDatas.count(entry.mFileName))
            {
                LogCommonWarning("This file " + entry.mFileName +
                                 " is in the directories entry but not in the data map");
                return false;
            }
        }
    }
    const uint64_t offset = mMembersSize;
    if (offset + MemberSize(name, bytes.size()) > kMaxSize)
    {
        LogCommonError("This file " + name + " cannot be added: the archive would exceed 4 GiB");
        return false;
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
    {
        CLog::GetInstance()->LogString(
            "internal", "error retrieving localtime " + CLog::SourcePosition(__FILE__, __LINE__, __PRETTY_FUNCTION__));
        return false;
    }

    DirectoryEntry entry;
    entry.mLastModTime = uint16_t(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    entry.mLastModDate = uint16_t((local.tm_year + 1900 - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    entry.mCrc32 = Crc32(bytes);
    entry.mCompressedSize = uint32_t(bytes.size());
    entry.mUncompressedSize = uint32_t(bytes.size());
    entry.mLocalHeaderOffset = uint32_t(offset);
    entry.mFileName = name;

    mMembersSize += MemberSize(name, bytes.size());
    mDatas.emplace(name, std::move(bytes));
    mDirectory.push_back(std::move(entry));
    return true;
}

std::ostream& ZipFile::WriteTo(std::ostream& output)
{
    if (mDirectory.size() > kMaxEntries)
        ZIP_FAIL("could not write the zip archive: more than 65535 members");
    std::set<std::string_view> written;
    output.seekp(0);
    for (DirectoryEntry& entry : mDirectory)
    {
        if (!written.insert(entry.mFileName).second)
            ZIP_FAIL("ZipFile is corrupted, the name " + entry.mFileName + " appears twice in the directory");
        const auto data = mDatas.find(entry.mFileName);
        if (data == mDatas.end())
            ZIP_FAIL("ZipFile is corrupted, a directory entry does not exist in datas");
        if (data->second.size() != entry.mCompressedSize)
            ZIP_FAIL("ZipFile is corrupted, the size of " + entry.mFileName + " differs from its directory entry");
        // The header goes where we are: a directory read from another writer may have used
        // local extra fields, which we do not write.
        entry.mLocalHeaderOffset = OutputOffset(output);
        WriteLocalHeader(output, entry);
        PutBytes(output, data->second);
    }

    const uint32_t directoryStart = OutputOffset(output);
    for (const DirectoryEntry& entry : mDirectory)
        WriteDirectoryEntry(output, entry);
    const uint32_t directoryEnd = OutputOffset(output);

    Put32(output, kEndSignature);
    Put16(output, 0);
    Put16(output, 0);
    Put16(output, uint16_t(mDirectory.size()));
    Put16(output, uint16_t(mDirectory.size()));
    Put32(output, directoryEnd - directoryStart);
    Put32(output, directoryStart);
    Put16(output, 0);
    return output;
}

namespace
{
// Where the last end of central directory record's signature lies within the last 64 KiB + 22
// bytes, where the record and its comment must lie; -1 when there is none.
int64_t FindEndRecord(std::istream& input, uint64_t size)
{
    constexpr uint64_t kLongestComment = 0xFFFF;
    if (size < kEndRecordSize)
        return -1;
    const uint64_t span = std::min<uint64_t>(size, kEndRecordSize + kLongestComment);
    std::string tail(span, '\0');
    input.clear();
    input.seekg(std::streamoff(size - span), std::ios::beg);
    input.read(tail.data(), std::streamsize(span));
    const bool read = input.gcount() == std::streamsize(span);
    input.clear();
    input.seekg(0, std::ios::beg);
    if (!read)
        return -1;
    for (uint64_t at = span - kEndRecordSize + 1; at-- > 0;)
        if (tail[at] == 'P' && tail[at + 1] == 'K' && tail[at + 2] == 5 && tail[at + 3] == 6)
            return int64_t(size - span + at);
    return -1;
}

// A stream that does not begin with a member. It is an archive only when it is one without
// members: its end record at the very start, listing no member and no central directory, with
// nothing after it but its comment. Anything in front of an end record, or an end record that
// lists members no directory holds, is a damaged archive: reading it as an empty one would pass a
// failed import off as a successful one.
void CheckArchiveWithoutMembers(ArchiveReader& in, std::istream& input)
{
    const int64_t end = FindEndRecord(input, in.Size());
    if (end < 0)
        ZIP_FAIL("incorrect file format, this is not a zip archive: it has no end of central directory record");
    if (end > 0)
        ZIP_FAIL("incorrect file format, the zip archive has no central directory: the " + std::to_string(end) +
                 " bytes before its end record are neither members nor a directory");
    in.Seek(4);
    const uint16_t thisDisk = in.U16();
    const uint16_t directoryDisk = in.U16();
    const uint16_t entriesOnDisk = in.U16();
    const uint16_t totalEntries = in.U16();
    const uint32_t directorySize = in.U32();
    const uint32_t directoryOffset = in.U32();
    const uint16_t commentLength = in.U16();
    if (thisDisk != 0 || directoryDisk != 0)
        ZIP_FAIL("We dont support more than one disk, this disk id is " + std::to_string(thisDisk) +
                 "the central dir records start on disk " + std::to_string(directoryDisk));
    if (entriesOnDisk != 0 || totalEntries != 0)
        ZIP_FAIL("incorrect file format, the zip archive has no central directory: its end record lists " +
                 std::to_string(totalEntries) + " members");
    if (directorySize != 0 || directoryOffset != 0)
        ZIP_FAIL("incorrect file format, the zip archive has no central directory: its end record places one of " +
                 std::to_string(directorySize) + " bytes at offset " + std::to_string(directoryOffset));
    if (in.Size() != kEndRecordSize + commentLength)
        ZIP_FAIL("incorrect file format, " + std::to_string(in.Size() - kEndRecordSize) +
                 " bytes follow the end record of an archive without members, whose comment takes " +
                 std::to_string(commentLength));
}
}

void ZipFile::OpenFrom(std::istream& input, uint64_t inflatedBudget, const MemberCap& capOf)
{
    if (!mDatas.empty() || !mDirectory.empty())
        ZIP_FAIL("ZipFile::OpenFrom needs an empty archive object");

    input.clear();
    input.seekg(0, std::ios::end);
    const std::streamoff size = input.tellg();
    input.seekg(0, std::ios::beg);
    if (size < 0)
        ZIP_FAIL("incorrect file format, the size of the zip stream cannot be determined");
    ArchiveReader in(input, uint64_t(size));

    if (in.Size() < 4 || in.U32() != kLocalSignature)
    {
        CheckArchiveWithoutMembers(in, input);
        LogCommonWarning("there is no data in this zip, or it is corrupted");
        return;
    }

    // Walk the members to find where the central directory really starts.
    uint32_t signature = kLocalSignature;
    uint64_t directoryStart = 0;
    uint64_t members = 0;
    uint64_t records = 0;
    while (signature == kLocalSignature)
    {
        ++members;
        in.Skip(14);
        const uint32_t compressedSize = in.U32();
        in.Skip(4);
        const uint16_t nameLength = in.U16();
        const uint16_t extraLength = in.U16();
        in.Skip(uint64_t(nameLength) + extraLength + compressedSize);
        directoryStart = in.Pos();
        signature = in.U32();
    }
    while (signature == kCentralSignature)
    {
        ++records;
        in.Skip(24);
        const uint16_t nameLength = in.U16();
        const uint16_t extraLength = in.U16();
        const uint16_t commentLength = in.U16();
        in.Skip(12 + uint64_t(nameLength) + extraLength + commentLength);
        signature = in.U32();
    }
    if (signature != kEndSignature)
        ZIP_FAIL("incorrect file format, signature of end dir central in zip file is " + std::to_string(signature));

    in.Require(in.Pos(), kEndRecordSize - 4);
    const uint16_t thisDisk = in.U16();
    const uint16_t directoryDisk = in.U16();
    if (thisDisk != 0 || directoryDisk != 0)
        ZIP_FAIL("We dont support more than one disk, this disk id is " + std::to_string(thisDisk) +
                 "the central dir records start on disk " + std::to_string(directoryDisk));
    const uint16_t entriesOnDisk = in.U16();
    const uint16_t totalEntries = in.U16();
    if (entriesOnDisk != totalEntries)
        ZIP_FAIL("We dont support more than one disk, this disk id is ");
    // The directory must list what the archive holds: members without a directory, or an end
    // record counting fewer records than stand before it, would read as fewer members (none)
    // and pass for a whole archive. (An end record counting more is refused below, by the first
    // record that is not one.)
    if (totalEntries < records)
        ZIP_FAIL("incorrect file format, the end record lists " + std::to_string(totalEntries) +
                 " members, but the central directory holds " + std::to_string(records));
    in.U32(); // directory size
    const uint32_t directoryOffset = in.U32();
    if (directoryOffset != directoryStart)
        LogCommonError("the position of the central directory computed by parsing the file and the one using the "
                       "end central dir are different");

    in.Seek(directoryStart);
    for (uint16_t i = 0; i < totalEntries; ++i)
        mDirectory.push_back(ReadDirectoryEntry(in));
    std::vector<uint64_t> memberEnds = CheckMemberLayout(mDirectory, directoryStart);
    CheckDeclaredSizes(mDirectory, inflatedBudget, capOf);
    if (mDirectory.size() != members)
        ZIP_FAIL("incorrect file format, the zip archive holds " + std::to_string(members) +
                 " members, but its central directory lists " + std::to_string(mDirectory.size()));
    mMemberEnds = std::move(memberEnds);
    mArchiveSize = uint64_t(size);
}

std::string ZipFile::ReadMember(std::istream& input, size_t index) const
{
    if (index >= mDirectory.size() || index >= mMemberEnds.size())
        ZIP_FAIL("ZipFile::ReadMember: there is no member " + std::to_string(index));
    input.clear();
    input.seekg(0, std::ios::end);
    const std::streamoff size = input.tellg();
    if (size < 0 || uint64_t(size) != mArchiveSize)
        ZIP_FAIL("incorrect file format, the zip stream changed size since its directory was read");
    ArchiveReader in(input, mArchiveSize);
    return ReadLocalEntry(in, mDirectory[index], mMemberEnds[index]);
}

void ZipFile::ReadFrom(std::istream& input, uint64_t inflatedBudget, const MemberCap& capOf)
{
    OpenFrom(input, inflatedBudget, capOf);
    for (size_t i = 0; i < mDirectory.size(); ++i)
    {
        std::string bytes = ReadMember(input, i);
        DirectoryEntry& entry = mDirectory[i];
        // Held inflated: written back, the member is stored.
        entry.mCompressionMethod = kStored;
        entry.mCompressedSize = entry.mUncompressedSize;
        entry.mFlags &= uint16_t(~kDeflateOptionFlags);
        mMembersSize += MemberSize(entry.mFileName, bytes.size());
        mDatas.emplace(entry.mFileName, std::move(bytes));
    }
    mMemberEnds.clear();
}
}
