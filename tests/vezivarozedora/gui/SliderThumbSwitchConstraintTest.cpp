// The fader thumb, the switch beyond the travel and the constrained drag, as the factory makes
// them from their elements: creation and its messages, attribute tables, hit tests, painting,
// parameter updates and the drag values the compositions compute.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "SliderFactoryRig.h"
#include "basictools/XMLDocument.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/graphics/GlowStroke.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithFader.h"
#include "vezivarozedora/src/widgets/sliders/WithParamConstrainer.h"
#include "vezivarozedora/src/widgets/sliders/WithSwitch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::MessageOf;

namespace
{
// The tests pair these ids with element texts that spell the same numbers out, as in param='7' and
// param='9', so changing a constant here means changing the XML strings too. kMain is the slider's
// own parameter; the other two come in through multiple_params children, as the switch or as the
// limits.
constexpr int32_t kMain = 7;
constexpr int32_t kSecond = 9;
constexpr int32_t kThird = 11;

// The picture is encoded in memory and then written in one go, in binary mode so that no byte is
// translated on the way. Width and height matter as much as colour: a fader without a fader-size
// takes its size from them.
void WritePng(const std::filesystem::path& path, int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(image, png);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(png.getData()), static_cast<std::streamsize>(png.getDataSize()));
}

// Sliders of 40 x 200 (or as asked) made by the factory on parameters 7, 9 and 11.
struct Rig : SolvaneTest::FactorySliderRig
{
    // The image manager is dropped before a test and again after it, so no picture held by the
    // shared instance passes from one test to the next. The three parameters start at 0; a test
    // that needs another value sets it before calling Make.
    Rig()
    {
        VelmoraImageManager::DestroyInstance();
        for (const int32_t id : {kMain, kSecond, kThird})
            generator.mParams[id] = FakeParam(0.0f);
        // Every rig knows a style called "thumb" that holds nothing but a fader colour. An element
        // gets it only by naming it in predefined-style, so the other elements are unaffected.
        XMLDocument* style = Keep("<style fader-color='0xFF00FF00'/>");
        builder.mContext.mPredefinedStyles["thumb"] = style->GetRootNode();
    }
    // The order counts: the slider goes first, then the image manager. The temporary directory is
    // a member, so it is destroyed after this body has run and the picture files outlast both.
    ~Rig()
    {
        Drop();
        VelmoraImageManager::DestroyInstance();
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }

    SolvaneTest::TempDir dir;
};

// Reads through the getter of the published table instead of the slider's members, so a test using
// it also checks that the entry is wired to the right value.
AttributeValue Get(const ISlider& slider, const std::string& name)
{
    return slider.RegisterAttributes().GetAttribute(name).getter(slider);
}

// Writes through the table's setter, which need not treat a value as creation does: a
// switch-on-state of 0.5 is kept when read from the element but becomes 1 when written here.
void Set(ISlider& slider, const std::string& name, const AttributeValue& value)
{
    slider.RegisterAttributes().GetAttribute(name).setter(slider, value);
}

// The handle is cast to the exact slot type, and boost::any_cast throws if the slot was registered
// with another signature. A missing slot ends only this helper, since ASSERT_TRUE returns from the
// function it stands in; the calling test carries on with its next check.
void CallStringSlot(ISlider& slider, const std::string& name, const std::string& text)
{
    DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(slider.GetSlot(name, record)) << name;
    boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_string>>(record.mHandle)(text);
}
}

TEST(SliderFader, CreationReadsTheThumbOrFailsWithItsMessage)
{
    Rig rig;
    WritePng(rig.dir / "thumb.png", 12, 30, juce::Colours::red);
    // A fader-image that names a text constant is replaced by the constant's text, here the full
    // path. "nothere.png" matches no constant and therefore appears in its message as written.
    rig.builder.mContext.mTextConstants["THUMB"] = rig.File("thumb.png");
    SolvaneTest::WriteBytes(rig.dir / "broken.png", "not a picture at all");
    // A row with a message describes a failure, and its numbers are fillers that are not read.
    // Shapes are 0 for the default, 1 for circle and 2 for moustache-box, and their names are
    // case-sensitive. An explicit fader-size beats the picture's own: with the 12 x 30 picture and
    // fader-size='5' the size is 5, not 30. A glow size counts as a glow when checked against the
    // inner shadow, even without fader-glow.
    const struct
    {
        const char* attributes;
        float size;
        int shape;
        bool glow;
        float glowSize;
        const char* message; // set: creation fails so
    } cases[] = {
        {"fader-size='10'", 10.0f, 0, false, 17.0f, nullptr},
        // The picture's header gives the size: its height on a vertical slider, its width across.
        {"fader-image='THUMB'", 30.0f, 0, false, 17.0f, nullptr},
        {"fader-image='THUMB' horizontal='1'", 12.0f, 0, false, 17.0f, nullptr},
        {"fader-image='THUMB' fader-size='5'", 5.0f, 0, false, 17.0f, nullptr},
        {"fader-size='10' fader-shape='circle'", 10.0f, 1, false, 17.0f, nullptr},
        {"fader-size='10' fader-shape='moustache-box'", 10.0f, 2, false, 17.0f, nullptr},
        // A glow size alone switches the glow on; "fader-glow" 0 switches it off again.
        {"fader-size='10' fader-glow-size='9'", 10.0f, 0, true, 9.0f, nullptr},
        {"fader-size='10' fader-glow-size='9' fader-glow='0'", 10.0f, 0, false, 9.0f, nullptr},
        {"fader-size='10' fader-glow='1'", 10.0f, 0, true, 17.0f, nullptr},
        {"", 0, 0, false, 0, "Fader S needs a fader-image or a fader-size"},
        {"fader-size='0'", 0, 0, false, 0, "Fader S needs a fader-image or a fader-size"},
        {"fader-size='10' fader-shape='Circle'", 0, 0, false, 0, "S: Fader shape Circle doesn't exists."},
        {"fader-image='nothere.png'", 0, 0, false, 0, "Fader image nothere.png doesn't exists."},
        {"fader-size='10' fader-glow='1' fader-inner-shadow-radius='3'", 0, 0, false, 0,
         "S: fader-glow and fader-inner-shadow-radius are exclusive."},
        {"fader-size='10' fader-glow-size='4' fader-inner-shadow-radius='3'", 0, 0, false, 0,
         "S: fader-glow and fader-inner-shadow-radius are exclusive."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const std::string xml = std::string("<slider param='7' type='fader' ") + c.attributes + "/>";
        if (c.message != nullptr)
        {
            EXPECT_EQ(rig.Fails(xml), c.message);
            continue;
        }
        rig.Make(xml);
        const WithFader& fader = rig.Part<WithFader>();
        EXPECT_FLOAT_EQ(fader.GetSize(), c.size);
        EXPECT_EQ(fader.GetShape(), c.shape);
        EXPECT_EQ(fader.HasGlow(), c.glow);
        EXPECT_FLOAT_EQ(fader.GetGlowSize(), c.glowSize);
        // No row writes jump-to-mouse, so this pins the fader's own default for every combination
        // that can be created.
        EXPECT_TRUE(fader.IsJumpToMouse());
    }
    // A picture that is found but whose header cannot be read.
    const std::string broken = rig.Fails("<slider param='7' type='fader' fader-image='" + rig.File("broken.png") + "'/>");
    // rfind with position 0 asks whether the text starts with the prefix. The directory in the
    // message differs from run to run, so only the beginning and the file name are compared.
    EXPECT_EQ(broken.rfind("Can't get size of image: ", 0), 0u) << broken;
    EXPECT_NE(broken.find("broken.png"), std::string::npos) << broken;
    // The same type name on the other views.
    WritePng(rig.dir / "strip.png", 8, 32, juce::Colours::grey);
    const std::string strip = "image='" + rig.File("strip.png") + "' image-nb='4' ";
    for (const std::string view : {"softbar", "softknob", "softimageknob", "slidingknob", "imageslider", "textslider",
                                   "imagetextslider"})
    {
        SCOPED_TRACE(view);
        // Only views whose name begins with "image" are given the picture strip. "softimageknob"
        // has the word in the middle, so it is made without one, like the plain views.
        const std::string extra = view.rfind("image", 0) == 0 ? strip : std::string();
        ISlider& made = rig.Make("<" + view + " param='7' type='fader' fader-size='8' " + extra + "/>");
        EXPECT_EQ(Get(made, "type").AsString(), "fader");
        EXPECT_FLOAT_EQ(rig.Part<WithFader>().GetSize(), 8.0f);
    }
}

TEST(SliderFader, AStyledFaderPutsThePointerBackOnItsThumbOrInTheMiddle)
{
    Rig rig;
    // Without the style the release position stays at Click. The style moves it to Value, or to
    // Middle when an automatic reset is set as well. A drag-release-pos written in the element
    // wins over both, with or without the style.
    const struct
    {
        const char* attributes;
        int32_t releasePos;
    } cases[] = {
        {"", DragReleasePos::Click},
        {"predefined-style='thumb'", DragReleasePos::Value},
        {"predefined-style='thumb' automatic-reset-ms='200'", DragReleasePos::Middle},
        {"predefined-style='thumb' drag-release-pos='click'", DragReleasePos::Click},
        {"drag-release-pos='middle'", DragReleasePos::Middle},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ISlider& made = rig.Make(std::string("<slider param='7' type='fader' fader-size='10' ") + c.attributes + "/>");
        EXPECT_EQ(made.mDragReleasePos, c.releasePos);
    }
    // The style's colour counts as the element's.
    rig.Make("<slider param='7' type='fader' fader-size='10' predefined-style='thumb'/>");
    // The element has no fader-color of its own, so green can only have come from the style set up
    // by the rig.
    EXPECT_EQ(rig.Part<WithFader>().GetColour().getARGB(), 0xFF00FF00u);
}

TEST(SliderFader, AttributeTableReadsAndWritesTheThumb)
{
    Rig rig;
    ISlider& made = rig.Make("<slider param='7' type='fader' fader-size='10' fader-shape='circle'/>");
    const AttributeTable& table = made.RegisterAttributes();
    // This checks presence alone. The table is looked up by exact name, so renaming an attribute
    // in the slider fails here with the missing name printed.
    for (const char* name : {"fader-image", "fader-size", "fader-moustache-box-external-size", "fader-shape",
                             "fader-hover-size-ratio", "fader-color", "fader-border-color", "fader-glow",
                             "fader-glow-size", "fader-inner-shadow-radius", "fader-border-thickness",
                             "fader-corners-size", "jump-to-mouse", "fader-with-text", "enable-hit-test"})
        EXPECT_EQ(table.GetEntries().count(name), 1u) << name;
    // The thumb's own text: a press beside the thumb jumps by default.
    EXPECT_TRUE(table.GetAttribute("jump-to-mouse").defaultValue.AsBool());
    EXPECT_FLOAT_EQ(table.GetAttribute("fader-glow-size").defaultValue.AsFloat(), 17.0f);
    EXPECT_EQ(Get(made, "fader-shape").AsInt(), 1);
    // The parser turns the element's text into the stored number, "moustache-box" into 2. It is
    // also given the slider's name, which it needs for the message checked next.
    EXPECT_EQ(table.GetAttribute("fader-shape").parser("moustache-box", "S").AsInt(), 2);
    EXPECT_EQ(MessageOf([&] { table.GetAttribute("fader-shape").parser("square", "S"); }),
              "S: Fader shape square doesn't exists.");
    // The size is written through the table and read from the fader part, while the colour is
    // written and read back through the table, so both the setter's target and the getter's source
    // are covered.
    Set(made, "fader-size", AttributeValue(24.0f));
    Set(made, "fader-color", AttributeValue(juce::Colour(0xFF102030u)));
    EXPECT_FLOAT_EQ(rig.Part<WithFader>().GetSize(), 24.0f);
    EXPECT_EQ(Get(made, "fader-color").AsColour().getARGB(), 0xFF102030u);
}

TEST(SliderFader, SetFaderColorTakesHexadecimalTextAndKeepsTheColourOnUnreadableText)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    Rig rig;
    ISlider& made = rig.Make("<slider param='7' type='fader' fader-size='10' fader-color='0xFF000000'/>");
    // The rows run in order on one slider and depend on each other: each unreadable text must
    // leave the green set by the third row, so moving a row changes what the later ones expect.
    // Accepted are a prefix in either case, no prefix, and leading blanks. "0x1FFFFFFFF" is
    // refused because it needs 33 bits and a colour has 32, and a bare "0x" because no digit
    // follows.
    const struct
    {
        const char* text;
        uint32_t colour;
        bool logged;
    } cases[] = {
        {"0xFF112233", 0xFF112233u, false},
        {"80FF0000", 0x80FF0000u, false},
        {"  0XFF00FF00", 0xFF00FF00u, false},
        {"zz", 0xFF00FF00u, true},
        {"", 0xFF00FF00u, true},
        {"0x", 0xFF00FF00u, true},
        {"0x1FFFFFFFF", 0xFF00FF00u, true},
    };
    int expectedLogs = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_NO_THROW(CallStringSlot(made, "SetFaderColor", c.text));
        EXPECT_EQ(rig.Part<WithFader>().GetColour().getARGB(), c.colour);
        expectedLogs += c.logged ? 1 : 0;
        // The capture counts from its creation, so the expected number is a running total: it
        // stays 0 for the three readable texts and reaches 4 after the last row. A readable text
        // that logged an error would fail as well.
        EXPECT_EQ(log.Count("gui", CLog::kError, "SetFaderColor"), expectedLogs);
    }
}

TEST(SliderFader, HitTestAnswersOnlyOnTheThumbWhenAsked)
{
    Rig rig;
    // At one half the thumb is centred on row 100 whichever end of the slider is the maximum, so
    // the expected rows do not depend on the direction. 100 less half of 20 gives the first row,
    // 90, and 20 rows end at 109.
    rig.generator.mParams[kMain].mValue = 0.5f;
    // A 20 pixel thumb at 0.5 of 200: rows 90 to 109.
    const struct
    {
        // The thumb alone answers only if both switches are on, enable-hit-test in the element and
        // the alpha hit test on the slider. With either one off the whole slider answers, even
        // where no thumb is drawn. Rows 89 and 110 are the first ones outside on each side, so a
        // thumb one pixel off is noticed.
        const char* attributes;
        bool alphaHitTest;
        bool at100, at89, at90, at109, at110;
    } cases[] = {
        {"fader-color='0xFF00FF00' enable-hit-test='1'", true, true, false, true, true, false},
        {"fader-color='0xFF00FF00' enable-hit-test='1'", false, true, true, true, true, true},
        {"fader-color='0xFF00FF00'", true, true, true, true, true, true},
        // Nothing drawn, nothing hit.
        {"enable-hit-test='1'", true, false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + (c.alphaHitTest ? "" : " alpha-hit-test off"));
        ISlider& made = rig.Make(std::string("<slider param='7' type='fader' fader-size='20' ") + c.attributes + "/>");
        made.SetAlphaHitTest(c.alphaHitTest);
        EXPECT_EQ(made.hitTest(20, 100), c.at100);
        EXPECT_EQ(made.hitTest(20, 89), c.at89);
        EXPECT_EQ(made.hitTest(20, 90), c.at90);
        EXPECT_EQ(made.hitTest(20, 109), c.at109);
        EXPECT_EQ(made.hitTest(20, 110), c.at110);
    }
    // With a picture the thumb answers whatever the fill colour.
    WritePng(rig.dir / "thumb.png", 40, 20, juce::Colours::red);
    // There is no fader-size here: the height of the 40 x 20 picture gives the same 20 pixel
    // thumb, which covers rows 90 to 109 again. Row 60 is well outside it.
    ISlider& pictured = rig.Make("<slider param='7' type='fader' enable-hit-test='1' fader-image='" +
                                 rig.File("thumb.png") + "'/>");
    EXPECT_TRUE(pictured.hitTest(20, 100));
    EXPECT_FALSE(pictured.hitTest(20, 60));
}

TEST(SliderFader, PaintsTheThumbShapeWithItsInnerShadowAndThePicture)
{
    Rig rig;
    rig.generator.mParams[kMain].mValue = 0.5f;
    // Rectangle: rows 90..109 filled, nothing else.
    rig.Make("<slider param='7' type='fader' fader-size='20' fader-color='0xFFFFFFFF'/>");
    SolvaneTest::Canvas plain = rig.Paint();
    EXPECT_EQ(plain.InkBounds(), juce::Rectangle<int>(0, 90, 40, 20));
    EXPECT_EQ(plain.At(20, 91).getARGB(), 0xFFFFFFFFu);

    // The inner shadow is the glow stroke of the thumb in black at alpha 76, as drawn by hand.
    rig.Make("<slider param='7' type='fader' fader-size='20' fader-color='0xFFFFFFFF' "
             "fader-inner-shadow-radius='6'/>");
    SolvaneTest::Canvas shadowed = rig.Paint();
    // Builds the expected picture with the same fill and the same stroke call, radius 6 and scale
    // 1, leaving only the shadow colour open. The thumb is 40 wide and starts at row 90, so it has
    // to match the rig's slider size and value.
    const auto byHand = [](juce::uint32 black) {
        SolvaneTest::Canvas canvas(40, 200);
        juce::Graphics g(canvas.Image());
        juce::Path thumb;
        thumb.addRectangle(0.0f, 90.0f, 40.0f, 20.0f);
        g.setColour(juce::Colours::white);
        g.fillPath(thumb);
        GlowStroke::Draw(g, thumb, juce::Colour(black), 6.0f, 1.0f);
        return canvas;
    };
    // Counts the pixels that differ at all, with no tolerance. A count of 0 therefore means
    // identical images, and the neighbouring alphas are expected to give more than 0.
    const auto differences = [&shadowed](const SolvaneTest::Canvas& other) {
        int count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 40; ++x)
                count += shadowed.At(x, y).getARGB() != other.At(x, y).getARGB() ? 1 : 0;
        return count;
    };
    // 0x4C is 76. The two checks below use 77 and 75; without them a comparison too coarse to see
    // the alpha would pass unnoticed.
    EXPECT_EQ(differences(byHand(0x4C000000u)), 0);
    // One step of alpha either way shows, so the comparison pins 76.
    EXPECT_GT(differences(byHand(0x4D000000u)), 0);
    EXPECT_GT(differences(byHand(0x4B000000u)), 0);
    // Darker at the edge than in the middle.
    EXPECT_LT(shadowed.At(20, 90).getRed(), shadowed.At(20, 100).getRed());

    // Circle: its diameter across the thumb's centre.
    rig.Make("<slider param='7' type='fader' fader-size='20' fader-shape='circle' fader-color='0xFFFFFFFF'/>");
    // The circle takes the thumb size, 20, as its diameter and is centred across the 40 pixel
    // width: (40 - 20) / 2 = 10 for the left edge. The rows are those of the rectangle.
    EXPECT_EQ(rig.Paint().InkBounds(), juce::Rectangle<int>(10, 90, 20, 20));

    // Transparent black draws nothing.
    rig.Make("<slider param='7' type='fader' fader-size='20'/>");
    EXPECT_TRUE(rig.Paint().InkBounds().isEmpty());

    // A picture is stretched over the thumb.
    WritePng(rig.dir / "thumb.png", 10, 10, juce::Colours::red);
    // The picture is 10 x 10 but fader-size is 20, so the explicit size rules and the picture
    // fills the full 40 x 20 thumb instead of keeping its proportions.
    rig.Make("<slider param='7' type='fader' fader-size='20' fader-image='" + rig.File("thumb.png") + "'/>");
    SolvaneTest::Canvas pictured = rig.Paint();
    EXPECT_EQ(pictured.InkBounds(), juce::Rectangle<int>(0, 90, 40, 20));
    EXPECT_EQ(pictured.At(20, 100).getARGB(), 0xFFFF0000u);
}

TEST(SliderFader, DisabledThumbTakesTheDisableColour)
{
    Rig rig;
    rig.generator.mParams[kMain].mValue = 0.5f;
    ISlider& made = rig.Make("<slider param='7' type='fader' fader-size='20' fader-color='0xFFFFFFFF'/>");
    // The overlay is opaque, so the white thumb must turn pure blue with nothing of its own colour
    // left. Rectangle and value are as in the painting test, so row 100 is the thumb's centre.
    made.SetDisabledOverlayColour(juce::Colour(0xFF0000FFu));
    made.setEnabled(false);
    EXPECT_EQ(rig.Paint().At(20, 100).getARGB(), 0xFF0000FFu);
    // Transparent white means no overlay.
    made.SetDisabledOverlayColour(juce::Colour(0x00FFFFFFu));
    // The slider is still disabled here; only the overlay colour has changed. The thumb must come
    // back in its own white, not blended and not hidden.
    EXPECT_EQ(rig.Paint().At(20, 100).getARGB(), 0xFFFFFFFFu);
}

TEST(SliderSwitch, CreationReadsTheSwitchOrFailsWithItsMessage)
{
    Rig rig;
    // The title finds the parameter and is case-sensitive: the row with "switch" in lower case
    // fails with the same message as the row with no child at all.
    const std::string withSwitch = "<multiple_params param='9' title='Switch'/>";
    // The off value follows from the on value: 1 gives 0, while 0.5 and 0 both give 1. With
    // neither switch-on-min nor switch-on-max the switch lies below the minimum. Giving both fails
    // even when both are "0", since it is their presence that is refused, not their values.
    const struct
    {
        const char* attributes;
        std::string children;
        bool belowMinimum;
        float on, off, sensitivity;
        const char* message;
    } cases[] = {
        {"", withSwitch, true, 1.0f, 0.0f, 0.15f, nullptr},
        {"switch-on-state='0.5' switch-sensitivity='0.3'", withSwitch, true, 0.5f, 1.0f, 0.3f, nullptr},
        {"switch-on-state='0'", withSwitch, true, 0.0f, 1.0f, 0.15f, nullptr},
        {"switch-on-max='1'", withSwitch, false, 1.0f, 0.0f, 0.15f, nullptr},
        // Written "0": the switch lies below the minimum after all.
        {"switch-on-max='0'", withSwitch, true, 1.0f, 0.0f, 0.15f, nullptr},
        {"switch-on-min='0'", withSwitch, false, 1.0f, 0.0f, 0.15f, nullptr},
        {"switch-on-min='1' switch-on-max='1'", withSwitch, true, 0, 0, 0,
         "Can't have both switch-on-min & switch-on-max in Switch Slider S"},
        {"switch-on-min='0' switch-on-max='0'", withSwitch, true, 0, 0, 0,
         "Can't have both switch-on-min & switch-on-max in Switch Slider S"},
        {"", "<multiple_params param='9' title='switch'/>", true, 0, 0, 0,
         "Can't find switch parameter for component S"},
        {"", "", true, 0, 0, 0, "Can't find switch parameter for component S"},
        {"switch-img='nothere.png'", withSwitch, true, 0, 0, 0,
         "Can't find switch image nothere.png for component S"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + c.children);
        const std::string xml = std::string("<slider param='7' type='switch' ") + c.attributes + ">" + c.children +
                                "</slider>";
        if (c.message != nullptr)
        {
            // The count is taken just before the attempt, because a failed creation must not leave
            // an entry for a slider that does not exist. Comparing with the count at the start of
            // the test would depend on the earlier rows.
            const std::size_t entries = rig.builder.GetMidiAssignables().Size();
            EXPECT_EQ(rig.Fails(xml), c.message);
            EXPECT_EQ(rig.builder.GetMidiAssignables().Size(), entries);
            continue;
        }
        rig.Make(xml);
        const WithSwitch& part = rig.Part<WithSwitch>();
        EXPECT_EQ(part.IsOnBelowMinimum(), c.belowMinimum);
        EXPECT_FLOAT_EQ(part.GetOnValue(), c.on);
        EXPECT_FLOAT_EQ(part.GetOffValue(), c.off);
        EXPECT_FLOAT_EQ(part.GetSwitchSensitivity(), c.sensitivity);
        // Position 1 is the second place in the slider's list of parameters, after its own one at
        // 0. The switch starts off in every row, as parameter 9 is 0 and nothing has been reported
        // yet.
        EXPECT_EQ(part.GetSwitchPosition(), 1);
        EXPECT_FALSE(part.IsOn());
        rig.Drop();
    }
}

TEST(SliderSwitch, TheTableTakesTheOnStateAsAFlag)
{
    Rig rig;
    ISlider& made = rig.Make("<softknob param='7' type='switch' switch-on-state='0.5'>"
                             "<multiple_params param='9' title='Switch'/></softknob>");
    const AttributeTable& table = made.RegisterAttributes();
    // The table's default differs from what creation gives: an element without switch-sensitivity
    // ends up with 0.15, as the creation test shows, while the table publishes 0.
    EXPECT_FLOAT_EQ(table.GetAttribute("switch-sensitivity").defaultValue.AsFloat(), 0.0f);
    EXPECT_TRUE(table.GetAttribute("switch-on-min").defaultValue.AsBool());
    EXPECT_EQ(table.GetEntries().count("switch-on-max"), 0u);
    EXPECT_FLOAT_EQ(Get(made, "switch-on-state").AsFloat(), 0.5f);
    // The written number is only tested for being zero. Anything else, negative values and
    // fractions included, gives on 1 and off 0, and zero swaps the two. So 0.5, which this slider
    // held from its element a moment ago, turns into 1 when it is written back.
    const struct
    {
        float written, on, off;
    } cases[] = {{0.5f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, {-2.0f, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.written);
        Set(made, "switch-on-state", AttributeValue(c.written));
        EXPECT_FLOAT_EQ(rig.Part<WithSwitch>().GetOnValue(), c.on);
        EXPECT_FLOAT_EQ(rig.Part<WithSwitch>().GetOffValue(), c.off);
    }
    Set(made, "tooltip-on", AttributeValue(std::string("Held")));
    EXPECT_EQ(Get(made, "tooltip-on").AsString(), "Held");
}

TEST(SliderSwitch, TheSwitchParameterFromOutsideParksTheValueAndHidesTheView)
{
    // The parked value is the end of the travel where the switch lies: 0 below the minimum, 1
    // above the maximum. With reverse the shown minimum is stored as 1, so the main parameter goes
    // to 1 and the on value of 1 is stored as 0.
    const struct
    {
        const char* attributes;
        float onStored;  // the switch parameter's stored value meaning on
        float offStored;
        float parked;    // the main parameter's stored value at the switch end
    } cases[] = {
        {"", 1.0f, 0.0f, 0.0f},
        {"switch-on-max='1'", 1.0f, 0.0f, 1.0f},
        // Reversed: both parameters as shown, so an on value of 1 is stored as 0.
        {"reverse='1'", 0.0f, 1.0f, 1.0f},
        {"switch-on-state='0'", 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Rig rig;
        rig.generator.mEchoEveryChange = true;
        rig.generator.mParams[kMain].mValue = 0.6f;
        // The parameter starts at the value that means off, which is 1 in the reversed and
        // on-state 0 rows, so that the report of the on value is a real change in every row.
        rig.generator.mParams[kSecond].mValue = c.offStored;
        ISlider& made = rig.Make(std::string("<softbar param='7' type='switch' ") + c.attributes +
                                 "><multiple_params param='9' title='Switch'/></softbar>");
        EXPECT_EQ(made.GetFeatureDisplayMode(), 0);
        rig.Report(kSecond, c.onStored);
        EXPECT_TRUE(rig.Part<WithSwitch>().IsOn());
        EXPECT_EQ(made.GetFeatureDisplayMode(), 1);
        EXPECT_FLOAT_EQ(rig.generator.mParams[kMain].mValue, c.parked);
        rig.Report(kSecond, c.offStored);
        EXPECT_FALSE(rig.Part<WithSwitch>().IsOn());
        EXPECT_EQ(made.GetFeatureDisplayMode(), 0);
        // Switching off brings the view back but not the earlier value: the main parameter was at
        // 0.6 before and stays at the parked end.
        EXPECT_FLOAT_EQ(rig.generator.mParams[kMain].mValue, c.parked);
    }

    // Created while the switch parameter is already on: the view shows until it is reported.
    Rig rig;
    rig.generator.mParams[kSecond].mValue = 1.0f;
    ISlider& made = rig.Make("<slider param='7' type='switch'><multiple_params param='9' title='Switch'/></slider>");
    EXPECT_FALSE(rig.Part<WithSwitch>().IsOn());
    EXPECT_EQ(made.GetFeatureDisplayMode(), 0);
}

TEST(SliderSwitch, WhileOnOnlyTheSwitchPictureIsPaintedOnEveryView)
{
    for (const char* view : {"slider", "softbar", "softknob", "slidingknob", "textslider"})
    {
        SCOPED_TRACE(view);
        Rig rig;
        WritePng(rig.dir / "on.png", 4, 4, juce::Colours::red);
        const std::string children = "<multiple_params param='9' title='Switch'/>";
        rig.generator.mParams[kMain].mValue = 0.5f;
        ISlider& pictured = rig.Make(std::string("<") + view + " param='7' type='switch' bg-color='0xFF0000FF' " +
                                         "fg-color='0xFF00FF00' text-color='0xFFFFFFFF' switch-img='" +
                                         rig.File("on.png") + "'>" + children + "</" + view + ">",
                                     40, 40);
        // Background, foreground and text are all given colours other than red, so anything the
        // view itself painted over or beside the picture would show at one of the sampled points.
        pictured.SetBackgroundColour(juce::Colour(0xFF0000FFu));
        // The report is needed before painting, since a slider does not count as on until its
        // switch parameter has been reported.
        rig.Report(kSecond, 1.0f);
        SolvaneTest::Canvas on = rig.Paint();
        // The 4 x 4 picture has to be stretched over the whole 40 x 40 slider. Two points near
        // opposite corners and the centre are sampled, away from the outermost pixels.
        EXPECT_EQ(on.InkBounds(), juce::Rectangle<int>(0, 0, 40, 40));
        for (const juce::Point<int> at : {juce::Point<int>(2, 2), juce::Point<int>(20, 20), juce::Point<int>(37, 37)})
            EXPECT_EQ(on.At(at.x, at.y).getARGB(), 0xFFFF0000u) << at.toString();
        // Without a picture nothing at all.
        rig.Make(std::string("<") + view + " param='7' type='switch' fg-color='0xFF00FF00'>" + children + "</" + view +
                     ">",
                 40, 40);
        rig.slider->SetBackgroundColour(juce::Colour(0xFF0000FFu));
        rig.Report(kSecond, 1.0f);
        // Not even the background colour set above may be painted while the switch is on, so the
        // canvas stays empty.
        EXPECT_TRUE(rig.Paint().InkBounds().isEmpty());
    }
}

TEST(SliderSwitch, TooltipTextsReplaceTheLastEntryByTheSwitchParameter)
{
    // A text applies only in its own state: tooltip-on with the switch off, or tooltip-off with it
    // on, leaves the main parameter's entry alone. With both texts given, a value of 0.5 counts as
    // on.
    const struct
    {
        const char* attributes;
        float switchValue;
        int32_t lastParam;
        const char* lastText; // null: the main parameter's own text
    } cases[] = {
        {"tooltip-on='Latched'", 1.0f, kSecond, "Latched"},
        {"tooltip-on='Latched'", 0.0f, kMain, nullptr},
        {"tooltip-off='Free'", 0.0f, kSecond, "Free"},
        {"tooltip-off='Free'", 1.0f, kMain, nullptr},
        {"tooltip-on='Latched' tooltip-off='Free'", 0.5f, kSecond, "Latched"},
        {"", 1.0f, kMain, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.switchValue));
        Rig rig;
        rig.generator.mParams[kMain] = FakeParam(0.25f, 0, 0.0, "Cutoff");
        rig.generator.mParams[kSecond] = FakeParam(c.switchValue, 0, 0.0, "Latch");
        ISlider& made = rig.Make(std::string("<slider param='7' type='switch' ") + c.attributes +
                                 "><multiple_params param='9' title='Switch'/></slider>");
        std::vector<DeclarativeUI::MidiLearnDescription> list;
        made.DescribeForMidiLearn(list);
        // The switch takes the place of the main parameter's entry and is not added after it, so
        // there is one entry in every row. The assertion also keeps back() from being called on an
        // empty list.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.back().mParamId, c.lastParam);
        if (c.lastText != nullptr)
        {
            EXPECT_EQ(list.back().mValueText, c.lastText);
            EXPECT_EQ(list.back().mDisplayName, "Display Latch");
        }
        else
            EXPECT_EQ(list.back().mValueText, made.GetParamValueText(kMain));
    }
}

TEST(SliderConstrainer, DragsStayBetweenTheLimitsTheOtherParametersSet)
{
    const std::string upper = "<multiple_params param='9' title='constrain-upper'/>";
    const std::string lower = "<multiple_params param='11' title='constrain-lower'/>";
    // The dragged value is start plus delta, held between the limits. First row: 0.3 + 0.4 = 0.7,
    // but the upper limit is 0.6 - 0.1 = 0.5, so 0.5. Lower row: 0.5 - 0.4 = 0.1 is raised to 0.2
    // + 0.05 = 0.25. When the limits cross, at 0.7 below and 0.3 above, both directions end at the
    // lower limit, 0.7. A side without a limit still stops at 0 or 1.
    const struct
    {
        const char* name;
        std::string xml;
        std::vector<std::pair<int32_t, float>> reports;
        int32_t dragged;
        float start, delta, expected;
    } cases[] = {
        {"upper 0.6 less 0.1", "constrain-upper-margin='0.1'>" + upper, {{kSecond, 0.6f}}, kMain, 0.3f, 0.4f, 0.5f},
        {"nothing limits from below", "constrain-upper-margin='0.1'>" + upper, {{kSecond, 0.6f}}, kMain, 0.3f, -0.5f,
         0.0f},
        {"crossed: the floor wins", ">" + upper + lower, {{kThird, 0.7f}, {kSecond, 0.3f}}, kMain, 0.5f, 0.1f, 0.7f},
        {"crossed, dragged down", ">" + upper + lower, {{kThird, 0.7f}, {kSecond, 0.3f}}, kMain, 0.5f, -0.4f, 0.7f},
        // Reversed: 1 - 0.2 less the margin.
        {"reversed upper 0.2", "reverse='1' constrain-upper-margin='0.1'>" + upper, {{kSecond, 0.2f}}, kMain, 0.5f,
         0.4f, 0.7f},
        {"lower only, plus its margin", "constrain-lower-margin='0.05'>" + lower, {{kThird, 0.2f}}, kMain, 0.5f,
         -0.4f, 0.25f},
        {"lower only caps at 1", "constrain-lower-margin='0.05'>" + lower, {{kThird, 0.2f}}, kMain, 0.5f, 0.8f, 1.0f},
        {"a negative margin widens", "constrain-upper-margin='-0.1'>" + upper, {{kSecond, 0.6f}}, kMain, 0.5f, 0.4f,
         0.7f},
        // The limiting parameters themselves drag unlimited.
        {"dragging the upper", "constrain-upper-margin='0.1'>" + upper, {{kSecond, 0.6f}}, kSecond, 0.6f, 0.3f, 0.9f},
        {"dragging the lower", ">" + upper + lower, {{kThird, 0.7f}, {kSecond, 0.3f}}, kThird, 0.7f, -0.6f, 0.1f},
        // Before any limit is reported the range is 0..1.
        {"before any update, up", ">" + upper + lower, {}, kMain, 0.5f, 0.8f, 1.0f},
        {"before any update, down", ">" + upper + lower, {}, kMain, 0.5f, -0.8f, 0.0f},
        // An update of the slider's own parameter changes no limit.
        {"own update", "constrain-upper-margin='0.1'>" + upper, {{kMain, 0.2f}}, kMain, 0.5f, 0.45f, 0.95f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Each row's text begins inside the opening tag and brings the ">" that closes it,
        // followed by the children. A row without attributes must therefore still start with ">".
        ISlider& made = rig.Make("<softknob param='7' type='constrained' " + c.xml + "</softknob>");
        // The limits come from reported changes and not from the parameters' values at creation,
        // so the reports have to go before the computation.
        for (const auto& [id, value] : c.reports)
            rig.Report(id, value);
        // The computation is called directly with a start, a delta and the id being dragged; no
        // mouse event is involved. The id decides whether the limits apply at all.
        const ISlider::DraggedValue value = made.ComputeDraggedValue(c.start, c.delta, c.dragged);
        EXPECT_NEAR(value.mValue, c.expected, 1e-6f);
        // Even a drag stopped by a limit does not ask for a new anchor.
        EXPECT_FALSE(value.mReanchor);
    }
}

TEST(SliderConstrainer, MarginsFromTheTableWaitForTheNextChangeAndBothTitlesMissingFails)
{
    Rig rig;
    ISlider& made = rig.Make("<slider param='7' type='constrained' constrain-upper-margin='0.1'>"
                             "<multiple_params param='9' title='constrain-upper'/></slider>");
    // -1 stands for a limit that has no parameter. The upper one is at 1, since parameter 9
    // follows the slider's own parameter at 0.
    EXPECT_EQ(rig.Part<WithParamConstrainer>().GetLowerPosition(), -1);
    EXPECT_EQ(rig.Part<WithParamConstrainer>().GetUpperPosition(), 1);
    rig.Report(kSecond, 0.6f);
    Set(made, "constrain-upper-margin", AttributeValue(0.3f));
    EXPECT_FLOAT_EQ(Get(made, "constrain-upper-margin").AsFloat(), 0.3f);
    // The new margin can be read back at once, but the limit still comes from the old one: 0.6 -
    // 0.1 = 0.5.
    EXPECT_NEAR(rig.Part<WithParamConstrainer>().GetUpperLimit(), 0.5f, 1e-6f);
    // Reporting the same 0.6 again is enough to recompute the limit with the new margin, 0.6 - 0.3
    // = 0.3; the value need not differ.
    rig.Report(kSecond, 0.6f);
    EXPECT_NEAR(rig.Part<WithParamConstrainer>().GetUpperLimit(), 0.3f, 1e-6f);

    // The child is there, but its title starts with a capital and matches neither name, so
    // creation fails as if no limit had been given. The message is the same for each view, as the
    // check belongs to the constraint and not to the view.
    for (const char* view : {"slider", "softbar", "textslider"})
    {
        SCOPED_TRACE(view);
        EXPECT_EQ(rig.Fails(std::string("<") + view + " param='7' type='constrained'>" +
                            "<multiple_params param='9' title='Constrain-upper'/></" + view + ">"),
                  "(S) WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\" or "
                  "\"constrain-lower\"");
    }
}
