// The four macros as a host automates them, heard in each synth mode: every macro moves the
// quality it is named after and none of them silences the instrument.
#include "MacroSoundMeasures.h"
#include "SolvanePluginHost.h"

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

namespace MacroSoundModes
{
using namespace SolvaneTest::MacroSound;
constexpr int kNoteOnBlock = 2;      // the settings reach the instrument first
constexpr int kNoteOffBlock = 202;   // a two-second note
constexpr int kBlocks = 262;         // and 0.6 s after it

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
    return PlayA3(host, kNoteOnBlock, kNoteOffBlock, kBlocks);
}
}

TEST(SolvaneMacroSound, EachMacroMovesWhatItNamesInEveryModeAndNeverMutes)
{
    using namespace MacroSoundModes;
    struct Mode
    {
        const char* name;
        double value;
    } modes[] = {{"S5", 0.0}, {"VS", 0.5}, {"S5 + VS", 1.0}};
    for (const Mode& mode : modes)
    {
        SCOPED_TRACE(mode.name);
        const Measures plain = Play({{"Synth Mode", mode.value}});
        ASSERT_GT(plain.rms, 0.01) << "the instrument plays without any macro set";
        std::printf("[ measured ] %-8s no macro: rms %.4f frequency %.0f Hz onset %.3f tail %.3f movement %.4f\n",
                    mode.name, plain.rms, plain.frequency, plain.onset, plain.tail, plain.movement);
        for (const Macro& macro : Macros())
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
