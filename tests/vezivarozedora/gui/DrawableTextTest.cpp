// A drawable's text: its area, capitals, rotation, multi-line cuts with "...", fitted
// shrinking and glow, measured on layouts and on painted pixels.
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
const std::string kSentence = "The quick brown fox jumps over the lazy dog and keeps running far away";

class DrawableText : public testing::Test
{
protected:
    DrawableText()
    {
        VColour::DestroyInstance();
        VFont::DestroyInstance();
    }
    ~DrawableText() override
    {
        VColour::DestroyInstance();
        VFont::DestroyInstance();
    }

    // A drawable over a parent of width x height, with a fixed system typeface.
    std::unique_ptr<VDrawable> Make(int width, int height, const std::string& attributes)
    {
        auto d = std::make_unique<VDrawable>("T");
        d->SetParentSize(width, height);
        VDrawable::GetDrawableAttribute(
            mXml.Parse("<d font=\"DejaVu Sans\" text-color=\"FF000000\" " + attributes + "/>"), *d, mContext, false);
        return d;
    }

    static juce::String Text(juce::GlyphArrangement& glyphs)
    {
        juce::String text;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            text += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
        return text;
    }

    SolvaneTest::XmlElements mXml;
    XMLReadContext mContext;
};
}

TEST_F(DrawableText, CapitalsAreDrawnButNotStored)
{
    auto lower = Make(200, 40, R"(text="abc" uppercase="1" fontsize="20")");
    auto upper = Make(200, 40, R"(text="ABC" fontsize="20")");
    EXPECT_EQ(lower->GetText(), "abc");
    const auto a = Paint(*lower, 200, 40);
    const auto b = Paint(*upper, 200, 40);
    EXPECT_GT(a.CountInk(), 50);
    EXPECT_EQ(a.InkBounds(), b.InkBounds());
    EXPECT_EQ(a.CountInk(), b.CountInk());
    // Measuring follows the drawn text.
    EXPECT_EQ(lower->GetTextBounds("abc", false), upper->GetTextBounds("ABC", false));
}

TEST_F(DrawableText, TheTextAreaPlacesTheText)
{
    auto d = Make(100, 40, R"(text="I" text-x="10" text-justify="l" fontsize="20")");
    EXPECT_EQ(d->GetTextArea(), juce::Rectangle<int>(10, 0, 90, 40));
    const auto ink = Paint(*d, 100, 40).InkBounds();
    EXPECT_GE(ink.getX(), 10);
    EXPECT_LT(ink.getX(), 14);

    auto sized = Make(200, 100, R"(x="20" y="10" w="100" h="50" text="I" text-x="40" text-w="50" text-h="30")");
    // x = (20 + 40) px, width relative to the face: 200 * 0.5 * 0.25.
    EXPECT_EQ(sized->GetTextArea(), juce::Rectangle<int>(60, 10, 25, 15));
}

TEST_F(DrawableText, RotationTurnsAboutTheCentreOrTheTopLeft)
{
    // A short mark in the middle of the area (50, 40, 100, 20): turned a quarter about the
    // area's centre it stays there; about the top-left corner (50, 40) it swings to (40, 90).
    const auto centreOf = [&](const char* style) {
        auto d = Make(200, 120, std::string(R"(x="50" y="40" w="100" h="20" text="-" fontsize="14" text-rotate="90" )") + style);
        return Paint(*d, 200, 120).InkBounds().getCentre();
    };
    const juce::Point<int> aboutCentre = centreOf("");
    EXPECT_NEAR(aboutCentre.x, 100, 3);
    EXPECT_NEAR(aboutCentre.y, 50, 3);
    const juce::Point<int> aboutCorner = centreOf(R"(text-rotate-style="left")");
    EXPECT_NEAR(aboutCorner.x, 40, 3);
    EXPECT_NEAR(aboutCorner.y, 90, 3);
}

TEST_F(DrawableText, MultilineTextIsCutAfterTheLastWholeWord)
{
    // Two lines of 14-point text fit in 36 pixels; the rest is cut with "...".
    auto d = Make(160, 36, "text=\"" + kSentence + "\" text-multiline=\"1\" fontsize=\"14\" text-justify=\"tl\"");
    juce::GlyphArrangement glyphs;
    d->LayoutMultilineText(glyphs, kSentence, 0, 0, 160, 36, true);
    const juce::String laid = Text(glyphs);
    ASSERT_TRUE(laid.endsWith("...")) << laid;
    const juce::String kept = laid.dropLastCharacters(3);
    // What is kept is a whole-word prefix of the sentence.
    EXPECT_TRUE(juce::String(kSentence).startsWith(kept.trimEnd())) << kept;
    EXPECT_EQ(kSentence[static_cast<size_t>(kept.trimEnd().length())], ' ');
    // Every glyph, the dots included, stays within the width and the two lines.
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    EXPECT_LE(box.getRight(), 160.5f);
    std::set<int> lines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        lines.insert(static_cast<int>(glyphs.getGlyph(i).getBaselineY()));
    EXPECT_EQ(lines.size(), 2u);

    // Without the cut the text runs on below the area.
    juce::GlyphArrangement uncut;
    d->LayoutMultilineText(uncut, kSentence, 0, 0, 160, 36, false);
    EXPECT_FALSE(Text(uncut).endsWith("..."));
    EXPECT_GT(uncut.getBoundingBox(0, -1, true).getHeight(), 50.0f);

    // One word longer than the width: nothing to cut after, so it stays whole.
    const std::string longWord = "Supercalifragilisticexpialidocious";
    juce::GlyphArrangement word;
    d->LayoutMultilineText(word, longWord + " " + longWord + " " + longWord, 0, 0, 60, 18, true);
    EXPECT_FALSE(Text(word).contains("..."));
}

TEST_F(DrawableText, MultilineTextSitsWhereTheJustificationSays)
{
    const struct
    {
        const char* justify;
        float top, bottom; // expected edges of the text box in the area 10..110
    } cases[] = {
        {"t", 10.0f, -1.0f},
        {"b", -1.0f, 110.0f},
        {"c", -1.0f, -1.0f},
    };
    for (const auto& c : cases)
    {
        auto d = Make(200, 120, std::string(R"(y="10" h="100" text="one two three" text-multiline="1" fontsize="14" text-justify=")") +
                                    c.justify + "\"");
        const juce::Rectangle<float> box = d->GetTextBounds("one two three", false);
        SCOPED_TRACE(c.justify);
        if (c.top >= 0.0f)
        {
            EXPECT_NEAR(box.getY(), c.top, 1.0f);
        }
        if (c.bottom >= 0.0f)
        {
            EXPECT_NEAR(box.getBottom(), c.bottom, 1.0f);
        }
        if (c.top < 0.0f && c.bottom < 0.0f)
        {
            EXPECT_NEAR(box.getCentreY(), 60.0f, 1.0f);
        }
    }
    // An empty text measures nothing.
    auto d = Make(200, 120, R"(text-multiline="1")");
    EXPECT_TRUE(d->GetTextBounds("", false).isEmpty());
}

TEST_F(DrawableText, FittedTextShrinksToItsLines)
{
    // At 20 points the sentence needs several lines of 200 pixels; fitted to one line it is
    // shrunk (and squeezed) until it is one line within the width.
    const std::string text = "text=\"" + kSentence + "\" fontsize=\"20\"";
    auto multi = Make(200, 60, text + R"( text-multiline="1")");
    auto fitted = Make(200, 60, text + R"( text-fitted="1" fitted-max-lines="1" fitted-horizontal-squeeze="0.5")");
    const auto many = Paint(*multi, 200, 60).InkBounds();
    const auto one = Paint(*fitted, 200, 60).InkBounds();
    EXPECT_GT(many.getHeight(), 35);
    EXPECT_LT(one.getHeight(), 22);
    EXPECT_LE(one.getRight(), 200);
    EXPECT_GT(one.getWidth(), 150);

    // Two lines allowed: taller than one line, still within the area.
    auto two = Make(200, 60, text + R"( text-fitted="1" fitted-max-lines="2")");
    const auto twoLines = Paint(*two, 200, 60).InkBounds();
    EXPECT_GT(twoLines.getHeight(), one.getHeight() + 5);
    EXPECT_LE(twoLines.getBottom(), 60);
}

TEST_F(DrawableText, PlainTextIsCutWithDotsOnlyWhenAsked)
{
    auto d = Make(120, 30, "text=\"" + kSentence + "\" fontsize=\"14\" text-justify=\"l\"");
    SolvaneTest::Canvas cut(120, 30);
    {
        juce::Graphics g(cut.Image());
        d->DrawTextContent(g, true);
    }
    SolvaneTest::Canvas squeezed(120, 30);
    {
        juce::Graphics g(squeezed.Image());
        d->DrawTextContent(g, false);
    }
    // Both stay inside; the cut one ends in dots, so it differs from the squeezed one.
    EXPECT_LT(cut.InkBounds().getRight(), 121);
    EXPECT_LT(squeezed.InkBounds().getRight(), 121);
    EXPECT_NE(cut.CountInk(), squeezed.CountInk());
}

TEST_F(DrawableText, GlowSurroundsTheText)
{
    auto plain = Make(200, 60, R"(text="Glow" fontsize="24")");
    auto glowing = Make(200, 60, R"(text="Glow" fontsize="24" text-glow="1")");
    const auto a = Paint(*plain, 200, 60);
    const auto b = Paint(*glowing, 200, 60);
    int touchedPlain = 0;
    int touchedGlow = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
        {
            touchedPlain += a.Alpha(x, y) > 0 ? 1 : 0;
            touchedGlow += b.Alpha(x, y) > 0 ? 1 : 0;
        }
    // A faint halo around the same letters: many more pixels touched, none of them strongly.
    EXPECT_GT(touchedGlow, touchedPlain * 3);
    EXPECT_LT(b.Alpha(2, 2), 40);
    EXPECT_NEAR(a.CountInk(), b.CountInk(), a.CountInk() / 5);
}
