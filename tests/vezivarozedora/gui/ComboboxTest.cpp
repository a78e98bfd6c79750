// Combo boxes built from GUI documents: the display mapping and its refusals, the text shown,
// the stepping and switching slots, the popup menu as it is built (order, ticks, disabled
// entries, sub-menus) and what a choice writes, and a menu opened in a window and captured.
#include "vezivarozedora/src/widgets/Combobox.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"
#include "MenuWatch.h"
#include "XTestPointer.h"
#include "common/LogCapture.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
constexpr int kParam = 7;

// The builder's error after the document's name.
std::string BuildError(BuiltWidgets& w)
{
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}

// A combo box "C" on a parameter with these value names and value.
struct ComboFixture
{
    explicit ComboFixture(std::vector<std::string> names, float value = 0.0f)
    {
        w.mBuilder.mParamNames = {{"Wave", kParam}};
        FakeParam param(value, static_cast<int>(names.size()), 0.0, "Wave");
        param.mValueNames = std::move(names);
        param.mEchoToView = true;
        w.mGenerator.mParams[kParam] = param;
    }
    bool Build(const std::string& attributes, const std::string& children = {})
    {
        return w.Build("<combobox title=\"C\" x=\"10\" y=\"10\" w=\"120\" h=\"24\" param=\"Wave\" " + attributes +
                       (children.empty() ? "/>" : ">" + children + "</combobox>"));
    }
    Combobox* Get() { return w.Get<Combobox>("C"); }
    float Value() { return w.mGenerator.mParams[kParam].mValue; }
    void SetValue(float v)
    {
        w.mGenerator.mParams[kParam].mValue = v;
        Get()->UpdateViewFromModel(-1);
    }

    BuiltWidgets w;
};

struct MenuEntry
{
    int id;
    std::string text;
    bool enabled;
    bool ticked;
    bool header;
    bool operator==(const MenuEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuEntry& e)
{
    return out << "{" << e.id << " " << e.text << (e.enabled ? "" : " disabled") << (e.ticked ? " ticked" : "")
               << (e.header ? " header" : "") << "}";
}

// The entries of a menu, sub-menus flattened after their title (id -1).
std::vector<MenuEntry> Entries(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        entries.push_back({item.subMenu ? -1 : item.itemID, item.text.toStdString(), item.isEnabled, item.isTicked,
                           item.isSectionHeader});
        if (item.subMenu)
            for (const MenuEntry& sub : Entries(*item.subMenu))
                entries.push_back(sub);
    }
    return entries;
}

std::vector<MenuEntry> MenuOf(Combobox& combo)
{
    std::vector<std::unique_ptr<ComboboxIconItem>> items;
    return Entries(combo.BuildPopupMenu(items));
}
}

// The display mapping each attribute gives, and the refusals, on the values A, B, C.
TEST(Combobox, DisplayMappingFromTheAttributes)
{
    struct Case
    {
        const char* attributes;
        const char* children;
        std::vector<int> displayToValue;
        unsigned main;
        unsigned total;
        const char* error;
    };
    const Case cases[] = {
        {"", "", {0, 1, 2}, 3, 3, nullptr},
        {"display-order=\"2_0\"", "", {2, 0, -1}, 2, 2, nullptr},
        {"display-order=\"__1__\"", "", {1, -1, -1}, 1, 1, nullptr},
        {"display-order=\"\"", "", {-1, -1, -1}, 0, 0, nullptr},
        {"display-order=\"1_1\"", "", {1, 1, -1}, 2, 2, nullptr},
        {"exclude-elements=\"B\"", "", {0, 2, -1}, 2, 2, nullptr},
        {"exclude-elements=\"\"", "", {0, 1, 2}, 3, 3, nullptr},
        {"display-order=\"0_1\"", "<submenu title=\"More\" display-order=\"2\"/>", {0, 1, 2}, 2, 3, nullptr},
        // A sub-menu without title or entries is not added.
        {"display-order=\"0\"", "<submenu title=\"\" display-order=\"2\"/><submenu title=\"M\"/>", {0, -1, -1}, 1, 1,
         nullptr},
        {"display-order=\"-1\"", "", {}, 0, 0,
         "display-order attribute on component C out of order for indexParam 4294967295"},
        {"display-order=\"3\"", "", {}, 0, 0, "display-order attribute on component C out of order for indexParam 3"},
        {"display-order=\"0_1_2_0\"", "", {}, 0, 0,
         "display-order 0_1_2_0 attribute on component C not well formed (idxVstX_idxVstY_...)"},
        {"display-order=\"0_x\"", "", {}, 0, 0, "invalid stoi argument"},
        {"display-order=\"0\" exclude-elements=\"B\"", "", {}, 0, 0,
         "C: display-order and exclude-elements are not compatible"},
        {"exclude-elements=\" B\"", "", {}, 0, 0, "C: exclude-elements: ' B' not found in text array."},
        {"disable-elements=\"A,Q\"", "", {}, 0, 0, "C: disable-elements: 'Q' not found in text array."},
        {"renamed-elements=\"A\"", "", {}, 0, 0, "C: renamed-elements badly formatted"},
        {"renamed-elements=\"Q,X\"", "", {}, 0, 0, "C: renamed-elements: 'Q' not found in text array."},
        {"display-order=\"0_1_2\"", "<submenu title=\"More\" display-order=\"0\"/>", {}, 0, 0,
         "display-order 0 attribute on component C out of order for indexParam 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + c.children);
        ComboFixture f({"A", "B", "C"});
        const bool built = f.Build(c.attributes, c.children);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(built);
            EXPECT_EQ(BuildError(f.w), c.error);
            continue;
        }
        ASSERT_TRUE(built) << f.w.mBuilder.GetErrorText();
        Combobox* combo = f.Get();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetDisplayToParam(), c.displayToValue);
        EXPECT_EQ(combo->GetNbMainElements(), c.main);
        EXPECT_EQ(combo->GetNbTotalElements(), c.total);
    }
}

// The text follows the value index, through renames, item texts, the character limit and the
// default text; TextChanged and SwitchIdx carry the value's own text and index.
TEST(Combobox, TextShownForTheValue)
{
    struct Case
    {
        const char* attributes;
        float value;
        const char* shown;
        const char* announced;
        int displayPosition; // -1: none
    };
    const Case cases[] = {
        {"", 0.5f, "Square", "Square", 1},
        {"nb-char-max=\"3\"", 0.0f, "Saw", "Saw", 0},
        {"nb-char-max=\"0\"", 0.0f, "", "", 0},
        {"nb-char-max=\"x\"", 0.0f, "", "", 0},
        {"renamed-elements=\"Sawtooth,X;Sawtooth,Y\"", 0.0f, "Y", "Y", 0},
        {"default-text=\"Wave\"", 1.0f, "Wave", "Noise", 2},
        // B is not listed: no position, but the text still shows it.
        {"display-order=\"2_0\"", 0.5f, "Square", "Square", -1},
        {"text-displayed=\"0\"", 0.5f, "", "Square", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ComboFixture f({"Sawtooth", "Square", "Noise"}, 0.0f);
        ASSERT_TRUE(f.Build(c.attributes)) << f.w.mBuilder.GetErrorText();
        Combobox* combo = f.Get();
        SolvaneTest::SignalLog log;
        log.Watch(*combo, "TextChanged");
        log.Watch(*combo, "SwitchIdx");
        f.SetValue(c.value);
        EXPECT_EQ(combo->GetText(), c.shown);
        const int index = static_cast<int>(c.value * 2.0f);
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"TextChanged(" + std::string(c.announced) + ")",
                                                        "SwitchIdx(" + std::to_string(index) + ")"}));
        EXPECT_EQ(combo->GetDisplayValue(), c.displayPosition < 0 ? Combobox::kNone
                                                                  : static_cast<unsigned>(c.displayPosition));
    }
    // The attributes shape the text shown from the start, before any change of the value.
    ComboFixture renamed({"Sawtooth", "Square", "Noise"}, 0.5f);
    ASSERT_TRUE(renamed.Build("renamed-elements=\"Square,Pulse\""));
    EXPECT_EQ(renamed.Get()->GetText(), "Pulse");
    // An item text set at run time replaces the name in the widget and in the menu.
    ComboFixture f({"Sawtooth", "Square", "Noise"}, 0.5f);
    ASSERT_TRUE(f.Build(""));
    BuiltWidgets::Slot<e_void_string_int>(*f.Get(), "SetItemText")("Pulse", 1);
    EXPECT_EQ(f.Get()->GetText(), "Pulse");
    EXPECT_EQ(MenuOf(*f.Get())[2].text, "Pulse");
}

// A parameter with a unit: its value names as they are, in the widget and the menu, unless the
// document asks for the unit after them.
TEST(Combobox, UnitOnlyWhenTheDocumentAsksForIt)
{
    struct Case
    {
        const char* attributes;
        const char* shown;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"", "50", {"Rate", "25", "50"}},
        {"display-unit=\"0\"", "50", {"Rate", "25", "50"}},
        {"display-unit=\"1\"", "50 fps", {"Rate", "25 fps", "50 fps"}},
        // A renamed value is shown as the document writes it.
        {"display-unit=\"1\" renamed-elements=\"50,Fast\"", "Fast", {"Rate", "25 fps", "50 fps"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ComboFixture f({"25", "50"}, 1.0f);
        f.w.mGenerator.mParams[kParam].mUnit = "fps";
        ASSERT_TRUE(f.Build(std::string(c.attributes) + " header-name=\"Rate\"")) << f.w.mBuilder.GetErrorText();
        EXPECT_EQ(f.Get()->GetText(), c.shown);
        std::vector<std::string> items;
        for (const MenuEntry& e : MenuOf(*f.Get()))
            items.push_back(e.text);
        EXPECT_EQ(items, c.items);
    }
}

// Values outside 0..1 are logged and clamped.
TEST(Combobox, OutOfRangeValuesAreClampedAndLogged)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    ComboFixture f({"A", "B", "C"});
    ASSERT_TRUE(f.Build(""));
    f.SetValue(1.5f);
    EXPECT_EQ(f.Get()->GetDisplayValue(), 2u);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Combobox updated to a > 1 value"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "## param_value = 1.5"), 1);
    f.SetValue(-0.5f);
    EXPECT_EQ(f.Get()->GetDisplayValue(), 0u);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Combobox updated to a negative value"), 1);
}

// The stepping and switching slots, with the mended cases: no entry to step to, an index
// beyond the values, a negative one.
TEST(Combobox, SteppingAndSwitchingSlots)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        const char* children;
        int values;
        float value;
        const char* slot;
        int argument;
        std::vector<std::string> calls; // the parameter calls of the slot
    };
    const Case cases[] = {
        {"next", "", "", 3, 0.0f, "SetNextItem", 0, {"begin 7", "set 7 0.5 1", "end 7"}},
        {"next wraps", "", "", 3, 1.0f, "SetNextItem", 0, {"begin 7", "set 7 0 1", "end 7"}},
        {"next from no position", "display-order=\"2_0\"", "", 3, 0.5f, "SetNextItem", 0,
         {"begin 7", "set 7 1 1", "end 7"}},
        {"previous from 0 reaches the sub-menu", "display-order=\"0_1\"", "<submenu title=\"M\" display-order=\"2\"/>",
         3, 0.0f, "SetPreviousItem", 0, {"begin 7", "set 7 1 1", "end 7"}},
        {"previous", "", "", 3, 1.0f, "SetPreviousItem", 0, {"begin 7", "set 7 0.5 1", "end 7"}},
        {"next on an empty list does nothing", "display-order=\"\"", "", 3, 0.0f, "SetNextItem", 0, {}},
        {"previous on an empty list does nothing", "display-order=\"\"", "", 3, 0.0f, "SetPreviousItem", 0, {}},
        {"switch", "", "", 4, 0.0f, "SwitchToIdx", 2, {"set 7 0.666667 1"}},
        {"switch beyond the values takes the last", "", "", 4, 0.0f, "SwitchToIdx", 7, {"set 7 1 1"}},
        {"switch to a negative index does nothing", "", "", 4, 0.5f, "SwitchToIdx", -1, {}},
        {"switch on one value", "", "", 1, 0.0f, "SwitchToIdx", 0, {"set 7 0 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (int i = 0; i < c.values; ++i)
            names.push_back(std::string(1, static_cast<char>('A' + i)));
        ComboFixture f(names, c.value);
        ASSERT_TRUE(f.Build(c.attributes, c.children)) << f.w.mBuilder.GetErrorText();
        f.w.mGenerator.Take();
        if (std::string(c.slot) == "SwitchToIdx")
            BuiltWidgets::Slot<e_void_int>(*f.Get(), c.slot)(c.argument);
        else
            BuiltWidgets::Slot<e_void_void>(*f.Get(), c.slot)();
        EXPECT_EQ(f.w.mGenerator.Take(), c.calls);
    }
}

// The menu as built: header, order, tick, the disabled flags of value indices whatever the
// order shown, sub-menus; a choice writes the value and announces it.
TEST(Combobox, PopupMenuAndChoice)
{
    ComboFixture f({"A", "B", "C", "D"}, 0.0f);
    ASSERT_TRUE(f.Build("display-order=\"2_0_1\" disable-elements=\"C,A\" header-name=\"Shape\"",
                        "<submenu title=\"More\" display-order=\"3\"/>"))
        << f.w.mBuilder.GetErrorText();
    Combobox* combo = f.Get();
    // A (value 0) is current at position 1: ticked, and enabled although disabled.
    EXPECT_EQ(MenuOf(*combo), (std::vector<MenuEntry>{{0, "Shape", true, false, true},
                                                       {1, "C", false, false, false},
                                                       {2, "A", true, true, false},
                                                       {3, "B", true, false, false},
                                                       {-1, "More", true, false, false},
                                                       {4, "D", true, false, false}}));
    // The flags follow the value index at run time too.
    BuiltWidgets::Slot<e_void_int_int>(*combo, "SetItemDisabled")(3, 1);
    BuiltWidgets::Slot<e_void_int_int>(*combo, "SetItemDisabled")(9, 1);
    EXPECT_FALSE(MenuOf(*combo)[5].enabled);
    BuiltWidgets::Slot<e_void_int>(*combo, "SetAllItemDisabled")(0);
    for (const MenuEntry& e : MenuOf(*combo))
        EXPECT_TRUE(e.enabled) << e;

    SolvaneTest::SignalLog log;
    log.Watch(*combo, "ClickOnItem");
    log.Watch(*combo, "ClickOnItemString");
    f.w.mGenerator.Take();
    // The sub-menu's entry: display position 3, value D.
    combo->ApplyMenuResult(4);
    EXPECT_EQ(f.w.mGenerator.Take(), (std::vector<std::string>{"begin 7", "set 7 1 1", "end 7"}));
    EXPECT_EQ(combo->GetDisplayValue(), 3u);
    EXPECT_EQ(combo->GetText(), "D");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"ClickOnItem(3)", "ClickOnItemString(D)"}));
    // Dismissed: nothing.
    combo->ApplyMenuResult(0);
    EXPECT_TRUE(f.w.mGenerator.Take().empty());
    EXPECT_TRUE(log.Take().empty());
    // The current entry again: no write, unless forced.
    combo->ApplyMenuResult(4);
    EXPECT_EQ(f.w.mGenerator.Take(), (std::vector<std::string>{"begin 7", "end 7"}));

    ComboFixture forced({"A", "B"}, 1.0f);
    ASSERT_TRUE(forced.Build("force-notify-param=\"1\" header=\"0\""));
    EXPECT_EQ(MenuOf(*forced.Get()).front().text, "A");
    forced.w.mGenerator.Take();
    forced.Get()->ApplyMenuResult(2);
    EXPECT_EQ(forced.w.mGenerator.Take(), (std::vector<std::string>{"begin 7", "set 7 1 1", "end 7"}));
}

// The run-time attribute table of combo boxes.
TEST(Combobox, AttributeTable)
{
    ComboFixture f({"A", "B"});
    ASSERT_TRUE(f.Build("nb-char-max=\"5\" item-height=\"10+8\" show-popup=\"0\""));
    const AttributeTable& table = f.Get()->RegisterAttributes();
    EXPECT_EQ(table.GetName(), "combobox");
    EXPECT_EQ(table.GetAttribute("nb-char-max").getter(*f.Get()).AsInt(), 5);
    EXPECT_EQ(table.GetAttribute("item-height").getter(*f.Get()).AsInt(), 18);
    EXPECT_FALSE(table.GetAttribute("show-popup").getter(*f.Get()).AsBool());
    EXPECT_TRUE(table.GetAttribute("header").getter(*f.Get()).AsBool());
    EXPECT_FLOAT_EQ(f.Get()->GetItemHeightRatio(), 18.0f / 24.0f);
    table.GetAttribute("default-text").setter(*f.Get(), AttributeValue(std::string("Fixed")));
    f.Get()->UpdateTextValue();
    EXPECT_EQ(f.Get()->GetText(), "Fixed");
}

// A parameter without value names is refused.
TEST(Combobox, ContinuousParameterIsRefused)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Cut", kParam}};
    w.mGenerator.mParams[kParam] = FakeParam(0.0f, 0, 0.0, "Cut");
    EXPECT_FALSE(w.Build("<combobox title=\"C\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Cut\"/>"));
    EXPECT_EQ(BuildError(w), "IViewControlled - The parameter Cut(attached to C) should be discrete but isn't, maybe "
                             "you forgot to assign an item list for this parameter.");
}

// The drop-down glyph of the symbol font at the right edge, and a click that opens the menu
// in a window: the menu's window is captured while it is open, then dismissed.
// The menu closes at once when another window has the input focus: on the shared server other
// tests' windows take it, so ctest runs this on a server of its own.
TEST(ComboboxWindow, GlyphAndMenu)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "the focus needs a server of its own: ctest gives this one (SOLVANE_TEST_OWN_X=1)";
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    ComboFixture f({"Sawtooth", "Square", "Triangle", "Noise"}, 1.0f / 3.0f);
    ASSERT_TRUE(f.Build("bg-color=\"FF2A2F38\" text-color=\"FFDCE2EC\" text-justify=\"l\" text-x=\"8\" "
                        "font=\"Inter-Regular.ttf\" fontsize=\"11\" display-drop-down=\"1\" drop-down-size=\"16\" "
                        "drop-down-color=\"FFF0A23C\" display-order=\"0_1_2\"",
                        "<submenu title=\"More\" display-order=\"3\"/>"))
        << f.w.mBuilder.GetErrorText();
    Combobox* combo = f.Get();
    ASSERT_TRUE(combo->DisplaysDropDown());
    EXPECT_EQ(combo->GetDropDownText(), "\xEE\xA4\x88");

    const juce::Image face = combo->createComponentSnapshot(combo->getLocalBounds());
    SolvaneTest::SaveScreenshot(face, "combobox-face.png");
    // Amber glyph pixels only in the glyph's box at the right.
    int glyph = 0;
    int elsewhere = 0;
    for (int y = 0; y < face.getHeight(); ++y)
        for (int x = 0; x < face.getWidth(); ++x)
        {
            const juce::Colour c = face.getPixelAt(x, y);
            const bool amber = c.getRed() > 200 && c.getGreen() > 130 && c.getGreen() < 190 && c.getBlue() < 110;
            (x >= face.getWidth() - 16 ? glyph : elsewhere) += amber ? 1 : 0;
        }
    EXPECT_GT(glyph, 10);
    EXPECT_EQ(elsewhere, 0);

    f.w.ShowWindow();
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // A click tells the controller and opens the menu, which is closed again choosing nothing.
    f.w.mGenerator.Take();
    f.w.Click({60.0f, 22.0f});
    EXPECT_EQ(f.w.mGenerator.Take(), (std::vector<std::string>{"press 7 left"}));
    // The menu shows without a modal loop: on a loaded machine it may still be up.
    juce::PopupMenu::dismissAllActiveMenus();
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

    // JUCE closes menus of an application without the input focus: take it first.
    f.w.mRoot.toFront(true);
    for (int i = 0; i < 100 && !juce::Process::isForegroundProcess(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    // Opened by its slot, the menu shows without a modal loop of its own: while it shows, capture
    // its window, then close it.
    const std::shared_ptr<SolvaneTest::SeenMenu> seen = SolvaneTest::WatchOpenMenu(&f.w.mRoot, 300);
    BuiltWidgets::Slot<e_void_void>(*combo, "OpenDropDown")();
    EXPECT_FALSE(seen->dismissed) << "the slot returns while the menu shows";
    for (int i = 0; i < 300 && !seen->dismissed; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_TRUE(seen->dismissed);
    EXPECT_EQ(seen->windows, 1);
    const juce::Image captured = seen->image;
    ASSERT_TRUE(captured.isValid());
    // Header, three entries and the sub-menu's title.
    EXPECT_GT(captured.getHeight(), 4 * 16);
    EXPECT_TRUE(f.w.mGenerator.Take().empty());
    SolvaneTest::SaveScreenshot(captured, "combobox-menu.png");
}
