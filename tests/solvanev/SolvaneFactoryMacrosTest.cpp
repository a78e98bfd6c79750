// The factory bank's macros as a host meets them: every preset of the bundle loaded into a fresh
// instance through the host's state, each of the four macros turned to 0 and to 1 with a note held
// each way, and the change of what the macro is named after held to the bounds the default macros
// meet on the plain sound. A preset on which a macro cannot act says why, in the table below; the
// ones marked open are still to be given targets, and leave the list once they reach the bound.
#include "FactoryBankSession.h"
#include "MacroSoundMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(SOLVANE_VST3_BUNDLE) && defined(SOLVANE_FIXTURES_DIR)
namespace FactoryMacros
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;
using namespace SolvaneTest::MacroSound;
using namespace SolvaneTest::FactoryBank;
namespace fs = std::filesystem;

constexpr int kShards = 16;
constexpr int kNoteOnBlock = 30;   // the load and its fade are over
constexpr int kNoteOffBlock = 230; // a two-second note
constexpr int kBlocks = 262;       // and 0.32 s after it
constexpr double kAudible = 1e-3;  // -60 dBFS over the held note

// Macros that cannot act on a preset, with the reason printed in the table.
struct Exemption
{
    const char* preset;
    const char* macro;
    const char* why;
};
const char* const kPluck = "a pluck that has died away before the held note is measured (0.6 s on): the measures hear nothing";
const char* const kEchoes = "a pluck whose measured hold is only its echoes";
const char* const kSine = "a near-sine wave: a filter sweep over its whole range moves its RMS frequency by under 0.05 octave";
const char* const kTriangle = "a lone triangle: opening the filter past the preset's cutoff adds no partials (under 0.2 octave)";
const char* const kOpen = "open: no targets found yet that take it to its bound";
const char* const kWindNoise =
    "filtered noise that only the wheel's LFO sweeps: chorus, detune and the second oscillator leave its level spread to the noise";
const char* const kBrightestWave =
    "a wave brighter than those around it through an open filter: closing the filter darkens it by 0.1 octave, opening it adds 0.02";

const std::vector<Exemption>& Exemptions()
{
    static const std::vector<Exemption> exemptions = {
        {"Pizzicato Glass", "Brightness", kPluck}, {"Pizzicato Glass", "Timbre", kPluck},
        {"Pizzicato Glass", "Time", kPluck},       {"Pizzicato Glass", "Movement", kPluck},
        {"Laser Harp", "Brightness", kPluck},      {"Laser Harp", "Timbre", kPluck},
        {"Laser Harp", "Time", kPluck},            {"Laser Harp", "Movement", kPluck},
        {"Resonant Drip", "Brightness", kEchoes},  {"Resonant Drip", "Time", kEchoes},
        {"Resonant Drip", "Movement", kEchoes},    {"Obsidian Sub", "Brightness", kSine},
        {"Sonar Ping", "Brightness", kSine},       {"Rose Tine", "Brightness", kTriangle},
        {"Lofi Music Box", "Brightness", kTriangle}, {"Marimba Dots", "Brightness", kTriangle},
        {"Wavefold Lead", "Brightness", kBrightestWave}, {"Dust Storm", "Movement", kWindNoise},
        {"Bubble Sequence", "Movement", kWindNoise},
    };
    return exemptions;
}

const char* WhyNot(const std::string& preset, const std::string& macro)
{
    for (const Exemption& e : Exemptions())
        if (preset == e.preset && macro == e.macro)
            return e.why;
    return nullptr;
}

// The "macro" lines of the table: per preset, each macro it drives its own way with its targets.
struct OwnTarget
{
    std::string param;
    double from = 0.0, to = 0.0;
};
struct OwnMacro
{
    std::string preset, macro;
    std::vector<OwnTarget> targets;
};
std::vector<OwnMacro> OwnMacros()
{
    std::vector<OwnMacro> found;
    std::ifstream table(Table());
    std::string line, preset;
    while (std::getline(table, line))
    {
        if (line.rfind("preset ", 0) == 0)
            preset = line.substr(7);
        if (line.rfind("  macro ", 0) != 0)
            continue;
        std::istringstream words(line.substr(8));
        OwnMacro macro{preset, {}, {}};
        words >> macro.macro;
        std::string rest;
        std::getline(words, rest);
        std::istringstream items(rest);
        std::string item;
        while (std::getline(items, item, ','))
        {
            std::istringstream parts(item);
            OwnTarget target;
            std::string range;
            parts >> target.param >> range;
            const auto dash = range.find('-');
            if (dash == std::string::npos)
                continue;
            target.from = std::stod(range.substr(0, dash));
            target.to = std::stod(range.substr(dash + 1));
            macro.targets.push_back(target);
        }
        found.push_back(macro);
    }
    return found;
}

// A value of the instance's state by its parameter's name, or -1 when the state lacks it.
double StateValue(const std::string& state, const std::string& name)
{
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const std::size_t at = state.find(key);
    if (at == std::string::npos)
        return -1.0;
    return std::stod(state.substr(at + key.size(), state.find(' ', at + key.size()) - at - key.size()));
}

// One A3 held for two seconds in a fresh instance that the host gave the preset file as its state,
// the macro set as a host automates it once the preset is in.
Measures Take(const std::string& name, const std::string& chunk, const std::string& macro, double value)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    EXPECT_TRUE(instance.Ready());
    if (!instance.Ready())
        return {};
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate);
    EXPECT_TRUE(host.Ready());
    EXPECT_TRUE(Load(instance, name, chunk)) << name << " never became the instance's preset";
    const ParamID id = FindByTitle(*instance.mController, macro);
    EXPECT_NE(id, kNoParamId) << macro;
    instance.mController->setParamNormalized(id, value);
    host.Set(id, value, 0);
    return PlayA3(host, kNoteOnBlock, kNoteOffBlock, kBlocks);
}
}

class SolvaneFactoryMacros : public ::testing::TestWithParam<int>
{
};

TEST_P(SolvaneFactoryMacros, EveryMacroMovesWhatItNamesOnEveryPreset)
{
    using namespace FactoryMacros;
    const std::vector<std::string>& names = PresetNames();
    ASSERT_GE(names.size(), 128u) << "the factory table";
    std::printf("[ macros   ] %3s %-20s | Brightness       | Timbre           | Time             | Movement (least %.2f, %.2f, %.2f, %.2f; level at 1 against 0)\n", "#",
                "preset", Macros()[0].least, Macros()[1].least, Macros()[2].least, Macros()[3].least);
    for (std::size_t index = static_cast<std::size_t>(GetParam()); index < names.size(); index += kShards)
    {
        const std::string& name = names[index];
        SCOPED_TRACE(name);
        const std::string chunk = ReadAll(Bank() / name);
        ASSERT_FALSE(chunk.empty()) << "the bundle holds " << name;
        std::string row;
        char cell[96];
        for (const Macro& macro : Macros())
        {
            SCOPED_TRACE(macro.title);
            const Measures zero = Take(name, chunk, macro.title, 0.0);
            const Measures one = Take(name, chunk, macro.title, 1.0);
            const char* why = WhyNot(name, macro.title);
            if (why != kPluck)
            {
                EXPECT_GT(zero.rms, kAudible) << "audible with the macro at 0";
                EXPECT_GT(one.rms, kAudible) << "audible with the macro at 1";
            }
            const double change = macro.change(one, zero);
            const bool reaches = change >= macro.least;
            const double level = Db(one.rms / std::max(zero.rms, 1e-12));
            const char* mark = reaches ? "  " : why == kOpen ? "o " : why ? "--" : "✗ ";
            std::snprintf(cell, sizeof(cell), " | %6.2f %s %+4.0f dB", change, mark, level);
            row += cell;
            if (why != kPluck)
            {
                EXPECT_LT(std::fabs(level), 20.0) << "the macro never mutes the preset";
            }
            if (why == kOpen)
            {
                EXPECT_FALSE(reaches) << "marked open but reaches its bound: take it off the list";
            }
            if (why != nullptr)
                std::printf("[ macros   ] %s: %s %s: %s\n", name.c_str(), macro.title,
                            reaches ? "reaches its bound although marked" : "below its bound", why);
            else
                EXPECT_GE(change, macro.least) << macro.quality << " from 0 to 1";
        }
        std::printf("[ macros   ] %3zu %-20s%s\n", index, name.c_str(), row.c_str());
    }
}

// The targets a preset names for a macro come back from the bundle's file through the controller:
// loaded, the preset keeps its own value of each, and the macro at 0 and at 1 takes each to the
// ends of its range (widened to take in the preset's value, as the default macros' are).
TEST(SolvaneFactoryMacroTargets, LoadWithThePresetAndFollowTheirMacro)
{
    using namespace FactoryMacros;
    const std::vector<OwnMacro> own = OwnMacros();
    ASSERT_FALSE(own.empty()) << "presets of the table name macros of their own";
    std::printf("[ macros   ] %zu macros of their own in the bank\n", own.size());
    for (const OwnMacro& macro : own)
    {
        SCOPED_TRACE(macro.preset + ": " + macro.macro);
        ASSERT_FALSE(macro.targets.empty());
        TestHostApplication context;
        SolvaneInstance instance(&context);
        ASSERT_TRUE(instance.Ready());
        ASSERT_TRUE(Load(instance, macro.preset, ReadAll(Bank() / macro.preset)));
        const std::string loaded = GetState(instance);
        const ParamID id = FindByTitle(*instance.mController, macro.macro);
        ASSERT_NE(id, kNoParamId);
        // The macro starts where its first target stands; a later target whose preset value lies
        // inside its range cannot reach the end of it that the macro already sits at.
        const double first = StateValue(loaded, macro.targets[0].param);
        const double start = std::clamp((first - macro.targets[0].from) / (macro.targets[0].to - macro.targets[0].from), 0.0, 1.0);
        for (const double position : {0.0, 1.0})
        {
            instance.mController->setParamNormalized(id, position);
            for (std::size_t k = 0; k < macro.targets.size(); ++k)
            {
                const OwnTarget& target = macro.targets[k];
                SCOPED_TRACE(target.param + " at " + std::to_string(position));
                const double v = StateValue(loaded, target.param);
                ASSERT_GE(v, 0.0) << "the state holds the target";
                const bool rising = target.from <= target.to;
                const double end = position == 0.0 ? target.from : target.to;
                double expected = (position == 0.0) == rising ? std::min(v, end) : std::max(v, end);
                if (k > 0 && std::fabs(start - position) < 1e-4)
                    expected = v;
                double now = -1.0;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                do
                {
                    now = StateValue(GetState(instance), target.param);
                    if (std::fabs(now - expected) < 1e-4)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                } while (std::chrono::steady_clock::now() < until);
                EXPECT_NEAR(now, expected, 1e-4);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SolvaneFactoryMacros, ::testing::Range(0, FactoryMacros::kShards));
#endif
