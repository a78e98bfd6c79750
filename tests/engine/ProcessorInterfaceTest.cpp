// The engine library as its host sees it: loaded by path, reached only through its exported
// factory and the processor interface.
#include "engine/src/params/ParameterLaws.h"
#include "engine/src/wavetable/WaveTable.h"
#include "processorinterface/ProcessorInterface.h"
#include "common/EngineLibrary.h"
#include "MidiPacket.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Velmora::Processor;
using SolvaneTest::EngineLibrary;

// Valid ids run from 0 to 217, so this count is also the first id the refusal tests expect to be
// turned away.
constexpr int kParameters = 218;
// Size in bytes of the saved program: 268 words of 4 bytes. GetState accepts exactly this size,
// while SetState also takes shorter and longer blocks.
constexpr std::uint64_t kRecordSize = 1072;

// Ids the tests use, as the host would know them: by position in the parameter list.
enum : std::uint32_t
{
    // Each value must equal the parameter's index in the engine's list, because these numbers go
    // straight into SetParameter, GetParameter and the parameter packets. A parameter inserted in
    // the middle of the list would shift the later ids and make these tests address the wrong
    // ones.
    WIDTH_OSC1 = 0,
    COARSE_TUNE_OSC1 = 1,
    WIDTH_OSC_TABLE1 = 5,
    COARSE_TUNE_OSC_TABLE1 = 7,
    WIDTH_OSC_TABLE2 = 8,
    CUTOFF_FILTER = 17,
    KEYB_FILTER = 21,
    ATTACK_ENV_VCA = 28,
    DECAY_ENV_VCA = 29,
    NIVEAU_POINT0_ENV1 = 32,
    SPEED_LFO = 51,
    VS_LFO1_RATE = 52,
    FEEDBACK_LEFT_DELAY = 101,
    DRY_WET_DELAY = 103,
    MODULATION_WHEEL_CONTROL = 106,
    AFTERTOUCH_CONTROL = 107,
    VOLUME_GENERAL = 108,
    SYNCHRO_LFO = 118,
    VS_LFO1_SYNC = 122,
    CHORUS_TYPE = 133,
    TIME_LEFT_DELAY = 134,
    SYNCHRO_DELAY = 136,
    ON_DELAY = 137,
    KEYBOARD_HOLD = 139,
    RELEASE_ON = 140,
    PITCH_BEND_RANGE = 146,
    MATRIX_AMOUNT8 = 154,
    SYNTH_MODE = 158,
    VS_ENV1_LOOP_MODE = 172,
    MIXER_ENV_T1 = 186,
    MIXER_ENV_ON = 191,
    MATRIX_LINE_1 = 199,
    MATRIX_LINE_8 = 206,
    FOOT_WHEEL_CONTROL = 212,
    LEGACY_SUSTAIN = 213,
    TOOLTIP_TEXT = 215,
    TOOLTIP_UPDATE = 216,
};

// Stands in for the host's callback object. It keeps what it is told, so a test can assert that
// nothing arrived.
class RecordingHandler final : public IProcessorHandler
{
public:
    // The text is copied into a string, so a message can still be inspected after the caller's
    // buffer is gone.
    void LogMessage(const char* text, std::int32_t) override { mMessages.emplace_back(text); }
    void DumpData(const void*, std::uint64_t) override { ++mDumps; }
    std::vector<std::string> mMessages;
    int mDumps = 0;
};

// Ends a processor in the order the interface expects: Terminate first, then delete. Use it for
// processors that may have been through Init; one that was only created can simply be deleted.
struct ProcessorDeleter
{
    void operator()(IProcessor* processor) const
    {
        // unique_ptr does not call its deleter for a null pointer, so this check matters only when
        // the deleter is called directly.
        if (processor != nullptr)
        {
            processor->Terminate();
            delete processor;
        }
    }
};
using ProcessorPtr = std::unique_ptr<IProcessor_V5, ProcessorDeleter>;

// A processor past Init and set-up, as the host has it before the first block.
class Engine
{
public:
    // Failure does not throw: if the library gives no factory or no generation-5 processor,
    // mProcessor stays null and the object tests false. That is why tests assert the engine before
    // using it. An Engine should also stay where it was built, since the processor is given the
    // address of mHandler and mOutputs points into this object's own arrays.
    explicit Engine(float sampleRate = 48000.0f, bool applyDefaults = true)
    {
        // This handle goes out of scope when the constructor ends, so the processor is used after
        // the factory handle it came from is gone.
        auto factory = EngineLibrary::Get().Factory();
        if (!factory)
            return;
        IProcessor* created = factory->CreateProcessor();
        // The cast checks the interface generation at run time. When it fails, reset receives null
        // and the raw pointer in created is still ours to free, which the branch below does.
        // Deleting null there is harmless, so a factory that returned nothing needs no case of its
        // own.
        mProcessor.reset(dynamic_cast<IProcessor_V5*>(created));
        if (!mProcessor)
        {
            delete created;
            return;
        }
        // Init has to come first: before it the processor reports 0 parameters. The sample rate
        // follows, and the default program is loaded last, onto a processor that is already set
        // up.
        mProcessor->Init(&mHandler);
        mProcessor->SetUpProcessing(&sampleRate);
        if (applyDefaults)
            mProcessor->SetState(nullptr, 0); // the default program, applied
        mOutputs[0] = mLeft.data();
        mOutputs[1] = mRight.data();
    }

    // Gives direct access to the interface, with no check: on an engine that failed to build this
    // is a null pointer.
    IProcessor_V5* operator->() const { return mProcessor.get(); }
    IProcessor_V5& operator*() const { return *mProcessor; }
    explicit operator bool() const { return mProcessor != nullptr; }

    // One engine block in the host's order, with these packets.
    void Block(std::vector<ParameterPacket> params = {}, std::vector<VelmoraMIDIPacket> midi = {}, float tempo = 120.0f)
    {
        // Starts from the helper's prepared block and overrides only what the tests vary. The
        // vectors are taken by value and live until the call returns, so the raw pointers stored
        // in the block stay valid while it runs. Empty vectors are fine, because their counts are
        // 0.
        VelmoraProcessData block = MakeProcessData();
        block.mOutputs = mOutputs;
        block.mOutputsNb = 2;
        // Must match the length of mLeft and mRight, which hold exactly one block of 32 samples.
        block.mFrames = 32;
        block.mParams = params.data();
        block.mParamCount = static_cast<std::uint32_t>(params.size());
        block.mMidi = midi.data();
        block.mMidiCount = static_cast<std::uint32_t>(midi.size());
        block.mTimeInfo.mTempo = tempo;
        RunEngineBlock(*mProcessor, 5, block);
    }

    // Continues from the engine's current state with no new events and a tempo of 120. Each block
    // adds 32 left samples and then 32 right ones, so 200 blocks give 12,800 values. The channels
    // are not interleaved, which does not matter for peaks, finiteness or comparing two renders.
    std::vector<float> Render(int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            Block();
            out.insert(out.end(), mLeft.begin(), mLeft.end());
            out.insert(out.end(), mRight.begin(), mRight.end());
        }
        return out;
    }

    // Asks with the exact record size, since GetState refuses any other non-zero size. If the call
    // failed, the test would be marked failed and the returned bytes would be zeros.
    std::vector<std::uint8_t> State() const
    {
        std::vector<std::uint8_t> bytes(kRecordSize);
        std::uint64_t size = kRecordSize;
        EXPECT_TRUE(mProcessor->GetState(bytes.data(), &size));
        return bytes;
    }

    float Get(std::uint32_t id) const
    {
        // A start value that makes a read which wrote nothing stand out in the failure output.
        float value = -1.0f;
        EXPECT_TRUE(mProcessor->GetParameter(id, &value)) << id;
        return value;
    }

    // The value text of a parameter as the host receives it, or "" when none is reported.
    std::string ValueText(std::uint32_t id)
    {
        // Waiting packets must go first: a fresh engine has four wave packets pending, and those
        // are delivered before a text. Without the drain the first list would hold the waves, and
        // the checks for one packet with the text id would fail.
        DrainData();
        mProcessor->RequestValueText(id);
        DataPacket* list = nullptr;
        std::int32_t count = 0;
        if (!mProcessor->GetOutputDataChanges(&list, &count))
            return "";
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(list[0].mId, static_cast<std::int32_t>(TOOLTIP_TEXT));
        EXPECT_EQ(list[0].mSize, 256u);
        // The packet is a fixed 256-byte buffer holding a zero-terminated text. Building a string
        // copies the characters up to the terminator, so the result does not depend on the
        // processor's buffer.
        return std::string(static_cast<const char*>(list[0].mData));
    }

    // Relies on each successful call consuming what it reports, so that the loop ends at the first
    // call with nothing new.
    void DrainData()
    {
        DataPacket* list = nullptr;
        std::int32_t count = 0;
        while (mProcessor->GetOutputDataChanges(&list, &count))
        {
        }
    }

    // Collecting also empties the processor's list, so two calls in a row give the echoes and then
    // nothing. The packets are copied out, and the result stays usable after later blocks.
    std::vector<VelmoraMIDIPacket> Echoes()
    {
        VelmoraMIDIPacket* list = nullptr;
        std::int32_t count = 0;
        if (!mProcessor->GetOutputMidiEvents(&list, &count))
            return {};
        return std::vector<VelmoraMIDIPacket>(list, list + count);
    }

    // Declared before mProcessor on purpose: members are destroyed in reverse order, so the
    // handler still exists while the processor is terminated and deleted.
    RecordingHandler mHandler;
    std::array<float, 32> mLeft{};
    std::array<float, 32> mRight{};

private:
    ProcessorPtr mProcessor;
    float* mOutputs[2] = {};
};

using SolvaneTest::Midi;

// True for an empty vector, so callers must make sure that something was rendered.
bool AllFinite(const std::vector<float>& samples)
{
    for (float s : samples)
        if (!std::isfinite(s))
            return false;
    return true;
}

// Largest absolute sample, or 0 for an empty vector. A NaN never raises the result, because
// std::max keeps the first value when the comparison is false. A peak limit therefore says nothing
// about NaN, and tests that could meet one also call AllFinite.
float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// Checks the identity a host reads from the factory before it creates anything, and that factories
// and processors are separate objects on each request.
TEST(EngineLibrary, FactoryTextsAndVersion)
{
    ASSERT_TRUE(EngineLibrary::Get().Library().IsLoaded()) << EngineLibrary::Get().Library().GetErrorText();
    auto factory = EngineLibrary::Get().Factory();
    ASSERT_TRUE(factory);
    EXPECT_STREQ(factory->mVersionText, "?.?.?");
    EXPECT_STREQ(factory->mVendorText, "Velmora");
    EXPECT_STREQ(factory->mNameText, "SolvaneV");
    EXPECT_EQ(factory->GetVersion(), 5);

    auto second = EngineLibrary::Get().Factory();
    EXPECT_NE(second.get(), factory.get()) << "every call makes a new factory";
    // The library offers no factory for pre-processors, so looking up that export must give null.
    EXPECT_EQ(EngineLibrary::Get().Library().GetFunction(kGetPreProcessorFactoryName), nullptr);

    // These two never go through Init, so the plain deleter without Terminate is enough.
    std::unique_ptr<IProcessor> a(factory->CreateProcessor());
    std::unique_ptr<IProcessor> b(factory->CreateProcessor());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
}

TEST(EngineLibrary, InfoBeforeAndAfterInit)
{
    auto factory = EngineLibrary::Get().Factory();
    ASSERT_TRUE(factory);
    ProcessorPtr processor(dynamic_cast<IProcessor_V5*>(factory->CreateProcessor()));
    ASSERT_TRUE(processor) << "the processor is a generation-5 processor across the library boundary";
    EXPECT_EQ(InterfaceGeneration(processor.get()), 5);
    // The description is filled in by Init. A host that reads the parameter count earlier sees 0.
    EXPECT_EQ(processor->GetInfo()->mParameterNumber, 0);
    EXPECT_EQ(processor->mHandler, nullptr);

    RecordingHandler handler;
    ASSERT_TRUE(processor->Init(&handler));
    EXPECT_EQ(processor->mHandler, &handler);
    // The info is copied out according to the processor's generation, so the checks below work on
    // a plain value.
    const ProcessorInfo info = CopyProcessorInfo(processor->GetInfo(), InterfaceGeneration(processor.get()));
    EXPECT_EQ(info.mParameterNumber, kParameters);
    EXPECT_EQ(info.mOutputsNb, 2);
    EXPECT_EQ(info.mInputsNb, 0);
    EXPECT_EQ(info.mFeedbacksNb, 0);
    EXPECT_EQ(info.mBlockSize, 32);
    EXPECT_EQ(info.mVersion, 5);
    EXPECT_EQ(info.mAuxInputsNb, 0);
    EXPECT_EQ(info.mMidiOutputInRecord, 0);
    // The descriptions for generations 3 and 4 must be filled as well, each with its own version
    // number but the same parameter count.
    EXPECT_EQ(processor->mInfoV3.mParameterNumber, kParameters);
    EXPECT_EQ(processor->mInfoV3.mVersion, 3);
    EXPECT_EQ(processor->mInfoV4.mParameterNumber, kParameters);
    EXPECT_EQ(processor->mInfoV4.mVersion, 4);

    // The reported latency equals one engine block of 32 frames, and the preferred block size is
    // the same at each rate tried, even at 0 Hz.
    EXPECT_EQ(processor->GetLatencySamples(), 32);
    EXPECT_EQ(processor->GetInternalLatency(), 0);
    for (float rate : {0.0f, 22050.0f, 44100.0f, 96000.0f})
        EXPECT_EQ(processor->GetPreferredBlockSize(rate), 32);
    EXPECT_EQ(processor->GetVersion(), 5);
    EXPECT_EQ(processor->GetParameterCount(), kParameters);
    // Both calls must answer false to a null block, and the two reserved operations answer false
    // as well.
    EXPECT_FALSE(processor->Process(nullptr));
    EXPECT_FALSE(processor->ProcessBlockV3(nullptr));
    EXPECT_FALSE(processor->ReservedOperation1());
    EXPECT_FALSE(processor->ReservedOperation2());
    EXPECT_TRUE(processor->Release());
    EXPECT_TRUE(handler.mMessages.empty()) << "the processor never calls its handler";
}

// Walks the whole parameter list as a host would when building its own table. It also guards the
// enum at the top, which holds only as long as id and index are the same number.
TEST(EngineLibrary, EveryIndexHasAUniqueNameAndTheTextIsADataParameter)
{
    Engine engine;
    ASSERT_TRUE(engine);
    std::set<std::string> names;
    for (std::uint32_t index = 0; index < kParameters; ++index)
    {
        // Fields are preset to the host's values, which shows what GetParameterInfo leaves alone:
        // the maximum must still be 1 afterwards, while the kind must change to 0 for the text
        // parameter.
        ParameterInfo info{};
        info.mMaxValue = 1.0f;
        info.mKind = ParameterInfo::kKindValue;
        // Lies outside 0 to 217, so an id that was never written cannot pass for a correct one.
        std::uint32_t id = 12345;
        ASSERT_TRUE(engine->GetParameterInfo(index, &id, &info)) << index;
        EXPECT_EQ(id, index);
        EXPECT_GT(std::strlen(info.mName), 0u) << index;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(info.mName).second) << "duplicate " << info.mName;
        EXPECT_EQ(info.mKind, index == TOOLTIP_TEXT ? 0 : 1) << index;
        EXPECT_EQ(info.mDataSize, index == TOOLTIP_TEXT ? 256u : 0u) << index;
        EXPECT_EQ(info.mMaxValue, 1.0f) << "what the engine does not know stays as the host set it";
    }
    // Pins a few names to their positions. Uniqueness alone would not notice two parameters that
    // had swapped places.
    const std::pair<std::uint32_t, const char*> spots[] = {
        {0, "WIDTH_OSC1"}, {17, "CUTOFF_FILTER"}, {158, "SYNTH_MODE"}, {215, "TOOLTIP_TEXT"}, {217, "PresetLoading"}};
    for (const auto& [index, name] : spots)
    {
        ParameterInfo info{};
        ASSERT_TRUE(engine->GetParameterName(index, &info));
        EXPECT_STREQ(info.mName, name);
    }
    ParameterInfo info{};
    std::uint32_t id = 0;
    // 218 is the first index past the end, and 0xFFFFFFFF would become -1 if it were treated as
    // signed.
    EXPECT_FALSE(engine->GetParameterName(kParameters, &info));
    EXPECT_FALSE(engine->GetParameterInfo(kParameters, &id, &info));
    EXPECT_FALSE(engine->GetParameterInfo(0xFFFFFFFFu, &id, &info));
    EXPECT_FALSE(engine->GetParameterName(0, nullptr));
}

// The size argument works both ways. Passing 0 asks for the size, passing 1072 copies the record,
// and any other value tried is refused but still comes back as 1072, so a caller can correct
// itself and try again.
TEST(EngineLibrary, GetStateSizeRules)
{
    Engine engine;
    ASSERT_TRUE(engine);
    // Larger than the record and filled with a marker byte, so both an unwanted copy and a write
    // past the end become visible.
    std::vector<std::uint8_t> out(2000, 0xAB);

    std::uint64_t size = 0;
    EXPECT_TRUE(engine->GetState(out.data(), &size));
    EXPECT_EQ(size, kRecordSize);
    EXPECT_EQ(out[0], 0xAB) << "a size query copies nothing";

    // Covers one byte either side of the right size. A buffer of 2000 would have room for the
    // record, yet it is refused too: the size must match exactly, not merely suffice.
    for (std::uint64_t wrong : {1ull, 1000ull, 1071ull, 1073ull, 2000ull})
    {
        size = wrong;
        EXPECT_FALSE(engine->GetState(out.data(), &size)) << wrong;
        EXPECT_EQ(size, kRecordSize);
        EXPECT_EQ(out[0], 0xAB);
    }

    size = kRecordSize;
    ASSERT_TRUE(engine->GetState(out.data(), &size));
    // Index 1072 is the first byte after the record.
    EXPECT_EQ(out[kRecordSize], 0xAB) << "nothing written past the record";
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + kRecordSize), engine.State());
    EXPECT_FALSE(engine->GetState(out.data(), nullptr));
}

// Loads one changed program in four ways: whole, empty, cut short and too long. Each result is
// compared as a complete record, so a byte that should have stayed at its default is noticed as
// well.
TEST(EngineLibrary, SetStateTakesShortAndLongBlocksAndRoundTrips)
{
    Engine reference;
    ASSERT_TRUE(reference);
    const std::vector<std::uint8_t> defaults = reference.State();

    // A changed program to move between processors.
    Engine source;
    const std::pair<std::uint32_t, float> edits[] = {
        {WIDTH_OSC1, 0.3f}, {CUTOFF_FILTER, 0.25f}, {ATTACK_ENV_VCA, 0.7f}, {SYNTH_MODE, 1.0f}, {CHORUS_TYPE, 0.5f}};
    for (const auto& [id, value] : edits)
        ASSERT_TRUE(source->SetParameter(id, value));
    source->SetParameter(MATRIX_LINE_1, 5.0f);
    const std::vector<std::uint8_t> changed = source.State();
    // Without a real difference between the two records, the comparisons below would pass even if
    // SetState did nothing.
    ASSERT_NE(changed, defaults);

    {
        Engine target;
        ASSERT_TRUE(target->SetState(changed.data(), changed.size()));
        EXPECT_EQ(target.State(), changed);
        // Covers ids 0 to 209 and compares the values read through the interface, not just the
        // saved bytes.
        for (std::uint32_t id = 0; id <= MATRIX_LINE_1 + 10; ++id)
            EXPECT_EQ(target.Get(id), source.Get(id)) << id;
    }
    {
        // Empty: the default program. The synth mode has no default and keeps what was loaded.
        Engine target;
        // The changed program goes in first, otherwise the test could not tell a return to the
        // defaults from an engine that had never left them. In the second call the pointer is
        // valid but the size is 0, and the size is what counts.
        target->SetState(changed.data(), changed.size());
        ASSERT_TRUE(target->SetState(changed.data(), 0));
        std::vector<std::uint8_t> expected = defaults;
        // Byte position of the synth mode in the record. Only these 4 bytes are taken over from
        // the changed program when building the expected result.
        constexpr std::size_t kSynthModeOffset = 1056;
        std::memcpy(&expected[kSynthModeOffset], &changed[kSynthModeOffset], 4);
        EXPECT_EQ(target.State(), expected);
        EXPECT_EQ(target.Get(SYNTH_MODE), 1.0f);
    }
    {
        // Short: the first bytes, the rest at the defaults.
        Engine target;
        // 100 bytes are the first 25 words; bytes 100 to 1071 must hold the defaults.
        constexpr std::size_t kShort = 100;
        ASSERT_TRUE(target->SetState(changed.data(), kShort));
        std::vector<std::uint8_t> expected = defaults;
        std::memcpy(expected.data(), changed.data(), kShort);
        EXPECT_EQ(target.State(), expected);
    }
    {
        // Long: the first 1,072 bytes.
        Engine target;
        std::vector<std::uint8_t> longer = changed;
        // Adds 928 bytes of filler after the record, none of which may have any effect.
        longer.resize(2000, 0x7F);
        ASSERT_TRUE(target->SetState(longer.data(), longer.size()));
        EXPECT_EQ(target.State(), changed);
    }
}

// Fills the whole record with one bad word at a time, then plays a chord and reads everything
// back. SetState must accept such a record, and the engine has to cope with the values when it
// uses them.
TEST(EngineLibrary, HostileStatesKeepTheEngineFiniteAndTheIdsReadable)
{
    struct Case
    {
        const char* mName;
        std::uint32_t mWord;
    };
    // Bit patterns rather than float literals, so the exact bits reach the record. All ones is a
    // NaN when read as a float and -1 when read as a signed integer, so it tests fields of either
    // type.
    const Case cases[] = {{"NaN", 0x7FC00000u}, {"+inf", 0x7F800000u}, {"-inf", 0xFF800000u},
                          {"huge", 0x7F7FFFFFu}, {"-1", 0xBF800000u}, {"2", 0x40000000u},
                          {"all ones", 0xFFFFFFFFu}, {"denormal", 0x00000001u}};
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> state(kRecordSize);
        // Steps through the 268 words; memcpy writes the bits without reading the byte buffer
        // through another type.
        for (std::size_t i = 0; i < state.size(); i += 4)
            std::memcpy(&state[i], &c.mWord, 4);
        Engine engine;
        ASSERT_TRUE(engine->SetState(state.data(), state.size())) << c.mName;
        engine.Block({}, {Midi(0x90, 60, 100), Midi(0x90, 64, 90), Midi(0x90, 67, 80)});
        // 200 blocks are 6,400 frames, about 133 ms at 48 kHz, enough for trouble that builds up
        // over several blocks to show.
        const std::vector<float> sound = engine.Render(200);
        EXPECT_TRUE(AllFinite(sound)) << c.mName;
        EXPECT_LT(Peak(sound), 100.0f) << c.mName;
        for (std::uint32_t id = 0; id < kParameters; ++id)
        {
            // The text parameter carries data rather than a number, so it is left out of the float
            // reads.
            if (id == TOOLTIP_TEXT)
                continue;
            float value = 0.0f;
            EXPECT_TRUE(engine->GetParameter(id, &value)) << c.mName << " id " << id;
            engine.ValueText(id); // builds every text from hostile fields without faults
        }
    }
}

TEST(EngineLibrary, NotesAreEchoedAndOtherMessagesChangeNothing)
{
    Engine engine;
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine.Echoes().empty()) << "nothing before the first note";

    engine.Block({}, {Midi(0x90, 60, 100)});
    auto echoes = engine.Echoes();
    ASSERT_EQ(echoes.size(), 1u);
    // The whole 16-byte packet is compared. The key comes back as sent, but the velocity is 64
    // whatever was played, here 100, and the byte holding 3 is the message length.
    const std::uint8_t noteOn[16] = {0x90, 60, 64, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&echoes[0], noteOn, 16), 0);
    EXPECT_TRUE(engine.Echoes().empty()) << "collected echoes are gone";

    // Velocity 0 ends the note like a note off; both echo as a note off.
    engine.Block({}, {Midi(0x9A, 60, 0), Midi(0x80, 60, 77)});
    echoes = engine.Echoes();
    ASSERT_EQ(echoes.size(), 2u);
    for (const auto& echo : echoes)
    {
        EXPECT_EQ(echo.mStatus, 0x80);
        EXPECT_EQ(echo.mData1, 60);
        EXPECT_EQ(echo.mData2, 0);
        EXPECT_EQ(echo.mLength, 3u);
    }

    // Keys the engine refuses are not echoed.
    engine.Block({}, {Midi(0x90, 20, 100), Midi(0x90, 21, 100), Midi(0x90, 127, 100)});
    echoes = engine.Echoes();
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_EQ(echoes[0].mData1, 21);
    EXPECT_EQ(echoes[1].mData1, 127);
}

// The echo follows what sounds: a key released under Hold keeps its note, and its release is
// echoed when Hold lets go (or everything stops); a key that was not playing, or released before
// Hold came on, echoes at once.
TEST(EngineLibrary, AReleaseUnderHoldIsEchoedWhenHoldLetsTheNoteGo)
{
    Engine engine;
    ASSERT_TRUE(engine);
    // Hold changes in a block of its own, so it is already in force when the next block brings its
    // notes.
    const auto hold = [&](float v) { engine.Block({{static_cast<std::int32_t>(KEYBOARD_HOLD), 0, v}}); };
    // Reading consumes the echoes, so each check sees only those since the previous one. The pairs
    // keep their order, which is part of what is tested.
    const auto keys = [&] {
        std::vector<std::pair<int, int>> seen; // {status, key}
        for (const auto& echo : engine.Echoes())
            seen.emplace_back(echo.mStatus, echo.mData1);
        return seen;
    };
    using Seen = std::vector<std::pair<int, int>>;

    engine.Block({}, {Midi(0x90, 64, 100), Midi(0x80, 64, 0)});
    EXPECT_EQ(keys(), (Seen{{0x90, 64}, {0x80, 64}})) << "without Hold a release echoes at once";

    hold(1.0f);
    engine.Block({}, {Midi(0x90, 60, 100), Midi(0x90, 62, 100)});
    EXPECT_EQ(keys(), (Seen{{0x90, 60}, {0x90, 62}}));
    engine.Block({}, {Midi(0x80, 60, 0), Midi(0x80, 65, 0)});
    EXPECT_EQ(keys(), (Seen{{0x80, 65}})) << "60 is kept; 65 was not playing";
    // Pressed again while kept: a new note, kept again at its release.
    engine.Block({}, {Midi(0x90, 60, 90), Midi(0x80, 60, 0), Midi(0x80, 62, 0)});
    EXPECT_EQ(keys(), (Seen{{0x90, 60}})) << "both releases wait";
    // Only the left channel is gathered, over 40 blocks or 1,280 frames. Rendering alone must not
    // let the kept notes go, which the empty echo list afterwards confirms.
    std::vector<float> left;
    for (int b = 0; b < 40; ++b)
    {
        engine.Block();
        left.insert(left.end(), engine.mLeft.begin(), engine.mLeft.end());
    }
    EXPECT_GT(Peak(left), 0.01f) << "the kept notes sound";
    EXPECT_TRUE(keys().empty());

    hold(0.0f);
    EXPECT_EQ(keys(), (Seen{{0x80, 60}, {0x80, 62}})) << "Hold off lets both go, once";
    hold(0.0f);
    EXPECT_TRUE(keys().empty());

    // A reset stops what Hold keeps, and says so; Hold off afterwards has nothing left to let go.
    hold(1.0f);
    engine.Block({}, {Midi(0x90, 67, 100), Midi(0x80, 67, 0)});
    EXPECT_EQ(keys(), (Seen{{0x90, 67}}));
    // No block runs between the reset and the check, so Reset itself must queue the release.
    EXPECT_TRUE(engine->Reset());
    EXPECT_EQ(keys(), (Seen{{0x80, 67}}));
    hold(0.0f);
    EXPECT_TRUE(keys().empty());
}

// Two engines play the same note, and one of them also receives a timing clock, controllers 1 and
// 7, a pitch bend, channel pressure, a program change and a start message. Their saved states and
// their sound must be identical.
TEST(EngineLibrary, ClockControllersAndBendLeaveStateAndSoundUntouched)
{
    // Values an engine derives once at construction follow the library-wide rate in force then;
    // the first set-up makes it 48 kHz for both engines compared.
    Engine first;
    Engine plain;
    Engine busy;
    const auto note = Midi(0x90, 57, 110);
    plain.Block({}, {note});
    busy.Block({}, {note, Midi(0xF8, 0, 0), Midi(0xB0, 1, 127), Midi(0xB0, 7, 0), Midi(0xE0, 0, 127),
                    Midi(0xD0, 100, 0), Midi(0xC0, 5, 0), Midi(0xFA, 0, 0)});
    // Throws away the echo of the note, so that the last check sees only what arrives while
    // rendering.
    busy.Echoes();
    plain.Echoes();
    EXPECT_EQ(busy.State(), plain.State());
    const auto a = plain.Render(50);
    const auto b = busy.Render(50);
    // Two silent renders would be equal as well, so the note has to be audible for the comparison
    // to mean anything.
    EXPECT_GT(Peak(a), 0.001f) << "the note sounds";
    // Exact equality, sample by sample, with no tolerance: the extra messages must not alter even
    // a rounding.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(busy.Echoes().empty());
}

// The pressure is stored as its value divided by 127, so 127 gives 1 and 64 gives about 0.504. It
// is taken with no note sounding, and on another MIDI channel too. Channel pressure, by contrast,
// leaves the state untouched in the test above.
TEST(EngineLibrary, KeyPressureSetsTheRecordedAftertouch)
{
    Engine engine;
    engine.Block({}, {Midi(0xA0, 60, 127)});
    EXPECT_FLOAT_EQ(engine.Get(AFTERTOUCH_CONTROL), 1.0f);
    engine.Block({}, {Midi(0x90, 60, 100), Midi(0xA3, 60, 64)});
    EXPECT_FLOAT_EQ(engine.Get(AFTERTOUCH_CONTROL), 64.0f / 127.0f);
    EXPECT_TRUE(AllFinite(engine.Render(10)));
}

TEST(EngineLibrary, DataPacketsAfterInitReportTheFourWavesOnce)
{
    Engine engine;
    ASSERT_TRUE(engine);
    DataPacket* list = nullptr;
    std::int32_t count = 0;
    ASSERT_TRUE(engine->GetOutputDataChanges(&list, &count)) << "every wave index differs from none";
    ASSERT_EQ(count, 4);
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ(list[n].mId, 163 + n);
        EXPECT_EQ(list[n].mSize, 512u);
        // The four wave position parameters lie three apart, at ids 5, 8, 11 and 14.
        const float position = engine.Get(WIDTH_OSC_TABLE1 + 3 * n);
        // A position from 0 to 1 selects one of 96 waves, numbered 0 to 95, by rounding. The
        // content is compared and not the pointer, since the library and this test may hold
        // separate tables.
        const int wave = static_cast<int>(std::roundf(position * 95.0f));
        ASSERT_NE(list[n].mData, nullptr);
        EXPECT_EQ(std::memcmp(list[n].mData, WaveTable::Wave(wave), 512), 0) << "oscillator " << n;
    }
    EXPECT_FALSE(engine->GetOutputDataChanges(&list, &count)) << "nothing new";

    // A new wave for oscillator 2 and a value text in the same call: waves first, text later.
    engine->SetParameter(WIDTH_OSC_TABLE2, 40.0f / 95.0f);
    engine->RequestValueText(ATTACK_ENV_VCA);
    ASSERT_TRUE(engine->GetOutputDataChanges(&list, &count));
    // One changed wave sends all four again, and oscillator 2 is entry 1 of the list.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::memcmp(list[1].mData, WaveTable::Wave(40), 512), 0);
    ASSERT_TRUE(engine->GetOutputDataChanges(&list, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].mId, static_cast<std::int32_t>(TOOLTIP_TEXT));
    EXPECT_EQ(list[0].mSize, 256u);
    EXPECT_FALSE(engine->GetOutputDataChanges(&list, &count));

    // TOOLTIP_UPDATE carries the id to describe.
    engine->SetParameter(TOOLTIP_UPDATE, static_cast<float>(DECAY_ENV_VCA));
    ASSERT_TRUE(engine->GetOutputDataChanges(&list, &count));
    ASSERT_EQ(count, 1);
    char text[256];
    std::memcpy(text, list[0].mData, sizeof(text));
    // The expected text is worked out from the value the engine reports and the engine's own decay
    // law, so the test does not depend on what the default decay is.
    float decay = engine.Get(DECAY_ENV_VCA);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%.2f ms",
                  static_cast<double>(Velmora::Processor::ParameterLaws::EnvDecayTimeTable(decay)));
    EXPECT_STREQ(text, expected);
}

// One pedal message produces two reports, first the release switch and then Hold. A host that
// shows both controls needs them to stay in step with the pedal.
TEST(EngineLibrary, FootSwitchReportsHoldAndRelease)
{
    Engine engine;
    ParameterPacket* list = nullptr;
    std::int32_t count = 0;
    // With nothing to report the call returns false and leaves the list pointer null.
    EXPECT_FALSE(engine->GetOutputParameterChanges(&list, &count));
    EXPECT_EQ(list, nullptr);

    engine.Block({{static_cast<std::int32_t>(FOOT_WHEEL_CONTROL), 0, 1.0f}});
    ASSERT_TRUE(engine->GetOutputParameterChanges(&list, &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].mId, static_cast<std::int32_t>(RELEASE_ON));
    EXPECT_EQ(list[1].mId, static_cast<std::int32_t>(KEYBOARD_HOLD));
    EXPECT_EQ(list[1].mValue, 1.0f) << "without legacy sustain the pedal holds the keys";
    EXPECT_EQ(list[0].mValue, engine.Get(RELEASE_ON));
    EXPECT_FALSE(engine->GetOutputParameterChanges(&list, &count)) << "reported once";

    engine.Block({{static_cast<std::int32_t>(FOOT_WHEEL_CONTROL), 0, 0.0f}});
    ASSERT_TRUE(engine->GetOutputParameterChanges(&list, &count));
    EXPECT_EQ(list[1].mValue, 0.0f);
}

TEST(EngineLibrary, ParameterCallsRefuseWhatIsNotAParameter)
{
    Engine engine;
    float value = 0.0f;
    EXPECT_FALSE(engine->SetParameter(kParameters, 0.5f));
    EXPECT_FALSE(engine->SetParameter(0xFFFFFFFFu, 0.5f));
    EXPECT_FALSE(engine->SetParameter(TOOLTIP_TEXT, 0.5f));
    EXPECT_FALSE(engine->GetParameter(0xFFFFFFFFu, &value));
    EXPECT_FALSE(engine->GetParameter(0, nullptr));
    // A start value other than 0 proves that the call really writes the size, which is 0 for a
    // parameter without data.
    std::int32_t size = 99;
    EXPECT_TRUE(engine->GetParameterData(3, nullptr, &size));
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(engine->SetParameterData(0xFFFFFFFFu, nullptr, nullptr)) << "answered true even for a refused id";
    EXPECT_TRUE(engine->SetParameterData(TOOLTIP_TEXT, "x", &size));
    EXPECT_TRUE(engine->BeginParameterChanges());
    EXPECT_TRUE(engine->EndParameterChanges());
}

// The texts of the examples, set through the interface and read back as the host reads them.
TEST(EngineLibrary, ValueTextsOfTheExamples)
{
    // One row: set the switch if there is one, set the value, then compare the text. The id
    // 0xFFFFFFFF means no switch.
    struct Case
    {
        std::uint32_t mId;
        float mValue;
        const char* mText;
        std::uint32_t mSwitch = 0xFFFFFFFFu; // a synchronisation switch to set first
        float mSwitchValue = 0.0f;
    };
    // All rows run on one engine, so a setting stays in force for the rows after it. The
    // synchronised delay rows come first, and the 3000 ms row has to switch synchronisation off
    // again itself. The wave rows run from 32 to 127, matching the 96 waves. On a straight scale
    // from -24 to +24, a tune of 0.502 is 0.096 above the centre and still reads as +0.
    const Case cases[] = {
        {WIDTH_OSC1, 0.0f, "0.00"},
        {WIDTH_OSC1, 0.5f, "0.50"},
        {WIDTH_OSC1, 1.0f, "0.99"},
        {COARSE_TUNE_OSC1, 0.0f, "-24 semi-tone"},
        {COARSE_TUNE_OSC1, 0.5f, "+0 semi-tone"},
        {COARSE_TUNE_OSC1, 0.502f, "+0 semi-tone"},
        {COARSE_TUNE_OSC1, 1.0f, "+24 semi-tone"},
        {COARSE_TUNE_OSC_TABLE1, 0.5f, "+0 semi-tone"},
        {COARSE_TUNE_OSC_TABLE1, 0.0f, "-24 semi-tone"},
        {WIDTH_OSC_TABLE1, 0.0f, "32"},
        {WIDTH_OSC_TABLE1, 1.0f, "127"},
        {CUTOFF_FILTER, 0.0f, "8.30 Hz"},
        {KEYB_FILTER, 1.0f, "1.00 (Tuned)"},
        {KEYB_FILTER, 0.0f, "0.00"},
        {ATTACK_ENV_VCA, 0.0f, "1.50 ms"},
        {ATTACK_ENV_VCA, 1.0f, "7400.00 ms"},
        {DECAY_ENV_VCA, 0.05f, "0.75 ms"},
        {SPEED_LFO, 0.0f, "tempo / 08 ", SYNCHRO_LFO, 1.0f},
        {SPEED_LFO, 0.45f, "tempo * 01 ", SYNCHRO_LFO, 1.0f},
        {SPEED_LFO, 1.0f, "tempo * 09 ", SYNCHRO_LFO, 1.0f},
        {TIME_LEFT_DELAY, 0.45f, "Tempo", SYNCHRO_DELAY, 1.0f},
        {TIME_LEFT_DELAY, 0.6f, "Tempo*3.0", SYNCHRO_DELAY, 1.0f},
        {TIME_LEFT_DELAY, 0.3f, "Tempo/4.0", SYNCHRO_DELAY, 1.0f},
        {TIME_LEFT_DELAY, 1.0f, "3000.00 ms", SYNCHRO_DELAY, 0.0f},
        {VS_LFO1_RATE, 0.5f, "49 (1.00 Hz)", VS_LFO1_SYNC, 0.0f},
        {MIXER_ENV_T1, 1.0f, "99 (40525 ms)"},
        {CHORUS_TYPE, 0.5f, "Type 2"},
        {PITCH_BEND_RANGE, 0.0f, "+/- 1 semi-tone"},
        {PITCH_BEND_RANGE, 1.0f, "+/- 12 semi-tone"},
        {MIXER_ENV_ON, 0.0f, "synchro Off"},
        {MIXER_ENV_ON, 1.0f, "synchro On"},
        {VS_ENV1_LOOP_MODE, 0.5f, "3.00 ms"}, // step 3 of 7
        {NIVEAU_POINT0_ENV1, 0.5f, ""},
        {MATRIX_LINE_1, 3.0f, ""},
        {LEGACY_SUSTAIN, 0.0f, ""},
        {TOOLTIP_UPDATE, 0.0f, ""},
    };
    Engine engine;
    ASSERT_TRUE(engine);
    for (const Case& c : cases)
    {
        // The switch must be set before the text is requested, because it decides whether a rate
        // or time is described in tempo units or in Hz or milliseconds.
        if (c.mSwitch != 0xFFFFFFFFu)
            engine->SetParameter(c.mSwitch, c.mSwitchValue);
        // Writing TOOLTIP_UPDATE is itself a request for a text, here that of id 0, so its row
        // only asks for the text.
        if (c.mId != TOOLTIP_UPDATE)
            engine->SetParameter(c.mId, c.mValue);
        EXPECT_EQ(engine.ValueText(c.mId), c.mText) << "id " << c.mId << " at " << c.mValue;
    }
    // These have no value text: the text parameter itself, the last parameter, and ids past the
    // end. The explicit type is needed because all entries of the list must share one type.
    for (std::uint32_t id : {std::uint32_t{TOOLTIP_TEXT}, 217u, 218u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(engine.ValueText(id), "") << id;
}

TEST(EngineLibrary, RendersTheDefaultProgramAndBothInstruments)
{
    for (float mode : {0.0f, 1.0f})
    {
        Engine engine;
        ASSERT_TRUE(engine);
        engine.Block({{static_cast<std::int32_t>(SYNTH_MODE), 0, mode}}, {Midi(0x90, 57, 110)});
        const std::vector<float> sound = engine.Render(300);
        EXPECT_TRUE(AllFinite(sound)) << mode;
        EXPECT_GT(Peak(sound), 0.01f) << "synth mode " << mode;
    }
    // Before the program is applied the master gain is 0: silence, even with a note.
    Engine unapplied(48000.0f, false);
    unapplied.Block({}, {Midi(0x90, 57, 110)});
    EXPECT_EQ(Peak(unapplied.Render(100)), 0.0f);
}

TEST(EngineLibrary, AHostTempoOutsideTheRangePlaysAsTheNearestTempoInIt)
{
    // The second instrument with a tempo-synchronised delay and LFO 1 on the first wave's pitch;
    // the modulation wheel speeds LFO 1 up for a while, then lets go.
    const std::vector<ParameterPacket> patch = {
        {SYNTH_MODE, 0, 0.5f},     {VS_LFO1_SYNC, 0, 1.0f},   {SYNCHRO_LFO, 0, 1.0f},
        {SYNCHRO_DELAY, 0, 1.0f},  {ON_DELAY, 0, 1.0f},       {DRY_WET_DELAY, 0, 0.5f},
        {FEEDBACK_LEFT_DELAY, 0, 0.5f}, {MATRIX_LINE_1, 0, 1.0f}, {MATRIX_LINE_8, 0, 256.0f},
        {MATRIX_AMOUNT8, 0, 1.0f}};
    // Each call builds a fresh engine, so runs differ only in tempo. 600 blocks are 19,200 frames
    // or 0.4 s at 48 kHz, with the wheel up from 0.1 s to 0.2 s. The tempo is passed with every
    // block.
    const auto play = [&](float tempo) {
        Engine engine;
        std::vector<float> out;
        for (int b = 0; b < 600; ++b)
        {
            std::vector<ParameterPacket> params;
            std::vector<VelmoraMIDIPacket> midi;
            if (b == 0)
                params = patch, midi = {Midi(0x90, 57, 110)};
            else if (b == 150 || b == 300)
                params = {{MODULATION_WHEEL_CONTROL, 0, b == 150 ? 0.7f : 0.0f}};
            engine.Block(params, midi, tempo);
            out.insert(out.end(), engine.mLeft.begin(), engine.mLeft.end());
            out.insert(out.end(), engine.mRight.begin(), engine.mRight.end());
        }
        return out;
    };
    // Has to exist before the first call of play. Otherwise the first engine compared could be
    // built under a different rate than the rest, and equal tempos might not sound equal.
    Engine first; // values derived at construction follow the rate of the first set-up
    const std::vector<float> at350 = play(350.0f);
    EXPECT_GT(Peak(at350), 0.01f);
    // If tempo had no effect on this patch, the equalities below would hold for any engine and
    // show nothing.
    EXPECT_NE(play(120.0f), at350) << "the tempo is heard";
    // The limits expected here are 350 and 1: 500 and 1e9 must sound like 350, while 0 and -40
    // must sound like 1.
    EXPECT_EQ(play(500.0f), at350);
    EXPECT_EQ(play(1e9f), at350);
    EXPECT_EQ(play(0.0f), play(1.0f));
    EXPECT_EQ(play(-40.0f), play(1.0f));
}

TEST(EngineLibrary, ProcessorsAreBuiltAndSetUpOnSeveralThreadsAtOnce)
{
    // The engine cache creates, initialises and sets up processors of one library concurrently;
    // a 0 Hz set-up uses the library's logger while other processors come and go.
    auto factory = EngineLibrary::Get().Factory();
    ASSERT_TRUE(factory);
    std::vector<std::thread> threads;
    // One slot for each thread, written only by that thread, so no lock is needed. A slot stays 0
    // if its thread gives up early, and the main thread does the checking.
    std::array<int, 4> ok{};
    for (int t = 0; t < 4; ++t)
    {
        // t is copied because the loop variable changes while the thread starts. The rest is
        // captured by reference, which holds because the threads are joined before the function
        // ends.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
            {
                ProcessorPtr processor(dynamic_cast<IProcessor_V5*>(factory->CreateProcessor()));
                // Init must also succeed without a handler.
                if (!processor || !processor->Init(nullptr))
                    return;
                // Alternates the rates: thread 0 uses 48000, 0 and 48000, thread 1 the reverse.
                // Normal and 0 Hz set-ups can therefore overlap in each round.
                const float rate = (t + round) % 2 ? 0.0f : 48000.0f;
                if (!processor->SetUpProcessing(&rate) || processor->GetInfo()->mParameterNumber != kParameters)
                    return;
            }
            ok[t] = 1;
        });
    }
    // Joining before the slots are read makes the threads' writes visible here, and keeps the
    // factory alive for as long as they use it.
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(ok[t], 1) << t;
}
}
