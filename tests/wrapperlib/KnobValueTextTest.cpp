// A value text with its unit, built by the plug-in's editor builder over the plug-in object made
// from the instrument's own description: what a text slider shows for a value is what the host
// shows for it (its value string and its unit), and it follows values the host sets.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// Continuous ones of each unit, lists with and without a unit, one without a unit at all.
const ShownCase kCases[] = {
    {"CUTOFF_FILTER", 0.0, "", "Hz"},
    {"CUTOFF_FILTER", 0.5, "", "Hz"},
    {"CUTOFF_FILTER", 1.0, "", "Hz"},
    {"SPEED_LFO", 0.3, "", "Hz"},
    {"ATTACK_ENV_VCA", 0.2, "", "ms"},
    {"ATTACK_ENV_VCA", 0.9, "", "ms"},
    {"TIME_LEFT_DELAY", 0.5, "", "ms"},
    {"COARSE_TUNE_OSC1", 0.75, "12.0 st", "st"},
    {"COARSE_TUNE_OSC1", 0.5, "0.000 st", "st"},
    {"TUNE_GENERAL", 0.25, "-50.0 %", "%"},
    {"DRY_WET_DELAY", 0.333, "33.3 %", "%"},
    {"WHEEL_LFO_NOISE", 1.0, "100 % noise", "% noise"},
    {"PITCH_BEND_RANGE", 1.0, "12 st", "st"},
    {"PITCH_BEND_RANGE", 0.0, "1 st", "st"},
    {"SYNTH_MODE", 0.5, "Solvane VS", ""},
    {"SAW_OSC1", 1.0, "On", ""},
    {"VOLUME_GENERAL", 0.5, "", ""},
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
                             "SAW_OSC1", "VOLUME_GENERAL"})
    {
        components += std::string("<textslider title=\"") + name + "\" param=\"" + name + "\" display-unit=\"1\" x=\"0\" y=\"" +
                      std::to_string(y) + "\" w=\"120\" h=\"20\"/>";
        components += std::string("<textslider title=\"") + name + ".plain\" param=\"" + name + "\" x=\"130\" y=\"" +
                      std::to_string(y) + "\" w=\"120\" h=\"20\"/>";
        y += 24;
    }
    return "<rootnode><components x=\"0\" y=\"0\" w=\"260\" h=\"300\">" + components + "</components></rootnode>";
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

            // What the host is told for the same value: its string, then its unit.
            Steinberg::Vst::String128 string{};
            ASSERT_EQ(c.getParamStringByValue(id, k.mValue, string), Steinberg::kResultOk);
            Steinberg::Vst::ParameterInfo info{};
            ASSERT_EQ(c.getParameterInfo(static_cast<int32_t>(ParamIds::GetIndex(id)), info), Steinberg::kResultOk);
            const std::string unit = Narrow(info.units);
            EXPECT_EQ(unit, k.mUnit);
            const std::string host = unit.empty() ? Narrow(string) : Narrow(string) + " " + unit;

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
        }
    });
}
