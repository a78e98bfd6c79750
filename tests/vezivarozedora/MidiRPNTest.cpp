// RPN and NRPN sequences as a hardware controller sends them, one controller at a time.
#include "common/LogCapture.h"

#include "vezivarozedora/src/Midi/MidiRPN.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::MidiRPN;

// Number and value are each put together from two 7-bit bytes as high * 128 + low, so 12 and 0
// give 1536.
struct Expected
{
    uint16_t number;
    uint16_t value;
    bool nrpn;
    int32_t channel;
};

struct Case
{
    const char* what;
    // channel, controller, byte
    std::vector<std::tuple<int32_t, int32_t, uint8_t>> bytes;
    // The result of the last byte.
    std::optional<Expected> result;
};
}

TEST(MidiRPN, AssemblesTheSequencesTheHardwareSends)
{
    // The two value bytes may come in either order. A new parameter byte discards value bytes
    // already received, while a change of channel keeps the number: 1 * 128 + 2 = 130 is sent on
    // channel 1 and still applies to the data on channel 2.
    const std::vector<Case> cases = {
        {"RPN 7", {{0, 101, 0}, {0, 100, 7}, {0, 6, 12}, {0, 38, 0}}, Expected{7, 1536, false, 0}},
        {"NRPN, value bytes reversed", {{0, 99, 0}, {0, 98, 7}, {0, 38, 0}, {0, 6, 12}}, Expected{7, 1536, true, 0}},
        {"a fresh assembler addresses number 0", {{3, 6, 1}, {3, 38, 2}}, Expected{0, 130, false, 3}},
        {"after a complete sequence data alone is nothing",
         {{0, 101, 0}, {0, 100, 7}, {0, 6, 12}, {0, 38, 0}, {0, 6, 12}},
         std::nullopt},
        {"a channel change clears only the value bytes",
         {{1, 99, 1}, {1, 98, 2}, {1, 6, 5}, {2, 6, 64}, {2, 38, 3}},
         Expected{130, 64 * 128 + 3, true, 2}},
        {"a parameter byte clears both value bytes", {{0, 101, 0}, {0, 6, 1}, {0, 100, 1}, {0, 38, 1}}, std::nullopt},
        {"other controllers are not its concern", {{0, 7, 1}, {0, 6, 1}, {0, 64, 1}, {0, 38, 2}},
         Expected{0, 130, false, 0}},
    };
    for (const Case& c : cases)
    {
        MidiRPN rpn;
        // Overwritten by every byte, so a message completed earlier in the sequence does not
        // count.
        MidiRPN::Message last;
        for (const auto& [channel, controller, byte] : c.bytes)
            last = rpn.Receive(channel, controller, byte);
        ASSERT_EQ(last.mComplete, c.result.has_value()) << c.what;
        if (!c.result)
            continue;
        EXPECT_EQ(last.mParameterNumber, c.result->number) << c.what;
        EXPECT_EQ(last.mValue, c.result->value) << c.what;
        EXPECT_EQ(last.mIsNrpn, c.result->nrpn) << c.what;
        EXPECT_EQ(last.mChannel, c.result->channel) << c.what;
        // Back to nothing received, but on the same channel.
        EXPECT_EQ(rpn.mParamMSB, MidiRPN::kNotReceived) << c.what;
        EXPECT_EQ(rpn.mDataLSB, MidiRPN::kNotReceived) << c.what;
        EXPECT_FALSE(rpn.mIsNrpn) << c.what;
        EXPECT_EQ(rpn.mChannel, c.result->channel) << c.what;
    }
}

TEST(MidiRPN, StartsWithParameterBytesReceivedAndLogsEachValue)
{
    // The parameter bytes start as 0, not as kNotReceived, so data alone addresses number 0 once.
    // The first byte changes the channel from -1, which clears the value bytes; otherwise a single
    // data byte would already complete a message.
    const MidiRPN fresh;
    EXPECT_EQ(fresh.mParamMSB, 0);
    EXPECT_EQ(fresh.mParamLSB, 0);
    EXPECT_EQ(fresh.mDataMSB, 0);
    EXPECT_EQ(fresh.mDataLSB, 0);
    EXPECT_EQ(fresh.mChannel, -1);
    EXPECT_FALSE(fresh.mIsNrpn);

    SolvaneTest::LogCapture log("LogInRelease 1\nmidi notice\n");
    MidiRPN rpn;
    rpn.Receive(0, 101, 0);
    rpn.Receive(0, 100, 7);
    rpn.Receive(0, 6, 12);
    rpn.Receive(0, 38, 0);
    // Four bytes make one value, so the line appears once, with 12 * 128 + 0 = 1536.
    EXPECT_EQ(log.Count("midi", CLog::kNotice, "<== MSB : 12 LSB : 0 / Data Received : 1536"), 1);
}
