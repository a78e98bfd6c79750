// Text to speech: repeats inside the window are dropped, the prefix goes once in front of the
// next text, the deferred text waits until the previous one had time to be spoken, and the
// espeak-ng voice really produces speech (measured in a WAV file).
#include "vezivarozedora/src/Accessibility/EspeakVoice.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"

#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra::Accessibility;

namespace
{
// Appends whatever text the manager hands to its voice to a list owned by the fixture, so a test
// can still read it after the voice has moved into the manager.
class RecordingVoice : public ISpeechVoice
{
public:
    explicit RecordingVoice(std::vector<std::string>& spoken) : mSpoken(spoken) {}
    void Speak(const std::string& text) override { mSpoken.push_back(text); }

private:
    std::vector<std::string>& mSpoken;
};

constexpr int64_t kMs = TextToSpeechManager::kTicksPerMs;

// Runs the manager on a clock that moves only when a test sets mNow, so the repeat window and the
// speaking time can be checked to the millisecond without waiting.
class Speech : public testing::Test
{
protected:
    Speech() : mManager(std::make_unique<RecordingVoice>(mSpoken))
    {
        mManager.SetClock([this] { return mNow; });
        mManager.mEnabled = true;
    }

    // Sets the clock before speaking, because the manager compares the time of this call with that
    // of the last text it spoke. The clock counts ticks, hence the factor kMs.
    void At(int64_t ms, const std::string& text)
    {
        mNow = ms * kMs;
        mManager.Speak(text);
    }

    // Declared before mManager because the voice inside the manager keeps a reference to this
    // list, which therefore has to be built first and destroyed last.
    std::vector<std::string> mSpoken;
    int64_t mNow = 0;
    TextToSpeechManager mManager;
};
}

TEST_F(Speech, RepeatsInsideFiveSecondsAreDropped)
{
    struct Step
    {
        int64_t ms;
        const char* text;
        bool spoken;
    };
    // The third row shows that a dropped repeat does not restart the window: had 5999 been stored
    // as the last time, 6000 would be only 1 ms later and dropped too.
    const Step steps[] = {
        {1000, "Select Warm Pad", true},
        {5999, "Select Warm Pad", false},
        {6000, "Select Warm Pad", true},   // exactly five seconds later
        {6500, "Select Bright Keys", true},
        {7000, "Select Warm Pad", true},   // a different text in between resets the comparison
        {11999, "Select Warm Pad", false}, // measured from the last time it was spoken
        {12000, "Select Warm Pad", true},
    };
    std::vector<std::string> expected;
    for (const Step& step : steps)
    {
        At(step.ms, step.text);
        if (step.spoken)
            expected.push_back(step.text);
        // Comparing the whole list after each step catches both a repeat that slipped through and
        // a text that was wrongly dropped, at the step where it happened.
        EXPECT_EQ(mSpoken, expected) << step.ms;
    }
    EXPECT_EQ(mManager.GetLastTime(), 12000 * kMs);
}

TEST_F(Speech, PrefixGoesOnceInFrontAndTheLogShowsTheTextAlone)
{
    SolvaneTest::LogCapture log("LogInRelease 1\naccessibility notice\n");
    mManager.mPrefix = "Browsing presets,";
    mManager.mPrefixPending = true;
    At(0, "Select Warm Pad");
    At(100, "Select Bright Keys");
    // The manager supplies the space between prefix and text, and the second text comes out bare
    // because the first one used up the pending flag.
    EXPECT_EQ(mSpoken, (std::vector<std::string>{"Browsing presets, Select Warm Pad", "Select Bright Keys"}));
    EXPECT_FALSE(mManager.mPrefixPending);
    EXPECT_EQ(log.Count("accessibility", CLog::kNotice, "[Speak] Select Warm Pad"), 1);
    EXPECT_EQ(log.Count("accessibility", CLog::kNotice, "Browsing presets"), 0);

    // A dropped repeat leaves a pending prefix for the next text spoken.
    mManager.mPrefixPending = true;
    // Same text as at 100 ms, so it falls inside the five seconds and is dropped before the prefix
    // is used.
    At(200, "Select Bright Keys");
    At(300, "Select Soft Choir");
    EXPECT_EQ(mSpoken.back(), "Browsing presets, Select Soft Choir");
}

TEST_F(Speech, DisabledSpeechSpeaksNothingLogsNothingAndKeepsTheLastText)
{
    SolvaneTest::LogCapture log("LogInRelease 1\naccessibility notice\n");
    At(0, "Loaded Warm Pad");
    mManager.mEnabled = false;
    mManager.mPrefixPending = true;
    At(100, "Loaded Bright Keys");
    EXPECT_EQ(mSpoken, std::vector<std::string>{"Loaded Warm Pad"});
    // The text refused at 100 ms must not replace the stored text or time, or it would count as
    // spoken when a later call is checked for a repeat.
    EXPECT_EQ(mManager.GetLastText(), "Loaded Warm Pad");
    EXPECT_EQ(mManager.GetLastTime(), 0);
    EXPECT_TRUE(mManager.mPrefixPending);
    EXPECT_EQ(log.Count("accessibility", CLog::kNotice, "[Speak]"), 1);
}

TEST_F(Speech, DeferredTextWaitsForThePreviousTextToBeSpoken)
{
    // 20 bytes: 300 + 85 x 20 = 2000 ms.
    At(0, "12345678901234567890");
    mManager.mDeferredText = "Second line";
    // The test runs no message loop, so the timer does not fire by itself: the callbacks below are
    // made by hand at chosen clock times.
    mManager.startTimer(300);

    struct Tick
    {
        int64_t ms;
        bool running;
        int interval;
        std::size_t spoken;
    };
    // The first text began at 0 and needs 2000 ms. At 300 the timer is set again for the missing
    // 1700 ms, at 1999 for 1 ms, and at 2000 the deferred text is spoken and the timer stops.
    const Tick ticks[] = {
        {300, true, 1700, 1},
        {1999, true, 1, 1},
        {2000, false, 0, 2},
    };
    for (const Tick& tick : ticks)
    {
        mNow = tick.ms * kMs;
        mManager.timerCallback();
        EXPECT_EQ(mManager.isTimerRunning(), tick.running) << tick.ms;
        // The interval counts only while the timer runs; the 0 in the last row is a filler.
        if (tick.running)
        {
            EXPECT_EQ(mManager.getTimerInterval(), tick.interval) << tick.ms;
        }
        EXPECT_EQ(mSpoken.size(), tick.spoken) << tick.ms;
    }
    EXPECT_EQ(mSpoken.back(), "Second line");
    // It stays; a later timer start waits for it (11 bytes: 1235 ms), then drops it as a repeat.
    ASSERT_TRUE(mManager.mDeferredText.has_value());
    mManager.startTimer(300);
    mNow = 3000 * kMs;
    mManager.timerCallback();
    EXPECT_TRUE(mManager.isTimerRunning());
    // Spoken at 2000, the 11 bytes last until 2000 + 300 + 85 x 11 = 3235, which leaves 235 ms at
    // 3000.
    EXPECT_EQ(mManager.getTimerInterval(), 235);
    mNow = 3235 * kMs;
    mManager.timerCallback();
    EXPECT_FALSE(mManager.isTimerRunning());
    // The wait is over, but the same text was spoken 1235 ms ago, inside the five-second window,
    // so the count stays at two.
    EXPECT_EQ(mSpoken.size(), 2u);

    // Without a deferred text the timer just stops.
    TextToSpeechManager plain(std::make_unique<RecordingVoice>(mSpoken));
    plain.startTimer(300);
    plain.timerCallback();
    EXPECT_FALSE(plain.isTimerRunning());
}

TEST(SpeechWithoutVoice, OnlyLogs)
{
    SolvaneTest::LogCapture log("LogInRelease 1\naccessibility notice\n");
    // Braces are needed here: with round brackets the line would declare a function instead of
    // creating a manager.
    TextToSpeechManager manager{std::unique_ptr<ISpeechVoice>()};
    EXPECT_FALSE(manager.HasVoice());
    manager.mEnabled = true;
    manager.Speak("Select Warm Pad");
    EXPECT_EQ(manager.GetLastText(), "Select Warm Pad");
    EXPECT_EQ(log.Count("accessibility", CLog::kNotice, "[Speak] Select Warm Pad"), 1);
}

namespace
{
// The zeros and the empty sample list double as the failure result of ReadWav, so callers check
// them before using the numbers.
struct Wav
{
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// A canonical 44-byte-header PCM file, as the voice writes it.
Wav ReadWav(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return wav;
    // WAV fields are little-endian. The bytes are read as unsigned so that a value above 127 does
    // not spread its sign into the upper byte.
    const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    wav.channels = u16(22);
    wav.sampleRate = static_cast<int>(u32(24));
    wav.bits = u16(34);
    const uint32_t size = u32(40);
    // The data size in the header has to match the real file length. On a mismatch the format
    // fields stay filled but no samples are returned.
    if (44 + static_cast<std::size_t>(size) != bytes.size())
        return wav;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        wav.samples.push_back(static_cast<int16_t>(u16(at)));
    return wav;
}

// Level of the samples from begin up to but not including end, relative to full scale: a constant
// 16384 is half scale and gives about -6 dB. The range must not be empty, since its length is the
// divisor.
double RmsDb(const std::vector<int16_t>& samples, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
    // The tiny addend keeps the logarithm finite: pure silence gives -200 dB instead of minus
    // infinity.
    return 10.0 * std::log10(sum / static_cast<double>(end - begin) + 1e-20);
}

// The share of 50 ms windows louder than -40 dBFS.
double VoicedShare(const Wav& wav)
{
    // A twentieth of a second, for example 1102 samples at 22050 Hz. The loop advances by this
    // amount, so the rate must be at least 20.
    const std::size_t window = static_cast<std::size_t>(wav.sampleRate / 20);
    std::size_t loud = 0;
    std::size_t all = 0;
    // Only full windows count; a shorter rest at the end is left out, and a recording below 50 ms
    // yields a share of 0.
    for (std::size_t at = 0; at + window <= wav.samples.size(); at += window, ++all)
        loud += RmsDb(wav.samples, at, at + window) > -40.0 ? 1 : 0;
    return all == 0 ? 0.0 : static_cast<double>(loud) / static_cast<double>(all);
}
}

TEST(EspeakVoice, SpeaksIntoAWavFileThatIsNotSilent)
{
    SolvaneTest::TempDir temp;
    const auto path = temp / "speech.wav";
    auto voice = EspeakVoice::CreateForWavFile(path.string());
    ASSERT_NE(voice, nullptr) << "espeak-ng did not start";

    TextToSpeechManager manager(std::move(voice));
    manager.mEnabled = true;
    manager.mPrefix = "Browsing presets,";
    manager.mPrefixPending = true;
    manager.Speak("Select Warm Pad");

    // The voice is still alive inside the manager, so this also requires the file and its header
    // sizes to be complete when Speak returns.
    const Wav wav = ReadWav(path);
    ASSERT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 16);
    // Fatal, because the rate is a divisor below and sets the window length in VoicedShare.
    ASSERT_GE(wav.sampleRate, 8000);
    const double seconds = static_cast<double>(wav.samples.size()) / wav.sampleRate;
    const double level = RmsDb(wav.samples, 0, wav.samples.size());
    int peak = 0;
    for (int16_t s : wav.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    std::cout << "speech: " << seconds << " s, " << level << " dBFS RMS, peak " << peak << ", voiced share "
              << VoicedShare(wav) << "\n";
    // Wide limits, since the exact length and loudness depend on the installed voice; they only
    // separate real speech from silence, a click or a runaway recording.
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 10.0);
    EXPECT_GT(level, -35.0);
    EXPECT_GT(peak, 3000);
    EXPECT_GT(VoicedShare(wav), 0.4);

    // Markup is read out as text, not obeyed: a five-second pause tag would be silence.
    manager.Speak("<break time=\"5s\"/>");
    const Wav markup = ReadWav(path);
    ASSERT_FALSE(markup.samples.empty());
    std::cout << "markup text: " << static_cast<double>(markup.samples.size()) / markup.sampleRate
              << " s, voiced share " << VoicedShare(markup) << "\n";
    EXPECT_GT(VoicedShare(markup), 0.4);
}
