/*
 * Exercises a value that holds either one float or a block of bytes, with blocks up to 16 bytes
 * kept inside the object and longer ones on the heap. Small helpers build blocks of counting bytes
 * and read them back, so a test can compare whole contents. Where storage matters, the tests
 * compare addresses and capacities as well as bytes, because equal contents alone would not show
 * whether a block was reused, copied or handed over.
 */
#include "wrapperlib/src/Params/ParamValue.h"

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

using Velmora::WrapperLib::ParamValue;
using Velmora::WrapperLib::ParamValueKind;

namespace
{
// The elements are unsigned char, so counting wraps after 255: Bytes(300, 9) reaches 255 at index
// 246 and goes on with 0.
std::vector<unsigned char> Bytes(std::size_t count, unsigned char first = 1)
{
    std::vector<unsigned char> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Returns a copy, so the result stays valid when the value is refilled afterwards.
std::vector<unsigned char> Content(const ParamValue& value)
{
    const auto* data = static_cast<const unsigned char*>(value.GetData());
    return std::vector<unsigned char>(data, data + value.GetSize());
}

ParamValue Data(const std::vector<unsigned char>& bytes)
{
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    return value;
}
}

TEST(ParamValue, FloatsReadBackAndExposeTheirFourBytes)
{
    const ParamValue zero;
    EXPECT_EQ(zero.GetKind(), ParamValueKind::Float);
    EXPECT_EQ(zero.GetFloat(), 0.0f);
    EXPECT_EQ(zero.GetSize(), 4u);

    const ParamValue value = ParamValue::FromFloat(0.7f);
    EXPECT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetFloat(), 0.7f);
    EXPECT_EQ(value.GetSize(), 4u);
    // memcpy reads the stored bytes as a float without assuming anything about the alignment of
    // GetData().
    float bits = 0.0f;
    std::memcpy(&bits, value.GetData(), sizeof(bits));
    EXPECT_EQ(bits, 0.7f);

    ParamValue changed = Data(Bytes(40));
    changed.SetFloat(-2.5f); // frees the block (the leak check would see it otherwise)
    EXPECT_TRUE(changed.IsFloat());
    EXPECT_EQ(changed.GetFloat(), -2.5f);
    EXPECT_EQ(changed.GetSize(), 4u);
}

TEST(ParamValue, SmallBlocksStayInlineAndLargeOnesGoToTheHeap)
{
    struct Case
    {
        std::size_t length;
        bool withSource;
        ParamValueKind kind;
    };
    // 16 bytes is the longest inline block and 17 the shortest on the heap, so both sides of the
    // limit are covered, with and without a source.
    const Case cases[] = {
        {0, true, ParamValueKind::InlineData},   {4, true, ParamValueKind::InlineData},
        {16, true, ParamValueKind::InlineData},  {16, false, ParamValueKind::InlineData},
        {17, true, ParamValueKind::HeapData},    {24, false, ParamValueKind::HeapData},
        {1000, true, ParamValueKind::HeapData},
    };
    for (const Case& c : cases)
    {
        // Start from a heap value so that every case also replaces an existing block.
        ParamValue value = Data(Bytes(300, 9));
        const std::vector<unsigned char> bytes = Bytes(c.length);
        // A null source asks for a zero-filled block of the given length. The 300 old bytes must
        // not show through, which is why the expected content is c.length zeros.
        value.SetData(c.withSource ? bytes.data() : nullptr, c.length);
        EXPECT_EQ(value.GetKind(), c.kind) << c.length;
        EXPECT_EQ(value.GetSize(), c.length);
        EXPECT_EQ(Content(value), c.withSource ? bytes : std::vector<unsigned char>(c.length, 0)) << c.length;
    }
}

// A block is kept when size <= capacity <= 2 * size. Outside that range a new block of exactly the
// requested size takes its place, so a small value does not hold on to a large allocation.
TEST(ParamValue, HeapBlockIsReusedWhileItsCapacityIsWithinTwiceTheSize)
{
    ParamValue value = Data(Bytes(100));
    const void* block = value.GetData();
    EXPECT_EQ(value.GetCapacity(), 100u);

    value.SetData(Bytes(60, 7).data(), 60); // 60 <= 100 <= 120
    // The unchanged address is the evidence of reuse; the capacity stays at 100 although just 60
    // bytes are in use.
    EXPECT_EQ(value.GetData(), block);
    EXPECT_EQ(value.GetCapacity(), 100u);
    EXPECT_EQ(Content(value), Bytes(60, 7));

    value.SetData(nullptr, 50); // 100 <= 100: still reused, zero-filled
    EXPECT_EQ(value.GetData(), block);
    EXPECT_EQ(Content(value), std::vector<unsigned char>(50, 0));

    value.SetData(Bytes(40, 3).data(), 40); // 100 > 80: a new block of 40
    EXPECT_EQ(value.GetCapacity(), 40u);
    EXPECT_EQ(Content(value), Bytes(40, 3));

    value.SetData(Bytes(41).data(), 41); // larger than the block
    EXPECT_EQ(value.GetCapacity(), 41u);
    EXPECT_EQ(Content(value), Bytes(41));
}

TEST(ParamValue, ComparesFloatsByValueAndBlocksByBytes)
{
    const float quarter = 0.25f;
    // Holds the same four bytes as the float 0.25 but as inline data, so a comparison that looked
    // at bytes without the kind would call the two equal.
    ParamValue floatBits;
    floatBits.SetData(&quarter, sizeof(quarter));

    struct Case
    {
        const char* what;
        ParamValue a;
        ParamValue b;
        bool equal;
    };
    // Floats follow float comparison, not their bits: 0.0 equals -0.0 although the sign bit
    // differs, and NaN differs from NaN. The literal bytes 0, 0, 0x80, 0x3E are 0.25f (0x3E800000)
    // in little-endian order.
    const Case cases[] = {
        {"float and block with its bits", ParamValue::FromFloat(0.25f), floatBits, false},
        {"equal floats", ParamValue::FromFloat(0.25f), ParamValue::FromFloat(0.25f), true},
        {"signed zeros", ParamValue::FromFloat(0.0f), ParamValue::FromFloat(-0.0f), true},
        {"NaN", ParamValue::FromFloat(std::nanf("")), ParamValue::FromFloat(std::nanf("")), false},
        {"different floats", ParamValue::FromFloat(0.25f), ParamValue::FromFloat(0.5f), false},
        {"same inline bytes", floatBits, Data({0, 0, 0x80, 0x3E}), true},
        {"same heap bytes", Data(Bytes(30)), Data(Bytes(30)), true},
        {"one heap byte differs", Data(Bytes(30)), Data(Bytes(30, 2)), false},
        {"prefix of a block", Data(Bytes(8)), Data(Bytes(9)), false},
        {"empty blocks", Data({}), Data({}), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Compared in both directions, since the operands may differ in kind or length and the
        // answer must not depend on their order.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
}

TEST(ParamValue, CopiesNeverShareABlock)
{
    // 32 bytes are needed here: an inline block lies inside its object, so two addresses would
    // differ even if heap blocks were shared.
    ParamValue original = Data(Bytes(32));
    const ParamValue copy(original);
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(copy, original);
    // Same size, so the original's block is rewritten in place; a shared block would change the
    // copy too.
    original.SetData(Bytes(32, 50).data(), 32);
    EXPECT_EQ(Content(copy), Bytes(32));

    // Assignment goes through the storage rule: a fitting block of the target is kept.
    ParamValue target = Data(Bytes(50));
    // The target's 50-byte block fits the 32 bytes coming in, as 32 <= 50 <= 64.
    const void* targetBlock = target.GetData();
    target = copy;
    EXPECT_EQ(target.GetData(), targetBlock);
    EXPECT_EQ(target, copy);

    target = ParamValue::FromFloat(3.0f);
    EXPECT_EQ(target.GetFloat(), 3.0f);

    ParamValue& self = target;
    target = self;
    EXPECT_EQ(target.GetFloat(), 3.0f);
}

TEST(ParamValue, MoveHandsTheBlockOverAndLeavesTheFloatZero)
{
    ParamValue source = Data(Bytes(64));
    const void* block = source.GetData();

    // The same address before and after shows that the heap block changed owner without a copy.
    // The moved-from object stays usable as the float 0.0, which is why it may be read below.
    ParamValue moved(std::move(source));
    EXPECT_EQ(moved.GetData(), block);
    EXPECT_EQ(Content(moved), Bytes(64));
    EXPECT_TRUE(source.IsFloat());
    EXPECT_EQ(source.GetFloat(), 0.0f);
    EXPECT_EQ(source.GetSize(), 4u);

    ParamValue target = Data(Bytes(200)); // its own block is released by the move
    target = std::move(moved);
    EXPECT_EQ(target.GetData(), block);
    EXPECT_TRUE(moved.IsFloat());

    // Inline bytes have no block to hand over, so they are copied; the source must still fall back
    // to a float of 4 bytes.
    ParamValue inlineSource = Data(Bytes(12));
    target = std::move(inlineSource);
    EXPECT_EQ(Content(target), Bytes(12));
    EXPECT_EQ(inlineSource.GetSize(), 4u);
}

// A value may be refilled from its own bytes (a part of itself).
TEST(ParamValue, StoresBytesTakenFromItself)
{
    ParamValue heap = Data(Bytes(40));
    // The source lies in the block that the change to inline storage gives up, so the bytes have
    // to be taken before it is freed. The block holds 1 to 40, hence offset 10 starts at 11.
    heap.SetData(static_cast<const unsigned char*>(heap.GetData()) + 10, 10); // heap to inline
    EXPECT_EQ(Content(heap), Bytes(10, 11));

    ParamValue small = Data(Bytes(16));
    // Source bytes 4 to 11 overlap destination bytes 0 to 7 in the same inline storage, so the
    // copy must tolerate overlap.
    small.SetData(static_cast<const unsigned char*>(small.GetData()) + 4, 8);
    EXPECT_EQ(Content(small), Bytes(8, 5));

    ParamValue reused = Data(Bytes(40));
    reused.SetData(static_cast<const unsigned char*>(reused.GetData()) + 5, 30); // same block
    EXPECT_EQ(Content(reused), Bytes(30, 6));
}

TEST(ParamValue, SmallValuesNeverAllocate)
{
    // Built before the counter starts, because the vector itself allocates. 16 bytes is the
    // largest size that must manage without the heap.
    const auto bytes = Bytes(16);
    SolvaneTest::AllocationCounter counter;
    ParamValue value = ParamValue::FromFloat(1.0f);
    value.SetData(bytes.data(), bytes.size());
    ParamValue copy(value);
    copy = ParamValue::FromFloat(2.0f);
    copy = value;
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(ParamValue, ReadingTheFloatOfABlockLogsAndGivesZero)
{
    SolvaneTest::LogCapture log;
    const ParamValue block = Data(Bytes(8));
    EXPECT_EQ(block.GetFloat(), 0.0f);
    EXPECT_EQ(log.Count("internal", CLog::kError, "GetFloat called on a ParamValue containing data."), 1);

    EXPECT_EQ(ParamValue::FromFloat(1.5f).GetFloat(), 1.5f);
    // Still the single line from the block above: reading a real float logs nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}
