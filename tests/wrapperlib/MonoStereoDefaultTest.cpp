// Controller message 4: the mono or mono-to-stereo default preset, unless a host state was read.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace SolvaneTest;
using Velmora::WrapperLib::ParamValue;
using Velmora::WrapperLib::PostMessageToMessageQueue;

TEST(MonoStereoDefault, OnlyTheTwoValuesLoadAndAHostStateWins)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const auto message = [&](float value) {
        rig.OnMessageThread([&] {
            c.HandleControllerMessage(PostMessageToMessageQueue::kLoadMonoStereoDefaultPreset, 0, -1,
                                      ParamValue::FromFloat(value));
        });
    };
    message(0.7f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.0f) << "an unknown value loads nothing";
    message(1.0f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 1.0f);
    message(0.5f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.5f);
    // A data value is no choice either.
    rig.OnMessageThread([&] {
        ParamValue data;
        data.SetData("x", 1);
        c.HandleControllerMessage(PostMessageToMessageQueue::kLoadMonoStereoDefaultPreset, 0, -1, data);
    });
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.5f);

    // Once the host's own state is read, the message changes nothing.
    FakeStream saved;
    ASSERT_EQ(c.getState(&saved), Steinberg::kResultOk);
    FakeStream restored(saved.mBytes);
    ASSERT_EQ(c.setState(&restored), Steinberg::kResultOk);
    ASSERT_TRUE(c.IsStateLoaded());
    message(1.0f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.5f);
}

namespace
{
// The factory "Init" as a default preset of one variant folder, told apart by its cutoff.
void WriteDefault(const std::filesystem::path& presets, const std::string& variant, float cutoff)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(SOLVANE_FACTORY_PRESETS) / "Solvane V3/Factory/Factory/Init";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << source;
    Velmora::VeziVarozedOra::PresetData record;
    Velmora::VeziVarozedOra::PresetData::LoadFromStream(record, in);
    record.mId.mName = variant;
    record.mValues["CUTOFF_FILTER"] = cutoff;
    const fs::path file = presets / "Solvane V3" / "Factory" / variant / variant;
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(Velmora::VeziVarozedOra::PresetData::WritePresetFile(file.string(), record)) << file;
}
}

TEST(MonoStereoDefault, EachValueLoadsItsVariantFromTheFactoryPresets)
{
    namespace fs = std::filesystem;
    fs::path presets;
    {
        // The presets folder sits beside the resources, and is looked for when an instance starts.
        ControllerRig first;
        presets = first.Folder() / "preset";
    }
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, float>> variants; // the variant folders present
        float value;                                         // the message's value
        float cutoff;                                        // the cutoff afterwards; -1: unchanged
    };
    const Case cases[] = {
        {"mono", {{"Mono", 0.1f}, {"Factory", 0.4f}}, 1.0f, 0.1f},
        {"mono missing: factory", {{"Factory", 0.4f}}, 1.0f, 0.4f},
        {"mono to stereo", {{"MonoToStereo", 0.2f}, {"Stereo", 0.3f}, {"Factory", 0.4f}}, 0.5f, 0.2f},
        {"mono to stereo missing: stereo, then factory over it", {{"Stereo", 0.3f}, {"Factory", 0.4f}}, 0.5f, 0.4f},
        {"mono to stereo missing, no factory: stereo", {{"Stereo", 0.3f}}, 0.5f, 0.3f},
        {"an unknown value", {{"Mono", 0.1f}, {"Factory", 0.4f}}, 0.7f, -1.0f},
    };
    for (const Case& c : cases)
    {
        std::error_code error;
        fs::remove_all(presets, error);
        for (const auto& [variant, cutoff] : c.variants)
            WriteDefault(presets, variant, cutoff);
        // As the shipped folder has it: the featured list names the factory default only, so the
        // other variants come from their folders.
        fs::create_directories(presets / "Solvane V3");
        std::ofstream(presets / "Solvane V3" / "presets.featured.xml")
            << "<featured><item path=\"Solvane V3/Factory/Factory/Factory\"/></featured>";
        ControllerRig rig;
        ASSERT_TRUE(rig.Ready()) << c.name;
        const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
        const float before = rig.Value(cutoff);
        rig.OnMessageThread([&] {
            rig.Controller().HandleControllerMessage(PostMessageToMessageQueue::kLoadMonoStereoDefaultPreset, 0, -1,
                                                     ParamValue::FromFloat(c.value));
        });
        if (c.cutoff < 0.0f)
            EXPECT_EQ(rig.Value(cutoff), before) << c.name;
        else
            EXPECT_NEAR(rig.Value(cutoff), c.cutoff, 1e-6f) << c.name;
    }
    std::error_code error;
    fs::remove_all(presets, error);
}
