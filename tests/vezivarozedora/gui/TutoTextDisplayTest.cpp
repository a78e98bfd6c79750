// The tutorial text box's body without a window: one widget per paragraph, stacked, images
// scaled to the width, the display as high as its paragraphs; the styles read from the element.

#include "vezivarozedora/src/Tutorials/TutoTextDisplay.h"

#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"

#include <gtest/gtest.h>

#include <rapidxml.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;

namespace
{
TutoParagraph Para(TutoTextStyle style, std::string text)
{
    return {static_cast<int32_t>(style), std::move(text)};
}

// Pictures below a resources folder of the test's own: "bitmap/tutorials/<name>".
struct Pictures
{
    Pictures()
    {
        fs::create_directories(temp / "bitmap" / "tutorials");
        Velmora::Resources::GetInstance()->AddNewResourcesPath(temp.Path().string() + "/");
    }
    void Write(const std::string& name, int w, int h)
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        image.clear(image.getBounds(), juce::Colours::orange);
        juce::File file(juce::String((temp / "bitmap" / "tutorials" / name).string()));
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    SolvaneTest::TempDir temp;
};

std::vector<std::string> ChildNames(SmartComponent& display)
{
    std::vector<std::string> names;
    for (int i = 0; i < display.GetNumSmartChildren(); ++i)
        names.push_back(display.GetChild(i)->getName().toStdString());
    return names;
}
}

TEST(TutoTextDisplay, ParagraphsStackAndSetTheHeight)
{
    Pictures pictures;
    pictures.Write("wide.png", 200, 100);
    TutoTextDisplay display("Tutorial_TextDisplay");
    display.setBounds(0, 0, 400, 10);
    display.SetParagraphs({Para(TutoTextStyle::Title, "Filters"),
                           Para(TutoTextStyle::Body, "Turn the cutoff knob and listen to the sound getting darker."),
                           Para(TutoTextStyle::Image, "wide.png")});
    display.LayoutParagraphs();
    EXPECT_EQ(ChildNames(display), (std::vector<std::string>{"TutoTextDisplay_title_0", "TutoTextDisplay_body_1",
                                                             "TutoTextDisplay_image_2"}));
    int y = 0;
    for (int i = 0; i < 3; ++i)
    {
        SmartComponent* child = display.GetChild(i);
        EXPECT_EQ(child->getY(), y) << i;
        EXPECT_EQ(child->getWidth(), 400) << i;
        EXPECT_TRUE(child->isVisible()) << i;
        y += child->getHeight();
    }
    EXPECT_EQ(display.getHeight(), y);
    // 200 x 100 across 400 pixels.
    EXPECT_EQ(display.GetChild(2)->getHeight(), 200);
    // A text is at least its two spacings (8 each) and a line of 26 points high.
    EXPECT_GE(display.GetChild(0)->getHeight(), 16 + 26);
    EXPECT_EQ(display.GetChild(1)->GetText(), "Turn the cutoff knob and listen to the sound getting darker.");
    EXPECT_TRUE(display.GetChild(1)->IsMultiline());
    EXPECT_EQ(display.GetChild(1)->GetJustification(), juce::Justification::horizontallyJustified);

    // A longer text in a narrower box takes more lines.
    const int oneWidth = display.GetChild(1)->getHeight();
    display.setSize(120, display.getHeight());
    display.LayoutParagraphs();
    EXPECT_GT(display.GetChild(1)->getHeight(), oneWidth);

    // No paragraphs: the children stay.
    display.SetParagraphs({});
    display.LayoutParagraphs();
    EXPECT_EQ(display.GetNumSmartChildren(), 3);
}

TEST(TutoTextDisplay, AnImageThatCannotBeShownTakesNoHeight)
{
    Pictures pictures;
    SolvaneTest::LogCapture log{"LogInRelease 1\ngui error\n"};
    TutoTextDisplay display("Tutorial_TextDisplay");
    display.setBounds(0, 0, 300, 10);
    display.SetParagraphs({Para(TutoTextStyle::Image, "missing.png"), Para(TutoTextStyle::Body, "After")});
    display.LayoutParagraphs();
    ASSERT_EQ(display.GetNumSmartChildren(), 2);
    EXPECT_EQ(display.GetChild(0)->getHeight(), 0);
    EXPECT_EQ(display.GetChild(1)->getY(), 0);
    EXPECT_EQ(display.getHeight(), display.GetChild(1)->getHeight());
    EXPECT_GT(display.getHeight(), 0);
    // One line for the picture, none for the text after it.
    EXPECT_EQ(log.Count("gui", CLog::kError, "Tutorials - Image not shown: bitmap/tutorials/missing.png"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Tutorials"), 1);
}

TEST(TutoTextDisplay, TextGrowsWithTheRenderScale)
{
    DeclarativeUI::GLRenderContext render;
    TutoTextDisplay display("Tutorial_TextDisplay");
    display.setBounds(0, 0, 2000, 10);
    display.SetParagraphs({Para(TutoTextStyle::Body, "Short")});
    display.LayoutParagraphs();
    const int atOne = display.getHeight();
    render.mRenderScale = 2.0f;
    display.SetRenderContext(&render);
    display.LayoutParagraphs();
    // Spacing and line both double (within a pixel of truncation).
    EXPECT_NEAR(display.getHeight(), 2 * atOne, 2);
    display.SetRenderContext(nullptr);
}
