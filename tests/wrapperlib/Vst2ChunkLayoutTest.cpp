/*
 * Pins down the chunk format that joins a component state and a controller state behind two 64-bit
 * sizes, and tests how strictly it is parsed. One test writes a chunk, compares its bytes and
 * parses it back. Another feeds hand-made headers whose sizes do or do not match the payload. The
 * last one damages a valid chunk at random and compares each verdict with its own arithmetic, then
 * reads the bytes of each accepted part.
 */
#include "wrapperlib/src/VST3/Vst2ChunkLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using WrapperLib::Vst2ChunkLayout;

namespace
{
// Builds the 16 header bytes by shifting, so the result is little-endian on any machine. The cast
// to unsigned keeps negative sizes well defined: -1 becomes eight 0xFF bytes.
std::vector<char> Header(std::int64_t c, std::int64_t k)
{
    std::vector<char> out(16);
    for (int i = 0; i < 8; ++i)
    {
        out[static_cast<size_t>(i)] = static_cast<char>((static_cast<std::uint64_t>(c) >> (8 * i)) & 0xFF);
        out[static_cast<size_t>(8 + i)] = static_cast<char>((static_cast<std::uint64_t>(k) >> (8 * i)) & 0xFF);
    }
    return out;
}
}

TEST(Vst2ChunkLayout, WritesLittleEndianSizesThenBothStates)
{
    const std::string component = "component-state";
    const std::string controller = "ctl";
    std::vector<char> chunk{'o', 'l', 'd'};
    // The chunk starts with old content on purpose: the expected size of 34 leaves no room for the
    // three stale bytes, so Write has to replace and not append.
    Vst2ChunkLayout::Write(chunk, component.data(), 15, controller.data(), 3);
    ASSERT_EQ(chunk.size(), 16u + 15u + 3u);
    const unsigned char expectedHeader[16] = {15, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(chunk.data(), expectedHeader, 16), 0);
    EXPECT_EQ(std::string(chunk.data() + 16, 15), component);
    EXPECT_EQ(std::string(chunk.data() + 31, 3), controller);

    const auto parts = Vst2ChunkLayout::Parse(chunk.data(), static_cast<std::int64_t>(chunk.size()));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(std::string(parts->mComponent, static_cast<size_t>(parts->mComponentSize)), component);
    EXPECT_EQ(std::string(parts->mController, static_cast<size_t>(parts->mControllerSize)), controller);
}

TEST(Vst2ChunkLayout, RefusesSizesThatDoNotFitTheData)
{
    struct Case
    {
        const char* name;
        std::int64_t c;
        std::int64_t k;
        size_t payload;
        bool accepted;
    };
    // The two huge cases fail in different ways. INT64_MAX twice overflows in the sum itself,
    // while INT64_MAX - 4 plus 4 is still a valid number and overflows only once the 16 header
    // bytes are added.
    const Case cases[] = {
        {"exact fit", 4, 6, 10, true},
        {"trailing bytes", 4, 6, 12, true},
        {"both empty", 0, 0, 0, true},
        {"controller runs past the end", 4, 7, 10, false},
        {"component runs past the end", 11, 0, 10, false},
        {"negative component size", -1, 2, 10, false},
        {"negative controller size", 2, -8, 10, false},
        {"sum wraps around", INT64_MAX, INT64_MAX, 10, false},
        {"component huge, controller fits", INT64_MAX - 4, 4, 10, false},
    };
    for (const Case& c : cases)
    {
        std::vector<char> chunk = Header(c.c, c.k);
        chunk.resize(16 + c.payload, 'x');
        std::string error;
        const auto parts = Vst2ChunkLayout::Parse(chunk.data(), static_cast<std::int64_t>(chunk.size()), &error);
        EXPECT_EQ(parts.has_value(), c.accepted) << c.name;
        // An error text has to appear exactly when the chunk is refused, so an accepted chunk must
        // leave the string empty.
        EXPECT_EQ(error.empty(), c.accepted) << c.name << ": " << error;
    }
    // The buffer holds a full header of zeros, which is valid at 16 bytes, so only the size passed
    // in can cause the refusal.
    for (std::int64_t size : {0, 1, 8, 15})
    {
        std::vector<char> chunk = Header(0, 0);
        EXPECT_FALSE(Vst2ChunkLayout::Parse(chunk.data(), size).has_value()) << size;
    }
    EXPECT_FALSE(Vst2ChunkLayout::Parse(nullptr, 16).has_value());
    EXPECT_FALSE(Vst2ChunkLayout::Parse(Header(0, 0).data(), -16).has_value());
}

// Seeded mutations of a valid chunk: every accepted result must lie inside the buffer, and
// every refusal must come from sizes that really do not fit (checked independently here).
TEST(Vst2ChunkLayout, MutatedChunksNeverReachOutsideTheData)
{
    std::vector<char> seed;
    const std::string a(40, 'a');
    const std::string b(24, 'b');
    Vst2ChunkLayout::Write(seed, a.data(), 40, b.data(), 24);

    // A fixed seed makes every run produce the same mutations, so a round number in a failure
    // message can be reproduced.
    std::mt19937 random(20261217u);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::vector<char> chunk = seed;
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m)
        {
            switch (random() % 4)
            {
            case 0: // flip a bit, mostly in the header
                if (!chunk.empty())
                    chunk[random() % std::min<size_t>(chunk.size(), 24)] ^= static_cast<char>(1u << (random() % 8));
                break;
            case 1:
                // The modulus is one more than the size, so the chunk may keep its length or
                // shrink to nothing. That is why the cases that write into it look at its size
                // first.
                chunk.resize(random() % (chunk.size() + 1));
                break;
            case 2:
                chunk.resize(chunk.size() + random() % 16, 'z');
                break;
            default:
                if (chunk.size() >= 16)
                    chunk[random() % 16] = static_cast<char>(random());
                break;
            }
        }
        const auto size = static_cast<std::int64_t>(chunk.size());
        const auto parts = Vst2ChunkLayout::Parse(chunk.data(), size);
        if (!parts)
        {
            if (size >= 16)
            {
                std::int64_t c = 0;
                std::int64_t k = 0;
                std::memcpy(&c, chunk.data(), 8);
                std::memcpy(&k, chunk.data() + 8, 8);
                // The signs are tested first because a negative size would turn into a huge
                // unsigned value. The 128-bit sum cannot wrap, even for two sizes near INT64_MAX.
                const bool fits = c >= 0 && k >= 0 && static_cast<unsigned __int128>(c) + static_cast<unsigned __int128>(k) + 16 <=
                                                          static_cast<unsigned __int128>(size);
                EXPECT_FALSE(fits) << "refused a fitting chunk in round " << round;
            }
            continue;
        }
        ++accepted;
        const char* begin = chunk.data();
        const char* end = begin + chunk.size();
        // These are ASSERTs because the loops below read through the pointers and must not run on
        // bad ones.
        ASSERT_GE(parts->mComponent, begin + 16);
        ASSERT_LE(parts->mComponent + parts->mComponentSize, end);
        ASSERT_EQ(parts->mController, parts->mComponent + parts->mComponentSize);
        ASSERT_LE(parts->mController + parts->mControllerSize, end);
        // Touch every byte so that ASan sees any read past the buffer.
        unsigned sum = 0;
        for (std::int64_t i = 0; i < parts->mComponentSize; ++i)
            sum += static_cast<unsigned char>(parts->mComponent[i]);
        for (std::int64_t i = 0; i < parts->mControllerSize; ++i)
            sum += static_cast<unsigned char>(parts->mController[i]);
        (void)sum;
    }
    // Without this bound the test would also pass if Parse refused everything.
    EXPECT_GT(accepted, 100); // the mutations also keep plenty of chunks valid
}
