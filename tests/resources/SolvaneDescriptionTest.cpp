// The instrument's own description file, read by the real loader and held against the engine:
// every engine parameter must be reachable under its engine name, discrete parameters must list
// the engine's steps, and every default must be what the engine's own program starts with.

#include "SolvaneResources.h"
#include "engine/RecordingParameterTarget.h"
#include "engine/src/params/CParameterDispatch.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/params/ParameterLaws.h"
#include "engine/src/params/ParameterTable.h"
#include "engine/src/program/ProgramRecord.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Velmora;
using namespace Velmora::WrapperLib;
namespace Engine = Velmora::Processor;
using Engine::ParameterRow;
using Engine::ParameterTable;
using SolvaneTest::SolvaneResources;

// The description is read once per process, as the plug-in reads it.
class SolvaneDescription : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SolvaneResources::Loaded()) << SolvaneResources::Loader().GetReadError();
        mDescription = SolvaneResources::Description();
        ASSERT_NE(mDescription, nullptr);
    }

    static std::vector<const ParameterDescriptor*> FileParameters() { return SolvaneResources::FileParameters(); }
    static std::vector<const ParameterDescriptor*> Declaring(const std::string& engineName)
    {
        return SolvaneResources::Declaring(engineName);
    }
    static bool IsInternal(const ParameterDescriptor* descriptor) { return SolvaneResources::IsInternal(descriptor); }

    const InstrumentParamDesc* mDescription = nullptr;
};

float EngineValueOf(const ParameterDescriptor& descriptor, float normalized)
{
    return SolvaneResources::EngineValueOf(descriptor, normalized);
}

// One engine parameter layer over a program record, recording what it applies to the engine.
struct EngineProbe
{
    explicit EngineProbe(const Engine::ProgramRecord& program) : mRecord(program) {}

    Engine::ProgramRecord mRecord;
    Engine::Testing::RecordingParameterTarget mTarget;
    Engine::CParameterDispatch mDispatch{mRecord, mTarget};
};

// The engine's default program as it plays: written by the reset and applied once, which turns
// stored values into what the parameter layer makes of them.
Engine::ProgramRecord DefaultProgram()
{
    Engine::ProgramRecord record{};
    record.ResetProgram();
    EngineProbe probe(record);
    probe.mDispatch.ApplyProgram();
    return probe.mRecord;
}

bool SameCalls(const std::vector<Engine::Testing::RecordingParameterTarget::Call>& a,
               const std::vector<Engine::Testing::RecordingParameterTarget::Call>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.mName == y.mName && x.mArgs == y.mArgs; });
}

TEST_F(SolvaneDescription, LoadsWithTheRealLoader)
{
    EXPECT_EQ(SolvaneResources::Loader().GetReadError(), "");
    EXPECT_EQ(SolvaneResources::Loader().GetMainProcessorInstanceName(), "SolvaneV");
    const ProcessorDescriptor& engine = ProcessorDescriptors::GetInstance()->GetDescriptor("SolvaneV");
    EXPECT_EQ(engine.mProcessorId, 0);
    // Found through the resource search list wherever the plug-in is installed.
    EXPECT_EQ(engine.mLibraryPath, "./solvanevProcessor.so");
    EXPECT_NE(mDescription->GetFirstMIDICCHelperVstIndex(), 0xFFFFFFFFu);
}

TEST_F(SolvaneDescription, EveryEngineParameterIsReachableUnderItsEngineName)
{
    for (int id = 0; id < Engine::Param::kCount; ++id)
    {
        const std::string name = ParameterTable::Name(id);
        const auto declaring = Declaring(name);
        EXPECT_FALSE(declaring.empty()) << name << " (id " << id << ") is not declared";
        for (const ParameterDescriptor* descriptor : declaring)
            EXPECT_EQ(descriptor->mProcessorIndex, 0) << descriptor->mName;
    }
}

TEST_F(SolvaneDescription, EveryTransmittedParameterNamesAnEngineParameter)
{
    // The engine host refuses to bind a file parameter whose engine name the engine lacks.
    for (const ParameterDescriptor* descriptor : FileParameters())
    {
        if (descriptor->mSendToEngine)
        {
            EXPECT_GE(ParameterTable::IdOf(descriptor->mEngineParamName.c_str()), 0)
                << descriptor->mName << " sends \"" << descriptor->mEngineParamName << "\"";
        }
    }
}

TEST_F(SolvaneDescription, ParametersNamedAfterTheEngineCarryThatName)
{
    // A parameter whose name is an engine name is that engine parameter, not another one.
    for (const ParameterDescriptor* descriptor : FileParameters())
    {
        if (ParameterTable::IdOf(descriptor->mName.c_str()) >= 0)
        {
            EXPECT_EQ(descriptor->mEngineParamName, descriptor->mName);
        }
    }
}

TEST_F(SolvaneDescription, DiscreteParametersListTheEngineSteps)
{
    for (int id = 0; id < Engine::Param::kCount; ++id)
    {
        const ParameterRow& row = *ParameterTable::Row(id);
        for (const ParameterDescriptor* descriptor : Declaring(row.mName))
        {
            SCOPED_TRACE(descriptor->mName);
            if (row.mSteps > 0)
            {
                ASSERT_TRUE(descriptor->mHasItems);
                EXPECT_EQ(descriptor->GetItemCount(), row.mSteps);
            }
            if (descriptor->mHasItems)
            {
                // Item k must reach the engine as step k: engine values 0 .. n - 1 in order.
                const auto& values = descriptor->GetItemList().GetProcessorValues();
                ASSERT_GE(values.size(), 2u);
                for (std::size_t k = 0; k < values.size(); ++k)
                    EXPECT_EQ(values[k], static_cast<int32_t>(k));
            }
        }
    }
}

TEST_F(SolvaneDescription, RawEngineValuesTravelThroughInternalFloats)
{
    // Matrix masks and parameter ids are numbers outside 0 .. 1: only an internal float
    // parameter carries them to the engine unchanged.
    for (int id = 0; id < Engine::Param::kCount; ++id)
    {
        const ParameterRow& row = *ParameterTable::Row(id);
        if (row.mKind != ParameterRow::Kind::Mask && row.mKind != ParameterRow::Kind::ParameterIdValue)
            continue;
        for (const ParameterDescriptor* descriptor : Declaring(row.mName))
        {
            EXPECT_TRUE(IsInternal(descriptor)) << descriptor->mName;
            EXPECT_FALSE(descriptor->mHasItems) << descriptor->mName;
            EXPECT_TRUE(descriptor->mDefaultValue.IsFloat()) << descriptor->mName;
        }
    }
}

TEST_F(SolvaneDescription, DefaultsAreTheEngineProgramDefaults)
{
    const Engine::ProgramRecord program = DefaultProgram();
    for (int id = 0; id < Engine::Param::kCount; ++id)
    {
        const ParameterRow& row = *ParameterTable::Row(id);
        if (SolvaneResources::DataOutputs().count(row.mName) != 0)
            continue;
        EngineProbe reference(program);
        float engineDefault = 0.0f;
        ASSERT_TRUE(reference.mDispatch.GetParameter(id, engineDefault)) << row.mName;
        // Per-voice pans take effect only in per-voice mode; compare them there.
        const bool perVoicePan = id >= Engine::Param::VS_VCA_PAN1 && id <= Engine::Param::VS_VCA_PAN32;
        if (perVoicePan)
            reference.mDispatch.SetParameter(Engine::Param::VS_VCA_VOICE, 1.0f);
        const Engine::ProgramRecord context = reference.mRecord;

        for (const ParameterDescriptor* descriptor : Declaring(row.mName))
        {
            SCOPED_TRACE(descriptor->mName);
            ASSERT_TRUE(descriptor->mDefaultValue.IsFloat());
            const float ours = EngineValueOf(*descriptor, descriptor->mDefaultValue.GetFloat());

            EngineProbe fromEngine(context);
            EngineProbe fromFile(context);
            fromEngine.mDispatch.SetParameter(id, engineDefault);
            fromFile.mDispatch.SetParameter(id, ours);
            // The same program, or (for a list over a continuous engine parameter) the same
            // values applied to the engine.
            const bool sameProgram = std::memcmp(&fromEngine.mRecord, &fromFile.mRecord, sizeof(program)) == 0;
            const bool sameApplied = !fromEngine.mTarget.Calls().empty() &&
                                     SameCalls(fromEngine.mTarget.Calls(), fromFile.mTarget.Calls());
            EXPECT_TRUE(sameProgram || sameApplied)
                << "engine default " << engineDefault << ", the file sends " << ours;
        }
    }
}

TEST_F(SolvaneDescription, EngineDataOutputsAreDataParametersOfTheirSize)
{
    // The parameters that receive the engine's data must hold exactly that much.
    for (const auto& [name, size] : SolvaneResources::DataOutputs())
    {
        const auto declaring = Declaring(name);
        ASSERT_EQ(declaring.size(), 1u) << name;
        const ParameterDescriptor& descriptor = *declaring.front();
        EXPECT_TRUE(IsInternal(&descriptor)) << name;
        EXPECT_FALSE(descriptor.mDefaultValue.IsFloat()) << name;
        EXPECT_EQ(descriptor.mDefaultValue.GetSize(), size) << name;
        // Never sent back to the engine on a load, never saved, and dropped rather than
        // allocated on the audio thread when the message pool is full.
        EXPECT_TRUE(descriptor.HasFlag(ParameterDescriptor::kIgnoreOnLoad)) << name;
        EXPECT_FALSE(descriptor.HasFlag(ParameterDescriptor::kSavedInPreset)) << name;
        EXPECT_TRUE(descriptor.mMayLoseEngineMessages) << name;
    }
}

TEST_F(SolvaneDescription, ItemNamesSayWhatTheEngineDoes)
{
    // Voice counts and bend ranges are numbers the engine computes; their item texts must be
    // those numbers.
    const auto voices = Declaring("NBR_VOICES");
    ASSERT_EQ(voices.size(), 1u);
    const auto& voiceTexts = voices.front()->GetItemList().GetItemTexts();
    for (std::size_t step = 0; step < voiceTexts.size(); ++step)
        EXPECT_EQ(voiceTexts[step], std::to_string(Engine::ParameterLaws::VoiceCountForStep(static_cast<int>(step))));

    const auto bend = Declaring("PITCH_BEND_RANGE");
    ASSERT_EQ(bend.size(), 1u);
    const ParameterDescriptor& range = *bend.front();
    const auto& bendTexts = range.GetItemList().GetItemTexts();
    for (std::size_t k = 0; k < bendTexts.size(); ++k)
    {
        const float sent = EngineValueOf(range, static_cast<float>(k) / static_cast<float>(bendTexts.size() - 1));
        EXPECT_EQ(bendTexts[k], std::to_string(static_cast<int>(Engine::ParameterLaws::PitchBendSemitones(sent))));
    }
}

TEST_F(SolvaneDescription, HostControllersReachTheirEngineParameters)
{
    // The host's MIDI controllers arrive as these reserved names; each must drive the engine
    // parameter that plays that controller.
    const std::map<std::string, std::string> controllers = {{"VST3_PitchBend", "PITCH_WHEEL_CONTROL"},
                                                            {"VST3_AfterTouch", "AFTERTOUCH_CONTROL"},
                                                            {"VST3_CtrlModWheel", "MODULATION_WHEEL_CONTROL"},
                                                            {"VST3_CtrlSustainOnOff", "FOOT_WHEEL_CONTROL"},
                                                            {"VST3_CtrlAllNotesOff", "ALL_NOTES_OFF"},
                                                            {"VST3_CtrlAllSoundsOff", "ALL_NOTES_OFF"}};
    for (const auto& [controller, engineName] : controllers)
    {
        uint32_t localId = 0;
        ASSERT_TRUE(mDescription->FindParamIdByName(controller, localId)) << controller;
        const ParameterDescriptor& descriptor = mDescription->GetDescriptor(localId);
        EXPECT_EQ(descriptor.mEngineParamName, engineName) << controller;
        // A wheel or a pedal is a performance gesture, not part of the sound.
        EXPECT_FALSE(descriptor.HasFlag(ParameterDescriptor::kSavedInPreset)) << controller;
    }
}
}

// The macro page and the message line name a mapping's parameters by their display names: each
// reads as the macro, the destination and the part of it, never as the internal name.
TEST_F(SolvaneDescription, MappingParametersHaveTheNamesTheMacroPageShows)
{
    const std::map<std::string, std::string> named = {
        {"Macro1_Mapped1_Max", "Macro 1 Destination 1 Max"},
        {"Macro1_Mapped1_Min", "Macro 1 Destination 1 Min"},
        {"Macro3_Mapped2", "Macro 3 Destination 2"},
        {"Macro2_Name", "Macro 2 Name"},
        {"Macro4_Mapped4_CurveY4", "Macro 4 Destination 4 Curve Point 4 Level"},
        {"Macro2_Mapped3_CurveX1", "Macro 2 Destination 3 Curve Point 1 Position"},
        {"Macro1_Mapped2_CurveSteps", "Macro 1 Destination 2 Curve Points"}};
    constexpr uint32_t kMappingRoles =
        ParameterDescriptor::kIsMappingParam | ParameterDescriptor::kIsMappingAmount |
        ParameterDescriptor::kIsMappingEnvelopeAmount | ParameterDescriptor::kIsMappingBaseValue |
        ParameterDescriptor::kIsMappingTotalValue | ParameterDescriptor::kIsMappingMinimum |
        ParameterDescriptor::kIsMappingMaximum | ParameterDescriptor::kIsMacroName;
    std::size_t seen = 0;
    std::size_t checked = 0;
    for (const ParameterDescriptor* descriptor : FileParameters())
    {
        if (!descriptor->HasMappingRole(kMappingRoles))
            continue;
        ++seen;
        const std::string& shown = descriptor->mDisplayName;
        EXPECT_EQ(shown.find('_'), std::string::npos) << descriptor->mName << " shows as \"" << shown << "\"";
        EXPECT_EQ(shown.rfind("Macro ", 0), 0u) << descriptor->mName << " shows as \"" << shown << "\"";
        if (const auto it = named.find(descriptor->mName); it != named.end())
        {
            EXPECT_EQ(shown, it->second);
            ++checked;
        }
    }
    EXPECT_EQ(seen, 4u * (1 + 4 * 15)) << "four macros: a name, and four mappings of 15 parameters each";
    EXPECT_EQ(checked, named.size());
}
