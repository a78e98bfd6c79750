// The colour tool of GUI authors: its window from the shared components, the colour list it
// writes to the desktop after each change, and Backspace and Space stepping through the list
// as real key presses on its own X server.
#include "ButtonWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/ColorSelector.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::XTestPointer;

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class ColorSelectorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one";
        std::filesystem::create_directories(mHome / "Desktop");
        mFile = mHome / "Desktop" / "color.txt";
        mWidgets.mTree.Write("Tool_gui.xml", "<rootnode><sharedcomponents><color_selector/></sharedcomponents>"
                                             "<components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/></rootnode>");
        ASSERT_TRUE(mWidgets.mBuilder.BuildUI(mWidgets.mTree.Root() + "Tool_gui.xml", "", false))
            << mWidgets.mBuilder.GetErrorText();
        mTool = ColorSelector::GetInstance();
        ASSERT_NE(mTool, nullptr);
        XTestPointer::Pump(100);
    }
    void Pick(juce::Colour colour)
    {
        mTool->GetColourSelector().setCurrentColour(colour, juce::sendNotification);
        XTestPointer::Pump(100);
    }
    void Press(KeySym key)
    {
        mTool->toFront(true);
        mTool->grabKeyboardFocus();
        XTestPointer::Pump(50);
        mPointer.Key(key, true);
        mPointer.Key(key, false);
        XTestPointer::Pump(50);
    }

    SolvaneTest::TempDir mTemp;
    std::filesystem::path mHome = mTemp.Path() / "home";
    SolvaneTest::ScopedEnv mHomeEnv{"HOME", mHome.string()};
    SolvaneTest::ScopedEnv mConfigEnv{"XDG_CONFIG_HOME", std::nullopt};
    SolvaneTest::BuiltWidgets mWidgets;
    XTestPointer mPointer;
    ColorSelector* mTool = nullptr;
    std::filesystem::path mFile;
};
}

TEST(ColorSelector, LinesAreLowerCaseHexWithoutLeadingZeros)
{
    struct Case
    {
        juce::uint32 argb;
        const char* line;
    };
    const Case cases[] = {{0xFF0000FFu, "MyColor : ff0000ff\n"},
                          {0x080000FFu, "MyColor : 80000ff\n"},
                          {0x00000000u, "MyColor : 0\n"},
                          {0x0000ABCDu, "MyColor : abcd\n"}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorSelector::FormatLine({c.argb, "MyColor"}), c.line);
}

TEST_F(ColorSelectorWindow, SharedComponentOpensOnTheFirstEntry)
{
    EXPECT_TRUE(mTool->isVisible());
    EXPECT_TRUE(mTool->isOnDesktop());
    EXPECT_EQ(mTool->getName(), "Color Selector : MyColor");
    EXPECT_EQ(mTool->getWidth(), 400);
    EXPECT_EQ(mTool->getHeight(), 200);
    EXPECT_EQ(mTool->GetColourSelector().getHeight(), 400);
    EXPECT_EQ(mTool->GetColourSelector().getCurrentColour().getARGB(), 0xFFFF0000u);
    ASSERT_EQ(mTool->GetEntries().size(), 1u);
    EXPECT_EQ(mTool->GetCurrentIndex(), 0);
    // Nothing is written before a change.
    EXPECT_FALSE(std::filesystem::exists(mFile));
}

TEST_F(ColorSelectorWindow, EachChangeWritesTheListAndSignals)
{
    SolvaneTest::SignalLog log;
    Velmora::VeziVarozedOra::DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(mTool->GetSignal("ColorChanged", record));
    log.connections.emplace_back(
        boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>*>(record.mHandle)->connect(0, [&log] {
            log.lines.push_back("ColorChanged");
        }));

    Pick(juce::Colour(0xFF0000FFu));
    EXPECT_EQ(ReadFile(mFile), "MyColor : ff0000ff\n");
    EXPECT_EQ(log.Take(), std::vector<std::string>{"ColorChanged"});
    // The picker shows no alpha: a translucent pick is stored opaque.
    Pick(juce::Colour(0x0800FF00u));
    EXPECT_EQ(ReadFile(mFile), "MyColor : ff00ff00\n");

    mTool->SetEntries({{0xFF000000u, "Back"}, {0xFF111111u, "Text"}}, 1);
    Pick(juce::Colour(0xFF123456u));
    EXPECT_EQ(ReadFile(mFile), "Back : ff000000\nText : ff123456\n");
    // No temporary file is left beside the list.
    EXPECT_EQ(NamesIn(mFile.parent_path()), std::vector<std::string>{"color.txt"});
}

// When the temporary file cannot be made, the earlier list stays as it was. The desktop lies so
// deep that the list's own path still fits the system's path limit and its temporary's does not.
TEST_F(ColorSelectorWindow, AnUnwritableDesktopKeepsTheOldList)
{
    constexpr std::size_t kPathMax = PATH_MAX; // counting the terminating NUL
    const std::string tail = "/Desktop/color.txt";
    const std::size_t homeLength = kPathMax - 2 - tail.size();
    std::filesystem::path home = mTemp.Path() / "deep";
    while (home.string().size() + 201 < homeLength - 1)
        home /= std::string(200, 'd');
    home /= std::string(homeLength - home.string().size() - 1, 'h');
    const std::filesystem::path file = home.string() + tail;
    ASSERT_EQ(file.string().size(), kPathMax - 2);
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream(file) << "Old : ff\n";
    }
    ASSERT_EQ(ReadFile(file), "Old : ff\n");
    SolvaneTest::ScopedEnv deepHome("HOME", home.string());

    Pick(juce::Colour(0xFF0000FFu));
    EXPECT_EQ(ReadFile(file), "Old : ff\n");
    EXPECT_EQ(NamesIn(file.parent_path()), std::vector<std::string>{"color.txt"});
    EXPECT_EQ(mTool->GetEntries()[0].mColour, 0xFF0000FFu);
}

// The temporary file is a hidden one of its own: a "color.txt.tmp" on the desktop (the user's, or
// what an older version left) neither blocks the list nor is touched.
TEST_F(ColorSelectorWindow, AFileNamedLikeAnOldTemporaryStaysAndBlocksNothing)
{
    std::filesystem::create_directory(mFile.string() + ".tmp");
    Pick(juce::Colour(0xFF0000FFu));
    EXPECT_EQ(ReadFile(mFile), "MyColor : ff0000ff\n");
    EXPECT_TRUE(std::filesystem::is_directory(mFile.string() + ".tmp"));
    EXPECT_EQ(NamesIn(mFile.parent_path()).size(), 2u);
}

TEST_F(ColorSelectorWindow, BackspaceAndSpaceStepThroughTheListWrapping)
{
    mTool->SetEntries({{0xFF000000u, "A"}, {0xFF00FF00u, "B"}, {0xFF0000FFu, "C"}}, 0);
    mTool->SelectCurrentEntry();
    Press(XK_BackSpace);
    EXPECT_EQ(mTool->GetCurrentIndex(), 2);
    EXPECT_EQ(mTool->getName(), "Color Selector : C");
    EXPECT_EQ(mTool->GetColourSelector().getCurrentColour().getARGB(), 0xFF0000FFu);
    Press(XK_space);
    EXPECT_EQ(mTool->GetCurrentIndex(), 0);
    Press(XK_space);
    EXPECT_EQ(mTool->GetCurrentIndex(), 1);
    EXPECT_EQ(mTool->getName(), "Color Selector : B");
    // Other keys change nothing.
    Press(XK_a);
    EXPECT_EQ(mTool->GetCurrentIndex(), 1);
    // Stepping selects; it writes nothing.
    EXPECT_FALSE(std::filesystem::exists(mFile));
}

// A second document's tool replaces the first window; the builder that asked for it closes it.
TEST_F(ColorSelectorWindow, OneWindowClosedWithItsBuilder)
{
    {
        SolvaneTest::BuiltWidgets other;
        other.mTree.Write("Tool_gui.xml", "<rootnode><sharedcomponents><color_selector/></sharedcomponents>"
                                          "<components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/></rootnode>");
        ASSERT_TRUE(other.mBuilder.BuildUI(other.mTree.Root() + "Tool_gui.xml", "", false));
        ASSERT_NE(ColorSelector::GetInstance(), nullptr);
        EXPECT_EQ(ColorSelector::GetInstance()->GetEntries().size(), 1u);
        // The first builder no longer owns it: its end leaves this one open.
        ColorSelector::CloseFor(static_cast<Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder*>(&mWidgets.mBuilder));
        EXPECT_NE(ColorSelector::GetInstance(), nullptr);
    }
    EXPECT_EQ(ColorSelector::GetInstance(), nullptr);
}
