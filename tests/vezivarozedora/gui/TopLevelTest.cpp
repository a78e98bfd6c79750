// Top-level panels and windows built from a document: centring in the parent, the panel that
// covers the parent while open, closing on Escape and on a click beside, the window's title
// bar and close button.
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"
#include "vezivarozedora/src/widgets/VWindow.h"
#include "vezivarozedora/src/widgets/Button.h"

#include "ButtonWidgetTestSupport.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::LogCapture;

namespace
{
// The default size is odd, so centring a 40 by 20 child has to round: (101 - 40) / 2 is 30.5 and
// (51 - 20) / 2 is 15.5, expected as 30 and 15. The inner text goes in unescaped and must be
// well-formed XML.
std::string Parent(const std::string& inner, int w = 101, int h = 51)
{
    return "<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\" bg-color=\"FF202020\">" + inner + "</smartcomponent>";
}
}

TEST(TopLevel, OpensCentredOverAPanelThatCoversTheParent)
{
    // The flags add up: 16 goes with centring, on unless switched off, 8 with darkening-parent,
    // and the two close attributes together add 3, so the last row is 16 + 8 + 3 = 27.
    struct Case
    {
        const char* attributes;
        juce::Point<int> at;
        juce::uint32 panel;
        int flags;
    };
    // A darkening-color alone leaves the panel fully transparent; it replaces the half-opaque
    // black only together with darkening-parent. Without centring, the document's own position (5,
    // 7) stands.
    const Case cases[] = {
        {"", {30, 15}, 0x00FFFFFFu, 16},
        {"center-on-opening=\"0\"", {5, 7}, 0x00FFFFFFu, 0},
        {"darkening-color=\"FF112233\"", {30, 15}, 0x00FFFFFFu, 16},
        {"darkening-parent=\"1\"", {30, 15}, 0x80000000u, 24},
        {"darkening-parent=\"1\" darkening-color=\"FF112233\" close-on-click=\"1\" close-on-escape=\"1\"", {30, 15},
         0xFF112233u, 27},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Parent(std::string("<toplevel title=\"T\" x=\"5\" y=\"7\" w=\"40\" h=\"20\" ") +
                                   c.attributes + "/>")))
            << w.mBuilder.GetErrorText();
        auto* top = w.Get<VTopLevelComponent>("T");
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetFlags(), c.flags);
        SolvaneTest::SignalLog signals;
        for (const char* name : {"IsVisible", "VisibilityChanged", "SwitchToVisible", "SwitchToNotVisible"})
            signals.Watch(*top, name);
        // Closing first makes the open below a real change from hidden to visible, and Take drops
        // what was recorded so far, so the exact list compared later holds only the signals of the
        // open.
        top->Close("");
        signals.Take();
        EXPECT_FALSE(top->GetTransparentPanel().isVisible());

        BuiltWidgets::Slot<e_void_void>(*top, "OpenComponentVoid")();
        EXPECT_TRUE(top->isVisible());
        EXPECT_EQ(top->getPosition(), c.at);
        EXPECT_EQ(top->getWidth(), 40);
        OpenGLRenderedSmartComponent& panel = top->GetTransparentPanel();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.getParentComponent(), w.Get<SmartComponent>("P"));
        EXPECT_EQ(panel.getLocalBounds(), juce::Rectangle<int>(0, 0, 101, 51));
        EXPECT_EQ(panel.GetBackgroundColour().getARGB(), c.panel);
        EXPECT_TRUE(top->isAlwaysOnTop());
        EXPECT_EQ(signals.Take(), (std::vector<std::string>{"IsVisible", "VisibilityChanged(1)", "SwitchToVisible"}));

        // A resized parent centres it again (its size follows the parent's layout).
        if (c.flags & 16)
        {
            // The halves of 201 and 101 round down to 100 and 50. The top-level grows with its
            // parent, so its expected place is worked out from its present size; a width above 40
            // proves that the growth took place.
            w.Get<SmartComponent>("P")->setSize(201, 101);
            EXPECT_EQ(top->getPosition(), juce::Point<int>(100 - top->getWidth() / 2, 50 - top->getHeight() / 2));
            EXPECT_GT(top->getWidth(), 40);
            EXPECT_EQ(top->GetTransparentPanel().getLocalBounds(), juce::Rectangle<int>(0, 0, 201, 101));
        }
    }
}

// Escape closes only with its flag and without Shift; a click on the panel is logged and
// closes only with its flag; clicks arrive through the window.
TEST(TopLevel, EscapeAndClicksBesideItClose)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    // The flag doubles as the expected result: EXPECT_NE(isVisible, flags) wants the top-level
    // closed with the attributes and still open without them.
    for (const bool flags : {true, false})
    {
        SCOPED_TRACE(flags ? "with the flags" : "without them");
        BuiltWidgets w;
        const std::string attributes = flags ? "close-on-click=\"1\" close-on-escape=\"1\"" : "";
        ASSERT_TRUE(w.Build(Parent("<toplevel title=\"T\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" bg-color=\"FF808080\" " +
                                   attributes + "/>",
                                   200, 100)))
            << w.mBuilder.GetErrorText();
        w.ShowWindow();
        ASSERT_NE(w.mDisplay, nullptr);
        auto* top = w.Get<VTopLevelComponent>("T");
        top->Open("");
        ASSERT_TRUE(top->isShowing());
        EXPECT_EQ(top->getBounds(), juce::Rectangle<int>(80, 40, 40, 20));
        juce::ComponentPeer* peer = w.mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        // JUCE hands a peer's key presses to the focused component, so without this check a
        // missing focus would look the same as an Escape that is refused.
        ASSERT_TRUE(top->hasKeyboardFocus(false)) << "the window did not get the keyboard focus";

        // Escape with Shift is not for it.
        EXPECT_FALSE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE(top->isVisible());
        EXPECT_EQ(top->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)), flags);
        EXPECT_NE(top->isVisible(), flags);

        top->Open("");
        ASSERT_TRUE(top->hasKeyboardFocus(false));
        EXPECT_EQ(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)), flags);
        EXPECT_NE(top->isVisible(), flags);

        // A click on the top-level itself never closes it; one beside it does with the flag.
        top->Open("");
        // Capture starts after the opening, so the counts cover just the two clicks below. The
        // first, at (100, 50), is the middle of the top-level; the second, at (10, 10), is inside
        // the 200 by 100 parent but beside the top-level, and so lands on the panel.
        LogCapture capture("LogInRelease 1\ngui info\n");
        w.Click({100, 50});
        EXPECT_TRUE(top->isVisible());
        EXPECT_EQ(capture.Count("gui", CLog::kInfo, "Click on transparent panel T"), 0);
        w.Click({10, 10});
        EXPECT_EQ(capture.Count("gui", CLog::kInfo, "Click on transparent panel T"), 1);
        EXPECT_NE(top->isVisible(), flags);
        EXPECT_NE(top->GetTransparentPanel().isVisible(), flags);
    }
}

TEST(TopLevel, AParentDeletedFirstIsForgotten)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Parent("<toplevel title=\"T\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>")));
    auto* top = w.Get<VTopLevelComponent>("T");
    SmartComponent* parent = w.Get<SmartComponent>("P");
    EXPECT_EQ(top->GetTopLevelParent(), parent);
    // The parent keeps the top-level as its child: taking it out first, then deleting the
    // parent, leaves a top-level that opens nothing.
    std::unique_ptr<SmartComponent> kept(parent->DetachChild("T"));
    // The detached top-level now belongs to kept, so deleting the parent below does not delete it
    // as well.
    ASSERT_EQ(kept.get(), top);
    // The parent pointer dangles after this line, so the next check compares with nullptr and not
    // with it.
    w.mRoot.RemoveSmartChild(parent);
    EXPECT_EQ(top->GetTopLevelParent(), nullptr);
    top->Close("");
    top->Open("");
    EXPECT_FALSE(top->isVisible());
}

TEST(Window, TitleBarAndCloseButton)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    struct Case
    {
        const char* attributes;
        int size;
        bool shown;
    };
    const Case cases[] = {
        {"", 40, true},
        {"title-height=\"60\"", 50, true},
        {"close-button-size=\"24\"", 24, true},
        {"show-close-button=\"0\"", 40, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Parent(std::string("<window title=\"W\" window-title=\"Settings\" x=\"0\" y=\"0\" "
                                               "w=\"200\" h=\"120\" ") +
                                       c.attributes + "/>",
                                   300, 200)))
            << w.mBuilder.GetErrorText();
        auto* window = w.Get<VWindow>("W");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetTitle(), "Settings");
        Button* close = window->GetCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getName(), "W_Close");
        EXPECT_EQ(close->getWidth(), c.size);
        EXPECT_EQ(close->getHeight(), c.size);
        EXPECT_EQ(close->isVisible(), c.shown);
        EXPECT_EQ(close->GetText(), juce::String::charToString(0xE905).toStdString());
        EXPECT_TRUE(close->IsAlphaHitTestOff());
        // Only the title-height row contains "60", so the height is read off the attribute text:
        // 60 there, 26 otherwise. A new row with "60" anywhere in its attributes would be taken
        // for that height too.
        const int title = std::string(c.attributes).find("60") != std::string::npos ? 60 : 26;
        // The margin can be negative: a 40 pixel button in a 26 pixel bar gives (26 - 40) / 2 = -7
        // and the place (167, -7), past the window's top and right edges. Size 24 gives margin 1
        // and (175, 1).
        const int margin = (title - c.size) / 2;
        EXPECT_EQ(close->getPosition(), juce::Point<int>(200 - c.size - margin, margin));
        EXPECT_FLOAT_EQ(window->GetTitleRatio(), static_cast<float>(title) / 120.0f);
        EXPECT_EQ(window->GetChild(window->GetNumSmartChildren() - 1), close);

        // The argument says closed, not shown: 1 hides the button and 0 shows it, even in the row
        // whose document had hidden it.
        const auto toggleClose = BuiltWidgets::Slot<e_void_int>(*window, "CloseOrOpenCloseButton");
        toggleClose(1);
        EXPECT_FALSE(close->isVisible());
        toggleClose(0);
        EXPECT_TRUE(close->isVisible());
    }

    // The close button closes the window, clicked through the window.
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Parent("<window title=\"W\" x=\"0\" y=\"0\" w=\"200\" h=\"120\" title-height=\"50\"/>", 300,
                               200)))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    auto* window = w.Get<VWindow>("W");
    window->Open("");
    ASSERT_EQ(window->getPosition(), juce::Point<int>(50, 40));
    // The button's bounds are relative to the window, so the window's position is added; P lies at
    // (0, 0) of the root, which makes the sum a root coordinate as well.
    const juce::Point<int> centre = window->GetCloseButton()->getBounds().getCentre() + window->getPosition();
    w.Click(centre.toFloat());
    EXPECT_FALSE(window->isVisible());
}

// The picture a musician sees: buttons on and off, and a darkening window open over them. The
// on colours, the darkened surroundings and the title bar are probed where the document puts
// them; the picture is kept in the build's screenshots folder.
TEST(Window, OpenOverDarkenedButtonsPicture)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(
        "<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" bg-color=\"FF1A2230\">"
        "<button title=\"A\" x=\"10\" y=\"10\" w=\"120\" h=\"30\" bg-color=\"FF404858\" bg-active-color=\"FF2E8B57\" "
        "text=\"Off\" text-active=\"On\" text-color=\"FFFFFFFF\"/>"
        "<button title=\"B\" x=\"140\" y=\"10\" w=\"120\" h=\"30\" bg-color=\"FF404858\" bg-active-color=\"FF2E8B57\" "
        "text=\"Off\" text-active=\"On\" text-color=\"FFFFFFFF\"/>"
        "<window title=\"W\" window-title=\"Settings\" x=\"0\" y=\"0\" w=\"240\" h=\"140\" bg-color=\"FF2A3242\" "
        "title-height=\"30\" title-bg-color=\"FF3A4A66\" title-text-color=\"FFFFFFFF\" "
        "title-separator-color=\"FF7080A0\" text-color=\"FFFFFFFF\" darkening-parent=\"1\">"
        "<label title=\"T\" x=\"20\" y=\"60\" w=\"200\" h=\"30\" text=\"Darkened behind\" text-color=\"FFE0E0E0\"/>"
        "</window></smartcomponent>"))
        << w.mBuilder.GetErrorText();
    auto* window = w.Get<VWindow>("W");
    w.Get<Button>("B")->SetToggleState(true);
    window->Open("");
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(80, 80, 240, 140));
    const juce::Image picture = w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds(), true, 1.0f);
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    juce::File file(juce::String((folder / "window-over-buttons.png").string()));
    // JUCE's FileOutputStream writes at the end of an existing file, so a picture left by an
    // earlier run has to go first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(picture, out);

    const auto shown = [&](int x, int y) { return picture.getPixelAt(x, y); };
    const juce::Colour dark(0x80000000u);
    // Off and on fills, both under the darkening panel (blending rounds by a step).
    const auto near = [](juce::Colour a, juce::Colour b) {
        // The channels widen from bytes to int before the subtraction, so a negative difference
        // reaches abs intact. Black at alpha 0x80 roughly halves each channel: 0xFF404858 becomes
        // about 0xFF202430.
        return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
               std::abs(a.getBlue() - b.getBlue()) <= 2;
    };
    EXPECT_TRUE(near(shown(15, 35), juce::Colour(0xFF404858u).overlaidWith(dark))) << shown(15, 35).toDisplayString(true);
    EXPECT_TRUE(near(shown(145, 35), juce::Colour(0xFF2E8B57u).overlaidWith(dark)))
        << shown(145, 35).toDisplayString(true);
    // The window itself is not darkened: its body and title bar.
    EXPECT_EQ(shown(85, 200), juce::Colour(0xFF2A3242u));
    // This probe is 5 pixels into the window both ways, within the 30 pixel title bar; the body
    // probe above is 120 pixels down, below the label that ends at 90.
    EXPECT_EQ(shown(85, 85), juce::Colour(0xFF3A4A66u));
    // The separator under the title bar, 16 pixels in from each side.
    EXPECT_EQ(shown(80 + 20, 80 + 30), juce::Colour(0xFF7080A0u));
    // Same row as the separator but only 8 pixels in, so the body colour must show there.
    EXPECT_EQ(shown(80 + 8, 80 + 30), juce::Colour(0xFF2A3242u));
}
