#pragma once

// What each of the instrument's four macros is named after, measured on one held note: the
// measures of a take and, per macro, the change between two takes that must reach its bound.

#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace SolvaneTest::MacroSound
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480; // 10 ms

inline std::string Title(const Steinberg::Vst::TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

inline Steinberg::Vst::ParamID FindByTitle(Steinberg::Vst::IEditController& controller, const std::string& title)
{
    for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == Steinberg::kResultOk && Title(info.title) == title)
            return info.id;
    }
    return Steinberg::Vst::kNoParamId;
}

struct Measures
{
    double rms = 0.0;            // of the held note, after its attack
    double frequency = 0.0;      // the signal's RMS frequency (Hz): rises with its brightness
    double onset = 0.0;          // level of the first 100 ms against the held level: falls as the attack grows
    double tail = 0.0;           // level 10-310 ms after the key is let go against the held level
    double movement = 0.0;       // spread of 20 ms levels over the held note, relative to their mean
    std::vector<double> profile; // dB of the third-octave bands against the whole spectrum
};

inline double FrameRms(const std::vector<float>& s, std::size_t begin, std::size_t end)
{
    end = std::min(end, s.size());
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

inline double Db(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// A note that went down at block onBlock and up at offBlock (at least 0.7 s later), with 0.31 s
// rendered after it.
inline Measures Measure(const std::vector<float>& s, int onBlock, int offBlock)
{
    Measures m;
    const std::size_t on = static_cast<std::size_t>(onBlock) * kBlock;
    const std::size_t off = static_cast<std::size_t>(offBlock) * kBlock;
    const std::size_t held = on + static_cast<std::size_t>(0.6 * kRate);
    if (off <= held + 1 || s.size() < off + static_cast<std::size_t>(0.31 * kRate))
        return m;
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
    m.profile = SolvaneTest::ThirdOctaveShares(SolvaneTest::PowerSpectrum(heldPart, 4096), kRate, 4096);
    return m;
}

// A3 held from onBlock to offBlock, the instance rendering blocks in all, measured.
template <class Host>
Measures PlayA3(Host& host, int onBlock, int offBlock, int blocks)
{
    for (int b = 0; b < blocks; ++b)
    {
        if (b == onBlock)
            host.NoteOn(57, 0, 0.8f);
        if (b == offBlock)
            host.NoteOff(57, 0);
        EXPECT_EQ(host.Block(kBlock), Steinberg::kResultOk);
    }
    return Measure(host.Left(), onBlock, offBlock);
}

// What each macro names, as a change from a take with the macro at 0: the change at 1 must reach
// `least`; for the qualities that grow steadily with their macro (`ordered`) a take half way lies
// between (beating and the spectrum's balance need not).
struct Macro
{
    const char* title;
    const char* quality;
    double (*change)(const Measures& at, const Measures& zero);
    double least;
    bool ordered;
};

inline const std::vector<Macro>& Macros()
{
    static const std::vector<Macro> macros = {
        {"Brightness", "octaves of RMS frequency",
         [](const Measures& m, const Measures& z) {
             return m.frequency > 0.0 && z.frequency > 0.0 ? std::log2(m.frequency / z.frequency) : 0.0;
         },
         0.3, true},
        {"Timbre", "mean dB change of the spectrum's bands",
         [](const Measures& m, const Measures& z) {
             if (m.profile.size() != z.profile.size() || m.profile.empty())
                 return 0.0;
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
    return macros;
}
}
