// The factory bank's loudness as a new user meets it: every preset loaded from the bundle through
// the host's state and played on one phrase, and on one held chord, its level within 6 dB of the
// bank's median each time; the four macros at their ends moving the level of a few sounds by no
// more than that; and the pitch of the ensemble strings against concert A.
#include "FactoryBankSession.h"
#include "MacroSoundMeasures.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#if defined(SOLVANE_VST3_BUNDLE) && defined(SOLVANE_FIXTURES_DIR)
namespace FactoryLevels
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;
using namespace SolvaneTest::FactoryBank;
using SolvaneTest::MacroSound::Db;
using SolvaneTest::MacroSound::FindByTitle;
using SolvaneTest::MacroSound::kBlock; // 10 ms
using SolvaneTest::MacroSound::kRate;

constexpr float kVelocity = 100.0f / 127.0f;
constexpr double kBound = 6.0; // dB

// The phrase, in 10 ms blocks: the load and its fade are over by the first chord; a C major chord
// (C4 E4 G4) held two seconds, long enough for a pad to open, then a melody of four notes in the
// same register (E4 G4 A4 G4, 0.3 s each). The level is the RMS of both channels from 0.4 s into
// the chord to the end of the melody (2.8 s): a slow attack counts with the part it has reached, a
// pluck with its decays, an echo with what it adds while the phrase plays.
constexpr int kChordOn = 30;
constexpr int kChordOff = kChordOn + 200;
constexpr int kMelodyStep = 30;
constexpr int kMeasureFrom = kChordOn + 40;
constexpr int kBlocks = kChordOff + 4 * kMelodyStep;

struct Setting
{
    const char* title;
    double value;
};

// The phrase played by an instance that holds the preset, with the settings made as a host makes
// them (the controller told, the value sent before the first note). Returns the level in dBFS.
double PlayPhrase(SolvaneInstance& instance, const std::vector<Setting>& settings)
{
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    EXPECT_TRUE(host.Ready());
    for (const Setting& s : settings)
    {
        const ParamID id = FindByTitle(*instance.mController, s.title);
        EXPECT_NE(id, kNoParamId) << s.title;
        instance.mController->setParamNormalized(id, s.value);
        host.Set(id, s.value, 0);
    }
    const int chord[] = {60, 64, 67};
    const int melody[] = {64, 67, 69, 67};
    for (int b = 0; b < kBlocks; ++b)
    {
        if (b == kChordOn)
            for (int key : chord)
                host.NoteOn(key, 0, kVelocity);
        if (b == kChordOff)
            for (int key : chord)
                host.NoteOff(key, 0);
        if (b >= kChordOff && (b - kChordOff) % kMelodyStep == 0)
        {
            const int step = (b - kChordOff) / kMelodyStep;
            if (step > 0)
                host.NoteOff(melody[step - 1], 0);
            host.NoteOn(melody[step], 0, kVelocity);
        }
        EXPECT_EQ(host.Block(kBlock), kResultOk);
    }
    const std::size_t from = static_cast<std::size_t>(kMeasureFrom) * kBlock;
    double sum = 0.0;
    for (std::size_t i = from; i < host.Left().size(); ++i)
        sum += static_cast<double>(host.Left()[i]) * host.Left()[i] + static_cast<double>(host.Right()[i]) * host.Right()[i];
    const double n = 2.0 * static_cast<double>(host.Left().size() - from);
    return Db(std::sqrt(sum / n));
}

double PlayPreset(const std::string& name, const std::vector<Setting>& settings = {})
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    EXPECT_TRUE(instance.Ready());
    if (!instance.Ready())
        return -240.0;
    const std::string chunk = ReadAll(Bank() / name);
    EXPECT_FALSE(chunk.empty()) << "the bundle holds " << name;
    EXPECT_TRUE(Load(instance, name, chunk)) << name << " never became the instance's preset";
    return PlayPhrase(instance, settings);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The fundamental of a held note: the power-weighted mean frequency of the spectrum within a
// semitone of the expected one, so that detuned layers count with their share of the sound.
double Fundamental(const std::vector<float>& s, std::size_t begin, std::size_t length, double expected)
{
    constexpr std::size_t kSize = 1u << 19; // 0.09 Hz bins at 48 kHz
    std::vector<std::complex<double>> buf(kSize);
    for (std::size_t i = 0; i < length && i < kSize && begin + i < s.size(); ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length));
        buf[i] = w * static_cast<double>(s[begin + i]);
    }
    Fft(buf);
    const double step = kRate / static_cast<double>(kSize);
    const auto lo = static_cast<std::size_t>(expected * std::pow(2.0, -1.0 / 12.0) / step);
    const auto hi = static_cast<std::size_t>(expected * std::pow(2.0, 1.0 / 12.0) / step);
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = lo; k <= hi; ++k)
    {
        const double power = std::norm(buf[k]);
        weighted += power * static_cast<double>(k) * step;
        total += power;
    }
    return total > 0.0 ? weighted / total : 0.0;
}


// The level a sound reaches on a held C major chord: the loudest 300 ms (both channels) of a take
// that lasts long enough for its attack, so that a macro that slows the attack is not heard as a
// quieter sound.
double PeakLevel(const std::string& name, const std::vector<Setting>& settings, int heldBlocks)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    EXPECT_TRUE(instance.Ready());
    if (!instance.Ready())
        return -240.0;
    EXPECT_TRUE(Load(instance, name, ReadAll(Bank() / name))) << name << " never became the instance's preset";
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    EXPECT_TRUE(host.Ready());
    for (const Setting& s : settings)
    {
        const ParamID id = FindByTitle(*instance.mController, s.title);
        EXPECT_NE(id, kNoParamId) << s.title;
        instance.mController->setParamNormalized(id, s.value);
        host.Set(id, s.value, 0);
    }
    for (int b = 0; b < kChordOn + heldBlocks; ++b)
    {
        if (b == kChordOn)
            for (int key : {60, 64, 67})
                host.NoteOn(key, 0, kVelocity);
        EXPECT_EQ(host.Block(kBlock), kResultOk);
    }
    const std::vector<float>& left = host.Left();
    const std::vector<float>& right = host.Right();
    const std::size_t window = 30 * kBlock, hop = 10 * kBlock;
    double loudest = 0.0;
    for (std::size_t at = static_cast<std::size_t>(kChordOn) * kBlock; at + window <= left.size(); at += hop)
    {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
        loudest = std::max(loudest, sum / (2.0 * static_cast<double>(window)));
    }
    return Db(std::sqrt(loudest));
}

// How loud a preset plays a C major chord (C4 E4 G4) at velocity 100: the loudest 0.4 s (both
// channels, in steps of 10 ms) of the chord held four seconds and released for one, so that a slow
// attack has arrived and a pluck counts with its strike.
double LoudestChordWindow(const std::string& name)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    EXPECT_TRUE(instance.Ready());
    if (!instance.Ready())
        return -240.0;
    EXPECT_TRUE(Load(instance, name, ReadAll(Bank() / name))) << name << " never became the instance's preset";
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    EXPECT_TRUE(host.Ready());
    constexpr int kHeld = 400, kReleased = 100;
    const int chord[] = {60, 64, 67};
    for (int b = 0; b < kChordOn + kHeld + kReleased; ++b)
    {
        if (b == kChordOn)
            for (int key : chord)
                host.NoteOn(key, 0, kVelocity);
        if (b == kChordOn + kHeld)
            for (int key : chord)
                host.NoteOff(key, 0);
        EXPECT_EQ(host.Block(kBlock), kResultOk);
    }
    const std::vector<float>& left = host.Left();
    const std::vector<float>& right = host.Right();
    const std::size_t window = 40 * kBlock, hop = kBlock;
    double loudest = 0.0;
    for (std::size_t at = static_cast<std::size_t>(kChordOn) * kBlock; at + window <= left.size(); at += hop)
    {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
        loudest = std::max(loudest, sum / (2.0 * static_cast<double>(window)));
    }
    return Db(std::sqrt(loudest));
}

// A held A3 with the settings made before it, measured as the macro test measures a preset.
SolvaneTest::MacroSound::Measures HeldA3(const std::string& name, const std::vector<Setting>& settings)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    EXPECT_TRUE(instance.Ready());
    if (!instance.Ready())
        return {};
    EXPECT_TRUE(Load(instance, name, ReadAll(Bank() / name))) << name << " never became the instance's preset";
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    EXPECT_TRUE(host.Ready());
    for (const Setting& s : settings)
    {
        const ParamID id = FindByTitle(*instance.mController, s.title);
        EXPECT_NE(id, kNoParamId) << s.title;
        instance.mController->setParamNormalized(id, s.value);
        host.Set(id, s.value, 0);
    }
    return SolvaneTest::MacroSound::PlayA3(host, 30, 230, 262);
}
}

TEST(SolvaneFactoryLevels, EveryPresetPlaysThePhraseWithinSixDecibelsOfTheBanksMedian)
{
    using namespace FactoryLevels;
    const std::vector<std::string>& names = PresetNames();
    ASSERT_GE(names.size(), 128u) << "the factory table";
    const auto started = std::chrono::steady_clock::now();
    std::vector<double> levels;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        levels.push_back(PlayPreset(name));
    }
    const double median = Median(levels);
    const auto [lowest, highest] = std::minmax_element(levels.begin(), levels.end());
    std::printf("[ levels   ] median %.1f dBFS, spread %.1f dB (%s %.1f to %s %.1f), %.1f s\n", median,
                *highest - *lowest, names[std::size_t(lowest - levels.begin())].c_str(), *lowest,
                names[std::size_t(highest - levels.begin())].c_str(), *highest,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const double off = levels[i] - median;
        std::printf("[ levels   ] %3zu %-20s %6.1f dBFS %+5.1f dB%s\n", i, names[i].c_str(), levels[i], off,
                    std::fabs(off) > kBound ? "  ✗" : "");
        EXPECT_LE(std::fabs(off), kBound) << names[i] << " at " << levels[i] << " dBFS against the median " << median;
    }
}

// The same bank heard as a player trying chords meets it: each preset's loudest 0.4 s of a held C
// major chord within 6 dB of the bank's median.
TEST(SolvaneFactoryLevels, EveryPresetsLoudestChordIsWithinSixDecibelsOfTheBanksMedian)
{
    using namespace FactoryLevels;
    const std::vector<std::string>& names = PresetNames();
    ASSERT_GE(names.size(), 128u) << "the factory table";
    std::vector<double> levels;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        levels.push_back(LoudestChordWindow(name));
    }
    const double median = Median(levels);
    const auto [lowest, highest] = std::minmax_element(levels.begin(), levels.end());
    std::printf("[ chords   ] median %.1f dBFS, spread %.1f dB (%s %.1f to %s %.1f)\n", median, *highest - *lowest,
                names[std::size_t(lowest - levels.begin())].c_str(), *lowest,
                names[std::size_t(highest - levels.begin())].c_str(), *highest);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const double off = levels[i] - median;
        std::printf("[ chords   ] %3zu %-20s %6.1f dBFS %+5.1f dB%s\n", i, names[i].c_str(), levels[i], off,
                    std::fabs(off) > kBound ? "  ✗" : "");
        EXPECT_LE(std::fabs(off), kBound) << names[i] << " at " << levels[i] << " dBFS against the median " << median;
    }
}

// Each macro at 0 and at 1 against the sound as it loads, on the plain sound in the three modes and
// on factory presets of each mode whose filters, resonance and envelopes the macros move.
TEST(SolvaneFactoryLevels, NoMacroMovesTheLevelMoreThanSixDecibelsAtItsEnds)
{
    using namespace FactoryLevels;
    constexpr int kHeld = 300;     // three seconds
    constexpr int kSlowHeld = 1000; // ten: the presets' own Time macros reach attacks of several seconds
    struct Sound
    {
        const char* preset;
        const char* mode; // "" keeps the preset's own
        double modeValue;
    } sounds[] = {
        {"Init", "S5", 0.0},     {"Init", "VS", 0.5},      {"Init", "S5 + VS", 1.0},     {"Brass Horizon", "", 0.0},
        {"Iron Choir", "", 0.0}, {"Crystal Arp", "", 0.0}, {"Twin Engine Pad", "", 0.0},
    };
    for (const Sound& sound : sounds)
    {
        SCOPED_TRACE(std::string(sound.preset) + " " + sound.mode);
        std::vector<Setting> base;
        if (*sound.mode != 0)
            base.push_back({"Synth Mode", sound.modeValue});
        const double loaded = PeakLevel(sound.preset, base, kHeld);
        ASSERT_GT(loaded, -60.0) << "the sound plays as it loads";
        std::string row;
        for (const SolvaneTest::MacroSound::Macro& macro : SolvaneTest::MacroSound::Macros())
        {
            SCOPED_TRACE(macro.title);
            const int held = std::string(macro.title) == "Time" ? kSlowHeld : kHeld;
            double ends[2] = {0.0, 0.0};
            for (int end = 0; end < 2; ++end)
            {
                std::vector<Setting> settings = base;
                settings.push_back({macro.title, static_cast<double>(end)});
                ends[end] = PeakLevel(sound.preset, settings, held) - loaded;
            }
            EXPECT_LE(std::fabs(ends[0]), kBound) << "at 0 against the sound as it loads";
            EXPECT_LE(std::fabs(ends[1]), kBound) << "at 1 against the sound as it loads";
            char cell[64];
            std::snprintf(cell, sizeof(cell), " | %-10s %+5.1f %+5.1f", macro.title, ends[0], ends[1]);
            row += cell;
        }
        std::printf("[ macros   ] %-16s %-7s %6.1f dBFS%s\n", sound.preset, sound.mode, loaded, row.c_str());
    }
}

// The macro test plays Init only in its own mode; switched to the second instrument, or to both,
// Timbre must still change the spectrum as much as it does on every preset, not only keep its level.
TEST(SolvaneFactoryLevels, TimbreStillChangesTheSpectrumOfInitInTheOtherModes)
{
    using namespace FactoryLevels;
    const SolvaneTest::MacroSound::Macro& timbre = SolvaneTest::MacroSound::Macros()[1];
    ASSERT_STREQ(timbre.title, "Timbre");
    for (const auto& [mode, value] : {std::pair<const char*, double>{"VS", 0.5}, {"S5 + VS", 1.0}})
    {
        SCOPED_TRACE(mode);
        const auto zero = HeldA3("Init", {{"Synth Mode", value}, {timbre.title, 0.0}});
        const auto one = HeldA3("Init", {{"Synth Mode", value}, {timbre.title, 1.0}});
        ASSERT_GT(zero.rms, 1e-3);
        ASSERT_GT(one.rms, 1e-3);
        const double change = timbre.change(one, zero);
        std::printf("[ timbre   ] Init %-7s %.2f dB of band change (least %.2f), level %+.1f dB\n", mode, change, timbre.least,
                    Db(one.rms / zero.rms));
        EXPECT_GE(change, timbre.least) << timbre.quality << " from 0 to 1";
    }
}

// The strings' layers beat around concert pitch: a held A4 is A4, not a detuned neighbour of it.
TEST(SolvaneFactoryLevels, TapeStringsPlaysAHeldA4AtConcertPitch)
{
    using namespace FactoryLevels;
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const std::string name = "Tape Strings";
    ASSERT_TRUE(Load(instance, name, ReadAll(Bank() / name)));
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    ASSERT_TRUE(host.Ready());
    constexpr int kOn = 30, kOff = kOn + 800; // eight seconds, measured over the last seven
    for (int b = 0; b < kOff; ++b)
    {
        if (b == kOn)
            host.NoteOn(69, 0, kVelocity);
        ASSERT_EQ(host.Block(kBlock), kResultOk);
    }
    const std::size_t from = static_cast<std::size_t>(kOn + 100) * kBlock;
    const double hz = Fundamental(host.Left(), from, host.Left().size() - from, 440.0);
    const double cents = 1200.0 * std::log2(hz / 440.0);
    std::printf("[ pitch    ] %s A4: %.2f Hz, %+.1f cents\n", name.c_str(), hz, cents);
    EXPECT_LT(std::fabs(cents), 5.0);
}
#endif
