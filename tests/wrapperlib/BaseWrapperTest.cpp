/*
 * Drives a BaseWrapper, which offers a VST 3 synth to a host that works with VST 2 style indexes,
 * MIDI events and state chunks. Host calls queue changes and events; doProcess passes them to the
 * processor side, and onTimer passes parameter values to the controller side. One synth object
 * plays both sides, so tests tell them apart by its list of recorded changes and by its normalized
 * parameter values. The fixture runs without a timer and tests call onTimer where they need a
 * tick, while the lifecycle and thread tests at the end run the real timer.
 */
#include "AdapterSynth.h"
#include "wrapperlib/src/VST3/BaseWrapper.h"
#include "wrapperlib/src/VST3/Vst2ChunkLayout.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using WrapperLib::BaseWrapper;

namespace
{
using SolvaneTest::AdapterSynth;
using namespace SolvaneTest::AdapterParams;

// Stands in for the host-facing subclass: it records what the wrapper reports through its virtual
// hooks and can keep the timer from starting.
class TestWrapper : public BaseWrapper
{
public:
    // The same synth is passed as processor and as controller.
    TestWrapper(AdapterSynth* synth, bool withTimer)
        : BaseWrapper(nullptr, static_cast<IAudioProcessor*>(synth), static_cast<IEditController*>(synth),
                      SolvaneTest::TestSynth::cid.toTUID()),
          mWithTimer(withTimer)
    {
    }

    using BaseWrapper::stopTimer;
    // Calls the base version directly, so the timer starts whatever mWithTimer holds.
    void RestartTimer() { BaseWrapper::StartTimer(); }

    // Starting at -1 tells a value that was not reported from a reported 0, such as the synth's 0
    // inputs.
    int32 mInputs = -1;
    int32 mOutputs = -1;
    int32 mDelay = -1;
    int mIoChanged = 0;
    int mDisplayUpdates = 0;

protected:
    void setNumInputs(int32 inputs) override
    {
        BaseWrapper::setNumInputs(inputs);
        mInputs = inputs;
    }
    void setNumOutputs(int32 outputs) override
    {
        BaseWrapper::setNumOutputs(outputs);
        mOutputs = outputs;
    }
    // Unlike the two bus setters, this one does not call the base class.
    void setInitialDelay(int32 delay) override { mDelay = delay; }
    // The count is at least 1 after the increment, so the hook reports success to the wrapper.
    bool ioChanged() override { return ++mIoChanged > 0; }
    bool updateDisplay() override { return ++mDisplayUpdates > 0; }
    // Without the base call no timer thread runs, and the controller side moves on only when a
    // test calls onTimer.
    void StartTimer() override
    {
        if (mWithTimer)
            BaseWrapper::StartTimer();
    }

private:
    bool mWithTimer;
};

class BaseWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // owned() takes over the reference from new without adding one.
        mSynth = owned(new AdapterSynth);
        mWrapper = new TestWrapper(mSynth, false);
        // The musical position test computes with this rate of 48000.
        mWrapper->setSampleRate(48000.0);
        mWrapper->setBlockSize(1024);
        ASSERT_TRUE(mWrapper->init());
    }
    void TearDown() override
    {
        // The wrapper goes first; the fixture's own reference keeps the synth alive until after
        // TearDown.
        delete mWrapper;
    }

    // Copies the bytes out at once, so that a chunk can be compared with later ones whatever
    // becomes of the returned pointer. A null pointer gives an empty vector.
    std::vector<char> Chunk(bool isPreset = false)
    {
        void* data = nullptr;
        const int32 size = mWrapper->getChunk(&data, isPreset);
        return data ? std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size) : std::vector<char>{};
    }

    VstMidiEvent Midi(unsigned char status, unsigned char d1, unsigned char d2, int32 delta = 0, int32 flags = 0)
    {
        VstMidiEvent e;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = delta;
        e.flags = flags;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        return e;
    }

    // The list holds pointers into the by-value vector, which stays alive until processEvents
    // returns.
    void Send(std::vector<VstMidiEvent> midi)
    {
        // VstEvents ends in a short pointer array, so room for one more pointer per message is
        // added behind it, enough for any number of messages.
        std::vector<char> storage(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = static_cast<int32>(midi.size());
        for (size_t i = 0; i < midi.size(); ++i)
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        mWrapper->processEvents(events);
    }

    IPtr<AdapterSynth> mSynth;
    TestWrapper* mWrapper = nullptr;
};
}

TEST_F(BaseWrapperTest, ExportsWritableParametersAndTheBypass)
{
    // The position in this list is the expected VST 2 index.
    const std::vector<ParamID> exported{SolvaneTest::TestSynth::kGainId, SolvaneTest::TestSynth::kTuneId, kBypassId, kCutoffId};
    ASSERT_EQ(mWrapper->getNumExportedParams(), 4);
    for (size_t i = 0; i < exported.size(); ++i)
    {
        EXPECT_EQ(mWrapper->getParameterMap()[i].mVst3ParamId, exported[i]);
        EXPECT_EQ(mWrapper->getVst2Index(exported[i]), static_cast<int32>(i));
    }
    // The map keeps both numbers because they differ: parameters that are not exported, such as
    // the meter, take a place in the synth's own list but get no VST 2 index.
    EXPECT_EQ(mWrapper->getParameterMap()[3].mVst3ParamIndex, 5); // its VST 3 index
    EXPECT_EQ(mWrapper->getVst2Index(kMeterId), -1);
    EXPECT_EQ(mWrapper->getVst2Index(kProgramId), -1);
    EXPECT_EQ(mWrapper->getBypassParamId(), static_cast<int32>(kBypassId));
    EXPECT_EQ(mWrapper->getProgramParamId(), static_cast<int32>(kProgramId));
    // One program parameter serves all 16 channels here.
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(mWrapper->getProgramParamIdOfChannel(channel), static_cast<int32>(kProgramId));
    EXPECT_EQ(mWrapper->getNumPrograms(), 8);
    EXPECT_EQ(mWrapper->mInputs, 0);
    EXPECT_EQ(mWrapper->mOutputs, 2);
    EXPECT_TRUE(mWrapper->hasEventInputBuses());
    EXPECT_FALSE(mWrapper->hasEventOutputBuses());
    // The arguments are bus, channel and controller, and -1 means no assignment. Assignments
    // belong to one channel: controller 7 leads to the gain on channel 0 but to nothing on channel
    // 1.
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 0, 7), static_cast<int32>(SolvaneTest::TestSynth::kGainId));
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 0, 8), -1);
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 1, 7), -1);
    // The synth's MIDI input declares no channel count: every channel is still mapped.
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 15, 8), static_cast<int32>(SolvaneTest::TestSynth::kGainId));
}

TEST_F(BaseWrapperTest, ChunkCarriesBothStatesAndRestoresThem)
{
    const std::vector<char> saved = Chunk();
    ASSERT_EQ(saved.size(), 16u + 16u + 16u); // two doubles each, written twice
    std::int64_t c = 0;
    std::int64_t k = 0;
    // The chunk opens with two 64-bit sizes, the component's and then the controller's, followed
    // by the two states in that order.
    std::memcpy(&c, saved.data(), 8);
    std::memcpy(&k, saved.data() + 8, 8);
    EXPECT_EQ(c, 16);
    EXPECT_EQ(k, 16);
    // Both parts hold the same bytes because one synth wrote them.
    EXPECT_EQ(std::memcmp(saved.data() + 16, saved.data() + 32, 16), 0);

    // A block changes the gain; the chunk follows, and restoring the old chunk brings it back.
    mWrapper->addParameterChange(SolvaneTest::TestSynth::kGainId, 0.875, 0);
    // The queued change reaches the processor's state only with a block, so the chunk is taken
    // after it.
    mWrapper->doProcess(32);
    const std::vector<char> changed = Chunk();
    EXPECT_NE(changed, saved);

    struct Case
    {
        bool isPreset;
        const char* stateType;
    };
    for (const Case& cs : {Case{false, "Project"}, Case{true, ""}})
    {
        mSynth->mStateCalls.clear();
        EXPECT_EQ(mWrapper->setChunk(saved.data(), static_cast<int32>(saved.size()), cs.isPreset), 0);
        // The component's part is read twice, by the component and then by the controller as the
        // component state; the controller's own part follows. This order lets the controller's own
        // state have the last word.
        ASSERT_EQ(mSynth->mStateCalls.size(), 3u);
        // The component reads first, without attributes; the controller's two reads carry them.
        const char* kinds[] = {"state", "component", "state"};
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(mSynth->mStateCalls[i].kind, kinds[i]);
            EXPECT_EQ(mSynth->mStateCalls[i].stateType, i == 0 ? "" : cs.stateType) << "call " << i << " preset " << cs.isPreset;
        }
        EXPECT_EQ(Chunk(), saved);
        // The gain was 0.5 when the chunk was saved, before the change to 0.875.
        EXPECT_DOUBLE_EQ(mSynth->getParamNormalized(SolvaneTest::TestSynth::kGainId), 0.5);
    }
}

TEST_F(BaseWrapperTest, EmptyStatesGiveAnEmptyChunk)
{
    mSynth->mFailGetState = true;
    // A pointer that is not null at the start shows that getChunk itself sets it to null.
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(mWrapper->getChunk(&data, false), 0);
    EXPECT_EQ(data, nullptr);
}

TEST_F(BaseWrapperTest, ChunksThatDoNotFitAreRefusedAndChangeNothing)
{
    const std::vector<char> good = Chunk();
    // Replaces the two sizes alone and leaves the 32 bytes of state behind them as they were.
    auto withSizes = [&](std::int64_t c, std::int64_t k) {
        std::vector<char> chunk = good;
        std::memcpy(chunk.data(), &c, 8);
        std::memcpy(chunk.data() + 8, &k, 8);
        return chunk;
    };
    struct Case
    {
        const char* name;
        std::vector<char> chunk;
    };
    // The full chunk has 48 bytes, 32 of them after the header. 15 bytes cannot hold both sizes;
    // 16 + 17 = 33 is one byte too many; and two sizes of INT64_MAX would wrap to -2 if they were
    // simply added, which a plain comparison with 32 would let pass.
    const Case cases[] = {
        {"shorter than the header", std::vector<char>(good.begin(), good.begin() + 15)},
        {"negative size", withSizes(-16, 16)},
        {"controller past the end", withSizes(16, 17)},
        {"wrapping sizes", withSizes(INT64_MAX, INT64_MAX)},
    };
    for (const Case& cs : cases)
    {
        mSynth->mStateCalls.clear();
        // Queued before the chunk on purpose, to show that a refusal does not throw it away.
        mWrapper->addParameterChange(kCutoffId, 0.25, 0);
        EXPECT_EQ(mWrapper->setChunk(cs.chunk.data(), static_cast<int32>(cs.chunk.size()), false),
                  BaseWrapper::kChunkRefused)
            << cs.name;
        // The sizes are checked before either side reads, so a refused layout leaves no
        // half-restored plug-in.
        EXPECT_TRUE(mSynth->mStateCalls.empty()) << cs.name;
        EXPECT_FALSE(mWrapper->lastChunkError().empty()) << cs.name;
        // The change queued before the refused chunk still arrives.
        mSynth->setParamNormalized(kCutoffId, 0.5);
        // The controller was set to 0.5 just before, so 0.25 can only come from the queued change.
        mWrapper->onTimer();
        EXPECT_DOUBLE_EQ(mSynth->getParamNormalized(kCutoffId), 0.25) << cs.name;
    }

    // A chunk that fits drops what was queued before it, on both sides.
    mWrapper->doProcess(8);
    // The block above used up the changes queued in the loop; clearing the record now means that
    // anything found later comes from the 0.75 below.
    mSynth->mChanges.clear();
    mSynth->setParamNormalized(kCutoffId, 0.5);
    mWrapper->addParameterChange(kCutoffId, 0.75, 0);
    mWrapper->setChunk(good.data(), static_cast<int32>(good.size()), false);
    mWrapper->onTimer();
    mWrapper->doProcess(8);
    // The queued 0.75 must reach neither side: the controller keeps 0.5 and the processor records
    // no change. If it survived, it would overwrite the state just restored.
    EXPECT_DOUBLE_EQ(mSynth->getParamNormalized(kCutoffId), 0.5);
    EXPECT_TRUE(mSynth->mChanges.empty());
}

TEST_F(BaseWrapperTest, AStateThePluginCannotReadIsReportedRefused)
{
    const std::vector<char> good = Chunk();
    ASSERT_EQ(good.size(), 48u);
    // The layout fits; the gain the component and the controller would read does not.
    const double outOfRange = 2.0;
    std::vector<char> bad = good;
    // Byte 16 starts the component's part and byte 32 the controller's, and each part starts with
    // the gain. The value 2.0 lies outside the normalized range of 0 to 1.
    std::memcpy(bad.data() + 16, &outOfRange, 8);
    std::memcpy(bad.data() + 32, &outOfRange, 8);
    std::vector<char> componentOnly = good;
    std::memcpy(componentOnly.data() + 16, &outOfRange, 8);

    const struct
    {
        const char* name;
        // Refers to the vectors above, which outlive the table.
        const std::vector<char>& chunk;
        int32 answer;
        // The gain the controller should hold afterwards: 0.25 if it read nothing, 0.5 if it read
        // its own part.
        double gain;
    } cases[] = {
        {"both states unreadable", bad, BaseWrapper::kChunkRefused, 0.25},
        // The controller's part is read, but the chunk as a whole was not taken.
        {"the component's state unreadable", componentOnly, BaseWrapper::kChunkRefused, 0.5},
        {"readable", good, 0, 0.5},
    };
    for (const auto& cs : cases)
    {
        // Differs from the 0.5 in the saved chunk, so the final gain shows whether the controller
        // took its state.
        mSynth->setParamNormalized(SolvaneTest::TestSynth::kGainId, 0.25);
        std::vector<char> copy = cs.chunk;
        EXPECT_EQ(mWrapper->setChunk(copy.data(), static_cast<int32>(copy.size()), false), cs.answer) << cs.name;
        // The error text and the return value must agree: there is a text exactly when the chunk
        // was refused.
        EXPECT_EQ(mWrapper->lastChunkError().empty(), cs.answer == 0) << cs.name;
        EXPECT_DOUBLE_EQ(mSynth->getParamNormalized(SolvaneTest::TestSynth::kGainId), cs.gain) << cs.name;
    }
}

TEST_F(BaseWrapperTest, MidiMessagesBecomeEventsAndParameterChanges)
{
    struct Case
    {
        const char* name;
        VstMidiEvent midi;
        int32 eventType; // -1: no event
        int16 pitch;
        float velocityOrPressure;
        ParamID paramId; // with paramValue >= 0: the change it makes
        double paramValue;
    };
    // Status 0x92 is a note on for channel 2, and velocity 0 turns it into a note off. The release
    // velocity is taken from the noteOffVelocity field and not from the data byte: here it gives
    // 64 / 127, while the 0x81 case below carries 90 as its data byte and still expects 0.
    auto noteOffWithVelocity = Midi(0x92, 64, 0, 5);
    noteOffWithVelocity.noteOffVelocity = 64;
    auto noteOnDetuned = Midi(0x90, 60, 127, 3, kVstMidiEventIsRealtime);
    noteOnDetuned.detune = -20;
    noteOnDetuned.noteLength = 1000;
    // Values are scaled to 0 to 1 by their own range. Pitch bend joins two 7-bit bytes, low one
    // first: 0x7F and 0x7F make 16383, the maximum, and 0x00 and 0x40 make 8192, just above the
    // middle. Program 3 of 8 becomes 3 / 7, so program 8 has no value and is dropped.
    const Case cases[] = {
        {"note on", noteOnDetuned, Event::kNoteOnEvent, 60, 1.0f, 0, -1.0},
        {"note on velocity 0", noteOffWithVelocity, Event::kNoteOffEvent, 64, 64.0f / 127.0f, 0, -1.0},
        {"note off", Midi(0x81, 62, 90, 7), Event::kNoteOffEvent, 62, 0.0f, 0, -1.0},
        {"poly pressure", Midi(0xA0, 61, 100, 9), Event::kPolyPressureEvent, 61, 100.0f / 127.0f, 0, -1.0},
        {"assigned controller", Midi(0xB0, 7, 100, 11), -1, 0, 0.0f, SolvaneTest::TestSynth::kGainId, 100.0 / 127.0},
        {"channel pressure", Midi(0xD0, 64, 0, 12), -1, 0, 0.0f, SolvaneTest::TestSynth::kTuneId, 64.0 / 127.0},
        {"pitch bend", Midi(0xE0, 0x7F, 0x7F, 13), -1, 0, 0.0f, kCutoffId, 1.0},
        {"pitch bend centre", Midi(0xE0, 0x00, 0x40, 13), -1, 0, 0.0f, kCutoffId, 8192.0 / 16383.0},
        {"program change", Midi(0xC0, 3, 0, 14), -1, 0, 0.0f, kProgramId, 3.0 / 7.0},
        {"unassigned controller", Midi(0xB0, 8, 100), -1, 0, 0.0f, 0, -1.0},
        {"controller on another channel", Midi(0xB1, 7, 100), -1, 0, 0.0f, 0, -1.0},
        {"program past the last", Midi(0xC0, 8, 0), -1, 0, 0.0f, 0, -1.0},
        {"system message", Midi(0xF8, 0, 0), -1, 0, 0.0f, 0, -1.0},
        {"stray data byte", Midi(0x40, 1, 2), -1, 0, 0.0f, 0, -1.0},
    };
    for (const Case& cs : cases)
    {
        // Cleared for each case, so the counts below belong to one message alone.
        mSynth->mEvents.clear();
        mSynth->mChanges.clear();
        Send({cs.midi});
        mWrapper->doProcess(32);
        if (cs.eventType < 0)
        {
            EXPECT_TRUE(mSynth->mEvents.empty()) << cs.name;
        }
        else
        {
            ASSERT_EQ(mSynth->mEvents.size(), 1u) << cs.name;
            const Event& e = mSynth->mEvents[0].event;
            EXPECT_EQ(e.type, cs.eventType) << cs.name;
            EXPECT_EQ(e.busIndex, 0) << cs.name;
            EXPECT_EQ(e.sampleOffset, cs.midi.deltaFrames) << cs.name;
            // The realtime flag of the MIDI event becomes the live flag; without it no flag is
            // set.
            EXPECT_EQ(e.flags, (cs.midi.flags & kVstMidiEventIsRealtime) ? Event::kIsLive : 0) << cs.name;
            // The low four bits of the status byte are the channel: 0x92 gives 2.
            const int16 channel = cs.midi.midiData[0] & 0x0F;
            if (e.type == Event::kNoteOnEvent)
            {
                EXPECT_EQ(e.noteOn.channel, channel);
                EXPECT_EQ(e.noteOn.pitch, cs.pitch);
                EXPECT_FLOAT_EQ(e.noteOn.velocity, cs.velocityOrPressure);
                EXPECT_FLOAT_EQ(e.noteOn.tuning, -20.0f);
                EXPECT_EQ(e.noteOn.length, 1000);
                // MIDI messages carry no note identifier, and -1 says so; the note off must then
                // be matched by channel and pitch.
                EXPECT_EQ(e.noteOn.noteId, -1);
            }
            else if (e.type == Event::kNoteOffEvent)
            {
                EXPECT_EQ(e.noteOff.channel, channel) << cs.name;
                EXPECT_EQ(e.noteOff.pitch, cs.pitch) << cs.name;
                EXPECT_FLOAT_EQ(e.noteOff.velocity, cs.velocityOrPressure) << cs.name;
                EXPECT_EQ(e.noteOff.noteId, -1) << cs.name;
            }
            else
            {
                EXPECT_EQ(e.polyPressure.pitch, cs.pitch);
                EXPECT_FLOAT_EQ(e.polyPressure.pressure, cs.velocityOrPressure);
            }
        }
        // A negative value marks a message that must not change a parameter, so there is nothing
        // to follow up on the timer either.
        if (cs.paramValue < 0.0)
        {
            EXPECT_TRUE(mSynth->mChanges.empty()) << cs.name;
            continue;
        }
        ASSERT_EQ(mSynth->mChanges.size(), 1u) << cs.name;
        EXPECT_EQ(mSynth->mChanges[0].id, cs.paramId) << cs.name;
        // The change keeps the message's place within the block, as the note events do.
        EXPECT_EQ(mSynth->mChanges[0].offset, cs.midi.deltaFrames) << cs.name;
        EXPECT_DOUBLE_EQ(mSynth->mChanges[0].value, cs.paramValue) << cs.name;
        // The controller follows on the next timer tick.
        mWrapper->onTimer();
        EXPECT_NEAR(mSynth->getParamNormalized(cs.paramId), cs.paramValue, 1e-12) << cs.name;
    }
}

TEST_F(BaseWrapperTest, SysexBecomesADataEvent)
{
    char dump[] = {char(0xF0), 0x7E, 0x7F, 0x06, 0x01, char(0xF7)};
    VstMidiSysexEvent sysex;
    sysex.byteSize = sizeof sysex;
    sysex.deltaFrames = 17;
    // The size covers the opening 0xF0 and the closing 0xF7, and all six bytes are expected in the
    // event.
    sysex.dumpBytes = sizeof dump;
    sysex.sysexDump = dump;
    VstEvents events;
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&sysex);
    mWrapper->processEvents(&events);
    mWrapper->doProcess(32);
    ASSERT_EQ(mSynth->mEvents.size(), 1u);
    const Event& e = mSynth->mEvents[0].event;
    EXPECT_EQ(e.type, Event::kDataEvent);
    EXPECT_EQ(e.data.type, static_cast<uint32>(DataEvent::kMidiSysEx));
    EXPECT_EQ(e.sampleOffset, 17);
    ASSERT_EQ(e.data.size, sizeof dump);
    EXPECT_EQ(std::memcmp(e.data.bytes, dump, sizeof dump), 0);
}

TEST_F(BaseWrapperTest, EventsGetTheirMusicalPosition)
{
    struct Case
    {
        const char* name;
        uint32 state;
        double expected;
    };
    // 480 samples at 48000 Hz last 0.01 s, and 120 beats a minute are 2 quarter notes a second, so
    // the event lies 0.02 after the block's start at 10.0. With either flag missing the position
    // stays 0.
    const Case cases[] = {
        {"tempo and musical time", ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid, 10.02},
        {"no tempo", ProcessContext::kProjectTimeMusicValid, 0.0},
        {"no musical time", ProcessContext::kTempoValid, 0.0},
    };
    for (const Case& cs : cases)
    {
        mSynth->mEvents.clear();
        ProcessContext& context = mWrapper->getProcessContext();
        // The tempo and the time are filled in for every case, so the flags alone decide whether
        // they count.
        context.state = cs.state;
        context.tempo = 120.0;
        context.projectTimeMusic = 10.0;
        Send({Midi(0x90, 60, 100, 480)});
        mWrapper->doProcess(512);
        ASSERT_EQ(mSynth->mEvents.size(), 1u) << cs.name;
        EXPECT_NEAR(mSynth->mEvents[0].event.ppqPosition, cs.expected, 1e-12) << cs.name;
    }
}

TEST_F(BaseWrapperTest, EditsReachTheProcessorAndOutputsTheController)
{
    // The controller's own edit goes to the processor only.
    mWrapper->performEdit(kCutoffId, 0.125);
    // Moves the controller away from the edited 0.125, so that an edit echoed back by the timer
    // would show.
    mSynth->setParamNormalized(kCutoffId, 0.5);
    mWrapper->onTimer();
    EXPECT_DOUBLE_EQ(mSynth->getParamNormalized(kCutoffId), 0.5);
    // The synth reports this value for its meter during the next block.
    mSynth->mOutputValue = 0.625;
    mWrapper->doProcess(16);
    ASSERT_EQ(mSynth->mChanges.size(), 1u);
    EXPECT_EQ(mSynth->mChanges[0].id, kCutoffId);
    EXPECT_DOUBLE_EQ(mSynth->mChanges[0].value, 0.125);
    EXPECT_TRUE(mWrapper->isProcessing());

    // What the processor reports goes to the controller on the timer.
    mWrapper->onTimer();
    EXPECT_DOUBLE_EQ(mSynth->getParamNormalized(kMeterId), 0.625);
}

TEST_F(BaseWrapperTest, RestartFlagsAreHandled)
{
    EXPECT_EQ(mWrapper->restartComponent(kReloadComponent), kResultFalse);
    EXPECT_EQ(mWrapper->restartComponent(kIoChanged), kResultTrue);
    EXPECT_EQ(mWrapper->mIoChanged, 1);
    EXPECT_EQ(mWrapper->restartComponent(kParamValuesChanged), kResultTrue);
    EXPECT_EQ(mWrapper->restartComponent(kParamTitlesChanged), kResultTrue);
    // One update for the changed values and one for the changed titles.
    EXPECT_EQ(mWrapper->mDisplayUpdates, 2);
    // Reset so that the reported latency of 0 can be told from no report at all.
    mWrapper->mDelay = -1;
    EXPECT_EQ(mWrapper->restartComponent(kLatencyChanged), kResultTrue);
    EXPECT_EQ(mWrapper->mDelay, 0);
    // The second count comes from the latency change, which is passed on as an I/O change as well.
    EXPECT_EQ(mWrapper->mIoChanged, 2);

    mSynth->mAssignments = {{7, kCutoffId}};
    // The wrapper answers from the assignments it read earlier. The synth's new table counts only
    // after restartComponent announces it.
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 0, 7), static_cast<int32>(SolvaneTest::TestSynth::kGainId));
    EXPECT_EQ(mWrapper->restartComponent(kMidiCCAssignmentChanged), kResultTrue);
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 0, 7), static_cast<int32>(kCutoffId));
    // The table is replaced and not merged: the new one lists controller 7 alone.
    EXPECT_EQ(mWrapper->getMidiCtrlerAssignment(0, 0, 129), -1);
}

TEST_F(BaseWrapperTest, AnswersHostInterfacesAndNothingElse)
{
    void* obj = nullptr;
    EXPECT_EQ(mWrapper->queryInterface(IComponentHandler::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IComponentHandler*>(mWrapper));
    // Each successful query adds a reference, which is given back here to keep the count balanced.
    mWrapper->release();
    EXPECT_EQ(mWrapper->queryInterface(IUnitHandler::iid, &obj), kResultOk);
    mWrapper->release();
    EXPECT_EQ(mWrapper->queryInterface(IHostApplication::iid, &obj), kResultOk);
    mWrapper->release();
    EXPECT_EQ(mWrapper->queryInterface(IPlugInterfaceSupport::iid, &obj), kResultOk);
    // Released through the returned pointer, because the test does not assume that the wrapper
    // itself is the object.
    static_cast<FUnknown*>(obj)->release();
    // The MIDI mapping is an interface of the plug-in and not of the host, so the wrapper must
    // refuse it and clear the pointer.
    EXPECT_EQ(mWrapper->queryInterface(IMidiMapping::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    IMessage* message = nullptr;
    // The casts are needed because createInstance takes its identifiers as arrays that are not
    // const.
    EXPECT_EQ(mWrapper->createInstance(const_cast<char*>(IMessage::iid.toTUID()), const_cast<char*>(IMessage::iid.toTUID()),
                                       reinterpret_cast<void**>(&message)),
              kResultTrue);
    ASSERT_NE(message, nullptr);
    message->release();
}

// init gives the synth a pointer to a notifier that lives in the wrapper. The destructor must stop
// the timer first and then take the pointer back, or a tick could still use the plug-in during the
// hand-back.
TEST(BaseWrapperLifecycle, NotifierIsHandedOverAndTakenBackAfterTheTimerStops)
{
    IPtr<AdapterSynth> synth = owned(new AdapterSynth);
    auto* wrapper = new TestWrapper(synth, true);
    ASSERT_TRUE(wrapper->init());
    EXPECT_EQ(synth->mNotifier, &wrapper->getNKSHostNotifier());
    ASSERT_TRUE(wrapper->isTimerRunning());

    // The running timer hands a host change to the controller.
    // (Read only once the timer has stopped: its ticks run on its own thread.)
    wrapper->addParameterChange(kCutoffId, 0.3, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // several timer periods
    wrapper->stopTimer();
    EXPECT_DOUBLE_EQ(synth->getParamNormalized(kCutoffId), 0.3);
    wrapper->RestartTimer();
    ASSERT_TRUE(wrapper->isTimerRunning());

    // Starts as true, so the test also fails if the notifier is not taken back through a null
    // pointer.
    bool timerRanAtHandBack = true;
    synth->mOnNotifier = [&](WrapperLib::NKSHostNotifier* notifier) {
        if (notifier == nullptr)
            timerRanAtHandBack = wrapper->isTimerRunning();
    };
    delete wrapper;
    EXPECT_EQ(synth->mNotifier, nullptr);
    EXPECT_FALSE(timerRanAtHandBack);
}

// The host sets parameters on its own thread while the audio thread translates MIDI controllers
// and processes, and the timer hands everything to the controller: each ring keeps one writer.
// (Fewer changes than a ring holds, so that none is dropped whatever the timing.)
TEST(BaseWrapperThreads, HostAudioAndTimerThreadsShareOnlyTheRings)
{
    IPtr<AdapterSynth> synth = owned(new AdapterSynth);
    auto* wrapper = new TestWrapper(synth, true);
    ASSERT_TRUE(wrapper->init());

    // Ten changes from each writer; the last value of each is what the controller must end with.
    constexpr int kChanges = 10;
    std::thread host([&] {
        for (int i = 1; i <= kChanges; ++i)
        {
            wrapper->addParameterChange(kCutoffId, i / 100.0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    std::thread audio([&] {
        // 200 blocks with a controller message in every 20th, which makes ten messages with the
        // values 1 to 10.
        for (int i = 1; i <= 20 * kChanges; ++i)
        {
            VstMidiEvent cc;
            cc.byteSize = sizeof cc;
            cc.midiData[0] = static_cast<char>(0xB0);
            cc.midiData[1] = 7;
            cc.midiData[2] = static_cast<char>(i / 20);
            VstEvents events;
            events.numEvents = i % 20 == 0 ? 1 : 0;
            events.events[0] = reinterpret_cast<VstEvent*>(&cc);
            // Events and processing stay on one thread, as a host does it, so the audio side
            // remains a single writer.
            wrapper->processEvents(&events);
            wrapper->doProcess(64);
        }
    });
    // Both writers finish before the wait, which leaves the timer several ticks to deliver the
    // last changes.
    host.join();
    audio.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // several timer periods
    // The values are read after the timer thread has stopped, so nothing writes them meanwhile.
    wrapper->stopTimer();
    EXPECT_FALSE(wrapper->isTimerRunning());
    EXPECT_DOUBLE_EQ(synth->getParamNormalized(kCutoffId), kChanges / 100.0);
    // The last controller message carried 200 / 20 = 10, scaled by 127.
    EXPECT_DOUBLE_EQ(synth->getParamNormalized(SolvaneTest::TestSynth::kGainId), kChanges / 127.0);
    delete wrapper;
}
