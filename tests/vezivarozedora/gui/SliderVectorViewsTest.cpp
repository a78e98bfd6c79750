// The vector views made by the factory from their elements: the bar's and the knobs' geometry,
// sizes and messages, what they paint (read back from the pixels), the knob's hover zones with a
// feature that claims the ring, and the parameter marker's cache.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderComposer.h"
#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/SlidingKnob.h"
#include "vezivarozedora/src/widgets/sliders/SoftBar.h"
#include "vezivarozedora/src/widgets/sliders/SoftImageKnob.h"
#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::MessageOf;

namespace
{
constexpr float kPi = 3.14159265f;
// Opaque, and each pair lies far more than Near's tolerance apart in some channel, so one pixel is
// enough to tell ring, arc and hover colour from each other.
const juce::Colour kRing(0xFF303844u);
const juce::Colour kArc(0xFFF0A23Cu);
const juce::Colour kHover(0xFF36C2BEu);

// Sliders on parameter 7 (and 9), made from their elements and laid out at a size.
struct ViewRig
{
    // Parameter 7 starts half way. A test that wants another value sets it before Make, or calls
    // UpdateViewFromModel afterwards when the slider already exists.
    ViewRig() { generator.mParams[7].mValue = 0.5f; }

    // Parses the element, lets the factory build the slider, lays it out, then casts it to the
    // view the test wants. The returned reference lasts only until the next Make, which replaces
    // slider and destroys the one before it.
    template <typename View = ISlider>
    View& Make(const std::string& xml, int w, int h)
    {
        // Each document is kept for the rig's whole life, so the node a slider was made from
        // outlives that slider. The unique_ptr keeps its address steady while the vector grows.
        documents.push_back(std::make_unique<XMLDocument>(xml));
        slider = MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext);
        Layout(w, h);
        auto* view = dynamic_cast<View*>(slider.get());
        EXPECT_NE(view, nullptr) << xml;
        return *view;
    }
    // Gives the slider its size, its parent's size and the test colours, and runs the
    // after-loading step last, when all of these are known. A second call resizes the same slider
    // but also puts kRing and kArc back, so a test with its own colour must set it again
    // afterwards.
    void Layout(int w, int h)
    {
        slider->setBounds(0, 0, w, h);
        slider->SetParentSize(w, h);
        slider->SetBackgroundColour(kRing);
        slider->SetForegroundColour(kArc);
        slider->UpdateAfterChildrenLoading();
    }
    // Returns the text of the error that building the element raises. The result of MakeSlider is
    // dropped, so a slider made earlier stays in place.
    std::string Fails(const std::string& xml)
    {
        documents.push_back(std::make_unique<XMLDocument>(xml));
        return MessageOf([&] { MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext); });
    }
    // Draws the background pass alone, on a new canvas of the slider's own size. Nothing from an
    // earlier frame can show through, so a pixel with alpha 0 was not painted in this call.
    SolvaneTest::Canvas Paint()
    {
        SolvaneTest::Canvas canvas(slider->getWidth(), slider->getHeight());
        juce::Graphics g(canvas.Image());
        slider->PaintBackground(g);
        return canvas;
    }

    // The order matters: the builder takes a reference to the generator, so the generator comes
    // first, and the slider comes last so that it is destroyed before the documents, builder and
    // generator it was made with.
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    std::vector<std::unique_ptr<XMLDocument>> documents;
    std::unique_ptr<ISlider> slider;
};

// The pixel on the ring's middle circle of a knob of radius r at an angle in degrees.
juce::Point<int> OnRing(float degrees, float r, float thickness, juce::Point<float> centre)
{
    // Degrees count clockwise from the top, since x grows with the sine and y falls with the
    // cosine. The middle of the ring is half a thickness inside the edge: for r 50 and thickness
    // 0.4 that is 0.8 x 50 = 40, so 0 degrees around (50, 50) gives pixel (50, 10).
    const float a = degrees * kPi / 180.0f;
    const float d = (1.0f - thickness / 2.0f) * r;
    return {static_cast<int>(std::floor(centre.x + d * std::sin(a))),
            static_cast<int>(std::floor(centre.y - d * std::cos(a)))};
}

// The first colour is the pixel read back, the second the one expected: only the first has its
// alpha checked. An unpainted or half covered pixel therefore fails whatever its RGB, while
// rounding of up to 3 per channel passes.
bool Near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3 &&
           std::abs(a.getBlue() - b.getBlue()) <= 3 && a.getAlpha() > 240;
}

// The slider is both the event's component and its origin, so the position is in the slider's own
// coordinates. No button or modifier is held; the tests also use it for exits and for the event
// handed over with kMouseDown.
juce::MouseEvent MoveEvent(ISlider& slider, juce::Point<float> at)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &slider, &slider, juce::Time(1000), at,
                            juce::Time(1000), 1, false);
}

// A feature that claims the pointer for parameter 9 on mouse moves while it is armed, as the
// modulation display does in assign mode, and counts what it is asked.
struct ClaimTag
{
    static constexpr std::string_view kName = "claim";
};
class ClaimOnMove : public SliderFeature
{
public:
    // The claim is made only by changing paramId; the return value stays false even then. For
    // kinds other than a move the id is left as it came in, so a change seen there comes from the
    // knob itself.
    bool InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t& paramId)
    {
        // Counted before the armed check, so a feature that claims nothing still records that it
        // was asked.
        ++mAsked[kind];
        if (kind == ISlider::kMouseMove && mArmed)
            paramId = 9;
        return false;
    }
    // Armed from the start: the test of features-intercept-center relies on this and never sets
    // it.
    bool mArmed = true;
    // Indexed directly by the event kind, so kinds must stay within 0 to 5.
    int mAsked[6] = {};
};
using ClaimingKnob = SliderComposer<SoftKnob, ClaimTag, ClaimOnMove>;
}

TEST(SliderVectorViews, BarGeometryFollowsSizesMarginsAndTheFeatureBar)
{
    // Margins are totals shared by both sides: margin-width 4 in 40 leaves 2 + 36 + 2, and
    // inner-width 30 leaves 5 on each side. The feature bar takes its thickness and its margin
    // from the value bar: 20 - 4 - 2 = 14, with the feature bar at 16, or at 0 when it comes
    // first. A thickness of 0.25 is a fraction of the 20 pixels across, so 5.
    const struct
    {
        const char* xml;
        int w, h;
        juce::Rectangle<float> valueBar;
        // Without a feature-bar-thickness the bounds are expected to be an empty rectangle at the
        // origin, not a strip of zero width at the bar's edge.
        juce::Rectangle<float> featureBar;
    } cases[] = {
        {"<softbar param='7' margin-width='4'/>", 40, 100, {2, 0, 36, 100}, {}},
        // 1 is a fraction: the whole width.
        {"<softbar param='7' inner-width='1'/>", 40, 100, {0, 0, 40, 100}, {}},
        {"<softbar param='7' inner-width='30'/>", 40, 100, {5, 0, 30, 100}, {}},
        {"<softbar param='7' margin-height='10'/>", 40, 100, {0, 5, 40, 90}, {}},
        {"<softbar param='7' feature-bar-thickness='4' feature-bar-margin='2'/>", 20, 100, {0, 0, 14, 100},
         {16, 0, 4, 100}},
        {"<softbar param='7' feature-bar-thickness='4' feature-bar-margin='2' is-feature-bar-first='1'/>", 20, 100,
         {6, 0, 14, 100}, {0, 0, 4, 100}},
        // Horizontal: across is the height, the feature bar goes to the bottom.
        {"<softbar param='7' horizontal='1' feature-bar-thickness='0.25'/>", 100, 20, {0, 0, 100, 15},
         {0, 15, 100, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        ViewRig rig;
        SoftBar& bar = rig.Make<SoftBar>(c.xml, c.w, c.h);
        EXPECT_EQ(bar.GetValueBarBounds(), c.valueBar);
        EXPECT_EQ(bar.GetFeatureBarBounds(), c.featureBar);
    }
}

TEST(SliderVectorViews, BarFillsFromTheStartOrTheCentreAndLinesGoToTheFeatureBar)
{
    ViewRig rig;
    // The odd height puts the centre at 50.5, between whole pixels, so a centre rounded to a pixel
    // would show up in the expected rectangles.
    SoftBar& bar = rig.Make<SoftBar>("<softbar param='7' bipolar='1'/>", 20, 101);
    EXPECT_TRUE(bar.GetValueFill(0.5f).isEmpty());
    // A quarter of the height above the centre.
    EXPECT_EQ(bar.GetValueFill(0.75f), juce::Rectangle<float>(0.0f, 50.5f - 25.25f, 20.0f, 25.25f));
    // Below the centre the top edge stays at 50.5 and the fill grows downwards; above it the
    // bottom edge stays there and the top edge moves.
    EXPECT_EQ(bar.GetValueFill(0.25f), juce::Rectangle<float>(0.0f, 50.5f, 20.0f, 25.25f));

    SoftBar& plain = rig.Make<SoftBar>("<softbar param='7'/>", 20, 100);
    // Not bipolar: the fill stands on the bottom edge, so a quarter of 100 is 25 high and starts
    // at 75.
    EXPECT_EQ(plain.GetValueFill(0.25f), juce::Rectangle<float>(0.0f, 75.0f, 20.0f, 25.0f));
    EXPECT_EQ(plain.GetValueLine(1.0f), juce::Rectangle<float>(0.0f, 0.0f, 20.0f, 1.0f));
    // The one pixel line is kept inside the bar: at 0 it starts at 99, not at 100 where it would
    // fall outside.
    EXPECT_EQ(plain.GetValueLine(0.0f), juce::Rectangle<float>(0.0f, 99.0f, 20.0f, 1.0f));

    SoftBar& featured = rig.Make<SoftBar>("<softbar param='7' feature-bar-thickness='4'/>", 20, 100);
    // With a feature bar the line covers that bar alone: x is 20 - 4 = 16 and the width 4. No
    // margin is given here, so the two bars touch.
    EXPECT_EQ(featured.GetValueLine(0.0f), juce::Rectangle<float>(16.0f, 99.0f, 4.0f, 1.0f));

    // The painted bar at 0.75: the value colour above the centre up to a quarter, the ring
    // colour beyond, nothing of the value below the centre.
    rig.generator.mParams[7].mValue = 0.75f;
    rig.Make<SoftBar>("<softbar param='7' bipolar='1'/>", 20, 100);
    SolvaneTest::Canvas canvas = rig.Paint();
    // The fill runs from y 25 to y 50. The probes at 40, 20 and 60 stay at least five pixels away
    // from its edges, so no blended edge pixel is read.
    EXPECT_TRUE(Near(canvas.At(10, 40), kArc));
    EXPECT_TRUE(Near(canvas.At(10, 20), kRing));
    EXPECT_TRUE(Near(canvas.At(10, 60), kRing));
}

TEST(SliderVectorViews, BarHoverZonesCursorAndHoverBehaviour)
{
    ViewRig rig;
    // Across the 20 pixels the value bar takes 0 to 14, the margin 14 to 16 and the feature bar 16
    // to 20. The moves below land in each of them, and x 15 in the margin belongs to neither bar.
    SoftBar& bar = rig.Make<SoftBar>("<softbar param='7' feature-bar-thickness='4' feature-bar-margin='2'/>", 20, 100);
    const struct
    {
        juce::Point<float> at;
        // For the bar 1 is the value bar, 2 the feature bar and 0 neither. The knob numbers its
        // zones differently, so the values can't be carried over between the two views.
        int zone;
        bool highlighted;
    } moves[] = {{{5, 50}, 1, false}, {{18, 50}, 2, true}, {{15, 50}, 0, false}};
    for (const auto& m : moves)
    {
        bar.mouseMove(MoveEvent(bar, m.at));
        EXPECT_EQ(bar.GetHoverZone(), m.zone) << m.at.toString();
        EXPECT_EQ(bar.IsHoverHighlighted(), m.highlighted) << m.at.toString();
        // Compares two booleans, so the cursor is checked both ways: it must appear over the
        // feature bar and must be gone again over the margin, which is moved to straight after it.
        EXPECT_EQ(bar.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor), m.zone == 2);
    }

    // "hover-behavior" 2: the hover colour whenever the pointer is over the component.
    for (const int behaviour : {0, 2})
    {
        // At 0 there is no value fill, so the probed pixel shows the background of the bar, the
        // part that the hover colour may replace.
        rig.generator.mParams[7].mValue = 0.0f;
        SoftBar& b = rig.Make<SoftBar>("<softbar param='7' hover-behavior='" + std::to_string(behaviour) + "'/>", 20,
                                       100);
        b.GetHoverColour() = kHover;
        // Hover is forced without a mouse move, so no zone has been entered. Behaviour 0 then
        // keeps the ring colour, while 2 needs no more than the hover itself.
        b.SetForcedHover(true);
        SolvaneTest::Canvas canvas = rig.Paint();
        SolvaneTest::SaveScreenshot(canvas.Image().createCopy(),
                                    "SoftBarHovered-behaviour" + std::to_string(behaviour) + ".png");
        EXPECT_TRUE(Near(canvas.At(10, 50), behaviour == 2 ? kHover : kRing)) << behaviour;
    }
}

// Over the value bar the background takes the hover colour whenever one is set: only the "not
// set" sentinel falls back to "bg-color", so a see-through hover colour leaves the bar unfilled.
TEST(SliderVectorViews, BarHoverColourCountsWheneverItIsSet)
{
    ViewRig rig;
    // The first two colours both have alpha 0 and differ only in RGB. Telling "not set" from "set
    // but see-through" therefore needs the whole value; a test of the alpha alone would treat them
    // alike.
    const struct
    {
        uint32_t hover;
        bool ring;
        bool empty;
    } cases[] = {
        {0x00FFFFFFu, true, false},
        {0x00000000u, false, true},
        {kHover.getARGB(), false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(static_cast<int>(c.hover)).toStdString());
        rig.generator.mParams[7].mValue = 0.0f;
        SoftBar& bar = rig.Make<SoftBar>("<softbar param='7'/>", 20, 100);
        bar.GetHoverColour() = juce::Colour(c.hover);
        bar.mouseMove(MoveEvent(bar, {5, 50}));
        // Checked before painting, because outside the value bar's zone the first row would show
        // the ring colour whatever the hover colour is, and would prove nothing.
        ASSERT_EQ(bar.GetHoverZone(), SoftBar::kZoneValueBar);
        const SolvaneTest::Canvas canvas = rig.Paint();
        EXPECT_EQ(Near(canvas.At(10, 50), kRing), c.ring);
        EXPECT_EQ(canvas.Empty(10, 50), c.empty);
        // Only the last row gets here: it expects neither the ring colour nor an empty pixel, so
        // the hover colour itself must be there.
        if (!c.ring && !c.empty)
        {
            EXPECT_TRUE(Near(canvas.At(10, 50), kHover));
        }
    }
}

TEST(SliderVectorViews, BarAttributeConflictsAndSlots)
{
    ViewRig rig;
    // Both attributes settle the same width, one directly and one by what it leaves over, so
    // giving the two together is an error rather than a choice of one. The height pair follows the
    // same rule.
    EXPECT_EQ(rig.Fails("<softbar param='7' inner-width='3' margin-width='4'/>"),
              "Can't have both inner-width and margin-width for slider S");
    EXPECT_EQ(rig.Fails("<softbar param='7' inner-height='3' margin-height='4'/>"),
              "Can't have both inner-height and margin-height for slider S");
    // The thickness is zero when it isn't given, and then the margin and the order have no bar to
    // act on. They are reported instead of being ignored.
    EXPECT_EQ(rig.Fails("<softbar param='7' feature-bar-margin='2'/>"),
              "Can't have feature-bar-margin if feature-bar-thickness is zero (no feature bar) for slider S");
    EXPECT_EQ(rig.Fails("<softbar param='7' is-feature-bar-first='1'/>"),
              "Can't have is-feature-bar-first if feature-bar-thickness is zero (no feature bar) for slider S");

    SoftBar& bar = rig.Make<SoftBar>("<softbar param='7'/>", 20, 100);
    // The slot takes eight hex digits, alpha first and without a prefix. Text that can't be read
    // gives 0x00FFFFFF, the value that counts as "not set" for the hover colour.
    for (const auto& [text, colour] : {std::pair<std::string, juce::uint32>{"FF112233", 0xFF112233u},
                                       {"not hex", 0x00FFFFFFu}})
    {
        DeclarativeUI::SignalSlotRecord record;
        ASSERT_TRUE(bar.GetSlot("SetCenterColor", record));
        // The handle holds the slot in a boost::any, so the cast has to name the exact slot type;
        // any other type throws.
        boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_string>>(record.mHandle)(text);
        EXPECT_EQ(bar.GetCenterColour().getARGB(), colour) << text;
    }
    EXPECT_EQ(bar.RegisterAttributes().GetName(), "softbar");
    EXPECT_EQ(bar.RegisterAttributes().GetAttribute("hover-behavior").getter(bar).AsInt(), 0);
}

TEST(SliderVectorViews, KnobSizesSweepAndBipolarArc)
{
    // Sizes are fractions of the radius, with 0.06 left between ring and centre when one is
    // derived. Without a centre size it is 1 - 0.4 - 0.06 = 0.54; a ring thickness of 0 asks for
    // the same from the other side, 1 - 0.5 - 0.06 = 0.44. A ring that isn't given stays 0.4 even
    // beside a centre size, and two given sizes are both kept.
    const struct
    {
        const char* xml;
        float ring, centre;
    } sizes[] = {
        {"<softknob param='7'/>", 0.4f, 0.54f},
        {"<softknob param='7' ring-thickness='0.3'/>", 0.3f, 0.64f},
        {"<softknob param='7' center-size='0.5'/>", 0.4f, 0.5f},
        {"<softknob param='7' center-size='0.5' ring-thickness='0'/>", 0.44f, 0.5f},
        {"<softknob param='7' center-size='0.5' ring-thickness='0.2'/>", 0.2f, 0.5f},
    };
    for (const auto& c : sizes)
    {
        ViewRig rig;
        SoftKnob& knob = rig.Make<SoftKnob>(c.xml, 100, 100);
        EXPECT_FLOAT_EQ(knob.GetRingThickness(), c.ring) << c.xml;
        EXPECT_FLOAT_EQ(knob.GetCenterSize(), c.centre) << c.xml;
        // No hover sizes are given in these elements, so they must equal the resting ones, derived
        // values included.
        EXPECT_FLOAT_EQ(knob.GetHoverRingThickness(), c.ring) << c.xml;
        EXPECT_FLOAT_EQ(knob.GetHoverCenterSize(), c.centre) << c.xml;
        // In radians; 153 degrees to each side of the top. A value v therefore points to (2v - 1)
        // x 153 degrees: 0 is -153, 0.5 the top and 0.75 is 76.5.
        EXPECT_FLOAT_EQ(knob.GetAngle(), 2.6703539f);
        // A centre size alone does not give the knob a centre, even though it is stored.
        EXPECT_FALSE(knob.HasCenter());
    }

    // Bipolar at 0.75: the value arc runs from the top clockwise to 76.5 degrees; at 0.5 there
    // is none.
    ViewRig rig;
    rig.generator.mParams[7].mValue = 0.75f;
    SoftKnob& knob = rig.Make<SoftKnob>("<softknob param='7' bipolar='1'/>", 100, 100);
    SolvaneTest::Canvas canvas = rig.Paint();
    SolvaneTest::SaveScreenshot(canvas.Image().createCopy(), "SoftKnobBipolar075.png");
    // The arc's ends are at 0 and 76.5 degrees. The probes next to them stand 4.5 to 5 degrees
    // off, some three pixels on a circle of radius 40, so they miss the blended edges. The
    // negative angles show that nothing grows to the left.
    const struct
    {
        float degrees;
        juce::Colour colour;
    } probes[] = {{5, kArc}, {40, kArc}, {72, kArc}, {81, kRing}, {120, kRing}, {-5, kRing}, {-60, kRing}};
    for (const auto& p : probes)
    {
        const juce::Point<int> at = OnRing(p.degrees, 50.0f, 0.4f, knob.GetKnobCentre());
        EXPECT_TRUE(Near(canvas.At(at.x, at.y), p.colour)) << p.degrees << " " << canvas.At(at.x, at.y).toString();
    }
    rig.generator.mParams[7].mValue = 0.5f;
    // The knob was built while the parameter was at 0.75, so it is told to read the parameter
    // again before the next frame.
    rig.slider->UpdateViewFromModel(7);
    SolvaneTest::Canvas middle = rig.Paint();
    // Stops at 150 on both sides to stay within the sweep of 153, and also reads the top itself,
    // where an arc of no length could leave a trace.
    for (float degrees = -150.0f; degrees <= 150.0f; degrees += 5.0f)
    {
        const juce::Point<int> at = OnRing(degrees, 50.0f, 0.4f, knob.GetKnobCentre());
        EXPECT_FALSE(Near(middle.At(at.x, at.y), kArc)) << degrees;
    }
    // Nothing in the gap at the bottom, beyond the sweep.
    const juce::Point<int> gap = OnRing(180.0f, 50.0f, 0.4f, knob.GetKnobCentre());
    EXPECT_EQ(canvas.Alpha(gap.x, gap.y), 0);
}

// The track and the centre are kept as pictures between frames: a new look shows at once, as
// a knob first painted with it shows it.
TEST(SliderVectorViews, KnobShowsANewTrackAndCentreColourAtTheNextFrame)
{
    const std::string xml = "<softknob param='7' center-color='0xFF202830' center-size='0.5'/>";
    const juce::Colour track(0xFF5A2030u);
    ViewRig rig;
    SoftKnob& knob = rig.Make<SoftKnob>(xml, 100, 100);
    // This frame fills the kept pictures with the old colour. Without it the next paint would be
    // the first, and a stale picture could not be noticed.
    rig.Paint();
    rig.slider->SetBackgroundColour(track);
    const SolvaneTest::Canvas changed = rig.Paint();
    // 0.5: the value arc covers the left half, the track shows on the right.
    const juce::Point<int> right = OnRing(120.0f, 50.0f, 0.44f, knob.GetKnobCentre());
    EXPECT_TRUE(Near(changed.At(right.x, right.y), track)) << changed.At(right.x, right.y).toString();

    // The reference is a knob that never painted in the old colour, so it can hold no old picture.
    ViewRig fresh;
    fresh.Make<SoftKnob>(xml, 100, 100);
    fresh.slider->SetBackgroundColour(track);
    const SolvaneTest::Canvas expected = fresh.Paint();
    // Pixels are compared exactly, without Near, since both knobs should draw the very same thing.
    // The differences are counted so that a failure gives one number and not thousands of
    // messages.
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            differing += changed.At(x, y) != expected.At(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // The same knob at another size draws its track and centre at that size.
    rig.Layout(60, 60);
    // Layout has put kRing back, so the track colour is set once more, as it is for the knob
    // compared with.
    rig.slider->SetBackgroundColour(track);
    const SolvaneTest::Canvas smaller = rig.Paint();
    ViewRig first;
    first.Make<SoftKnob>(xml, 60, 60);
    first.slider->SetBackgroundColour(track);
    const SolvaneTest::Canvas sized = first.Paint();
    differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            differing += smaller.At(x, y) != sized.At(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST(SliderVectorViews, KnobHoverZonesWithACentreAndAFeatureThatClaimsTheRing)
{
    // The rig isn't used here: its sliders come from the factory, while ClaimingKnob is built
    // through its own Create.
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    const struct
    {
        const char* attributes;
        bool armed;
        // Measured from the middle of the component, (50, 8) is 42 pixels up and (85, 30) about 40
        // away at 60 degrees, both on the ring. (50, 95) is just as far out but at 180 degrees,
        // while the sweep and its extra 0.1 end at 2.77 radians, about 159 degrees.
        juce::Point<float> at;
        // For the knob 0 is the centre, 1 the ring claimed by a feature and 2 no zone at all.
        int zone;
        int32_t hovered;
        bool highlighted;
        bool resizeCursor;
    } cases[] = {
        // No feature claims the pointer: no zone anywhere, the main parameter hovered.
        {"", false, {50, 50}, 2, 7, false, false},
        {"", false, {50, 8}, 2, 7, false, false},
        // Claimed: the centre stays the main parameter's, the ring is the feature's.
        {"", true, {50, 50}, 0, 7, false, false},
        {"", true, {50, 8}, 1, 9, true, true},
        {"", true, {85, 30}, 1, 9, true, true},
        // The gap at the bottom is beyond the sweep (and 0.1 more): the centre's.
        {"", true, {50, 95}, 0, 7, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at.toString() + (c.armed ? " armed" : ""));
        // The centre colour is what gives this knob a centre. The element also lists parameter 9,
        // the id the feature answers with.
        XMLDocument document("<softknob param='7' center-color='0xFF202428'><multiple_params param='9' "
                             "title='mod-amount'/></softknob>");
        std::unique_ptr<ISlider> slider = ClaimingKnob::Create(document.GetRootNode(), "S", nullptr, builder.mContext);
        auto& knob = dynamic_cast<ClaimingKnob&>(*slider);
        knob.setBounds(0, 0, 100, 100);
        knob.UpdateAfterChildrenLoading();
        // Set before the move, because the zone is settled while mouseMove runs and the checks
        // below only read the result.
        knob.mArmed = c.armed;
        ASSERT_TRUE(knob.HasCenter());
        knob.mouseMove(MoveEvent(knob, c.at));
        EXPECT_EQ(knob.GetHoverZone(), c.zone);
        EXPECT_EQ(knob.GetHoveredParamIdx(), c.hovered);
        EXPECT_EQ(knob.IsHoverHighlighted(), c.highlighted);
        EXPECT_EQ(knob.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor), c.resizeCursor);
    }

    // Over the centre the features are not asked, unless "features-intercept-center" says so;
    // the event acts on the main parameter.
    for (const bool intercept : {false, true})
    {
        XMLDocument document(std::string("<softknob param='7' center-color='0xFF202428' features-intercept-center='") +
                             (intercept ? "1" : "0") + "'><multiple_params param='9' title='mod-amount'/></softknob>");
        std::unique_ptr<ISlider> slider = ClaimingKnob::Create(document.GetRootNode(), "S", nullptr, builder.mContext);
        auto& knob = dynamic_cast<ClaimingKnob&>(*slider);
        knob.setBounds(0, 0, 100, 100);
        knob.mouseMove(MoveEvent(knob, {50, 50}));
        // The intercept below depends on the zone the move left behind, so it has to be the centre
        // before the question is put.
        ASSERT_EQ(knob.GetHoverZone(), 0);
        // The difference is taken so that anything asked before this point doesn't count.
        const int before = knob.mAsked[ISlider::kMouseDown];
        // Starts at the feature's parameter, so a 7 afterwards can only have been written by the
        // knob; the feature leaves the id alone for a mouse down.
        int32_t id = 9;
        knob.InterceptMouseEvent(ISlider::kMouseDown, MoveEvent(knob, {50, 50}), id);
        EXPECT_EQ(knob.mAsked[ISlider::kMouseDown] - before, intercept ? 1 : 0) << intercept;
        EXPECT_EQ(id, 7);
        knob.mouseExit(MoveEvent(knob, {150, 150}));
        // Leaving the knob clears the zone back to 2, so a later event is not taken for one over
        // the centre.
        EXPECT_EQ(knob.GetHoverZone(), 2);
    }
}

TEST(SliderVectorViews, KnobWithoutACentreKeepsNoZoneAndHoverCoversTheRing)
{
    ViewRig rig;
    // At 0 the value arc has no length, so the top of the ring shows the track, the part that
    // changes colour on hover.
    rig.generator.mParams[7].mValue = 0.0f;
    SoftKnob& knob = rig.Make<SoftKnob>("<softknob param='7'/>", 100, 100);
    knob.GetHoverColour() = kHover;
    knob.mouseMove(MoveEvent(knob, {50, 8}));
    EXPECT_EQ(knob.GetHoverZone(), 2);
    EXPECT_FALSE(knob.IsHoverHighlighted());
    // The zone is still 2: hover colours the whole ring without any zone being entered.
    knob.SetForcedHover(true);
    SolvaneTest::Canvas hovered = rig.Paint();
    SolvaneTest::SaveScreenshot(hovered.Image().createCopy(), "SoftKnobHovered.png");
    const juce::Point<int> top = OnRing(0.0f, 50.0f, 0.4f, knob.GetKnobCentre());
    EXPECT_TRUE(Near(hovered.At(top.x, top.y), kHover));
    knob.SetForcedHover(false);
    // Painted once more after the hover ends, so a ring picture kept in the hover colour would be
    // caught.
    EXPECT_TRUE(Near(rig.Paint().At(top.x, top.y), kRing));
}

TEST(SliderVectorViews, KnobEndMarksAndCentreValueLine)
{
    // R = 0.55 x 60 = 33; ring 0.2, so the centre is 0.74 R and the end marks lie between
    // 1.15 R and 1.45 R at both ends of the sweep.
    const std::string knobXml = "<softknob param='7' radius='0.55' ring-thickness='0.2' center-color='0xFF101010' "
                                "center-value-color='0xFFE0E0E0' max-angle-color='";
    const float r = 33.0f;
    // The middle of the marks' extent, halfway between 1.15 R and 1.45 R: 42.9 pixels from the
    // centre, well outside the ring.
    const float markDistance = 1.3f * r;
    const float a = 2.6703539f;
    // Like OnRing, but takes radians and a distance in pixels, since the marks and the value line
    // don't lie on the ring.
    const auto at = [](juce::Point<float> centre, float angle, float distance) {
        return juce::Point<int>(static_cast<int>(std::floor(centre.x + distance * std::sin(angle))),
                                static_cast<int>(std::floor(centre.y - distance * std::cos(angle))));
    };

    ViewRig rig;
    rig.generator.mParams[7].mValue = 1.0f;
    // knobXml stops inside the max-angle-color value, so each use adds the colour and closes the
    // element.
    SoftKnob& knob = rig.Make<SoftKnob>(knobXml + "0xFFFFFFFF'/>", 120, 120);
    SolvaneTest::Canvas canvas = rig.Paint();
    SolvaneTest::SaveScreenshot(canvas.Image().createCopy(), "SoftKnobMarksAndCentre.png");
    const juce::Point<float> centre = knob.GetKnobCentre();
    // Steps 0.02 radians inwards from each end, a little under one pixel at this distance, so that
    // the probe falls inside the mark and not on its outer edge.
    for (const float angle : {-a + 0.02f, a - 0.02f})
    {
        const juce::Point<int> p = at(centre, angle, markDistance);
        EXPECT_TRUE(Near(canvas.At(p.x, p.y), juce::Colours::white)) << angle << " " << canvas.At(p.x, p.y).toString();
    }
    // Half way between the sweep's ends and the top: no mark.
    const juce::Point<int> between = at(centre, a / 2.0f, markDistance);
    EXPECT_EQ(canvas.Alpha(between.x, between.y), 0);
    // The value line at 1 points to the end of the sweep, inside the centre disc.
    const juce::Point<int> line = at(centre, a, 0.7f * 1.05f * 0.74f * r);
    EXPECT_TRUE(Near(canvas.At(line.x, line.y), juce::Colour(0xFFE0E0E0u))) << canvas.At(line.x, line.y).toString();
    // At -135 degrees and half the disc's radius the probe is far from the line at 153 degrees, so
    // the plain centre colour is left.
    const juce::Point<int> disc = at(centre, -kPi * 0.75f, 0.5f * 0.74f * r);
    EXPECT_TRUE(Near(canvas.At(disc.x, disc.y), juce::Colour(0xFF101010u)));

    // A fully transparent end-mark colour draws nothing there.
    ViewRig clear;
    clear.generator.mParams[7].mValue = 1.0f;
    clear.Make<SoftKnob>(knobXml + "0x00FFFFFF'/>", 120, 120);
    SolvaneTest::Canvas none = clear.Paint();
    // The centre measured on the first knob serves here too, as both have the same size and
    // radius.
    const juce::Point<int> p = at(centre, a - 0.02f, markDistance);
    EXPECT_EQ(none.Alpha(p.x, p.y), 0);
}

TEST(SliderVectorViews, ParamMarkerPixelsAreCachedPerSizeColourAndAngles)
{
    ViewRig rig;
    SoftKnob& knob = rig.Make<SoftKnob>("<softknob param='7'/>", 128, 128);
    // The low and high values 0.25 and 0.75 stand at -76.5 and 76.5 degrees. The last two numbers
    // are the opacity outside them: 0.2 x 255 = 51 below and 0.6 x 255 = 153 above.
    const ISlider::ParamMarker marker{0.25f, 0.75f, 0.5f, 0.2f, 0.6f};
    SolvaneTest::Canvas canvas(128, 128);
    {
        juce::Graphics g(canvas.Image());
        knob.DrawParamMarker(g, marker, juce::Colours::white, juce::Colour(0x00FFFFFFu));
    }
    {
        // A repaint with the same marker takes the cached pixels.
        SolvaneTest::Canvas again(128, 128);
        juce::Graphics g(again.Image());
        knob.DrawParamMarker(g, marker, juce::Colours::white, juce::Colour(0x00FFFFFFu));
        EXPECT_EQ(again.Alpha(OnRing(-140, 64, 0.4f, knob.GetKnobCentre()).x,
                              OnRing(-140, 64, 0.4f, knob.GetKnobCentre()).y),
                  canvas.Alpha(OnRing(-140, 64, 0.4f, knob.GetKnobCentre()).x,
                               OnRing(-140, 64, 0.4f, knob.GetKnobCentre()).y));
    }
    // Two draws on two canvases, one render: the cached pixels don't depend on where they are
    // drawn.
    EXPECT_EQ(knob.GetMarkerRenderCount(), 1);
    SolvaneTest::SaveScreenshot(canvas.Image().createCopy(), "SoftKnobParamMarker.png");
    // Below the low angle: a fifth of full alpha; above the high one: 0.6 of it; in between the
    // full colour.
    const juce::Point<float> c = knob.GetKnobCentre();
    EXPECT_NEAR(canvas.Alpha(OnRing(-140, 64, 0.4f, c).x, OnRing(-140, 64, 0.4f, c).y), 51, 3);
    EXPECT_NEAR(canvas.Alpha(OnRing(140, 64, 0.4f, c).x, OnRing(140, 64, 0.4f, c).y), 153, 3);
    EXPECT_EQ(canvas.Alpha(OnRing(20, 64, 0.4f, c).x, OnRing(20, 64, 0.4f, c).y), 255);
    // Nothing inside the ring.
    EXPECT_EQ(canvas.Alpha(64, 64), 0);

    juce::Image scratch(juce::Image::ARGB, 128, 128, true);
    juce::Graphics g(scratch);
    // From here each draw changes one thing and keeps the rest: first the colour, then the
    // marker's third number, then the knob's size. Each change must cost exactly one new render,
    // so the count goes 2, 3, 4.
    knob.DrawParamMarker(g, marker, juce::Colours::red, juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(knob.GetMarkerRenderCount(), 2);
    knob.DrawParamMarker(g, {0.25f, 0.75f, 0.6f, 0.2f, 0.6f}, juce::Colours::red, juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(knob.GetMarkerRenderCount(), 3);
    knob.setSize(100, 100);
    knob.DrawParamMarker(g, {0.25f, 0.75f, 0.6f, 0.2f, 0.6f}, juce::Colours::red, juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(knob.GetMarkerRenderCount(), 4);
}

TEST(SliderVectorViews, SlidingKnobThumbAndItsMessages)
{
    ViewRig rig;
    SlidingKnob& knob = rig.Make<SlidingKnob>("<slidingknob param='7'/>", 100, 100);
    // The length is a fraction of the sweep: 0.0294 of 306 degrees is about 9 degrees.
    EXPECT_NEAR(knob.GetThumbLength(), 0.0294f, 0.0001f);
    // In the standard position the start is v x (1 - length), so the thumb touches both ends of
    // the sweep at 0 and 1 but never passes them.
    EXPECT_FLOAT_EQ(knob.GetThumbStart(1.0f) + knob.GetThumbLength(), 1.0f);
    EXPECT_FLOAT_EQ(knob.GetThumbStart(0.0f), 0.0f);
    // The other positions place the thumb relative to the value's own point: centred on it, ending
    // at it for left, starting at it for right. Only the standard one scales the travel by the
    // thumb's length.
    const struct
    {
        const char* position;
        float start; // at 0.5
    } positions[] = {{"standard", 0.5f * (1.0f - 0.0294118f)},
                     {"centered", 0.5f - 0.0294118f / 2.0f},
                     {"left", 0.5f - 0.0294118f},
                     {"right", 0.5f}};
    for (const auto& p : positions)
    {
        SlidingKnob& k =
            rig.Make<SlidingKnob>(std::string("<slidingknob param='7' thumb-position='") + p.position + "'/>", 100, 100);
        EXPECT_NEAR(k.GetThumbStart(0.5f), p.start, 1e-5f) << p.position;
    }

    EXPECT_EQ(rig.Fails("<slidingknob param='7' bipolar='1'/>"), "S: SlidingKnob can't be bipolar.");
    // The position's name is case sensitive: "centered" is accepted above, while the capital makes
    // it unknown.
    EXPECT_EQ(rig.Fails("<slidingknob param='7' thumb-position='Centered'/>"), "S: thumb-position unknown: 'Centered'");

    // The thumb at 0.5 is at the top, the ring's colour elsewhere.
    const juce::Point<float> c = rig.Make<SlidingKnob>("<slidingknob param='7'/>", 100, 100).GetKnobCentre();
    SolvaneTest::Canvas canvas = rig.Paint();
    // The thumb covers 0.485 to 0.515 of the sweep, which is 4.5 degrees to each side of the top,
    // so 30 degrees is well clear of it.
    EXPECT_TRUE(Near(canvas.At(OnRing(0, 50, 0.4f, c).x, OnRing(0, 50, 0.4f, c).y), kArc));
    EXPECT_TRUE(Near(canvas.At(OnRing(30, 50, 0.4f, c).x, OnRing(30, 50, 0.4f, c).y), kRing));

    // An empty sweep leaves no room for a thumb: none is drawn (not an endless one).
    SlidingKnob& flat = rig.Make<SlidingKnob>("<slidingknob param='7' angle='0'/>", 100, 100);
    // The length is relative to the sweep, and here the sweep is zero. The result must be exactly
    // 0, not an infinite or undefined quotient.
    EXPECT_EQ(flat.GetThumbLength(), 0.0f);
    SolvaneTest::Canvas empty = rig.Paint();
    // Searches the whole picture, since a thumb without a proper length could land anywhere, and
    // stops at the first hit instead of reporting every pixel.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_FALSE(Near(empty.At(x, y), kArc)) << x << "," << y;
}

TEST(SliderVectorViews, ImageKnobPicturesAreOptionalButMustExistWhenNamed)
{
    ViewRig rig;
    SoftImageKnob& knob = rig.Make<SoftImageKnob>("<softimageknob param='7'/>", 80, 80);
    EXPECT_FALSE(knob.GetStateImage("center-image").isValid());
    // With no centre picture the third entry is -1, which no real picture's size could be.
    EXPECT_EQ(knob.GetCenterImageBounds()[2], -1);
    EXPECT_EQ(knob.RegisterAttributes().GetName(), "softimageknob");
    // Leaving a picture out is fine, but a named one that can't be found stops the build. The
    // message names the attribute, so the three pictures can be told apart.
    EXPECT_EQ(rig.Fails("<softimageknob param='7' center-image='nope.png'/>"),
              "Can't find center-image nope.png for component S");
    EXPECT_EQ(rig.Fails("<softimageknob param='7' center-hover-image='nope.png'/>"),
              "Can't find center-hover-image nope.png for component S");
    EXPECT_EQ(rig.Fails("<softimageknob param='7' span-hover-image='nope.png'/>"),
              "Can't find span-hover-image nope.png for component S");
}

TEST(SliderVectorViews, EveryBuiltTypeComposesWithEveryVectorView)
{
    for (const char* view : {"softbar", "softknob", "softimageknob", "slidingknob"})
        for (const char* type : {"", "customreset", "mouseupnotifier", "mousedownparam"})
        {
            // A new rig for each of the 16 pairs. The element always lists both extra parameters,
            // so one text serves every type, whether that type uses them or not.
            ViewRig rig;
            const std::string xml = std::string("<") + view + " param='7' type='" + type +
                                    "'><multiple_params param='9' title='mouse-down-param'/>"
                                    "<multiple_params param='9' title='secondary'/></" + view + ">";
            ISlider& slider = rig.Make(xml, 60, 60);
            EXPECT_EQ(slider.RegisterAttributes().GetName(), view) << xml;
            // The type is read back through the attribute's getter, so the composed slider must
            // still know what it was built as; the empty type comes back as an empty string.
            EXPECT_EQ(slider.RegisterAttributes().GetAttribute("type").getter(slider).AsString(), type) << xml;
        }
}

// Elements the slider views' fuzzer once hung on (an angle of millions of radians with value
// wrapping), fed as the fuzzer feeds them: the first byte the parameter's value, the rest the
// element. Each is made, painted and drawn over quickly.
TEST(SliderVectorViews, ElementsThatOnceHungTheFuzzer)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_FIXTURES_DIR) / "gui" / "slider-fuzz";
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // One byte for the value and at least one for the element; with less there would be
        // nothing to parse.
        ASSERT_GE(bytes.size(), 2u);
        ViewRig rig;
        // Only the low four bits count, giving 16 steps from 0 to 1: a byte of 0x38 gives 8 / 15 =
        // 0.53.
        rig.generator.mParams[7].mValue = static_cast<float>(static_cast<unsigned char>(bytes[0]) & 0x0F) / 15.0f;
        // Started before Make, so parsing, building and layout count towards the limit as well as
        // the drawing.
        const auto started = std::chrono::steady_clock::now();
        ISlider& slider = rig.Make(bytes.substr(1), 64, 48);
        SolvaneTest::Canvas canvas = rig.Paint();
        juce::Graphics g(canvas.Image());
        // The ends lie far outside 0 to 1, so any drawing that goes round turn by turn or step by
        // step would take far too long.
        slider.DrawSpan(g, 0.2f, 1.0e9f, juce::Colours::white, juce::Colour(0x00FFFFFFu), true);
        slider.DrawRange(g, -1.0e9f, 1.0e9f, juce::Colours::white, juce::Colour(0x00FFFFFFu), 3);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        // The files may hold any of the views, and only the knobs have an angle.
        if (auto* knob = dynamic_cast<SoftKnob*>(&slider))
        {
            // At most half a turn to each side of the top, so the sweep never passes one full
            // circle however large the angle in the element is.
            EXPECT_LE(knob->GetAngle(), kPi);
        }
    }
    // With an empty folder the loop would check nothing and the test would still pass.
    EXPECT_GE(count, 1u);
}
