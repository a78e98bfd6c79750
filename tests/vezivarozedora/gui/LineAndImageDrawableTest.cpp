// The extra drawables of a component: lines that follow the parent's size and pictures drawn
// over a drawable's fill.
#include "vezivarozedora/src/graphics/DrawableImage.h"
#include "vezivarozedora/src/graphics/DrawableLine.h"

#include "DrawableTestSupport.h"
#include "ResourceTree.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::MessageOf;
using SolvaneTest::Paint;

namespace
{
// Fixture for line drawables. Read turns a line element into a drawable with a known parent size,
// and most tests paint the result and check which pixels got ink. VColour is a shared instance, so
// it is destroyed before and after the test body and no colour state passes from one test to the
// next.
class LineDrawable : public testing::Test
{
protected:
    LineDrawable() { VColour::DestroyInstance(); }
    ~LineDrawable() override { VColour::DestroyInstance(); }

    // The parent size has to be set before the attributes are read. The reader refuses a parent
    // width of zero, which ReadingErrors provokes by passing 0, 0.
    DrawableLine Read(const std::string& xml, int width = 200, int height = 100)
    {
        DrawableLine line("L");
        line.SetParentSize(width, height);
        DrawableLine::GetDrawableLineAttribute(line, mXml.Parse(xml), mContext);
        return line;
    }

    SolvaneTest::XmlElements mXml;
    // Shared by the Read calls of one test, so a text constant put in here is seen by the next
    // Read.
    XMLReadContext mContext;
};

// Fixture for picture drawables. It resets the colour and image managers around the test, so a
// picture or skin kept by one test cannot answer for another, and it puts a blue 8 by 4 picture
// into a resource tree of its own.
class ImageDrawable : public testing::Test
{
protected:
    ImageDrawable()
    {
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        // Written after the image manager is destroyed, so the instance that later looks for the
        // picture starts with the file already there.
        mTree.WriteImage("images/pic.png", 8, 4, juce::Colour(0xFF0000FFu));
    }
    ~ImageDrawable() override
    {
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    // Gives the drawable a 100 by 50 parent before reading, because x, y, w and h are scaled
    // against the parent's size.
    std::unique_ptr<DrawableImage> Read(const std::string& xml)
    {
        auto image = std::make_unique<DrawableImage>("I");
        image->SetParentSize(100, 50);
        DrawableImage::GetDrawableImageAttribute(*image, mXml.Parse(xml), mContext);
        return image;
    }

    SolvaneTest::ResourceTree mTree;
    SolvaneTest::XmlElements mXml;
    XMLReadContext mContext;
};
}

TEST_F(LineDrawable, StraightLinesAreWholePixelRules)
{
    auto line = Read(R"(<line x1="10" x2="110" y1="20" y2="20" line-thickness="3" line-color="FF000000" straight-line="1"/>)");
    const auto canvas = Paint(line, 200, 100);
    // A thickness of 3 centred on y = 20 covers rows 19, 20 and 21. The end x = 110 is exclusive,
    // so the ink is 100 columns by 3 rows, 300 pixels with no blurred edge.
    EXPECT_EQ(canvas.InkBounds(), juce::Rectangle<int>(10, 19, 100, 3));
    EXPECT_EQ(canvas.CountInk(), 300);

    // Vertical, and drawn backwards: the same pixels as forwards.
    auto vertical = Read(R"(<line x1="50" x2="50" y1="90" y2="10" line-thickness="2" line-color="FF000000" straight-line="1"/>)");
    // Thickness 2 around x = 50 takes columns 49 and 50. Although y1 is greater than y2, the
    // rectangle starts at the smaller value, 10, and is 80 high.
    EXPECT_EQ(Paint(vertical, 200, 100).InkBounds(), juce::Rectangle<int>(49, 10, 2, 80));

    // A slanted straight line is an ordinary line.
    auto slanted = Read(R"(<line x1="0" x2="100" y1="0" y2="100" line-thickness="2" line-color="FF000000" straight-line="1"/>)");
    // A slanted line has soft edges, so the test sets a lower bound instead of an exact pixel
    // count.
    EXPECT_GT(Paint(slanted, 200, 100).CountInk(), 100);
}

TEST_F(LineDrawable, EndPointsFollowTheParentThicknessDoesNot)
{
    auto line = Read(R"(<line x1="0" x2="100" y1="10" y2="10" line-thickness="2" line-color="FF000000"/>)");
    const auto small = Paint(line, 200, 100).InkBounds();
    EXPECT_EQ(small, juce::Rectangle<int>(0, 9, 100, 2));
    // The same object is resized without reading it again. Its end x = 100 of 200 becomes 200 of
    // 400 and its y = 10 of 100 becomes 20 of 200. The thickness stays 2, so the top row is 19.
    line.SetParentSize(400, 200);
    const auto large = Paint(line, 400, 200).InkBounds();
    EXPECT_EQ(large, juce::Rectangle<int>(0, 19, 200, 2));
}

TEST_F(LineDrawable, ColourAndArrowsNeedTheirAttributes)
{
    // There is no default line colour: without line-color nothing is painted, whatever the
    // thickness.
    auto invisible = Read(R"(<line x1="0" x2="100" y1="10" y2="10" line-thickness="4"/>)");
    EXPECT_EQ(Paint(invisible, 200, 100).CountInk(), 0);

    auto plain = Read(R"(<line x1="10" x2="150" y1="50" y2="50" line-thickness="2" line-color="FF000000"/>)");
    auto halfArrow = Read(R"(<line x1="10" x2="150" y1="50" y2="50" line-thickness="2" line-color="FF000000" arrow-width="20"/>)");
    auto arrow = Read(R"(<line x1="10" x2="150" y1="50" y2="50" line-thickness="2" line-color="FF000000"
                              arrow-width="20" arrow-length="20"/>)");
    // A width without a length makes no arrow, and the ink must then equal that of the plain line.
    EXPECT_FALSE(halfArrow.HasArrow());
    EXPECT_EQ(Paint(halfArrow, 200, 100).CountInk(), Paint(plain, 200, 100).CountInk());
    ASSERT_TRUE(arrow.HasArrow());
    // The head sits at the second point: 20 wide, 20 long (at 135 it is 15 wide).
    const auto head = Paint(arrow, 200, 100);
    // The head narrows from x = 130 to its tip at 150. At 135 it is 15 wide and spans about y 42.5
    // to 57.5, so 44 is inside. At 145 it is 5 wide and 44 is outside. At 40 there is just the
    // thin shaft.
    EXPECT_TRUE(head.Opaque(135, 44));
    EXPECT_TRUE(head.Empty(145, 44));
    EXPECT_TRUE(head.Empty(40, 45));
    // The head's base sets the height of the ink; the tolerance of 2 allows for softened edges.
    EXPECT_NEAR(head.InkBounds().getHeight(), 20, 2);
}

TEST_F(LineDrawable, ReadingErrors)
{
    const struct
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {R"(<line x1="0" x2="1" y1="0"/>)", "Attribute (y2) required not defined"},
        {R"(<line x2="1" y1="0" y2="0"/>)", "Attribute (x1) required not defined"},
        {R"(<line x1="0" x2="1" y1="0" y2="0" straight-line="true"/>)",
         "Invalid argument for attribute straight-line in node line: required 0 or 1 instead of : true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { Read(c.xml); }), c.message) << c.xml;
    // The element itself is complete here; the zero parent size alone makes the reading fail.
    EXPECT_EQ(MessageOf([&] { Read(R"(<line x1="0" x2="1" y1="0" y2="0"/>)", 0, 0); }),
              "Parent Component WIDTH of drawable L is null");
    // Points given in code need a parent size as well: this drawable never got one, so
    // SetRelPoints refuses them.
    DrawableLine unsized("U");
    EXPECT_EQ(MessageOf([&] { unsized.SetRelPoints(0, 1, 0, 1); }), "Parent Bounds should be defined before parsing the line");

    // Straight-line may name a constant that says 0 or 1.
    mContext.mTextConstants["[STRAIGHT]"] = "1";
    EXPECT_TRUE(Read(R"(<line x1="0" x2="1" y1="0" y2="0" straight-line="[STRAIGHT]"/>)").IsStraight());
}

TEST_F(ImageDrawable, PictureStretchesIntoTheAreaAtEveryScale)
{
    auto image = Read(R"(<drawable-image x="10" y="10" w="40" h="20" bg-image="images/pic.png"/>)");
    EXPECT_EQ(image->GetImagePath(), mTree.Root() + "images/pic.png");
    const auto small = Paint(*image, 100, 50);
    // The 8 by 4 picture is stretched to the 40 by 20 area, not drawn at its own size.
    EXPECT_EQ(small.InkBounds(), juce::Rectangle<int>(10, 10, 40, 20));
    EXPECT_EQ(small.At(30, 20).getARGB(), 0xFF0000FFu);

    image->SetParentSize(200, 100);
    const auto large = Paint(*image, 200, 100);
    EXPECT_EQ(large.InkBounds(), juce::Rectangle<int>(20, 20, 80, 40));
    // The area now ends at pixel (99, 59), so (98, 58) lies just inside the corner. Full blue
    // there shows that the enlarged picture does not fade out towards its edge.
    EXPECT_EQ(large.At(98, 58).getARGB(), 0xFF0000FFu);

    // A corner size clips the picture's four corners.
    auto rounded = Read(R"(<drawable-image x="10" y="10" w="40" h="20" bg-image="images/pic.png" rounded-corners-size="8"/>)");
    const auto clipped = Paint(*rounded, 100, 50);
    // (10, 10) and (49, 29) are the first and last pixels of the area, cut away by the rounding,
    // while the middle of the top edge stays covered.
    EXPECT_TRUE(clipped.Empty(10, 10));
    EXPECT_TRUE(clipped.Empty(49, 29));
    EXPECT_TRUE(clipped.Opaque(30, 10));
}

TEST_F(ImageDrawable, FillTintAndMissingPictures)
{
    // A half-transparent tint over the picture.
    auto tinted = Read(R"(<drawable-image bg-image="images/pic.png" fg-color="80FF0000"/>)");
    const juce::Colour mixed = Paint(*tinted, 100, 50).At(50, 25);
    // Alpha 0x80 is 128 of 255, so red becomes about 128 and the blue below keeps 255 - 128 = 127.
    // The result stays opaque because the picture is.
    EXPECT_NEAR(mixed.getRed(), 128, 2);
    EXPECT_NEAR(mixed.getBlue(), 127, 2);
    EXPECT_EQ(mixed.getAlpha(), 255);
    // No tint by attribute or with the no-colour value.
    auto untinted = Read(R"(<drawable-image bg-image="images/pic.png" fg-color="00FFFFFF"/>)");
    EXPECT_EQ(Paint(*untinted, 100, 50).At(50, 25).getARGB(), 0xFF0000FFu);

    // A picture that does not exist is logged; fill, border and text are still drawn.
    SolvaneTest::LogCapture log;
    auto missing = Read(R"(<drawable-image bg-image="images/none.png" bg-color="FF00FF00" border-color="FF000000"
                               border-thickness="2" border-resize="0"/>)");
    EXPECT_EQ(missing->GetImagePath(), "");
    EXPECT_FALSE(missing->SetImage("images/none.png"));
    const auto canvas = Paint(*missing, 100, 50);
    // The centre shows the fill. Column 0 lies in the border, whose thickness of 2 does not scale
    // because border-resize is 0.
    EXPECT_EQ(canvas.At(50, 25).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(0, 25).getARGB(), 0xFF000000u);
    // At least one warning, not an exact number, because the path is asked for twice: by Read and
    // by SetImage.
    EXPECT_GE(log.Count("description", CLog::kWarning, "images/none.png"), 1);

    // An empty path clears the picture.
    EXPECT_TRUE(tinted->SetImage(""));
    EXPECT_EQ(tinted->GetImagePath(), "");
}

TEST_F(ImageDrawable, SkinChangesReachThePicture)
{
    // The two skins hold the same file name in different colours, so the painted colour tells
    // which file was used.
    mTree.WriteImage("images/dark/pic.png", 4, 4, juce::Colour(0xFF101010u));
    mTree.WriteImage("images/light/pic.png", 4, 4, juce::Colour(0xFFF0F0F0u));
    VelmoraImageManager::GetInstance()->SetSkin("dark");
    auto image = Read(R"(<drawable-image bg-image="images/__SKIN__/pic.png"/>)");
    EXPECT_EQ(Paint(*image, 100, 50).At(50, 25).getARGB(), 0xFF101010u);
    // The drawable is not read again after the switch. The second Paint has to resolve __SKIN__
    // against the new skin, so a picture kept from the first Paint would fail here.
    VelmoraImageManager::GetInstance()->SetSkin("light");
    EXPECT_EQ(Paint(*image, 100, 50).At(50, 25).getARGB(), 0xFFF0F0F0u);
}
