// The instrument's actions file, read by the real actions reader for slot 0 against the
// parameters the instrument's description declares.

#include "SolvaneResources.h"
#include "engine/src/params/ParameterLaws.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/FakeParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/actions/ParamActionsReader.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/SlotParamActions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Velmora::WrapperLib;
using SolvaneTest::FakeParamManager;
using SolvaneTest::SolvaneResources;

// Slot 0 of a plug-in object holding every parameter of the instrument's description, and the
// actions its actions file made.
class SolvaneActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SolvaneResources::Loaded()) << SolvaneResources::Loader().GetReadError();
        const InstrumentParamDesc& description = *SolvaneResources::Description();
        const auto& vst = description.GetVstDescriptors();
        for (std::size_t i = 0; i < vst.size(); ++i)
            mController.Add(ParamIds::MakeLocalId(static_cast<uint32_t>(i), false), vst[i]);
        const auto& internal = description.GetInternalDescriptors();
        for (std::size_t i = 0; i < internal.size(); ++i)
            mController.Add(ParamIds::MakeLocalId(static_cast<uint32_t>(i), true), internal[i]);

        ParamActionsReader reader(0, &mController,
                                  [this](const std::string& name) { return mController.Resolve(name); }, mActions);
        reader.SetPolyLimiters(&mLimiters);
        reader.ReadFile(SolvaneResources::ActionsPath());
    }

    FakeParamManager mController;
    SlotParamActions mActions;
    PolyLimiterSlots mLimiters;
};

TEST_F(SolvaneActions, ReadWithTheRealReaderIntoTheSlotsLimiter)
{
    EXPECT_TRUE(mActions.mActions.empty());
    ASSERT_NE(mLimiters[0], nullptr);
    EXPECT_EQ(mLimiters[1], nullptr);
    EXPECT_EQ(mLimiters[2], nullptr);

    const auto instrument =
        static_cast<int32_t>(Velmora::VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByName("Solvane"));
    const auto& limits = mLimiters[0]->GetLimits();
    ASSERT_EQ(limits.count(instrument), 1u);
    EXPECT_EQ(limits.at(instrument).mPolyParam, "NBR_VOICES");
    // The engine's ceiling: the most voices its voice count reaches.
    EXPECT_EQ(limits.at(instrument).mMaxVoices, Velmora::Processor::ParameterLaws::VoiceCountForStep(9));
}

TEST_F(SolvaneActions, TheLimiterKeepsEveryVoiceCountTheEngineOffers)
{
    // Binding the voice count checks that it is internal; every choice stays as chosen.
    mLimiters[0]->SetInstrument(Velmora::VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByName("Solvane"));
    const uint32_t voices = mController.Resolve("NBR_VOICES");
    ASSERT_NE(voices, ParamIds::kNoParam);
    const auto count = static_cast<int>(mController.Descriptor(voices).GetItemCount());
    ASSERT_GT(count, 1);
    for (int item = 0; item < count; ++item)
    {
        const float chosen = static_cast<float>(item) / static_cast<float>(count - 1);
        mController.Change(voices, chosen, ChangeSource::kSystem);
        EXPECT_FLOAT_EQ(mController.Value(voices), chosen) << "item " << item;
    }
    // Unison spreads the same voices over one key: switching it on changes nothing either.
    mController.Change(mController.Resolve("UNISSON"), 1.0f, ChangeSource::kSystem);
    EXPECT_FLOAT_EQ(mController.Value(voices), 1.0f);
}
}
