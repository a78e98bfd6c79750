// Reading drawables from GUI XML: the attribute grammars, the geometry kept relative to the
// parent, and the "drawable" attribute table.
#include "vezivarozedora/src/graphics/VDrawable.h"

#include "DrawableTestSupport.h"
#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::MessageOf;

namespace
{
// Each test parses a small XML element, gives a VDrawable a parent size, reads the element into it
// through an XMLReadContext and checks the result through the drawable's getters or its attribute
// table. The parent size has to come before the reading, because positions and sizes are converted
// relative to it. Failing input is checked by the exact text of the exception, so rewording a
// message breaks tests here. The colour and font singletons are the state shared between tests,
// and they are dropped around each one; constants, styles and skin names live in the fixture's own
// context.
class DrawableReading : public testing::Test
{
protected:
    // Dropped before the test as well as after it, so an instance left behind by a test outside
    // this fixture cannot supply colours or fonts here.
    DrawableReading()
    {
        VColour::DestroyInstance();
        VFont::DestroyInstance();
    }
    ~DrawableReading() override
    {
        VColour::DestroyInstance();
        VFont::DestroyInstance();
    }

    // A drawable named "D" in a parent of 200 x 100, read from the element.
    void Read(VDrawable& d, const std::string& xml, bool skipBounds = false)
    {
        // Set on each call, so a second Read of the same drawable starts from 200 x 100 again even
        // if the test resized it in between.
        d.SetParentSize(200, 100);
        VDrawable::GetDrawableAttribute(mXml.Parse(xml), d, mContext, skipBounds);
    }

    // Reads into a fresh drawable named "D", which is why the expected messages mention D; nothing
    // half-read by a failing element reaches the test's other drawables.
    std::string ReadError(const std::string& xml)
    {
        VDrawable d("D");
        return MessageOf([&] { Read(d, xml); });
    }

    // Compares with a tolerance because bounds are stored as fractions of the parent and
    // multiplied back, which can leave rounding errors in the floats.
    static void ExpectNear(const juce::Rectangle<float>& got, const juce::Rectangle<float>& expected)
    {
        EXPECT_NEAR(got.getX(), expected.getX(), 1e-3f);
        EXPECT_NEAR(got.getY(), expected.getY(), 1e-3f);
        EXPECT_NEAR(got.getWidth(), expected.getWidth(), 1e-3f);
        EXPECT_NEAR(got.getHeight(), expected.getHeight(), 1e-3f);
    }

    // Goes through the table's getter instead of a member function, so it shows the value and unit
    // the table reports: pixels for a dash length, for example.
    static AttributeValue Get(const VDrawable& d, const std::string& name)
    {
        return d.RegisterAttributes().GetAttribute(name).getter(d);
    }

    // Owns the parsed documents and their text. rapidxml nodes point into both, so elements handed
    // to a reading stay valid until the fixture is destroyed.
    SolvaneTest::XmlElements mXml;
    // gtest builds a new fixture for each test, so constants and styles added here do not carry
    // over to the next one.
    XMLReadContext mContext;
};
}

TEST_F(DrawableReading, JustificationGrammar)
{
    // The flags are JUCE's bits: left 1, right 2, centre 4, top 8, bottom 16, vertical centre 32,
    // justified 64. An axis left unnamed is centred, so "l" gives 1 + 32 = 33 and "b" gives 16 + 4
    // = 20. Text starting with a digit is read as a number with C prefixes: "012" is octal 10, and
    // "7abc" stops at the 7.
    const struct
    {
        const char* text;
        int flags;
    } good[] = {
        {"lt", 9}, {"tl", 9}, {"c", 36}, {"cc", 36}, {"l", 33}, {"b", 20}, {"R", 34},
        {"j", 96}, {"0x24", 36}, {"20", 20}, {"0", 0}, {"012", 10}, {"7abc", 7},
    };
    for (const auto& c : good)
        EXPECT_EQ(VDrawable::GetJustificationFromAttribute(c.text, "D"), c.flags) << c.text;

    // At most one letter per axis is accepted, and "j" counts as horizontal, so "jl" clashes.
    // Length is judged before the letters: "abc" is reported as a bad type, not as an unknown flag
    // 'a'.
    const struct
    {
        const char* text;
        const char* message;
    } bad[] = {
        {"lr", "2 horizontal flags in justification type for drawable D: \"lr\"."},
        {"jl", "2 horizontal flags in justification type for drawable D: \"jl\"."},
        {"tb", "2 vertical flags in justification type for drawable D: \"tb\"."},
        {"x", "Unknown justification flag 'x' for drawable D: \"x\"."},
        {"lx", "Unknown justification flag 'x' for drawable D: \"lx\"."},
        {"abc", "Bad justification type for drawable D: \"abc\"."},
        {"", "Bad justification type for drawable D: \"\"."},
    };
    for (const auto& c : bad)
        EXPECT_EQ(MessageOf([&] { VDrawable::GetJustificationFromAttribute(c.text, "D"); }), c.message) << c.text;
}

TEST_F(DrawableReading, SidesGrammar)
{
    // Top is 1, bottom 2, left 4 and right 8, so "rb" is 2 + 8 = 10, and "a" sets all four. A
    // number is a switch and not a mask: 1 means all sides (15), while 3 and 15 give none.
    const struct
    {
        const char* text;
        int sides;
    } good[] = {
        {"1", 15}, {"3", 0}, {"15", 0}, {"0", 0}, {"0x1", 15}, {"tl", 5}, {"TB", 3}, {"rb", 10}, {"a", 15}, {"ta", 15}, {"r", 8},
    };
    for (const auto& c : good)
        EXPECT_EQ(VDrawable::GetSidesFromAttribute(c.text, "D"), c.sides) << c.text;

    // One unknown letter is named in the message; text that is empty or longer than two letters is
    // refused as a whole.
    EXPECT_EQ(MessageOf([] { VDrawable::GetSidesFromAttribute("x", "D"); }), "Unknown Corner flag 'x' for drawable D: \"x\".");
    EXPECT_EQ(MessageOf([] { VDrawable::GetSidesFromAttribute("tlr", "D"); }), "Bad corner flag for drawable D: \"tlr\".");
    EXPECT_EQ(MessageOf([] { VDrawable::GetSidesFromAttribute("", "D"); }), "Bad corner flag for drawable D: \"\".");
}

TEST_F(DrawableReading, GradientDirectionsAndHexColours)
{
    using Points = std::array<float, 4>;
    // The four values are x0, y0, x1, y1 as fractions of the face, running from start to end. "up"
    // therefore starts at the bottom edge (y 1) and ends at the top (y 0).
    EXPECT_EQ(ParseGradientDirection("up", "D"), (Points{0, 1, 0, 0}));
    EXPECT_EQ(ParseGradientDirection("down", "D"), (Points{0, 0, 0, 1}));
    EXPECT_EQ(ParseGradientDirection("left", "D"), (Points{1, 0, 0, 0}));
    EXPECT_EQ(ParseGradientDirection("right", "D"), (Points{0, 0, 1, 0}));
    // Each part is evaluated as an expression, so 1+1 becomes 2 and 2*0.25 becomes 0.5. The 2
    // shows that values outside 0..1 are kept and not clamped.
    EXPECT_EQ(ParseGradientDirection("0, 0.5, 1+1, 2*0.25", "D"), (Points{0, 0.5f, 2, 0.5f}));
    // Too few parts, too many parts and an unknown word all end in the same message, since none of
    // them yields four coordinates.
    for (const char* wrong : {"1,2,3", "1,2,3,4,5", "diagonal"})
        EXPECT_EQ(MessageOf([&] { ParseGradientDirection(wrong, "D"); }),
                  "[VDrawable] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component D")
            << wrong;
    // Here the count is right but the last part cannot be evaluated, so only the exception type is
    // checked and not the message above.
    EXPECT_THROW(ParseGradientDirection("1,2,3,x", "D"), Velmora::CException);

    // The digits are the ARGB value as written: "12" is blue 0x12 with alpha 0, because no opaque
    // alpha is filled in. Text that is empty, has no hex digits or exceeds 32 bits falls back to
    // transparent white, 0x00FFFFFF.
    const struct
    {
        const char* text;
        juce::uint32 argb;
    } colours[] = {
        {"FF102030", 0xFF102030u}, {"  0x80ffffff", 0x80FFFFFFu}, {"12", 0x00000012u}, {"0XFFFFFFFF", 0xFFFFFFFFu},
        {"", 0x00FFFFFFu},         {"zz", 0x00FFFFFFu},           {"0x", 0x00FFFFFFu}, {"1FFFFFFFF", 0x00FFFFFFu},
    };
    for (const auto& c : colours)
        EXPECT_EQ(ColourFromHexString(c.text).getARGB(), c.argb) << c.text;
}

TEST_F(DrawableReading, GradientsAreReadWithAndWithoutPrefix)
{
    // Unprefixed attributes fill the background gradient and "border-" ones the border gradient.
    // The mix is deliberate: each side sets flags the other leaves out, so a value landing in the
    // wrong gradient is noticed.
    VDrawable d("D");
    Read(d, R"(<d gradient-color="FF0000FF" gradient-size="0.5" mirror-gradient="1" gradient-direction="right"
                  border-radial-gradient="1" border-grad-invert-hover="1" border-gradient-direction="0,0,1,1"
                  border-gradient="1"/>)");
    const DrawableGradient& fill = d.GetFillGradient();
    EXPECT_EQ(fill.colour.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(fill.size, 0.5f);
    EXPECT_TRUE(fill.mirror);
    EXPECT_FALSE(fill.radial);
    EXPECT_EQ(fill.x1, 1.0f);
    EXPECT_EQ(fill.y1, 0.0f);
    const DrawableGradient& border = d.GetBorderGradient();
    // The border element names neither colour nor size, so these are the defaults: no colour, and
    // a size of 1.
    EXPECT_EQ(border.colour.getARGB(), VDrawable::kNoColour);
    EXPECT_EQ(border.size, 1.0f);
    EXPECT_TRUE(border.radial && border.invertOnHover && !border.mirror);
    EXPECT_EQ(border.y1, 1.0f);
    EXPECT_TRUE(d.UsesBorderGradient());

    // Every reading assigns both gradients whole.
    Read(d, R"(<d/>)");
    EXPECT_EQ(d.GetFillGradient().colour.getARGB(), VDrawable::kNoColour);
    EXPECT_FALSE(d.GetFillGradient().mirror);
    EXPECT_FALSE(d.GetBorderGradient().radial);
    EXPECT_FALSE(d.UsesBorderGradient());
    // An expression that ends in an operator must fail; the test asks only for some message, as
    // the wording belongs to the expression evaluator.
    EXPECT_EQ(ReadError(R"(<d gradient-size="-1+"/>)").empty(), false);
}

TEST_F(DrawableReading, ParentSizeComesFirst)
{
    // Calls GetDrawableAttribute directly because Read would set a parent size first. A size never
    // set and a size of 0 give the same error, and with both at 0 the width is reported, so it is
    // checked before the height.
    VDrawable d("Panel");
    EXPECT_EQ(MessageOf([&] { VDrawable::GetDrawableAttribute(mXml.Parse("<d/>"), d, mContext, false); }),
              "Parent Component WIDTH of drawable Panel is null");
    d.SetParentSize(0, 0);
    EXPECT_EQ(MessageOf([&] { VDrawable::GetDrawableAttribute(mXml.Parse("<d/>"), d, mContext, false); }),
              "Parent Component WIDTH of drawable Panel is null");
    d.SetParentSize(10, 0);
    EXPECT_EQ(MessageOf([&] { VDrawable::GetDrawableAttribute(mXml.Parse("<d/>"), d, mContext, false); }),
              "Parent Component HEIGHT of drawable Panel is null");
}

TEST_F(DrawableReading, BoundsFollowTheParent)
{
    VDrawable d("D");
    Read(d, R"(<d x="20" y="10" w="100" h="50" rounded-corners-size="8" border-dash-length="4"/>)");
    ExpectNear(d.GetOwnBounds(), juce::Rectangle<float>(20, 10, 100, 50));
    // Corners and dashes without "rounded-corners" round all four corners, in parent pixels.
    EXPECT_EQ(d.GetCornerFlags(), 15);
    EXPECT_FLOAT_EQ(d.GetCornerSizePixels(), 8.0f);
    EXPECT_FLOAT_EQ(Get(d, "border-dash-length").AsFloat(), 4.0f);

    // The whole face follows the window's scale.
    d.SetParentSize(400, 200);
    // x was stored as 20 / 200 = 0.1 of the parent, so at a width of 400 it comes back as 40. The
    // corner size and the dash length double in the same way, from 8 to 16 and from 4 to 8.
    ExpectNear(d.GetOwnBounds(), juce::Rectangle<float>(40, 20, 200, 100));
    EXPECT_FLOAT_EQ(d.GetCornerSizePixels(), 16.0f);
    EXPECT_FLOAT_EQ(Get(d, "border-dash-length").AsFloat(), 8.0f);

    // With skipBounds the x, y, w and h of the element are ignored and the drawable covers its
    // whole parent.
    VDrawable whole("W");
    Read(whole, R"(<d x="20" y="10" w="100" h="50"/>)", true);
    ExpectNear(whole.GetOwnBounds(), juce::Rectangle<float>(0, 0, 200, 100));

    // Expressions see the context's numeric constants.
    mContext.mNumericConstants["MARGIN"] = 5;
    VDrawable e("E");
    Read(e, R"(<d x="MARGIN*2" y="MARGIN" w="200-MARGIN*4" h="50.9"/>)");
    // With MARGIN at 5, x is 10 and w is 200 - 20 = 180. The height 50.9 becomes 50: pixel bounds
    // are truncated, not rounded.
    ExpectNear(e.GetOwnBounds(), juce::Rectangle<float>(10, 5, 180, 50));
}

TEST_F(DrawableReading, TextRotationAndLayoutModes)
{
    VDrawable d("D");
    Read(d, R"(<d text-rotate="90"/>)");
    // The XML gives degrees and the drawable keeps radians; 0.017453294 is pi / 180.
    EXPECT_FLOAT_EQ(d.GetTextRotation(), 90.0f * 0.017453294f);
    EXPECT_EQ(d.GetRotateStyle(), 0);
    Read(d, R"(<d text-rotate="-45" text-rotate-style="left"/>)");
    EXPECT_FLOAT_EQ(d.GetTextRotation(), -45.0f * 0.017453294f);
    EXPECT_EQ(d.GetRotateStyle(), 1);
    EXPECT_EQ(ReadError(R"(<d text-rotate="90" text-rotate-style="right"/>)"),
              "Component: D, text-rotate-style expected string value left.");

    EXPECT_EQ(ReadError(R"(<d text-multiline="1" text-fitted="1"/>)"),
              "Component: D, text-multiline and text-fitted are exclusive.");
    // The presence of text-multiline decides, even at 0: text-fitted and fitted-max-lines are then
    // not applied, and the line limit stays at its default of 1000.
    VDrawable neither("N");
    Read(neither, R"(<d text-multiline="0" text-fitted="1" fitted-max-lines="3"/>)");
    EXPECT_FALSE(neither.IsMultiline());
    EXPECT_FALSE(neither.IsFitted());
    EXPECT_EQ(neither.GetFittedMaxLines(), 1000);

    VDrawable fitted("F");
    Read(fitted, R"(<d text-fitted="1" fitted-max-lines="2"/>)");
    EXPECT_TRUE(fitted.IsFitted());
    EXPECT_EQ(fitted.GetFittedMaxLines(), 2);
    // A negative line count is ignored, so the 2 from the previous reading of this same drawable
    // survives.
    Read(fitted, R"(<d text-fitted="1" fitted-max-lines="-1"/>)");
    EXPECT_EQ(fitted.GetFittedMaxLines(), 2);
    // Reading multi-line into a fitted drawable switches fitting off, which keeps the two modes
    // exclusive across readings as well as within one element.
    Read(fitted, R"(<d text-multiline="1"/>)");
    EXPECT_TRUE(fitted.IsMultiline());
    EXPECT_FALSE(fitted.IsFitted());

    EXPECT_EQ(ReadError(R"(<d text-glow="yes"/>)"),
              "Invalid argument for attribute text-glow in node d: required 0 or 1 instead of : yes");
}

TEST_F(DrawableReading, BorderThicknessFollowsBorderResize)
{
    // Without a thickness a border is one pixel: fixed when resizing is off, scaled when on.
    VDrawable fixed("F");
    Read(fixed, R"(<d w="100" border="1" border-resize="0"/>)");
    VDrawable scaled("S");
    Read(scaled, R"(<d w="100" border="1"/>)");
    EXPECT_FLOAT_EQ(fixed.GetBorderThicknessPixels(), 1.0f);
    EXPECT_FLOAT_EQ(scaled.GetBorderThicknessPixels(), 1.0f);
    // Doubling the parent after the reading is what tells the two apart: at the original size both
    // are one pixel thick.
    fixed.SetParentSize(400, 200);
    scaled.SetParentSize(400, 200);
    EXPECT_FLOAT_EQ(fixed.GetBorderThicknessPixels(), 1.0f);
    EXPECT_FLOAT_EQ(scaled.GetBorderThicknessPixels(), 2.0f);

    // Turning resizing off with nothing stored leaves the thinnest border a scaled one can have.
    VDrawable thin("T");
    Read(thin, R"(<d border-resize="0"/>)");
    EXPECT_FLOAT_EQ(thin.GetBorderThicknessPixels(), 0.1f);
    // Writing border-resize does not switch a border on by itself, even though a thickness is now
    // reported.
    EXPECT_FALSE(thin.HasBorder());

    // A colour switches the border on; a pixel thickness read twice with resizing switched
    // back on keeps its size.
    VDrawable again("A");
    Read(again, R"(<d w="100" border-color="FF000000" border-thickness="3" border-resize="0"/>)");
    EXPECT_TRUE(again.HasBorder());
    EXPECT_FLOAT_EQ(again.GetBorderThicknessPixels(), 3.0f);
    VDrawable::GetDrawableAttribute(mXml.Parse(R"(<d w="100" border-resize="1"/>)"), again, mContext, false);
    EXPECT_FLOAT_EQ(again.GetBorderThicknessPixels(), 1.0f);
    EXPECT_TRUE(again.GetBorderResize());
}

TEST_F(DrawableReading, TextAreaInPixelsUntilTheParentHasASize)
{
    VDrawable d("D");
    const AttributeInfo& textX = d.RegisterAttributes().GetAttribute("text-x");
    // No parent size is known yet, so 10 pixels cannot be turned into a fraction. The value is
    // held back, and the getter answers 0 until SetParentSize gives it something to be relative
    // to.
    textX.setter(d, AttributeValue(10));
    EXPECT_EQ(textX.getter(d).AsInt(), 0);
    d.SetParentSize(100, 40);
    EXPECT_EQ(textX.getter(d).AsInt(), 10);
    // The text area runs from x 10 to the right edge, so 100 - 10 = 90 is left for its width.
    EXPECT_EQ(d.GetTextArea(), juce::Rectangle<int>(10, 0, 90, 40));
    // Later sizes scale it.
    d.SetParentSize(200, 40);
    EXPECT_EQ(textX.getter(d).AsInt(), 20);
}

TEST_F(DrawableReading, PredefinedStylesAreTheFallback)
{
    // Nodes belong to the document that parsed them, so this object has to stay in scope for as
    // long as the context is used for reading.
    SolvaneTest::XmlElements styles;
    mContext.mPredefinedStyles["card"] = styles.Parse(R"(<style bg-color="FF102030" text-justify="l" border-style="tb"/>)");
    mContext.mTextConstants["[STYLE]"] = "card";

    VDrawable d("D");
    // Attributes on the element win over the style: "r" gives 8 where the style's "tb" would give
    // 3. The background and justification come from the style because the element lacks them.
    Read(d, R"(<d predefined-style="card" border-style="r"/>)");
    EXPECT_EQ(d.GetBackgroundColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(d.GetJustification(), 33);
    EXPECT_EQ(d.GetBorderSides(), 8);

    // The style name passes through the text constants first, so "[STYLE]" becomes "card". With no
    // border-style of its own, this drawable gets the style's 3.
    VDrawable byConstant("C");
    Read(byConstant, R"(<d predefined-style="[STYLE]"/>)");
    EXPECT_EQ(byConstant.GetBorderSides(), 3);
    EXPECT_EQ(ReadError(R"(<d predefined-style="panel"/>)"), "Style panel not existing");
}

// A font file the fonts folder lacks fails the reading (and so the document's build), each time.
TEST_F(DrawableReading, AMissingFontFileFailsTheReading)
{
    // Both attempts run within one test, without a font reset between them, so a failed lookup
    // must not be remembered as a usable font.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(ReadError(R"(<d font="NoSuchFont.ttf" fontsize="12"/>)"),
                  "Font NoSuchFont.ttf not existing on folder fonts/");
}

TEST_F(DrawableReading, EveryTableAttributeRoundTripsThroughTheHolder)
{
    SolvaneTest::XmlElements skin;
    // Registered before the reading so that text-color-style="title" can find its colour. It goes
    // into the shared VColour instance, which the fixture drops afterwards.
    VColour::GetInstance()->ReadSkinStyles(skin.Parse(R"(<skin name="graphite"><style name="title" color="FFDCE2EC"/></skin>)"),
                                           mContext);
    mContext.mSkinName = "graphite";
    mContext.mTextConstants["[WHO]"] = "world";

    VDrawable source("Source");
    Read(source, R"(<panel x="20" y="10" w="100" h="50" bg-color="FF336699" grad-down="1" grad-outline-color="FFAABBCC"
                    grad-vertical-outline="1" border="1" border-color="FF112233" border-thickness="2"
                    border-dash-length="4" rounded-corners="tl" rounded-corners-size="6" border-bottom="0"
                    border-offset="1" inner-shadow-radius="1.5" inner-shadow="backlight" text="Hello [WHO]"
                    text-x="30" text-y="20" text-w="80" text-h="40" text-color="FF445566"
                    text-color-style="title" text-justify="tl" text-display="0" text-rotate="90"
                    text-rotate-style="left" text-fitted="1" fitted-max-lines="2" fitted-horizontal-squeeze="0.7"
                    text-glow="1" fontsize="20" font="DejaVu Sans" bold="1" italic="1" underline="1"
                    resize-font="0" uppercase="0"/>)");

    // What the XML says, as the table reads it back (pixels where the table speaks pixels).
    const struct
    {
        const char* name;
        AttributeValue value;
    } expected[] = {
        {"title", "Source"},
        {"bg-color", juce::Colour(0xFF336699u)},
        {"grad-down", true},
        {"grad-outline-color", juce::Colour(0xFFAABBCCu)},
        {"grad-vertical-outline", true},
        {"border", true},
        {"border-color", juce::Colour(0xFF112233u)},
        {"border-thickness", 2.0},
        {"border-dash-length", 4.0},
        {"rounded-corners", 5},
        {"rounded-corners-size", 6.0},
        {"border-bottom", false},
        {"border-offset", 1.0},
        {"inner-shadow-radius", 1.5},
        {"inner-shadow", 1},
        {"text", "Hello world"},
        {"text-x", 30},
        {"text-y", 20},
        {"text-w", 80},
        {"text-h", 40},
        {"text-color", juce::Colour(0xFFDCE2ECu)}, // the skin's style wins over "text-color"
        {"text-color-style", "title"},
        {"text-justify", 9},
        {"text-display", false},
        {"text-rotate", 90.0 * 0.017453294},
        {"text-rotate-style", 1},
        {"text-multiline", false},
        {"text-fitted", true},
        {"fitted-max-lines", 2},
        {"fitted-horizontal-squeeze", 0.7},
        {"text-glow", true},
        {"fontsize", 20.0},
        {"font", "DejaVu Sans"},
        {"bold", true},
        {"italic", true},
        {"underline", true},
        {"resize-font", false},
        {"uppercase", true}, // present, whatever its value
    };
    const AttributeTable& table = source.RegisterAttributes();
    EXPECT_EQ(table.GetName(), "drawable");
    // Together with the lookups below, the equal count ties this list to the table: an attribute
    // added to the table fails here until it gets a row.
    EXPECT_EQ(table.GetEntries().size(), std::size(expected));
    // The kind of the first value picks the comparison. Floats get a tolerance because many pass
    // through fractions of the parent and back.
    const auto same = [](const AttributeValue& a, const AttributeValue& b) {
        if (a.GetKind() == AttributeKind::Float)
            return std::abs(a.AsDouble() - b.ToDouble()) < 1e-4;
        return a == b;
    };
    for (const auto& e : expected)
    {
        const AttributeValue got = Get(source, e.name);
        EXPECT_TRUE(same(got, e.value)) << e.name << ": " << got.ToString() << " instead of " << e.value.ToString();
    }

    // A fresh drawable at the same place takes every attribute over, except its name.
    VDrawable copy("Copy");
    // Position and size are not in the table, so they are not copied and must be set by hand. They
    // have to match the source, since pixel values such as text-w are derived from them and would
    // otherwise read back differently.
    copy.SetParentSize(200, 100);
    copy.SetRelBounds(20, 10, 100, 50);
    copy.CopyAttributesFrom(source);
    for (const auto& [name, entry] : table.GetEntries())
    {
        if (name == "title")
            continue;
        const AttributeValue a = entry.getter(source);
        const AttributeValue b = entry.getter(copy);
        EXPECT_TRUE(same(a, b)) << name << ": " << a.ToString() << " copied as " << b.ToString();
    }
    EXPECT_EQ(Get(copy, "title").AsString(), "Copy");

    // Copying again changes nothing; the parsers of the table read the XML grammars.
    copy.CopyAttributesFrom(source);
    // Right 2 plus bottom 16 gives 18, as the same text would in an XML element.
    EXPECT_EQ(table.GetAttribute("text-justify").parser("br", "Copy").AsInt(), 18);
    EXPECT_EQ(table.GetAttribute("rounded-corners").parser("1", "Copy").AsInt(), 15);
    EXPECT_THROW(table.GetAttribute("text-justify").parser("zz", "Copy"), Velmora::CException);
}

TEST_F(DrawableReading, BoldNeedsABoldStyle)
{
    VDrawable d("Label");
    d.SetParentSize(100, 20);
    VDrawable::GetDrawableAttribute(mXml.Parse(R"(<d font="DejaVu Sans Mono" bold="1"/>)"), d, mContext, false);
    EXPECT_TRUE(Get(d, "bold").AsBool());
    EXPECT_EQ(d.GetFont().getTypefaceStyle(), "Bold");
    d.RegisterAttributes().GetAttribute("bold").setter(d, false);
    EXPECT_FALSE(Get(d, "bold").AsBool());

    // The icon font has a regular style only: asking for bold says what there is.
    Velmora::Resources::DestroyInstance();
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    EXPECT_EQ(ReadError(R"(<d font="Velmora.ttf" bold="1"/>)"),
              "Component: D, bold type not available for the following font : SV Symbols<Regular> Available: []");
    VDrawable plain("P");
    Read(plain, R"(<d font="Velmora.ttf" bold="0"/>)");
    // The table reports the file name as written in the XML, not the typeface name that appears in
    // the message above.
    EXPECT_EQ(Get(plain, "font").AsString(), "Velmora.ttf");
    EXPECT_FALSE(Get(plain, "bold").AsBool());
    // Drops the instance again so that the added path does not stay for later tests.
    Velmora::Resources::DestroyInstance();
}
