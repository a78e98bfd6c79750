// The instrument's own module behind the AAX wrapper of a build that hosts through VST 2: found
// as a plain plug-in file, described, played and saved through the AAX calls.
#include "FakeAaxHost.h"

#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst2/CFakeHostVST2.h"
#include "common/LogCapture.h"
#include "common/WaitFor.h"
#include "platform/aax/AAX_Registration.h"
#include "solvanev/SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace SolvaneTest;

#ifdef SOLVANE_VST3_BUNDLE
namespace
{
// Runs the instrument's module as a VST 2 plug-in inside the AAX wrapper and checks identity,
// parameters, sound, and how saved and malformed chunks are handled. A fixture points the plug-in
// search at the module's folder, collects the effect descriptions and creates one instance; the
// tests drive it through the AAX side and read the effect directly to compare. MIDI is added to
// the host instance, and Play renders blocks and returns the main left channel. The chunk tests
// share one layout: two 8-byte sizes, the two states, then 60 bytes that only the declared size
// accounts for. The search folders are set through a static call and outlast a fixture, so its
// destructor clears them.
constexpr AAX_CTypeID kProductChunk = AAX_FourCC('S', 'O', 'L', '3');
constexpr int32_t kBlock = 256;
constexpr double kRate = 48000.0;

// The module file of the private bundle, found by the wrapper in its folder as a VST 2 plug-in.
std::string Vst2Folder()
{
    // The locator takes folders, not files, so the module's own file name is cut off here.
    return std::filesystem::path(PrivateBundle::Get().Module()).parent_path().string();
}

// One AAX instance of a wrapper built for VST 2, hosting the instrument's module.
class WrappedSolvaneVst2
{
public:
    // On failure the constructor returns early and leaves mInstance and mHost null; a test learns
    // of it only through Ready().
    WrappedSolvaneVst2()
    {
        // The folders have to be set before GetEffectDescriptions, which describes the plug-in
        // found in them.
        PluginLocator::SetFoldersForTesting({Vst2Folder()});
        if (GetEffectDescriptions(&mCollection) != AAX_SUCCESS)
            return;
        // The factory replaces the default parameters object with one told to use the "vst"
        // format. It also makes the static_cast below valid, since the object is known to be an
        // AAXMantle_Parameters.
        mInstance = std::make_unique<HostInstance>(mCollection, [] {
            return new AAXMantle_Parameters(AAXMantle_Parameters::PluginFormat{"vst"});
        });
        auto* parameters = static_cast<AAXMantle_Parameters*>(mInstance->mParameters);
        // The dynamic_cast gives null if the wrapper chose another kind of host, and Ready() then
        // reports false.
        mHost = dynamic_cast<CFakeHostVST2*>(parameters->GetFakeHost());
    }
    ~WrappedSolvaneVst2()
    {
        // The instance goes first, while the folders it was found through are still set. mHost is
        // borrowed from the instance and dangles from here on.
        mInstance.reset();
        PluginLocator::SetFoldersForTesting({});
    }

    // To be asserted before the accessors below are used: they dereference mInstance, mHost and
    // the effect without a check.
    bool Ready() const { return mInstance && mHost && mHost->GetEffect(); }
    HostInstance& Host() { return *mInstance; }
    AEffect* Effect() const { return mHost->GetEffect(); }
    CFakeHostVST2& FakeHost() { return *mHost; }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return Effect()->dispatcher(Effect(), opcode, index, value, ptr, 0.0f);
    }

    // The plug-in's own bank chunk, as it hands it out.
    std::vector<char> PluginChunk()
    {
        void* data = nullptr;
        // Index 0 asks for the whole bank; 1 would ask for the current program only. The plug-in
        // stores the address of its buffer in data and returns the length in bytes.
        const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data)
            return {};
        // The buffer remains the plug-in's and a later request may replace it, so the bytes are
        // copied; tests hold several chunks side by side.
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    }

    // `blocks` host blocks; the main output's left channel, and the loudest aux stem sample.
    std::vector<float> Play(int32_t blocks, float* stemPeak = nullptr)
    {
        std::vector<float> left;
        for (int32_t b = 0; b < blocks; ++b)
        {
            mInstance->Render(kBlock);
            left.insert(left.end(), mInstance->mOut[0].begin(), mInstance->mOut[0].begin() + kBlock);
            // Channels 0 and 1 are the main pair, so the stems start at 2. With a null stemPeak
            // the loop condition fails at once. The peak is only ever raised, so the caller has to
            // set its starting value.
            for (size_t c = 2; stemPeak && c < mInstance->mOut.size(); ++c)
                for (int32_t i = 0; i < kBlock; ++i)
                    *stemPeak = std::max(*stemPeak, std::fabs(mInstance->mOut[c][static_cast<size_t>(i)]));
        }
        return left;
    }

    // The plug-in's values of its first `count` parameters, as the wrapper reads them.
    std::vector<float> Values(VstInt32 count)
    {
        std::vector<float> values;
        for (VstInt32 i = 0; i < count; ++i)
            values.push_back(Effect()->getParameter(Effect(), i));
        return values;
    }

private:
    RecordedCollection mCollection;
    std::unique_ptr<HostInstance> mInstance;
    CFakeHostVST2* mHost = nullptr;
};

// Takes the length from the header's fSize, so the result includes the 60 extra bytes.
std::vector<char> ChunkData(const std::vector<char>& chunk)
{
    const auto* header = reinterpret_cast<const AAX_SPlugInChunk*>(chunk.data());
    return std::vector<char>(header->fData, header->fData + header->fSize);
}

// A host chunk whose data is `data`, declaring `declared` bytes (at least as many are allocated).
std::vector<char> HostChunk(const std::vector<char>& data, int32_t declared)
{
    // The buffer covers the larger of the real and the declared size, so a header that lies never
    // makes a reader leave the allocation. With 1000 bytes of data and 59 declared, room is 1000;
    // with no data and 60 declared, it is 60 zero bytes. A negative size counts as 0, because cast
    // to size_t it would be enormous.
    const size_t room = std::max<size_t>(data.size(), declared > 0 ? static_cast<size_t>(declared) : 0);
    std::vector<char> chunk(sizeof(AAX_SPlugInChunk) + room, 0);
    auto* header = reinterpret_cast<AAX_SPlugInChunk*>(chunk.data());
    header->fSize = declared;
    // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
    // bytes.
    if (!data.empty())
        std::memcpy(header->fData, data.data(), data.size());
    return chunk;
}

// Writes the value low byte first; at + 8 must not exceed the vector's size. 258 becomes 02 01
// followed by six zeros, and -1 becomes eight FF bytes.
void PutInt64(std::vector<char>& data, size_t at, int64_t value)
{
    for (int i = 0; i < 8; ++i)
        data[at + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// Reads from the highest byte down, undoing PutInt64. Without the unsigned char cast, a byte such
// as FF could be sign-extended and overwrite the bits already gathered.
int64_t GetInt64(const std::vector<char>& data, size_t at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
    return static_cast<int64_t>(value);
}
}

TEST(AAXWrappedSolvaneVst2, TheModuleIsFoundAsAVst2PluginAndDescribedByWhatItReports)
{
    // The capture starts before the fixture so that it sees the version line logged while the
    // plug-in is loaded.
    LogCapture log("LogInRelease 1\nfakehost notice\n");
    WrappedSolvaneVst2 wrapped;
    ASSERT_TRUE(wrapped.Ready()) << "the module is hosted from " << Vst2Folder();
    CFakeHostVST2& host = wrapped.FakeHost();

    // The class version 3.9.1.1843 packs one byte a field: the build number keeps its low byte.
    EXPECT_EQ(static_cast<uint32_t>(wrapped.Dispatch(effGetVendorVersion)), 0x03090133u);
    // 1843 is 7 * 256 + 51, so the low byte 0x33 reads back as 51.
    EXPECT_EQ(host.GetVersion(), "V3.9.1.51");
    EXPECT_EQ(log.Count("fakehost", CLog::kNotice, "## Version  : V3.9.1.51"), 1);
    EXPECT_EQ(host.GetVendor(), "Velmora");
    EXPECT_EQ(static_cast<uint32_t>(host.GetUniqueId()), static_cast<uint32_t>(AAX_FourCC('S', 'O', 'L', '3')));
    // The plug-in met the wrapper's name.
    EXPECT_EQ(std::string(CFakeHostVST2::kHostName), "Velmora AAX Mantle");

    // Every parameter of the effect, numbered by index, after the master bypass.
    const VstInt32 count = host.GetParameterCount();
    ASSERT_GT(count, 150);
    const std::vector<std::string> ids = wrapped.Host().ParameterIds();
    // The bypass takes slot 0, so plug-in parameter i sits at ids[i + 1].
    ASSERT_EQ(ids.size(), static_cast<size_t>(count) + 1);
    EXPECT_EQ(ids.front(), "MasterBypassID");
    for (VstInt32 i = 0; i < count; ++i)
        ASSERT_EQ(ids[static_cast<size_t>(i) + 1], std::to_string(i));
    std::string name;
    float value = -1.0f;
    bool automatable = false;
    ASSERT_TRUE(host.GetParameterInfo(0, name, value, automatable));
    std::string aaxName;
    wrapped.Host().mParameters->GetParameterName("0", &aaxName);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(aaxName, name);
    EXPECT_DOUBLE_EQ(wrapped.Host().Value("0"), static_cast<double>(value));
    // Valid indices end at count - 1, so count itself is the first to be refused.
    EXPECT_FALSE(host.GetParameterInfo(count, name, value, automatable));
}

TEST(AAXWrappedSolvaneVst2, NotesPlayAtTheirPitchOnTheMainOutput)
{
    WrappedSolvaneVst2 wrapped;
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    EXPECT_FLOAT_EQ(static_cast<float>(wrapped.FakeHost().GetSampleRate()), 48000.0f);

    // The keys lie an octave apart: key 57 is 12 semitones under 69, so 440 / 2 = 220 Hz. A pitch
    // wrong by an octave falls far outside the 0.5 percent tolerance.
    const struct
    {
        unsigned char mKey;
        double mHz;
    } notes[] = {{57, 220.0}, {69, 440.0}, {81, 880.0}};
    for (const auto& n : notes)
    {
        SCOPED_TRACE(static_cast<int>(n.mKey));
        float stemPeak = 0.0f;
        // From the second round on, this also proves that the previous note has ended.
        const std::vector<float> before = wrapped.Play(8);
        EXPECT_LT(Rms(before, 0, before.size()), 1e-6) << "silence before the note";
        host.mMidiIn.Add(0x90, n.mKey, 100, 10);
        // 48000 / 256 rounds down to 187 blocks, or 47872 samples. Measuring starts at sample
        // 4800, a tenth of a second in, to leave out the attack.
        const std::vector<float> held = wrapped.Play(static_cast<int32_t>(kRate) / kBlock, &stemPeak);
        const double level = Rms(held, 4800, held.size());
        EXPECT_GT(level, 0.02) << "the note is heard";
        EXPECT_LT(level, 1.0);
        EXPECT_NEAR(FundamentalByAutocorrelation(held, 4800, held.size(), kRate), n.mHz, n.mHz * 0.005);
        EXPECT_EQ(stemPeak, 0.0f) << "the aux stems the plug-in has no output for stay silent";

        host.mMidiIn.Add(0x80, n.mKey, 0, 0);
        // 375 blocks make exactly two seconds; only the last tenth of a second is compared with
        // the held level.
        const std::vector<float> released = wrapped.Play(2 * static_cast<int32_t>(kRate) / kBlock);
        EXPECT_LT(Rms(released, released.size() - 4800, released.size()), level * 0.01) << "the release dies away";
    }
}

TEST(AAXWrappedSolvaneVst2, TheChunkIsThePluginsBankChunkWithSixtyBytesMoreAndRestoresItsState)
{
    WrappedSolvaneVst2 wrapped;
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    constexpr VstInt32 kCompared = 24;
    ASSERT_GT(wrapped.Effect()->numParams, kCompared);

    // Values away from the defaults, through the host's automation.
    for (VstInt32 i = 0; i < kCompared; ++i)
        host.Automate(std::to_string(i).c_str(), static_cast<double>((i * 37) % 101) / 100.0);
    wrapped.Play(2);
    // The last parameter set is the one polled: 23 * 37 = 851, and 851 mod 101 = 43, so it should
    // come near 0.43.
    ASSERT_TRUE(WaitFor([&] {
        return std::fabs(wrapped.Effect()->getParameter(wrapped.Effect(), kCompared - 1) -
                         static_cast<float>(((kCompared - 1) * 37) % 101) / 100.0f) < 0.02f;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // Read back from the plug-in, not computed from the requests, so that the 1e-6 comparison
    // after the restore holds even where the plug-in rounds a value.
    const std::vector<float> saved = wrapped.Values(kCompared);

    // The size query and the chunk: the plug-in's own bytes, its size declared 60 bytes larger.
    const std::vector<char> own = wrapped.PluginChunk();
    ASSERT_GT(own.size(), 16u);
    uint32_t declared = 0;
    ASSERT_EQ(host.mParameters->GetChunkSize(kProductChunk, &declared), AAX_SUCCESS);
    EXPECT_EQ(declared, own.size() + 60);
    std::vector<char> chunk;
    ASSERT_EQ(host.SaveChunk(kProductChunk, chunk), AAX_SUCCESS);
    const std::vector<char> data = ChunkData(chunk);
    ASSERT_EQ(data.size(), own.size() + 60);
    EXPECT_TRUE(std::equal(own.begin(), own.end(), data.begin()));
    EXPECT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(own.size()), data.end(),
                            [](char b) { return b == 0; }))
        << "the 60 declared bytes past the plug-in's chunk are not written";
    // The bank chunk: the component's and the controller's sizes, then both states.
    EXPECT_EQ(16 + GetInt64(own, 0) + GetInt64(own, 8), static_cast<int64_t>(own.size()));

    // Other values, then the saved chunk back.
    for (VstInt32 i = 0; i < kCompared; ++i)
        host.Automate(std::to_string(i).c_str(), 1.0 - saved[static_cast<size_t>(i)]);
    wrapped.Play(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int changed = 0;
    const std::vector<float> other = wrapped.Values(kCompared);
    for (VstInt32 i = 0; i < kCompared; ++i)
        changed += std::fabs(other[static_cast<size_t>(i)] - saved[static_cast<size_t>(i)]) > 1e-6f ? 1 : 0;
    // Not all 24 can be expected to move: parameter 15 was asked for 555 mod 101 = 50, that is
    // 0.50, whose mirror 1 - 0.50 is the same value.
    ASSERT_GT(changed, kCompared / 2);
    EXPECT_NE(wrapped.PluginChunk(), own);

    ASSERT_EQ(host.RestoreChunk(kProductChunk, chunk), AAX_SUCCESS);
    wrapped.Play(2);
    const std::vector<float> restored = wrapped.Values(kCompared);
    for (VstInt32 i = 0; i < kCompared; ++i)
        EXPECT_NEAR(restored[static_cast<size_t>(i)], saved[static_cast<size_t>(i)], 1e-6f) << "parameter " << i;
    EXPECT_EQ(wrapped.PluginChunk(), own) << "the plug-in is back in the saved state";
}

TEST(AAXWrappedSolvaneVst2, MalformedChunksAreRefusedAndThePluginKeepsItsState)
{
    WrappedSolvaneVst2 wrapped;
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    wrapped.Play(2);
    const std::vector<char> kept = wrapped.PluginChunk();
    ASSERT_GT(kept.size(), 16u);

    // The malformed chunks are made from another state, so that one applied shows.
    for (VstInt32 i = 0; i < 16; ++i)
        host.Automate(std::to_string(i).c_str(), static_cast<double>((i * 53) % 97) / 96.0);
    wrapped.Play(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<char> other = wrapped.PluginChunk();
    ASSERT_NE(other, kept);
    // Puts the plug-in back into the kept state, the starting point of the cases below, and shows
    // that a well-formed chunk built by HostChunk is accepted.
    ASSERT_EQ(host.RestoreChunk(kProductChunk, HostChunk(kept, static_cast<int32_t>(kept.size()) + 60)), AAX_SUCCESS);
    ASSERT_EQ(wrapped.PluginChunk(), kept);

    const int64_t component = GetInt64(other, 0);
    const int64_t controller = GetInt64(other, 8);
    // Only the two size fields change; the states and the total length stay those of the other
    // chunk.
    const auto withSizes = [&](int64_t first, int64_t second) {
        std::vector<char> data = other;
        PutInt64(data, 0, first);
        PutInt64(data, 8, second);
        return data;
    };
    // Adds the 60 bytes that the wrapper takes off again, so the plug-in receives exactly
    // data.size() bytes: half a header declares 68 and delivers 8.
    const auto declaredFor = [](const std::vector<char>& data) { return static_cast<int32_t>(data.size()) + 60; };
    const std::vector<char> empty;
    const std::vector<char> halfHeader(other.begin(), other.begin() + 8);
    const std::vector<char> truncated(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(other.size() - 1));
    // With the 16-byte header, this component would end one byte after the data.
    const std::vector<char> pastTheEnd = withSizes(component + controller + 1, 0);
    const std::vector<char> controllerPastTheEnd = withSizes(component, controller + 1);
    const std::vector<char> negative = withSizes(-1, controller);
    // In 64-bit arithmetic the two sizes add up to 2^64 - 2, and the 16-byte header wraps that to
    // 14. A check on the plain sum would take this for a chunk that fits.
    const std::vector<char> wrapping = withSizes(INT64_MAX, INT64_MAX);
    std::vector<char> garbage = other;
    // The header is left intact, so the sizes still add up and only the contents of the states can
    // cause the refusal.
    for (size_t i = 16; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);

    const struct
    {
        const char* mWhat;
        // A reference, so the vectors named above have to outlive the table.
        const std::vector<char>& mData;
        int32_t mDeclared;
        AAX_Result mResult;
    } cases[] = {
        // Shorter than the 60 bytes every chunk declares: refused by the wrapper itself.
        {"negative size", other, -1, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"empty", other, 0, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"one short of the extra bytes", other, 59, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        // Nothing to hand over.
        {"only the extra bytes", empty, 60, AAX_SUCCESS},
        // The wrapper hands the rest over; the plug-in refuses what it cannot read, and says so.
        {"half a header", halfHeader, declaredFor(halfHeader), AAX_ERROR_INVALID_ARGUMENT},
        {"one byte short", truncated, declaredFor(truncated), AAX_ERROR_INVALID_ARGUMENT},
        {"component past the end", pastTheEnd, declaredFor(pastTheEnd), AAX_ERROR_INVALID_ARGUMENT},
        {"controller past the end", controllerPastTheEnd, declaredFor(controllerPastTheEnd),
         AAX_ERROR_INVALID_ARGUMENT},
        {"negative component size", negative, declaredFor(negative), AAX_ERROR_INVALID_ARGUMENT},
        {"sizes that wrap", wrapping, declaredFor(wrapping), AAX_ERROR_INVALID_ARGUMENT},
        {"states that are no states", garbage, declaredFor(garbage), AAX_ERROR_INVALID_ARGUMENT},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(host.RestoreChunk(kProductChunk, HostChunk(c.mData, c.mDeclared)), c.mResult) << c.mWhat;
        // Compared after each case, so a chunk that is refused but partly applied is caught at the
        // case that did it.
        EXPECT_EQ(wrapped.PluginChunk(), kept) << c.mWhat << ": the state is kept";
    }

    // The instrument still plays, and the well-formed chunk of the other state still applies.
    host.mMidiIn.Add(0x90, 69, 100, 0);
    const std::vector<float> held = wrapped.Play(static_cast<int32_t>(kRate) / kBlock);
    EXPECT_GT(Rms(held, 4800, held.size()), 0.02);
    EXPECT_NEAR(FundamentalByAutocorrelation(held, 4800, held.size(), kRate), 440.0, 440.0 * 0.005);
    // The same bytes that served as raw material are accepted once sizes and contents are right,
    // so the refusals above came from the damage and not from this state.
    ASSERT_EQ(host.RestoreChunk(kProductChunk, HostChunk(other, declaredFor(other))), AAX_SUCCESS);
    EXPECT_EQ(wrapped.PluginChunk(), other);
}
#endif
