// What the slider classes publish and paint beyond their geometry: the text slider's precision
// as an unsigned setting, the knob's centre gradient colour defaulting to the first knob's
// centre colour, and the bar's value gradient with an exponent.
#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/SoftBar.h"
#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"
#include "vezivarozedora/src/widgets/sliders/TextSlider.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;

namespace
{
struct SliderRig
{
    template <typename View>
    View* Make(const std::string& xml)
    {
        documents.push_back(std::make_unique<XMLDocument>(xml));
        sliders.push_back(MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext));
        sliders.back()->setBounds(0, 0, 40, 40);
        return dynamic_cast<View*>(sliders.back().get());
    }

    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    std::vector<std::unique_ptr<XMLDocument>> documents;
    std::vector<std::unique_ptr<ISlider>> sliders;
};
}

TEST(SliderTables, PrecisionDisplayedIsUnsigned)
{
    SliderRig rig;
    TextSlider* slider = rig.Make<TextSlider>("<textslider param='7' precision-displayed='5'/>");
    ASSERT_NE(slider, nullptr);
    const AttributeInfo& entry = slider->RegisterAttributes().GetAttribute("precision-displayed");
    EXPECT_EQ(entry.kind, AttributeKind::Unsigned);
    EXPECT_EQ(entry.defaultValue.GetAlternative(), AttributeValue::kUnsigned);
    EXPECT_EQ(entry.defaultValue.AsUnsigned(), 3u);
    const AttributeValue read = entry.getter(*slider);
    EXPECT_EQ(read.GetAlternative(), AttributeValue::kUnsigned);
    EXPECT_EQ(read.AsUnsigned(), 5u);
    entry.setter(*slider, AttributeValue(2u));
    EXPECT_EQ(entry.getter(*slider).AsUnsigned(), 2u);
    // A signed value that fits is taken; a negative one is refused and changes nothing.
    entry.setter(*slider, AttributeValue(4));
    EXPECT_EQ(entry.getter(*slider).AsUnsigned(), 4u);
    EXPECT_THROW(entry.setter(*slider, AttributeValue(-1)), std::out_of_range);
    EXPECT_EQ(entry.getter(*slider).AsUnsigned(), 4u);
}

// The table is built once per process, by the first knob that asks: the check runs in a process
// of its own, where no knob has asked yet.
TEST(SliderTables, CentreGradientColourDefaultsToTheFirstKnobsCentreColour)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SliderRig rig;
            SoftKnob* first = rig.Make<SoftKnob>("<softknob param='7' center-color='FF102030'/>");
            SoftKnob* second = rig.Make<SoftKnob>("<softknob param='7' center-color='FF405060'/>");
            bool ok = first != nullptr && second != nullptr;
            if (ok)
            {
                const AttributeInfo& entry = first->RegisterAttributes().GetAttribute("center-gradient-color");
                const juce::uint32 before = entry.defaultValue.AsColour().getARGB();
                second->RegisterAttributes();
                ok = before == 0xFF102030u &&
                     second->RegisterAttributes().GetAttribute("center-gradient-color").defaultValue.AsColour().getARGB() ==
                         0xFF102030u &&
                     // Each knob's own value is its own centre colour, as read from its element.
                     entry.getter(*second).AsColour().getARGB() == 0xFF405060u;
            }
            // Straight out: the rig's leftovers are not this check's business.
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SliderTables, BarGradientStopsForAnExponent)
{
    const juce::Colour fg(0xFFF0A23Cu);
    struct Case
    {
        float exponent;
        std::vector<int> alphas; // at 0.1, 0.2, ... 0.9 of the way to the bar's start; none: two stops only
    };
    const Case cases[] = {
        {0.5f, {207, 163, 125, 92, 64, 41, 23, 10, 3}},   // (i/10)^2
        {0.25f, {167, 104, 61, 33, 16, 7, 2, 0, 0}},      // (i/10)^4
        {0.1f, {110, 43, 15, 4, 1, 0, 0, 0, 0}},          // capped at (i/10)^8
        {1.0f, {}},
        {0.0f, {}},
        {-0.5f, {}},
        {2.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exponent);
        const juce::ColourGradient g = SoftBar::MakeValueGradient(fg, {0.0f, 0.0f}, {0.0f, 100.0f}, c.exponent);
        ASSERT_EQ(g.getNumColours(), 2 + static_cast<int>(c.alphas.size()));
        EXPECT_EQ(g.getColour(0), fg);
        EXPECT_EQ(g.getColour(g.getNumColours() - 1).getARGB(), 0x00FFFFFFu);
        EXPECT_DOUBLE_EQ(g.getColourPosition(g.getNumColours() - 1), 1.0);
        for (std::size_t k = 0; k < c.alphas.size(); ++k)
        {
            const int index = static_cast<int>(k) + 1;
            EXPECT_NEAR(g.getColourPosition(index), 0.1 * static_cast<double>(k + 1), 1e-9) << k;
            EXPECT_EQ(g.getColour(index).getAlpha(), c.alphas[k]) << k;
            EXPECT_EQ(g.getColour(index).withAlpha(juce::uint8(255)), fg) << k;
        }
    }
}

// From the element to the pixels: a full vertical bar fades from the value at the top to
// nothing at the bottom, through the stops of "gradient-exponent".
TEST(SliderTables, BarGradientExponentFromTheDocument)
{
    for (const bool steep : {false, true})
    {
        SCOPED_TRACE(steep);
        SolvaneTest::BuiltWidgets w;
        w.mGenerator.mParams[7].mValue = 1.0f;
        ASSERT_TRUE(w.Build(std::string("<softbar title=\"Bar\" x=\"0\" y=\"0\" w=\"20\" h=\"101\" param=\"7\" "
                                        "bg-color=\"FF000000\" fg-color=\"FFFFFFFF\" fg-gradient=\"1\"") +
                            (steep ? " gradient-exponent=\"0.5\"" : "") + "/>"))
            << w.mBuilder.GetErrorText();
        auto* bar = w.Get<SoftBar>("Bar");
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->GetGradientExponent(), steep ? 0.5f : 1.0f);
        SolvaneTest::Canvas canvas(bar->getWidth(), bar->getHeight());
        {
            juce::Graphics g(canvas.Image());
            bar->PaintBackground(g);
        }
        // Halfway down: white at alpha 64 (steep) or 128 (linear) over black.
        const int grey = canvas.At(10, 50).getRed();
        EXPECT_NEAR(grey, steep ? 64 : 128, 4);
        EXPECT_NEAR(canvas.At(10, 80).getRed(), steep ? 10 : 51, 4);
        EXPECT_EQ(canvas.At(10, 50).getAlpha(), 255) << "over the bar's own background";
    }
}
