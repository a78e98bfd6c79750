// A value text with its unit, built by the plug-in's editor builder over the plug-in object made
// from the instrument's own description: what a text slider with "host-value-text" shows for a
// value is what the host shows for it (its value string, unit included), and it follows values
// the host sets; with "display-unit" alone it is the mapped value and the parameter's unit. Every
// continuous parameter of the description reads with few digits and a scaled unit.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace SolvaneTest;
using namespace Velmora;
using namespace Velmora::WrapperLib;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
struct ShownCase
{
    const char* mParam;
    double mValue;    // normalized
    const char* mText; // what a musician reads; empty where the mapping table decides the digits
    const char* mUnit; // the unit the text ends with; empty for none
};

// Continuous parameters whose ranges cross a unit's thousand: the text scales there.
struct ScaledCase
{
    const char* mParam;
    double mValue;
    const char* mUnit;
};

// Continuous ones of each unit, lists with and without a unit, one without a unit at all.
const ShownCase kCases[] = {
    {"CUTOFF_FILTER", 0.0, "", "Hz"},
    {"CUTOFF_FILTER", 0.5, "266 Hz", "Hz"},
    {"CUTOFF_FILTER", 1.0, "", "kHz"},
    {"SPEED_LFO", 0.3, "", "Hz"},
    {"ATTACK_ENV_VCA", 0.2, "", "ms"},
    {"ATTACK_ENV_VCA", 0.0, "1.50 ms", "ms"},
    {"ATTACK_ENV_VCA", 1.0, "", "s"},
    {"TIME_LEFT_DELAY", 0.5, "", "ms"},
    {"COARSE_TUNE_OSC1", 0.75, "+12 st", "st"},
    {"COARSE_TUNE_OSC1", 0.25, "-12 st", "st"},
    {"COARSE_TUNE_OSC1", 0.5, "0 st", "st"},
    // The master tuning in cents from its centre, where the instrument plays in tune.
    {"TUNE_GENERAL", 0.0, "-51.5 cents", "cents"},
    {"TUNE_GENERAL", 0.5, "0 cents", "cents"},
    {"TUNE_GENERAL", 1.0, "+56.3 cents", "cents"},
    {"DRY_WET_DELAY", 0.333, "33.3 %", "%"},
    {"WHEEL_LFO_NOISE", 1.0, "100 % noise", "% noise"},
    {"WHEEL_LFO_NOISE", 0.0, "0 % noise", "% noise"},
    {"PITCH_BEND_RANGE", 1.0, "12 st", "st"},
    {"PITCH_BEND_RANGE", 0.0, "1 st", "st"},
    {"SYNTH_MODE", 0.5, "Solvane VS", ""},
    {"SAW_OSC1", 1.0, "On", ""},
    // The master volume as the level of the gain the engine applies.
    {"VOLUME_GENERAL", 0.0, "-inf dB", "dB"},
    {"VOLUME_GENERAL", 0.5, "-6.02 dB", "dB"},
    {"VOLUME_GENERAL", 0.625, "-2.50 dB", "dB"},
    {"VOLUME_GENERAL", 0.75, "0 dB", "dB"},
    {"VOLUME_GENERAL", 1.0, "+9.54 dB", "dB"},
    {"RATE_CHORUS", 0.5, "0.400 Hz", "Hz"},
    {"RATE_CHORUS", 1.0, "1.00 Hz", "Hz"},
    // Positions on the vector pad and its path, and a macro.
    {"PAD_X", 0.5, "50.0 %", "%"},
    {"PAD_Y", 1.0, "100 %", "%"},
    {"MIXER_ENV_PX3", 0.25, "25.0 %", "%"},
    {"MIXER_ENV_PY0", 0.0, "0 %", "%"},
    {"__Macro1", 1.0, "100 %", "%"},
    {"WIDTH_OSC1", 0.5, "50.0 %", "%"},
    {"MIXER_OSCA", 1.0, "100 %", "%"},
    {"MIXER_NOISE", 0.25, "25.0 %", "%"},
    {"RESONANCE_FILTER", 0.5, "50.0 %", "%"},
    // Key tracking in percent of full tracking (100 % plays in tune), sustains as levels.
    {"KEYB_FILTER", 1.0, "100 %", "%"},
    {"KEYB_FILTER", 0.8, "50.0 %", "%"},
    {"KEYB_FILTER", 0.0, "0 %", "%"},
    {"SUSTAIN_ENV_FILTER", 0.6, "60.0 %", "%"},
    {"SUSTAIN_ENV_VCA", 1.0, "100 %", "%"},
    // The second instrument's 0-99 knob positions: its cutoff in the hertz the filter uses
    // (15.38 Hz times 1.084 per percent), its levels and amounts in percent.
    {"VS_FILTER_CUT", 0.0, "15.4 Hz", "Hz"},
    {"VS_FILTER_CUT", 0.5, "", "Hz"},
    {"VS_FILTER_CUT", 1.0, "49.0 kHz", "kHz"},
    {"VS_FILTER_REZ", 0.5, "50.0 %", "%"},
    {"VS_FILTER_AMOUNT", 1.0, "100 %", "%"},
    {"VS_VCA_VOL", 0.25, "25.0 %", "%"},
    {"NIVEAU_POINT0_ENV1", 0.0, "0 %", "%"},
    {"NIVEAU_POINT3_ENV1", 0.6, "60.0 %", "%"},
    {"NIVEAU_POINT2_ENV2", 1.0, "100 %", "%"},
    // The matrix amounts: a depth in percent, the bipolar lines from -100 % to +100 % with no
    // amount in the middle, as the engine applies 2 x - 1.
    {"MATRIX_AMOUNT1", 0.5, "50.0 %", "%"},
    {"MATRIX_AMOUNT8", 1.0, "100 %", "%"},
    {"MATRIX_AMOUNT3", 0.5, "0 %", "%"},
    {"MATRIX_AMOUNT5", 0.25, "-50.0 %", "%"},
    {"MATRIX_AMOUNT11", 1.0, "100 %", "%"},
    // A wave's name: the one of the 96 steps the engine plays, round(95 x) (47.5 plays 48).
    {"WIDTH_OSC_TABLE1", 0.5, "Pulse 37.5 %", ""},
    {"WIDTH_OSC_TABLE1", 1.0, "Live noise", ""},
    {"WIDTH_OSC_TABLE1", 0.0, "Cosine", ""},
    {"WIDTH_OSC_TABLE1", 0.0100, "Stepped ramp", ""},
    {"WIDTH_OSC_TABLE1", 0.0052, "Cosine", ""},
};

std::string Narrow(const Steinberg::Vst::TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

std::string Document()
{
    std::string components;
    int y = 0;
    for (const char* name : {"CUTOFF_FILTER", "SPEED_LFO", "ATTACK_ENV_VCA", "TIME_LEFT_DELAY", "COARSE_TUNE_OSC1",
                             "TUNE_GENERAL", "DRY_WET_DELAY", "WHEEL_LFO_NOISE", "PITCH_BEND_RANGE", "SYNTH_MODE",
                             "SAW_OSC1", "VOLUME_GENERAL", "WIDTH_OSC1", "MIXER_OSCA", "MIXER_NOISE",
                             "RESONANCE_FILTER", "KEYB_FILTER", "SUSTAIN_ENV_FILTER", "SUSTAIN_ENV_VCA", "VS_FILTER_CUT",
                             "VS_FILTER_REZ", "VS_FILTER_AMOUNT", "VS_VCA_VOL", "NIVEAU_POINT0_ENV1", "NIVEAU_POINT3_ENV1",
                             "NIVEAU_POINT2_ENV2", "WIDTH_OSC_TABLE1", "MATRIX_AMOUNT1", "RATE_CHORUS", "PAD_X", "PAD_Y",
                             "MIXER_ENV_PX3", "MIXER_ENV_PY0", "__Macro1",
                             "MATRIX_AMOUNT8", "MATRIX_AMOUNT3", "MATRIX_AMOUNT5", "MATRIX_AMOUNT11"})
    {
        components += std::string("<textslider title=\"") + name + "\" param=\"" + name +
                      "\" display-unit=\"1\" host-value-text=\"1\" x=\"0\" y=\"" + std::to_string(y) +
                      "\" w=\"120\" h=\"20\"/>";
        components += std::string("<textslider title=\"") + name + ".plain\" param=\"" + name + "\" x=\"130\" y=\"" +
                      std::to_string(y) + "\" w=\"120\" h=\"20\"/>";
        components += std::string("<textslider title=\"") + name + ".unit\" param=\"" + name +
                      "\" display-unit=\"1\" x=\"260\" y=\"" + std::to_string(y) + "\" w=\"120\" h=\"20\"/>";
        y += 24;
    }
    return "<rootnode><components x=\"0\" y=\"0\" w=\"390\" h=\"900\">" + components + "</components></rootnode>";
}
}

TEST(KnobValueText, ShowsTheHostsTextWithItsUnitForTheShippedDescription)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    TempDir dir;
    const std::string path = (dir / "Units_gui.xml").string();
    std::ofstream(path) << Document();

    rig.OnMessageThread([&] {
        DUI::SmartComponent root("View Component");
        ZirovUIBuilder builder(&c, &c.GetParamDescriptors(), c.GetParamMappingMgr(), 0, nullptr, &c.GetMidiConfig(),
                               &root);
        ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetErrorText();
        for (const ShownCase& k : kCases)
        {
            SCOPED_TRACE(std::string(k.mParam) + " at " + std::to_string(k.mValue));
            const uint32_t id = rig.Id(k.mParam);
            ASSERT_NE(id, ParamIds::kNoParam);
            ASSERT_EQ(c.setParamNormalized(id, k.mValue), Steinberg::kResultOk);
            auto* slider = dynamic_cast<DUI::SmartComponent*>(builder.GetComponent(k.mParam));
            auto* plain = dynamic_cast<DUI::SmartComponent*>(builder.GetComponent(std::string(k.mParam) + ".plain"));
            ASSERT_NE(slider, nullptr);
            ASSERT_NE(plain, nullptr);

            // What the host is told for the same value: its string, the unit in it (it changes with
            // the value: Hz or kHz), so no separate unit is given.
            Steinberg::Vst::String128 string{};
            ASSERT_EQ(c.getParamStringByValue(id, k.mValue, string), Steinberg::kResultOk);
            Steinberg::Vst::ParameterInfo info{};
            ASSERT_EQ(c.getParameterInfo(static_cast<int32_t>(ParamIds::GetIndex(id)), info), Steinberg::kResultOk);
            EXPECT_EQ(Narrow(info.units), "");
            const std::string host = Narrow(string);
            if (*k.mUnit != 0)
            {
                EXPECT_TRUE(host.ends_with(std::string(" ") + k.mUnit)) << host;
            }

            EXPECT_EQ(slider->GetText(), host);
            if (*k.mText != 0)
            {
                EXPECT_EQ(slider->GetText(), k.mText);
            }
            // Without "display-unit" the text is the number alone, as before.
            if (*k.mUnit != 0)
            {
                EXPECT_EQ(plain->GetText().find(k.mUnit), std::string::npos) << plain->GetText();
            }
            // "display-unit" alone: that number at the mapping's display precision, then the
            // parameter's own unit, never scaled (Hz stays Hz).
            auto* unit = dynamic_cast<DUI::SmartComponent*>(builder.GetComponent(std::string(k.mParam) + ".unit"));
            ASSERT_NE(unit, nullptr);
            const std::string shown = k.mUnit;
            const std::string own = shown == "kHz" ? "Hz" : (shown == "s" ? "ms" : shown);
            // A level's plain value is a gain: in dB it only ever reads as the host reads it.
            if (own == "dB")
                EXPECT_EQ(unit->GetText(), host);
            else
                EXPECT_EQ(unit->GetText(), own.empty() ? plain->GetText() : plain->GetText() + " " + own);
        }
    });
}

namespace
{
// The digits of a value text before its unit: few of them, never a zero written with decimals.
void ExpectReadable(const std::string& text, const std::string& where)
{
    // Silence has no finite level.
    if (text == "-inf dB")
        return;
    // [sign] digits [. digits] [blank unit]
    std::size_t at = 0;
    const bool signed_ = at < text.size() && (text[at] == '-' || text[at] == '+');
    at += signed_ ? 1 : 0;
    const auto digitsFrom = [&text](std::size_t from) {
        std::size_t to = from;
        while (to < text.size() && std::isdigit(static_cast<unsigned char>(text[to])))
            ++to;
        return to;
    };
    std::size_t end = digitsFrom(at);
    ASSERT_GT(end, at) << where << ": no number: " << text;
    const std::string whole = text.substr(at, end - at);
    std::string decimals;
    if (end < text.size() && text[end] == '.')
    {
        const std::size_t after = digitsFrom(end + 1);
        ASSERT_GT(after, end + 1) << where << ": " << text;
        decimals = text.substr(end + 1, after - end - 1);
        end = after;
    }
    std::string unit;
    if (end < text.size())
    {
        ASSERT_EQ(text[end], ' ') << where << ": " << text;
        unit = text.substr(end + 1);
        ASSERT_FALSE(unit.empty()) << where << ": " << text;
    }
    std::string significant = whole + decimals;
    significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
    if (!decimals.empty())
    {
        EXPECT_LE(significant.size(), 3u) << where << ": " << text;
    }
    EXPECT_FALSE(significant.empty() && !decimals.empty()) << where << ": a zero with decimals: " << text;
    EXPECT_FALSE(significant.empty() && signed_) << where << ": a signed zero: " << text;
    const double magnitude = std::stod(whole + (decimals.empty() ? "" : "." + decimals));
    if (unit == "Hz" || unit == "ms")
    {
        EXPECT_LT(magnitude, 1000.0) << where << ": not scaled: " << text;
    }
    if (unit.starts_with("%"))
    {
        EXPECT_LE(decimals.size(), 1u) << where << ": " << text;
    }
}
}

// Each continuous parameter of the shipped description, across its range: the host's text has
// at most three significant digits, a zero reads "0", Hz from a thousand read kHz and ms read s,
// percentages keep one decimal at most.
TEST(KnobValueText, EveryContinuousParameterOfTheDescriptionReadsWithItsUnit)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    int checked = 0;
    int withUnit = 0;
    int named = 0;
    std::set<std::string> unitless;
    for (int32_t index = 0; index < c.getParameterCount(); ++index)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(c.getParameterInfo(index, info), Steinberg::kResultOk);
        if (info.stepCount != 0)
            continue;
        const std::string name = Narrow(info.title);
        // The instrument's own automatable values; the shell's hidden helpers have no unit to read.
        const bool instrument = (info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0 &&
                                (info.flags & Steinberg::Vst::ParameterInfo::kIsHidden) == 0;
        // A wave reads as its name at every step, and the name sets it back.
        if (name.ends_with(" Wave") && name.starts_with("VS Osc "))
        {
            for (int step = 0; step <= 95; ++step)
            {
                Steinberg::Vst::String128 string{};
                ASSERT_EQ(c.getParamStringByValue(info.id, step / 95.0, string), Steinberg::kResultOk);
                EXPECT_FALSE(Narrow(string).empty() || std::isdigit(static_cast<unsigned char>(string[0])))
                    << name << " step " << step << ": " << Narrow(string);
                Steinberg::Vst::ParamValue back = -1.0;
                ASSERT_EQ(c.getParamValueByString(info.id, string, back), Steinberg::kResultOk) << Narrow(string);
                EXPECT_NEAR(back, step / 95.0, 1e-9) << Narrow(string);
            }
            ++named;
            continue;
        }
        bool unit = false;
        for (int step = 0; step <= 16; ++step)
        {
            const double value = step / 16.0;
            Steinberg::Vst::String128 string{};
            ASSERT_EQ(c.getParamStringByValue(info.id, value, string), Steinberg::kResultOk);
            const std::string text = Narrow(string);
            ExpectReadable(text, name + " at " + std::to_string(value));
            unit = unit || text.find(' ') != std::string::npos;
            ++checked;
        }
        withUnit += unit ? 1 : 0;
        if (!unit && instrument)
            unitless.insert(name);
    }
    // The description's continuous parameters with a unit: Hz, ms, %, semitones, cents, dB.
    EXPECT_GT(withUnit, 40);
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(named, 4);
    // Every value a host automates reads with its unit (the host's own controllers and triggers
    // are not automated).
    EXPECT_TRUE(unitless.empty()) << ::testing::PrintToString(unitless);
}
