// The editor's look-and-feel: its colour ids, the "lookandfeel" section of the GUI document
// and its errors, and JUCE widgets drawn with it (combo box, bar slider, scroll bar, toggle),
// checked pixel by pixel, plus the glow's alpha profile.
#include "vezivarozedora/src/VLookAndFeel.h"

#include "DrawableTestSupport.h"
#include "vezivarozedora/src/VColour.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::MessageOf;

namespace
{
// Gives each test its own look-and-feel, XML reader and read context, and drops the shared VColour
// instance on both sides of the test so that colours set by one document don't reach the next.
// Tests feed a section through Read or ReadError, then compare constants and colour ids, or paint
// a widget and compare exact pixels.
class LookAndFeel : public testing::Test
{
protected:
    // Members are constructed before this body runs, so mLnf already exists when the shared
    // colours are dropped.
    LookAndFeel() { VColour::DestroyInstance(); }
    ~LookAndFeel() override { VColour::DestroyInstance(); }

    // Colours and constants add up over several calls in one test, since mLnf and mContext live as
    // long as the fixture. The result of InitFromXML is ignored here; a bad section shows itself
    // through the error that ReadError collects.
    void Read(const std::string& xml) { mLnf.InitFromXML(mXml.Parse(xml), mContext); }
    // Gives the text of the error that stopped the reading, or "<no error>" when the section was
    // read to its end.
    std::string ReadError(const std::string& xml)
    {
        return MessageOf([&] { Read(xml); });
    }

    // The component as painted with this look-and-feel, kept beside the build for a look.
    juce::Image Draw(juce::Component& component, const std::string& file)
    {
        // JUCE tells a component of a look-and-feel change when the pointer differs from the one
        // it holds. Because the pointer is cleared again below, every Draw counts as a new change,
        // and a component that had mLnf set before the call has none after it.
        component.setLookAndFeel(&mLnf);
        // The image starts cleared, so a pixel nothing painted stays transparent, which the tests
        // use to find gaps. The software type keeps the pixels in memory for getPixelAt.
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            component.paintEntireComponent(g, true);
        }
        // Four times larger, for the eye only.
        juce::Image large(juce::Image::ARGB, image.getWidth() * 4, image.getHeight() * 4, true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g(large);
            g.fillAll(juce::Colour(0xFF808080u));
            // Low quality takes the nearest pixel, so each source pixel becomes a plain 4 x 4
            // block instead of a blur.
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed(image, juce::AffineTransform::scale(4.0f));
        }
        component.setLookAndFeel(nullptr);
        juce::File out(juce::String(SOLVANE_BINARY_DIR) + "/lookandfeel-" + file + ".png");
        // FileOutputStream appends to a file that exists, so an image left by an earlier run has
        // to go first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(large, stream);
        // The unscaled image is returned, so test coordinates are component pixels, not those of
        // the saved picture.
        return image;
    }

    // Counts exact matches, alpha included, so blended edge pixels of text or a tick are left out;
    // callers therefore ask for a modest minimum. The right and bottom edges of the area are
    // exclusive.
    static int Count(const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt(x, y) == colour ? 1 : 0;
        return n;
    }

    VLookAndFeel mLnf;
    SolvaneTest::XmlElements mXml;
    XMLReadContext mContext;
};

using C = juce::Colour;
}

TEST_F(LookAndFeel, ColourIdsTakeNamedColoursAndFixedValues)
{
    struct Row
    {
        int id;
        uint32_t argb;
    };
    const Row rows[] = {
        {0x1000700, 0xFF2E3033}, {0x1000601, 0xFFBCBCD1}, {0x1000600, 0xFFBCBCD1}, {0x1000900, 0xFF2E3033},
        {0x1000800, 0xFFF7F5FF}, {0x1000300, 0x00FFFFFF}, {0x1000400, 0xFF6B6B6F}, {0x1000100, 0xFF111111},
        {0x1000102, 0xFFFFFFFF}, {0x1000103, 0xFF99B9E7}, {0x1000C00, 0x00000000}, {0x1000B00, 0xFF050505},
        {0x1000A00, 0xFFFFFFFF}, {0x1000D00, 0xFFFFFFFF}, {0x1000E00, 0xFFFFFFFF}, {0x1000281, 0xFFD3D3D3},
        {0x1000200, 0xFF000000}, {0x1000205, 0xFF808080}, {0x1000206, 0xFFD3D3D3}, {0x1000207, 0xFF555555},
        {0x1000202, 0xFFFFFFFF}, {0x1000203, 0xFF000000}, {0x1000201, 0xFFFFFFFF}, {0x1000204, 0xFFFFFFFF},
        {0x1001B00, 0xFF103D6A}, {0x1001C00, 0xFFD3D3D3}, {0x1001C10, 0xFF9AE6FF}, {0x1001700, 0x00000000},
    };
    for (const Row& row : rows)
    {
        // findColour falls back to black for an id nobody set, which would satisfy the row
        // expecting 0xFF000000. This check has to come first to tell the two apart.
        ASSERT_TRUE(mLnf.isColourSpecified(row.id)) << std::hex << row.id;
        EXPECT_EQ(mLnf.findColour(row.id).getARGB(), row.argb) << std::hex << row.id;
    }

    // A document colour reaches the ids that follow it, and only those.
    mContext.mColourConstants["MENU"] = 0xFF203040u;
    // One value is a name looked up in the context's constants, the other is ARGB hex text. The
    // combo box arrow has no entry of its own here and takes the text colour, while the popup
    // highlight keeps its default.
    Read(R"(<lookandfeel><colour name="popupmenu-bg" value="MENU"/><colour name="combobox-text" value="FF00FF00"/></lookandfeel>)");
    EXPECT_EQ(mLnf.findColour(juce::PopupMenu::backgroundColourId), C(0xFF203040u));
    EXPECT_EQ(mLnf.findColour(juce::ComboBox::textColourId), C(0xFF00FF00u));
    EXPECT_EQ(mLnf.findColour(juce::ComboBox::arrowColourId), C(0xFF00FF00u));
    EXPECT_EQ(mLnf.findColour(juce::PopupMenu::highlightedBackgroundColourId), C(0xFF2E3033u));
    EXPECT_EQ(VColour::GetInstance()->GetColour("popupmenu-bg"), C(0xFF203040u));
}

TEST_F(LookAndFeel, SectionErrorsStopTheReadingAndKeepWhatCameBefore)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // Each row has one faulty node, since the first error ends the reading. The rows also fix the
    // order of the checks: an unknown node without a name reports the missing name, and with a
    // name and value it reports the node. The toggle node in the last row needs neither.
    const Case cases[] = {
        {R"(<l><colour value="FF000000"/></l>)", "Attribute (name) required not defined"},
        {R"(<l><colour name="popupmenu-bg"/></l>)", "Attribute (value) required not defined"},
        {R"(<l><colour name="menu-bg" value="FF000000"/></l>)", "Colour menu-bg not defined."},
        {R"(<l><constants value="3"/></l>)", "Attribute (name) required not defined"},
        {R"(<l><constants name="combo-txt-padding"/></l>)", "Attribute (value) required not defined"},
        {R"(<l><constants name="combo-size" value="3"/></l>)", "Attribute combo-size not initialized on lookandfeel CTOR"},
        {R"(<l><skin/></l>)", "Attribute (name) required not defined"},
        {R"(<l><colours name="popupmenu-bg" value="FF000000"/></l>)", "[XML] Invalid Node in LookAndFeel: colours"},
        {R"(<l><user_togglebutton/><constants name="scrollbar-thumbindent" value="3"/></l>)", "<no error>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(c.xml), c.error) << c.xml;

    // The unknown node sits between two valid ones: the padding and colour before it are kept,
    // while the corner after it stays at 5 and never becomes 9.
    EXPECT_EQ(ReadError(R"(<l><constants name="combo-txt-padding" value="4.5"/><colour name="popupmenu-bg" value="FF0000FF"/>)"
                        R"(<bogus/><constants name="combo-roundedcorner" value="9"/></l>)"),
              "[XML] Invalid Node in LookAndFeel: bogus");
    EXPECT_EQ(mLnf.GetConstant("combo-txt-padding"), 4.5f);
    EXPECT_EQ(mLnf.GetConstant("combo-roundedcorner"), 5.0f);
    EXPECT_EQ(VColour::GetInstance()->GetColour("popupmenu-bg"), C(0xFF0000FFu));
    // Text that is no number is 0.
    Read(R"(<l><constants name="popupmenu-item-height" value="tall"/></l>)");
    EXPECT_EQ(mLnf.GetConstant("popupmenu-item-height"), 0.0f);
    // A null section only applies the colours.
    VColour::GetInstance()->SetColour("combobox-bg", C(0xFF123456u));
    // SetColour alone changes the shared colours; this call carries the new value over to the
    // combo box's id.
    EXPECT_TRUE(mLnf.InitFromXML(nullptr, mContext));
    EXPECT_EQ(mLnf.findColour(juce::ComboBox::backgroundColourId), C(0xFF123456u));
}

TEST_F(LookAndFeel, ComboBoxBackgroundArrowsAndTextFollowTheSection)
{
    juce::ComboBox box;
    box.addItem("Warm Pad", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    box.setBounds(0, 0, 200, 30);
    box.setLookAndFeel(&mLnf); // places the label by this look-and-feel
    // The label starts at x 15 and runs to the right edge (15 + 185 = 200), with one row left free
    // above and below (1 + 28 = 29 of 30).
    EXPECT_EQ(box.getChildComponent(0)->getBounds(), juce::Rectangle<int>(15, 1, 185, 28));

    const C background(0xFF050505u);
    const C arrow(0xFFFFFFFFu);
    juce::Image one = Draw(box, "combo-one-triangle");
    EXPECT_TRUE(one.getPixelAt(1, 15).isTransparent()) << "the padding stays clear";
    EXPECT_EQ(one.getPixelAt(190, 15), background);
    EXPECT_EQ(one.getPixelAt(15, 19), arrow) << "the down triangle";
    EXPECT_EQ(one.getPixelAt(15, 11), background) << "no up triangle";
    EXPECT_GT(Count(one, arrow, {16, 4, 100, 22}), 20) << "the label's text";

    // The padding moves the background's left edge: with 6, column 4 is clear and column 7 is
    // filled.
    Read(R"(<l><constants name="combo-two-triangles" value="1"/><constants name="combo-txt-padding" value="6"/></l>)");
    juce::Image two = Draw(box, "combo-two-triangles");
    EXPECT_EQ(two.getPixelAt(15, 11), arrow) << "the up triangle";
    EXPECT_EQ(two.getPixelAt(15, 19), arrow);
    EXPECT_TRUE(two.getPixelAt(4, 15).isTransparent());
    EXPECT_EQ(two.getPixelAt(7, 15), background);

    // Two triangles are still switched on from the section above, so background at both probe
    // points shows that both arrows are gone.
    box.setEnabled(false);
    juce::Image disabled = Draw(box, "combo-disabled");
    EXPECT_EQ(disabled.getPixelAt(15, 19), background) << "a disabled box has no arrows";
    EXPECT_EQ(disabled.getPixelAt(15, 11), background);
}

TEST_F(LookAndFeel, BarSliderFillsUpToItsValueInTheThumbColour)
{
    juce::Slider slider(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setRange(0.0, 1.0);
    // A quarter of 200 pixels puts the bar's end at x 50; the probes at 45 and 55 stand five
    // pixels to either side of it.
    slider.setValue(0.25, juce::dontSendNotification);
    slider.setBounds(0, 0, 200, 20);
    const C thumb(0xFF00C040u);
    slider.setColour(juce::Slider::thumbColourId, thumb);
    juce::Image image = Draw(slider, "bar-slider");
    EXPECT_EQ(image.getPixelAt(2, 10), thumb);
    EXPECT_EQ(image.getPixelAt(45, 10), thumb);
    EXPECT_NE(image.getPixelAt(55, 10), thumb);
    EXPECT_EQ(Count(image, thumb, {100, 0, 100, 20}), 0);
}

TEST_F(LookAndFeel, ScrollBarThumbIndentAndEmptyThumb)
{
    juce::ScrollBar bar(true);
    bar.setBounds(0, 0, 10, 100);
    bar.setLookAndFeel(&mLnf);
    // Calls the drawing method directly with the thumb starting at 20, so position and size don't
    // depend on the bar's own range.
    const auto draw = [&](int thumbSize) {
        juce::Image image(juce::Image::ARGB, 10, 100, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        mLnf.drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, thumbSize, false, false);
        return image;
    };
    const C thumb(0xFF6B6B6Fu);
    juce::Image indent2 = draw(40);
    // Indent 0.2 of the 10 px thickness: the thumb spans x 2..8, y 22..58.
    EXPECT_TRUE(indent2.getPixelAt(1, 40).isTransparent()) << "a transparent track is not painted";
    EXPECT_EQ(indent2.getPixelAt(2, 40), thumb);
    EXPECT_EQ(indent2.getPixelAt(7, 40), thumb);
    EXPECT_TRUE(indent2.getPixelAt(8, 40).isTransparent());
    EXPECT_TRUE(indent2.getPixelAt(5, 21).isTransparent());
    EXPECT_EQ(indent2.getPixelAt(5, 22), thumb);

    Read(R"(<l><constants name="scrollbar-thumbindent" value="3"/><colour name="scrollbar-bg" value="FFFF0000"/></l>)");
    // Setting the same pointer again would be no change to JUCE, so the bar is detached first to
    // make it take up the new section.
    bar.setLookAndFeel(nullptr);
    bar.setLookAndFeel(&mLnf);
    juce::Image indent3 = draw(40);
    // An indent of 3 leaves the thumb columns 3 to 6 of 10, so the track shows at 2 and 7.
    EXPECT_EQ(indent3.getPixelAt(2, 40), C(0xFFFF0000u)) << "now the track shows";
    EXPECT_EQ(indent3.getPixelAt(3, 40), thumb);
    EXPECT_EQ(indent3.getPixelAt(6, 40), thumb);
    EXPECT_EQ(indent3.getPixelAt(7, 40), C(0xFFFF0000u));

    // The track is opaque red by now, so an empty image proves that a zero thumb skips the track
    // as well. With the transparent default this would prove nothing.
    juce::Image none = draw(0);
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x)
            inked += none.getPixelAt(x, y).isTransparent() ? 0 : 1;
    EXPECT_EQ(inked, 0) << "no thumb: nothing at all";
    bar.setLookAndFeel(nullptr);
}

TEST_F(LookAndFeel, OwnToggleDrawingOnlyAfterTheSectionAsksForIt)
{
    juce::ToggleButton toggle("Anti-aliasing");
    toggle.setBounds(0, 0, 150, 20);
    toggle.setToggleState(true, juce::dontSendNotification);
    const C box(0xFF2A2A2Au);
    const C tick(0xFF008FF7u);

    // Drawn before the section is read, as the control: the same look-and-feel leaves the toggle
    // to JUCE, with neither the box nor the tick colour at the probed places.
    juce::Image juceDrawn = Draw(toggle, "toggle-juce");
    EXPECT_EQ(Count(juceDrawn, tick, {0, 0, 20, 20}), 0);
    EXPECT_NE(juceDrawn.getPixelAt(1, 10), box);

    Read(R"(<l><user_togglebutton/></l>)");
    EXPECT_FALSE(mLnf.IsUsingJuceToggle());
    juce::Image on = Draw(toggle, "toggle-on");
    EXPECT_EQ(on.getPixelAt(1, 10), box);
    EXPECT_EQ(on.getPixelAt(18, 10), box);
    EXPECT_GT(Count(on, tick, {3, 5, 14, 11}), 8) << "the tick inside (3, 5, 13, 11)";
    // Three columns on each side of the 20 pixel square stay free of tick colour, so the tick
    // keeps inside its box.
    EXPECT_EQ(Count(on, tick, {0, 0, 3, 20}) + Count(on, tick, {17, 0, 3, 20}), 0);
    EXPECT_GT(Count(on, C(0xFFFFFFFFu), {28, 0, 122, 20}), 20) << "white text after the box";

    toggle.setToggleState(false, juce::dontSendNotification);
    juce::Image off = Draw(toggle, "toggle-off");
    EXPECT_EQ(Count(off, tick, {0, 0, 20, 20}), 0);
    EXPECT_EQ(off.getPixelAt(10, 10), box);
}

TEST_F(LookAndFeel, GlowIsFourStrokesOfRisingAlpha)
{
    juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    juce::Path line;
    line.startNewSubPath(10.0f, 50.0f);
    line.lineTo(190.0f, 50.0f);
    {
        juce::Graphics g(image);
        mLnf.DrawGlow(g, line, 40.0f, juce::Colours::white);
    }
    // Half widths 20, 16, 13 and 8 with alphas 5, 10, 15 and 26 (0.02 ... 0.1 of 255, rounded).
    const auto stacked = [](std::vector<int> alphas) {
        double clear = 1.0;
        for (int a : alphas)
            clear *= 1.0 - a / 255.0;
        return static_cast<int>(std::lround(255.0 * (1.0 - clear)));
    };
    struct Probe
    {
        int offset;
        int alpha;
    };
    // Each offset lies between two half widths: 2 is under all four strokes, 10 is beyond the 8,
    // 14 beyond the 13, 18 under the widest alone and 22 outside them all.
    const Probe probes[] = {
        {2, stacked({5, 10, 15, 26})}, {10, stacked({5, 10, 15})}, {14, stacked({5, 10})}, {18, 5}, {22, 0},
    };
    for (const Probe& p : probes)
    {
        // The line runs at y 50, the border between rows 49 and 50, so rows 50 + n and 49 - n are
        // equally far from it. The tolerance of 2 takes up the rounding of each 8-bit blend.
        EXPECT_NEAR(image.getPixelAt(100, 50 + p.offset).getAlpha(), p.alpha, 2) << "below, " << p.offset;
        EXPECT_NEAR(image.getPixelAt(100, 49 - p.offset).getAlpha(), p.alpha, 2) << "above, " << p.offset;
    }

    // With the stroke on top the core is the colour itself.
    juce::Image stroked(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g(stroked);
        mLnf.StrokePathWithGlow(g, line, 4.0f, 40.0f, C(0xFF30A0FFu));
    }
    EXPECT_EQ(stroked.getPixelAt(100, 50), C(0xFF30A0FFu));
    // Row 60 is outside the 4 pixel stroke and under three glow strokes, about alpha 29, so 40
    // leaves some room while still catching a core drawn too wide.
    EXPECT_LT(stroked.getPixelAt(100, 60).getAlpha(), 40);
}
