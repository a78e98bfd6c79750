// The four macros as a host automates them, heard in each synth mode: every macro moves the
// quality it is named after and none of them silences the instrument.
#include "SolvanePluginHost.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;          // 10 ms
constexpr int kNoteOnBlock = 2;      // the settings reach the instrument first
constexpr int kNoteOffBlock = 202;   // a two-second note
constexpr int kBlocks = 262;         // and 0.6 s after it

std::string Title(const TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

ParamID FindByTitle(IEditController& controller, const std::string& title)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == kResultOk && Title(info.title) == title)
            return info.id;
    }
    return kNoParamId;
}

struct Measures
{
    double rms = 0.0;          // of the held note, after its attack
    double frequency = 0.0;    // the signal's RMS frequency (Hz): rises with its brightness
    double onset = 0.0;        // level of the first 100 ms against the held level: falls as the attack grows
    double tail = 0.0;         // level 10-310 ms after the key is let go against the held level
    double movement = 0.0;     // spread of 20 ms levels over the held note, relative to their mean
    std::vector<double> profile; // dB of the third-octave bands against the whole spectrum
};

double FrameRms(const std::vector<float>& s, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

Measures Measure(const std::vector<float>& s)
{
    Measures m;
    const std::size_t on = kNoteOnBlock * kBlock;
    const std::size_t off = kNoteOffBlock * kBlock;
    const std::size_t held = on + static_cast<std::size_t>(0.6 * kRate);
    m.rms = FrameRms(s, held, off);
    double difference = 0.0;
    for (std::size_t i = held + 1; i < off; ++i)
        difference += (static_cast<double>(s[i]) - s[i - 1]) * (static_cast<double>(s[i]) - s[i - 1]);
    difference = std::sqrt(difference / static_cast<double>(off - held - 1));
    m.frequency = m.rms > 0.0 ? kRate / (2.0 * std::acos(-1.0)) * difference / m.rms : 0.0;
    if (m.rms > 0.0)
    {
        m.onset = FrameRms(s, on, on + static_cast<std::size_t>(0.1 * kRate)) / m.rms;
        m.tail = FrameRms(s, off + static_cast<std::size_t>(0.01 * kRate), off + static_cast<std::size_t>(0.31 * kRate)) /
                 m.rms;
    }
    std::vector<double> levels;
    const std::size_t window = static_cast<std::size_t>(0.02 * kRate);
    for (std::size_t i = held; i + window <= off; i += window)
        levels.push_back(FrameRms(s, i, i + window));
    double mean = 0.0;
    for (double level : levels)
        mean += level;
    mean /= static_cast<double>(levels.size());
    double spread = 0.0;
    for (double level : levels)
        spread += (level - mean) * (level - mean);
    m.movement = mean > 0.0 ? std::sqrt(spread / static_cast<double>(levels.size())) / mean : 0.0;
    // The spectrum's balance: third-octave bands from 100 Hz to 16 kHz, each against the whole.
    // The whole band counts, since an open filter's resonance and the noise act far above the
    // first partials.
    const std::vector<float> heldPart(s.begin() + static_cast<long>(held), s.begin() + static_cast<long>(off));
    const std::vector<double> power = SolvaneTest::PowerSpectrum(heldPart, 4096);
    double total = 0.0;
    for (double p : power)
        total += p;
    const double binHz = kRate / 4096.0;
    for (double lo = 100.0; lo < 16000.0; lo *= std::cbrt(2.0))
    {
        double band = 0.0;
        for (std::size_t k = static_cast<std::size_t>(lo / binHz); k < power.size() && k * binHz < lo * std::cbrt(2.0); ++k)
            band += power[k];
        m.profile.push_back(10.0 * std::log10(std::max(band / std::max(total, 1e-30), 1e-8)));
    }
    return m;
}

// One A3 held for two seconds in a fresh instance, the settings made as a host makes them: the edit
// controller told and the values sent to the processor before the note.
Measures Play(const std::map<std::string, double>& settings)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    EXPECT_TRUE(instance.Ready());
    if (!instance.Ready())
        return {};
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    EXPECT_TRUE(host.Ready());
    for (const auto& [title, value] : settings)
    {
        const ParamID id = FindByTitle(*instance.mController, title);
        EXPECT_NE(id, kNoParamId) << title;
        instance.mController->setParamNormalized(id, value);
        host.Set(id, value, 0);
    }
    for (int b = 0; b < kBlocks; ++b)
    {
        if (b == kNoteOnBlock)
            host.NoteOn(57, 0, 0.8f);
        if (b == kNoteOffBlock)
            host.NoteOff(57, 0);
        EXPECT_EQ(host.Block(kBlock), kResultOk);
    }
    return Measure(host.Left());
}

double Db(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}
}

TEST(SolvaneMacroSound, EachMacroMovesWhatItNamesInEveryModeAndNeverMutes)
{
    struct Mode
    {
        const char* name;
        double value;
    } modes[] = {{"S5", 0.0}, {"VS", 0.5}, {"S5 + VS", 1.0}};
    // What each macro names, as a change from the same mode with the macro at 0: the change at 1
    // must reach the given amount, the change at 0.5 be some, and, for the qualities that grow
    // steadily with their macro, less than that at 1 (beating and the spectrum's balance need not).
    struct Macro
    {
        const char* title;
        const char* quality;
        double (*change)(const Measures& at, const Measures& zero);
        double least;
        bool ordered;
    } macros[] = {
        {"Brightness", "octaves of RMS frequency",
         [](const Measures& m, const Measures& z) { return std::log2(m.frequency / z.frequency); }, 0.3, true},
        {"Timbre", "mean dB change of the spectrum's bands",
         [](const Measures& m, const Measures& z) {
             double sum = 0.0;
             for (std::size_t k = 0; k < m.profile.size(); ++k)
                 sum += std::fabs(m.profile[k] - z.profile[k]);
             return sum / static_cast<double>(m.profile.size());
         },
         2.0, false},
        // Against the same notes with the macro at 0, so that the layers' own beating cancels out.
        {"Time", "octaves of slower onset and longer tail",
         [](const Measures& m, const Measures& z) {
             return std::log2((z.onset + 0.01) / (m.onset + 0.01)) + std::log2((m.tail + 0.01) / (z.tail + 0.01));
         },
         1.0, true},
        {"Movement", "level spread", [](const Measures& m, const Measures& z) { return m.movement - z.movement; },
         0.05, false},
    };
    for (const Mode& mode : modes)
    {
        SCOPED_TRACE(mode.name);
        const Measures plain = Play({{"Synth Mode", mode.value}});
        ASSERT_GT(plain.rms, 0.01) << "the instrument plays without any macro set";
        std::printf("[ measured ] %-8s no macro: rms %.4f frequency %.0f Hz onset %.3f tail %.3f movement %.4f\n",
                    mode.name, plain.rms, plain.frequency, plain.onset, plain.tail, plain.movement);
        for (const Macro& macro : macros)
        {
            SCOPED_TRACE(macro.title);
            std::vector<Measures> sweep;
            for (double value : {0.0, 0.5, 1.0})
            {
                sweep.push_back(Play({{"Synth Mode", mode.value}, {macro.title, value}}));
                const Measures& m = sweep.back();
                std::printf("[ measured ] %-8s %-10s %.1f: rms %.4f (%+.1f dB) frequency %.0f Hz onset %.3f "
                            "tail %.3f movement %.4f\n",
                            mode.name, macro.title, value, m.rms, Db(m.rms / plain.rms), m.frequency, m.onset,
                            m.tail, m.movement);
                EXPECT_LT(std::fabs(Db(m.rms / plain.rms)), 20.0) << "at " << value << ": never muted";
            }
            const double middle = macro.change(sweep[1], sweep[0]);
            const double high = macro.change(sweep[2], sweep[0]);
            std::printf("[ measured ] %-8s %-10s %s: %.3f at 0.5, %.3f at 1\n", mode.name, macro.title, macro.quality,
                        middle, high);
            EXPECT_GE(high, macro.least) << macro.quality << " from 0 to 1";
            EXPECT_GT(middle, 0.0) << macro.quality << " from 0 to 0.5";
            if (macro.ordered)
            {
                EXPECT_LT(middle, high) << macro.quality << " at 0.5 lies between";
            }
        }
    }
}
