// The shadow and glow wrappers built from their elements: sizes kept relative to the height,
// the button-driven shadow, the clipped shadow, the rounded glow outline, and what the
// elements may not say.
#include "vezivarozedora/src/widgets/Glower.h"
#include "vezivarozedora/src/widgets/Shadower.h"

#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;

namespace
{
// The size check comes first because the subtraction is unsigned: a text of 2 characters and an
// end of 3 would wrap to a huge position, and compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Drops a closing parenthesised part from the builder's error, so the tests need not spell it out.
// Parentheses in the middle stay: rfind picks the last opening one, and a text that does not end
// in ')' is returned whole.
std::string BuildError(BuiltWidgets& w)
{
    std::string text = w.mBuilder.GetErrorText();
    const std::size_t open = text.rfind('(');
    if (!text.empty() && text.back() == ')' && open != std::string::npos)
        text.erase(open);
    return text;
}

// Paints the component with its children into an image of its own size, so pixel positions are the
// component's local coordinates. It needs a width and height above 0.
juce::Image Render(juce::Component& c)
{
    // The last argument clears the image to transparent, so any alpha found later was painted.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

// How many pixels right of column x, on row y, still hold some alpha.
int ReachRight(const juce::Image& image, int x, int y)
{
    // Column x itself counts as the first pixel. The run ends at the first clear pixel or at the
    // image's edge, so the result never exceeds the room to the right of x, which is 30 for x 70
    // in an image 100 wide.
    int n = 0;
    while (x + n < image.getWidth() && image.getPixelAt(x + n, y).getAlpha() > 0)
        ++n;
    return n;
}

// A wrapper 40 high around a 60 x 20 child at (10, 10) with nothing painted of its own.
std::string Wrapper(const std::string& tag, const std::string& attributes, const std::string& child = {})
{
    // The title is fixed to W so that the tests can look the wrapper up by it. A child given by
    // the caller replaces the default one instead of joining it.
    return "<" + tag + " title=\"W\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" " + attributes + ">" +
           (child.empty() ? "<smartcomponent title=\"C\" x=\"10\" y=\"10\" w=\"60\" h=\"20\"/>" : child) + "</" +
           tag + ">";
}
}

// Sizes are given in pixels at the height of the document and kept as fractions of it: 4 / 40 is
// 0.1, which gives 8 pixels at a height of 80.
TEST(Decorators, ShadowRadiusAndOffsetFollowTheHeight)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Wrapper("shadower", "radius=\"4\" off-x=\"2\" off-y=\"2\" alpha=\"1\" toggle-mode=\"0\"")))
        << w.mBuilder.GetErrorText();
    auto* s = w.Get<Shadower>("W");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetRadius(), 0.1f);
    EXPECT_EQ(s->RadiusAt(40), 4);
    EXPECT_EQ(s->OffsetAt(40), juce::Point<int>(2, 2));
    EXPECT_EQ(s->RadiusAt(80), 8);
    EXPECT_EQ(s->OffsetAt(80), juce::Point<int>(4, 4));

    // What is drawn: the shadow reaches twice as far right of the child at twice the height.
    auto* child = s->GetChild(0);
    // The child ends at x 70 and its middle row is 20, away from its corners, so the count
    // measures the shadow's straight right side.
    const int near40 = ReachRight(Render(*s), child->getRight(), child->getBounds().getCentreY());
    s->setSize(200, 80);
    // The child is doubled along with its wrapper; otherwise the two measurements would not be of
    // the same picture at two scales.
    child->setBounds(20, 20, 120, 40);
    const int near80 = ReachRight(Render(*s), child->getRight(), child->getBounds().getCentreY());
    EXPECT_GE(near40, 4);
    // Blurring and whole-pixel sizes make exact doubling unlikely, hence a tolerance of 2 pixels.
    EXPECT_NEAR(near80, 2 * near40, 2) << near40;

    // A radius that truncates to 0 pixels blurs by 1.
    BuiltWidgets small;
    // 0.1 / 40 is 0.0025, and times 40 that is 0.1 again, which truncates to 0; the result is
    // raised to 1.
    ASSERT_TRUE(small.Build(Wrapper("shadower", "radius=\"0.1\"")));
    EXPECT_EQ(small.Get<Shadower>("W")->RadiusAt(40), 1);
}

TEST(Decorators, AWrapperWithoutHeightDrawsNothingAndScalesFromItsFirstHeight)
{
    // The document refuses a height of 0, a layout may still give one: made here by hand.
    DeclarativeUI::SmartComponent root("root");
    root.setBounds(0, 0, 200, 100);
    // Offsets 2 and 2 and radius 4, as the checks at the end confirm once a height of 40 is known.
    auto* s = new Shadower("W", 2.0f, 2.0f, 4.0f, 1.0f, false);
    auto* g = new Glower("G", 8.0f, juce::Colour(0xFFFF0000u));
    for (DeclarativeUI::SmartComponent* wrapper : {static_cast<DeclarativeUI::SmartComponent*>(s),
                                                   static_cast<DeclarativeUI::SmartComponent*>(g)})
    {
        // With a height of 0 there is nothing to take a fraction of. Dividing anyway would give
        // infinity or NaN, which the isfinite check in this loop would catch.
        wrapper->setBounds(0, 0, 100, 0);
        root.addAndMakeVisible(wrapper);
        root.AddSmartChild(wrapper);
        SolvaneTest::AddFilledChild(*wrapper, wrapper->getName().toStdString() + " child", {10, 0, 60, 0}, 0x00000000u);
        wrapper->UpdateAfterChildrenLoading();
        EXPECT_TRUE(std::isfinite(wrapper == s ? s->GetRadius() : g->GetThickness()));
    }
    // Mode 0 shows the shadow whatever a button says, so an empty picture below is due to the
    // missing height and not to a hidden shadow.
    s->SetToggleMode(0);
    EXPECT_FALSE(s->IsNormalised());
    EXPECT_FALSE(g->IsNormalised());
    // Render would make an image as high as the wrapper, which is 0 here, so the backgrounds are
    // painted directly into an image with some height.
    juce::Image none(juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics graphics(none);
        s->PaintBackground(graphics);
        g->PaintBackground(graphics);
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(none.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;

    // The first height the sizes meet is their reference.
    for (DeclarativeUI::SmartComponent* wrapper : {static_cast<DeclarativeUI::SmartComponent*>(s),
                                                   static_cast<DeclarativeUI::SmartComponent*>(g)})
    {
        // The wrapper gets its height before its child does, and one drawing follows, so that both
        // have met a real size by the time the checks run.
        wrapper->setSize(100, 40);
        wrapper->GetChild(0)->setBounds(10, 10, 60, 20);
        (void)Render(*wrapper);
    }
    EXPECT_TRUE(s->IsNormalised());
    // 4 at the reference height of 40 stays 4; the offset 2 becomes 2 / 40 * 80 = 4, and the
    // glow's thickness is kept as 8 / 40 = 0.2.
    EXPECT_EQ(s->RadiusAt(40), 4);
    EXPECT_EQ(s->OffsetAt(80), juce::Point<int>(4, 4));
    EXPECT_FLOAT_EQ(g->GetThickness(), 0.2f);
    EXPECT_GT(ReachRight(Render(*s), 70, 20), 0);
}

// Halves tell the rounding rule: 0.5 * 255 = 127.5 goes up to 128 and 0.3 * 255 = 76.5 goes down
// to 76, the even neighbour each time. Rounding halves up would give 77 for the second.
TEST(Decorators, ShadowAlphaRoundsHalfToEvenAndIsClamped)
{
    const struct
    {
        const char* alpha;
        int expected;
    } cases[] = {{"0.5", 128}, {"0.3", 76}, {"-0.2", 0}, {"0", 0}, {"1.5", 255}, {"1", 255}};
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Wrapper("shadower", std::string("alpha=\"") + c.alpha + "\""))) << c.alpha;
        const juce::Colour colour = w.Get<Shadower>("W")->ShadowColour();
        EXPECT_EQ(colour.getAlpha(), c.expected) << c.alpha;
        // With the alpha set to full the colour must be plain black, so the attribute changes the
        // opacity and nothing else.
        EXPECT_EQ(colour.withAlpha(static_cast<juce::uint8>(255)), juce::Colours::black) << c.alpha;
    }
}

// Mode 0 ignores the button, mode 1 shows the shadow while it is off, and mode 2 while it is on.
// Mode 7 stands for a number without a meaning of its own and acts like 2.
TEST(Decorators, ShadowFollowsTheChildButtonByToggleMode)
{
    // mode, button on -> shadow; then hiding the child hides it in every mode.
    const struct
    {
        int mode;
        bool whileOff;
        bool whileOn;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {7, false, true}};
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Wrapper("shadower", "toggle-mode=\"" + std::to_string(c.mode) + "\"",
                                    "<button title=\"B\" x=\"10\" y=\"10\" w=\"60\" h=\"20\"/>")))
            << w.mBuilder.GetErrorText();
        auto* s = w.Get<Shadower>("W");
        auto* b = w.Get<Button>("B");
        ASSERT_NE(b, nullptr);
        // Sets a known start, so the first check does not depend on the state the button was built
        // in.
        b->SetToggleState(false);
        EXPECT_EQ(s->IsShadowShown(), c.whileOff) << c.mode;
        b->SetToggleState(true);
        EXPECT_EQ(s->IsShadowShown(), c.whileOn) << c.mode;
        b->SetToggleState(false);
        EXPECT_EQ(s->IsShadowShown(), c.whileOff) << c.mode;
        b->setVisible(false);
        EXPECT_FALSE(s->IsShadowShown()) << c.mode;
        // Showing the child again brings back what its toggle state calls for, not simply a
        // visible shadow.
        b->setVisible(true);
        EXPECT_EQ(s->IsShadowShown(), c.whileOff) << c.mode;
    }

    // A shadow that is not shown draws nothing around the child.
    BuiltWidgets w;
    // Mode 1 shows the shadow while the button is off, so switching it on must clear the pixels to
    // the right of x 70.
    ASSERT_TRUE(w.Build(Wrapper("shadower", "toggle-mode=\"1\" alpha=\"1\"",
                                "<button title=\"B\" x=\"10\" y=\"10\" w=\"60\" h=\"20\"/>")));
    auto* b = w.Get<Button>("B");
    auto* s = w.Get<Shadower>("W");
    EXPECT_GT(ReachRight(Render(*s), 70, 20), 0);
    b->SetToggleState(true);
    EXPECT_EQ(ReachRight(Render(*s), 70, 20), 0);
}

// The child paints nothing, so alpha inside its rectangle, x 10 to 70 and y 10 to 30, can come
// from the shadow alone.
TEST(Decorators, ClippedShadowLeavesTheChildRectangleUntouched)
{
    for (const bool clip : {false, true})
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Wrapper("shadower", std::string("alpha=\"1\" radius=\"6\" toggle-mode=\"0\" clip-shadow=\"") +
                                                    (clip ? "1" : "0") + "\"")));
        const juce::Image image = Render(*w.Get<Shadower>("W"));
        int inside = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 70; ++x)
                inside += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        if (clip)
            EXPECT_EQ(inside, 0);
        else
            EXPECT_GT(inside, 0) << "the unclipped shadow lies under the (transparent) child too";
        // Clipping must cut out the child's rectangle without losing the shadow around it.
        EXPECT_GT(ReachRight(image, 70, 20), 0) << clip;
    }
}

// Thickness is kept as a fraction of the height, like the shadow's radius: 8 / 40 is 0.2, which
// makes 16 pixels at a height of 80.
TEST(Decorators, GlowThicknessFollowsTheHeight)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Wrapper("glower", "glow-thickness=\"8\" glow-color=\"FFFF0000\""))) << w.mBuilder.GetErrorText();
    auto* g = w.Get<Glower>("W");
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->GetThickness(), 0.2f);
    EXPECT_EQ(g->GetGlowColour(), juce::Colour(0xFFFF0000u));
    auto* child = g->GetChild(0);
    // Counting starts one pixel past the child's right edge, so the result is one less than the
    // full reach: about 4 - 1 = 3 here.
    const int reach40 = ReachRight(Render(*g), child->getRight() + 1, child->getBounds().getCentreY());
    g->setSize(200, 80);
    child->setBounds(20, 20, 120, 40);
    const int reach80 = ReachRight(Render(*g), child->getRight() + 1, child->getBounds().getCentreY());
    // A stroke of 8 px at 40 high reaches about 4 px outside the outline, 8 px at 80 high.
    EXPECT_NEAR(reach40, 3, 1);
    // The same skipped pixel explains the + 1: a reach of 3 means 4 outside, doubled to 8, less
    // the skipped one is 7, or 2 * 3 + 1.
    EXPECT_NEAR(reach80, 2 * reach40 + 1, 2) << reach40;
}

TEST(Decorators, GlowFollowsTheChildsRoundedCorners)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Wrapper("glower", "glow-thickness=\"4\" glow-color=\"FFFFFFFF\"",
                                "<smartcomponent title=\"C\" x=\"10\" y=\"10\" w=\"60\" h=\"20\" bg-color=\"FF000000\" "
                                "rounded-corners=\"t\" rounded-corners-size=\"8\"/>")))
        << w.mBuilder.GetErrorText();
    // The points tested are centres of the child's corner pixels. For a corner of 8 the arc's
    // centre is (18, 18), and (10.5, 10.5) lies about 10.6 from it, outside the arc.
    const juce::Path outline = w.Get<Glower>("W")->MakeOutline();
    // Top corners cut, bottom corners square.
    EXPECT_FALSE(outline.contains(10.5f, 10.5f));
    EXPECT_FALSE(outline.contains(69.5f, 10.5f));
    EXPECT_TRUE(outline.contains(10.5f, 29.5f));
    EXPECT_TRUE(outline.contains(69.5f, 29.5f));
    EXPECT_TRUE(outline.contains(40.0f, 10.5f));

    BuiltWidgets square;
    ASSERT_TRUE(square.Build(Wrapper("glower", "glow-thickness=\"4\" glow-color=\"FFFFFFFF\"")));
    // Without rounded corners the same top left point is inside, so the result above comes from
    // the rounding and not from the outline's position.
    EXPECT_TRUE(square.Get<Glower>("W")->MakeOutline().contains(10.5f, 10.5f));
}

TEST(Decorators, RefusesWhatTheyCannotDraw)
{
    // Two children side by side, for the rule that a wrapper holds exactly one; the case without a
    // child must give the same message.
    const std::string two = "<smartcomponent title=\"C\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                            "<smartcomponent title=\"D\" x=\"10\" y=\"0\" w=\"10\" h=\"10\"/>";
    const struct
    {
        // Held as a std::string because Wrapper returns a temporary; a plain pointer into it would
        // dangle once the table is built.
        std::string document;
        const char* error;
    } cases[] = {
        {Wrapper("shadower", "", two), "Shadower component W must have only one child."},
        {"<shadower title=\"W\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", "Shadower component W must have only one child."},
        {Wrapper("glower", "glow-thickness=\"2\" glow-color=\"FFFFFFFF\"", two), "Glower component W must have only one child."},
        {Wrapper("glower", "glow-color=\"FFFFFFFF\""), "W: Attribute (glow-thickness) required not defined"},
        {Wrapper("glower", "glow-thickness=\"2\""), "W: Attribute (glow-color) required not defined"},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(c.document)) << c.error;
        // Compares the end of the message, so whatever the builder puts in front of it does not
        // matter.
        EXPECT_TRUE(EndsWith(BuildError(w), c.error)) << BuildError(w);
    }
}
