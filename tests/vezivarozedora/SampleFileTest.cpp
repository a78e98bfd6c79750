/*
 * Checks that SampleFile reads back exactly what a file holds and gives up cleanly when it cannot.
 * Most files are written through SndFileLibrary from Signal, which then also serves as the
 * reference that MaxError compares the read samples with. Files whose headers make false or
 * unusual claims are put together byte by byte instead. The last tests turn to SndFileLibrary
 * itself: which functions it binds, the order in which it searches folders, and what it reports
 * when loading fails.
 */
#include "vezivarozedora/src/widgets/SampleFile.h"
#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using Velmora::VeziVarozedOra::SampleFile;
using Velmora::VeziVarozedOra::SndFileLibrary;
using SolvaneTest::TempDir;

namespace
{
namespace fs = std::filesystem;

// The library's container and encoding codes, as its interface defines them.
constexpr int32_t kWav = 0x010000;
constexpr int32_t kAiff = 0x020000;
constexpr int32_t kFlac = 0x170000;
// A format is one container code combined with one encoding code; they use different bits, so kWav
// | kPcm16 gives 0x010002.
constexpr int32_t kPcm16 = 0x0002;
constexpr int32_t kPcm24 = 0x0003;
constexpr int32_t kFloat = 0x0006;

// Channel c of frame n: a sine of its own frequency and level, so swapped or shifted channels show.
float Signal(int64_t frame, int32_t channel, int32_t rate)
{
    // Channel 0 is 441 Hz at level 0.8, channel 1 is 882 Hz at 0.4, channel 2 is 1323 Hz at about
    // 0.27. All stay below 1, so the integer encodings do not clip.
    const double frequency = 441.0 * (channel + 1);
    const double level = 0.8 / (channel + 1);
    return static_cast<float>(level * std::sin(2.0 * std::numbers::pi * frequency * frame / rate));
}

// Writes frames of Signal through the bound library; the file is complete when this returns.
void WriteFixture(const fs::path& path, int32_t format, int32_t channels, int32_t rate, int64_t frames)
{
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    SF_INFO info;
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = library.sf_open(path.c_str(), SndFileLibrary::kModeWrite, &info);
    // A fatal assertion leaves only this function, which must therefore return void. The calling
    // test goes on and then fails at its own checks of the file.
    ASSERT_NE(file, nullptr) << library.sf_strerror(nullptr);
    std::vector<float> interleaved(static_cast<std::size_t>(frames * channels));
    // Frames are interleaved: with two channels, channel 1 of frame 3 is at index 3 * 2 + 1 = 7.
    for (int64_t n = 0; n < frames; ++n)
        for (int32_t c = 0; c < channels; ++c)
            interleaved[static_cast<std::size_t>(n * channels + c)] = Signal(n, c, rate);
    // The count is in frames, not single samples, and for the empty fixtures it is 0 on both
    // sides.
    ASSERT_EQ(library.sf_writef_float(file, interleaved.data(), frames), frames);
    // Closing is what completes the header and flushes the data, so a file read before this could
    // be short.
    ASSERT_EQ(library.sf_close(file), 0);
}

// Rising zero crossings per second of the samples.
double MeasureFrequency(const std::vector<float>& samples, int32_t rate)
{
    // A wave that starts at zero has no negative sample before it, so its first rise is not
    // counted: one second of 441 Hz at 44100 Hz gives about 440. The samples must not be empty,
    // because their number is the divisor.
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    return crossings * static_cast<double>(rate) / static_cast<double>(samples.size());
}

// Largest absolute difference from Signal, with the first sample taken as frame 0. An empty vector
// gives 0, so callers check the size separately.
double MaxError(const std::vector<float>& samples, int32_t channel, int32_t rate)
{
    double error = 0.0;
    for (std::size_t n = 0; n < samples.size(); ++n)
        error = std::max(error, std::abs(static_cast<double>(samples[n]) - Signal(static_cast<int64_t>(n), channel, rate)));
    return error;
}

// One file to write and what reading it back must give.
struct FixtureCase
{
    const char* mName;
    int32_t mFormat;
    int32_t mChannels;
    int32_t mRate;
    int64_t mFrames;
    double mTolerance; // quantisation of the encoding
    // Defaults to true, so only a row that expects a refusal has to name it.
    bool mOpens = true;
};

// The tolerances are two steps of the encoding: 16 bits have steps of 1/32768, hence 1/16384, and
// 24 bits have steps of 1/8388608, hence 1/4194304. Empty files have no samples to compare and use
// 0. Lengths such as 4097 and 513, one above a power of two, would show a reader that loses a
// partial last block.
const FixtureCase kFixtures[] = {
    {"mono.wav", kWav | kPcm16, 1, 44100, 44100, 1.0 / 16384},
    {"stereo.wav", kWav | kFloat, 2, 48000, 12345, 1e-7},
    {"three.wav", kWav | kPcm16, 3, 22050, 2000, 1.0 / 16384},
    {"empty.wav", kWav | kPcm16, 1, 44100, 0, 0.0},
    {"mono.aiff", kAiff | kPcm24, 1, 96000, 9601, 1.0 / 4194304},
    {"stereo.aiff", kAiff | kPcm16, 2, 44100, 1023, 1.0 / 16384},
    {"three.aiff", kAiff | kPcm24, 3, 32000, 777, 1.0 / 4194304},
    {"empty.aiff", kAiff | kPcm16, 2, 48000, 0, 0.0},
    {"mono.flac", kFlac | kPcm16, 1, 44100, 30000, 1.0 / 16384},
    {"stereo.flac", kFlac | kPcm24, 2, 88200, 4097, 1.0 / 4194304},
    {"three.flac", kFlac | kPcm16, 3, 48000, 513, 1.0 / 16384},
    // The library writes no bytes at all for a FLAC stream without frames.
    {"empty.flac", kFlac | kPcm16, 1, 44100, 0, 0.0, false},
};
}

TEST(SampleFile, FixturesReadBackWithExactFramesRatesAndSamples)
{
    TempDir temp;
    for (const FixtureCase& fixture : kFixtures)
    {
        SCOPED_TRACE(fixture.mName);
        const fs::path path = temp / fixture.mName;
        WriteFixture(path, fixture.mFormat, fixture.mChannels, fixture.mRate, fixture.mFrames);

        SampleFile file;
        if (!fixture.mOpens)
        {
            EXPECT_FALSE(file.Open(path.string()));
            EXPECT_EQ(file.LastErrorText(), "Format not recognised.");
            continue;
        }
        ASSERT_TRUE(file.Open(path.string())) << file.LastErrorText();
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetFrames(), fixture.mFrames);
        EXPECT_EQ(file.GetSampleRate(), fixture.mRate);
        EXPECT_EQ(file.GetChannels(), fixture.mChannels);

        // Both vectors start with a value that is not in any fixture, so old contents left behind
        // by ReadAll show up in the size checks, above all for the empty files and the unused
        // right channel.
        std::vector<float> left{9.0f};
        std::vector<float> right{9.0f};
        const bool whole = file.ReadAll(left, right);
        if (fixture.mChannels > 2)
        {
            // Whole-file reads serve mono and stereo only; frames still read one by one.
            EXPECT_FALSE(whole);
            // Room for one frame more than the file has: asking for too many must return the exact
            // number there is, and the next read must return 0. The full count also shows that the
            // refused ReadAll left the read position at the start.
            std::vector<float> frames(static_cast<std::size_t>((fixture.mFrames + 1) * fixture.mChannels));
            ASSERT_EQ(file.ReadFrames(frames.data(), fixture.mFrames + 1), fixture.mFrames);
            EXPECT_EQ(file.ReadFrames(frames.data(), 1), 0);
            for (int32_t c = 0; c < fixture.mChannels; ++c)
            {
                // Picks one channel out of the interleaved frames so that it can be compared with
                // its own sine.
                std::vector<float> channel;
                for (int64_t n = 0; n < fixture.mFrames; ++n)
                    channel.push_back(frames[static_cast<std::size_t>(n * fixture.mChannels + c)]);
                EXPECT_LE(MaxError(channel, c, fixture.mRate), fixture.mTolerance) << "channel " << c;
            }
            continue;
        }
        EXPECT_TRUE(whole);
        // Must stop the test on a mismatch, since a short or empty vector could still pass the
        // MaxError check.
        ASSERT_EQ(left.size(), static_cast<std::size_t>(fixture.mFrames));
        EXPECT_LE(MaxError(left, 0, fixture.mRate), fixture.mTolerance);
        if (fixture.mChannels == 2)
        {
            ASSERT_EQ(right.size(), left.size());
            EXPECT_LE(MaxError(right, 1, fixture.mRate), fixture.mTolerance);
        }
        else
            EXPECT_TRUE(right.empty());
        // One crossing more or less shifts the result by rate / frames. For 12345 frames at 48000
        // Hz that is about 3.9 Hz, within the 4.41 Hz allowed; for 9601 frames at 96000 Hz it
        // would be 10 Hz, so shorter files are left out.
        if (fixture.mFrames >= 10000)
        {
            EXPECT_NEAR(MeasureFrequency(left, fixture.mRate), 441.0, 441.0 * 0.01);
        }
    }
}

TEST(SampleFile, LimitReadsTheFirstMillisecondsOnly)
{
    TempDir temp;
    const fs::path path = temp / "limit.wav";
    WriteFixture(path, kWav | kFloat, 2, 48000, 4800);
    const struct
    {
        uint32_t mLimitMs;
        std::size_t mFrames;
    } cases[] = {{10, 480}, {1, 48}, {100, 4800}, {5000, 4800}, {0, 4800}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mLimitMs);
        SampleFile file;
        ASSERT_TRUE(file.Open(path.string()));
        std::vector<float> left;
        std::vector<float> right;
        EXPECT_TRUE(file.ReadAll(left, right, item.mLimitMs));
        EXPECT_EQ(left.size(), item.mFrames);
        EXPECT_EQ(right.size(), item.mFrames);
        // Compared from frame 0, so this also proves that the limit keeps the beginning of the
        // file.
        EXPECT_LE(MaxError(right, 1, 48000), 1e-7);
    }
}

TEST(SampleFile, SameVectorForBothChannelsEndsWithTheSecond)
{
    TempDir temp;
    const fs::path path = temp / "both.wav";
    WriteFixture(path, kWav | kFloat, 2, 44100, 1500);
    SampleFile file;
    ASSERT_TRUE(file.Open(path.string()));
    // Passed as left and right at once: the second channel must replace the first, not be appended
    // to it, so the size is 1500 and not 3000.
    std::vector<float> both;
    EXPECT_TRUE(file.ReadAll(both, both));
    ASSERT_EQ(both.size(), 1500u);
    EXPECT_LE(MaxError(both, 1, 44100), 1e-7);
}

TEST(SampleFile, RefusedFilesGiveTheLibrarysReasonAndKeepNothingOpen)
{
    TempDir temp;
    SolvaneTest::WriteBytes(temp / "noise.wav", std::string(300, '\x5a'));
    SolvaneTest::WriteBytes(temp / "cut.wav", "RIFF\x24\x00\x00\x00WAVEfmt ");
    const struct
    {
        fs::path mPath;
    } cases[] = {{temp / "missing.wav"}, {temp / "noise.wav"}, {temp / "cut.wav"}, {temp.Path()}};
    // Each entry fails for its own reason, from a path that does not exist to one that is a
    // folder. Whatever the reason, the object must stay closed, have an error text, and answer
    // reads with false or 0.
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mPath.string());
        SampleFile file;
        EXPECT_FALSE(file.Open(item.mPath.string()));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.LastErrorText().empty());
        std::vector<float> left;
        std::vector<float> right;
        EXPECT_FALSE(file.ReadAll(left, right));
        float frame[2];
        EXPECT_EQ(file.ReadFrames(frame, 1), 0);
    }
}

TEST(SampleFile, EmptyPathAndCloseKeepTheLastStreamInformation)
{
    TempDir temp;
    const fs::path path = temp / "keep.aiff";
    WriteFixture(path, kAiff | kPcm16, 2, 32000, 640);
    // Has to exist before Open, whose notice it counts.
    SolvaneTest::LogCapture log("LogInRelease 1\naudio_engine notice\n");
    SampleFile file;
    ASSERT_TRUE(file.Open(path.string()));
    EXPECT_EQ(log.Count("audio_engine", CLog::kNotice, "libsndfile: Opened sample file " + path.string()), 1);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // A second Close on a closed file must do nothing.
    file.Close();
    EXPECT_EQ(file.GetFrames(), 640);
    EXPECT_EQ(file.GetSampleRate(), 32000);

    // An empty path counts as success although nothing is open afterwards, so a true result from
    // Open does not by itself mean that frames can be read. The figures of the last file stay.
    EXPECT_TRUE(file.Open(""));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetFrames(), 640);
    EXPECT_EQ(file.GetChannels(), 2);

    // A refused open clears what the last file left.
    EXPECT_FALSE(file.Open((temp / "none.wav").string()));
    EXPECT_EQ(file.GetFrames(), 0);
    EXPECT_EQ(file.GetSampleRate(), 0);
}

TEST(SampleFile, HeaderClaimingMoreThanTheFileHoldsReadsWhatIsThere)
{
    // A hand-made 16-bit mono WAV whose data chunk claims about 2 GB but holds 100 frames.
    std::string bytes = "RIFF";
    // WAV numbers are little-endian: the lowest byte goes first, so 16 becomes 10 00 00 00 in hex.
    auto put32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    auto put16 = [&bytes](uint16_t value) {
        bytes.push_back(static_cast<char>(value & 0xff));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    put32(0x7ffffff8);
    bytes += "WAVEfmt ";
    put32(16);
    // The format chunk: PCM, one channel, 8000 frames per second, 16000 bytes per second (8000 *
    // 2), 2 bytes per frame, 16 bits per sample.
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    bytes += "data";
    put32(0x7fffffd0);
    for (int n = 0; n < 100; ++n)
        put16(static_cast<uint16_t>(static_cast<int16_t>(n * 100)));
    TempDir temp;
    SolvaneTest::WriteBytes(temp / "liar.wav", bytes);

    SampleFile file;
    ASSERT_TRUE(file.Open((temp / "liar.wav").string())) << file.LastErrorText();
    std::vector<float> left;
    std::vector<float> right;
    // The result is not checked here; what matters is that the vector ends up with the 100 real
    // frames.
    file.ReadAll(left, right);
    ASSERT_EQ(left.size(), 100u);
    // The file has 244 bytes, a 44-byte header and 200 bytes of samples. The claimed size would
    // mean about a billion frames, so a buffer reserved from the header would break this bound.
    EXPECT_LE(left.capacity(), bytes.size());
    for (int n = 0; n < 100; ++n)
        EXPECT_FLOAT_EQ(left[static_cast<std::size_t>(n)], n * 100 / 32768.0f);
}

namespace
{
// A hand-made 16-bit mono WAV of 100 frames whose header claims the rate.
std::string WavAtRate(uint32_t rate)
{
    // The sizes in this header are true, unlike those in the test above, so the rate is the only
    // thing a reader can object to.
    std::string bytes = "RIFF";
    auto put32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    auto put16 = [&bytes](uint16_t value) {
        bytes.push_back(static_cast<char>(value & 0xff));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 bytes of header, plus 100
    // samples of 2 bytes.
    put32(36 + 200);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(200);
    for (int n = 0; n < 100; ++n)
        put16(static_cast<uint16_t>(static_cast<int16_t>(n * 100)));
    return bytes;
}
}

TEST(SampleFile, RatesOutsideWhatTheEnginePlaysAreRefusedWithTheReason)
{
    TempDir temp;
    // Both ends of the range belong to it: 8000 and 384000 open, while 7999 and 384001, one step
    // outside, are refused.
    const struct
    {
        uint32_t mRate;
        bool mOpens;
    } cases[] = {{1000000000, false}, {384001, false}, {7999, false}, {1, false},
                 {8000, true},        {44100, true},   {384000, true}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mRate);
        const fs::path path = temp / ("rate" + std::to_string(item.mRate) + ".wav");
        SolvaneTest::WriteBytes(path, WavAtRate(item.mRate));
        SampleFile file;
        if (item.mOpens)
        {
            ASSERT_TRUE(file.Open(path.string())) << file.LastErrorText();
            EXPECT_EQ(file.GetSampleRate(), static_cast<int32_t>(item.mRate));
            std::vector<float> left;
            std::vector<float> right;
            EXPECT_TRUE(file.ReadAll(left, right));
            EXPECT_EQ(left.size(), 100u);
            continue;
        }
        EXPECT_FALSE(file.Open(path.string()));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.LastErrorText(), "The sample rate of " + std::to_string(item.mRate) +
                                            " Hz is outside what the instrument plays (8000 to 384000 Hz).");
        // The rate appears in the error text but not in the getters: a refused file reports no
        // rate and no frames, just as one that could not be read.
        EXPECT_EQ(file.GetSampleRate(), 0);
        EXPECT_EQ(file.GetFrames(), 0);
        std::vector<float> left;
        std::vector<float> right;
        EXPECT_FALSE(file.ReadAll(left, right));
        EXPECT_TRUE(left.empty());

        // The next open starts afresh: a playable file opens, and an unreadable one gives the
        // library's own reason again, not the old refusal.
        SolvaneTest::WriteBytes(temp / "fine.wav", WavAtRate(48000));
        // Reuses the object that has just refused a file, which is the point of this part.
        ASSERT_TRUE(file.Open((temp / "fine.wav").string())) << file.LastErrorText();
        EXPECT_FALSE(file.Open((temp / "missing.wav").string()));
        EXPECT_EQ(file.LastErrorText().find("The sample rate"), std::string::npos) << file.LastErrorText();
    }
}

TEST(SampleFile, StreamOfUnknownLengthReadsNothingBeyondTheFile)
{
    // A hand-made FLAC stream header alone: total samples 0 means "unknown", which the library
    // reports as the largest frame count there is.
    std::string bytes = "fLaC";
    bytes += std::string("\x80\x00\x00\x22", 4);                 // last block, STREAMINFO, 34 bytes
    bytes += std::string("\x10\x00\x10\x00", 4);                 // block sizes 4096
    bytes += std::string(6, '\0');                                // frame sizes unknown
    // From the top: 20 bits of rate, 3 bits of channels minus one, 5 bits of sample size minus
    // one, then 36 bits of total samples, left at 0. So 1 stands for stereo and 15 for 16 bits.
    // FLAC stores this big-endian, hence the loop below from the highest byte down.
    const uint64_t packed = (uint64_t{44100} << 44) | (uint64_t{1} << 41) | (uint64_t{15} << 36);
    for (int i = 7; i >= 0; --i)
        bytes.push_back(static_cast<char>((packed >> (8 * i)) & 0xff)); // 44100 Hz, stereo, 16 bits
    bytes += std::string(16, '\0');                               // no MD5
    TempDir temp;
    SolvaneTest::WriteBytes(temp / "unknown.flac", bytes);

    SampleFile file;
    ASSERT_TRUE(file.Open((temp / "unknown.flac").string())) << file.LastErrorText();
    EXPECT_EQ(file.GetSampleRate(), 44100);
    EXPECT_EQ(file.GetChannels(), 2);
    // A frame count like this must not be used as a buffer size; the capacity check below holds
    // the reader to the 42 bytes of the file.
    EXPECT_GT(file.GetFrames(), int64_t{1} << 40);
    std::vector<float> left;
    std::vector<float> right;
    EXPECT_FALSE(file.ReadAll(left, right));
    EXPECT_TRUE(left.empty());
    EXPECT_LE(left.capacity(), bytes.size());
    // A limit of 10 ms brings the request down to 441 frames, but there are still none to read, so
    // the result stays false.
    EXPECT_FALSE(file.ReadAll(left, right, 10));
}

TEST(SndFileLibrary, BindsTheSystemLibraryWithoutTheWindowsOnlyOpen)
{
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    EXPECT_TRUE(library.GetLibrary().IsLoaded());
    EXPECT_EQ(fs::path(library.GetLibraryPath()).filename(), SndFileLibrary::kLibraryFileName);
    EXPECT_TRUE(library.sf_open && library.sf_close && library.sf_readf_float && library.sf_seek &&
                library.sf_strerror && library.sf_writef_float && library.sf_write_sync &&
                library.sf_get_chunk_iterator && library.sf_get_chunk_size && library.sf_get_chunk_data &&
                library.sf_open_virtual && library.sf_command && library.sf_readf_short);
    // Linux builds of the library do not export it: the entry stays empty and fails loudly.
    EXPECT_FALSE(library.sf_wchar_open);
    SF_INFO info;
    // An empty entry throws when called, so code that may run on Linux has to test it first, as
    // the line above does.
    EXPECT_THROW(library.sf_wchar_open(L"x.wav", SndFileLibrary::kModeRead, &info), std::bad_function_call);
}

TEST(SndFileLibrary, FolderSearchTakesTheInstallThenTheSystem)
{
    TempDir temp;
    const fs::path root = temp.Path();
    // A module three folders below root: root/a/b/c/module.so.
    const std::string module = (root / "a/b/c/module.so").string();
    const std::string resources = (root / "install/resources").string();
    fs::create_directories(resources);
    const std::string system = (root / "system").string();
    // The search goes by file name alone, so any contents will do; loading is tested separately.
    auto place = [](const fs::path& file) { SolvaneTest::WriteBytes(file, "library"); };

    SndFileLibrary::SearchPlaces places{resources, module, system};
    // EXPECT_THROW checks only the type, so the inner block compares the text and then throws the
    // exception on for the outer check.
    EXPECT_THROW(
        {
            try
            {
                SndFileLibrary::FindLibraryFolder(places);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "ERROR : unable to find libsndfile folder");
                throw;
            }
        },
        std::runtime_error);

    // The library is placed in the last choice first and then in ever earlier ones, with the older
    // copies left in place. Each result therefore proves that the new place goes ahead of those
    // before it.
    place(root / "system" / SndFileLibrary::kLibraryFileName);
    EXPECT_EQ(SndFileLibrary::FindLibraryFolder(places), system);

    place(root / "a/Shared/x64" / SndFileLibrary::kLibraryFileName);
    // The module lies in root/a/b/c, so this folder is reached by going two levels up from there.
    EXPECT_EQ(SndFileLibrary::FindLibraryFolder(places), (root / "a/Shared/x64").string());

    place(root / "install/Shared/x64" / SndFileLibrary::kLibraryFileName);
    // The folder comes back as it was joined, with the ".." still in it, so the expected text must
    // be built the same way.
    EXPECT_EQ(SndFileLibrary::FindLibraryFolder(places), resources + "/../Shared/x64");

    // Without a resources folder the install's data folder comes first.
    place(root / "a/data/Shared/x64" / SndFileLibrary::kLibraryFileName);
    // The copy under install remains on disk but can be found only through the resources folder.
    // The data folder then has to win over a/Shared/x64, which also still holds a copy.
    places.mResourcesFolder.clear();
    EXPECT_EQ(SndFileLibrary::FindLibraryFolder(places), (root / "a/data/Shared/x64").string());

    // Relative places (the current folder) are never searched.
    SndFileLibrary::SearchPlaces relative{"resources", "a/b/c/module.so", "."};
    EXPECT_THROW(SndFileLibrary::FindLibraryFolder(relative), std::runtime_error);
}

TEST(SndFileLibrary, MissingOrBrokenLibraryGivesTheLoadErrorAndCanBeRetried)
{
    TempDir temp;
    const std::string folder = temp.Path().string();
    const std::string path = folder + "/" + SndFileLibrary::kLibraryFileName;
    const std::string prefix = "ERROR : unable to load libsndfile at " + path + ": ";
    // Returns the text of the load error, or an empty string if loading worked, which then fails
    // the prefix check.
    auto loadError = [&folder]() -> std::string {
        try
        {
            SndFileLibrary library(folder);
        }
        catch (const std::runtime_error& error)
        {
            return error.what();
        }
        return {};
    };
    std::string missing = loadError();
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the prefix. The longer size below shows that a reason follows it.
    EXPECT_EQ(missing.rfind(prefix, 0), 0u) << missing;
    EXPECT_GT(missing.size(), prefix.size());

    // Now the file exists but cannot be loaded, and the error must have the same form as for a
    // missing one.
    SolvaneTest::WriteBytes(path, "not a shared library");
    std::string broken = loadError();
    EXPECT_EQ(broken.rfind(prefix, 0), 0u) << broken;
    EXPECT_GT(broken.size(), prefix.size());

    // The library put in place later loads without anything cached from the failures.
    fs::remove(path);
    // By default copy_file fails if the target exists, so the broken file has to be removed first.
    fs::copy_file(SndFileLibrary::GetInstance().GetLibraryPath(), path);
    SndFileLibrary library(folder);
    EXPECT_TRUE(library.GetLibrary().IsLoaded());
    EXPECT_TRUE(library.sf_open);
}
