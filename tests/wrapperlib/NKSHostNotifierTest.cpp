#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/NKSPropertyRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using WrapperLib::NKSHostNotifier;
using WrapperLib::NKSPropertyRequests;

namespace
{
struct VendorCall
{
    VstInt32 index;
    VstIntPtr value;
    // A copy of the payload, so that a test can compare it after the send has returned.
    std::vector<unsigned char> bytes;
};

// A host with a configurable answer to the NKS capability and to the vendor call.
struct FakeNksHost
{
    // Both answers start at 1, a willing host; a test changes the one it is about.
    VstIntPtr capabilityAnswer = 1;
    VstIntPtr vendorAnswer = 1;
    int capabilityQueries = 0;
    std::vector<VendorCall> vendorCalls;
};
// The callback is a plain function and cannot capture the fixture, so it finds the host here.
FakeNksHost* gHost = nullptr;

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    if (opcode == audioMasterCanDo && ptr != nullptr &&
        std::strcmp(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks") == 0)
    {
        ++gHost->capabilityQueries;
        return gHost->capabilityAnswer;
    }
    if (opcode == audioMasterVendorSpecific)
    {
        const auto* p = static_cast<const unsigned char*>(ptr);
        // For a vendor call, value is the byte count and ptr the first byte: with value 2, p and p
        // + 1 are copied.
        gHost->vendorCalls.push_back({index, value, std::vector<unsigned char>(p, p + value)});
        return gHost->vendorAnswer;
    }
    return 0;
}

class Effect : public AudioEffectX
{
public:
    Effect() : AudioEffectX(&HostCallback, 0, 0) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

class NKSHostNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gHost = &mHost;
        // The notifier refuses to send when the effect has no editor, so one must be set for any
        // send to succeed.
        mEffect.setEditor(new AEffEditor(&mEffect));
        mNotifier.SetEffect(&mEffect, &HostCallback);
    }
    // The members are destroyed after this, so their destructors run with a null gHost and must
    // not send either opcode handled above.
    void TearDown() override { gHost = nullptr; }

    FakeNksHost mHost;
    Effect mEffect;
    NKSHostNotifier mNotifier;
};
}

TEST_F(NKSHostNotifierTest, NotificationsReachTheHostAsVendorCalls)
{
    struct Case
    {
        const char* name;
        bool (*send)(NKSHostNotifier&);
        VstInt32 index;
        std::vector<unsigned char> bytes;
    };
    // The indexes share the upper half 0x4B49 and differ in the lower one. The byte 200 shows that
    // values above 127 arrive unsigned.
    const Case cases[] = {
        {"two bytes", [](NKSHostNotifier& n) { return n.NotifyTwoBytes(5, 7); }, 0x4B490014, {5, 7}},
        {"midi message", [](NKSHostNotifier& n) { return n.QueueMidiMessage(0x90, 60); }, 0x4B490013, {0x90, 60}},
        {"one byte", [](NKSHostNotifier& n) { return n.NotifyOneByte(200); }, 0x4B490016, {200}},
    };
    for (const Case& c : cases)
    {
        // Emptied for each row, so that the size of 1 below counts this row's send alone.
        mHost.vendorCalls.clear();
        EXPECT_TRUE(c.send(mNotifier)) << c.name;
        ASSERT_EQ(mHost.vendorCalls.size(), 1u) << c.name;
        EXPECT_EQ(mHost.vendorCalls[0].index, c.index) << c.name;
        EXPECT_EQ(mHost.vendorCalls[0].value, static_cast<VstIntPtr>(c.bytes.size())) << c.name;
        EXPECT_EQ(mHost.vendorCalls[0].bytes, c.bytes) << c.name;
    }
}

TEST_F(NKSHostNotifierTest, SendingAnswersFalseWhenAPieceIsMissing)
{
    // A host without the integration sees no vendor call at all.
    mHost.capabilityAnswer = 0;
    EXPECT_FALSE(mNotifier.NotifyTwoBytes(1, 2));
    EXPECT_FALSE(mNotifier.NotifyOneByte(1));
    EXPECT_TRUE(mHost.vendorCalls.empty());
    EXPECT_FALSE(mNotifier.IsNKSHost());

    // Any non-zero capability answer lets a send through; only 1 from the host is success.
    mHost.capabilityAnswer = -1;
    mHost.vendorAnswer = 2;
    EXPECT_FALSE(mNotifier.NotifyTwoBytes(1, 2));
    // The refused sends above recorded nothing, so this one call is the last send: it reached the
    // host although it answered false.
    EXPECT_EQ(mHost.vendorCalls.size(), 1u);
    EXPECT_FALSE(mNotifier.IsNKSHost()); // the editor check wants a positive answer

    mHost.capabilityAnswer = 1;
    mHost.vendorAnswer = 1;
    EXPECT_TRUE(mNotifier.IsNKSHost());
    mEffect.setEditor(nullptr);
    mHost.vendorCalls.clear();
    // Earlier checks have already queried the host. Counting from 0 again shows that without an
    // editor the host is not even asked.
    mHost.capabilityQueries = 0;
    EXPECT_FALSE(mNotifier.NotifyTwoBytes(1, 2));
    EXPECT_FALSE(mNotifier.IsNKSHost());
    EXPECT_TRUE(mHost.vendorCalls.empty());
    EXPECT_EQ(mHost.capabilityQueries, 0);

    // Without SetEffect there is neither effect nor callback, and both methods must still answer
    // false.
    NKSHostNotifier unarmed;
    EXPECT_FALSE(unarmed.NotifyOneByte(3));
    EXPECT_FALSE(unarmed.IsNKSHost());
}

TEST(NKSPropertyRequests, ReadAnswersTheTableValues)
{
    std::ostringstream out;
    unsigned char buffer[16];
    struct Case
    {
        std::int32_t property;
        VstIntPtr answer;
        int bytes;
        std::int64_t value;
    };
    // The first row expects Answer to return 1 and write four bytes holding 3. Rows with 0 bytes
    // are refusals that must leave the buffer untouched.
    const Case cases[] = {{12, 1, 4, 3}, {13, 1, 4, 0}, {22, 0, 0, 0}, {28, 1, 1, 1}, {32, 1, 8, 1}, {14, 0, 0, 0}};
    for (const Case& c : cases)
    {
        // The fill makes a stray write visible: after a four-byte value, buffer[4] must still be
        // 0xAB.
        std::memset(buffer, 0xAB, sizeof buffer);
        EXPECT_EQ(NKSPropertyRequests::Answer(0x4E490000 | c.property, 0, buffer, out), c.answer) << c.property;
        // Zeroed first because only c.bytes are copied in; on a little-endian machine these are
        // the low bytes, so four bytes holding 3 read as 3.
        std::int64_t value = 0;
        std::memcpy(&value, buffer, static_cast<size_t>(c.bytes));
        EXPECT_EQ(value, c.value) << c.property;
        EXPECT_EQ(buffer[c.bytes], 0xAB) << "wrote past the value of " << c.property;
        EXPECT_EQ(NKSPropertyRequests::Answer(0x4E490000 | c.property, 0, nullptr, out), 0) << c.property;
    }
    EXPECT_TRUE(out.str().empty());
}

TEST(NKSPropertyRequests, DescribeGivesSizeAndSettable)
{
    std::ostringstream out;
    struct Case
    {
        std::int32_t property;
        VstIntPtr answer;
        std::int64_t size;
        unsigned char settable;
    };
    // Property 22 is described here although reading it is refused above. The refused property 14
    // keeps the fill, -1 and 0xCD.
    const Case cases[] = {{12, 1, 4, 0}, {13, 1, 4, 1}, {22, 1, 1, 0}, {28, 1, 1, 0}, {32, 1, 8, 1}, {14, 0, -1, 0xCD}};
    for (const Case& c : cases)
    {
        // Eight bytes of size, then one byte telling whether the property can be set.
        unsigned char buffer[9];
        std::memset(buffer, 0xCD, sizeof buffer);
        std::int64_t minusOne = -1;
        std::memcpy(buffer, &minusOne, 8);
        EXPECT_EQ(NKSPropertyRequests::Answer(0x4E690000 | c.property, 0, buffer, out), c.answer) << c.property;
        std::int64_t size = 0;
        std::memcpy(&size, buffer, 8);
        EXPECT_EQ(size, c.size) << c.property;
        EXPECT_EQ(buffer[8], c.settable) << c.property;
    }
}

TEST(NKSPropertyRequests, SetWritesItsLineAndChangesNothingElse)
{
    struct Case
    {
        std::int32_t property;
        VstIntPtr value;
        std::uint64_t payload;
        VstIntPtr answer;
        const char* line;
    };
    // The second column is the payload's size in bytes: 13 takes 4 and refuses 8, 32 the reverse,
    // and 12 is refused even at its own size of 4. The largest 64-bit number shows that the
    // version is printed unsigned and in full.
    const Case cases[] = {
        {13, 4, 1, 1, "Set the plugin to big view\n"},
        {13, 4, 2, 1, "Set the plugin to compact view\n"},
        {13, 4, 0, 1, "Set the plugin to not embedded view\n"},
        {13, 8, 1, 0, ""},
        {32, 8, 18446744073709551615ull, 1, "Current host version is: 18446744073709551615\n"},
        {32, 4, 7, 0, ""},
        {12, 4, 1, 0, ""},
    };
    for (const Case& c : cases)
    {
        // A new stream for each row, so the whole output can be compared with one line.
        std::ostringstream out;
        std::uint64_t payload = c.payload;
        EXPECT_EQ(NKSPropertyRequests::Answer(0x6E690000 | c.property, c.value, &payload, out), c.answer) << c.property;
        EXPECT_EQ(out.str(), c.line) << c.property;
        EXPECT_EQ(payload, c.payload);
        std::ostringstream none;
        EXPECT_EQ(NKSPropertyRequests::Answer(0x6E690000 | c.property, c.value, nullptr, none), 0);
        EXPECT_TRUE(none.str().empty());
    }
}

TEST(NKSPropertyRequests, OnlyTheThreePrefixesAreRequests)
{
    std::ostringstream out;
    std::int64_t value = 0;
    EXPECT_TRUE(NKSPropertyRequests::IsPropertyRequest(0x4E49000C));
    EXPECT_TRUE(NKSPropertyRequests::IsPropertyRequest(0x4E69000C));
    EXPECT_TRUE(NKSPropertyRequests::IsPropertyRequest(0x6E69000C));
    EXPECT_FALSE(NKSPropertyRequests::IsPropertyRequest(0x6E49000C)); // "nI"
    EXPECT_FALSE(NKSPropertyRequests::IsPropertyRequest(0x4B490014)); // our own notification prefix
    // Answer rejects a foreign prefix itself, even with a valid buffer, and writes nothing to it.
    EXPECT_EQ(NKSPropertyRequests::Answer(0x6E49000C, 0, &value, out), 0);
    EXPECT_EQ(value, 0);
}
