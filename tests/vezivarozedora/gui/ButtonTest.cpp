// Buttons built from GUI documents: their readers and refusals, the slots and the signals
// they drive, the icon layout, clicks through a window, the alpha hit test.
#include "vezivarozedora/src/widgets/Button.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/VFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::MessageOf;

namespace
{
using SolvaneTest::WithoutSource;

// The slot test watches all six, so a signal that should stay silent, such as ToggleOff while
// switching on, fails the comparison just as a missing one does.
constexpr const char* kAllToggleSignals[] = {"ToggleStateChanged", "ToggleStateChangedInverted", "ToggleOn",
                                             "ToggleOff",          "ToggleStatus",               "ToggleStatusInverted"};

// The text without the "(file:line)" a CException appends.
ButtonToggleAttribute ReadToggle(const std::string& element, XMLReadContext& context)
{
    // The element is the whole document, so the root node handed to the reader is the button
    // itself. The attributes are returned by value and outlive the local document.
    XMLDocument document(element);
    return Button::GetToggleAttribute(document.GetRootNode(), context);
}
}

// Calls the static readers on parsed elements, without building a widget. A single context serves
// the whole test, so the constant added halfway is also known to the later reads and the refusals.
TEST(Button, ReadsStateImagesModesAndRefusesConflicts)
{
    XMLReadContext context;
    // The reader only composes names: "a/b" plus "On.png", "Off.png", "HoverOn.png" and
    // "HoverOff.png". This test writes no such pictures; a missing one is refused when a widget is
    // built, as the picture test shows.
    const ButtonToggleAttribute path = ReadToggle("<button img-path=\"a/b\"/>", context);
    EXPECT_EQ(path.mImageOn, "a/bOn.png");
    EXPECT_EQ(path.mImageOff, "a/bOff.png");
    EXPECT_EQ(path.mImageHoverOn, "a/bHoverOn.png");
    EXPECT_EQ(path.mImageHoverOff, "a/bHoverOff.png");
    // The defaults without monostable or istrigonmousedown: the button keeps its state after a
    // click and does not act on the press.
    EXPECT_TRUE(path.mToggle);
    EXPECT_FALSE(path.mTriggerOnMouseDown);

    // Without hover pictures the hover names repeat those of the state, so hovering changes
    // nothing and no extra files are needed.
    const ButtonToggleAttribute noHover = ReadToggle("<button img-path=\"a/b\" no-hover-img=\"1\"/>", context);
    EXPECT_EQ(noHover.mImageHoverOn, "a/bOn.png");
    EXPECT_EQ(noHover.mImageHoverOff, "a/bOff.png");
    // A later "img-on" replaces the hover-on name too; "img-hover-on" after it wins.
    const ButtonToggleAttribute later = ReadToggle("<button img-path=\"a/b\" img-on=\"c.png\"/>", context);
    EXPECT_EQ(later.mImageOn, "c.png");
    EXPECT_EQ(later.mImageHoverOn, "c.png");
    EXPECT_EQ(later.mImageHoverOff, "a/bHoverOff.png");

    // Monostable changes two settings: the state is no longer kept, and the button acts on the
    // press, because it has to be on while held. An explicit istrigonmousedown="0" still overrides
    // the second.
    const ButtonToggleAttribute mono = ReadToggle("<button monostable=\"1\"/>", context);
    EXPECT_FALSE(mono.mToggle);
    EXPECT_TRUE(mono.mTriggerOnMouseDown);
    EXPECT_FALSE(ReadToggle("<button monostable=\"1\" istrigonmousedown=\"0\"/>", context).mTriggerOnMouseDown);
    // Monostable takes the string constants.
    context.mTextConstants["MONO"] = "1";
    EXPECT_FALSE(ReadToggle("<button monostable=\"MONO\"/>", context).mToggle);
    // The style is stored as a number, and an unknown name reads as 0 instead of being refused.
    EXPECT_EQ(ReadToggle("<button inner-shadow-active=\"linear-backlight\"/>", context).mInnerShadowOn, 2);
    EXPECT_EQ(ReadToggle("<button inner-shadow-active=\"other\"/>", context).mInnerShadowOn, 0);
    EXPECT_EQ(ReadToggle("<button text-color-active=\"FF112233\"/>", context).mTextColourOn.getARGB(), 0xFF112233u);
    // An absent colour reads as transparent white. For bg-active-color that default cannot be told
    // from a written 00FFFFFF, which is why the refusals below include that value.
    EXPECT_EQ(ReadToggle("<button/>", context).mTextColourOn.getARGB(), 0x00FFFFFFu);

    struct Refusal
    {
        const char* element;
        // With null, an error is required but its text is left open.
        const char* error;
    };
    const Refusal refusals[] = {
        {"<button left-click-only=\"1\" right-click-only=\"1\"/>",
         "Does not support both left-click-only and right-click-only used together."},
        {"<button bg-active-color=\"00FFFFFF\"/>",
         "Cannot use transparentwhite colour for attribute bg-active-color on component buttonas it is the default value"},
        {"<icon-button icon-x=\"2\" icon-margin=\"3\"/>",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon."},
        {"<icon-button icon-margin=\"3\" icon-margin-before=\"2\"/>",
         "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set."},
        {"<button monostable=\"2\"/>", nullptr},
    };
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.element);
        XMLDocument document(r.element);
        // The toggle reader runs first, and only its success lets the icon reader run. The
        // icon-button cases therefore also need attributes that the toggle reader accepts.
        const std::string message = MessageOf([&] {
            Button::GetToggleAttribute(document.GetRootNode(), context);
            Button::GetIconAttribute(document.GetRootNode(), context);
        });
        if (r.error != nullptr)
            EXPECT_EQ(WithoutSource(message), r.error);
        else
            EXPECT_NE(message, "<no error>");
    }
}

// What each slot does to a toggle button and which of its signals go out.
TEST(Button, SlotsSwitchItAndTheSignalsFollow)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<button title=\"B\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" text=\"Off\" text-active=\"On\"/>"))
        << w.mBuilder.GetErrorText();
    Button* button = w.Get<Button>("B");
    ASSERT_NE(button, nullptr);
    // Watching starts after the build, so signals sent while the button is being built cannot end
    // up in the first step's list.
    SolvaneTest::SignalLog signals;
    for (const char* name : kAllToggleSignals)
        signals.Watch(*button, name);

    struct Step
    {
        const char* what;
        std::function<void()> call;
        bool state;
        std::vector<std::string> emitted;
    };
    const auto middle = BuiltWidgets::Slot<e_void_double>(*button, "ChangeToggleStateBasedOnMiddle");
    const auto change = BuiltWidgets::Slot<e_void_int>(*button, "ChangeToggleState");
    const auto reversed = BuiltWidgets::Slot<e_void_int>(*button, "ChangeToggleStateReversed");
    const auto on = BuiltWidgets::Slot<e_void_void>(*button, "SwitchOn");
    const auto off = BuiltWidgets::Slot<e_void_void>(*button, "SwitchOff");
    const auto inverse = BuiltWidgets::Slot<e_void_void>(*button, "InverseToggleState");
    // The first three signals go out only when the state changes. The ToggleStatus pair follows
    // every call, even one that leaves the state alone. The order is part of the check.
    const std::vector<std::string> turnedOn = {"ToggleStateChanged(1)", "ToggleStateChangedInverted(0)", "ToggleOn",
                                               "ToggleStatus(1)", "ToggleStatusInverted(0)"};
    const std::vector<std::string> turnedOff = {"ToggleStateChanged(0)", "ToggleStateChangedInverted(1)", "ToggleOff",
                                                "ToggleStatus(0)", "ToggleStatusInverted(1)"};
    // The steps share one button, and each starts from the state the previous one left, so
    // reordering them changes the expected signals: middle(0.5) on an off button reports the
    // status only, on an on button it switches off. The limit is strict, 0.5 being off and 0.50001
    // on. For ChangeToggleState any tested non-zero value is on; the reversed slot turns 0 into on
    // and -1 into off.
    const std::vector<Step> steps = {
        {"middle 0.5 stays off", [&] { middle(0.5); }, false, {"ToggleStatus(0)", "ToggleStatusInverted(1)"}},
        {"middle 0.50001 switches on", [&] { middle(0.50001); }, true, turnedOn},
        {"SwitchOn when on reports its status only", [&] { on(); }, true, {"ToggleStatus(1)", "ToggleStatusInverted(0)"}},
        {"middle 0.5 switches off", [&] { middle(0.5); }, false, turnedOff},
        {"ChangeToggleState 2", [&] { change(2); }, true, turnedOn},
        {"ChangeToggleState 0", [&] { change(0); }, false, turnedOff},
        {"Reversed 0 is on", [&] { reversed(0); }, true, turnedOn},
        {"Reversed -1 is off", [&] { reversed(-1); }, false, turnedOff},
        {"InverseToggleState", [&] { inverse(); }, true, turnedOn},
        {"SwitchOff", [&] { off(); }, false, turnedOff},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.call();
        EXPECT_EQ(button->GetToggleState(), step.state);
        // Take also empties the log, so each step is compared with its own signals only.
        EXPECT_EQ(signals.Take(), step.emitted);
        // The texts follow the state.
        EXPECT_EQ(button->GetText(), step.state ? "On" : "Off");
    }

    // Restyling slots: colours of the on state, applied at once while on.
    on();
    BuiltWidgets::Slot<e_void_string>(*button, "SetBackgroundColorActive")("FF204060");
    EXPECT_EQ(button->GetBackgroundColour().getARGB(), 0xFF204060u);
    BuiltWidgets::Slot<e_void_string>(*button, "SetTextColorActive")("FFAA0000");
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFFAA0000u);
    BuiltWidgets::Slot<e_void_string>(*button, "SetTextActive")("Now");
    EXPECT_EQ(button->GetText(), "Now");
    // Switching off brings back the off text, which shows that SetTextActive left it untouched.
    off();
    EXPECT_EQ(button->GetText(), "Off");
    // The slot makes the button count as hovered without a pointer; no window is shown in this
    // test.
    BuiltWidgets::Slot<e_void_int>(*button, "DisplayHoverImage")(1);
    EXPECT_TRUE(button->IsHovered());
}

// The icon of an icon button without text sits in the middle, as wide as its characters.
TEST(Button, IconLayoutFollowsTheWidth)
{
    BuiltWidgets w;
    // A size whose icon text is just under 20 pixels wide: its width rounds up to 20.
    const juce::Font probe = VFont::GetInstance()->GetFont("fontawesome-webfont.ttf").withHeight(100.0f);
    // Measured at height 100 and scaled from there, as the text width grows in proportion to the
    // font height.
    const float at100 = probe.getStringWidthFloat(juce::String::charToString(0xF001));
    // A width of zero would make the division below meaningless, so the test stops here.
    ASSERT_GT(at100, 0.0f);
    // For example, a width of 80 at height 100 gives 100 * 19.9 / 80 = 24.875. Aiming at 19.9 and
    // not at 20 keeps a small float error from rounding the width up to 21.
    const double size = 100.0 * 19.9 / at100;
    const std::string icon = juce::String::charToString(0xF001).toStdString();
    char element[512];
    // All three elements have to fit into the buffer; snprintf cuts off anything longer, which
    // would leave broken XML.
    std::snprintf(element, sizeof(element),
                  "<icon-button title=\"I\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" icon-text=\"%s\" icon-fontsize=\"%.6f\"/>"
                  "<icon-button title=\"T\" x=\"0\" y=\"50\" w=\"100\" h=\"40\" text=\"Play\" icon-text=\"%s\" "
                  "icon-fontsize=\"%.6f\" icon-margin-before=\"4\"/>"
                  "<icon-button title=\"V\" x=\"0\" y=\"100\" w=\"100\" h=\"40\" text=\"Play\" icon-text=\"%s\" "
                  "icon-fontsize=\"%.6f\" vertical-icon=\"1\"/>",
                  icon.c_str(), size, icon.c_str(), size, icon.c_str(), size);
    ASSERT_TRUE(w.Build(element)) << w.mBuilder.GetErrorText();

    // This refers to the button's own data, so the checks after the resize read the new layout
    // through it.
    const ButtonIconAttribute& alone = w.Get<Button>("I")->GetIcon();
    EXPECT_TRUE(alone.mHasIcon);
    // The icon is 20 of 100 pixels wide, a fraction of 0.2, which leaves (1 - 0.2) / 2 = 0.4 on
    // each side.
    EXPECT_FLOAT_EQ(alone.mIconX, 0.4f);
    EXPECT_FLOAT_EQ(alone.mIconW, 0.2f);
    EXPECT_FLOAT_EQ(alone.mIconFont.getHeight(), static_cast<float>(size));

    // With a text: the icon takes min((1 - t) / 2, before) + t, the text starts 8 pixels later.
    Button* text = w.Get<Button>("T");
    // Here t is 0.2 and the margin before is 4 / 100 = 0.04, smaller than the centring space of
    // 0.4, so the icon's width becomes 0.04 + 0.2 = 0.24. The text follows 8 / 100 = 0.08 later,
    // at 0.32 of the width.
    EXPECT_FLOAT_EQ(text->GetIcon().mIconW, 0.04f + 0.2f);
    EXPECT_EQ(text->GetTextArea().getX(), static_cast<int>(100.0f * (0.24f + 0.08f)));
    const ButtonIconAttribute& vertical = w.Get<Button>("V")->GetIcon();
    EXPECT_FLOAT_EQ(vertical.mIconY, 0.1f);
    EXPECT_FLOAT_EQ(vertical.mIconH, 0.5f);

    // Wider: the same fractions, a font twice as high.
    w.Get<Button>("I")->setSize(200, 40);
    EXPECT_FLOAT_EQ(alone.mIconFont.getHeight(), static_cast<float>(2.0 * size));
    // The text width is measured again at the new size and rounded up to whole pixels. One pixel
    // of 200 is 0.005, so the tolerance allows a difference of one.
    EXPECT_NEAR(alone.mIconW, 0.2f, 0.006f);
}

// Clicks through the window: a toggle switches on release over it, not when released
// outside; a monostable button is on while held, also when released outside.
TEST(Button, ClicksThroughTheWindow)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<button title=\"T\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" bg-color=\"FF303030\"/>"
                        "<button title=\"M\" x=\"10\" y=\"60\" w=\"80\" h=\"30\" bg-color=\"FF303030\" monostable=\"1\"/>"
                        "<button title=\"R\" x=\"10\" y=\"110\" w=\"80\" h=\"30\" bg-color=\"FF303030\" "
                        "right-click-only=\"1\"/>"))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    ASSERT_NE(w.mDisplay, nullptr);
    Button* toggle = w.Get<Button>("T");
    Button* mono = w.Get<Button>("M");
    Button* right = w.Get<Button>("R");
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);

    // The clicks aim at the button centres: x from 10 to 90 and y from 10 to 40 give (50, 25), and
    // the other two lie 50 and 100 lower. The point (200, 250) used below is outside all three.
    w.Click({50, 25});
    EXPECT_TRUE(toggle->GetToggleState());
    w.Click({50, 25});
    EXPECT_FALSE(toggle->GetToggleState());
    // Pressed, dragged out and released outside: no toggle.
    w.Mouse({50, 25});
    // The modifiers make the gesture: the same place with the left button is the press, a move
    // that keeps it is the drag, and the next call without it is the release.
    w.Mouse({50, 25}, left);
    w.Mouse({200, 250}, left);
    w.Mouse({200, 250});
    EXPECT_FALSE(toggle->GetToggleState());

    w.Mouse({50, 75});
    w.Mouse({50, 75}, left);
    // Already on at the press, before any release.
    EXPECT_TRUE(mono->GetToggleState());
    w.Mouse({200, 250}, left);
    w.Mouse({200, 250});
    // The release has to reach the button even away from it, or it would stay on.
    EXPECT_FALSE(mono->GetToggleState());

    // The left click must leave the button off; otherwise the right click after it would switch it
    // off again and the last check would fail.
    w.Click({50, 125});
    EXPECT_FALSE(right->GetToggleState());
    w.Click({50, 125}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(right->GetToggleState());
}

// State pictures: loaded from img-path, shown per state and hover, and the alpha hit test
// reads the picture of the state.
TEST(Button, StatePicturesAndTheAlphaHitTest)
{
    BuiltWidgets w;
    // "On" is opaque on its left half only.
    juce::Image on(juce::Image::ARGB, 10, 10, true);
    // The image starts out transparent, so columns 5 to 9 keep an alpha of zero. WriteImage fills
    // a picture with one colour, hence the PNG encoded by hand here.
    on.clear({0, 0, 5, 10}, juce::Colours::red);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(on, png);
    // The size is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    w.mTree.Write("pics/bOn.png", std::string(static_cast<const char*>(png.getData()), png.getDataSize()));
    w.mTree.WriteImage("pics/bOff.png", 10, 10, juce::Colours::blue);
    w.mTree.WriteImage("pics/bHoverOn.png", 10, 10, juce::Colours::green);
    w.mTree.WriteImage("pics/bHoverOff.png", 10, 10, juce::Colours::yellow);
    // The second one names pictures that do not exist: the build stops there.
    EXPECT_FALSE(w.Build("<button title=\"P\" x=\"0\" y=\"0\" img-path=\"pics/b\"/>"
                         "<button title=\"Q\" x=\"0\" y=\"50\" w=\"10\" h=\"10\" img-path=\"pics/missing\"/>"));
    // P comes before Q in the document and was built before the error, so it can still be fetched
    // and tested after the failed build.
    EXPECT_NE(w.mBuilder.GetErrorText().find("Can't find image for button Q"), std::string::npos)
        << w.mBuilder.GetErrorText();
    Button* button = w.Get<Button>("P");
    ASSERT_NE(button, nullptr);
    // Sized by its "on" picture.
    EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
    EXPECT_EQ(button->GetStateImageKey(), "img-off");
    // The off picture is opaque all over, so x = 8 hits here. With the half-transparent on picture
    // below, the same point misses while x = 2 still hits.
    EXPECT_TRUE(button->hitTest(8, 5));
    button->SetToggleState(true);
    EXPECT_EQ(button->GetStateImageKey(), "img-on");
    EXPECT_TRUE(button->hitTest(2, 5));
    EXPECT_FALSE(button->hitTest(8, 5));
    button->SetForcedHover(true);
    EXPECT_EQ(button->GetStateImageKey(), "img-hover-on");
    EXPECT_EQ(button->GetStateImage().getPixelAt(1, 1), juce::Colours::green);
    // Disabled without a picture of its own: the state's picture, tinted, and no overlay.
    button->setEnabled(false);
    EXPECT_EQ(button->GetStateImageKey(), "img-hover-on");
    {
        // The image starts transparent, so the pixel read below holds only what the two paint
        // calls drew.
        juce::Image painted(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(painted);
        button->PaintBackground(g);
        button->PaintDisabledOverlay(g);
        // Red, darkened by the grey of the disable colour drawn over it at its opacity.
        const juce::Colour pixel = painted.getPixelAt(1, 1);
        // The picture shown is the green hover-on one, so green must still lead after the tint. An
        // empty or evenly grey pixel has equal channels and would fail.
        EXPECT_GT(pixel.getGreen(), pixel.getRed()) << pixel.toDisplayString(true);
    }
    // Alpha hit test off: the whole rectangle.
    button->SetAlphaHitTest(false);
    EXPECT_TRUE(button->hitTest(8, 5));
}

// Hover colours through the window, and the attributes a live button publishes by name.
TEST(Button, HoverColoursAndItsAttributeTable)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<button title=\"H\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" bg-color=\"FF303030\" text=\"Hi\" "
                        "text-color=\"FFFFFFFF\" text-color-hover=\"FFFFCC00\" border=\"1\" border-color=\"FF808080\" "
                        "border-hover-color=\"FF00FF00\" text-color-active=\"FF00CCFF\"/>"
                        "<icon-button title=\"I\" x=\"10\" y=\"60\" w=\"100\" h=\"30\" icon-text=\"x\" icon-fontsize=\"20\"/>"))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    ASSERT_NE(w.mDisplay, nullptr);
    Button* button = w.Get<Button>("H");
    // Parks the pointer outside both buttons first, so that the plain colours are read without a
    // hover.
    w.Mouse({200, 200});
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFFFFFFFFu);
    w.Mouse({50, 25});
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFFFFCC00u);
    EXPECT_EQ(button->GetBorderColour().getARGB(), 0xFF00FF00u);
    w.Mouse({200, 200});
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(button->GetBorderColour().getARGB(), 0xFF808080u);
    // On: the on colour, hovered or not.
    button->SetToggleState(true);
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFF00CCFFu);
    w.Mouse({50, 25});
    EXPECT_EQ(button->GetTextColour().getARGB(), 0xFF00CCFFu);

    // The getters and setters take the button as an argument, so the table fetched from H also
    // serves the icon button below.
    const AttributeTable& table = button->RegisterAttributes();
    EXPECT_EQ(table.GetName(), "button");
    EXPECT_FALSE(table.GetAttribute("monostable").getter(*button).AsBool());
    EXPECT_EQ(table.GetAttribute("text-color-active").getter(*button).AsColour().getARGB(), 0xFF00CCFFu);
    // The button is still on from the checks above, so the new on text shows at once.
    table.GetAttribute("text-active").setter(*button, AttributeValue(std::string("Active")));
    EXPECT_EQ(button->GetText(), "Active");
    // Icon numbers in pixels, stored as fractions of the width.
    Button* icon = w.Get<Button>("I");
    // The 20 pixels are stored as 20 / 100 = 0.2 and multiplied by the width again on reading.
    // Setting 30 stores 0.3, and the font is laid out anew at once.
    EXPECT_FLOAT_EQ(table.GetAttribute("icon-fontsize").getter(*icon).AsFloat(), 20.0f);
    table.GetAttribute("icon-fontsize").setter(*icon, AttributeValue(30.0));
    EXPECT_FLOAT_EQ(icon->GetIcon().mIconSize, 0.3f);
    EXPECT_FLOAT_EQ(icon->GetIcon().mIconFont.getHeight(), 30.0f);
    // A margin that was not given reads as plain -1, not scaled by the width of 100.
    EXPECT_FLOAT_EQ(table.GetAttribute("icon-margin-before").getter(*icon).AsFloat(), -1.0f);
    EXPECT_THROW(table.GetAttribute("nothing"), std::out_of_range);
}
