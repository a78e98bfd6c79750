// A slider's binding to its parameters: the mapping it takes, what it shows and reports when a
// parameter changes, the drawn parameter, moving in its parent and the value marker's bounds.
#include "SliderTestSupport.h"

#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
namespace MappingTools = Velmora::MappingTools;
using SolvaneTest::FakeParam;
using SolvaneTest::SliderRig;

namespace
{
MappingTools::MappingDescriptor Linear(float minimum, float maximum)
{
    return MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName("linear"), minimum, maximum, -1, -1,
                                           false);
}

// Every emission of a double or double-pair signal of the slider, as text.
struct ValueSignals
{
    ValueSignals(ISlider& slider)
    {
        DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(slider.GetSignal("ParameterValueChanged", record));
        connections.emplace_back(boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double>*>(record.mHandle)
                                     ->connect(0, [this](double v) { lines.push_back("value " + std::to_string(v)); }));
        EXPECT_TRUE(slider.GetSignal("ValueScaledChanged", record));
        connections.emplace_back(
            boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>*>(record.mHandle)
                ->connect(0, [this](double id, double plain) {
                    lines.push_back("scaled " + std::to_string(static_cast<int>(id)) + " " + std::to_string(plain));
                }));
    }
    std::vector<std::string> lines;
    std::vector<boost::signals2::scoped_connection> connections;
};
}

TEST(SliderBinding, TheMainParametersMappingUnlessTheSliderHasItsOwn)
{
    FakeParam param(0.5f);
    param.mMapping = Linear(-10.0f, 10.0f);
    SliderRig borrowed(param);
    EXPECT_FLOAT_EQ(borrowed.mSlider->mMapping.GetMinValue(), -10.0f);
    EXPECT_FLOAT_EQ(borrowed.mSlider->GetAnchorValue(), 0.5f);
    EXPECT_FLOAT_EQ(borrowed.mSlider->GetDisplayedValue(), 0.5f);

    ISliderAttribute settings;
    settings.mHasOwnMapping = true;
    settings.mMapping = Linear(0.0f, 100.0f);
    SliderRig own(param, settings);
    EXPECT_FLOAT_EQ(own.mSlider->mMapping.GetMaxValue(), 100.0f);

    // The value reports carry the plain value of the mapping used.
    ValueSignals signals(*own.mSlider);
    own.mSlider->QuantizeForParam(0.25f);
    EXPECT_EQ(signals.lines, (std::vector<std::string>{"scaled 7 25.000000", "value 0.250000"}));
    signals.lines.clear();
    borrowed.mSlider->SetValue(0.25f, -1);
    EXPECT_FLOAT_EQ(borrowed.Value(), 0.25f);
}

TEST(SliderBinding, OnlyTheDrawnParameterUpdatesTheView)
{
    SliderRig rig(FakeParam(0.5f), {}, {SliderRig::kParam, 8});
    rig.mGenerator.mParams[8].mValue = 0.9f;
    rig.mGenerator.mParams[8].mMapping = Linear(0.0f, 4.0f);
    ValueSignals signals(*rig.mSlider);

    rig.Param().mValue = 0.6f;
    rig.mSlider->UpdateViewFromModel(8);
    EXPECT_FLOAT_EQ(rig.mSlider->GetDisplayedValue(), 0.5f);
    rig.mSlider->UpdateViewFromModel(SliderRig::kParam);
    EXPECT_FLOAT_EQ(rig.mSlider->GetDisplayedValue(), 0.6f);
    EXPECT_EQ(signals.lines, std::vector<std::string>{"value 0.600000"});

    rig.mSlider->SetParamIdxToPaint(1);
    EXPECT_FLOAT_EQ(rig.mSlider->GetDisplayedValue(), 0.9f);
    rig.mSlider->UpdateViewFromModel(SliderRig::kParam);
    EXPECT_FLOAT_EQ(rig.mSlider->GetDisplayedValue(), 0.9f);
    // Re-pointing the drawn position takes the new parameter's mapping.
    rig.mSlider->SetParamIdForIndex(1, 8);
    EXPECT_FLOAT_EQ(rig.mSlider->mMapping.GetMaxValue(), 4.0f);

    rig.mSlider->SetSecondaryViewValue(8, 0.3f);
    EXPECT_FLOAT_EQ(rig.mSlider->GetGhostValue(), 0.3f);
    rig.mSlider->SetSecondaryViewValue(8, -1.0f);
    EXPECT_FLOAT_EQ(rig.mSlider->GetGhostValue(), -1.0f);
}

TEST(SliderBinding, MovesInItsParentWithTheValue)
{
    DeclarativeUI::SmartComponent parent("Track");
    parent.setBounds(0, 0, 220, 300);
    const struct
    {
        int orientation;
        bool reverse;
        float value;
        juce::Point<int> at;
    } cases[] = {
        {1, false, 0.5f, {100, 7}}, {1, false, 1.0f, {200, 7}}, {1, true, 0.25f, {50, 7}},
        {0, false, 0.25f, {7, 210}}, {0, false, 1.0f, {7, 0}},
    };
    for (const auto& c : cases)
    {
        ISliderAttribute settings;
        settings.mMoveInParent = true;
        settings.mOrientation = c.orientation;
        settings.mReverse = c.reverse;
        SliderRig rig(FakeParam(0.0f), settings, {SliderRig::kParam}, {7, 7, 20, 20});
        parent.addAndMakeVisible(*rig.mSlider);
        rig.Param().mValue = c.value;
        rig.mSlider->UpdateViewFromModel(SliderRig::kParam);
        EXPECT_EQ(rig.mSlider->getPosition(), c.at) << c.orientation << " " << c.value;
        parent.removeChildComponent(rig.mSlider.get());
    }
}

TEST(SliderBinding, ValueMarkerBounds)
{
    const struct
    {
        int orientation;
        float value;
        juce::Rectangle<float> bounds;
    } cases[] = {
        {1, 0.5f, {16, 0, 8, 200}},  // (40 - 8) * 0.5
        {0, 0.25f, {0, 144, 40, 8}}, // (200 - 8) * 0.75
        {0, 1.0f, {0, 0, 40, 8}},
        {2, 0.5f, {}},
    };
    for (const auto& c : cases)
    {
        ISliderAttribute settings;
        settings.mOrientation = c.orientation;
        SliderRig rig(FakeParam(0.0f), settings);
        EXPECT_EQ(rig.mSlider->GetValueBounds(c.value, 8), c.bounds) << c.orientation << " " << c.value;
    }
}

TEST(SliderBinding, MouseMoveSetsTheHoveredParameter)
{
    SliderRig rig(FakeParam(0.0f), {}, {SliderRig::kParam, 8});
    EXPECT_EQ(rig.mSlider->GetHoveredParamIdx(), -1);
    rig.mSlider->mouseMove(rig.Event({10, 10}));
    EXPECT_EQ(rig.mSlider->GetHoveredParamIdx(), SliderRig::kParam);
}
