// The order of a composed slider's features decides who answers: the sensitivity of the
// modulation display before the fader's, the zones before the modulation dead zone and the
// steps, the steps only for what no earlier feature claims, the wheel for the zones alone, the
// switch writing what the zones make of a drag, and the description entries in feature order.
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kMain = 7;
constexpr int32_t kAmount = 11;
constexpr int32_t kSwitchParam = 13;
constexpr int32_t kRegion = 17;

const std::string kAmountChild = "<multiple_params param='11' title='mod-amount'/>";
const std::string kSwitchChild = "<multiple_params param='13' title='Switch'/>";
const std::string kRegionChild = "<multiple_params param='17' title='highlighted-region'/>";
// Travel 0..0.45 maps onto 0..0.5, a magnet holds 0.5 over 0.45..0.55, then 0.5..1 again.
const std::string kZones = "<zone from='0' to='0.45' val-from='0' val-to='0.5'/>"
                           "<zone from='0.45' to='0.55' val='0.5'/>"
                           "<zone from='0.55' to='1' val-from='0.5' val-to='1'/>";

constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;

// Sliders of 40 x 200 made by the factory; parameter 7 is drawn, 11 the modulation amount, 13
// a switch, 17 an empty highlighted region.
struct Rig
{
    Rig()
    {
        for (const int32_t id : {kMain, kAmount, kSwitchParam})
            generator.mParams[id] = FakeParam(0.5f, 0, 0.5, "P" + std::to_string(id));
        FakeParam& region = generator.mParams[kRegion];
        region.mDataParam = true;
        region.mDataSize = 8;
        region.mData.assign(8, 0);
    }
    ~Rig() { Drop(); }
    ISlider& Make(const std::string& view, const std::string& type, const std::string& attributes,
                  const std::string& children)
    {
        Drop();
        document = std::make_unique<XMLDocument>("<" + view + " param='7' type='" + type + "' " + attributes + ">" +
                                                 children + "</" + view + ">");
        slider = MakeSlider(document->GetRootNode(), "S", nullptr, builder.mContext);
        slider->setBounds(0, 0, 40, 200);
        slider->UpdateAfterChildrenLoading();
        return *slider;
    }
    void Drop()
    {
        if (slider != nullptr)
            builder.GetMidiAssignables().Remove(slider.get());
        slider.reset();
    }
    juce::MouseEvent Event(int mods, juce::Point<float> at = {20.0f, 100.0f}, bool dragged = false,
                           juce::Point<float> down = {20.0f, 100.0f})
    {
        time += 20;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(mods), 1.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, slider.get(), slider.get(), juce::Time(time), down,
                                juce::Time(1000000), 1, dragged);
    }
    void Wheel(float deltaY)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        slider->mouseWheelMove(Event(0), wheel);
    }
    float Value(int32_t id = kMain) { return generator.mParams[id].mValue; }

    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    std::unique_ptr<XMLDocument> document;
    std::unique_ptr<ISlider> slider;
    juce::int64 time = 1000000;
};
}

TEST(SliderPrecedence, TheModulationSensitivityComesBeforeTheFaders)
{
    Rig rig;
    // A stepped amount and a stepped value: the fader answers half the height per step for both.
    rig.generator.mParams[kAmount].mItems = 4;
    rig.generator.mParams[kMain].mItems = 4;
    const float faderStep = 0.5f / 200.0f;
    const struct
    {
        const char* attributes;
        int32_t param;
        int mods;
        float sensitivity;
    } cases[] = {
        // The amount: the display answers 1/375 a pixel; the fader is never heard.
        {"", kAmount, 0, 1.0f / 375.0f},
        {"mod-reverse='1'", kAmount, 0, -1.0f / 375.0f},
        // Fine: -1000 is an answer and ends the question; 1000 lets the fader speak (fine: it has
        // no opinion either).
        {"mod-reverse='1'", kAmount, kCtrl, -1000.0f},
        {"", kAmount, kCtrl, 1000.0f},
        // The drawn value: the display has no opinion, the fader's step counts.
        {"", kMain, 0, faderStep},
        {"mod-reverse='1'", kMain, kCtrl, 1000.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " param " + std::to_string(c.param) + " mods " + std::to_string(c.mods));
        ISlider& made = rig.Make("slider", "modfader", std::string("fader-size='8' mod-assign-always-on='1' ") + c.attributes,
                                 kAmountChild);
        EXPECT_FLOAT_EQ(made.GetMouseSensitivity(rig.Event(c.mods | kLeft), c.param), c.sensitivity);
    }
    // Out of assign mode the amount gets the fader's answer too.
    ISlider& idle = rig.Make("slider", "modfader", "fader-size='8'", kAmountChild);
    EXPECT_FLOAT_EQ(idle.GetMouseSensitivity(rig.Event(kLeft), kAmount), faderStep);
}

TEST(SliderPrecedence, DraggedValuesComeFromTheFirstFeatureThatAnswers)
{
    const float third = 1.0f / 3.0f;
    // Start 0.2 in the first zone sits at travel 0.18; 0.1 further, 0.28, is the value 0.28 / 0.45 * 0.5.
    const float zoned = 0.28f / 0.45f * 0.5f;
    const struct
    {
        const char* type;
        const char* attributes;
        std::string children;
        int32_t param;
        float start, delta;
        float value;
        bool reanchor;
    } cases[] = {
        // The modulation display's dead zone holds the amount at the centre, unrounded; without a
        // dead zone, and for the drawn value, the steps decide.
        {"modulationdiscretized", "steps='4'", kAmountChild, kAmount, 0.55f, -0.1f, 0.5f, false},
        {"modulationdiscretized", "steps='4' mod-dead-zone='0'", kAmountChild, kAmount, 0.55f, -0.1f, third, true},
        {"modulationdiscretized", "steps='4'", kAmountChild, kMain, 0.55f, -0.1f, third, true},
        // The zones take the drawn value only: the amount crosses them freely, held only by its
        // dead zone, or plainly added without one.
        {"magneticmodulation", "", kAmountChild + kZones, kMain, 0.2f, 0.1f, zoned, false},
        {"magneticmodulation", "", kAmountChild + kZones, kAmount, 0.55f, -0.1f, 0.5f, false},
        {"magneticmodulation", "mod-dead-zone='0'", kAmountChild + kZones, kAmount, 0.2f, 0.1f, 0.3f, false},
        // The region's ends go to the steps; the own value is the zones' and never rounded.
        {"magneticmodulationhighlightdiscretized", "steps='4'", kAmountChild + kRegionChild + kZones, kMain, 0.2f,
         0.1f, zoned, false},
        {"magneticmodulationhighlightdiscretized", "steps='4'", kAmountChild + kRegionChild + kZones, kRegion, 0.2f,
         0.1f, third, true},
        {"magneticmodulationhighlight", "", kAmountChild + kRegionChild + kZones, kRegion, 0.2f, 0.1f, 0.3f, false},
        // A zone whose value is -1 reads as no answer: the next feature, or start plus delta.
        {"magnetic", "", "<zone from='0' to='0.5' val='-1'/><zone from='0.5' to='1' val-from='0.5' val-to='1'/>",
         kMain, 0.6f, -0.3f, 0.3f, false},
        {"magneticmodulationhighlightdiscretized", "steps='5'",
         kAmountChild + kRegionChild + "<zone from='0' to='0.5' val='-1'/><zone from='0.5' to='1' val-from='0.5' val-to='1'/>",
         kMain, 0.6f, -0.3f, 0.25f, true},
        // A value between the zones' values starts from the nearest zone: ranged, by extending
        // its line (0.3 sits at travel 0.6, the next zone's start); a magnet, at its middle.
        {"magnetic", "", "<zone from='0' to='0.4' val-from='0' val-to='0.2'/><zone from='0.6' to='1' val-from='0.8' val-to='1'/>",
         kMain, 0.3f, 0.05f, 0.825f, false},
        {"magnetic", "", "<zone from='0' to='0.2' val='0.1'/><zone from='0.6' to='1' val-from='0.7' val-to='1'/>", kMain,
         0.3f, 0.05f, 0.1f, false},
        // Wrapping goes round the last zone's end (0.8 here), not round 1; a travel below 0 is
        // raised by it once.
        {"magnetic", "value-wrap='1'", "<zone from='0' to='0.8' val-from='0' val-to='1'/>", kMain, 0.9f, 0.2f, 0.15f,
         false},
        {"magnetic", "value-wrap='1'", "<zone from='0' to='0.8' val-from='0' val-to='1'/>", kMain, 0.1f, -0.2f, 0.85f,
         false},
        // Without wrapping, travel beyond every zone is its own value.
        {"magnetic", "", "<zone from='0' to='0.8' val-from='0' val-to='1'/>", kMain, 0.9f, 0.2f, 0.92f, false},
    };
    for (const std::string view : {"slider", "softknob", "textslider"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(view + " " + c.type + " " + c.attributes + " param " + std::to_string(c.param) + " " +
                         std::to_string(c.start) + std::to_string(c.delta));
            Rig rig;
            ISlider& made = rig.Make(view, c.type, c.attributes, c.children);
            const ISlider::DraggedValue dragged = made.ComputeDraggedValue(c.start, c.delta, c.param);
            EXPECT_NEAR(dragged.mValue, c.value, 1e-5f);
            EXPECT_EQ(dragged.mReanchor, c.reanchor);
        }
}

TEST(SliderPrecedence, TheWheelIsTheZonesAloneOnEveryMagneticType)
{
    const struct
    {
        const char* type;
        std::string children;
        const char* attributes;
    } types[] = {
        {"magnetic", "", ""},
        {"magneticfader", "", "fader-size='8'"},
        {"magneticmodulation", kAmountChild, ""},
        {"magneticswitch", kSwitchChild, ""},
        {"magneticfaderswitch", kSwitchChild, "fader-size='8'"},
        {"magneticmodulationhighlight", kAmountChild + kRegionChild, ""},
        {"magneticmodulationhighlightdiscretized", kAmountChild + kRegionChild, "steps='5'"},
    };
    // Zones that leave gaps: from the magnet at 0.5 a step up jumps to the next zone's start,
    // a step down to the previous zone's end; at the last zone's end a step up is swallowed;
    // inside a ranged zone the zones let the slider's own wheel step go on.
    const std::string gapped = "<zone from='0' to='0.3' val-from='0' val-to='0.2'/><zone from='0.45' to='0.55' val='0.5'/>"
                               "<zone from='0.7' to='1' val-from='0.8' val-to='1'/>";
    const struct
    {
        float from, wheel, to;
    } steps[] = {{0.5f, 0.1f, 0.8f}, {0.5f, -0.1f, 0.2f}, {1.0f, 0.1f, 1.0f}, {0.0f, -0.1f, 0.0f}};
    for (const auto& t : types)
    {
        SCOPED_TRACE(t.type);
        Rig rig;
        rig.Make("softbar", t.type, std::string("use-wheel='1' ") + t.attributes, t.children + gapped);
        for (const auto& step : steps)
        {
            SCOPED_TRACE(std::to_string(step.from) + " wheel " + std::to_string(step.wheel));
            rig.generator.mParams[kMain].mValue = step.from;
            rig.slider->UpdateViewFromModel(kMain);
            rig.Wheel(step.wheel);
            EXPECT_FLOAT_EQ(rig.Value(), step.to);
        }
        // Inside a ranged zone the zones leave the step to the slider.
        rig.generator.mParams[kMain].mValue = 0.9f;
        rig.slider->UpdateViewFromModel(kMain);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 0.1f;
        int32_t id = kMain;
        EXPECT_FALSE(rig.slider->InterceptMouseWheel(rig.Event(0), wheel, id));
        EXPECT_FLOAT_EQ(rig.Value(), 0.9f);
        EXPECT_FLOAT_EQ(rig.Value(kAmount), 0.5f);
    }
}

TEST(SliderPrecedence, AMagneticSwitchWritesWhatTheZonesMakeOfTheDrag)
{
    // A magnet holds 0 over the first fifth of the travel. From 0.3 (travel 0.44) a drag of a
    // quarter lands in it: the magnetic switch writes 0 where the plain switch writes 0.05.
    const std::string zones = "<zone from='0' to='0.2' val='0'/><zone from='0.2' to='1' val-from='0' val-to='1'/>";
    const struct
    {
        const char* type;
        std::string children;
    } cases[] = {{"switch", kSwitchChild}, {"magneticswitch", kSwitchChild + zones}};
    float written[2] = {-1.0f, -1.0f};
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].type);
        Rig rig;
        rig.generator.mParams[kMain].mValue = 0.3f;
        rig.generator.mParams[kSwitchParam].mValue = 0.0f;
        // 0.005 a pixel: 50 pixels down are a quarter.
        ISlider& made = rig.Make("slider", cases[i].type, "sensitivity='0.005' switch-sensitivity='0.5'", cases[i].children);
        made.mouseDown(rig.Event(kLeft));
        made.mouseDrag(rig.Event(kLeft, {20.0f, 150.0f}, true));
        written[i] = rig.Value();
        made.mouseUp(rig.Event(0, {20.0f, 150.0f}, true));
        EXPECT_FLOAT_EQ(rig.Value(kSwitchParam), 0.0f) << "the switch stays off";
    }
    EXPECT_GT(written[0], 0.0f);
    EXPECT_LT(written[0], 0.1f);
    EXPECT_FLOAT_EQ(written[1], 0.0f);
}

TEST(SliderPrecedence, DescriptionsFollowTheFeatureOrderAndFlagTheHoveredEntry)
{
    Rig rig;
    // A zone tooltip anywhere turns the slider's own entry off; in the tooltip zone the zone's
    // line stands first, then the amount's; the hovered parameter's entry is flagged.
    const std::string zones = "<zone from='0' to='0.5' val-from='0' val-to='0.5' tooltip='low {nval:2}'/>"
                              "<zone from='0.5' to='1' val-from='0.5' val-to='1'/>";
    ISlider& made = rig.Make("slider", "magneticmodulation", "mod-assign-always-on='1'", kAmountChild + zones);
    const auto describe = [&] {
        std::vector<DeclarativeUI::MidiLearnDescription> list;
        made.DescribeForMidiLearn(list);
        return list;
    };
    rig.generator.mParams[kMain].mValue = 0.25f;
    made.UpdateViewFromModel(kMain);
    std::vector<DeclarativeUI::MidiLearnDescription> list = describe();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mParamId, kMain);
    EXPECT_EQ(list[0].mValueText, "low 0.25");
    EXPECT_EQ(list[1].mParamId, kAmount);
    // Nothing hovered yet: nothing flagged.
    EXPECT_EQ(list[0].mSecond + list[1].mSecond, 0);

    // A press with shift (the base click) edits the value: its entry is flagged. Hovering with
    // no keys then aims at the amount (assign mode, empty amount click), and its entry is.
    made.mouseDown(rig.Event(kShift | kLeft));
    made.mouseUp(rig.Event(kShift));
    ASSERT_EQ(made.GetHoveredParamIdx(), kMain);
    list = describe();
    EXPECT_EQ(list[0].mSecond, 1);
    EXPECT_EQ(list[1].mSecond, 0);
    made.mouseMove(rig.Event(0));
    ASSERT_EQ(made.GetHoveredParamIdx(), kAmount);
    list = describe();
    EXPECT_EQ(list[0].mSecond, 0);
    EXPECT_EQ(list[1].mSecond, 1);

    // In the zone without a tooltip the slider's own entry stays off: the amount's line alone.
    rig.generator.mParams[kMain].mValue = 0.75f;
    made.UpdateViewFromModel(kMain);
    list = describe();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kAmount);
    EXPECT_EQ(list[0].mSecond, 1);

    // Out of assign mode the amount adds nothing; zones without tooltips keep the own entry.
    ISlider& plain = rig.Make("softknob", "magneticmodulation", "", kAmountChild + kZones);
    std::vector<DeclarativeUI::MidiLearnDescription> own;
    plain.DescribeForMidiLearn(own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].mParamId, kMain);
}

TEST(SliderPrecedence, TheFadersJumpPassesThroughTheZones)
{
    // Zones with a gap: the clicked position 0.3 lies between the values 0.2 and 0.8, reads as
    // travel 0.6 through the nearer zone, and that travel is the value 0.8.
    const std::string gapped =
        "<zone from='0' to='0.4' val-from='0' val-to='0.2'/><zone from='0.6' to='1' val-from='0.8' val-to='1'/>";
    const struct
    {
        const char* type;
        std::string children;
        float after;
    } cases[] = {
        {"fader", "", 0.3f},
        {"magneticfader", gapped, 0.8f},
        {"magneticfaderswitch", kSwitchChild + gapped, 0.8f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        Rig rig;
        rig.generator.mParams[kMain].mValue = 1.0f;
        rig.generator.mParams[kSwitchParam].mValue = 0.0f;
        ISlider& made = rig.Make("slider", c.type, "fader-size='8'", c.children);
        // Row 140 of 200 is the position 0.3, far from the thumb at the top.
        made.mouseDown(rig.Event(kLeft, {20.0f, 140.0f}, false, {20.0f, 140.0f}));
        EXPECT_NEAR(rig.Value(), c.after, 1e-5f);
        made.mouseUp(rig.Event(0, {20.0f, 140.0f}, false, {20.0f, 140.0f}));
    }
}

TEST(SliderPrecedence, ZonesAreCheckedBeforeTheLaterFeatures)
{
    Rig rig;
    const std::string noZone = "(S) WithMagnetism: need at least one <zone>.";
    const struct
    {
        const char* type;
        const char* attributes;
        std::string children;
        std::string message;
    } cases[] = {
        // Without zones, and without what the later features need, the zones' message comes first.
        {"magnetic", "", "", noZone},
        {"magneticfader", "", "", noZone},
        {"magneticmodulation", "", "", noZone},
        {"magneticswitch", "", "", noZone},
        {"magneticfaderswitch", "", "", noZone},
        {"magneticmodulationhighlight", "", "", noZone},
        {"magneticmodulationhighlightdiscretized", "", "", noZone},
        // With zones, the later features speak in their order.
        {"magneticfader", "", kZones, "Fader S needs a fader-image or a fader-size"},
        {"magneticmodulation", "", kZones,
         "(S) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
        {"magneticswitch", "", kZones, "Can't find switch parameter for component S"},
        {"magneticfaderswitch", "", kZones + kSwitchChild, "Fader S needs a fader-image or a fader-size"},
        {"magneticfaderswitch", "fader-size='8'", kZones, "Can't find switch parameter for component S"},
        {"magneticmodulationhighlight", "", kZones + kRegionChild,
         "(S) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.children);
        const std::size_t entries = rig.builder.GetMidiAssignables().Size();
        EXPECT_EQ(SolvaneTest::MessageOf([&] { rig.Make("softknob", c.type, c.attributes, c.children); }), c.message);
        EXPECT_EQ(rig.builder.GetMidiAssignables().Size(), entries);
    }
    // The highlight's own message once the amount is there.
    const std::string region = SolvaneTest::MessageOf(
        [&] { rig.Make("softknob", "magneticmodulationhighlight", "", kZones + kAmountChild); });
    EXPECT_EQ(region.rfind("WithHighlightedRegion: Can't find highlighted-region parameter for component ", 0), 0u)
        << region;
}
