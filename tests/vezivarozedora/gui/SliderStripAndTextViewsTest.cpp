// The image-strip views and the text view made by the factory: frames from values (reversed,
// through a mapping table), frame counts from file names, the alpha hit test, the hover strip,
// the three-glyph display, and the text view's texts and the value a typed text stands for.
// The strips are tiny PNG files written into a temporary folder.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/Resources.h"
#include "common/TempDir.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/ImageSlider.h"
#include "vezivarozedora/src/widgets/sliders/ImageTextSlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/TextSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::MessageOf;

namespace
{
// Encodes into memory first, then writes the bytes in one go. The stream is opened in binary mode
// because text mode on Windows would alter newline bytes inside the PNG. The file is closed when
// the function returns, so a view made afterwards reads it complete. PNG is lossless, which is
// what lets the tests compare exact colours after a round trip.
void WritePng(const std::filesystem::path& path, const juce::Image& image)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(image, png);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(png.getData()), static_cast<std::streamsize>(png.getDataSize()));
}

juce::Image Filled(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    return image;
}

// The colour of glyph frame n: a distinct grey per frame.
juce::Colour GlyphColour(int frame)
{
    // Multiplying by 0x010101 repeats one byte in red, green and blue: frame 0 gives 0x10, frame 7
    // gives 0x80 and frame 11 gives 0xC0. The byte holds up to frame 14; frame 15 would carry into
    // the next channel.
    return juce::Colour(0xFF000000u | static_cast<juce::uint32>(0x10 + frame * 0x10) * 0x010101u);
}

// Holds what a view needs while it is under test: the folder of strip files, the fake parameters,
// the builder context and the parsed documents. One slider lives at a time, and Make, Paint and
// Fails share this state.
struct StripRig
{
    StripRig()
    {
        // The image manager is a process-wide singleton, so it is dropped here and again in the
        // destructor. Otherwise an instance left by one rig would still be there for the next one.
        VelmoraImageManager::DestroyInstance();
        generator.mParams[7].mValue = 0.0f;
    }
    ~StripRig()
    {
        // Members are destroyed only after the destructor's body has run, so the slider has to be
        // released by hand to be gone before the image manager.
        slider.reset();
        VelmoraImageManager::DestroyInstance();
    }
    // Gives the name as an attribute spells it, which need not be a file on disk. The views insert
    // the frame number before the extension: "knob_64.png" with frame 1 is read from
    // "knob_641.png".
    std::string File(const std::string& name) const { return (dir / name).string(); }

    // Builds a view from one XML element and takes it through sizing and loading, so the caller
    // gets it ready to query. The new slider replaces the previous one, so a reference returned by
    // an earlier call dangles once this one returns.
    template <typename View = ISlider>
    View& Make(const std::string& xml, int w = 20, int h = 20)
    {
        // Documents are collected and not replaced, so the node a slider was built from stays
        // valid for as long as the rig lives.
        documents.push_back(std::make_unique<XMLDocument>(xml));
        slider = MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext);
        slider->setBounds(0, 0, w, h);
        slider->SetParentSize(w, h);
        slider->UpdateAfterChildrenLoading();
        // The factory returns the base type. The cast checks that the element name led to the
        // expected view class, and a mismatch is reported with the XML.
        auto* view = dynamic_cast<View*>(slider.get());
        EXPECT_NE(view, nullptr) << xml;
        return *view;
    }
    // Returns the message of the exception thrown while the factory builds the element. The
    // current slider is left as it is, since the result of MakeSlider is not stored.
    std::string Fails(const std::string& xml)
    {
        documents.push_back(std::make_unique<XMLDocument>(xml));
        return MessageOf([&] { MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext); });
    }
    // Draws the current slider on a fresh canvas of its own size, so two calls can be compared
    // without leftovers. Only PaintBackground runs here; a value marker has to be drawn on the
    // returned canvas by a separate call.
    SolvaneTest::Canvas Paint()
    {
        SolvaneTest::Canvas canvas(slider->getWidth(), slider->getHeight());
        juce::Graphics g(canvas.Image());
        slider->PaintBackground(g);
        return canvas;
    }

    SolvaneTest::TempDir dir;
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    std::vector<std::unique_ptr<XMLDocument>> documents;
    // Declared after the context, the documents and the folder it was built from, so that even
    // plain member destruction would release it first.
    std::unique_ptr<ISlider> slider;
};

// Builds a single-click event without modifiers at a point in the slider's own coordinates. The
// press position equals the current one and the drag flag is false, so it never looks like a drag.
// The point may lie outside the slider, as an exit event needs.
juce::MouseEvent At(ISlider& slider, juce::Point<float> at)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &slider, &slider, juce::Time(1000), at,
                            juce::Time(1000), 1, false);
}
}

TEST(SliderImageStrip, FramesFollowTheValueTheDirectionAndTheMappingTable)
{
    StripRig rig;
    // Only frame 1 of the 64 is written, yet the cases below expect frames up to 64: the index
    // comes from the count and the value, and the absent files don't stop the view from being
    // built.
    WritePng(rig.dir / "knob_641.png", Filled(4, 4, juce::Colours::red));
    WritePng(rig.dir / "steps1.png", Filled(4, 4, juce::Colours::red));
    const struct
    {
        std::string attributes;
        float value;
        // Frames count from 1: the value times the count, cut to a whole number, plus 1. With 64
        // frames, 0.5 gives 32 + 1 = 33. With the table 0, 0.1, 1 and 11 frames, 0.5 falls on the
        // middle entry: 11 x 0.1 = 1.1, so frame 2. At 0.75 it is halfway between 0.1 and 1: 11 x
        // 0.55 = 6.05, so frame 7. With no table, 11 x 0.5 = 5.5 gives frame 6.
        int frame;
    } cases[] = {
        {"image='" + rig.File("knob_64.png") + "'", 0.0f, 1},
        {"image='" + rig.File("knob_64.png") + "'", 0.5f, 33},
        // 64 x 1 is limited to 63, plus 1.
        {"image='" + rig.File("knob_64.png") + "'", 1.0f, 64},
        {"image='" + rig.File("knob_64.png") + "' reverse='1'", 0.0f, 64},
        {"image='" + rig.File("knob_64.png") + "' reverse='1'", 1.0f, 1},
        {"image='" + rig.File("steps.png") + "' image-nb='11' image-mapping-table='0,0.1,1'", 0.5f, 2},
        {"image='" + rig.File("steps.png") + "' image-nb='11' image-mapping-table='0,0.1,1'", 0.75f, 7},
        // The items are expressions.
        {"image='" + rig.File("steps.png") + "' image-nb='11' image-mapping-table='0, 1/10, 2-1'", 0.75f, 7},
        // An empty table is no table.
        {"image='" + rig.File("steps.png") + "' image-nb='11' image-mapping-table=''", 0.5f, 6},
        // A count of -1 is read from the file name.
        {"image='" + rig.File("knob_64.png") + "' image-nb='-1'", 0.5f, 33},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes + " at " + std::to_string(c.value));
        // The value is set before the view is made, and UpdateViewFromModel is not called here, so
        // this also checks that a newly built view already shows the parameter's value.
        rig.generator.mParams[7].mValue = c.value;
        ImageSlider& slider = rig.Make<ImageSlider>("<imageslider param='7' " + c.attributes + "/>");
        // The frame the view holds and the one computed on request have to agree.
        EXPECT_EQ(slider.GetCurrentFrame(), c.frame);
        EXPECT_EQ(slider.ComputeFrameIndex(), c.frame);
    }

    // A model update moves the frame.
    rig.generator.mParams[7].mValue = 0.0f;
    ImageSlider& slider = rig.Make<ImageSlider>("<imageslider param='7' image='" + rig.File("knob_64.png") + "'/>");
    rig.generator.mParams[7].mValue = 0.5f;
    // The view stays the same object here. The parameter changed behind its back, and this call is
    // what makes it read the new value.
    slider.UpdateViewFromModel(7);
    EXPECT_EQ(slider.GetCurrentFrame(), 33);
    EXPECT_EQ(slider.GetFrameCount(), 64);
}

TEST(SliderImageStrip, CountsFromNamesAndTheErrorsOfTheAttributes)
{
    // The count is the number after the underscore in the last path part. An underscore in a
    // folder name, as in "a/b_c", doesn't count, the extension may be missing and a plus sign is
    // accepted.
    EXPECT_EQ(ImageSlider::FrameCountFromName("knob_128.png", "image-nb", ""), 128);
    EXPECT_EQ(ImageSlider::FrameCountFromName("a/b_c/knob_7", "image-nb", ""), 7);
    EXPECT_EQ(ImageSlider::FrameCountFromName("knob_+5.png", "image-nb", ""), 5);
    // The second argument only names the attribute in the message, and the third is the widget's
    // name. When that name is empty, the "S: " prefix is dropped, as the next check shows.
    EXPECT_EQ(MessageOf([] { ImageSlider::FrameCountFromName("knob.png", "image-nb", "S"); }),
              "S: Attribute (image-nb) required not defined");
    EXPECT_EQ(MessageOf([] { ImageSlider::FrameCountFromName("knob_12a.png", "marker-image-nb", ""); }),
              "Attribute (marker-image-nb) required not defined");

    StripRig rig;
    WritePng(rig.dir / "knob1.png", Filled(4, 4, juce::Colours::red));
    WritePng(rig.dir / "knob_41.png", Filled(4, 4, juce::Colours::red));
    const std::string knob = rig.File("knob.png");
    EXPECT_EQ(rig.Fails("<imageslider param='7' image='" + knob + "'/>"), "S: Attribute (image-nb) required not defined");
    // The count 4 is read from the name without trouble, so this gets past the count and fails on
    // the first frame's file. The message quotes the path as the attribute gave it, without the
    // frame number.
    EXPECT_EQ(rig.Fails("<imageslider param='7' image='" + rig.File("none_4.png") + "'/>"),
              "Can't find image strip " + rig.File("none_4.png") + " for slider S");
    // The main strip is valid here and its count is given, so the failure can only come from the
    // hover strip. The marker check after it is set up the same way.
    EXPECT_EQ(rig.Fails("<imageslider param='7' image-nb='4' image='" + knob + "' hover-image='" +
                        rig.File("none_4.png") + "'/>"),
              "Can't find (hover) image strip " + rig.File("none_4.png") + " for slider S");
    EXPECT_EQ(rig.Fails("<imageslider param='7' image-nb='4' image='" + knob + "' marker-image='" +
                        rig.File("none_4.png") + "'/>"),
              "Can't find marker image strip " + rig.File("none_4.png") + " for slider S");
    EXPECT_EQ(rig.Fails("<imageslider param='7' image-nb='4' image='" + knob + "' image-mapping-table='0.2,0.1'/>"),
              "TablePotardMapping: table is not striclty increasing.");
    // 1.5 keeps the table strictly increasing, so it passes the order rule and is caught by the
    // range rule.
    EXPECT_EQ(rig.Fails("<imageslider param='7' image-nb='4' image='" + knob + "' image-mapping-table='0,1.5'/>"),
              "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider S");
    // The expression parser's own message comes through unchanged, without the slider's name.
    EXPECT_EQ(rig.Fails("<imageslider param='7' image-nb='4' image='" + knob + "' image-mapping-table='0,x'/>"),
              "Unknown character in expression x");
    EXPECT_EQ(rig.Fails("<imageslider param='7'/>"), "S: Attribute (image) required not defined");

    // The marker's size comes from its first frame's header unless given.
    WritePng(rig.dir / "mark_31.png", Filled(6, 3, juce::Colours::red));
    // The count 3 comes from the name "mark_3.png", while the size 6 x 3 is that of "mark_31.png".
    // With no marker-y the rectangle starts at 0, giving x 2, y 0, width 6, height 3.
    ImageSlider& marked = rig.Make<ImageSlider>("<imageslider param='7' image-nb='4' image='" + knob +
                                                "' marker-image='" + rig.File("mark_3.png") + "' marker-x='2'/>");
    EXPECT_EQ(marked.GetMarkerFrameCount(), 3);
    EXPECT_EQ(marked.GetMarkerRect(), (std::array<int, 4>{2, 0, 6, 3}));
}

TEST(SliderImageStrip, AlphaHitTestAtSixtyFourAndTheHoverStrip)
{
    StripRig rig;
    // One row: alpha 63 on the left, 64 on the right.
    juce::Image frame(juce::Image::ARGB, 2, 1, true);
    // 0x3F is 63 and 0x40 is 64, the two sides of the threshold: a pixel counts as hit from alpha
    // 64 up.
    frame.setPixelAt(0, 0, juce::Colour(0x3FFF0000u));
    frame.setPixelAt(1, 0, juce::Colour(0x40FF0000u));
    WritePng(rig.dir / "hit_11.png", frame);
    // The view is 2 x 1 like the frame, so each view pixel falls on exactly one image pixel and no
    // scaling blurs the two alpha values.
    ImageSlider& slider = rig.Make<ImageSlider>("<imageslider param='7' image='" + rig.File("hit_1.png") + "'/>", 2, 1);
    EXPECT_FALSE(slider.hitTest(0, 0));
    EXPECT_TRUE(slider.hitTest(1, 0));
    // x = 2 is one past the right edge. It has to miss even though the pixel next to it is a hit.
    EXPECT_FALSE(slider.hitTest(2, 0));
    ImageSlider& off =
        rig.Make<ImageSlider>("<imageslider param='7' alpha-hit-test='0' image='" + rig.File("hit_1.png") + "'/>", 2, 1);
    off.SetAlphaHitTest(false);
    // With the alpha test off, the same pixel of alpha 63 is a hit.
    EXPECT_TRUE(off.hitTest(0, 0));

    WritePng(rig.dir / "main_11.png", Filled(4, 4, juce::Colours::red));
    WritePng(rig.dir / "over_11.png", Filled(4, 4, juce::Colours::blue));
    ImageSlider& hover = rig.Make<ImageSlider>("<imageslider param='7' image='" + rig.File("main_1.png") +
                                                   "' hover-image='" + rig.File("over_1.png") + "'/>",
                                               4, 4);
    EXPECT_TRUE(hover.HasHoverStrip());
    // The first paint, before any mouse event, shows the main strip. Entering switches to the
    // hover strip and leaving switches back, so the state has to be restored and not just set.
    EXPECT_EQ(rig.Paint().At(2, 2), juce::Colours::red);
    hover.mouseEnter(At(hover, {2, 2}));
    EXPECT_EQ(rig.Paint().At(2, 2), juce::Colours::blue);
    hover.mouseExit(At(hover, {20, 20}));
    EXPECT_EQ(rig.Paint().At(2, 2), juce::Colours::red);
}

// Beyond the base slider's entries, the strip views publish their counts and the marker's
// rectangle, and the text view its six settings and our "host-value-text"; the strips' images,
// the description and the arrows are read from the element only.
TEST(SliderImageStrip, TheStripAndTextTablesAddTheirOwnEntriesOnly)
{
    StripRig rig;
    WritePng(rig.dir / "knob_641.png", Filled(4, 4, juce::Colours::red));
    // Glyph files are numbered from 0 to 11, unlike the image strips, whose first frame is 1.
    for (int frame = 0; frame <= 11; ++frame)
        WritePng(rig.dir / ("digit" + std::to_string(frame) + ".png"), Filled(6, 10, juce::Colours::red));
    // Copies the attribute names into a sorted set. The copies matter because the slider they come
    // from is destroyed by the next Make.
    const auto names = [](const ISlider& slider) {
        std::set<std::string> all;
        for (const auto& [name, entry] : slider.RegisterAttributes().GetEntries())
            all.insert(name);
        return all;
    };
    const std::set<std::string> base = names(rig.Make("<slider param='7'/>"));
    // Shared by two cases: the glyph view publishes the same six entries as the plain image strip.
    const std::set<std::string> strip = {"image-nb", "marker-image-nb", "marker-x", "marker-y", "marker-w", "marker-h"};
    const struct
    {
        std::string xml;
        std::set<std::string> own;
    } cases[] = {
        {"<imageslider param='7' image='" + rig.File("knob_64.png") + "'/>", strip},
        {"<imagetextslider param='7' image='" + rig.File("digit.png") + "'/>", strip},
        {"<textslider param='7'/>",
         {"display-mapping", "display-unit", "precision-displayed", "adapt-precision", "span-height", "value-marker",
          TextSlider::kHostValueTextAttribute}},
    };
    for (const auto& c : cases)
    {
        const std::set<std::string> all = names(rig.Make(c.xml));
        std::set<std::string> own;
        // Leaves the names that the view has and the plain slider lacks. std::set_difference needs
        // both ranges sorted, which std::set provides. An entry added to a strip or text view
        // therefore has to be added to the expected set too.
        std::set_difference(all.begin(), all.end(), base.begin(), base.end(), std::inserter(own, own.end()));
        EXPECT_EQ(own, c.own) << c.xml;
    }
}

TEST(SliderImageText, ThreeGlyphsOfTheValueName)
{
    const struct
    {
        const char* text;
        // The places are sign, tens and units. Frames 0 to 9 are the digits, 10 is used for a
        // minus and 11 fills the sign place of a positive number. A single digit gets a leading 0,
        // so "5" is 11, 0, 5. Zero is a case of its own, with 10 in the middle and 11 on both
        // sides. An empty text gives -1 in the three places.
        std::array<int, 3> frames;
    } cases[] = {
        {"-7", {10, 0, 7}}, {"12", {11, 1, 2}}, {"0", {11, 10, 11}}, {"5", {11, 0, 5}}, {"-12", {10, 1, 2}},
        {"", {-1, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageTextSlider::GlyphFrames(c.text), c.frames) << c.text;

    StripRig rig;
    for (int frame = 0; frame <= 11; ++frame)
        WritePng(rig.dir / ("digit" + std::to_string(frame) + ".png"), Filled(6, 10, GlyphColour(frame)));
    // A parameter of three steps at 0.5 is on the middle one: 0.5 x (3 - 1) = 1, so the name shown
    // is the one at index 1, "-7".
    rig.generator.mParams[7] = FakeParam(0.5f, 3);
    rig.generator.mParams[7].mValueNames = {"-9", "-7", "12"};
    ImageTextSlider& slider =
        rig.Make<ImageTextSlider>("<imagetextslider param='7' image='" + rig.File("digit.png") + "'/>", 40, 20);
    // The glyphs are half the slider's height.
    EXPECT_FLOAT_EQ(slider.GetGlyphScale(), 0.5f);
    // The bounds are asked for the frames that "-7" should produce, so that the painted picture
    // can be sampled where its glyphs belong.
    const std::array<juce::Rectangle<int>, 3> places = slider.GlyphBounds({10, 0, 7});
    SolvaneTest::Canvas canvas = rig.Paint();
    SolvaneTest::SaveScreenshot(canvas.Image().createCopy(), "ImageTextSliderMinus7.png");
    const int expected[3] = {10, 0, 7};
    for (std::size_t i = 0; i < 3; ++i)
    {
        // An empty rectangle has no pixel worth sampling, so the test stops here and doesn't
        // compare a meaningless colour.
        ASSERT_FALSE(places[i].isEmpty()) << i;
        const juce::Point<int> centre = places[i].getCentre();
        // The distinct greys identify which glyph file was drawn, so swapped or repeated glyphs
        // are caught and not just missing ones.
        EXPECT_EQ(canvas.At(centre.x, centre.y), GlyphColour(expected[i])) << i;
    }
    // e = 3, m = 34: left glyph at 3, the right one ends at 37, the middle one between.
    EXPECT_EQ(places[0], juce::Rectangle<int>(3, 5, 6, 10));
    // 3 + 34 = 37 is the right end, and 37 - 6 = 31 is the left edge. Vertically, (20 - 10) / 2 =
    // 5 centres a glyph of height 10.
    EXPECT_EQ(places[2], juce::Rectangle<int>(31, 5, 6, 10));
    // The middle glyph lies halfway between the outer two: (3 + 31) / 2 = 17.
    EXPECT_EQ(places[1], juce::Rectangle<int>(17, 5, 6, 10));

    // A continuous parameter shows nothing.
    rig.generator.mParams[7] = FakeParam(0.5f);
    rig.Make<ImageTextSlider>("<imagetextslider param='7' image='" + rig.File("digit.png") + "'/>", 40, 20);
    EXPECT_EQ(rig.Paint().CountInk(), 0);
}

TEST(SliderTextView, TextsOfTheValue)
{
    StripRig rig;
    const struct
    {
        std::string attributes;
        FakeParam param;
        // Left empty when the expected text is whatever GetParamValueText gives for the parameter.
        // With display-mapping off, the raw value is printed with three decimals unless a
        // precision is given; 0.25 at one decimal is an exact tie and prints as 0.2. A keyed text
        // shows only while the mapping is displayed, hence "0.500" and not "Centre" in the fifth
        // case.
        std::string text;
    } cases[] = {
        // The value text of a continuous parameter (its mapping, linear 0..1 here).
        {"", FakeParam(0.25f), ""},
        {"display-mapping='0'", FakeParam(0.5f), "0.500"},
        {"display-mapping='0' precision-displayed='1'", FakeParam(0.25f), "0.2"},
        {"text-for-value='0.5;Centre'", FakeParam(0.5f), "Centre"},
        {"text-for-value='0.5;Centre' display-mapping='0'", FakeParam(0.5f), "0.500"},
        // The number part is an expression: 1/3 keys on the float nearest to a third.
        {"text-for-value='1/3;Third'", FakeParam(1.0f / 3.0f), "Third"},
    };
    for (const auto& c : cases)
    {
        rig.generator.mParams[7] = c.param;
        TextSlider& slider = rig.Make<TextSlider>("<textslider param='7' " + c.attributes + "/>", 60, 20);
        const std::string expected = c.text.empty() ? slider.GetParamValueText(7) : c.text;
        EXPECT_EQ(slider.GetText(), expected) << c.attributes;
        // Guards the cases whose expectation comes from the slider itself: two empty texts would
        // be equal and prove nothing.
        EXPECT_FALSE(slider.GetText().empty()) << c.attributes;
    }
    // Elsewhere than the keyed value, the usual text.
    rig.generator.mParams[7] = FakeParam(0.5f);
    TextSlider& centre = rig.Make<TextSlider>("<textslider param='7' text-for-value='0.5;Centre'/>", 60, 20);
    rig.generator.mParams[7].mValue = 0.6f;
    // The text is refreshed by the update call, after the value has moved off the keyed 0.5.
    centre.UpdateViewFromModel(7);
    EXPECT_EQ(centre.GetText(), centre.GetParamValueText(7));
    // Makes sure the check above compares two usual texts and that the keyed one is really gone.
    EXPECT_NE(centre.GetText(), "Centre");

    // A discrete parameter shows its value name.
    rig.generator.mParams[7] = FakeParam(0.5f, 3);
    rig.generator.mParams[7].mValueNames = {"Saw", "Square", "Triangle"};
    // 0.5 over three steps is index 1, so the second name is shown.
    EXPECT_EQ(rig.Make<TextSlider>("<textslider param='7'/>", 60, 20).GetText(), "Square");

    // There is no semicolon, so the entry can't be split and the view reports the expected form.
    // In the next check the split works and the number part fails in the expression parser, whose
    // message comes through as it is.
    EXPECT_EQ(rig.Fails("<textslider param='7' text-for-value='0.5 Centre'/>"),
              "text-for-value attribute malformed in S. Should be 'value_in_float;text'.");
    EXPECT_EQ(rig.Fails("<textslider param='7' text-for-value='half;Centre'/>"),
              "Unknown character in expression half");
}

// "display-unit" appends the unit to the mapped value at its display precision; our own
// "host-value-text" reads as the host shows the value instead ("1.20 kHz"), unit included
// whether or not "display-unit" is given.
TEST(SliderTextView, UnitAndHostTexts)
{
    using Velmora::MappingTools::CreatePotardMappingByName;
    using Velmora::MappingTools::MappingDescriptor;
    StripRig rig;
    // Builds a parameter running linearly from 0 to top, so the shown number is value x top: 0.6
    // with a top of 2000 is 1200.
    const auto continuous = [](float value, float top, const char* unit) {
        FakeParam p(value);
        p.mMapping = MappingDescriptor(CreatePotardMappingByName("linear"), 0.0f, top, 2, -1, false);
        p.mUnit = unit;
        return p;
    };
    // Sits on the middle of three steps, so its value name is "6". The unit is kept apart from the
    // name, which lets the cases tell when it is appended.
    const auto discrete = [](const char* unit) {
        FakeParam p(0.5f, 3);
        p.mValueNames = {"0", "6", "12"};
        p.mUnit = unit;
        return p;
    };
    // A continuous value the description names (a wave of a table).
    const auto named = [&continuous]() {
        FakeParam p = continuous(0.5f, 127.0f, "");
        // This is the single name for the current value, not the list of step names, so the
        // parameter stays continuous.
        p.mValueName = "Pulse 37.5 %";
        return p;
    };
    const struct
    {
        std::string attributes;
        FakeParam param;
        // Empty: the mapped value text, then " " and the unit when unit is set.
        std::string text;
        // Null when no unit should follow the mapped text: it was not asked for, the parameter's
        // own unit is empty, or the expected text is written out in full. An empty unit must not
        // leave a trailing space behind.
        const char* unit;
    } cases[] = {
        {"", continuous(0.6f, 2000.0f, "Hz"), "", nullptr},
        {"display-unit='1'", continuous(0.6f, 2000.0f, "Hz"), "", "Hz"},
        {"display-unit='1'", continuous(0.6f, 2000.0f, ""), "", nullptr},
        {"display-unit='1' host-value-text='1'", continuous(0.6f, 2000.0f, "Hz"), "1.20 kHz", nullptr},
        {"host-value-text='1'", continuous(0.35f, 1000.0f, "ms"), "350 ms", nullptr},
        {"host-value-text='1'", continuous(0.0f, 1000.0f, "ms"), "0 ms", nullptr},
        // Read only with the mapping shown.
        {"display-mapping='0' display-unit='1' host-value-text='1'", continuous(0.5f, 2000.0f, "Hz"), "0.500", nullptr},
        {"", discrete("st"), "6", nullptr},
        {"display-unit='1'", discrete("st"), "6 st", nullptr},
        {"host-value-text='1'", discrete("st"), "6 st", nullptr},
        // The name is how the host reads the value: it comes with the host's reading only.
        {"", named(), "", nullptr},
        {"display-unit='1'", named(), "", nullptr},
        {"host-value-text='1'", named(), "Pulse 37.5 %", nullptr},
    };
    for (const auto& c : cases)
    {
        rig.generator.mParams[7] = c.param;
        TextSlider& slider = rig.Make<TextSlider>("<textslider param='7' " + c.attributes + "/>", 60, 20);
        std::string expected = c.text;
        // The expectation is built from the slider's own mapped text, so these cases check only
        // what is added to it, not how the number is formatted.
        if (expected.empty())
            expected = slider.GetParamValueText(7) + (c.unit != nullptr ? std::string(" ") + c.unit : "");
        EXPECT_EQ(slider.GetText(), expected) << c.attributes << " / " << c.param.mUnit;
        // The host's reading is in use only when its attribute is given and the mapping is shown;
        // display-mapping='0' switches it off even when it is asked for.
        EXPECT_EQ(slider.IsShowingHostValueText(),
                  c.attributes.find("host-value-text") != std::string::npos &&
                      c.attributes.find("display-mapping='0'") == std::string::npos)
            << c.attributes;
    }
    // The mapped text at its display precision, not the host's digits.
    rig.generator.mParams[7] = continuous(0.6f, 2000.0f, "Hz");
    // 0.6 x 2000 = 1200, written with two decimals and the plain unit. The host's reading of the
    // same value is "1.20 kHz".
    EXPECT_EQ(rig.Make<TextSlider>("<textslider param='7' display-unit='1'/>", 60, 20).GetText(), "1200.00 Hz");
    // Published in the view's attribute table, so a document's style can set it.
    TextSlider& host = rig.Make<TextSlider>("<textslider param='7' host-value-text='1'/>", 60, 20);
    // Reading through the table's getter, and not through the slider's own method, shows that the
    // published entry is tied to the setting the element changed.
    const AttributeInfo& entry = host.RegisterAttributes().GetAttribute(TextSlider::kHostValueTextAttribute);
    EXPECT_TRUE(entry.getter(host).AsBool());
}

TEST(SliderTextView, WhatATypedTextStandsFor)
{
    const struct
    {
        const char* name;
        std::vector<std::string> names;
        int order;
        const char* typed;
        bool applies;
        // A step's value is its index over the count minus one. For 0, 6, 12, 18, typing 12 finds
        // index 2, so 2 / 3; typing 13 moves up to 18, index 3, so 1. For 10, 5, 0, typing 6 finds
        // 5 at index 1, so 0.5. Where the names are not numbers, the typed number is the index
        // itself, held to the existing steps: -3 gives 0 and 9 gives 1.
        float value;
    } cases[] = {
        {"increasing: the first not less", {"0", "6", "12", "18"}, TextSlider::kIncreasing, "12", true, 2.0f / 3.0f},
        {"increasing: between", {"0", "6", "12", "18"}, TextSlider::kIncreasing, "13", true, 1.0f},
        {"increasing: beyond the last", {"0", "6", "12", "18"}, TextSlider::kIncreasing, "40", true, 1.0f},
        {"decreasing: the first not greater", {"10", "5", "0"}, TextSlider::kDecreasing, "6", true, 0.5f},
        {"unordered: exact", {"5", "1", "3"}, TextSlider::kUnordered, "3", true, 1.0f},
        {"unordered: no such name", {"5", "1", "3"}, TextSlider::kUnordered, "2", false, 0.0f},
        {"names that are not numbers: the step", {"a", "b", "c"}, TextSlider::kUnordered, "1", true, 0.5f},
        {"names that are not numbers: below 0", {"a", "b", "c"}, TextSlider::kUnordered, "-3", true, 0.0f},
        {"names that are not numbers: beyond the last", {"a", "b", "c"}, TextSlider::kUnordered, "9", true, 1.0f},
        {"not a number reads as 0", {"a", "b", "c"}, TextSlider::kUnordered, ".", true, 0.0f},
    };
    for (const auto& c : cases)
    {
        StripRig rig;
        // The step count is taken from the names, so that there is exactly one name per step.
        rig.generator.mParams[7] = FakeParam(0.0f, static_cast<int>(c.names.size()));
        rig.generator.mParams[7].mValueNames = c.names;
        TextSlider& slider = rig.Make<TextSlider>("<textslider param='7'/>", 60, 20);
        // The order is worked out from the names, and it decides how a typed number is matched.
        // Names that are not numbers report unordered as well, so the order alone doesn't tell the
        // two kinds apart.
        EXPECT_EQ(slider.GetNameOrder(), c.order) << c.name;
        // -1 lies outside the 0 to 1 range, so a result that was never written can't pass for a
        // correct one.
        float value = -1.0f;
        EXPECT_EQ(slider.ValueForText(c.typed, value), c.applies) << c.name;
        // When the text matches no step, the call returns false and its output has no meaning, so
        // it is not compared.
        if (c.applies)
        {
            EXPECT_FLOAT_EQ(value, c.value) << c.name;
        }
    }
    // A continuous parameter through its mapping: 0 to 200.
    StripRig rig;
    rig.generator.mParams[7] = FakeParam(0.0f);
    rig.generator.mParams[7].mMapping = Velmora::MappingTools::MappingDescriptor(
        Velmora::MappingTools::CreatePotardMappingByName("linear"), 0.0f, 200.0f, -1, -1, false);
    TextSlider& slider = rig.Make<TextSlider>("<textslider param='7'/>", 60, 20);
    EXPECT_FALSE(slider.HasNumericNames());
    float value = -1.0f;
    // The typed number is in the mapped range and is turned back into a parameter value: 50 / 200
    // = 0.25. Below the minimum, -0.5 is held to 0 and not refused.
    ASSERT_TRUE(slider.ValueForText("50", value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    ASSERT_TRUE(slider.ValueForText("-0.5", value));
    EXPECT_FLOAT_EQ(value, 0.0f);
}

// One picture of the strip views at three values, hovered, with a marker, and of the text view
// armed, with arrows and with the value marker's second line, for people to look at.
TEST(SliderViewsSnapshot, StripsHoverMarkerArrowsAndText)
{
    StripRig rig;
    // Starts from a new resources singleton and adds the folder before any view is made. The
    // singleton is dropped again at the end so that the path doesn't carry over into other tests.
    Velmora::Resources::DestroyInstance();
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    // A 16-frame meter: frame n lights n of 16 rows; the hover strip is the same in teal.
    for (int frame = 1; frame <= 16; ++frame)
    {
        juce::Image image(juce::Image::ARGB, 24, 64, true);
        image.clear(image.getBounds(), juce::Colour(0xFF2C323Cu));
        // Rows are 4 pixels high and fill from the bottom: frame 8 starts at y = 64 - 32 = 32 and
        // is 31 high. The one pixel taken off the height leaves the lowest line dark.
        image.clear({2, 64 - frame * 4, 20, frame * 4 - 1}, juce::Colour(0xFFF0A23Cu));
        WritePng(rig.dir / ("meter_16" + std::to_string(frame) + ".png"), image);
        // Repaints exactly the same rectangle in teal, so the image can be reused once the amber
        // version has been saved.
        image.clear({2, 64 - frame * 4, 20, frame * 4 - 1}, juce::Colour(0xFF36C2BEu));
        WritePng(rig.dir / ("meterhover_16" + std::to_string(frame) + ".png"), image);
    }
    for (int frame = 1; frame <= 4; ++frame)
    {
        juce::Image mark(juce::Image::ARGB, 8, 8, true);
        juce::Graphics g(mark);
        g.setColour(juce::Colours::white);
        g.fillEllipse(0.0f, 0.0f, 8.0f, 8.0f * static_cast<float>(frame) / 4.0f);
        WritePng(rig.dir / ("mark_4" + std::to_string(frame) + ".png"), mark);
    }
    juce::Image sheet(juce::Image::ARGB, 420, 110, true);
    juce::Graphics sheetGraphics(sheet);
    sheetGraphics.fillAll(juce::Colour(0xFF15171Cu));
    int x = 10;
    // Paints whichever slider the rig holds, so the argument has to be the one Make returned last.
    // It then moves x on by the width plus a gap of 12, which is 36 for a strip of width 24.
    const auto place = [&](ISlider& slider, int y) {
        SolvaneTest::Canvas canvas = rig.Paint();
        sheetGraphics.drawImageAt(canvas.Image(), x, y);
        x += slider.getWidth() + 12;
    };
    // With 16 frames these values show frames 1, 9 and 16, placed at x = 10, 46 and 82.
    for (const float value : {0.0f, 0.5f, 1.0f})
    {
        rig.generator.mParams[7] = FakeParam(value);
        place(rig.Make<ImageSlider>("<imageslider param='7' image='" + rig.File("meter_16.png") + "'/>", 24, 64), 10);
    }
    rig.generator.mParams[7] = FakeParam(0.75f);
    ImageSlider& hovered = rig.Make<ImageSlider>("<imageslider param='7' image='" + rig.File("meter_16.png") +
                                                     "' hover-image='" + rig.File("meterhover_16.png") + "'/>",
                                                 24, 64);
    hovered.mouseEnter(At(hovered, {5, 5}));
    place(hovered, 10);
    ImageSlider& marked = rig.Make<ImageSlider>("<imageslider param='7' image='" + rig.File("meter_16.png") +
                                                    "' marker-image='" + rig.File("mark_4.png") + "' marker-x='8'/>",
                                                24, 64);
    {
        SolvaneTest::Canvas canvas = rig.Paint();
        juce::Graphics g(canvas.Image());
        // Draws the marker for 0.9 over a strip that stands at 0.75, so the two can be told apart
        // in the picture. It has to come after Paint, which supplies the canvas with the strip
        // already on it.
        marked.DrawValueMarker(g, 0.9f, juce::Colours::white, juce::Colour(0x00FFFFFFu));
        sheetGraphics.drawImageAt(canvas.Image(), x, 10);
        x += 36;
    }

    const std::string text;
    // The builder gives a widget its colours and font; here they are given by hand.
    const auto dress = [](TextSlider& slider) -> TextSlider& {
        slider.SetBackgroundColour(juce::Colour(0xFF1E2229u));
        slider.SetTextColour(juce::Colour(0xFFDCE2ECu));
        slider.SetFontByName("Inter-Regular.ttf");
        return slider;
    };
    rig.generator.mParams[7] = FakeParam(0.6f);
    TextSlider& armed = dress(rig.Make<TextSlider>("<textslider param='7'" + text + "/>", 100, 26));
    int32_t id = 7;
    // A press inside the view is what arms it. The armed look is then painted before anything else
    // can change the state.
    armed.InterceptMouseEvent(ISlider::kMouseDown, At(armed, {5, 5}), id);
    ASSERT_TRUE(armed.IsArmed());
    {
        SolvaneTest::Canvas canvas = rig.Paint();
        sheetGraphics.drawImageAt(canvas.Image(), x, 10);
    }
    // Editing is ended before the next Make destroys this slider.
    armed.SetEditing(false);
    dress(rig.Make<TextSlider>("<textslider param='7' display-arrows='1' arrows-color='0xFF8C95A8' arrows-size='14'" +
                                   text + "/>",
                               100, 26));
    // Placed under the armed view at the same x: that one ends at 10 + 26 = 36, and this one
    // starts at 44.
    sheetGraphics.drawImageAt(rig.Paint().Image(), x, 44);
    TextSlider& marker = dress(rig.Make<TextSlider>("<textslider param='7' value-marker='1'" + text + "/>", 100, 44));
    {
        SolvaneTest::Canvas canvas = rig.Paint();
        juce::Graphics g(canvas.Image());
        marker.DrawValueMarker(g, 0.6f, juce::Colour(0xFF8C95A8u), juce::Colour(0x00FFFFFFu));
        // To the right of the two stacked views: their width of 100 plus a gap of 12. At x = 190 +
        // 112 = 302 it ends at 402, inside the sheet's 420.
        sheetGraphics.drawImageAt(canvas.Image(), x + 112, 10);
    }
    SolvaneTest::SaveScreenshot(sheet, "SliderStripAndTextViews.png");
    // The hovered strip shows the teal frame, the others the amber one.
    EXPECT_EQ(sheet.getPixelAt(10 + 36 * 3 + 12, 60), juce::Colour(0xFF36C2BEu));
    EXPECT_EQ(sheet.getPixelAt(10 + 36 * 2 + 12, 60), juce::Colour(0xFFF0A23Cu));
    EXPECT_EQ(sheet.getPixelAt(10 + 12, 40), juce::Colour(0xFF2C323Cu));
    Velmora::Resources::DestroyInstance();
}
