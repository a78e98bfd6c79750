#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "wrapperlib/src/actions/ISamplesManager.h"
#include "wrapperlib/src/actions/PortableBinaryWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using Velmora::WrapperLib::FilePathIndexer;
using Velmora::WrapperLib::ISamplesManager;
using Velmora::WrapperLib::PortableBinaryWriter;

namespace
{
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

const std::string kHeader = Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x00});
}

TEST(SampleRecords, CompactIntegers)
{
    struct Case
    {
        int64_t value;
        std::string bytes;
    };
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
        EXPECT_EQ(writer.GetBytes(), kHeader + c.bytes);
    }
}

TEST(SampleRecords, DefaultAudioSampleBytes)
{
    const std::string bytes = ISamplesManager::AudioSample().SaveToString();
    ASSERT_EQ(bytes.size(), 290u);
    EXPECT_EQ(bytes, kHeader + Bytes({0x00, 0x00}) + std::string(256, '\0') + Bytes({0x00, 0xFF, 0x01, 0xFF, 0x01}));
}

TEST(SampleRecords, EmptyIndexerBytes)
{
    for (const int32_t capacity : {-1, 0, 16, 3})
    {
        SCOPED_TRACE(capacity);
        const FilePathIndexer indexer(-1, capacity);
        const int32_t slots = capacity > 0 ? capacity : 16;
        EXPECT_EQ(indexer.GetCapacity(), slots);
        std::string expected = kHeader + Bytes({0x00, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0x01, slots}) +
                               Bytes({0x00, 0x00, 0x01, slots, 0x00, 0x00, 0x00});
        for (int32_t i = 0; i < slots; ++i)
            expected += Bytes({0xFF, 0x01}) + std::string(260, '\0');
        EXPECT_EQ(indexer.SaveToString(), expected);
    }
}
