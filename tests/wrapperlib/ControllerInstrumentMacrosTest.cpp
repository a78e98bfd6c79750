// The instrument's own macros, from its description and mapping file in resources/: four
// macros with their default mappings, moved through the edit path, kept through the host state.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
constexpr uint32_t kWidget = 10;

int32_t Stored(TestController& c, uint32_t selector)
{
    int32_t value = -1;
    std::memcpy(&value, c.GetParamInterface(selector)->GetValue()->GetData(), sizeof(value));
    return value;
}

std::string Text(TestController& c, uint32_t id)
{
    const ParamValue* value = c.GetParamInterface(id)->GetValue();
    const char* bytes = static_cast<const char*>(value->GetData());
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value->GetSize())));
}

void Drag(ControllerRig& rig, uint32_t id, float value)
{
    rig.OnMessageThread([&] {
        rig.Controller().BeginEdit(kWidget, id);
        EXPECT_TRUE(rig.Controller().performEdit(kWidget, id, ParamValue::FromFloat(value)));
        rig.Controller().EndEdit(kWidget, id);
    });
}
}

TEST(ControllerInstrumentMacros, FourMacrosStartOnTheirDefaultDestinationsAndDriveThem)
{
    std::string errors;
    {
        LogCapture log;
        ControllerRig probe({}, true);
        if (!probe.Ready())
            for (const std::string& line : log.Lines())
                errors += line + "\n";
    }
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready()) << errors;
    TestController& c = rig.Controller();
    ParamMappingMgr* macros = c.GetParamMappingMgr();
    ASSERT_NE(macros, nullptr);
    ASSERT_TRUE(macros->IsBound());
    const SlotMappings& main = macros->GetSlot(0);
    ASSERT_EQ(main.macroParams.size(), 4u);
    ASSERT_EQ(main.macroNameParams.size(), 4u);
    for (int m = 1; m <= 4; ++m)
    {
        SCOPED_TRACE(m);
        EXPECT_EQ(static_cast<uint32_t>(main.macroParams[std::size_t(m - 1)]), rig.Id("__Macro" + std::to_string(m)));
        const auto family = main.families.find("Macro" + std::to_string(m) + "_Mapped");
        ASSERT_NE(family, main.families.end());
        EXPECT_EQ(family->second.selectorParams.size(), 4u);
        EXPECT_EQ(family->second.envelopes.at(0).xParams.size(), 4u);
    }

    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t vsCutoff = rig.Id("VS_FILTER_CUT");
    const uint32_t brightness = rig.Id("__Macro1");
    EXPECT_EQ(Stored(c, rig.Id("Macro1_Mapped1")), static_cast<int32_t>(cutoff));
    EXPECT_EQ(Stored(c, rig.Id("Macro1_Mapped2")), static_cast<int32_t>(vsCutoff));
    EXPECT_EQ(Stored(c, rig.Id("Macro1_Mapped3")), -1);
    EXPECT_EQ(Text(c, rig.Id("Macro1_Name")), "Brightness");
    EXPECT_EQ(Text(c, rig.Id("Macro4_Name")), "Movement");
    // The ranges start at the description's defaults: every macro starts at 0, its own default,
    // and nothing moved.
    EXPECT_NEAR(rig.Value(cutoff), 0.5f, 1e-5f);
    EXPECT_EQ(rig.Value(vsCutoff), 0.0f);
    for (int m = 1; m <= 4; ++m)
        EXPECT_EQ(rig.Value(rig.Id("__Macro" + std::to_string(m))), 0.0f) << m;

    // The mapping file's ranges: S5 cutoff 0.58 to 0.9 and VS cutoff 0.4 to 0.8, each widened down
    // to take in its default (0.5 and 0).
    for (const auto& [value, expectedCutoff, expectedVsCutoff] :
         {std::tuple{1.0f, 0.9f, 0.8f}, std::tuple{0.5f, 0.7f, 0.4f}, std::tuple{0.0f, 0.5f, 0.0f}})
    {
        Drag(rig, brightness, value);
        EXPECT_NEAR(rig.Value(cutoff), expectedCutoff, 1e-5f) << value;
        EXPECT_NEAR(rig.Value(vsCutoff), expectedVsCutoff, 1e-5f) << value;
    }
}

TEST(ControllerInstrumentMacros, MappingsSurviveTheHostStateIntoANewInstance)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t attack = rig.Id("ATTACK_ENV_VCA");
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t time = rig.Id("__Macro3");
    // A mapping of the user's own: the fourth column of "Time" drives the cutoff.
    rig.OnMessageThread([&] {
        c.GetParamMappingMgr()->AssignMapping(static_cast<int32_t>(time), static_cast<int32_t>(cutoff), 3);
    });
    ASSERT_EQ(Stored(c, rig.Id("Macro3_Mapped4")), static_cast<int32_t>(cutoff));
    ASSERT_EQ(Stored(c, rig.Id("Macro1_Mapped1")), -1) << "the cutoff left Brightness";
    Drag(rig, time, 0.8f);
    const float attackThere = rig.Value(attack);
    const float cutoffThere = rig.Value(cutoff);
    FakeStream saved;
    rig.OnMessageThread([&] { ASSERT_EQ(c.getState(&saved), Steinberg::kResultOk); });

    ControllerRig other({}, true);
    ASSERT_TRUE(other.Ready());
    TestController& d = other.Controller();
    FakeStream stream(saved.mBytes);
    other.OnMessageThread([&] { EXPECT_EQ(d.setState(&stream), Steinberg::kResultOk); });
    other.Flush();
    EXPECT_EQ(Stored(d, other.Id("Macro3_Mapped4")), static_cast<int32_t>(cutoff));
    EXPECT_EQ(Stored(d, other.Id("Macro3_Mapped1")), static_cast<int32_t>(attack));
    EXPECT_EQ(Stored(d, other.Id("Macro1_Mapped1")), -1) << "no default macros over the state's own";
    EXPECT_NEAR(other.Value(attack), attackThere, 1e-5f);
    EXPECT_NEAR(other.Value(cutoff), cutoffThere, 1e-5f);
    // The restored mappings drive: Time at 0 brings both to their lower ends.
    Drag(other, other.Id("__Macro3"), 0.0f);
    EXPECT_LT(other.Value(attack), attackThere);
    EXPECT_LT(other.Value(cutoff), cutoffThere);
}

TEST(ControllerInstrumentMacros, ARestoredInstanceHoldsExactlyTheStateItWasGiven)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    Drag(rig, rig.Id("__Macro1"), 0.8f);
    FakeStream saved;
    rig.OnMessageThread([&] { ASSERT_EQ(c.getState(&saved), Steinberg::kResultOk); });

    ControllerRig other({}, true);
    ASSERT_TRUE(other.Ready());
    TestController& d = other.Controller();
    FakeStream stream(saved.mBytes);
    other.OnMessageThread([&] { EXPECT_EQ(d.setState(&stream), Steinberg::kResultOk); });
    other.Flush();
    // Re-applying the mappings after the load rewrites their mirrors: not a bit may move.
    InstrumentParamDesc& description = c.GetParamDescriptors().GetInstrumentParamDesc(0);
    std::string moved;
    const auto compare = [&](bool internal, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
        {
            const uint32_t id = ParamIds::MakeParamId(0, static_cast<uint32_t>(i), internal);
            // The hardware display is no state: an applied state announces its preset there.
            if (internal && description.GetDescriptor(ParamIds::MakeLocalId(static_cast<uint32_t>(i), true)).mName ==
                                "Hardware Display")
                continue;
            const ParamValue* a = c.GetParamInterface(id)->GetValue();
            const ParamValue* b = d.GetParamInterface(id)->GetValue();
            if (!(*a == *b))
                moved += description.GetDescriptor(ParamIds::MakeLocalId(static_cast<uint32_t>(i), internal)).mName +
                         (a->IsFloat() ? " " + std::to_string(a->GetFloat()) + " -> " + std::to_string(b->GetFloat())
                                       : std::string(" (data)")) +
                         "\n";
        }
    };
    // On the message thread, where the controllers' own timer writes the output level parameters.
    other.OnMessageThread([&] {
        compare(false, description.GetVstDescriptors().size());
        compare(true, description.GetInternalDescriptors().size());
    });
    EXPECT_EQ(moved, "");
}

TEST(ControllerInstrumentMacros, EveryParameterMovedByTheHostComesBackFromTheState)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const Steinberg::int32 count = c.getParameterCount();
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> saved;
    rig.OnMessageThread([&] {
        for (Steinberg::int32 i = 0; i < count; ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            ASSERT_EQ(c.getParameterInfo(i, info), Steinberg::kResultOk);
            if ((info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) == 0)
                continue;
            double value = std::fmod(0.37 + 0.113 * i, 1.0);
            if (info.stepCount > 0)
                value = std::round(value * info.stepCount) / info.stepCount;
            c.setParamNormalized(info.id, value);
        }
        for (Steinberg::int32 i = 0; i < count; ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            c.getParameterInfo(i, info);
            if ((info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0)
                saved.emplace_back(info.id, c.getParamNormalized(info.id));
        }
    });
    FakeStream state;
    rig.OnMessageThread([&] { ASSERT_EQ(c.getState(&state), Steinberg::kResultOk); });
    rig.OnMessageThread([&] {
        for (const auto& [id, value] : saved)
            c.setParamNormalized(id, 1.0 - value);
    });
    FakeStream stream(state.mBytes);
    rig.OnMessageThread([&] { EXPECT_EQ(c.setState(&stream), Steinberg::kResultOk); });
    rig.Flush();
    for (const auto& [id, value] : saved)
        EXPECT_NEAR(c.getParamNormalized(id), value, 1e-6)
            << c.GetParamDescriptors().GetDescriptor(id).mName;
}

// Brightness at 92 %, then one of its first mapping's parameters (S5 cutoff) edited in the macro
// page: undoing and redoing that edit moves the cutoff back and forth, and each time the host
// gets the cutoff's value (the engine plays what the host hands back in process), not only the
// editor's copy. One instance per case: the history joins edits that follow each other closely.
TEST(ControllerInstrumentMacros, UndoAndRedoOfAMappingEditTakeTheDestinationToTheHost)
{
    const struct
    {
        const char* param;
        float change;
    } cases[] = {{"Macro1_Mapped1_Max", -0.15f},    {"Macro1_Mapped1_Min", 0.1f},
                 {"Macro1_Mapped1_Amount", -0.2f},  {"Macro1_Mapped1_CurveY2", -0.3f},
                 {"Macro1_Mapped1_Base", 0.05f}};
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.param);
        ControllerRig rig({}, true);
        ASSERT_TRUE(rig.Ready());
        TestController& c = rig.Controller();
        const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
        const uint32_t param = rig.Id(row.param);
        Drag(rig, rig.Id("__Macro1"), 0.92f);
        pause();
        const float before = rig.Value(cutoff);
        Drag(rig, param, std::clamp(rig.Value(param) + row.change, 0.0f, 1.0f));
        pause();
        const float edited = rig.Value(cutoff);
        ASSERT_GT(std::fabs(edited - before), 0.005f) << "the edit moves the cutoff";

        // The last value the host was given for the cutoff by the step.
        const auto hostCutoff = [&](const std::function<void()>& step) {
            rig.Handler().Clear();
            rig.OnMessageThread(step);
            double last = -1.0;
            for (const auto& call : rig.Handler().Calls())
                if (call.mKind == 'p' && call.mId == cutoff)
                    last = call.mValue;
            return last;
        };
        UndoSystem& undo = c.GetUndoSystem();
        EXPECT_NEAR(hostCutoff([&] { undo.Undo(); }), before, 1e-5);
        EXPECT_NEAR(rig.Value(cutoff), before, 1e-5f);
        EXPECT_NEAR(hostCutoff([&] { undo.Redo(); }), edited, 1e-5);
        EXPECT_NEAR(rig.Value(cutoff), edited, 1e-5f);
    }
}

// A destination of Brightness (the S5 cutoff) turned by hand and the turn undone: Brightness
// moved afterwards takes the cutoff where it would have gone without the turn, not back to the
// turned value (the undo restores the cutoff's base as well as its value); redone, the turn
// holds through the macro's move as the turn itself did.
TEST(ControllerInstrumentMacros, AnUndoneTurnOfAMacrosDestinationStaysUndoneWhenTheMacroMoves)
{
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    // The cutoff after Brightness 0.5 -> 0.8, with the turn in between: none, undone, redone.
    const auto cutoffAfter = [&](int turn) {
        ControllerRig rig({}, true);
        EXPECT_TRUE(rig.Ready());
        const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
        const uint32_t brightness = rig.Id("__Macro1");
        Drag(rig, brightness, 0.5f);
        pause();
        if (turn > 0)
        {
            Drag(rig, cutoff, 0.3f);
            pause();
            rig.OnMessageThread([&] { rig.Controller().GetUndoSystem().Undo(); });
            if (turn > 1)
                rig.OnMessageThread([&] { rig.Controller().GetUndoSystem().Redo(); });
        }
        Drag(rig, brightness, 0.8f);
        return rig.Value(cutoff);
    };
    const float untouched = cutoffAfter(0);
    EXPECT_NEAR(cutoffAfter(1), untouched, 1e-5f);
    EXPECT_LT(cutoffAfter(2), untouched - 0.1f) << "the redone turn lowers the cutoff for good";
}
