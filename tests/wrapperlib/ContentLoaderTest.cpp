/*
 * Reads a complete instrument description with its included files and checks the result element by
 * element, then checks that a file is parsed once per process however many loaders ask for it. The
 * first test loads through the fixture's own loader and looks at parameters, item lists, blocks,
 * mappings and the parse context. The second creates loaders of its own, two of them on separate
 * threads, and counts log entries to tell a real parse from a reused result. Description() and the
 * processor registry show the outcome that these loaders share.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionTestSupport.h"
#include "wrapperlib/src/Params/ParamIds.h"

using namespace Velmora::WrapperLib;
using Velmora::MultiThreadLoader;
using SolvaneTest::DescriptionText;
using SolvaneTest::DescriptionLoadTest;
using SolvaneTest::Texts;
using SolvaneTest::Values;

using ContentLoaderFixture = DescriptionLoadTest;

TEST_F(ContentLoaderFixture, ReadsEveryElementOfTheFixture)
{
    const std::string path = CopyFixtures("instrument.xml");
    ASSERT_EQ(Load(path), MultiThreadLoader::kLoaded) << ReadError();
    InstrumentParamDesc& description = Description();

    EXPECT_EQ(description.GetVersion(), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(description.GetVersionText(), "1.2.3-test");
    EXPECT_EQ(mLoader->GetMainProcessorInstanceName(), "Synth");
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->Dump(),
              "ProcessorDescriptor idx0 Type:/opt/engines/testengine.so Name:Synth Id:0\n");

    // Blocks are expanded in depth: an instance gives its own parameters, then those of its nested
    // blocks, before the next instance starts. This order also fixes the parameter ids.
    EXPECT_EQ(VstNames(), (std::vector<std::string>{"Volume", "Wave", "Voices", "Osc1_Shape", "Osc1_Env1_Attack",
                                                    "Osc1_Env2_Attack", "Osc2_Shape", "Osc2_Env1_Attack",
                                                    "Osc2_Env2_Attack", "Lead_Level", "Bass_Level", "Fx1_Type",
                                                    "Fx2_Type"}));

    const ParameterDescriptor& volume = Param("Volume");
    EXPECT_EQ(volume.mDisplayName, "Master Volume");
    EXPECT_EQ(volume.mUnit, "dB");
    EXPECT_EQ(volume.mDescriptionText, "Output level");
    EXPECT_EQ(volume.mEngineParamName, "Volume");
    EXPECT_EQ(volume.mProcessorIndex, 0);
    EXPECT_FALSE(volume.mHasItems);

    // A named list as the only child is shared, not copied.
    const ParameterDescriptor& wave = Param("Wave");
    EXPECT_EQ(Texts(wave), (std::vector<std::string>{"Saw", "Square", "Triangle"}));
    // Same object as the registered list, so a change made to it through one parameter would show
    // in every other user of "Waves".
    EXPECT_EQ(wave.mItemList, mLoader->GetParseContext().mItemLists.at("Waves"));
    EXPECT_EQ(wave.mDefaultValue.GetFloat(), 0.0f);

    const ParameterDescriptor& voices = Param("Voices");
    EXPECT_EQ(voices.GetItemCount(), 8u);
    EXPECT_EQ(Texts(voices).front(), "Voice1");
    EXPECT_EQ(Values(voices).back(), 7);
    // Eight items make the last index 7, so 2/7 is the third item, "Voice3". The reset value
    // follows the default.
    EXPECT_EQ(voices.mDefaultValue.GetFloat(), 2.0f / 7.0f);
    EXPECT_EQ(voices.mResetValue, 2.0f / 7.0f);
    // The same generated run is built once and shared.
    EXPECT_EQ(Param("VoiceLimit").mItemList, voices.mItemList);

    // Blocks: names, display names and engine names of nested instances.
    const ParameterDescriptor& shape = Param("Osc2_Shape");
    EXPECT_EQ(shape.mDisplayName, "Oscillator 2 Shape");
    EXPECT_EQ(shape.mEngineParamName, "OSC2_Wave");
    // "Waves" with one more item cannot be the shared list, so the parameter gets a list of its
    // own, and "Noise" continues the numbering with 3. The check on the two pointers below guards
    // "Wave" against receiving the extra item.
    EXPECT_EQ(Texts(shape), (std::vector<std::string>{"Saw", "Square", "Triangle", "Noise"}));
    EXPECT_EQ(Values(shape), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_NE(shape.mItemList, wave.mItemList);
    const ParameterDescriptor& attack = Param("Osc2_Env1_Attack");
    EXPECT_EQ(attack.mDisplayName, "Oscillator 2 Env1 Attack 1 of 2");
    EXPECT_EQ(attack.mEngineParamName, "Osc2_Env1_Attack");
    EXPECT_EQ(Param("Bass_Level").mDisplayName, "Bass Level");
    EXPECT_EQ(Param("Bass_Level").mUnit, "");

    // The included file's constants, lists and tables.
    EXPECT_EQ(Texts(Param("Fx2_Type")), (std::vector<std::string>{"Chorus", "Delay"}));
    // One table comes from the main file and one from the included file; both are found through
    // the same description.
    EXPECT_NE(description.FindCustomMapping("Curve"), nullptr);
    EXPECT_NE(description.FindCustomMapping("FxCurve"), nullptr);
    EXPECT_EQ(description.FindCustomMapping("FxCurve")->GetMaxValue(), 10.0f);
    EXPECT_EQ(mLoader->GetParseContext().mNumericConstants.at("FX_COUNT"), 2.0);
    // Included files are dropped when the read ends.
    EXPECT_TRUE(mLoader->GetParseContext().mIncludedFiles.empty());

    // Internal group: ids carry bit 31.
    uint32_t id = 0;
    ASSERT_TRUE(description.FindParamIdByName("Hidden", id));
    // The first internal parameter has index 0 and, with bit 31 set, the id 0x80000000. Host and
    // internal parameters are numbered apart, so equal indices do not collide.
    EXPECT_EQ(id, ParamIds::MakeLocalId(0, true));
    EXPECT_FALSE(Param("Hidden").mSendToEngine);
    // A parameter that is not sent to the engine has no engine name either.
    EXPECT_EQ(Param("Hidden").mEngineParamName, "");
    EXPECT_EQ(Values(Param("Mode")), (std::vector<int32_t>{10, 20}));
    // Explicit processor values such as 10 and 20 take the list out of automatic numbering.
    EXPECT_FALSE(Param("Mode").GetItemList().HasAutomaticValues());

    const ParameterDescriptor& versioned = Param("Versioned");
    ASSERT_EQ(versioned.mVersionedMappings.size(), 2u);
    // Versions are compared as three integers, 1.1.0 for the second mapping, and the mappings keep
    // the order shown here.
    EXPECT_EQ(versioned.mVersionedMappings[1].mVersion, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_EQ(versioned.mItemList, mLoader->GetParseContext().mItemLists.at("Notes"));
    EXPECT_EQ(Texts(versioned), (std::vector<std::string>{"Note0", "Note1", "Note2", "Note3"}));
    // Counts parameters with versioned mappings, not the mappings: "Versioned" has two of them and
    // gives one entry.
    EXPECT_EQ(description.GetVersionedMappingDescriptors().size(), 1u);

    std::vector<std::string> instances;
    for (const auto& instance : mLoader->GetBlockInstances())
        instances.push_back(instance.mName + "|" + instance.mDisplayName + "|" + instance.mProcessorName);
    // Each entry is name|display name|processor name. A nested instance carries the outer
    // processor name with the separator already attached, "OSC1_", while blocks without a
    // processor name leave the last field empty.
    EXPECT_EQ(instances, (std::vector<std::string>{
                             "Osc1|Oscillator 1|OSC1", "Osc1_Env1|Oscillator 1 Env1|OSC1_",
                             "Osc1_Env2|Oscillator 1 Env2|OSC1_", "Osc2|Oscillator 2|OSC2",
                             "Osc2_Env1|Oscillator 2 Env1|OSC2_", "Osc2_Env2|Oscillator 2 Env2|OSC2_",
                             "Lead|Lead|", "Bass|Bass|", "Fx1|Fx1|", "Fx2|Fx2|"}));
}

TEST_F(ContentLoaderFixture, ParsesAFileOncePerProcess)
{
    const std::string path = CopyFixtures("instrument.xml");
    // The loader logs this notice when it really parses, so the count tells a parse from a reused
    // result. The path in the text keeps other files out of the count.
    const auto parses = [&] { return mLog.Count("description", CLog::kNotice, "Parsing processor contents file " + path); };
    // Two instances at once, then a third: one parse, one result for all.
    std::vector<uint32_t> results(2);
    {
        // The loaders live in this inner scope and both threads are joined before it ends, so
        // neither is destroyed during a Load. Each thread writes its own element of results, which
        // needs no lock.
        ContentLoader first(0, {});
        ContentLoader second(0, {});
        std::thread a([&] { results[0] = first.Load(path, "host"); });
        std::thread b([&] { results[1] = second.Load(path, "host"); });
        a.join();
        b.join();
    }
    // Created after the first two loaders are gone, so the shared result cannot depend on the
    // loader that did the parsing.
    ContentLoader third(0, {});
    EXPECT_EQ(third.Load(path, "host"), MultiThreadLoader::kLoaded);
    EXPECT_EQ(results, (std::vector<uint32_t>{MultiThreadLoader::kLoaded, MultiThreadLoader::kLoaded}));
    EXPECT_EQ(parses(), 1);
    // A second parse would have tried to register the processor again.
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetCount(), 1u);
    // 13 parameters and the two mandatory controllers of the file, then the reserved ones.
    EXPECT_EQ(Description().GetVstParamCount(), 13u + 2u + 2161u);

    // A failed read is not retried either.
    const std::string broken = Write("broken.xml", "<rootnode version=\"1.0.0\"><vst/></rootnode>");
    ContentLoader fourth(0, {});
    ContentLoader fifth(0, {});
    // Both loaders report the failure, but the single error entry shows that the second one took
    // over the stored result.
    EXPECT_EQ(fourth.Load(broken, ""), MultiThreadLoader::kFailed);
    EXPECT_EQ(fifth.Load(broken, ""), MultiThreadLoader::kFailed);
    EXPECT_EQ(mLog.Count("description", CLog::kError, "[XML] Error on parse file " + broken), 1);
}
