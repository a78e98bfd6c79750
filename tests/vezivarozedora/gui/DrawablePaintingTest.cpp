// Painting drawables into software images: fill snapping, corner and tab shapes, border sides,
// dashes and inner shadows, measured on the pixels.
#include "vezivarozedora/src/graphics/VDrawable.h"

#include "DrawableTestSupport.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::Paint;

namespace
{
class DrawablePainting : public testing::Test
{
protected:
    DrawablePainting()
    {
        VColour::DestroyInstance();
        VFont::DestroyInstance();
    }
    ~DrawablePainting() override
    {
        VColour::DestroyInstance();
        VFont::DestroyInstance();
    }

    // A drawable over a whole parent of width x height, read from the element.
    std::unique_ptr<VDrawable> Make(int width, int height, const std::string& xml)
    {
        auto d = std::make_unique<VDrawable>("D");
        d->SetParentSize(width, height);
        VDrawable::GetDrawableAttribute(mXml.Parse(xml), *d, mContext, false);
        return d;
    }

    SolvaneTest::XmlElements mXml;
    XMLReadContext mContext;
};
}

TEST_F(DrawablePainting, FillSnapsOutwardsToPhysicalPixels)
{
    // Placed at x 20 of 400 (relative 0.05, width 0.25), then the parent becomes 205 wide: the
    // face starts at 10.25 logical pixels and is 51.25 wide.
    const struct
    {
        float scale;
        float offset;
        int firstInk;  // physical column
        int firstEmpty; // physical column after the fill
    } cases[] = {
        // Scale 1: 10.25 truncated to 10, widened by the 0.25 left over: ceil(51.5) = 52.
        {1.0f, 0.0f, 10, 62},
        // Scale 2: 20.5 physical truncated to 20; ceil(102.5 + 0.5) = 103 physical pixels.
        {2.0f, 0.0f, 20, 123},
        // A border offset insets one physical pixel on each side.
        {2.0f, 1.0f, 21, 122},
    };
    for (const auto& c : cases)
    {
        auto d = Make(400, 50, "<d x=\"20\" w=\"100\" bg-color=\"FF2050A0\" border-offset=\"" +
                                   std::to_string(c.offset) + "\"/>");
        d->SetParentSize(205, 50);
        ASSERT_FLOAT_EQ(d->GetOwnBounds().getX(), 10.25f);
        const auto canvas = Paint(*d, static_cast<int>(205 * c.scale), static_cast<int>(50 * c.scale), c.scale);
        const int row = static_cast<int>(25 * c.scale);
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " offset " + std::to_string(c.offset));
        EXPECT_TRUE(canvas.Empty(c.firstInk - 1, row));
        EXPECT_TRUE(canvas.Opaque(c.firstInk, row)) << int(canvas.Alpha(c.firstInk, row));
        EXPECT_TRUE(canvas.Opaque(c.firstEmpty - 1, row)) << int(canvas.Alpha(c.firstEmpty - 1, row));
        EXPECT_TRUE(canvas.Empty(c.firstEmpty, row)) << int(canvas.Alpha(c.firstEmpty, row));
        EXPECT_EQ(canvas.At(c.firstInk + 5, row).getARGB(), 0xFF2050A0u);
    }
}

TEST_F(DrawablePainting, CornersAndTheTabShape)
{
    // Corner pixels of a 100 x 60 face with corners 20 pixels round: true where painted.
    const struct
    {
        const char* attributes;
        bool topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {R"(rounded-corners="a" rounded-corners-size="20")", false, false, false, false},
        {R"(rounded-corners="t" rounded-corners-size="20")", false, false, true, true},
        {R"(rounded-corners="l" rounded-corners-size="20")", false, true, false, true},
        // Top and left share a bit with three corners' masks.
        {R"(rounded-corners="tl" rounded-corners-size="20")", false, false, false, true},
        {R"(rounded-corners="0" rounded-corners-size="20")", true, true, true, true},
        // The tab: whatever the flags, rounded top and a straight open bottom.
        {R"(rounded-corners="b" rounded-corners-size="20" border-bottom="0")", false, false, true, true},
        {R"(rounded-corners="a" rounded-corners-size="20" border-bottom="0")", false, false, true, true},
        // No flags: a plain rectangle, the tab needs them.
        {R"(border-bottom="0")", true, true, true, true},
    };
    for (const auto& c : cases)
    {
        auto d = Make(100, 60, std::string("<d bg-color=\"FF000000\" ") + c.attributes + "/>");
        const auto canvas = Paint(*d, 100, 60);
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(canvas.Opaque(1, 1), c.topLeft);
        EXPECT_EQ(canvas.Opaque(98, 1), c.topRight);
        EXPECT_EQ(canvas.Opaque(1, 58), c.bottomLeft);
        EXPECT_EQ(canvas.Opaque(98, 58), c.bottomRight);
        EXPECT_TRUE(canvas.Opaque(50, 30));
        // The straight sides between the corners are painted up to the edge.
        EXPECT_TRUE(canvas.Opaque(50, 0));
        EXPECT_TRUE(canvas.Opaque(0, 30));
    }
}

TEST_F(DrawablePainting, BorderSides)
{
    // A 4-pixel border on a 100 x 60 face: which edges are inked (middle of each edge).
    const struct
    {
        const char* attributes;
        bool top, right, bottom, left;
    } cases[] = {
        {R"(border-style="a")", true, true, true, true},
        {R"(border-style="tb")", true, false, true, false},
        {R"(border-style="r")", false, true, false, false},
        {R"(border-style="0")", false, false, false, false},
        {R"(border-style="tl" rounded-corners="tl" rounded-corners-size="20")", true, false, false, true},
    };
    for (const auto& c : cases)
    {
        auto d = Make(100, 60, std::string(R"(<d border-color="FF000000" border-thickness="4" border-resize="0" )") +
                                   c.attributes + "/>");
        const auto canvas = Paint(*d, 100, 60);
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(canvas.Opaque(50, 1), c.top);
        EXPECT_EQ(canvas.Opaque(98, 30), c.right);
        EXPECT_EQ(canvas.Opaque(50, 58), c.bottom);
        EXPECT_EQ(canvas.Opaque(1, 30), c.left);
        EXPECT_TRUE(canvas.Empty(50, 30));
    }

    // Two sides that meet at a selected corner round it; the corner whose other side is missing
    // stays square.
    auto rounded = Make(100, 60, R"(<d border-color="FF000000" border-thickness="4" border-resize="0"
                                       border-style="tl" rounded-corners="a" rounded-corners-size="20"/>)");
    const auto canvas = Paint(*rounded, 100, 60);
    EXPECT_TRUE(canvas.Empty(1, 1));
    EXPECT_TRUE(canvas.Opaque(99 - 2, 1));
    EXPECT_TRUE(canvas.Opaque(1, 59 - 2));
    // The two separate lines of "tb" do not join at the sides.
    auto lines = Make(100, 60, R"(<d border-color="FF000000" border-thickness="4" border-resize="0" border-style="tb"/>)");
    const auto two = Paint(*lines, 100, 60);
    EXPECT_TRUE(two.Empty(1, 10));
    EXPECT_TRUE(two.Empty(98, 50));
}

TEST_F(DrawablePainting, DashedBorders)
{
    const auto topRuns = [&](const std::string& dash) {
        auto d = Make(200, 40, R"(<d border-color="FF000000" border-thickness="2" border-resize="0" border-style="t" )" +
                                   dash + "/>");
        return Paint(*d, 200, 40).RunsInRow(1);
    };
    // Solid: one line the whole width, its butt ends half the thickness in.
    const auto solid = topRuns("");
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0], std::make_pair(1, 199));

    // Dashes of 10 and gaps of 10, each dash stroked once more (2 pixels): dashes of about 12,
    // gaps of about 8, one every 20 pixels.
    const auto dashed = topRuns(R"(border-dash-length="10")");
    ASSERT_GE(dashed.size(), 9u);
    for (size_t i = 0; i + 1 < dashed.size(); ++i)
    {
        const int length = dashed[i].second - dashed[i].first;
        const int period = dashed[i + 1].first - dashed[i].first;
        if (i > 0)
        {
            EXPECT_NEAR(length, 12, 1) << i;
        }
        EXPECT_NEAR(period, 20, 1) << i;
    }

    // The dash follows the face's width like every other size.
    auto d = Make(200, 40, R"(<d border-color="FF000000" border-thickness="2" border-resize="0" border-style="t"
                                 border-dash-length="10"/>)");
    d->SetParentSize(400, 40);
    const auto wide = Paint(*d, 400, 40).RunsInRow(1);
    ASSERT_GE(wide.size(), 3u);
    EXPECT_NEAR(wide[2].first - wide[1].first, 40, 1);

    // A dash of 0 has no pieces to draw: the border stays solid instead of never finishing.
    const auto zero = topRuns(R"(border-dash-length="0")");
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0], std::make_pair(1, 199));
}

TEST_F(DrawablePainting, NothingForATransparentFillAndShadowsOnlyWithARadius)
{
    // A transparent background paints nothing, and a bevel needs corners.
    auto clear = Make(100, 60, R"(<d bg-color="00FF0000" grad-outline-color="FFFFFFFF"/>)");
    EXPECT_EQ(Paint(*clear, 100, 60).CountInk(), 0);
    auto square = Make(100, 60, R"(<d bg-color="FF808080" grad-outline-color="FFFFFFFF" border="1" border-thickness="3"
                                      border-color="00000000"/>)");
    const auto flat = Paint(*square, 100, 60);
    EXPECT_EQ(flat.At(1, 1).getARGB(), 0xFF808080u);

    // An inner shadow darkens the inside of the border, fading towards the middle.
    const auto inside = [&](const char* radius) {
        auto d = Make(100, 60, std::string(R"(<d bg-color="FFFFFFFF" border-color="FF000000" border-thickness="2"
                                                 border-resize="0" inner-shadow-radius=")") + radius + "\"/>");
        const auto canvas = Paint(*d, 100, 60);
        // Just inside the 2-pixel border, and well inside.
        return std::make_pair(canvas.At(3, 30).getBrightness(), canvas.At(20, 30).getBrightness());
    };
    const auto none = inside("0");
    EXPECT_FLOAT_EQ(none.first, 1.0f);
    const auto shadow = inside("3");
    EXPECT_LT(shadow.first, 0.95f);
    EXPECT_FLOAT_EQ(shadow.second, 1.0f);
}

TEST_F(DrawablePainting, GradientsRunAlongTheirDirection)
{
    auto d = Make(100, 50, R"(<d bg-color="FF404040" gradient-color="FFFFFFFF" gradient-direction="right"/>)");
    SolvaneTest::Canvas canvas(100, 50);
    {
        juce::Graphics g(canvas.Image());
        d->DrawFill(g, false, false, juce::Colour(VDrawable::kNoColour), true);
    }
    // The gradient colour at the end point, the fill colour at the start.
    EXPECT_LT(canvas.At(1, 25).getBrightness(), 0.3f);
    EXPECT_GT(canvas.At(98, 25).getBrightness(), 0.95f);
    EXPECT_LT(canvas.At(30, 25).getBrightness(), canvas.At(70, 25).getBrightness());
}

TEST_F(DrawablePainting, ABoardOfFacesForPeopleToLookAt)
{
    // Six faces side by side in cells of 150 x 100 of one parent of 450 x 200, painted at a
    // display scale of 2 as on a HiDPI screen.
    const char* faces[] = {
        // A card: gradient, rounded corners, bevel, border, inner shadow, text.
        R"(x="10" y="10" w="130" h="80" bg-color="FF3A6EA5" gradient-direction="down" rounded-corners-size="12"
           grad-outline-color="FFB0C8E8" border-color="FF1B2B3C" border-thickness="2" border-resize="0"
           inner-shadow-radius="3" text="Card" fontsize="18" font="DejaVu Sans" text-color="FFFFFFFF")",
        // A tab.
        R"(x="160" y="30" w="130" h="60" bg-color="FF4F8A4F" rounded-corners="a" rounded-corners-size="14"
           border-bottom="0" text="Tab" fontsize="16" font="DejaVu Sans" text-color="FFFFFFFF")",
        // A dashed frame with two sides.
        R"(x="310" y="10" w="130" h="80" border-color="FFE0A030" border-thickness="3" border-resize="0"
           border-style="tb" border-dash-length="8" text="tb dashed" font="DejaVu Sans" fontsize="14"
           text-color="FFE0A030")",
        // A glowing title.
        R"(x="10" y="110" w="130" h="80" bg-color="FF202428" rounded-corners-size="6" text="Glow" fontsize="26"
           font="DejaVu Sans" text-color="FF7FD4FF" text-glow="1")",
        // Fitted text shrunk to one line.
        R"(x="160" y="110" w="130" h="80" bg-color="FFEEEEEE" text="Fitted text shrunk to a single line" fontsize="20"
           font="DejaVu Sans" text-fitted="1" fitted-max-lines="1" fitted-horizontal-squeeze="0.6" text-color="FF202020")",
        // A multi-line text wrapped at word boundaries, linear backlight.
        R"(x="310" y="110" w="130" h="80" bg-color="FF5A5A8C" border="1" border-color="FF2A2A4C" border-thickness="2"
           border-resize="0" inner-shadow="linear-backlight" inner-shadow-radius="4"
           text="A multi-line text wraps at the spaces between its words" text-multiline="1"
           fontsize="13" font="DejaVu Sans" text-color="FFFFFFFF")",
    };
    SolvaneTest::Canvas board(900, 400);
    {
        juce::Graphics g(board.Image());
        g.fillAll(juce::Colour(0xFF15181C));
        g.addTransform(juce::AffineTransform::scale(2.0f));
        for (const char* face : faces)
            Make(450, 200, std::string("<d ") + face + "/>")->Draw(g);
    }
    SolvaneTest::SaveScreenshot(board.Image(), "drawables.png");

    const auto at = [&](int x, int y) { return board.At(2 * x, 2 * y); };
    const juce::Colour background(0xFF15181C);
    // Rounded card corner shows the background; its middle the fill, its edge the border.
    EXPECT_EQ(at(10, 10), background);
    EXPECT_EQ(at(11, 50), juce::Colour(0xFF1B2B3C));
    // The tab is square at the bottom.
    EXPECT_NE(at(161, 89), background);
    EXPECT_EQ(at(161, 31), background);
    // The dashed frame has no left side.
    EXPECT_EQ(at(311, 50), background);
    // The glow lightens the card around the letters.
    EXPECT_NE(at(30, 150), juce::Colour(0xFF202428));
}
