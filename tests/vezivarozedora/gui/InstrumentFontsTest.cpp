// The fonts the build puts into the resources' fonts/ folder load through VFont and draw the
// glyphs the editor uses.
#include "vezivarozedora/src/VFont.h"

#include "basictools/Resources.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;

namespace
{
struct ShippedFont
{
    const char* file;
    const char* family;
    const char* style;
    std::vector<juce::juce_wchar> glyphs;
    // A code point the font lacks: what JUCE draws for a glyph that is not there.
    juce::juce_wchar absent;
};

const std::vector<ShippedFont>& ShippedFonts()
{
    static const std::vector<ShippedFont> fonts = {
        {"Inter-Regular.ttf", "Inter", "Regular", {'A', 'g', '0', '%', 0x00E9}, 0xE900},
        {"Inter-SemiBold.ttf", "Inter", "Semi Bold", {'A', 'g', '0', '%', 0x00E9}, 0xE900},
        // The carets of the combo boxes and browser, then the toolbar's icons.
        {"fontawesome-webfont.ttf", "FontAwesome", "Regular",
         {0xF0D7, 0xF0D8, 0xF0DA, 0xF053, 0xF054, 0xF0C7, 0xF0C9, 0xF0E2, 0xF00E, 0xF010, 0xF013, 0xF004, 0xF005},
         0xE900},
        {"Velmora.ttf", "SV Symbols", "Regular",
         {0xE900, 0xE905, 0xE908, 0xE90E, 0xE97D, 0xE9F1, 0xE9FE, 0xEA0A, 0xEA1A, 0xEA3C, 0xEA3D, 0xEA4A,
          0xEB00, 0xEB01, 0xEB02, 0xEB03, 0xEB04, 0xEB05, 0xEB06, 0xEB07, 0xEB08, 0xEB09, 0xEB0A, 0xEB0B, 'A', 'z'},
         0xF000},
    };
    return fonts;
}

constexpr int kCell = 48;

// One glyph drawn white on transparent black, 40 px high, in a cell of its own.
juce::Image DrawGlyph(const juce::Font& font, juce::juce_wchar c)
{
    juce::Image image(juce::Image::ARGB, kCell, kCell, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.setFont(font.withHeight(40.0f));
    g.drawText(juce::String::charToString(c), image.getBounds(), juce::Justification::centred, false);
    return image;
}

int InkPixels(const juce::Image& image)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    return ink;
}

int DifferentPixels(const juce::Image& a, const juce::Image& b)
{
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            different += std::abs(a.getPixelAt(x, y).getAlpha() - b.getPixelAt(x, y).getAlpha()) > 128 ? 1 : 0;
    return different;
}

class InstrumentFonts : public testing::Test
{
protected:
    InstrumentFonts()
    {
        VFont::DestroyInstance();
        Velmora::Resources::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    }
    ~InstrumentFonts() override
    {
        VFont::DestroyInstance();
        Velmora::Resources::DestroyInstance();
    }
};
}

TEST_F(InstrumentFonts, EachLoadsFromTheResourcesAndDrawsItsGlyphs)
{
    SolvaneTest::LogCapture log;
    const auto& fonts = ShippedFonts();
    int rows = 0;
    for (const ShippedFont& f : fonts)
        rows = std::max(rows, static_cast<int>(f.glyphs.size()));
    // A sheet of every glyph checked, one font per row, kept for people to look at.
    juce::Image sheet(juce::Image::ARGB, rows * kCell, static_cast<int>(fonts.size()) * kCell, true);
    juce::Graphics sheetGraphics(sheet);
    sheetGraphics.fillAll(juce::Colour(0xff202428));

    for (size_t row = 0; row < fonts.size(); ++row)
    {
        const ShippedFont& f = fonts[row];
        SCOPED_TRACE(f.file);
        const juce::Font font = VFont::GetInstance()->GetFont(f.file);
        EXPECT_EQ(font.getTypefaceName(), f.family);
        EXPECT_EQ(font.getTypefaceStyle(), f.style);
        EXPECT_EQ(VFont::GetInstance()->GetRequestedNames().count(std::string(f.family)), 1u);

        const juce::Image missing = DrawGlyph(font, f.absent);
        for (size_t i = 0; i < f.glyphs.size(); ++i)
        {
            const juce::juce_wchar c = f.glyphs[i];
            SCOPED_TRACE(juce::String::toHexString(static_cast<int>(c)).toStdString());
            EXPECT_GT(font.getStringWidthFloat(juce::String::charToString(c)), 0.0f);
            const juce::Image glyph = DrawGlyph(font, c);
            EXPECT_GT(InkPixels(glyph), 40);
            // Not the stand-in a font draws for a character it lacks.
            EXPECT_GT(DifferentPixels(glyph, missing), 40);
            sheetGraphics.drawImageAt(glyph, static_cast<int>(i) * kCell, static_cast<int>(row) * kCell);
        }
    }
    EXPECT_EQ(log.Count("gui", CLog::kError, ""), 0);

    const std::filesystem::path shots = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    juce::FileOutputStream out(juce::File((shots / "instrument-fonts.png").string()));
    out.setPosition(0);
    out.truncate();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, out));
}
