// The instrument's own macros, from its description and mapping file in resources/: four
// macros with their default mappings, moved through the edit path, kept through the host state.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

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
