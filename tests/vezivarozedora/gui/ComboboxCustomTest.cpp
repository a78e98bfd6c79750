// Combo boxes with a panel of the document as their list: the placement texts and where they
// put the panel, the creation refusals, and the panel's buttons in use: a click selects and
// closes after the delay, with close-on-double-click a single click only selects.
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ComboboxCustom.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
using SolvaneTest::WithoutSource;

constexpr int kParam = 4;

std::string BuildError(BuiltWidgets& w)
{
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}

// A panel P of 100 x 60 with item buttons 1..items (and a close button), in a container 300 x
// 200 at (0, 0), and the combo box CC at (150, 100), 80 x 20, on a parameter of three values.
std::string Document(const std::string& attributes, int items = 3, int panelWidth = 100)
{
    std::string panel = "<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"" + std::to_string(panelWidth) +
                        "\" h=\"60\">";
    for (int k = 1; k <= items; ++k)
        panel += "<button title=\"P_Item" + std::to_string(k) + "\" x=\"0\" y=\"" + std::to_string(20 * (k - 1)) +
                 "\" w=\"80\" h=\"20\" bg-color=\"FF303030\"/>";
    panel += "<button title=\"P_Close\" x=\"80\" y=\"0\" w=\"20\" h=\"20\" bg-color=\"FF603030\"/></smartcomponent>";
    return "<smartcomponent title=\"Box\" x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + panel +
           "<combobox-custom title=\"CC\" x=\"150\" y=\"100\" w=\"80\" h=\"20\" param=\"Mode\" custom-comp=\"P\" " +
           attributes + "/></smartcomponent>";
}

struct CustomFixture
{
    CustomFixture()
    {
        w.mBuilder.mParamNames = {{"Mode", kParam}};
        FakeParam param(0.0f, 3, 0.0, "Mode");
        param.mValueNames = {"A", "B", "C"};
        param.mEchoToView = true;
        w.mGenerator.mParams[kParam] = param;
    }
    ComboboxCustom* Get() { return w.Get<ComboboxCustom>("CC"); }
    BuiltWidgets w;
};
}

// The placement texts: codes and refusals.
TEST(ComboboxCustom, PlacementTexts)
{
    struct Case
    {
        const char* text;
        int code;
        const char* error;
    };
    const Case cases[] = {
        {"0", 128, nullptr},       {"C", 0, nullptr},        {"CC", 0, nullptr},
        {"TO", 1, nullptr},        {"Tx", 2, nullptr},       {"BO", 3, nullptr},
        {"BI", 4, nullptr},        {"LO", 8, nullptr},       {"LI", 16, nullptr},
        {"RI", 24, nullptr},       {"RO", 32, nullptr},      {"BOLI", 19, nullptr},
        {"LIBO", 19, nullptr},     {"ROC", 32, nullptr},     {"TORO and more", 33, nullptr},
        {"", 0, "bad placement for custom comp: \"\""},
        {"T", 0, "bad placement for custom comp: \"T\""},
        {"BOL", 0, "bad placement for custom comp: \"BOL\""},
        {"XO", 0, "bad placement for custom comp: \"XO\""},
        {"BOxy", 0, "bad placement for custom comp: \"xy\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.error == nullptr)
        {
            EXPECT_EQ(ComboboxCustom::ParsePlacement(c.text), c.code);
            continue;
        }
        try
        {
            ComboboxCustom::ParsePlacement(c.text);
            ADD_FAILURE() << "accepted";
        }
        catch (const Velmora::CException& e)
        {
            EXPECT_EQ(WithoutSource(e.what()), c.error);
        }
    }
}

// Where the panel opens, and the creation refusals.
TEST(ComboboxCustom, PlacementAndRefusals)
{
    struct Case
    {
        const char* attributes;
        int items;
        int panelWidth;
        juce::Point<int> at; // the panel's position when open
        const char* error;
    };
    const Case cases[] = {
        // Combo box (150, 100, 80 x 20), panel 100 x 60, container 300 x 200.
        {"", 3, 100, {150, 40}, nullptr},
        {"custom-comp-x-rel=\"10\" custom-comp-y-rel=\"-70\"", 3, 100, {160, 30}, nullptr},
        {"custom-comp-x=\"5\" custom-comp-y=\"6\"", 3, 100, {5, 6}, nullptr},
        {"custom-comp-placement=\"BOLI\"", 3, 100, {130, 120}, nullptr},
        {"custom-comp-placement=\"LIBO\"", 3, 100, {130, 120}, nullptr},
        {"custom-comp-placement=\"TO\" padding-around-comp=\"5\"", 3, 100, {140, 45}, nullptr},
        {"custom-comp-placement=\"RO\"", 3, 100, {200, 80}, nullptr},
        {"custom-comp-placement=\"BIRI\"", 3, 100, {150, 100}, nullptr},
        // An automatic placement is limited to the container first.
        {"custom-comp-placement=\"BORO\"", 3, 100, {200, 120}, nullptr},
        {"custom-comp-placement=\"BOLO\"", 3, 100, {50, 120}, nullptr},
        {"custom-comp-x=\"150\" custom-comp-y=\"0\"", 3, 200, {}, "Custom Component too large - x:150.000000 w:200 pw:300 for component CC"},
        {"custom-comp-x=\"-3\" custom-comp-y=\"0\"", 3, 100, {}, "Custom Component not well positionned - x:-3.000000"},
        {"custom-comp-x=\"0\" custom-comp-y=\"150\"", 3, 100, {}, "Custom Component too high - y:150.000000 h:60 ph:200 for component CC"},
        {"custom-comp-placement=\"BO\" custom-comp-x=\"3\"", 3, 100, {},
         "CC : custom-comp-placement is not compatible with custom-comp-{x|y}[-rel]"},
        {"custom-comp-placement=\"T\"", 3, 100, {}, "bad placement for custom comp: \"T\""},
        {"", 2, 100, {}, "The item has not been defined P_Item3 for component CC"},
        // C is not listed: it needs no button.
        {"exclude-elements=\"C\"", 2, 100, {150, 40}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        CustomFixture f;
        const bool built = f.w.Build(Document(c.attributes, c.items, c.panelWidth));
        if (c.error != nullptr)
        {
            EXPECT_FALSE(built);
            EXPECT_EQ(BuildError(f.w), c.error);
            continue;
        }
        ASSERT_TRUE(built) << f.w.mBuilder.GetErrorText();
        ComboboxCustom* combo = f.Get();
        ASSERT_NE(combo, nullptr);
        combo->GetCustomComponent()->setTopLeftPosition(1, 1);
        combo->OpenCustomComponent();
        EXPECT_EQ(combo->GetCustomComponent()->getPosition(), c.at);
        EXPECT_TRUE(combo->GetCustomComponent()->isVisible());
    }

    // The panel must be built before the combo box.
    CustomFixture late;
    EXPECT_FALSE(late.w.Build("<smartcomponent title=\"First\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                              "<combobox-custom title=\"CC\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"Mode\" "
                              "custom-comp=\"Later\"/>"));
    EXPECT_EQ(BuildError(late.w), "The custom component Later has not been found.");
    CustomFixture missing;
    EXPECT_FALSE(missing.w.Build("<smartcomponent title=\"First\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                                 "<combobox-custom title=\"CC\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"Mode\"/>"));
    EXPECT_NE(BuildError(missing.w).find("Attribute (custom-comp) required not defined"), std::string::npos)
        << BuildError(missing.w);
}

// The panel in use, clicked through the window: the current value's button is on, a click on
// another selects it and closes the panel after the delay; with close-on-double-click a single
// click only selects.
TEST(ComboboxCustom, ItemButtonsSelectAndClose)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    for (const bool doubleClick : {false, true})
    {
        SCOPED_TRACE(doubleClick ? "close on double click" : "close on click");
        CustomFixture f;
        ASSERT_TRUE(f.w.Build(Document(std::string("close-timer=\"-5\" disable-elements=\"C\" set-item-text=\"1\" ") +
                                       (doubleClick ? "close-on-double-click=\"1\"" : ""))))
            << f.w.mBuilder.GetErrorText();
        ComboboxCustom* combo = f.Get();
        EXPECT_EQ(combo->GetCloseDelay(), 300);
        SolvaneTest::SignalLog log;
        log.Watch(*combo, "ClickOnItem");
        f.w.ShowWindow();
        // A click on the combo box opens the panel (above it: at (150, 40)).
        f.w.Click({160.0f, 110.0f});
        ASSERT_TRUE(combo->IsOpen());
        const std::vector<Button*>& items = combo->GetItemButtons();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_TRUE(items[0]->GetToggleState());
        EXPECT_FALSE(items[1]->GetToggleState());
        EXPECT_FALSE(items[2]->isEnabled());
        EXPECT_EQ(items[1]->GetText(), "B");
        f.w.mGenerator.Take();
        // Item 2 at (150, 60) in the container.
        f.w.Click({170.0f, 70.0f});
        EXPECT_EQ(f.w.mGenerator.Take(), (std::vector<std::string>{"set 4 0.5 1"}));
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"ClickOnItem(1)"}));
        if (doubleClick)
        {
            EXPECT_TRUE(combo->IsOpen());
            EXPECT_FALSE(combo->IsClosing());
            EXPECT_TRUE(items[1]->GetToggleState());
            EXPECT_FALSE(items[0]->GetToggleState());
            continue;
        }
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_TRUE(combo->IsClosing());
        EXPECT_TRUE(combo->GetCustomComponent()->isVisible());
        combo->FireCloseTimer();
        EXPECT_FALSE(combo->GetCustomComponent()->isVisible());
        EXPECT_FALSE(combo->IsClosing());
        // Opened by the slot, closed by the close button.
        BuiltWidgets::Slot<e_void_void>(*combo, "OpenCustomComp")();
        ASSERT_TRUE(combo->IsOpen());
        f.w.Click({240.0f, 50.0f});
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_FALSE(combo->GetCustomComponent()->isVisible());
    }
}
