#pragma once

#include "ziptool/src/DirectoryEntry.h"

#include <istream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::zip
{
// An archive held in memory, or read member by member: single disk, no ZIP64. Members are written stored; they are read
// stored or deflated (an archive made by another tool), and held inflated.
//
// Writing: AddFile for every member, then WriteTo once. Reading: ReadFrom on an empty object,
// then take the members' bytes from GetDatas() by name; or OpenFrom, then ReadMember for each
// member in turn (a large archive: one member held at a time).
//
// Reading refuses what it cannot return faithfully (other compression methods, encrypted
// members, a deflate stream that does not give its recorded size, a CRC-32
// that does not match the bytes, sizes or offsets outside the archive) with a CException, so a
// damaged archive never yields wrong bytes. Nothing is allocated beyond what the archive's real
// size can hold (a deflated member inflates to at most 1032 times its bytes).
//
// A directory that names a member twice, or whose members overlap one another or the
// directory, is refused before any member is read.
//
// Member names are returned exactly as stored. They come from outside: every caller that turns
// a name into a path (the preset importers) must pass it through IsSafeMemberName first.
class ZipFile
{
public:
    // Format limits: 16-bit counts and lengths, 32-bit sizes and offsets.
    static constexpr size_t kMaxEntries = 0xFFFF;
    static constexpr size_t kMaxNameLength = 0xFFFF;
    static constexpr uint64_t kMaxSize = 0xFFFFFFFFull;
    // What all members of one archive may take once inflated, checked from the central
    // directory before any member is read.
    static constexpr uint64_t kDefaultInflatedBudget = 1ull << 30;

    // Whether a member name may become a path below an extraction folder: relative, made of
    // non-empty components separated by "/" or a backslash, none of them "." or "..", no drive
    // ("C:"), no NUL or other control character. reason, when given, receives why not.
    static bool IsSafeMemberName(std::string_view name, std::string* reason = nullptr);

    // Adds a member holding the whole content of input. False (and logged) when the name is
    // already present, the stream cannot be read or the member would exceed the format's limits.
    bool AddFile(const std::string& name, std::istream& input);

    // Writes the archive from position 0 of output, which must report positions. Throws
    // CException when the archive is inconsistent or would exceed the format's limits.
    std::ostream& WriteTo(std::ostream& output);

    // The most bytes a member of that name may take once inflated (what kind of file it is tells;
    // 0: only the archive's budget).
    using MemberCap = std::function<uint64_t(const std::string& name)>;

    // Fills this empty object from the archive at the start of input. An archive without members
    // (an end record alone, listing nothing) leaves the object empty (warning only); any other
    // format error throws CException, among them a central directory that is missing or does not
    // list the members the archive holds, as does a directory whose declared sizes add up to more than
    // inflatedBudget bytes or that declares a member larger than its cap: both before any
    // member is read, and a member is never inflated past what its entry declares.
    void ReadFrom(std::istream& input, uint64_t inflatedBudget = kDefaultInflatedBudget,
                  const MemberCap& capOf = {});

    // Reading one member at a time, so that only one is ever held: OpenFrom checks the archive's
    // directory as ReadFrom does (the same errors, before any member is read) and keeps it in
    // GetDirectory(); ReadMember then inflates and checks the member at that index of it, from
    // the same input, throwing CException as ReadFrom would for it. GetDatas() stays empty.
    void OpenFrom(std::istream& input, uint64_t inflatedBudget = kDefaultInflatedBudget,
                  const MemberCap& capOf = {});
    std::string ReadMember(std::istream& input, size_t index) const;

    const std::map<std::string, std::string>& GetDatas() const { return mDatas; }
    const std::vector<DirectoryEntry>& GetDirectory() const { return mDirectory; }

private:
    std::map<std::string, std::string> mDatas;
    std::vector<DirectoryEntry> mDirectory;
    // Bytes the members take when written: the next member's local header offset.
    uint64_t mMembersSize = 0;
    // Set by OpenFrom: where each member's data must end, and the archive's size.
    std::vector<uint64_t> mMemberEnds;
    uint64_t mArchiveSize = 0;
};
}
