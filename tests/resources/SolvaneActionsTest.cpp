// The instrument's actions file, read by the real actions reader for slot 0 against the
// parameters the instrument's description declares.

#include "SolvaneResources.h"
#include "engine/src/params/ParameterLaws.h"
#include "wrapperlib/FakeParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/actions/ParamActionsReader.h"
#include "engine/src/core/EngineConstants.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/SlotParamActions.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The file is read by the real reader and makes nothing: an action that could never act (a
// limiter at the engine's own ceiling, say) is not there to pass for one that works.
TEST_F(SolvaneActions, ReadWithTheRealReaderItMakesNoAction)
{
    EXPECT_TRUE(mActions.mActions.empty());
    for (const auto& limiter : mLimiters)
        EXPECT_EQ(limiter, nullptr);
}

// Why no limiter is needed: every voice count the instrument offers is one the engine renders.
// A description that offered more would need a limiter bound to NBR_VOICES, and this fails.
TEST_F(SolvaneActions, EveryOfferedVoiceCountFitsTheEngine)
{
    const uint32_t voices = mController.Resolve("NBR_VOICES");
    ASSERT_NE(voices, ParamIds::kNoParam);
    const ParameterDescriptor& descriptor = mController.Descriptor(voices);
    ASSERT_NE(descriptor.mItemList, nullptr);
    const auto count = static_cast<int>(descriptor.GetItemCount());
    ASSERT_EQ(count, 10);
    int largest = 0;
    for (int item = 0; item < count; ++item)
    {
        // The item's text is its voice count, and the engine plays the same count for that step.
        const int offered = std::stoi(descriptor.mItemList->GetItemTexts()[static_cast<std::size_t>(item)]);
        EXPECT_EQ(Velmora::Processor::ParameterLaws::VoiceCountForStep(item), offered) << "item " << item;
        EXPECT_LE(offered, Velmora::Processor::kVoiceCount) << "item " << item;
        largest = std::max(largest, offered);
    }
    EXPECT_EQ(largest, Velmora::Processor::kVoiceCount);
}
}
