#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include "ResourceTree.h"
#include "basictools/CException.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LogCapture;
using SolvaneTest::ResourceTree;

namespace
{
// A font shipped with the system's packages, copied into the tree's fonts/ folder.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public testing::Test
{
protected:
    FontTest()
    {
        VFont::DestroyInstance();
        mTree.Write("fonts/Shipped.ttf", SolvaneTest::ReadBytes(kDejaVu));
    }
    ~FontTest() override { VFont::DestroyInstance(); }

    VFont& Fonts() { return *VFont::GetInstance(); }

    ResourceTree mTree;
};
}

TEST_F(FontTest, PlaceholderAndSystemNamesNeedNoFile)
{
    LogCapture log("LogInRelease 1\ngui debug\n");
    const juce::Font sans = Fonts().GetFont("<Sans-Serif>");
    EXPECT_EQ(sans.getTypefaceName(), "<Sans-Serif>");
    EXPECT_EQ(sans.getHeight(), 14.0f);
    EXPECT_EQ(log.Count("gui", CLog::kInfo, "not available on the system"), 0);

    const juce::StringArray& system = Fonts().GetSystemTypefaces();
    ASSERT_GE(system.size(), 3);
    EXPECT_EQ(system[system.size() - 1], "<Monospaced>");
    if (system.contains("DejaVu Sans"))
    {
        EXPECT_EQ(Fonts().GetFont("DejaVu Sans").getTypefaceName(), "DejaVu Sans");
        EXPECT_EQ(log.Count("gui", CLog::kInfo, "not available on the system"), 0);
    }
}

TEST_F(FontTest, ShippedFontsLoadOnceAndKeepTheirRequestedName)
{
    LogCapture log("LogInRelease 1\ngui debug\n");
    const juce::Font font = Fonts().GetFont("Shipped.ttf");
    EXPECT_EQ(font.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(font.getHeight(), 14.0f);
    EXPECT_GT(font.getStringWidthFloat("Solvane"), 10.0f);
    EXPECT_EQ(Fonts().GetRequestedNames().at("DejaVu Sans"), "Shipped.ttf");
    EXPECT_EQ(log.Count("gui", CLog::kInfo, "Font Shipped.ttf not available on the system"), 1);

    // Served from the cache: the file is not read again.
    std::filesystem::remove(mTree / "fonts/Shipped.ttf");
    EXPECT_EQ(Fonts().GetFont("Shipped.ttf").getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(log.Count("gui", CLog::kInfo, "Font Shipped.ttf not available on the system"), 1);

    // A second name for the same family keeps the first in the requested names.
    mTree.Write("fonts/Again.ttf", SolvaneTest::ReadBytes(kDejaVu));
    EXPECT_EQ(Fonts().GetFont("Again.ttf").getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(Fonts().GetRequestedNames().at("DejaVu Sans"), "Shipped.ttf");
}

// A file the fonts folder lacks throws to the caller, so a document naming it fails its build;
// data that is no font gives the default font. Neither is cached: each request tries again.
TEST_F(FontTest, MissingFontFilesThrowAndBrokenOnesGiveTheDefaultFont)
{
    const std::string dejavu = SolvaneTest::ReadBytes(kDejaVu);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool present;
        const char* reason;
    };
    const Case cases[] = {
        {"Missing.ttf", "", false, "Font Missing.ttf not existing on folder fonts/"},
        {"Empty.ttf", "", true, "Font Empty.ttf could not be loaded."},
        {"Text.ttf", "not a font at all", true, "Font Text.ttf could not be loaded."},
        {"Truncated.ttf", dejavu.substr(0, 64), true, "Font Truncated.ttf could not be loaded."},
    };
    LogCapture log("LogInRelease 1\ngui debug\n");
    for (const Case& c : cases)
    {
        if (c.present)
            mTree.Write(std::string("fonts/") + c.name, c.bytes);
        const std::string notOnTheSystem = std::string("Font ") + c.name + " not available on the system";
        for (int attempt = 1; attempt <= 2; ++attempt)
        {
            if (!c.present)
            {
                try
                {
                    (void)Fonts().GetFont(c.name);
                    ADD_FAILURE() << c.name << " gave a font";
                }
                catch (const Velmora::CException& e)
                {
                    EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << e.what();
                }
            }
            else
            {
                const juce::Font font = Fonts().GetFont(c.name);
                EXPECT_EQ(font.getTypefaceName(), juce::Font().getTypefaceName()) << c.name;
                EXPECT_EQ(log.Count("gui", CLog::kError, c.reason), attempt) << c.name;
            }
            EXPECT_EQ(log.Count("gui", CLog::kInfo, notOnTheSystem), attempt) << c.name;
        }
    }

    // What draws asks without the exception: logged, and the default font.
    const juce::Font drawn = Fonts().GetFontOrDefault("Missing.ttf");
    EXPECT_EQ(drawn.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_GT(drawn.getStringWidthFloat("placeholder"), 0.0f);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Font Missing.ttf not existing on folder fonts/"), 1);
    EXPECT_EQ(Fonts().GetFontOrDefault("Shipped.ttf").getTypefaceName(), "DejaVu Sans");
}

TEST_F(FontTest, NamesDifferingInCaseAreDifferentFonts)
{
    EXPECT_EQ(Fonts().GetFont("Shipped.ttf").getTypefaceName(), "DejaVu Sans");
    EXPECT_THROW(Fonts().GetFont("shipped.ttf"), Velmora::CException);
}
