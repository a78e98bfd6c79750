// Slider settings read from an element and its predefined style, the attribute table, the value
// text and the MIDI-learn description.
#include "SliderTestSupport.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include "basictools/XMLDocument.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
namespace MappingTools = Velmora::MappingTools;
using SolvaneTest::FakeParam;
using SolvaneTest::MessageOf;
using SolvaneTest::SliderRig;

namespace
{
// <slider> under test with the style "knobs" to fall back on.
struct SliderElement
{
    // A test that wants the fallback must also write predefined-style="knobs" among the slider's
    // attributes, since nothing here links the two elements. The style element has no name of its
    // own; it gets one from its entry in the context.
    explicit SliderElement(const std::string& attributes, const std::string& styleAttributes = "")
        : document("<root><slider title=\"S\" " + attributes + "/><style " + styleAttributes + "/></root>")
    {
        context.mPredefinedStyles["knobs"] = document.GetRootNode()->first_node("style");
    }
    // Settings start from a default-constructed ISliderAttribute on each call, so one Read cannot
    // leak into the next. A configuration error leaves as an exception, which the test of exact
    // messages relies on.
    ISliderAttribute Read()
    {
        ISliderAttribute settings;
        ISlider::GetISliderAttribute(document.GetRootNode()->first_node("slider"), context, settings);
        return settings;
    }
    // Declared before the context: the constructor takes the style node from the parsed document,
    // and on destruction the context goes first, while the nodes its style map refers to still
    // exist.
    XMLDocument document;
    XMLReadContext context;
};
}

TEST(SliderSettings, AnElementWithoutSliderAttributesGivesTheDefaults)
{
    const ISliderAttribute s = SliderElement("").Read();
    EXPECT_EQ(s.mOrientation, 0);
    // Without attributes the fine sensitivity is a sixteenth of the coarse one: 0.004 / 16 =
    // 0.00025. The next test finds the same ratio for a sensitivity that was read: 0.008 / 16 =
    // 0.0005.
    EXPECT_FLOAT_EQ(s.mSensitivity, 0.004f);
    EXPECT_FLOAT_EQ(s.mFineSensitivity, 0.00025f);
    EXPECT_TRUE(s.mFineTune);
    EXPECT_TRUE(s.mUnboundedDrag);
    EXPECT_TRUE(s.mSliderTooltip);
    EXPECT_FALSE(s.mUseWheel);
    EXPECT_FALSE(s.mReverse);
    EXPECT_FALSE(s.mValueWrap);
    EXPECT_FALSE(s.mHasOwnMapping);
    EXPECT_FALSE(s.mHasOwnPrecision);
    EXPECT_EQ(s.mPrecision, -1);
    EXPECT_EQ(s.mFinePrecision, -1);
    EXPECT_EQ(s.mAutomaticResetMs, -1);
    EXPECT_EQ(s.mDragReleasePos, Click);
    EXPECT_EQ(s.mStandardTooltip, "");
}

TEST(SliderSettings, AttributesComeFromTheElementThenItsStyle)
{
    // use-wheel stands in both places with opposite values, so the result shows that the element
    // wins over its style. reverse, hover-animation and discrete-value-offset stand in the style
    // alone and must come through from there.
    SliderElement element(R"(predefined-style="knobs" horizontal="1" sensitivity="0.008" use-wheel="1"
                             drag-release-pos="value" show-standard-tooltip="@ dB" automatic-reset-ms="100")",
                          R"(reverse="1" use-wheel="0" hover-animation="1" discrete-value-offset="1")");
    const ISliderAttribute s = element.Read();
    EXPECT_EQ(s.mOrientation, 1);
    EXPECT_FLOAT_EQ(s.mSensitivity, 0.008f);
    // The fine sensitivity follows the one just read.
    EXPECT_FLOAT_EQ(s.mFineSensitivity, 0.0005f);
    EXPECT_TRUE(s.mUseWheel);
    EXPECT_TRUE(s.mReverse);
    EXPECT_TRUE(s.mHoverAnimation);
    EXPECT_EQ(s.mDiscreteValueOffset, 1);
    EXPECT_EQ(s.mDragReleasePos, Value);
    EXPECT_EQ(s.mStandardTooltip, "@ dB");
    EXPECT_EQ(s.mAutomaticResetMs, 100);
}

TEST(SliderSettings, MappingAndPrecisionAttributes)
{
    // No "mapping" name is given: the two limits are enough to make an own mapping. The unit
    // written after the number is dropped, so "-12.5dB" reads as -12.5.
    ISliderAttribute s = SliderElement(R"(mapping-min="-12.5dB" mapping-max="12" mapping-precision="1")").Read();
    EXPECT_TRUE(s.mHasOwnMapping);
    EXPECT_TRUE(s.mHasOwnPrecision);
    EXPECT_FLOAT_EQ(s.mMapping.GetMinValue(), -12.5f);
    EXPECT_FLOAT_EQ(s.mMapping.GetMaxValue(), 12.0f);
    // mapping-precision lands in mPrecision of the settings and leaves the precision inside
    // mMapping at -1, so the two must not be taken for one another.
    EXPECT_EQ(s.mMapping.GetPrecision(), -1);
    EXPECT_EQ(s.mPrecision, 1);
    EXPECT_EQ(s.mFinePrecision, -1);

    // A fine precision alone is an own precision, but changes no mapping.
    s = SliderElement(R"(mapping-precision-finetune="3")").Read();
    EXPECT_TRUE(s.mHasOwnPrecision);
    EXPECT_EQ(s.mPrecision, -1);
    EXPECT_EQ(s.mFinePrecision, 3);
    FakeParam param(0.5f);
    param.mMapping = MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName("linear"), 0.0f, 10.0f,
                                                     1, 2, false);
    // The settings ask for 3 fine decimals while the parameter's mapping says 1 and 2. The slider
    // keeps the parameter's pair; copying the setting into its mapping would show up here as a 3.
    SliderRig rig(param, s);
    EXPECT_EQ(rig.mSlider->mMapping.GetPrecision(), 1);
    EXPECT_EQ(rig.mSlider->mMapping.GetFineTunePrecision(), 2);
}

TEST(SliderSettings, ConfigurationErrorsGiveExactMessages)
{
    // A mapping name or a lone minimum makes the limits compulsory, and the minimum is asked for
    // first: "linear" alone complains of mapping-min, a minimum alone of mapping-max. Release
    // positions are matched with their case: "Middle" fails here, while the table test below
    // parses "middle".
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {R"(mapping="linear")", "Attribute (mapping-min) required not defined"},
        {R"(mapping-min="0")", "Attribute (mapping-max) required not defined"},
        {R"(drag-release-pos="Middle")", "slider: unknown drag-release-pos : 'Middle'"},
        {R"(predefined-style="none")", "Style none not existing"},
    };
    for (const auto& c : cases)
    {
        // Parsed outside MessageOf, so a mistake in the test's own XML cannot pass for the
        // expected message.
        SliderElement element(c.attributes);
        EXPECT_EQ(MessageOf([&] { element.Read(); }), c.message) << c.attributes;
    }
    // One unknown word spoils the whole text, even after a known one.
    EXPECT_EQ(MessageOf([] { ISlider::ParseMouseModifiers("ctrl+meta"); }), "unknown mouse modifier 'meta'");
}

TEST(SliderSettings, MouseModifierTexts)
{
    // The numbers are juce::ModifierKeys bits: shift 1, ctrl 2, alt 4, and 16, 32 and 64 for the
    // left, right and middle buttons. The words' bits are or-ed together, with "cmd" giving the
    // ctrl bit. "any" throws away what stood before it: ctrl+any+shift goes 2, 0, 1.
    const struct
    {
        const char* text;
        int flags;
    } cases[] = {
        {"ctrl+any+shift", 0x01},  {"left", 16},      {"right+alt", 32 | 4},
        {"middle+cmd", 64 | 2},    {"shift+ctrl", 3}, {"any", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ISlider::ParseMouseModifiers(c.text), c.flags) << c.text;
    SliderElement element(R"(mods="right" empty="")");
    const auto* node = element.document.GetRootNode()->first_node("slider");
    // The last argument is the fallback. It comes back for an empty attribute as well as for an
    // absent one, so an empty text does not mean 0.
    EXPECT_EQ(ISlider::ReadMouseModifiersAttribute("mods", node, nullptr, element.context, 7), 32);
    EXPECT_EQ(ISlider::ReadMouseModifiersAttribute("empty", node, nullptr, element.context, 7), 7);
    EXPECT_EQ(ISlider::ReadMouseModifiersAttribute("absent", node, nullptr, element.context, 7), 7);
}

TEST(SliderSettings, ValueTextOfSteppedAndContinuousParameters)
{
    // The offset is added to the step index. Five steps have the indices 0 to 4, so the value 1.0
    // is index 4 and shows as "5", and 0.0 is index 0 and shows as "1".
    ISliderAttribute settings;
    settings.mDiscreteValueOffset = 1;
    SliderRig stepped(FakeParam(1.0f, 5), settings);
    EXPECT_EQ(stepped.mSlider->GetParamValueText(-1), "5");
    // Changed with no report to the slider: the text has to be worked out from the parameter at
    // the moment of the call, not from a value kept earlier.
    stepped.Param().mValue = 0.0f;
    EXPECT_EQ(stepped.mSlider->GetParamValueText(-1), "1");

    // Fine decimals only when the value has digits below the coarse precision.
    FakeParam gain(0.123f);
    // One coarse and two fine decimals on 0..10. 0.123 is 1.23, which one decimal would cut to
    // 1.2, so the second is shown; 0.12 is 1.2 and stays at one.
    gain.mMapping = MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName("linear"), 0.0f, 10.0f,
                                                    1, 2, false);
    SliderRig continuous(gain);
    EXPECT_EQ(continuous.mSlider->GetParamValueText(-1), "1.23");
    continuous.Param().mValue = 0.12f;
    EXPECT_EQ(continuous.mSlider->GetParamValueText(-1), "1.2");
}

TEST(SliderSettings, StandardTooltipTemplates)
{
    // The first @ is replaced and a later one stays as text. A template without a marker gives way
    // to the bare value text, as an empty one does, and with the slider tooltip off no entry is
    // left.
    const struct
    {
        const char* tooltip;
        bool sliderTooltip;
        std::vector<std::string> texts;
    } cases[] = {
        {"", true, {"0.500"}},
        {"@ dB", true, {"0.500 dB"}},
        {"gain @ (@)", true, {"gain 0.500 (@)"}},
        {"no marker", true, {"0.500"}},
        {"@ dB", false, {}},
    };
    for (const auto& c : cases)
    {
        ISliderAttribute settings;
        settings.mStandardTooltip = c.tooltip;
        settings.mSliderTooltip = c.sliderTooltip;
        // The slider's value text: automatic decimals without a precision.
        SliderRig rig(FakeParam(0.5f), settings);
        // The list starts with three blank entries while one text or none is expected:
        // DescribeForMidiLearn has to replace the content, as appending would leave the blanks in
        // the result.
        std::vector<DeclarativeUI::MidiLearnDescription> list(3);
        rig.mSlider->DescribeForMidiLearn(list);
        std::vector<std::string> texts;
        for (const auto& entry : list)
            texts.push_back(entry.mValueText);
        EXPECT_EQ(texts, c.texts) << c.tooltip;
    }
}

TEST(SliderSettings, AttributeTableReadsAndWritesTheSettings)
{
    SliderRig rig(FakeParam(0.5f));
    ISlider& slider = *rig.mSlider;
    const AttributeTable& table = slider.RegisterAttributes();
    EXPECT_EQ(table.GetName(), "slider");
    // The widget's own attributes are there too.
    EXPECT_NO_THROW(table.GetAttribute("fg-color"));
    for (const char* name : {"horizontal", "reverse", "mapping-precision-finetune", "fine-tune", "show-standard-tooltip",
                             "follow-mouse", "unbounded-drag", "drag-release-pos", "value-wrap",
                             "discrete-value-offset", "use-wheel", "discrete-wheel", "slider-tooltip"})
        EXPECT_NO_THROW(table.GetAttribute(name)) << name;

    table.GetAttribute("horizontal").setter(slider, AttributeValue(1));
    table.GetAttribute("use-wheel").setter(slider, AttributeValue(true));
    table.GetAttribute("show-standard-tooltip").setter(slider, AttributeValue(std::string("@ Hz")));
    // The position is set by name but read back as a number: the getter answers 3 for
    // ClipToBounds, and the parser turns "middle" into 1. The parser takes no slider; its second
    // argument is the name put in front of the error message.
    table.GetAttribute("drag-release-pos").setter(slider, AttributeValue(std::string("clip-to-bounds")));
    EXPECT_EQ(slider.mOrientation, 1);
    EXPECT_TRUE(slider.mUseWheel);
    EXPECT_EQ(slider.mStandardTooltip, "@ Hz");
    EXPECT_EQ(slider.mDragReleasePos, ClipToBounds);
    EXPECT_EQ(table.GetAttribute("drag-release-pos").getter(slider).AsInt(), 3);
    EXPECT_EQ(table.GetAttribute("drag-release-pos").parser("middle", "S").AsInt(), 1);
    EXPECT_EQ(MessageOf([&] { table.GetAttribute("drag-release-pos").parser("up", "S"); }),
              "S: unknown drag-release-pos : 'up'");
}

TEST(SliderSettings, SlotsChangeWheelTooltipAndDirection)
{
    SliderRig rig(FakeParam(0.25f));
    ISlider& slider = *rig.mSlider;
    // EXPECT and not ASSERT: a failing gtest ASSERT returns without a value, and this lambda has
    // to return the record.
    const auto slot = [&](const char* name) {
        DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(slider.GetSlot(name, record)) << name;
        return record;
    };
    // The argument is a "disable" flag, so 0 turns the wheel on. The wheel is off by default, so
    // the call with 0 has a visible effect before 1 undoes it. The cast must name the slot's exact
    // type, or boost::any_cast throws.
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_int>>(slot("DisableWheel").mHandle)(0);
    EXPECT_TRUE(slider.mUseWheel);
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_int>>(slot("DisableWheel").mHandle)(1);
    EXPECT_FALSE(slider.mUseWheel);
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_string>>(slot("SetSliderTooltip").mHandle)("@ %");
    EXPECT_EQ(slider.mStandardTooltip, "@ %");
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_int>>(slot("Reverse").mHandle)(1);
    EXPECT_TRUE(slider.mReverse);
    // Reversal is applied when the value is viewed: the parameter's 0.25 is seen as 1 - 0.25 =
    // 0.75.
    EXPECT_FLOAT_EQ(slider.GetViewValue(-1), 0.75f);
}
