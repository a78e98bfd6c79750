// The protocol layer every processor shares: info records, MIDI decoding, state size rules, block
// checks, value-text tooltips and the bounded queue of note echoes. A small processor records
// what reaches its hooks.
#include "engine/src/processor/ILegacyProcessor.h"
#include "engine/src/processor/MidiOutQueue.h"
#include "MidiPacket.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::Processor;

// One hook call as the test processor received it. The defaulted comparison lets a whole list be
// matched at once, order included.
struct Call
{
    char mKind; // 'n' note, 'p' key pressure
    int mKey;
    // Velocity for a note, pressure for a key pressure.
    int mValue;
    int mChannel;
    bool operator==(const Call&) const = default;
};

// The smallest concrete processor: no inputs, two outputs and blocks of 32 frames. The base
// decodes and checks what the host sends, and the hooks below only count or store what gets
// through, so a test sees the base's own rules.
class TestProcessor final : public ILegacyProcessor<0, 2, 32>
{
public:
    static constexpr std::size_t kRecordSize = 16;

    bool SetUpProcessing(const float*) override { return true; }
    bool GetParameter(std::uint32_t, float*) override { return false; }
    bool SetParameter(std::uint32_t, float) override { return false; }
    bool GetParameterName(std::uint32_t, ParameterInfo*) override { return false; }
    // Differs from the 0 that the info record holds before Init, so a test can tell that Init has
    // filled the record in.
    std::int32_t GetParameterCount() override { return 7; }

    std::vector<Call> mCalls;
    std::array<std::uint8_t, kRecordSize> mRecord{};
    int mEngineResets = 0;
    int mApplied = 0;
    int mRendered = 0;
    float mTempoSeen = 0.0f;
    const char* mText = "";

    const char* Tooltip() const { return mTooltipText; }
    bool TooltipPending() const { return mTooltipPending; }

private:
    // Writes 0.5 to both channels, which stands out from the zeroed buffers the block test passes
    // in. It fills 32 frames and does not look at the frame count.
    void RenderBlock(float**, float** outputs, int, const TimeInfo& context) noexcept override
    {
        ++mRendered;
        mTempoSeen = context.mTempo;
        for (int i = 0; i < 32; ++i)
            outputs[0][i] = outputs[1][i] = 0.5f;
    }
    void ResetEngine() noexcept override { ++mEngineResets; }
    // 0xD0 marks a default byte. The record starts as zeros, so a byte of 0xD0 shows that this
    // reset has run.
    void ResetProgram() noexcept override { mRecord.fill(0xD0); }
    // Hands out the record itself, not a copy: what SetState writes through this pointer lands in
    // mRecord, where the tests read it.
    void GetProgramData(void*& record, std::size_t& size) noexcept override
    {
        record = mRecord.data();
        size = mRecord.size();
    }
    void ApplyProgram() noexcept override { ++mApplied; }
    // Records the note, then echoes it only from key 21 up, which lets a test choose whether a
    // note leaves an echo. Velocity 0 is queued as a note end.
    void NoteEvent(int key, int velocity, int channel, int) noexcept override
    {
        mCalls.push_back({'n', key, velocity, channel});
        if (key >= 21)
            QueueMidiMessage(key, velocity > 0 ? 1 : 0, velocity);
    }
    void KeyPressure(int key, int pressure, int channel, int) noexcept override
    {
        mCalls.push_back({'p', key, pressure, channel});
    }
    // Only id 3 has a text. For other ids the buffer is left as the base set it, and the base must
    // then raise no tooltip.
    void BuildValueText(std::uint32_t id) noexcept override
    {
        if (id == 3)
            std::snprintf(mValueText, sizeof(mValueText), "%s", mText);
    }
};

using SolvaneTest::Midi;

TEST(LegacyProcessor, InfoRecordsOfEachGenerationBeforeAndAfterInit)
{
    TestProcessor processor;
    // The pointer leads to the processor's own generation 5 record, so it can be read before Init,
    // when the parameter count is still 0.
    EXPECT_EQ(processor.GetInfo(), &processor.mInfoV5);
    EXPECT_EQ(processor.GetInfo()->mParameterNumber, 0);
    EXPECT_EQ(processor.mHandler, nullptr);

    struct Handler final : IProcessorHandler
    {
        void LogMessage(const char*, std::int32_t) override {}
        void DumpData(const void*, std::uint64_t) override {}
    } handler;
    ASSERT_TRUE(processor.Init(&handler));
    EXPECT_EQ(processor.mHandler, &handler);
    EXPECT_EQ(processor.mEngineResets, 1);
    EXPECT_EQ(processor.mApplied, 0) << "Init resets the record without applying it";

    const ProcessorInfo& v5 = processor.mInfoV5;
    EXPECT_EQ(v5.mParameterNumber, 7);
    EXPECT_EQ(v5.mOutputsNb, 2);
    EXPECT_EQ(v5.mInputsNb, 0);
    EXPECT_EQ(v5.mFeedbacksNb, 0);
    EXPECT_EQ(v5.mBlockSize, 32);
    EXPECT_EQ(v5.mVersion, 5);
    EXPECT_EQ(v5.mAuxInputsNb, 0);
    EXPECT_EQ(v5.mMidiOutputInRecord, 0);
    EXPECT_EQ(processor.mInfoV4.mVersion, 4);
    EXPECT_EQ(processor.mInfoV4.mParameterNumber, 7);
    EXPECT_EQ(processor.mInfoV3.mVersion, 3);
    EXPECT_EQ(processor.mInfoV3.mParameterNumber, 7);
    EXPECT_EQ(processor.mInfoV3.mBlockSize, 32);

    EXPECT_EQ(InterfaceGeneration(&processor), 5);
    EXPECT_EQ(InterfaceGeneration(nullptr), 0);
    EXPECT_EQ(processor.GetLatencySamples(), 32);
    // The preferred size is the fixed block size whatever the rate, even for a rate of 0.
    for (float rate : {0.0f, 44100.0f, 192000.0f})
        EXPECT_EQ(processor.GetPreferredBlockSize(rate), 32);
    EXPECT_TRUE(processor.Terminate());
}

TEST(LegacyProcessor, MidiMessagesDecodeIntoNotesAndKeyPressure)
{
    struct Case
    {
        VelmoraMIDIPacket mPacket;
        std::vector<Call> mExpected;
    };
    // The high half of the status byte selects the message and the low half the channel: 0x93 is a
    // note-on for channel 3. Messages other than notes and key pressure must reach no hook, yet
    // the call still reports success.
    const Case cases[] = {
        {Midi(0x90, 60, 100), {{'n', 60, 100, 0}}},
        {Midi(0x93, 61, 0), {{'n', 61, 0, 3}}},  // velocity 0 ends the note
        {Midi(0x8F, 62, 90), {{'n', 62, 0, 15}}}, // release velocity not passed on
        {Midi(0xA2, 63, 127), {{'p', 63, 127, 2}}},
        {Midi(0xF8, 0, 0), {}},   // timing clock
        {Midi(0xB0, 1, 64), {}},  // control change
        {Midi(0xE0, 0, 64), {}},  // pitch bend
        {Midi(0xD0, 80, 0), {}},  // channel pressure
        {Midi(0xFF, 0x90, 1), {}},
        // Data bytes with the top bit set are not MIDI: only the 7 low bits are read.
        {Midi(0x90, 0xBC, 0xE4), {{'n', 0x3C, 0x64, 0}}},
        {Midi(0x90, 64, 0x80), {{'n', 64, 0, 0}}},
        {Midi(0xA0, 64, 0xFF), {{'p', 64, 127, 0}}},
    };
    for (const Case& c : cases)
    {
        // A fresh processor for each case, so that calls recorded by an earlier one cannot show up
        // in the comparison.
        TestProcessor processor;
        EXPECT_TRUE(processor.ProcessMidiEvent(&c.mPacket));
        EXPECT_EQ(processor.mCalls, c.mExpected) << "status " << int(c.mPacket.mStatus);
    }
    TestProcessor processor;
    EXPECT_TRUE(processor.ProcessMidiEvent(nullptr));
    EXPECT_TRUE(processor.mCalls.empty());
}

TEST(LegacyProcessor, StateSizeRules)
{
    TestProcessor processor;
    // Init fills the record with 0xD0. With the output buffer zeroed, each byte that GetState
    // copies can then be told from one it left alone.
    processor.Init(nullptr);
    std::array<std::uint8_t, 64> out{};

    // A size of 0 is a query: the call succeeds and stores the 16 bytes needed in size.
    std::uint64_t size = 0;
    EXPECT_TRUE(processor.GetState(out.data(), &size));
    EXPECT_EQ(size, TestProcessor::kRecordSize);
    EXPECT_EQ(out[0], 0) << "a size query copies nothing";

    // Too small a buffer fails and receives no partial copy, but size still comes back as 16, so
    // the caller can retry with enough room.
    size = 10;
    EXPECT_FALSE(processor.GetState(out.data(), &size));
    EXPECT_EQ(size, TestProcessor::kRecordSize);
    EXPECT_EQ(out[0], 0);

    size = TestProcessor::kRecordSize;
    EXPECT_TRUE(processor.GetState(out.data(), &size));
    EXPECT_EQ(out[0], 0xD0);
    EXPECT_EQ(out[15], 0xD0);
    EXPECT_EQ(out[16], 0) << "nothing past the record";

    size = TestProcessor::kRecordSize;
    EXPECT_FALSE(processor.GetState(nullptr, &size));
    EXPECT_FALSE(processor.GetState(out.data(), nullptr));
}

TEST(LegacyProcessor, SetStateTakesAtMostTheRecordAndAppliesIt)
{
    struct Case
    {
        std::size_t mSize;
        int mCopied;
    };
    // Byte i holds i + 1, so the sixteen bytes that fit the record are 1 to 16 and cannot be
    // mistaken for the 0x11 or 0xD0 fills.
    const std::array<std::uint8_t, 40> source = [] {
        std::array<std::uint8_t, 40> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i + 1);
        return bytes;
    }();
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{16, 16}, Case{40, 16}})
    {
        TestProcessor processor;
        processor.Init(nullptr);
        // Stale content that must not survive. With 5 bytes of input, bytes 0 to 4 become 1 to 5
        // and bytes 5 to 15 become 0xD0, which shows that the defaults are restored before the
        // input is copied over them.
        processor.mRecord.fill(0x11);
        // Init has already reset the engine once, so the check counts from here.
        const int resetsBefore = processor.mEngineResets;
        EXPECT_TRUE(processor.SetState(source.data(), c.mSize));
        EXPECT_EQ(processor.mEngineResets, resetsBefore + 1);
        EXPECT_EQ(processor.mApplied, 1);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(processor.mRecord[i], i < c.mCopied ? source[i] : 0xD0) << "size " << c.mSize << " byte " << i;
    }
    // No Init this time: SetState alone must bring in the defaults, and with a null source the
    // stated size of 1000 must not be used for a copy.
    TestProcessor processor;
    EXPECT_TRUE(processor.SetState(nullptr, 1000));
    EXPECT_EQ(processor.mRecord[0], 0xD0) << "no data: the defaults, applied";
    EXPECT_EQ(processor.mApplied, 1);
}

TEST(LegacyProcessor, NoteEchoesAreCollectedOnceAndOverflowDropsTheOldest)
{
    TestProcessor processor;
    // Start values the call would not produce itself: when nothing is queued it returns false and
    // leaves both arguments as they were.
    VelmoraMIDIPacket* list = nullptr;
    std::int32_t count = -1;
    EXPECT_FALSE(processor.GetOutputMidiEvents(&list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, -1);

    // Channel 1 and velocity 33 go in, but the echo carries channel 0 and the fixed velocity 64.
    const VelmoraMIDIPacket on = Midi(0x91, 60, 33);
    processor.ProcessMidiEvent(&on);
    ASSERT_TRUE(processor.GetOutputMidiEvents(&list, &count));
    ASSERT_EQ(count, 1);
    // Status, key and velocity come first and the message length 3 sits at offset 8. The
    // comparison covers all 16 bytes, so the unused ones must be zero.
    const std::uint8_t expected[16] = {0x90, 60, 64, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(list, expected, 16), 0);
    EXPECT_FALSE(processor.GetOutputMidiEvents(&list, &count)) << "collected records are gone";

    // 300 notes in one block: the queue keeps the newest 128, in order.
    for (int i = 0; i < 300; ++i)
    {
        // Even steps start a note and odd steps end one. Keys run from 21 to 120, so the hook
        // echoes each of them.
        const VelmoraMIDIPacket note = Midi(i % 2 ? 0x80 : 0x90, static_cast<std::uint8_t>(21 + i % 100), 100);
        processor.ProcessMidiEvent(&note);
    }
    ASSERT_TRUE(processor.GetOutputMidiEvents(&list, &count));
    ASSERT_EQ(count, MidiOutQueue::kCapacity);
    for (int k = 0; k < count; ++k)
    {
        // Index of the note that record k came from. With 128 places, k = 0 is note 172, a note-on
        // for key 93; the 172 before it were pushed out.
        const int i = 300 - MidiOutQueue::kCapacity + k;
        EXPECT_EQ(list[k].mStatus, i % 2 ? 0x80 : 0x90) << k;
        EXPECT_EQ(list[k].mData1, 21 + i % 100) << k;
        EXPECT_EQ(list[k].mData2, i % 2 ? 0 : 64) << k;
        EXPECT_EQ(list[k].mLength, 3u);
    }
}

TEST(LegacyProcessor, QueueKeepsOrderAcrossWrapsAndPartialFills)
{
    MidiOutQueue queue;
    VelmoraMIDIPacket* list = nullptr;
    std::int32_t count = 0;
    // Runs on across the fills, so a record left over from an earlier fill would show a wrong
    // number.
    int next = 0;
    // Fill sizes that leave the ring's start in different places before each collection.
    for (int fill : {1, 127, 128, 129, 5, 200, 0, 64})
    {
        for (int i = 0; i < fill; ++i, ++next)
            queue.Push(0x90, static_cast<std::uint8_t>(next & 0x7F), 64);
        if (fill == 0)
        {
            // An empty queue gives no list, not a list of length 0.
            EXPECT_FALSE(queue.Take(&list, &count));
            continue;
        }
        ASSERT_TRUE(queue.Take(&list, &count));
        const int kept = fill < MidiOutQueue::kCapacity ? fill : MidiOutQueue::kCapacity;
        ASSERT_EQ(count, kept);
        // The newest records survive, oldest first. After the fill of 129, next is 385, so record
        // 0 must be 257 & 0x7F = 1; number 256 was dropped.
        for (int k = 0; k < kept; ++k)
            EXPECT_EQ(list[k].mData1, (next - kept + k) & 0x7F) << "fill " << fill << " record " << k;
    }
    // The fills of 129 and 200 go over the 128 places by 1 and 72. The count adds up over the
    // queue's life and is not cleared by Take.
    EXPECT_EQ(queue.Dropped(), 1u + 72u);
}

TEST(LegacyProcessor, BlocksWithoutTwoFullOutputChannelsAreSkipped)
{
    float left[32] = {};
    float right[32] = {};
    float* both[2] = {left, right};
    float* missingRight[2] = {left, nullptr};

    struct Case
    {
        float** mOutputs;
        int mOutputsNb;
        int mFrames;
        bool mRendered;
    };
    // More than needed is accepted: three outputs and 64 frames still give exactly one render. A
    // null list, a null channel, a single output or 31 frames give none.
    for (const Case c : {Case{both, 2, 32, true}, Case{both, 3, 64, true}, Case{nullptr, 2, 32, false},
                         Case{missingRight, 2, 32, false}, Case{both, 1, 32, false}, Case{both, 2, 31, false}})
    {
        TestProcessor processor;
        VelmoraProcessData block = MakeProcessData();
        block.mOutputs = c.mOutputs;
        block.mOutputsNb = c.mOutputsNb;
        block.mFrames = c.mFrames;
        block.mTimeInfo.mTempo = 133.0f;
        // The buffers are shared by the cases, so the 0.5 of an earlier render has to be cleared
        // first.
        std::fill(left, left + 32, 0.0f);
        // A skipped block still reports success; only the render count and the untouched buffer
        // tell the two apart.
        EXPECT_TRUE(processor.ProcessBlock(&block));
        EXPECT_EQ(processor.mRendered, c.mRendered ? 1 : 0);
        EXPECT_EQ(left[0], c.mRendered ? 0.5f : 0.0f);
        if (c.mRendered)
        {
            EXPECT_EQ(processor.mTempoSeen, 133.0f) << "the tempo of the generation 3-5 time info";
        }
    }
    TestProcessor processor;
    // A null block counts as success here, while the two entry points below refuse it.
    EXPECT_TRUE(processor.ProcessBlock(nullptr));
    EXPECT_FALSE(processor.ProcessBlockV3(nullptr));
    EXPECT_FALSE(processor.Process(nullptr));
}

TEST(LegacyProcessor, ValueTextBecomesThePendingTooltipOnlyWhenNotEmpty)
{
    TestProcessor processor;
    // The text is set before id 4 is requested, so the empty tooltip shows that the id decides and
    // not a lack of text.
    processor.mText = "12.50 ms";
    processor.RequestValueText(4);
    EXPECT_FALSE(processor.TooltipPending()) << "an id without a text raises nothing";
    EXPECT_STREQ(processor.Tooltip(), "");

    processor.RequestValueText(3);
    EXPECT_TRUE(processor.TooltipPending());
    EXPECT_STREQ(processor.Tooltip(), "12.50 ms");

    processor.mText = "";
    processor.RequestValueText(3);
    EXPECT_STREQ(processor.Tooltip(), "12.50 ms") << "an empty text keeps the last tooltip";

    // Longer than the tooltip can hold: 255 characters and the terminator remain of the 400.
    const std::string longText(400, 'x');
    processor.mText = longText.c_str();
    processor.RequestValueText(3);
    EXPECT_EQ(std::strlen(processor.Tooltip()), 255u);
}
}
