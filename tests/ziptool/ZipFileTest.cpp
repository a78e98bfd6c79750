/*
 * Checks the zip reader and writer by building archives in memory, damaging or hand-assembling
 * them, and comparing the result or the error text. Small helpers turn strings into streams, so a
 * test can add members, write the archive to a string, patch single bytes and read it back. The
 * fixed offsets used in the patches rest on one tiny archive whose 111-byte layout the first test
 * pins down, so a change to that layout breaks the later tables too. Further helpers assemble raw
 * records to give layouts the writer does not produce, and some tests pass archives to and from
 * command-line tools, skipping when those are not installed.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "common/CoutCapture.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/LogCollector.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

using Velmora::zip::DirectoryEntry;
using Velmora::zip::ZipFile;

namespace
{
// Hands back AddFile's own result, so callers can check refusals as well as successes. The bytes
// travel as a counted string, so zero bytes inside them survive.
bool Add(ZipFile& zip, const std::string& name, const std::string& bytes)
{
    std::istringstream in(bytes);
    return zip.AddFile(name, in);
}

// Takes the archive by non-const reference because writing updates the offsets in its directory. A
// test that needs the earlier offsets must copy them first.
std::string Write(ZipFile& zip)
{
    std::ostringstream out;
    zip.WriteTo(out);
    return out.str();
}

// A refused archive leaves through the exception that ReadFrom throws, so callers get a ZipFile
// only after a complete read. The input stream ends with this function, so tests that need it for
// ReadMember open their own.
ZipFile Read(const std::string& bytes)
{
    std::istringstream in(bytes);
    ZipFile zip;
    zip.ReadFrom(in);
    return zip;
}

// Overwrites two bytes in place, low byte first as zip stores them: 0x1234 becomes 34 12. The
// string must already reach to at + 1, since nothing here makes it longer.
void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}

// Byte i receives bits 8*i to 8*i+7, so 0x04034B50 is laid down as 50 4B 03 04, which is "PK"
// followed by 3 and 4. Bytes at to at + 3 must exist.
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

std::string Le16(uint16_t v)
{
    // The string is sized first because Put16 only overwrites. The explicit length also keeps zero
    // bytes that a plain literal would lose.
    std::string s(2, '\0');
    Put16(s, 0, v);
    return s;
}

std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    Put32(s, 0, v);
    return s;
}

// The archive with the single member a.txt = "abc" (111 bytes).
std::string SingleMemberArchive()
{
    ZipFile zip;
    // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(Add(zip, "a.txt", "abc"));
    return Write(zip);
}

// "command -v" exits with 0 only when the shell can find the tool, and its output is thrown away
// to keep the test log readable. The name goes into the command unquoted, so pass plain tool
// names.
bool HaveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its standard output and exit status.
std::pair<std::string, int> RunCommand(const std::string& command)
{
    std::string output;
    // Only standard output comes through the pipe. Callers that want the error text in their
    // failure message add 2>&1 to the command themselves.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {"", -1};
    std::array<char, 4096> buffer;
    size_t n;
    // Appending by count keeps zero bytes, which matters when the output is a binary member. The
    // loop ends when fread delivers nothing, at the end of the output or on an error.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    // pclose waits for the command and returns a wait status, not the exit code, so it has to be
    // decoded. A command ended by a signal gives -1, which no check for 0 accepts.
    const int status = pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Built on first use and then shared by the tests, so they must treat it as constant. The map
// hands the members out sorted by name: the preset, binary.bin, then empty.txt. Between them they
// cover a name with a directory and spaces, an empty member and a large one.
const std::map<std::string, std::string>& SampleMembers()
{
    static const std::map<std::string, std::string> members = [] {
        std::string binary;
        // 70000 bytes do not fit in 16 bits, so the upper half of the size fields is used too. The
        // largest product, 69999 * 7919, is about 554 million and stays within int. The pattern
        // repeats every 2048 bytes, so it also deflates well.
        for (int i = 0; i < 70000; ++i)
            binary.push_back(char((i * 7919) >> 3));
        return std::map<std::string, std::string>{
            {"Bank A/Preset 1.vsp", "<preset name=\"one\"/>"},
            {"empty.txt", ""},
            {"binary.bin", binary},
        };
    }();
    return members;
}
}

// Pins down every byte of the layout that the offsets in the later tests are taken from.
TEST(ZipFile, SingleMemberArchiveIsByteExact)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a.txt", "abc"));
    ASSERT_EQ(zip.GetDirectory().size(), 1u);
    const DirectoryEntry& e = zip.GetDirectory()[0];
    EXPECT_EQ(e.mCrc32, 0x352441C2u);

    // Time and date are the moment of adding; everything else is fixed.
    const std::string time = Le16(e.mLastModTime) + Le16(e.mLastModDate);
    // Built field by field rather than with the writer, so a wrong order or width in the writer
    // shows up. The directory offset is 30 + 5 + 3 = 38, and its one record takes 46 + 5 = 51
    // bytes, which puts the end record at 89.
    const std::string expected =
        // local header at 0, data at 35
        Le32(0x04034B50) + Le16(0) + Le16(0) + Le16(0) + time + Le32(0x352441C2) + Le32(3) + Le32(3) + Le16(5) +
        Le16(0) + "a.txt" + "abc" +
        // central directory at 38
        Le32(0x02014B50) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + time + Le32(0x352441C2) + Le32(3) + Le32(3) +
        Le16(5) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le32(0) + Le32(0) + "a.txt" +
        // end record at 89: one entry, directory of 51 bytes at 38
        Le32(0x06054B50) + Le16(0) + Le16(0) + Le16(1) + Le16(1) + Le32(51) + Le32(38) + Le16(0);
    // Guards the expectation itself: 38 + 51 + 22 = 111. A slip in the list above then fails here
    // and not as a puzzling difference in the output.
    ASSERT_EQ(expected.size(), 111u);
    EXPECT_EQ(Write(zip), expected);
}

TEST(ZipFile, AddFileSetsOffsetsAndRefusesDuplicates)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a.txt", "abc"));
    ASSERT_TRUE(Add(zip, "b.txt", "hello"));
    ASSERT_EQ(zip.GetDirectory().size(), 2u);
    // The second member starts right behind the first: a 30-byte header, 5 bytes of name and 3 of
    // data give 38.
    EXPECT_EQ(zip.GetDirectory()[1].mLocalHeaderOffset, 30u + 5u + 3u);

    // The duplicate carries other bytes on purpose: finding "abc" afterwards shows that the first
    // member was kept and not replaced.
    EXPECT_FALSE(Add(zip, "a.txt", "other"));
    EXPECT_EQ(zip.GetDirectory().size(), 2u);
    EXPECT_EQ(zip.GetDatas().at("a.txt"), "abc");

    // Refused inputs leave the archive as it was.
    std::ifstream unreadable("/nonexistent/file");
    EXPECT_FALSE(zip.AddFile("c.txt", unreadable));
    // One byte over the limit is the smallest name that must be turned down.
    EXPECT_FALSE(Add(zip, std::string(ZipFile::kMaxNameLength + 1, 'n'), "x"));
    EXPECT_EQ(zip.GetDirectory().size(), 2u);
    EXPECT_EQ(zip.GetDatas().size(), 2u);
    // Two local headers, names and data (60 + 10 + 8), two directory records with their names (92
    // + 10) and the end record (22) make 202 bytes, so no trace of the refused members was
    // written.
    EXPECT_EQ(Write(zip).size(), 2 * 30 + 10 + 8 + 2 * 46 + 10 + 22u);
}

// Offsets for new members must go on from where the read members end, at 38, and not from the end
// of the whole file at 111, because the old directory is not kept in front of them.
TEST(ZipFile, AddingToAReadArchiveContinuesItsLayout)
{
    ZipFile zip = Read(SingleMemberArchive());
    ASSERT_TRUE(Add(zip, "b.txt", "hello"));
    ASSERT_TRUE(Add(zip, "c.txt", "x"));
    ASSERT_EQ(zip.GetDirectory().size(), 3u);
    EXPECT_EQ(zip.GetDirectory()[1].mLocalHeaderOffset, 38u);
    EXPECT_EQ(zip.GetDirectory()[2].mLocalHeaderOffset, 38u + 30u + 5u + 5u);
    // The offsets given when adding are where the writer puts the members (writing rewrites
    // them, so compare with a copy taken before).
    const std::vector<DirectoryEntry> added = zip.GetDirectory();
    // This compares whole directory entries, so the other fields must survive the round trip along
    // with the offsets.
    EXPECT_EQ(Read(Write(zip)).GetDirectory(), added);
}

// A read that fails at a later member leaves the directory filled but its bytes missing. Adding to
// such an object would give an archive whose directory and data disagree, so AddFile has to refuse
// and name the member that lacks data.
TEST(ZipFile, AddingAfterAReadThatStoppedHalfWayIsRefused)
{
    ZipFile source;
    ASSERT_TRUE(Add(source, "a.txt", "one"));
    ASSERT_TRUE(Add(source, "b.txt", "two"));
    std::string bytes = Write(source);
    // b.txt's local header begins at 38, so its data begins at 38 + 30 + 5 = 73. a.txt is
    // untouched, and the read fails only at the second member.
    bytes[38 + 30 + 5] = 'X'; // b.txt's bytes no longer match its CRC-32

    SolvaneTest::LogCapture log;
    ZipFile zip;
    std::istringstream in(bytes);
    EXPECT_THROW(zip.ReadFrom(in), Velmora::CException);
    // Both entries are present although the read threw, which is the half-read state this test
    // needs.
    ASSERT_EQ(zip.GetDirectory().size(), 2u);
    EXPECT_FALSE(Add(zip, "c.txt", "three"));
    EXPECT_EQ(zip.GetDirectory().size(), 2u);
    EXPECT_EQ(
        log.Count("common", CLog::kWarning, "This file b.txt is in the directories entry but not in the data map"), 1);
}

TEST(ZipFile, WrittenArchiveReadsBackUnchanged)
{
    ZipFile zip;
    for (const auto& [name, bytes] : SampleMembers())
        ASSERT_TRUE(Add(zip, name, bytes));
    // Writing comes before the directory comparison below, so both sides carry the offsets that
    // the writer set.
    const ZipFile back = Read(Write(zip));
    EXPECT_EQ(back.GetDatas(), SampleMembers());
    EXPECT_EQ(back.GetDirectory(), zip.GetDirectory());
}

TEST(ZipFile, WrittenArchivePassesStandardTools)
{
    if (!HaveTool("unzip") || !HaveTool("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    SolvaneTest::TempDir dir;
    ZipFile zip;
    for (const auto& [name, bytes] : SampleMembers())
        ASSERT_TRUE(Add(zip, name, bytes));
    const auto archive = dir / "bundle.zip";
    SolvaneTest::WriteBytes(archive, Write(zip));

    // The path is quoted for the shell, and 2>&1 brings error messages into the text shown on
    // failure.
    const auto [pyOut, pyStatus] = RunCommand("python3 -m zipfile -t '" + archive.string() + "' 2>&1");
    EXPECT_EQ(pyStatus, 0) << pyOut;
    EXPECT_NE(pyOut.find("Done testing"), std::string::npos) << pyOut;
    // Python's zipfile test reports a bad member in its output and still ends with "Done testing"
    // and status 0, so the status alone would not show the damage.
    EXPECT_EQ(pyOut.find("corrupted"), std::string::npos) << pyOut;

    const auto [testOut, testStatus] = RunCommand("unzip -t '" + archive.string() + "' 2>&1");
    EXPECT_EQ(testStatus, 0) << testOut;

    for (const auto& [name, bytes] : SampleMembers())
    {
        // Here standard error is left out of the pipe, because a warning mixed into the output
        // would spoil the byte comparison. The quotes are needed for the member name with spaces.
        const auto [content, status] = RunCommand("unzip -p '" + archive.string() + "' '" + name + "'");
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(content, bytes) << name;
    }
}

// Archives of another writer carry extra fields that differ between local and central
// headers; reading must follow each header's own lengths, and writing them again must place
// the members where the directory says.
TEST(ZipFile, ReadsStoredArchiveOfStandardZipAndWritesItBack)
{
    if (!HaveTool("zip") || !HaveTool("unzip"))
        GTEST_SKIP() << "zip or unzip missing";
    SolvaneTest::TempDir dir;
    for (const auto& [name, bytes] : SampleMembers())
        SolvaneTest::WriteBytes(dir / "in" / name, bytes);
    const auto archive = dir / "made.zip";
    // Running zip from inside the input directory makes it store relative names, which must equal
    // the map's keys. -0 stores the members without compression, and the listed order decides the
    // order of the directory that is checked below.
    ASSERT_EQ(RunCommand("cd '" + (dir / "in").string() + "' && zip -0 -q '" + archive.string() +
                  "' 'Bank A/Preset 1.vsp' empty.txt binary.bin")
                  .second,
              0);

    // Read straight from a file stream rather than through the string helper, in binary mode so
    // that no byte is translated.
    std::ifstream in(archive, std::ios::binary);
    ZipFile zip;
    zip.ReadFrom(in);
    EXPECT_EQ(zip.GetDatas(), SampleMembers());
    ASSERT_EQ(zip.GetDirectory().size(), 3u);
    EXPECT_EQ(zip.GetDirectory()[0].mFileName, "Bank A/Preset 1.vsp");

    const auto rewritten = dir / "rewritten.zip";
    SolvaneTest::WriteBytes(rewritten, Write(zip));
    const auto [out, status] = RunCommand("unzip -t '" + rewritten.string() + "' 2>&1");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(Read(SolvaneTest::ReadBytes(rewritten)).GetDatas(), SampleMembers());
}

// Bundles made by other tools deflate their members: they read inflated, and are written back
// stored.
TEST(ZipFile, ReadsDeflatedArchiveOfStandardZipAndWritesItBackStored)
{
    if (!HaveTool("zip") || !HaveTool("unzip"))
        GTEST_SKIP() << "zip or unzip missing";
    SolvaneTest::TempDir dir;
    std::map<std::string, std::string> members = SampleMembers();
    // Long enough that zip really deflates it.
    members["Bank A/long.txt"] = std::string(20000, 'a') + "tail";
    for (const auto& [name, bytes] : members)
        SolvaneTest::WriteBytes(dir / "in" / name, bytes);
    const auto archive = dir / "made.zip";
    ASSERT_EQ(RunCommand("cd '" + (dir / "in").string() + "' && zip -9 -q '" + archive.string() +
                         "' 'Bank A/Preset 1.vsp' 'Bank A/long.txt' empty.txt binary.bin")
                  .second,
              0);
    const std::string made = SolvaneTest::ReadBytes(archive);
    // The members add up to more than 90000 bytes, so an archive under 5000 proves that zip
    // deflated them. Without this check the test could pass on stored members and prove nothing
    // about inflating.
    ASSERT_LT(made.size(), 5000u) << "the long member was deflated";

    ZipFile zip = Read(made);
    EXPECT_EQ(zip.GetDatas(), members);
    for (const auto& entry : zip.GetDirectory())
    {
        // The entries describe the member as it is now held, not as the file had it. If the
        // deflate method or the old size stayed in the directory, the rewritten archive would
        // announce compressed data in front of plain bytes.
        EXPECT_EQ(entry.mCompressionMethod, 0) << entry.mFileName;
        EXPECT_EQ(entry.mCompressedSize, entry.mUncompressedSize) << entry.mFileName;
    }
    const auto rewritten = dir / "rewritten.zip";
    SolvaneTest::WriteBytes(rewritten, Write(zip));
    const auto [out, status] = RunCommand("unzip -t '" + rewritten.string() + "' 2>&1");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(Read(SolvaneTest::ReadBytes(rewritten)).GetDatas(), members);

    // A changed byte in the middle of a deflate stream is refused, never returned.
    std::string damaged = made;
    // The first hit is the name in the local header, since the members stand before the directory.
    // The fixed part of that header is 30 bytes, so it begins 30 bytes earlier.
    const size_t name = damaged.find("Bank A/long.txt");
    ASSERT_NE(name, std::string::npos);
    const size_t header = name - 30;
    // The cast to uint8_t comes before widening, because a negative char would otherwise fill the
    // upper bits with ones.
    const auto u16 = [&](size_t at) { return size_t(uint8_t(damaged[at])) | size_t(uint8_t(damaged[at + 1])) << 8; };
    // The 32-bit compressed size at offset 18 is put together from two 16-bit halves.
    const size_t compressed = u16(header + 18) | u16(header + 20) << 16;
    // The name and extra lengths come from this header, because zip adds extra fields whose size
    // is not fixed. Half the compressed size then lands well inside the stream.
    const size_t middle = name + u16(header + 26) + u16(header + 28) + compressed / 2;
    ASSERT_LT(middle, damaged.size());
    // XOR with a nonzero value is certain to change the byte, whatever it was.
    damaged[middle] = char(damaged[middle] ^ 0x55);
    EXPECT_THROW(Read(damaged), Velmora::CException);
}

// What has no end record is no archive and is refused, so that an import of a text file or of
// zeros never passes for an empty one; an archive without members reads as empty.
TEST(ZipFile, AStreamWithoutAnEndRecordIsRefusedAnArchiveWithoutMembersReadsEmpty)
{
    // A bare end record is 22 bytes: the signature and 18 zero bytes for the counts, size, offset
    // and comment length. Its first 20 bytes stop just before the comment length, which is how the
    // last case below puts in a comment of 4 bytes.
    const std::string endRecord = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // An archive comment holds at most 65535 bytes, so an end record followed by 70000 other bytes
    // cannot be the real one. The megabyte of zeros covers input that is long but has no signature
    // at all.
    const struct
    {
        const char* name;
        std::string bytes;
        bool archive;
    } cases[] = {
        {"nothing", std::string(), false},
        {"two letters", std::string("PK"), false},
        {"text", std::string("plain text, not a zip\nroot:x:0:0:root:/root:/bin/bash\n"), false},
        {"a megabyte of zeros", std::string(1 << 20, '\0'), false},
        {"an end record's signature too early", endRecord + std::string(70000, 'x'), false},
        {"an empty archive", endRecord, true},
        {"an empty archive with its comment", endRecord.substr(0, 20) + Le16(4) + "note", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZipFile zip;
        std::istringstream in(c.bytes);
        if (c.archive)
        {
            EXPECT_NO_THROW(zip.ReadFrom(in));
        }
        else
        {
            // A try block instead of EXPECT_THROW, because the message has to be checked too:
            // failing for some other reason, such as a truncated header, would not tell the user
            // that the file is no archive.
            try
            {
                zip.ReadFrom(in);
                ADD_FAILURE() << "read as an archive";
            }
            catch (const Velmora::CException& e)
            {
                EXPECT_NE(std::string(e.what()).find("this is not a zip archive"), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(zip.GetDatas().empty());
        EXPECT_TRUE(zip.GetDirectory().empty());
    }
}

namespace
{
// Writes the same number into both entry counts, as an archive on a single disk has it, and leaves
// the comment empty. The size and offset are taken as given, so a test can describe a directory
// that is not there.
std::string EndRecord(uint16_t entries, uint32_t directorySize, uint32_t directoryOffset)
{
    return std::string("PK\x05\x06", 4) + Le16(0) + Le16(0) + Le16(entries) + Le16(entries) + Le32(directorySize) +
           Le32(directoryOffset) + Le16(0);
}

// a.txt = "abc" and b.txt = "de": members at 0 and 38, directory records at 75 and 126 (51
// bytes each), end record at 177.
std::string TwoMemberArchive()
{
    ZipFile zip;
    EXPECT_TRUE(Add(zip, "a.txt", "abc"));
    EXPECT_TRUE(Add(zip, "b.txt", "de"));
    return Write(zip);
}
}

// An end record is no archive by itself: bytes in front of it that are neither members nor a
// directory, members without their directory, or a directory listing other members than the
// archive holds are refused with what is wrong, never read as an archive with fewer members.
TEST(ZipFile, AMissingOrMismatchedCentralDirectoryIsRefused)
{
    const std::string single = SingleMemberArchive();
    const std::string two = TwoMemberArchive();
    // The members end at 38 + 37 = 75, two records of 51 bytes bring it to 177, and the end record
    // makes 199. The cuts below depend on these positions.
    ASSERT_EQ(two.size(), 199u);
    std::string countsNone = single;
    // Both counts, at 8 and 10 bytes into the end record, are cleared together. Changing just one
    // would be refused as an archive split over several disks instead.
    Put16(countsNone, 89 + 8, 0);
    Put16(countsNone, 89 + 10, 0);
    const struct
    {
        const char* name;
        std::string bytes;
        // Part of the expected error text. The byte counts in it come from the pieces: 10 bytes of
        // junk before the single archive make 10 + 89 = 99 bytes before its end record.
        const char* message;
    } cases[] = {
        {"junk, then an end record listing nothing", std::string(5000, 'x') + EndRecord(0, 0, 0),
         "has no central directory: the 5000 bytes before its end record are neither members nor a directory"},
        {"junk, then an end record listing members", std::string(100, 'x') + EndRecord(2, 102, 75),
         "has no central directory: the 100 bytes before"},
        {"junk in front of a whole archive", std::string(10, 'x') + single, "the 99 bytes before its end record"},
        {"a directory without its members", single.substr(38, 51) + EndRecord(1, 51, 0),
         "has no central directory: the 51 bytes before"},
        {"an end record alone listing a member", EndRecord(1, 0, 0), "its end record lists 1 members"},
        {"an end record alone placing a directory", EndRecord(0, 51, 38), "places one of 51 bytes at offset 38"},
        {"bytes after the end record of an empty archive", EndRecord(0, 0, 0) + "xyz",
         "3 bytes follow the end record of an archive without members"},
        {"members without their directory", single.substr(0, 38) + EndRecord(0, 0, 38),
         "holds 1 members, but its central directory lists 0"},
        {"both members, the first one's record", two.substr(0, 126) + EndRecord(1, 51, 75),
         "holds 2 members, but its central directory lists 1"},
        {"an end record counting fewer records than stand before it", countsNone,
         "the end record lists 0 members, but the central directory holds 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZipFile zip;
        std::istringstream in(c.bytes);
        try
        {
            zip.ReadFrom(in);
            ADD_FAILURE() << "read as an archive of " << zip.GetDirectory().size() << " members";
        }
        catch (const Velmora::CException& e)
        {
            // Two checks: the general wording that the errors in this table share, and the detail
            // that tells which rule refused this case.
            EXPECT_NE(std::string(e.what()).find("incorrect file format"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(zip.GetDatas().empty()) << "no member's bytes are handed out";
    }
    // The whole archives these were cut from read as they are.
    EXPECT_EQ(Read(two).GetDatas(), (std::map<std::string, std::string>{{"a.txt", "abc"}, {"b.txt", "de"}}));
}

TEST(ZipFile, WalkedDirectoryPositionWinsOverRecordedOffset)
{
    std::string bytes = SingleMemberArchive();
    // The end record starts at 89 and holds the directory offset 16 bytes in, at 105. It now says
    // 7 where the directory really begins at 38, yet the member must still be found.
    Put32(bytes, 105, 7);
    EXPECT_EQ(Read(bytes).GetDatas().at("a.txt"), "abc");
}

namespace
{
// Raw records for archives our writer would never make.
std::string LocalRecord(const std::string& name, const std::string& bytes)
{
    // Borrows the CRC-32 from a scratch archive, so the record is valid apart from what a test
    // changes on purpose. The member name used there has no effect on the value.
    const uint32_t crc = [&bytes] {
        ZipFile zip;
        EXPECT_TRUE(Add(zip, "x", bytes));
        return zip.GetDirectory().front().mCrc32;
    }();
    return Le32(0x04034B50) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le32(crc) +
           Le32(uint32_t(bytes.size())) + Le32(uint32_t(bytes.size())) + Le16(uint16_t(name.size())) + Le16(0) + name +
           bytes;
}

std::string CentralRecord(const std::string& name, const std::string& bytes, uint32_t offset)
{
    // The central record repeats the local one's shared fields (from byte 4 on, 22 bytes).
    const std::string local = LocalRecord(name, bytes);
    // The 22 copied bytes run from the version to the uncompressed size, so the two headers agree
    // by construction. The offset comes from the caller and is not checked, which lets tests point
    // two records at overlapping places.
    return Le32(0x02014B50) + Le16(0) + local.substr(4, 22) + Le16(uint16_t(name.size())) + Le16(0) + Le16(0) +
           Le16(0) + Le16(0) + Le32(0) + Le32(offset) + name;
}

// The directory is placed right behind the members, so the length of the members is also its
// offset. The count is taken from the caller, not worked out from the records.
std::string Archive(const std::string& members, const std::string& directory, uint16_t count)
{
    return members + directory + Le32(0x06054B50) + Le16(0) + Le16(0) + Le16(count) + Le16(count) +
           Le32(uint32_t(directory.size())) + Le32(uint32_t(members.size())) + Le16(0);
}

// Returns the text as a copy, since the exception is gone after the handler. If the read succeeds,
// the result is "no error", in which none of the expected phrases occurs, so the calling check
// fails.
std::string ReadError(const std::string& bytes)
{
    try
    {
        Read(bytes);
    }
    catch (const Velmora::CException& e)
    {
        return e.what();
    }
    return "no error";
}
}

// Repeated names and overlapping members are refused from the directory alone, so a crafted
// directory cannot make one large member be read and checked once per record.
TEST(ZipFile, RepeatedNamesAndOverlappingMembersAreRefused)
{
    {
        ZipFile zip;
        ASSERT_TRUE(Add(zip, "a.txt", "one"));
        ASSERT_TRUE(Add(zip, "b.txt", "two"));
        std::string bytes = Write(zip);
        // The name stands in both the local header and the directory record, and both must change,
        // or the read would stop at the mismatch between them. The loop ends once no "b.txt" is
        // left.
        for (size_t at = bytes.find("b.txt"); at != std::string::npos; at = bytes.find("b.txt"))
            bytes[at] = 'a';
        EXPECT_NE(ReadError(bytes).find("the name a.txt appears twice in the central directory"), std::string::npos);
    }
    {
        // 1,000 records of one 16 MiB member.
        const std::string big(16u << 20, 'z');
        const std::string members = LocalRecord("m", big);
        const std::string record = CentralRecord("m", big, 0);
        std::string directory;
        // Together the records declare 1000 times 16 MiB, far over the default budget of 1 GiB as
        // well. Expecting the message about the name therefore also fixes that repeated names are
        // noticed first.
        for (int i = 0; i < 1000; ++i)
            directory += record;
        EXPECT_NE(ReadError(Archive(members, directory, 1000)).find("the name m appears twice"), std::string::npos);
    }
    {
        // b.txt is a whole member hidden inside the bytes of a.txt: both CRCs hold.
        const std::string inner = LocalRecord("b.txt", "xyz");
        // a.txt's data begins at 30 + 5 = 35, so that is where the inner header for b.txt stands.
        // The inner record is 38 bytes long and lies wholly within a.txt.
        const std::string members = LocalRecord("a.txt", inner);
        const std::string directory = CentralRecord("a.txt", inner, 0) + CentralRecord("b.txt", "xyz", 35);
        EXPECT_NE(ReadError(Archive(members, directory, 2)).find("the members a.txt and b.txt overlap"),
                  std::string::npos);
        // Listed the other way round, and with the inner member listed alone.
        const std::string reversed = CentralRecord("b.txt", "xyz", 35) + CentralRecord("a.txt", inner, 0);
        // The overlap must be found whatever the order of the records, so comparing only with the
        // previous record as listed would not be enough.
        EXPECT_NE(ReadError(Archive(members, reversed, 2)).find("overlap"), std::string::npos);
        // With just the outer member listed, the bytes that look like a local header are ordinary
        // content and come back unchanged.
        EXPECT_EQ(Read(Archive(members, CentralRecord("a.txt", inner, 0), 1)).GetDatas().at("a.txt"), inner);
    }
    {
        // Two members sharing one local header under the same offset.
        const std::string members = LocalRecord("a.txt", "abc");
        // The names differ, so the rule on repeated names does not apply and the equal offsets
        // have to be caught as an overlap.
        const std::string directory = CentralRecord("a.txt", "abc", 0) + CentralRecord("c.txt", "abc", 0);
        EXPECT_NE(ReadError(Archive(members, directory, 2)).find("overlap"), std::string::npos);
    }
    {
        // A local extra field that makes the member reach into the next one.
        std::string first = LocalRecord("a.txt", "abc");
        // Offset 28 holds the length of the extra field. With 4 bytes inserted at 35, a.txt's data
        // moves to 39 and the member ends at 42, while the directory below still places b.txt at
        // 38.
        Put16(first, 28, 4);
        first.insert(35, "EXTR");
        const std::string members = first + LocalRecord("b.txt", "xyz");
        const std::string directory = CentralRecord("a.txt", "abc", 0) + CentralRecord("b.txt", "xyz", 38);
        EXPECT_NE(ReadError(Archive(members, directory, 2)).find("run past the member data"), std::string::npos);
        // The same members with b.txt placed at 42, where it really begins, are accepted. A local
        // extra field that the directory does not mention is thus no fault in itself.
        const std::string honest = CentralRecord("a.txt", "abc", 0) + CentralRecord("b.txt", "xyz", 42);
        EXPECT_EQ(Read(Archive(members, honest, 2)).GetDatas().at("b.txt"), "xyz");
    }
}

// Backslashes count as separators here as well as slashes, so a name is judged alike for Windows
// and Unix paths. The NUL case is built with an explicit length, because a plain literal would end
// at "a".
TEST(ZipFile, MemberNamesAreCheckedBeforeTheyBecomePaths)
{
    const std::pair<std::string, const char*> refused[] = {
        {"", "empty"},
        {"../../x", "\"..\" path component"},
        {"a/../../x", "\"..\" path component"},
        {"a\\..\\x", "\"..\" path component"},
        {"./a", "\".\" path component"},
        {"/etc/passwd", "absolute path"},
        {"\\\\server\\share\\x", "absolute path"},
        {"C:\\win\\x.dll", "drive"},
        {"c:x.dll", "drive"},
        {std::string("a\0b", 3), "control character"},
        {"a\nb", "control character"},
        {"a//b", "empty path component"},
        {"dir/", "empty path component"},
    };
    for (const auto& [name, why] : refused)
    {
        std::string reason;
        EXPECT_FALSE(ZipFile::IsSafeMemberName(name, &reason)) << name;
        EXPECT_NE(reason.find(why), std::string::npos) << name << ": " << reason;
    }
    // Near misses that must pass: dots are refused only when a whole component is "." or "..", and
    // a colon only as a drive at the start. The UTF-8 bytes C3 A9 are negative where char is
    // signed, and must not be taken for control characters.
    for (const char* name : {"a.txt", "Bank A/Preset 1.vsp", "x..y", "...", "a b/c:d.txt", "Pr\xC3\xA9set.vsp", ".hidden"})
    {
        // The preset text shows that the reason is written only on refusal, so a caller may reuse
        // one string for several names.
        std::string reason = "untouched";
        EXPECT_TRUE(ZipFile::IsSafeMemberName(name, &reason)) << name << ": " << reason;
        EXPECT_EQ(reason, "untouched");
    }
}

namespace
{
// One way to spoil the single-member archive. The edit works in place on a fresh copy and may also
// shorten it, and the message is a part of the expected error, not the whole text.
struct CorruptCase
{
    const char* what;
    std::function<void(std::string&)> damage;
    const char* message;
};

// Offsets in the single-member archive: local header 0, data 35, central record 38, end 89.
const CorruptCase kCorruptCases[] = {
    {"cut inside the member data", [](std::string& s) { s.resize(36); }, "truncated"},
    {"cut inside the central record", [](std::string& s) { s.resize(60); }, "truncated"},
    {"cut before the end record", [](std::string& s) { s.resize(89); }, "truncated"},
    {"cut inside the end record", [](std::string& s) { s.resize(100); }, "truncated"},
    {"member bytes changed", [](std::string& s) { s[36] = 'X'; }, "incorrect crc32 for a.txt"},
    {"crc changed in both headers",
     [](std::string& s) {
         // Offsets 14 and 54 are the checksum in the local header and in the directory record (38
         // + 16). Both get the same wrong value so that the headers agree and the check against
         // the data has to find it.
         Put32(s, 14, 0x12345678);
         Put32(s, 54, 0x12345678);
     },
     "incorrect crc32 for a.txt"},
    {"local crc differs from the directory", [](std::string& s) { Put32(s, 14, 7); },
     "incorrect local header always <local value>[<directory value>]\n"},
    {"stored bytes marked deflated",
     [](std::string& s) {
         // The compression method is at 8 locally and at 48 (38 + 10) in the directory. "abc" is
         // then taken as a deflate stream, which it is not.
         Put16(s, 8, 8);
         Put16(s, 48, 8);
     },
     "deflated member a.txt does not inflate to its 3 bytes"},
    {"deflated member claiming far more than it can hold",
     [](std::string& s) {
         // Deflate expands data by a factor of about 1032 at most, so 3 bytes cannot give more
         // than some 3 KB. The claim of 2147483647 is refused by that reasoning, before memory for
         // it is needed.
         Put16(s, 8, 8);
         Put16(s, 48, 8);
         Put32(s, 22, 0x7FFFFFFF);
         Put32(s, 62, 0x7FFFFFFF);
     },
     "deflated member a.txt claims 2147483647 bytes from 3"},
    {"another compression method",
     [](std::string& s) {
         Put16(s, 8, 12);
         Put16(s, 48, 12);
     },
     "unsupported compression method 12 for a.txt"},
    {"encrypted member",
     [](std::string& s) {
         // Bit 0 of the flags, at 6 locally and at 46 in the directory, marks a member as
         // encrypted.
         Put16(s, 6, 1);
         Put16(s, 46, 1);
     },
     "unsupported encrypted member a.txt"},
    {"stored sizes disagree",
     [](std::string& s) {
         // Only the uncompressed size changes, at 22 and 62. A stored member has no compression,
         // so its two sizes must be equal.
         Put32(s, 22, 2);
         Put32(s, 62, 2);
     },
     "has compressed size 3 and uncompressed size 2"},
    {"member size beyond the file",
     [](std::string& s) {
         // Added to the data start at 35 in 32 bits, this size would wrap round to 19 and seem to
         // lie inside the file. The case holds only if the end of the member is worked out in a
         // wider type or by subtraction.
         Put32(s, 18, 0xFFFFFFF0);
         Put32(s, 58, 0xFFFFFFF0);
     },
     "truncated"},
    {"local header offset beyond the data", [](std::string& s) { Put32(s, 80, 1000); }, "lies outside the member data"},
    {"local header offset into the data", [](std::string& s) { Put32(s, 80, 5); }, "lies outside the member data"},
    {"name length beyond the file", [](std::string& s) { Put16(s, 66, 0xFFFF); }, "truncated"},
    {"end record signature", [](std::string& s) { s[89] = 'X'; }, "signature of end dir central in zip file is "},
    {"second disk",
     [](std::string& s) { Put16(s, 93, 1); },
     "We dont support more than one disk, this disk id is 1the central dir records start on disk 0"},
    {"entry counts differ",
     [](std::string& s) {
         // The count for this disk (2) and the total (3) differ, which is the sign of an archive
         // spread over several disks.
         Put16(s, 97, 2);
         Put16(s, 99, 3);
     },
     "We dont support more than one disk, this disk id is "},
    {"more entries than records",
     [](std::string& s) {
         // The counts agree with each other but promise a second record. The reader then finds the
         // end record at 89, whose signature 0x06054B50 is the 101010256 in the message.
         Put16(s, 97, 2);
         Put16(s, 99, 2);
     },
     "signature of dir central in zip file is 101010256"},
};
}

// Read whole, or member by member (the directory first, then each member in turn): the same
// refusal either way.
TEST(ZipFile, DamagedArchivesAreRefused)
{
    // Both ways of reading run over the whole table. In the second, some damage shows up in
    // OpenFrom and some only in ReadMember, so the two calls sit inside one reader and one try
    // block.
    const std::function<void(const std::string&)> readers[] = {
        [](const std::string& bytes) { Read(bytes); },
        [](const std::string& bytes) {
            std::istringstream in(bytes);
            ZipFile zip;
            zip.OpenFrom(in);
            for (size_t i = 0; i < zip.GetDirectory().size(); ++i)
                zip.ReadMember(in, i);
        },
    };
    for (const auto& read : readers)
        for (const CorruptCase& c : kCorruptCases)
        {
            std::string bytes = SingleMemberArchive();
            // The damage functions use fixed offsets, so a changed layout must stop the test here
            // and not patch the wrong fields.
            ASSERT_EQ(bytes.size(), 111u);
            c.damage(bytes);
            try
            {
                read(bytes);
                ADD_FAILURE() << c.what << ": no error";
            }
            catch (const Velmora::CException& e)
            {
                const std::string text = e.what();
                EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
                // The error text also has to carry the source file where it was raised, not just
                // the reason.
                EXPECT_NE(text.find("(ziptool/src/ZipFile.cpp:"), std::string::npos) << text;
            }
        }
}

// Member by member, each member's bytes come back as a whole read gives them, the directory
// is what a whole read keeps, and nothing is held.
TEST(ZipFile, MembersReadOneAtATimeAreTheWholeReadsBytes)
{
    ZipFile made;
    for (const auto& [name, bytes] : SampleMembers())
    {
        std::istringstream in(bytes);
        ASSERT_TRUE(made.AddFile(name, in));
    }
    std::ostringstream out;
    made.WriteTo(out);
    std::istringstream in(out.str());
    ZipFile zip;
    zip.OpenFrom(in);
    // OpenFrom keeps only the directory, so the stream has to stay open and be passed to
    // ReadMember again for the bytes.
    EXPECT_TRUE(zip.GetDatas().empty());
    std::map<std::string, std::string> members;
    // Reading backwards shows that the members do not depend on being read in order. The test i--
    // > 0 compares before it decrements, so the unsigned index stops after 0 without wrapping
    // inside the loop.
    for (size_t i = zip.GetDirectory().size(); i-- > 0;)
        members.emplace(zip.GetDirectory()[i].mFileName, zip.ReadMember(in, i));
    EXPECT_EQ(members, SampleMembers());
    // The size itself is the first index past the end and must give an exception.
    EXPECT_THROW(zip.ReadMember(in, zip.GetDirectory().size()), Velmora::CException);
    // A stream that is not the one the directory came from is refused, not misread.
    std::istringstream shorter(out.str().substr(0, out.str().size() - 1));
    // A single missing byte at the end is enough, even though the data of member 0 would still be
    // there in full.
    EXPECT_THROW(zip.ReadMember(shorter, 0), Velmora::CException);
}

TEST(ZipFile, LocalHeaderMismatchListsAllFiveFields)
{
    std::string bytes = SingleMemberArchive();
    // Only the local checksum changes. The directory keeps 0x352441C2, which is the 891568578
    // shown in brackets below.
    Put32(bytes, 14, 7);
    try
    {
        Read(bytes);
        FAIL() << "no error";
    }
    catch (const Velmora::CException& e)
    {
        const std::string expected = "incorrect local header always <local value>[<directory value>]\n" +
                                     std::string(284, ' ') +
                                     "crc32, compressedsize, uncompressed, compressmethod, filename \n"
                                     "7[891568578]\n3[3]\n3[3]\n0[0]\na.txt[a.txt]\n(";
        // rfind with position 0 tests that the text starts with the expected part. The source
        // location after the opening bracket is left out, since its line number may change.
        EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
}

TEST(ZipFile, ProblemsAreLoggedOnTheCommonChannel)
{
    SolvaneTest::TempDir dir;
    SolvaneTest::CoutCapture console;
    // Drops a log left by earlier tests, so the instance below starts out with this test's own
    // configuration.
    CLog::DestroyInstance();
    CLog* log = CLog::GetInstance();
    SolvaneTest::WriteBytes(dir / "log.conf", "LogInRelease 1\n");
    log->InitLog((dir / "log.conf").string(), "");
    SolvaneTest::LogCollector lines;
    log->SetListener(&lines);

    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a.txt", "abc"));
    EXPECT_FALSE(Add(zip, "a.txt", "abc"));
    std::string bytes = Write(zip);
    // The data begins at 35, so this changes the second of its three bytes and the checksum no
    // longer fits.
    bytes[36] = 'X';
    EXPECT_THROW(Read(bytes), Velmora::CException);

    // The listener is a local object, so it has to be detached before it goes out of scope.
    log->RemoveListener(&lines);
    CLog::DestroyInstance();
    std::string text;
    // The lines are joined first, so a message is also found when it reached the listener in
    // several pieces.
    for (const std::string& line : lines.Lines())
        text += line;
    EXPECT_NE(text.find("common          | warning | This file a.txt is already in the ZipFile\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("common          | error  | ZipFile.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("ReadLocalEntry ] incorrect crc32 for a.txt"), std::string::npos) << text;
}

namespace
{
// Members marked deflated whose directory declares sizes of our choosing; their bytes are
// never valid deflate data, so any attempt to inflate one fails on its own terms.
std::string DeclaredSizeArchive(const std::vector<uint32_t>& declared, uint32_t compressedSize)
{
    std::string members;
    std::string directory;
    for (size_t i = 0; i < declared.size(); ++i)
    {
        const std::string name = "m" + std::to_string(i) + ".bin";
        // These 22 bytes go unchanged into both headers, so no mismatch is reported before the
        // size checks. The checksum is a dummy that does not matter, because inflating fails
        // before there is a result to check.
        const std::string shared = Le16(20) + Le16(0) + Le16(8) + Le16(0) + Le16(0) + Le32(0x1234) +
                                   Le32(compressedSize) + Le32(declared[i]);
        // Taken before the member is appended, so it is the position where this member's local
        // header begins.
        const uint32_t offset = uint32_t(members.size());
        // In a byte of FF the first three bits announce a last block of the reserved type 3, so
        // inflating stops at the very start.
        members += Le32(0x04034B50) + shared + Le16(uint16_t(name.size())) + Le16(0) + name +
                   std::string(compressedSize, '\xFF');
        directory += Le32(0x02014B50) + Le16(20) + shared + Le16(uint16_t(name.size())) + Le16(0) + Le16(0) +
                     Le16(0) + Le16(0) + Le32(0) + Le32(offset) + name;
    }
    return Archive(members, directory, uint16_t(declared.size()));
}
}

// Declared sizes are added up from the directory before any member is inflated: three members
// of 400 MiB each from 400 KiB of bytes are refused without one of them being inflated.
TEST(ZipFile, DeclaredSizesBeyondTheBudgetAreRefusedBeforeInflating)
{
    // Two members make 800 MiB and would still fit; the third takes the sum to 1258291200, above
    // 1073741824. Each declares 1024 times its compressed size, just under what deflate can reach,
    // so the sum is what gets the archive refused.
    const std::string huge = DeclaredSizeArchive({400u << 20, 400u << 20, 400u << 20}, 400u << 10);
    const std::string error = ReadError(huge);
    EXPECT_NE(error.find("the zip archive is too large: its members would take more than 1073741824 bytes"),
              std::string::npos)
        << error;

    struct Case
    {
        uint64_t budget;
        bool refusedForSize;
    };
    // Two members declaring 3000 bytes each: within a budget of 6000, not within 5999 (then
    // refused before the bad deflate data of the first member is looked at).
    const std::string small = DeclaredSizeArchive({3000, 3000}, 100);
    // The budget is inclusive: 3000 + 3000 = 6000 still fits into 6000. In that case the read must
    // go on and fail on the data instead.
    for (const Case c : {Case{6000, false}, Case{5999, true}})
    {
        std::istringstream in(small);
        ZipFile zip;
        try
        {
            zip.ReadFrom(in, c.budget);
            ADD_FAILURE() << c.budget << ": no error";
        }
        catch (const Velmora::CException& e)
        {
            const std::string text = e.what();
            // Both texts are checked in both cases, so a run counts only if the expected reason
            // appears and the other one does not.
            EXPECT_EQ(text.find("too large") != std::string::npos, c.refusedForSize) << c.budget << ": " << text;
            EXPECT_EQ(text.find("does not inflate") != std::string::npos, !c.refusedForSize)
                << c.budget << ": " << text;
        }
    }
}

// Each member's declared size is held against its kind's cap from the directory, before any
// member is inflated: a member of 0.9 MiB declaring 900 MiB, within the archive's budget, is
// refused at once under a cap of 128 MiB; at its cap a member is read (here its bad deflate
// data then fails), one byte over it is refused.
TEST(ZipFile, AMemberDeclaringMoreThanItsCapIsRefusedBeforeInflating)
{
    // 900 MiB is 943718400 bytes, below the default budget of 1 GiB, so only the cap can refuse
    // it. The factor of 1024 again stays within what deflate can reach.
    const std::string huge = DeclaredSizeArchive({900u << 20}, 900u << 10);
    {
        std::istringstream in(huge);
        ZipFile zip;
        // Stays empty if nothing is thrown, and the search below then fails, so a missing
        // exception does not go unnoticed.
        std::string text;
        try
        {
            zip.ReadFrom(in, ZipFile::kDefaultInflatedBudget, [](const std::string&) { return 128ull << 20; });
        }
        catch (const Velmora::CException& e)
        {
            text = e.what();
        }
        EXPECT_NE(text.find("would take 943718400 bytes once inflated, more than the 134217728"), std::string::npos)
            << text;
        EXPECT_TRUE(zip.GetDatas().empty());
    }
    struct Case
    {
        uint64_t cap;
        bool refusedForCap;
    };
    const std::string small = DeclaredSizeArchive({3000, 100}, 100);
    // A cap of 0 means that there is no cap, which is why that case gets as far as the bad data.
    // The second member declares just 100 bytes, so the first one decides the result in all three
    // cases.
    for (const Case c : {Case{0, false}, Case{3000, false}, Case{2999, true}})
    {
        std::istringstream in(small);
        ZipFile zip;
        try
        {
            zip.ReadFrom(in, ZipFile::kDefaultInflatedBudget, [&](const std::string&) { return c.cap; });
            ADD_FAILURE() << c.cap << ": no error";
        }
        catch (const Velmora::CException& e)
        {
            const std::string text = e.what();
            EXPECT_EQ(text.find("would take 3000 bytes once inflated, more than the 2999") != std::string::npos,
                      c.refusedForCap)
                << c.cap << ": " << text;
            EXPECT_EQ(text.find("does not inflate") != std::string::npos, !c.refusedForCap) << c.cap << ": " << text;
        }
    }
}
