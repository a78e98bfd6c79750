/*
 * Pins the stored byte layout of sample records and path indexers, and what reading damaged bytes
 * gives. Helpers build records byte by byte or through PortableBinaryWriter, and the tests compare
 * them with what SaveToString gives or feed them to FromString. The hand-written bytes matter
 * because a round trip alone would still pass if writer and reader shared the same mistake. The
 * later tests change indexers in memory through AddPath and SetPath, whose results must stay
 * within the limits that FromString accepts.
 */
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "basictools/PortableBinaryReader.h"
#include "basictools/PortableBinaryWriter.h"
#include "wrapperlib/src/actions/SamplePaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using Velmora::WrapperLib::FilePathIndexer;
using Velmora::WrapperLib::ISamplesManager;
using Velmora::PortableBinaryReader;
using Velmora::PortableBinaryWriter;
namespace SamplePaths = Velmora::WrapperLib::SamplePaths;

namespace
{
// Takes ints so that values such as 0xFF can stand in braces without a narrowing error; each is
// cut to one byte. Zero bytes are kept, where a plain string literal would end at the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// The start of each archive: 0x01 0x16 is the compact integer 22, the length of the signature
// text, then 0x01 0x0A is library version 10, then a flags byte. It comes to 27 bytes.
const std::string kHeader = Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x00});
}

TEST(SampleRecords, CompactIntegers)
{
    struct Case
    {
        int64_t value;
        std::string bytes;
    };
    // The first byte is a signed count of the magnitude bytes that follow, low byte first, and its
    // sign is the value's sign. For -300, 0xFE is -2, so two bytes follow: 0x2C + 0x01 * 256 =
    // 300. Zero is the count alone. The smallest int64 has the magnitude 2^63, which doesn't fit a
    // signed 64-bit integer, so it can't be had by plain signed negation.
    const Case cases[] = {
        {0, Bytes({0x00})},
        {1, Bytes({0x01, 0x01})},
        {300, Bytes({0x02, 0x2C, 0x01})},
        {-1, Bytes({0xFF, 0x01})},
        {-300, Bytes({0xFE, 0x2C, 0x01})},
        {0x7FFFFFFF, Bytes({0x04, 0xFF, 0xFF, 0xFF, 0x7F})},
        {std::numeric_limits<int64_t>::min(), Bytes({0xF8, 0, 0, 0, 0, 0, 0, 0, 0x80})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        PortableBinaryWriter writer;
        writer.WriteCompact(c.value);
        // Only WriteCompact was called, so the header comes from the writer itself.
        EXPECT_EQ(writer.GetBytes(), kHeader + c.bytes);
    }
}

TEST(SampleRecords, DefaultAudioSampleBytes)
{
    const std::string bytes = ISamplesManager::AudioSample().SaveToString();
    // 27 header bytes, 2 of preamble, 256 of raw path, then 1 for the length 0 and 2 for each of
    // the two -1 indexes: 290.
    ASSERT_EQ(bytes.size(), 290u);
    EXPECT_EQ(bytes, kHeader + Bytes({0x00, 0x00}) + std::string(256, '\0') + Bytes({0x00, 0xFF, 0x01, 0xFF, 0x01}));
}

TEST(SampleRecords, EmptyIndexerBytes)
{
    // A capacity of zero or less falls back to 16 slots; 3 shows that a small positive one is kept
    // and not rounded up.
    for (const int32_t capacity : {-1, 0, 16, 3})
    {
        SCOPED_TRACE(capacity);
        const FilePathIndexer indexer(-1, capacity);
        const int32_t slots = capacity > 0 ? capacity : 16;
        EXPECT_EQ(indexer.GetCapacity(), slots);
        // In order: preamble, count 0, id -1, parent -1 and capacity, then the vector's preamble,
        // its size, the item version and the first node's preamble. The slot count appears twice,
        // as the capacity and as the vector size, and here it fits one magnitude byte.
        std::string expected = kHeader + Bytes({0x00, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0x01, slots}) +
                               Bytes({0x00, 0x00, 0x01, slots, 0x00, 0x00, 0x00});
        // Empty slots are stored in full, each as parent -1 and 260 zero bytes, so the size
        // depends on the capacity and not on the count.
        for (int32_t i = 0; i < slots; ++i)
            expected += Bytes({0xFF, 0x01}) + std::string(260, '\0');
        EXPECT_EQ(indexer.SaveToString(), expected);
    }
}

namespace
{
// A record's bytes with the given compact integers after the raw path.
std::string SampleBytes(const std::string& path, const std::string& tail, const std::string& header = kHeader)
{
    // The tail holds the length, indexer id and node index. The length isn't derived from the
    // path, so a test can make the two disagree.
    std::string raw = path;
    raw.resize(256, '\0');
    return header + Bytes({0x00, 0x00}) + raw + tail;
}

// An indexer's bytes: count, id, parent, capacity, then n stored nodes (parent -1, text).
std::string IndexerBytes(int count, int id, int capacity, const std::vector<std::string>& nodes)
{
    PortableBinaryWriter writer;
    writer.WritePreamble();
    writer.WriteCompact(count);
    writer.WriteCompact(id);
    writer.WriteCompact(-1);
    writer.WriteCompact(capacity);
    // The vector has a preamble of its own, apart from the indexer's.
    writer.WritePreamble();
    writer.WriteCompact(static_cast<int64_t>(nodes.size()));
    writer.WriteCompact(0);
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        // The node preamble is written once, before the first node; repeating it would shift each
        // later node by two bytes. With no nodes it is absent, so the data then ends with the size
        // and item version.
        if (i == 0)
            writer.WritePreamble();
        writer.WriteCompact(-1);
        std::string raw = nodes[i];
        raw.resize(260, '\0');
        writer.WriteRaw(raw.data(), raw.size());
    }
    return writer.GetBytes();
}
}

TEST(SampleRecords, CompactIntegersReadBack)
{
    // The smallest int32 is written as -0x7FFFFFFF - 1 because 0x80000000 is an unsigned literal,
    // and negating it would give a positive value.
    const int64_t values[] = {0, 1, -1, 300, -300, 0x7FFFFFFF, -0x7FFFFFFF - 1, std::numeric_limits<int64_t>::max()};
    for (const int64_t value : values)
    {
        SCOPED_TRACE(value);
        PortableBinaryWriter writer;
        writer.WriteCompact(value);
        PortableBinaryReader reader(writer.GetBytes());
        EXPECT_EQ(reader.ReadCompact(8), value);
        // Nothing may remain: a wrong byte count would leave the next field to be read from the
        // wrong place.
        EXPECT_EQ(reader.GetRemaining(), 0u);
    }
    // Flags bit 0x40: the data bytes of compact integers are big-endian.
    const std::string bigBytes =
        Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x40, 0x02, 0x01, 0x2C});
    PortableBinaryReader big(bigBytes);
    EXPECT_EQ(big.ReadCompact(4), 300);
}

TEST(SampleRecords, AudioSampleRoundTripAndBigEndian)
{
    using AudioSample = ISamplesManager::AudioSample;
    const AudioSample back = AudioSample::FromString(AudioSample().SaveToString());
    EXPECT_EQ(back.GetPathText(), "");
    EXPECT_EQ(back.mLength, 0u);
    EXPECT_EQ(back.mIndexerId, -1);
    EXPECT_EQ(back.mNodeIndex, -1);

    ISamplesManager::AudioSample sample;
    sample.SetPath("Kick/kick1.wav");
    sample.mIndexerId = 3;
    sample.mNodeIndex = 300;
    const auto read = ISamplesManager::AudioSample::FromString(sample.SaveToString());
    EXPECT_EQ(read.GetPathText(), "Kick/kick1.wav");
    EXPECT_EQ(read.mLength, 14u);
    EXPECT_EQ(read.mIndexerId, 3);
    EXPECT_EQ(read.mNodeIndex, 300);

    const std::string bigHeader = Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x40});
    // The tail is length 1, indexer 0 and node 0x01 0x2C, high byte first, which is 300. Read low
    // byte first it would be 11265.
    const auto big = ISamplesManager::AudioSample::FromString(
        SampleBytes("x", Bytes({0x01, 0x01, 0x00, 0x02, 0x01, 0x2C}), bigHeader));
    EXPECT_EQ(big.mNodeIndex, 300);
}

TEST(SampleRecords, SetPathCutsAt255AndAtAZero)
{
    ISamplesManager::AudioSample sample;
    sample.mIndexerId = 4;
    // The path field has 256 bytes and the last is kept for the closing zero, so 255 characters of
    // the 300 remain.
    sample.SetPath(std::string(300, 'a'));
    EXPECT_EQ(sample.mLength, 255u);
    EXPECT_EQ(sample.GetPathText(), std::string(255, 'a'));
    EXPECT_EQ(sample.mPath[255], '\0');
    // The explicit size 5 carries the zero into the string; without it the constructor itself
    // would stop at "ab" and SetPath would never see the rest.
    sample.SetPath(std::string("ab\0cd", 5));
    EXPECT_EQ(sample.GetPathText(), "ab");
    EXPECT_EQ(sample.mLength, 2u);
    sample.SetPath("");
    EXPECT_EQ(sample.mLength, 0u);
    // SetPath changes the path and length only; the indexer id set before the first call is still
    // there.
    EXPECT_EQ(sample.mIndexerId, 4);
}

// Damaged records from presets: each is refused or read as far as it goes, never trusted
// beyond its bytes.
TEST(SampleRecords, DamagedAudioSamples)
{
    // The last three fields are what the sample must hold even after an error: values read before
    // the damage stay, and those after it keep their defaults of -1, or 0 for the length.
    struct Case
    {
        const char* name;
        std::string bytes;
        bool error;
        int32_t indexer;
        int32_t node;
        uint64_t length;
    };
    const std::string signature = "serialization::archive";
    // "length beyond the path" stores 0x1000, or 4096, which is lowered to the 256 bytes of the
    // field without an error. "tracked object" has the extra integers 1, 0 and 7 before the path;
    // they must be consumed or the path would start too early.
    const Case cases[] = {
        {"empty", "", true, -1, -1, 0},
        {"bad signature", Bytes({0x01, 0x16}) + "serialization::archivX" + Bytes({0x01, 0x0A, 0x00}), true, -1, -1, 0},
        {"huge signature length", Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), true, -1, -1, 0},
        {"library version 11", Bytes({0x01, 0x16}) + signature + Bytes({0x01, 0x0B, 0x00}), true, -1, -1, 0},
        {"truncated path", kHeader + Bytes({0x00, 0x00}) + std::string(100, 'a'), true, -1, -1, 0},
        {"size byte 05 in an int32", SampleBytes("a", Bytes({0x01, 0x01, 0x05, 1, 2, 3, 4, 5})), true, -1, -1, 1},
        {"stops before node", SampleBytes("a", Bytes({0x01, 0x01, 0x01, 0x02})), true, 2, -1, 1},
        {"length beyond the path", SampleBytes("a", Bytes({0x02, 0x00, 0x10, 0x00, 0x00})), false, 0, 0, 256},
        {"tracked object", kHeader + Bytes({0x01, 0x01, 0x00, 0x01, 0x07}) + std::string(256, '\0') +
                               Bytes({0x00, 0x00, 0x00}),
         false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto sample = ISamplesManager::AudioSample::FromString(c.bytes, &error);
        EXPECT_EQ(!error.empty(), c.error) << error;
        EXPECT_EQ(sample.mIndexerId, c.indexer);
        EXPECT_EQ(sample.mNodeIndex, c.node);
        EXPECT_EQ(sample.mLength, c.length);
    }
}

TEST(SampleRecords, DamagedIndexersGiveTheDefaultIndexer)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t id; // -1: the default indexer
        int32_t count;
    };
    std::string truncated = IndexerBytes(1, 2, 2, {"/a", "/b"});
    // The ten bytes come off the zero padding of "/b", so both texts are intact, yet the indexer
    // is refused because a node must have all its 260 bytes.
    truncated.resize(truncated.size() - 10);
    std::string hugeVector = IndexerBytes(0, 2, 16, {});
    hugeVector.resize(hugeVector.size() - 2); // the element count and item version
    // Eight magnitude bytes claim 2^60 - 1 elements, followed by item version 0.
    hugeVector += Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00});
    const Case cases[] = {
        {"whole", IndexerBytes(2, 5, 2, {"/a", "/b"}), 5, 2},
        {"empty", "", -1, 0},
        {"truncated nodes", truncated, -1, 0},
        // Refused before anything is allocated; what was read before stays and is whole.
        {"vector larger than the data", hugeVector, 2, 0},
        {"count above the capacity", IndexerBytes(3, 5, 2, {"/a", "/b"}), -1, 0},
        {"negative count", IndexerBytes(-1, 5, 2, {"/a", "/b"}), -1, 0},
        {"nodes beyond the capacity", IndexerBytes(1, 5, 1, {"/a", "/b"}), -1, 0},
        {"capacity above the limit", IndexerBytes(0, 5, FilePathIndexer::kMaxCapacity + 1, {}), -1, 0},
        {"negative capacity", IndexerBytes(0, 5, -255, {}), -1, 0},
        {"huge capacity", IndexerBytes(0, 5, 0x7FFFFFFF, {}), -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FilePathIndexer indexer = FilePathIndexer::FromString(c.bytes);
        EXPECT_EQ(indexer.GetId(), c.id);
        EXPECT_EQ(indexer.GetCount(), c.count);
        if (c.id < 0)
        {
            // A refused indexer must still be usable, with its 16 slots present, and not keep a
            // capacity from the damaged data.
            EXPECT_EQ(indexer.GetCapacity(), 16);
            EXPECT_EQ(indexer.GetNodes().size(), 16u);
        }
    }
}

// What an instrument may declare reads back as it was written: more slots than 16, and a node
// vector shorter than the capacity, whose copy gives the missing slots empty.
TEST(SampleRecords, StoredIndexersKeepTheirCapacity)
{
    FilePathIndexer wide(2, 32);
    int32_t index = -1;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(wide.AddPath("/p" + std::to_string(i), index, -1));
    const FilePathIndexer back = FilePathIndexer::FromString(wide.SaveToString());
    EXPECT_EQ(back.GetId(), 2);
    EXPECT_EQ(back.GetCapacity(), 32);
    EXPECT_EQ(back.GetCount(), 3);
    ASSERT_EQ(back.GetNodes().size(), 32u);
    EXPECT_EQ(back.GetNodes()[2].GetText(), "/p2");
    // Comparing the bytes also covers the unused slots and parents, which the checks above don't
    // look at.
    EXPECT_EQ(back.SaveToString(), wide.SaveToString());

    std::string error;
    const FilePathIndexer shortVector = FilePathIndexer::FromString(IndexerBytes(1, 5, 3, {"/a", "/b"}), &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(shortVector.GetId(), 5);
    EXPECT_EQ(shortVector.GetCount(), 1);
    // FromString keeps the vector at the two stored nodes although the capacity is 3, so code that
    // loops over the nodes must use the vector's size. Copying the indexer, as below, brings it up
    // to the capacity.
    EXPECT_EQ(shortVector.GetNodes().size(), 2u);
    const FilePathIndexer live(shortVector);
    ASSERT_EQ(live.GetNodes().size(), 3u);
    EXPECT_EQ(live.GetNodes()[1].GetText(), "/b");
    EXPECT_TRUE(live.GetNodes()[2].IsEmpty());
    EXPECT_EQ(live.GetNodes()[2].mParent, -1);
}

TEST(SampleRecords, IndexerRoundTripAndCopy)
{
    FilePathIndexer indexer(3, 4);
    int32_t index = -1;
    ASSERT_TRUE(indexer.AddPath("/data/Samples", index, -1));
    EXPECT_EQ(index, 0);
    const FilePathIndexer back = FilePathIndexer::FromString(indexer.SaveToString());
    EXPECT_EQ(back.GetId(), 3);
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetCapacity(), 4);
    EXPECT_EQ(back.GetNodes()[0].GetText(), "/data/Samples");
    EXPECT_EQ(back.SaveToString(), indexer.SaveToString());

    // A node vector shorter than the capacity copies with the missing slots empty.
    FilePathIndexer released(back);
    // Empties the node vector of this copy while the capacity stays 4; the new copy therefore has
    // four slots, but the path is gone.
    released.ReleaseNodes();
    const FilePathIndexer copy(released);
    EXPECT_EQ(copy.GetNodes().size(), 4u);
    EXPECT_TRUE(copy.GetNodes()[0].IsEmpty());
}

TEST(SampleRecords, AddPathLimits)
{
    FilePathIndexer wide(0, 32);
    // Starts at a value no failure gives, so the -1 checked later must have been set by AddPath.
    int32_t index = 7;
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(wide.AddPath("/p" + std::to_string(i), index, -1)) << i;
    // The seventeenth path is refused although the indexer has 32 slots: AddPath has a limit of 16
    // apart from the capacity.
    EXPECT_FALSE(wide.AddPath("/p16", index, -1));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(wide.GetCount(), 16);

    FilePathIndexer indexer(0, 16);
    EXPECT_TRUE(indexer.AddPath("/" + std::string(257, 'a'), index, -1)); // 258 bytes
    EXPECT_FALSE(indexer.AddPath("/" + std::string(258, 'a'), index, -1)); // 259 bytes
    EXPECT_EQ(index, -1);

    // The same text with the same parent is found again; another parent makes a new node.
    EXPECT_TRUE(indexer.AddPath("/x", index, -1));
    EXPECT_EQ(index, 1);
    // The trailing slash is dropped before the search, so this finds node 1 again.
    EXPECT_TRUE(indexer.AddPath("/x/", index, -1));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(indexer.AddPath("/x", index, 0));
    EXPECT_EQ(index, 2);
    // FindPath takes no parent: both nodes 1 and 2 hold "/x", and the lower index is returned. An
    // empty text finds the first free slot, here 3.
    EXPECT_EQ(indexer.FindPath("/x"), 1);
    EXPECT_EQ(indexer.FindPath(""), 3);
    EXPECT_EQ(indexer.FindPath(std::string(261, 'a')), -1);

    // A Windows path with "." and ".." components is stored normalised with "/".
    EXPECT_TRUE(indexer.AddPath("C:\\Samples\\.\\Old\\..\\Kick", index, -1));
    EXPECT_EQ(indexer.GetNodes()[static_cast<std::size_t>(index)].GetText(), "C:/Samples/Kick");

    // Overwriting a node: an empty text lowers the count.
    const int32_t count = indexer.GetCount();
    EXPECT_TRUE(indexer.SetPath(0, "", -1));
    EXPECT_EQ(indexer.GetCount(), count - 1);
    // Four nodes were in use before the first was emptied, so this index is 4. It lies within the
    // 16 slots but is refused, so SetPath can't be used to reach past the nodes in use.
    EXPECT_FALSE(indexer.SetPath(count, "/y", -1));
    EXPECT_FALSE(indexer.SetPath(-1, "/y", -1));
    EXPECT_FALSE(indexer.SetPath(0, std::string(261, 'a'), -1));
    // A text of 260 bytes would fill the node's field and leave no room for a closing zero.
    EXPECT_FALSE(indexer.SetPath(0, std::string(260, 'a'), -1));
}

// A stored count that claims an empty node: adding a path fills that node without counting
// past the slots, so the indexer still reads back once written (found by fuzzing).
TEST(SampleRecords, AddPathNeverCountsPastTheSlots)
{
    FilePathIndexer indexer = FilePathIndexer::FromString(IndexerBytes(1, 1, 1, {""}));
    ASSERT_EQ(indexer.GetId(), 1);
    int32_t index = -1;
    EXPECT_TRUE(indexer.AddPath("/a", index, -1));
    EXPECT_EQ(index, 0);
    // The count already included the empty node. Raising it to 2 with one slot would give bytes
    // that FromString refuses for a count above the capacity.
    EXPECT_EQ(indexer.GetCount(), 1);
    const FilePathIndexer back = FilePathIndexer::FromString(indexer.SaveToString());
    EXPECT_EQ(back.GetId(), 1);
    EXPECT_EQ(back.GetNodes()[0].GetText(), "/a");
}

TEST(SampleRecords, NormalizePathLexically)
{
    // A ".." removes the component before it, and stays when there is none to remove: in
    // "a/../../b" the first one cancels "a" and the second is kept, giving "../b". Results differ
    // from the standard library's lexically_normal, which gives "." for "a/..", "/" for a ".." at
    // the root, and keeps a trailing slash.
    const std::pair<const char*, const char*> cases[] = {
        {"a/./b/../c", "a/c"}, {"../x", "../x"}, {"a/", "a"},     {".", "."},       {"a/..", ""},
        {"/a/b/../../..", "/.."}, {"a\\b\\..\\c", "a/c"}, {"//a//b", "/a/b"}, {"", ""}, {"a/../../b", "../b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SamplePaths::ToGenericUtf8(SamplePaths::NormalizePathLexically(in)), out) << in;
}

TEST(SampleRecords, StatusTexts)
{
    EXPECT_EQ(ISamplesManager::GetStatusText(0), "Success");
    EXPECT_EQ(ISamplesManager::GetStatusText(4), "Path doesn't exist on filesystem");
    EXPECT_EQ(ISamplesManager::GetStatusText(10), "Path to sample file is too long");
    // Codes just outside the table, on either side, give an empty text, so callers can pass an
    // unknown status.
    EXPECT_EQ(ISamplesManager::GetStatusText(11), "");
    EXPECT_EQ(ISamplesManager::GetStatusText(-1), "");
}
