// A note sounds the same at 44.1, 48 and 96 kHz: the same pitch and the same balance of its low
// harmonics, measured on the engine's output over the same stretch of time at each rate.
//
// The wavetable oscillators' chaotic drift advances once per block with a fixed coefficient, so
// its path in time depends on the block rate; it is stilled here, and everything else of the
// voice (reading by frequency, mixer, filter, loop envelopes, amplifier) has to keep its sound.

#include "ScopedSampleRate.h"
#include "TestEngine.h"

#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr double kFrom = 0.5; // seconds after the note on: envelopes settled into their sustain
constexpr double kTo = 1.3;
constexpr double kAudibleDb = -50.0; // weaker harmonics are left to the waves' aliasing and rounding

// Four detuned waves on the pad, a resonant low-pass swept by loop envelope 0, loop envelope 1 on
// the amplifier: the sound of a program, with beating that shows any drift of phase between rates.
void PrepareSecondInstrument(CSynthEngine& engine, int mode)
{
    constexpr float kPositions[4] = {0.05f, 0.2f, 0.4f, 0.6f};
    for (int v = 0; v < kVoiceCount; ++v)
    {
        CVoice& voice = engine.Core().Voice(v);
        voice.SetDetune(0.3f);
        for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
        {
            voice.SetOscCoarse(k, true, 0.5f); // the tune knob's +0: unison with the first instrument
            voice.Wavetable(k).SetWavePosition(kPositions[k]);
            voice.Wavetable(k).SetDrift(0.0f, 0.0f);
        }
        voice.Mixer().SetPad(0.35f, 0.35f);
        voice.Filter(1).SetCutoff(1500.0);
        voice.Filter(1).SetResonance(2.0);
        CEnvelopeLoop& sweep = voice.LoopEnvelope(0);
        const float sweepLevels[5] = {0.0f, 0.35f, 0.2f, 0.15f, 0.0f};
        CEnvelopeLoop& amp = voice.LoopEnvelope(1);
        const float ampLevels[5] = {0.0f, 1.0f, 0.25f, 0.6f, 0.0f};
        for (int p = 0; p < 5; ++p)
        {
            sweep.SetLevel(p, sweepLevels[p]);
            amp.SetLevel(p, ampLevels[p]);
        }
        const float sweepTimes[4] = {10.0f, 300.0f, 300.0f, 300.0f};
        const float ampTimes[4] = {5.0f, 80.0f, 150.0f, 300.0f};
        for (int t = 0; t < 4; ++t)
        {
            sweep.SetTime(t + 1, sweepTimes[t]);
            amp.SetTime(t + 1, ampTimes[t]);
        }
    }
    if (mode == 2) // oscillator A and wavetables 2 and 3 through the mixer into both filters
    {
        for (int v = 0; v < kVoiceCount; ++v)
            engine.Setter().SetAudioSources(v, CSynthSetter::kCodeOscA, CSynthSetter::kCodeNone,
                                            CSynthSetter::kCodeWave2, CSynthSetter::kCodeWave3, true, true, true);
    }
    engine.Setter().SetSynthMode(mode, -1);
    engine.MasterGain().SetTarget(1.0f);
}

// Left channel from the note on to kTo seconds, the note held throughout.
std::vector<float> RenderNote(float rate, int mode, int key)
{
    ScopedSampleRate restore(44100.0f);
    TestEngine engine;
    engine->SetSampleRate(rate);
    PrepareSecondInstrument(*engine, mode);
    float left[kBlockFrames], right[kBlockFrames];
    // The master gain's glide keeps its 44.1 kHz coefficient at every rate: let it arrive first.
    for (int b = 0; b < static_cast<int>(0.5f * rate) / kBlockFrames; ++b)
        engine->Render(left, right);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, key, 100);
    const int blocks = static_cast<int>(std::ceil(kTo * rate / kBlockFrames));
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(blocks) * kBlockFrames);
    for (int b = 0; b < blocks; ++b)
    {
        engine->Render(left, right);
        out.insert(out.end(), left, left + kBlockFrames);
    }
    return out;
}

// Hann-windowed DFT at freq Hz of x[from, to), its phase taken against sample 0 so that two
// stretches can be compared; the phasor turns by multiplication, renormalised now and then.
std::complex<double> Component(const std::vector<float>& x, std::size_t from, std::size_t to, double freq,
                               double rate)
{
    const double n = static_cast<double>(to - from);
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * freq / rate);
    std::complex<double> phasor = std::polar(1.0, -2.0 * std::numbers::pi * freq * static_cast<double>(from) / rate);
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i - from) / n);
        sum += w * static_cast<double>(x[i]) * phasor;
        windowSum += w;
        phasor *= step;
        if ((i & 1023) == 0)
            phasor /= std::abs(phasor);
    }
    return 2.0 * sum / windowSum;
}

struct Sound
{
    double mPitch;                   // Hz
    double mHarmonicsDb[3];          // harmonics 2, 3 and 4 against the fundamental
    std::vector<double> mContourDb;  // level of each 20 ms from the note on
};

// RMS level of each 20 ms: the envelopes' attack, decay and sweep in time.
std::vector<double> Contour(const std::vector<float>& x, double rate)
{
    const auto frame = static_cast<std::size_t>(0.02 * rate);
    std::vector<double> levels;
    for (std::size_t start = 0; start + frame <= x.size(); start += frame)
    {
        double sum = 0.0;
        for (std::size_t i = start; i < start + frame; ++i)
            sum += static_cast<double>(x[i]) * x[i];
        levels.push_back(10.0 * std::log10(sum / static_cast<double>(frame) + 1e-30));
    }
    return levels;
}

// The fundamental from the turn of its phase between the two halves of the stretch (near the
// nominal pitch), then the harmonics at whole multiples of it.
Sound Measure(const std::vector<float>& x, double rate, double nominal)
{
    const auto a = static_cast<std::size_t>(kFrom * rate);
    const auto b = static_cast<std::size_t>(kTo * rate);
    const std::size_t m = (a + b) / 2;
    const double turn = std::arg(Component(x, m, b, nominal, rate) / Component(x, a, m, nominal, rate));
    Sound s{};
    s.mPitch = nominal + turn / (2.0 * std::numbers::pi * static_cast<double>(m - a) / rate);
    const double fundamental = std::abs(Component(x, a, b, s.mPitch, rate));
    for (int h = 2; h <= 4; ++h)
        s.mHarmonicsDb[h - 2] = 20.0 * std::log10(std::abs(Component(x, a, b, h * s.mPitch, rate)) / fundamental);
    s.mContourDb = Contour(x, rate);
    return s;
}

struct RateCase
{
    int mMode;
    int mKey; // the waves are read by cosine (45 with its steep-edge rule, 57), or every first (64),
              // second (69) or fourth (81) sample
    const char* mName;
};

class SoundAcrossRates : public ::testing::TestWithParam<RateCase>
{
};
}

TEST_P(SoundAcrossRates, PitchHarmonicsAndLevelsMatchThoseAt44100)
{
    const RateCase& c = GetParam();
    FlushDenormals ftz;
    const double nominal = 261.62 * std::pow(2.0, (c.mKey - 60) / 12.0);
    Sound sounds[3];
    int compared = 0;
    for (int r = 0; r < 3; ++r)
    {
        const std::vector<float> x = RenderNote(kRates[r], c.mMode, c.mKey);
        sounds[r] = Measure(x, kRates[r], nominal);
        ASSERT_NEAR(sounds[r].mPitch, nominal, nominal * 0.01) << "the note plays near its pitch at " << kRates[r];
    }
    for (double level : sounds[0].mHarmonicsDb)
        compared += level >= kAudibleDb ? 1 : 0;
    EXPECT_GE(compared, 2) << "the case has harmonics to compare";
    for (int r = 1; r < 3; ++r)
    {
        EXPECT_NEAR(1200.0 * std::log2(sounds[r].mPitch / sounds[0].mPitch), 0.0, 0.5)
            << kRates[r] << " Hz against 44100 Hz, cents";
        for (int h = 0; h < 3; ++h)
        {
            if (sounds[0].mHarmonicsDb[h] < kAudibleDb)
                continue;
            EXPECT_NEAR(sounds[r].mHarmonicsDb[h], sounds[0].mHarmonicsDb[h], 1.0)
                << "harmonic " << h + 2 << " at " << kRates[r] << " Hz against 44100 Hz";
        }
        ASSERT_EQ(sounds[r].mContourDb.size(), sounds[0].mContourDb.size());
        for (std::size_t i = 0; i < sounds[0].mContourDb.size(); ++i)
            EXPECT_NEAR(sounds[r].mContourDb[i], sounds[0].mContourDb[i], 1.0)
                << "level of the 20 ms from " << i * 20 << " ms at " << kRates[r] << " Hz against 44100 Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, SoundAcrossRates,
                         ::testing::Values(RateCase{1, 45, "Mode1Key45"}, RateCase{1, 57, "Mode1Key57"},
                                           RateCase{1, 64, "Mode1Key64"},
                                           RateCase{1, 69, "Mode1Key69"}, RateCase{1, 81, "Mode1Key81"},
                                           RateCase{2, 57, "Mode2Key57"}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.mName); });
