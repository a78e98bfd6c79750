// The actions that place components: the axis layout (shares, pixel carry, fixed, min and
// keep-ratio items, visibility, a linked tabbed group), the positionner's named arrangements
// and the relative positionner's rules, each built from a small GUI document; and the
// teardown of an editor while they listen.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "vezivarozedora/src/actions/Layout.h"
#include "vezivarozedora/src/actions/Positionner.h"
#include "vezivarozedora/src/actions/PositionnerControlled.h"
#include "vezivarozedora/src/actions/RelativePositionner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// Writes one document with a 400 x 300 root into the widgets' own tree, then builds it. A false
// result leaves the reason in the builder's error text. Both strings are pasted in raw, so they
// must already be well-formed XML. The built widgets and actions belong with w, which has to
// outlive every pointer a test takes from it.
bool Build(BuiltWidgets& w, const std::string& components, const std::string& actions)
{
    w.mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                      "</components><actions>" + actions + "</actions></rootnode>");
    return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "", false);
}

// Gives "built" on success instead of an empty text, so a table of expected errors can also hold a
// row that must succeed. Each call has its own BuiltWidgets, so a failed build leaves nothing
// behind for the next row. The document's name is cut off the front, which keeps the expected
// texts free of paths.
std::string BuildError(const std::string& components, const std::string& actions)
{
    BuiltWidgets w;
    if (Build(w, components, actions))
        return "built";
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}

// Every box is declared at 0,0, so a non-zero position read back later has come from an action.
// The extra text follows the closing quote of h directly and must therefore begin with a space.
std::string Box(const std::string& title, int w, int h, const std::string& extra = "")
{
    return "<smartcomponent title=\"" + title + "\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
           std::to_string(h) + "\"" + extra + "/>";
}

// A panel "L" holding the given children.
std::string Panel(int w, int h, const std::string& children)
{
    return "<smartcomponent title=\"L\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\">" + children + "</smartcomponent>";
}

// These elements only refer to components by title, and the order of the titles is the order along
// the layout's axis. As in Box, extra needs a leading space.
std::string Items(const std::vector<std::string>& titles, const std::string& extra = "")
{
    std::string text;
    for (const std::string& t : titles)
        text += "<smartcomponent title=\"" + t + "\"" + extra + "/>";
    return text;
}

// "y:h" of each component, vertical layouts; "x:w" for horizontal ones.
std::string Places(BuiltWidgets& w, const std::vector<std::string>& names, bool horizontal = false)
{
    std::string text;
    for (const std::string& n : names)
    {
        // The pointer is used without a check, so each name must belong to a component that was
        // built.
        const SmartComponent* c = w.Get<SmartComponent>(n);
        if (!text.empty())
            text += " ";
        text += horizontal ? std::to_string(c->getX()) + ":" + std::to_string(c->getWidth())
                           : std::to_string(c->getY()) + ":" + std::to_string(c->getHeight());
    }
    return text;
}

// Looks a slot up by name and calls it at once, on the caller's stack. K must be the type the slot
// was registered with: any_cast by value throws boost::bad_any_cast on another type. A missing
// slot fails the assertion, but ASSERT_TRUE only returns from Fire, so the calling test goes on.
template <SignalType K, typename... Args>
void Fire(Slots& target, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    ASSERT_TRUE(target.GetSlot(name, record)) << name;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
}

// A widget that answers a render scale of its own.
class ScaledBox : public SmartComponent
{
public:
    // The scale is handed in by the test, so the expected pixels do not depend on the display of
    // the machine that runs it.
    ScaledBox(const std::string& name, float scale) : SmartComponent(name), mScale(scale) {}
    float GetRenderScale() const override { return mScale; }
    float mScale;
};
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST(LayoutAction, SharesAndTheCarryFillTheLayoutExactly)
{
    // One row per set of declared heights, all laid out in the same 200 pixel panel. The expected
    // places show both where an item starts and how long it is, so a gap or an overlap of one
    // pixel fails the row.
    struct Case
    {
        const char* name;
        std::vector<int> heights;
        std::string places;
    };
    // With three equal items each share is 66.67. The first rounds to 67 and carries -0.33, the
    // second is 66.33 and gives 66, the third gets the 0.33 back and gives 67: 200 in all, where
    // plain rounding would give 201. In the last row the heights add up to 100, so each one
    // doubles.
    const Case cases[] = {
        {"in proportion to their lengths", {100, 100, 200}, "0:50 50:50 100:100"},
        {"thirds: the rounding carried on", {100, 100, 100}, "0:67 67:66 133:67"},
        {"room left over is shared too", {20, 30, 50}, "0:40 40:60 100:100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuiltWidgets w;
        ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, c.heights[0]) + Box("b", 100, c.heights[1]) +
                                                 Box("c", 100, c.heights[2])),
                          "<layout title=\"lay\" component=\"L\" fixed-height=\"1\">" + Items({"a", "b", "c"}) +
                              "</layout>"))
            << w.mBuilder.GetErrorText();
        EXPECT_EQ(Places(w, {"a", "b", "c"}), c.places);
        // The panel is the fixed side here: the items are stretched to it and it must not be
        // resized to fit them.
        EXPECT_EQ(w.Get<SmartComponent>("L")->getHeight(), 200);
        EXPECT_EQ(w.Get<SmartComponent>("b")->getWidth(), 100) << "the cross size is filled";
    }
}

TEST(LayoutAction, AHiddenItemTakesNoRoomAndGetsItBackWhenShown)
{
    // Three items of 100 in a fixed 200 start as thirds. Hiding the middle one leaves two equal
    // shares of 100, and showing it must bring back exactly the first result, so its length has to
    // survive being hidden.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 100) + Box("b", 100, 100) + Box("c", 100, 100)),
                      "<layout title=\"lay\" component=\"L\" fixed-height=\"1\">" + Items({"a", "b", "c"}) +
                          "</layout>"))
        << w.mBuilder.GetErrorText();
    auto* b = w.Get<SmartComponent>("b");
    // Only the component is touched and no slot is fired: the relayout comes from the layout
    // listening to its items' visibility, and it is finished before setVisible returns.
    b->setVisible(false);
    EXPECT_FALSE(b->isVisible());
    // a and c share the whole height; b sits where c starts.
    EXPECT_EQ(Places(w, {"a", "c"}), "0:100 100:100");
    EXPECT_EQ(b->getY(), 100);
    b->setVisible(true);
    // The same figures as a fresh build of three equal items, which shows that hiding and showing
    // leaves no rounding behind.
    EXPECT_EQ(Places(w, {"a", "b", "c"}), "0:67 67:66 133:67");
}

TEST(LayoutAction, AnUnfixedLayoutFitsItsComponentToTheVisibleItems)
{
    // Without a fixed size the roles are reversed: the items keep their own lengths and the panel
    // takes their sum. It is declared 200 wide on purpose, more than the items need, so the first
    // layout has to shrink it.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, Panel(200, 10, Box("a", 40, 30) + Box("b", 60, 20) + Box("c", 50, 25)),
                      "<layout title=\"lay\" component=\"L\" horizontal=\"1\">" + Items({"a", "b", "c"}) +
                          "</layout>"))
        << w.mBuilder.GetErrorText();
    auto* panel = w.Get<SmartComponent>("L");
    // Starts are running sums of the widths: 0, then 40, then 40 + 60 = 100. The end of the last
    // item, 100 + 50 = 150, becomes the panel's width.
    EXPECT_EQ(Places(w, {"a", "b", "c"}, true), "0:40 40:60 100:50");
    EXPECT_EQ(panel->getWidth(), 150);
    w.Get<SmartComponent>("b")->setVisible(false);
    EXPECT_EQ(Places(w, {"a", "c"}, true), "0:40 40:50");
    // The hidden item counts for nothing in the sum: 40 + 50 = 90.
    EXPECT_EQ(panel->getWidth(), 90);
    // An item grown by someone else pushes the next one and widens the panel.
    w.Get<SmartComponent>("a")->setSize(70, 30);
    EXPECT_EQ(Places(w, {"a", "c"}, true), "0:70 70:50");
    // 70 + 50 = 120, with b still hidden. The grown item keeps its new width, since there is no
    // fixed total to share out again.
    EXPECT_EQ(panel->getWidth(), 120);
}

// An item resized in a layout of fixed size whose other items have no length: the share of the
// others would divide by nothing (the total did not change); they keep their lengths instead.
TEST(LayoutAction, AnUnchangedTotalDividesByNothing)
{
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 200) + Box("b", 100, 10)),
                      "<layout title=\"lay\" component=\"L\" fixed-height=\"1\">" + Items({"a", "b"}) + "</layout>"))
        << w.mBuilder.GetErrorText();
    // Taking b down to no length gives a the whole 200. From here a is the only item with a
    // length, which is the state the next resize needs.
    w.Get<SmartComponent>("b")->setSize(100, 0);
    EXPECT_EQ(Places(w, {"a", "b"}), "0:200 200:0");
    // Asks a for 50 while the only other item has length 0. There is nobody to take the remaining
    // 150, so a is stretched back to 200.
    w.Get<SmartComponent>("a")->setSize(100, 50);
    EXPECT_EQ(Places(w, {"a", "b"}), "0:200 200:0") << "a fills the layout again, b keeps nothing";
    // The pixel positions alone would not be enough: a floating point division by zero raises no
    // error and leaves an infinity or NaN in the stored length, where the next relayout would pick
    // it up.
    for (const LayoutItem& item : dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"))->GetItems())
        EXPECT_TRUE(std::isfinite(item.mLength));
}

TEST(LayoutAction, FixedItemsTakeTheirDeclaredSizeUnlessNeverResized)
{
    // In a vertical layout fixed-height means the same as fixed-length, so a and b are both fixed
    // through different attributes. They differ in never-resize, which only b carries.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 40) + Box("b", 100, 40) + Box("c", 100, 100)),
                      "<layout title=\"lay\" component=\"L\" fixed-height=\"1\"><smartcomponent title=\"a\" "
                      "fixed-length=\"1\"/><smartcomponent title=\"b\" fixed-height=\"1\" never-resize=\"1\"/>"
                      "<smartcomponent title=\"c\"/></layout>"))
        << w.mBuilder.GetErrorText();
    // c is the one flexible item and gets what the fixed ones leave: 200 - 40 - 40 = 120.
    EXPECT_EQ(Places(w, {"a", "b", "c"}), "0:40 40:40 80:120");
    // b keeps its 70, so c shrinks to 200 - 40 - 70 = 90 and starts at 110.
    w.Get<SmartComponent>("b")->setSize(100, 70);
    EXPECT_EQ(Places(w, {"a", "b", "c"}), "0:40 40:70 110:90") << "never-resize keeps what it was given";
    // The same request on the item without never-resize: it is put back to 40 during the call, so
    // the size read afterwards is not the one just set.
    w.Get<SmartComponent>("a")->setSize(100, 70);
    EXPECT_EQ(w.Get<SmartComponent>("a")->getHeight(), 40) << "a fixed item goes back to its declared size";
    EXPECT_EQ(w.Get<SmartComponent>("b")->getHeight(), 70);
}

// Force-update lets a fixed item's new size count when the sizes are summed, but the relayout
// still gives it its declared size; only never-resize keeps the new size.
TEST(LayoutAction, AResizedFixedItemGoesBackToItsDeclaredSizeUnlessNeverResized)
{
    // The four rows are every combination of force-update and never-resize on a, with the rest of
    // the document unchanged. Any difference in the result therefore comes from these two flags.
    struct Case
    {
        const char* flags;
        std::string places; // a, b and c after a is set to 70 high
    };
    // Without never-resize the items end at 80 + 90 = 170, which leaves 30 of the 200 pixels
    // empty: a is back at 40 but c has already given up the space. With it, 70 + 40 + 90 fills the
    // layout. Force-update changes neither result.
    const Case cases[] = {
        {"", "0:40 40:40 80:90"},
        {"force-update=\"1\"", "0:40 40:40 80:90"},
        {"never-resize=\"1\"", "0:70 70:40 110:90"},
        {"force-update=\"1\" never-resize=\"1\"", "0:70 70:40 110:90"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        BuiltWidgets w;
        ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 40) + Box("b", 100, 40) + Box("c", 100, 100)),
                          "<layout title=\"lay\" component=\"L\" fixed-height=\"1\"><smartcomponent title=\"a\" "
                          "fixed-length=\"1\" " + std::string(c.flags) +
                              "/><smartcomponent title=\"b\" fixed-length=\"1\"/><smartcomponent title=\"c\"/>"
                              "</layout>"))
            << w.mBuilder.GetErrorText();
        // The starting point is the same for all rows: the flags must not matter until an item is
        // resized from outside.
        EXPECT_EQ(Places(w, {"a", "b", "c"}), "0:40 40:40 80:120");
        w.Get<SmartComponent>("a")->setSize(100, 70);
        // c gives up the 30 pixels a asked for, whether a keeps them or not.
        EXPECT_EQ(Places(w, {"a", "b", "c"}), c.places);
    }
}

// Scale and keep-ratio on a layout made by hand: the widgets answer a render scale of their own.
TEST(LayoutAction, MinimumLengthsScaleAndKeepRatioFollowsTheCrossSize)
{
    // The panel is a plain local here, with no builder behind it, so the test itself makes the
    // children, starts the layout and deletes the children at the end.
    SmartComponent panel("L");
    panel.setBounds(0, 0, 80, 200);
    auto make = [&](const std::string& name, float scale, int w, int h) {
        auto* c = new ScaledBox(name, scale);
        c->setBounds(0, 0, w, h);
        // The child has to be registered twice: addAndMakeVisible puts it in the JUCE component
        // tree without taking ownership, and AddSmartChild puts it in the panel's own list, the
        // one DeleteAllSmartChildren empties.
        panel.addAndMakeVisible(c);
        panel.AddSmartChild(c);
        return c;
    };
    ScaledBox* a = make("a", 1.5f, 80, 10);
    ScaledBox* b = make("b", 1.5f, 80, 100);
    ScaledBox* k = make("k", 1.0f, 40, 20);
    LayoutAttributes attributes;
    attributes.mLayoutComponent = &panel;
    // Matches the height given to the panel above, so the items are fitted into 200 pixels and the
    // panel does not follow them.
    attributes.mFixedHeight = 200;
    LayoutItem item;
    item.mComponent = a;
    // The minimum is written unscaled and is three times the item's own length of 10, so the
    // minimum decides the result and not the share.
    item.mMinLength = 30;
    item.mLength = 10;
    attributes.mItems.push_back(item);
    // The same variable is used for all three items, so it is reset first. Otherwise a's minimum
    // of 30 would be copied into b as well.
    item = LayoutItem{};
    item.mComponent = b;
    item.mLength = 100;
    attributes.mItems.push_back(item);
    item = LayoutItem{};
    item.mComponent = k;
    item.mKeepRatio = true;
    item.mLength = 20;
    attributes.mItems.push_back(item);
    {
        // Lives in an inner scope so that it is destroyed while its widgets still exist. The
        // resize after the scope then shows that it has stopped listening to them.
        Layout layout("lay", attributes);
        layout.UpdateLayout(true);
        // min 30 x 1.5: a is 45 high whatever its share; the carry makes b absorb the difference.
        EXPECT_EQ(a->getHeight(), 45);
        EXPECT_EQ(b->getY(), 45);
        // 40 x 20 filled to the panel's 80: twice as high.
        EXPECT_EQ(k->getHeight(), 40);
        EXPECT_EQ(k->getWidth(), 80);
        // k starts exactly where b ends, whatever height b was left with, so no gap opens between
        // a scaled minimum and a kept ratio.
        EXPECT_EQ(k->getY(), b->getBottom());
        // The stored length follows the ratio too: 20 x 80 / 40 = 40. Length and width are now
        // both the doubled ones, so the next relayout multiplies by 80 / 80. If only one of them
        // were updated, the item would double again each time.
        EXPECT_FLOAT_EQ(layout.GetItems()[2].mLength, 40.0f);
        // Filled once, the ratio holds at the next relayout.
        layout.UpdateLayout(true);
        EXPECT_EQ(k->getHeight(), 40);
    }
    // The layout gone, resizes reach no listener.
    a->setSize(80, 12);
    // A layout still listening would have put a back to its scaled minimum of 45.
    EXPECT_EQ(a->getHeight(), 12);
    // Frees the three widgets created with new in make. It comes after the last use of a, b and k,
    // which dangle from here on.
    panel.DeleteAllSmartChildren();
}

TEST(LayoutAction, ItemAttributesAndTheirPrecedence)
{
    // Reads the parsed limits from the layout's item instead of measuring widgets, so each row
    // tests the parsing alone. The layout is horizontal, since min-width is refused in a vertical
    // one.
    struct Case
    {
        const char* attributes;
        int minLength;
        int maxLength;
    };
    // Once max-length is present, min-width is ignored: the first row ends with 0 and the second
    // keeps its min-length of 10. Without max-length, min-width overrides min-length, so 30
    // replaces 10. The values are expressions cut to whole pixels: 7.9 x 2 = 15.8 gives 15.
    // INT_MAX stands for no maximum.
    const Case cases[] = {
        {R"(max-length="50" min-width="30")", 0, 50},
        {R"(min-length="10" max-length="50" min-width="30")", 10, 50},
        {R"(min-length="10" min-width="30")", 30, INT_MAX},
        {R"(min-length="7.9*2")", 15, INT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        ASSERT_TRUE(Build(w, Panel(200, 50, Box("a", 40, 50)),
                          std::string("<layout title=\"lay\" component=\"L\" horizontal=\"1\"><smartcomponent "
                                      "title=\"a\" ") +
                              c.attributes + "/></layout>"))
            << w.mBuilder.GetErrorText();
        auto* layout = dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"));
        ASSERT_NE(layout, nullptr);
        // Must be an ASSERT: the lines below index the first item and would read past the end of
        // an empty list.
        ASSERT_EQ(layout->GetItems().size(), 1u);
        EXPECT_EQ(layout->GetItems()[0].mMinLength, c.minLength);
        EXPECT_EQ(layout->GetItems()[0].mMaxLength, c.maxLength);
    }
}

TEST(LayoutAction, BuildErrors)
{
    // "outside" is a sibling of the panel and not its child. It exists in the document, so the
    // error about it can only come from the rule that items are direct children.
    const std::string panel = Panel(100, 200, Box("a", 100, 50) + Box("b", 100, 50)) + Box("outside", 10, 10);
    struct Case
    {
        std::string action;
        std::string error;
    };
    // The texts are compared whole, so their exact spacing counts, such as the two blanks in
    // "Layout item  a". The axis rules come in pairs, one per direction, because the attribute
    // accepted in one direction is the one refused in the other. The last row is the counterpart
    // that must build, so a valid fit-to-screen is shown to be accepted.
    const Case cases[] = {
        {R"(<layout title="lay" component="M"/>)", "The layout component M has not been found."},
        {R"(<layout title="lay" component="L" tabbed-group="tg"/>)",
         "The tabbed group tg of the layout has not been found."},
        {R"(<layout title="lay" component="L"><button title="a"/></layout>)", "[LAYOUT] Unknown node button"},
        {R"(<layout title="lay" component="L"><smartcomponent/></layout>)", "Attribute (title) required not defined"},
        {R"(<layout title="lay" component="L"><smartcomponent title="outside"/></layout>)",
         "The layout child component outside has not been found. Must be a DIRECT child of layout component L"},
        {R"(<layout title="lay" component="L"><smartcomponent title="a" fixed-width="1"/></layout>)",
         "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of fixed-width "
         "or fixed-height."},
        {R"(<layout title="lay" component="L" horizontal="1"><smartcomponent title="a" fixed-height="1"/></layout>)",
         "Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length instead of "
         "fixed-width or fixed-height."},
        {R"(<layout title="lay" component="L"><smartcomponent title="a" min-width="3"/></layout>)",
         "Can't have items with min-width in a vertical layout. Prefer to use min-length instead of min-width or "
         "min-height."},
        {R"(<layout title="lay" component="L" horizontal="1"><smartcomponent title="a" min-height="3"/></layout>)",
         "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of min-width or "
         "min-height."},
        {R"(<layout title="lay" component="L"><smartcomponent title="a" keep-ratio="1" min-length="2"/></layout>)",
         "Layout item  a: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        {R"(<layout title="lay" component="L"><smartcomponent title="a" keep-ratio="1" fixed-length="1"/></layout>)",
         "Layout item  a: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        {R"(<layout title="lay" component="L"><smartcomponent title="a" min-length="3x"/></layout>)",
         "Unknown character in expression 3x"},
        {R"(<layout title="lay" component="L" listen-comps="yes"/>)",
         "Invalid argument for attribute listen-comps in node layout: required 0 or 1 instead of : yes"},
        {R"(<layout title="lay" component="L" fit-to-screen="2"/>)",
         "Invalid argument for attribute fit-to-screen in node layout: required 0 or 1 instead of : 2"},
        {R"(<layout title="lay" component="L" fit-to-screen="1"><smartcomponent title="a"/></layout>)", "built"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildError(panel, c.action), c.error) << c.action;
}

TEST(LayoutAction, FitToScreenChangesNothingAndIgnoreIfHostedLeavesEverythingAlone)
{
    // Both halves use two items of 100 in a panel of 200. They already fit exactly, so the layout
    // can be seen at work only by b moving from 0 to 100.
    const std::string panel = Panel(100, 200, Box("a", 100, 100) + Box("b", 100, 100));
    std::string places[2];
    for (const char* flag : {"0", "1"})
    {
        BuiltWidgets w;
        ASSERT_TRUE(Build(w, panel,
                          std::string("<layout title=\"lay\" component=\"L\" fixed-height=\"1\" fit-to-screen=\"") +
                              flag + "\">" + Items({"a", "b"}) + "</layout>"));
        // The flag's digit doubles as the index: "0" fills places[0] and "1" fills places[1].
        places[flag[0] - '0'] = Places(w, {"a", "b"});
        EXPECT_EQ(dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"))->IsFitToScreen(), flag[0] == '1');
    }
    EXPECT_EQ(places[0], "0:100 100:100");
    EXPECT_EQ(places[1], places[0]);

    for (const bool hosted : {false, true})
    {
        SCOPED_TRACE(hosted);
        BuiltWidgets w;
        // Has to be set before Build, because the action decides while it is being read whether it
        // takes its items.
        w.mBuilder.mContext.mHosted = hosted;
        ASSERT_TRUE(Build(w, panel,
                          "<layout title=\"lay\" component=\"L\" ignore-if-hosted=\"1\" fixed-height=\"1\">" +
                              Items({"a", "b"}) + "</layout>"))
            << w.mBuilder.GetErrorText();
        auto* layout = dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"));
        ASSERT_NE(layout, nullptr) << "built in both cases";
        // A hosted layout still exists under its title, so other code can look it up and fire its
        // slots. It simply holds no items, and that is why its relayouts move nothing.
        EXPECT_EQ(layout->GetItems().size(), hosted ? 0u : 2u);
        // Hosted, b stays at the y of 0 it was declared with. Otherwise it is stacked below a.
        EXPECT_EQ(Places(w, {"a", "b"}), hosted ? "0:100 0:100" : "0:100 100:100");
        // The panel grows by half, 200 to 300, so an item of 100 becomes 150 in both cases. Only
        // the y of b tells whether the layout took part.
        w.Get<SmartComponent>("L")->setSize(100, 300);
        // Fired as well as the resize, so that the explicit slot is covered too: on a hosted
        // layout it must also change nothing.
        Fire<e_void_void>(*layout, "resizelayout");
        // Hosted, only the panel's own child layout scales them: nothing is stacked.
        EXPECT_EQ(Places(w, {"a", "b"}), hosted ? "0:150 0:150" : "0:150 150:150");
    }
}

// The builder keeps the "layout" and "animated-layout" actions in a list of their own, in the
// order they stand; a component animator, a layout too, is not among them.
TEST(LayoutAction, TheBuilderListsItsLayoutsAndAnimatedLayouts)
{
    // The animator stands between the two others in the document. A list that wrongly took it in
    // would differ in length, and one that was reordered would differ in its first entry.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 100) + Box("b", 100, 100)),
                      "<animated-layout title=\"glide\" component=\"L\">" + Items({"a"}) + "</animated-layout>"
                      "<component-animator title=\"anim\" component=\"L\">" + Items({"b"}) + "</component-animator>"
                      "<layout title=\"lay\" component=\"L\">" + Items({"a", "b"}) + "</layout>"))
        << w.mBuilder.GetErrorText();
    // Compares the pointers themselves: the list must hold the same objects that GetAction
    // returns, in document order.
    const std::vector<ISmartComponentListener*> expected = {w.mBuilder.GetAction("glide"), w.mBuilder.GetAction("lay")};
    EXPECT_EQ(w.mBuilder.GetLayoutActions(), expected);
    // Shows that the animator was really built, so its absence from the list is a choice and not a
    // failed lookup.
    EXPECT_NE(w.mBuilder.GetAction("anim"), nullptr);
}

TEST(LayoutAction, ALinkedTabbedGroupRelaysOutOnEveryPageChange)
{
    // The group shows one page at a time and the layout stacks whatever is visible, with the
    // common tail below. The panel is declared only 10 high, so its height after the build must
    // come from the layout.
    BuiltWidgets w;
    // The buttons stand outside the 100 pixel wide panel and are not items, so they take no part
    // in the sums below.
    const std::string widgets = "<button title=\"b0\" x=\"200\" y=\"0\" w=\"40\" h=\"20\"/>"
                                "<button title=\"b1\" x=\"250\" y=\"0\" w=\"40\" h=\"20\"/>" +
                                Panel(100, 10, Box("p0", 100, 50) + Box("p1", 100, 80) + Box("tail", 100, 30));
    ASSERT_TRUE(Build(w, widgets,
                      "<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\"/>"
                      "<controller control=\"b1\" component=\"p1\"/></tabbed_group>"
                      "<layout title=\"lay\" component=\"L\" tabbed-group=\"tg\">" +
                          Items({"p0", "p1", "tail"}) + "</layout>"))
        << w.mBuilder.GetErrorText();
    auto* panel = w.Get<SmartComponent>("L");
    EXPECT_EQ(Places(w, {"p0", "tail"}), "0:50 50:30");
    // The first page is active after the build: 50 + 30 = 80, with p1 hidden and not counted.
    EXPECT_EQ(panel->getHeight(), 80);
    // GetAction returns the listener interface, while slots are reached through Slots, so a
    // dynamic_cast is needed to cross from one base to the other.
    auto* group = dynamic_cast<Slots*>(w.mBuilder.GetAction("tg"));
    ASSERT_NE(group, nullptr);
    Fire<e_void_int>(*group, "SetActive", 1);
    EXPECT_FALSE(w.Get<SmartComponent>("p0")->isVisible());
    EXPECT_EQ(Places(w, {"p1", "tail"}), "0:80 80:30");
    // The second page is taller, so the tail moves down to 80 and the panel grows to 80 + 30 =
    // 110.
    EXPECT_EQ(panel->getHeight(), 110);
    Fire<e_void_int>(*group, "SetActive", 0);
    EXPECT_EQ(Places(w, {"p0", "tail"}), "0:50 50:30");
    EXPECT_EQ(panel->getHeight(), 80);

    // An index that names no item is refused; any valid one relayouts all.
    auto* layout = dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"));
    // Puts the tail out of place on purpose. Moving an item does not set off a relayout, so the 5
    // stays until a valid index arrives and shows whether one has run.
    w.Get<SmartComponent>("tail")->setTopLeftPosition(0, 5);
    Fire<e_void_int>(*layout, "resize-end", 99);
    Fire<e_void_int>(*layout, "resize-end", -1);
    EXPECT_EQ(w.Get<SmartComponent>("tail")->getY(), 5);
    // Index 0 names p0, yet it is the tail that returns to 50: the index is only checked, and the
    // relayout covers all items.
    Fire<e_void_int>(*layout, "resize-end", 0);
    EXPECT_EQ(w.Get<SmartComponent>("tail")->getY(), 50);
}

TEST(LayoutAction, SnapshotsBeforeAndAfterHidingAndAfterARootResize)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    const char* colours[] = {"0xFF3070C0", "0xFF40A060", "0xFFC05030"};
    std::string items;
    for (int i = 0; i < 3; ++i)
        items += "<label title=\"i" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" bg-color=\"" +
                 colours[i] + "\" text=\"Item " + std::to_string(i) + "\" text-color=\"0xFFFFFFFF\"/>";
    // This layout names no component, so it arranges the direct children of the root and takes the
    // root's 300 pixels as its fixed height.
    ASSERT_TRUE(Build(w, items,
                      "<layout title=\"lay\" fixed-height=\"1\"><smartcomponent title=\"i0\"/><smartcomponent "
                      "title=\"i1\"/><smartcomponent title=\"i2\"/></layout>"))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    const auto snap = [&](const char* name) {
        SolvaneTest::SaveSnapshot(w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds()), name);
    };
    // Checked before the picture is taken, and again after each change, so a wrong layout is
    // reported as numbers and not only seen in an image.
    EXPECT_EQ(Places(w, {"i0", "i1", "i2"}), "0:100 100:100 200:100");
    snap("LayoutThreeItems.png");
    w.Get<SmartComponent>("i1")->setVisible(false);
    // Two visible items share 300, so each gets 150.
    EXPECT_EQ(Places(w, {"i0", "i2"}), "0:150 150:150");
    snap("LayoutMiddleHidden.png");
    // Resizing the root is enough to relayout its items: 400 / 2 = 200 each. The hidden label
    // still takes no share.
    w.mRoot.setSize(400, 400);
    EXPECT_EQ(Places(w, {"i0", "i2"}), "0:200 200:200");
    snap("LayoutRootResized.png");
}

// ---------------------------------------------------------------------------------------------
// Positionner

namespace
{
// The parent is 600 x 200, so PW/2 is 300 and PH/4 is 50. The declared positions of c and d differ
// from every position the layouts give, so it shows at once whether a layout has been applied.
const char* kPositionned = R"(<smartcomponent title="P" x="0" y="0" w="600" h="200">)"
                           R"(<smartcomponent title="c" x="10" y="10" w="50" h="20"/>)"
                           R"(<smartcomponent title="d" x="20" y="20" w="50" h="20"/></smartcomponent>)";

// Defines two named arrangements. "half" places c and hides d, while "left" mentions only c. The
// items under layouts make the numbered list: an index counts those items, not the definitions, so
// one arrangement can appear under several numbers. The attributes text must begin with a space.
std::string Positionner2(const std::string& attributes, const std::string& items)
{
    return "<positionner title=\"pos\" parent=\"P\"" + attributes +
           "><layout name=\"half\"><component name=\"c\" x=\"PW/2\" y=\"PH/4\"/><component name=\"d\" x=\"0\" "
           "y=\"0\" hide=\"1\"/></layout><layout name=\"left\"><component name=\"c\" x=\"0\" y=\"0\"/></layout>"
           "<layouts>" +
           items + "</layouts></positionner>";
}

// Adds a discrete parameter "Mode" with the given number of named values, and "Cutoff", which has
// none and so is not discrete. It must run before Build, which looks the parameters up by name.
// The value is normalised: with three values, 1.0 is index 2.
void AddMode(BuiltWidgets& w, int values, float value)
{
    SolvaneTest::FakeParam mode(value, values);
    for (int i = 0; i < values; ++i)
        mode.mValueNames.push_back("V" + std::to_string(i));
    w.mGenerator.mParams[5] = mode;
    w.mBuilder.mParamNames = {{"Mode", 5}, {"Cutoff", 6}};
    w.mGenerator.mParams[6] = SolvaneTest::FakeParam(0.5f, 0);
}
}

TEST(PositionnerAction, LayoutsAreFractionsOfTheParentAndFollowItsSize)
{
    BuiltWidgets w;
    // Indices 0 and 2 both name "half", so the last index of the list is valid and gives the same
    // places as the first.
    ASSERT_TRUE(Build(w, kPositionned, Positionner2("", R"(<item name="half"/><item name="left"/><item name="half"/>)")))
        << w.mBuilder.GetErrorText();
    auto* pos = dynamic_cast<Positionner*>(w.mBuilder.GetAction("pos"));
    ASSERT_NE(pos, nullptr);
    auto* c = w.Get<SmartComponent>("c");
    auto* d = w.Get<SmartComponent>("d");
    EXPECT_EQ(c->getPosition(), juce::Point<int>(10, 10)) << "nothing happens before a layout is used";
    Fire<e_void_int>(*pos, "UseLayout", 0);
    // PW/2 = 300 and PH/4 = 50 with the parent at 600 x 200.
    EXPECT_EQ(c->getPosition(), juce::Point<int>(300, 50));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(c->getWidth(), 50) << "the size stays";
    // A layout without d leaves it as it is; the same layout under two numbers.
    Fire<e_void_int>(*pos, "UseLayout", 1);
    EXPECT_EQ(c->getPosition(), juce::Point<int>(0, 0));
    EXPECT_FALSE(d->isVisible());
    // The 0,0 was given by "half" in the call before. "left" has no entry for d, so neither its
    // place nor its hiding is undone.
    EXPECT_EQ(d->getPosition(), juce::Point<int>(0, 0));
    // Outside the list: nothing.
    for (const int i : {-1, 3})
    {
        Fire<e_void_int>(*pos, "UseLayout", i);
        EXPECT_EQ(c->getPosition(), juce::Point<int>(0, 0)) << i;
    }
    // The positions were kept as fractions when the document was read: 300 / 600 = 0.5 and 50 /
    // 200 = 0.25. Applied to 800 x 400 they give 400 and 100.
    w.Get<SmartComponent>("P")->setSize(800, 400);
    Fire<e_void_int>(*pos, "UseLayout", 2);
    EXPECT_EQ(c->getPosition(), juce::Point<int>(400, 100)) << "PW/2 of 600 is half of 800";
    // A second call gives the same place, because it starts from the parent's size and not from
    // where c stands.
    Fire<e_void_int>(*pos, "UseLayout", 2);
    EXPECT_EQ(c->getPosition(), juce::Point<int>(400, 100));
    // PW and PH stay set for later expressions.
    EXPECT_EQ(w.mBuilder.mContext.mNumericConstants["PW"], 600.0);
}

// A parent without a width (or height) when the document is read gives no fraction to apply:
// that coordinate stays as it is, rather than a division by nothing.
TEST(PositionnerAction, AParentOfNoSizeKeepsThatCoordinate)
{
    // Built without any action, because the parent must first be changed by hand. The action is
    // then created straight from a parsed node.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, R"(<smartcomponent title="P" x="0" y="0" w="10" h="200">)"
                         R"(<smartcomponent title="c" x="0" y="10" w="5" h="20"/></smartcomponent>)",
                      ""))
        << w.mBuilder.GetErrorText();
    // A document cannot declare a parent of no width: it is made so before the action is read.
    w.Get<SmartComponent>("P")->setSize(0, 200);
    // rapidxml parses in place: it writes into this buffer and its nodes point into it. So the
    // text cannot be const, and it has to live longer than the document.
    std::string text = R"(<positionner title="pos" parent="P"><layout name="a"><component name="c" x="30" y="100"/>)"
                       R"(</layout><layouts><item name="a"/></layouts></positionner>)";
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    const std::string element = "positionner";
    const std::string title = "pos";
    // Calls the factory directly, with the same context and builder a document would use. The
    // action is owned here and declared after w, so it is destroyed before the widgets it refers
    // to.
    const std::unique_ptr<ISmartComponentListener> action = Positionner::Create(
        ActionRequest{document.first_node(), element, title, w.mBuilder.mContext, w.mBuilder});
    auto* pos = dynamic_cast<Positionner*>(action.get());
    ASSERT_NE(pos, nullptr);
    // With a width of 0 there is nothing to divide 30 by, so the x ratio stays empty instead of
    // holding an infinity. The height of 200 does give a ratio for y: 100 / 200 = 0.5.
    EXPECT_FALSE(pos->GetLayouts()[0].mItems[0].mXRatio.has_value());
    auto* c = w.Get<SmartComponent>("c");
    w.Get<SmartComponent>("P")->setSize(600, 400);
    // Set after the parent's resize, so that both outcomes can be told apart: x must stay at 7,
    // and y must go from 0 to 0.5 x 400 = 200. The parent has a width again by now, but the
    // missing ratio is not made up later.
    c->setTopLeftPosition(7, 0);
    Fire<e_void_int>(*pos, "UseLayout", 0);
    EXPECT_EQ(c->getPosition(), juce::Point<int>(7, 200));
}

TEST(PositionnerAction, AParameterChoosesTheLayoutAndResizesApplyItAgain)
{
    BuiltWidgets w;
    // Must come before Build, which needs "Mode" to resolve the param attribute. The value 1.0
    // selects the last of three items, so an index stuck at 0 would show.
    AddMode(w, 3, 1.0f);
    ASSERT_TRUE(Build(w, kPositionned,
                      Positionner2(" param=\"Mode\"",
                                   R"(<item name="left"/><item name="left"/><item name="half"/>)")))
        << w.mBuilder.GetErrorText();
    auto* pos = dynamic_cast<PositionnerControlled*>(w.mBuilder.GetAction("pos"));
    ASSERT_NE(pos, nullptr);
    auto* c = w.Get<SmartComponent>("c");
    // Unlike the plain positionner, this one acts without being asked: it reads the parameter once
    // the GUI is loaded and places the widgets.
    EXPECT_EQ(c->getPosition(), juce::Point<int>(300, 50)) << "applied once loaded: value 1.0 is layout 2";
    // Changing the model's value moves nothing by itself. The view follows when
    // UpdateViewFromModel is called with the parameter's number, and 0.0 then selects item 0,
    // "left".
    w.mGenerator.mParams[5].mValue = 0.0f;
    pos->UpdateViewFromModel(5);
    EXPECT_EQ(c->getPosition(), juce::Point<int>(0, 0));
    w.mGenerator.mParams[5].mValue = 1.0f;
    pos->UpdateViewFromModel(5);
    w.Get<SmartComponent>("P")->setSize(800, 400);
    EXPECT_EQ(c->getPosition(), juce::Point<int>(400, 100)) << "the parent's resize applies the layout again";
    // With a parameter in charge, a slot that chose another layout would make the view disagree
    // with the model.
    SignalSlotRecord record;
    EXPECT_FALSE(pos->GetSlot("UseLayout", record)) << "no slot on the parameter-bound one";
}

TEST(PositionnerAction, BuildErrors)
{
    // A complete, valid definition shared by the rows. Pasting it twice is what makes the
    // duplicate name.
    const std::string layouts = R"(<layout name="a"><component name="c" x="1" y="2"/></layout>)";
    struct Case
    {
        std::string action;
        std::string error;
    };
    // The layouts node is required even when it would be empty, and several rows contain an empty
    // one so that they fail for their own reason and not for its absence. With a parameter, the
    // list must have one item per value: "Mode" has three, so two items are refused and the last
    // row, with three, builds.
    const Case cases[] = {
        {R"(<positionner title="pos"><layouts/></positionner>)", "Attribute (parent) required not defined"},
        {R"(<positionner title="pos" parent="Q"><layouts/></positionner>)", "pos: Component Q not found."},
        {R"(<positionner title="pos" parent="P">)" + layouts + layouts + "<layouts/></positionner>",
         "[Positionner] pos - layout a already found"},
        {R"(<positionner title="pos" parent="P"><layout name="a"><component name="c" x="1" y="2"/>)"
         R"(<component name="c" x="1" y="2"/></layout><layouts/></positionner>)",
         "[Positionner] pos - layout a - component c already found"},
        {R"(<positionner title="pos" parent="P"><layout name="a"><component name="e" x="1" y="2"/></layout>)"
         "<layouts/></positionner>",
         "Component e not found for Positionner pos"},
        {R"(<positionner title="pos" parent="P"><layout name="a"><component name="c" y="2"/></layout>)"
         "<layouts/></positionner>",
         "Attribute (x) required not defined"},
        {R"(<positionner title="pos" parent="P"><layout name="a"><component name="c" x="1" y="2x"/></layout>)"
         "<layouts/></positionner>",
         "Unknown character in expression 2x"},
        {R"(<positionner title="pos" parent="P"><layout><component name="c" x="1" y="2"/></layout>)"
         "<layouts/></positionner>",
         "Attribute (name) required not defined"},
        {R"(<positionner title="pos" parent="P">)" + layouts + "</positionner>", "Node (layouts) required not defined "},
        {R"(<positionner title="pos" parent="P">)" + layouts + R"(<layouts><item name="b"/></layouts></positionner>)",
         "[Positionner] pos - layout b not found"},
        {R"(<positionner title="pos" parent="P" param="Cutoff">)" + layouts +
             R"(<layouts><item name="a"/></layouts></positionner>)",
         "[Positionner] pos : associated parameter should be discrete"},
        {R"(<positionner title="pos" parent="P" param="Mode">)" + layouts +
             R"(<layouts><item name="a"/><item name="a"/></layouts></positionner>)",
         "[Positionner] pos : expected 3 layouts children"},
        {R"(<positionner title="pos" parent="P" param="Mode">)" + layouts +
             R"(<layouts><item name="a"/><item name="a"/><item name="a"/></layouts></positionner>)",
         "built"},
    };
    for (const Case& c : cases)
    {
        // The steps of BuildError are repeated here because the parameters must be added between
        // making the widgets and building.
        BuiltWidgets w;
        AddMode(w, 3, 0.0f);
        std::string error = "built";
        if (!Build(w, kPositionned, c.action))
            error = SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
        EXPECT_EQ(error, c.error) << c.action;
    }
}

// ---------------------------------------------------------------------------------------------
// Relative positionner

namespace
{
// The reference spans x 100 to 400 and y 200 to 250, and "other" ends at x 60. The expected places
// below are worked out from these edges. "tall" is like "moved" but has an odd height, so half of
// it is not a whole number of pixels.
const char* kReferences = R"(<smartcomponent title="ref" x="100" y="200" w="300" h="50"/>)"
                          R"(<smartcomponent title="other" x="0" y="20" w="60" h="30"/>)"
                          R"(<smartcomponent title="cond" x="0" y="0" w="5" h="5"/>)"
                          R"(<smartcomponent title="moved" x="7" y="9" w="300" h="40"/>)"
                          R"(<smartcomponent title="tall" x="7" y="9" w="300" h="41"/>)";
}

TEST(RelativePositionnerAction, SidesOffsetsAndAdaptedSize)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
    };
    // The offset is a fraction of the moved component's own length along the direction. Bottom:
    // 250 + 0.25 x 40 = 260. Top: 200 - 40 + 10 = 170, which is also the result when no direction
    // is given. Right: 400 + 0.1 x 300 = 430. adapt_size takes the other axis from the reference,
    // position and size, and without it the x of 7 stays.
    const Case cases[] = {
        {R"(comp="moved" reference_comp="ref" direction="bottom" offset="0.25")", {7, 260, 300, 40}},
        {R"(comp="moved" reference_comp="ref" direction="top" offset="0.25")", {7, 170, 300, 40}},
        {R"(comp="moved" reference_comp="ref" offset="0.25")", {7, 170, 300, 40}},
        {R"(comp="moved" reference_comp="ref" direction="left" adapt_size="1")", {-200, 200, 300, 50}},
        {R"(comp="moved" reference_comp="ref" direction="right" offset="0.1" adapt_size="1")", {430, 200, 300, 50}},
        {R"(comp="moved" reference_comp="ref" direction="bottom" adapt_size="1")", {100, 250, 300, 40}},
        // nearest(41 x -0.5) = floor(-20.5 + 0.5) = -20.
        {R"(comp="tall" reference_comp="ref" direction="bottom" offset="-0.5")", {7, 230, 300, 41}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        ASSERT_TRUE(Build(w, kReferences, std::string("<relative-positionner title=\"rp\" ") + c.attributes + "/>"))
            << w.mBuilder.GetErrorText();
        // The component to measure is read from the attributes, so a row needs no extra field for
        // it.
        const std::string name = std::string(c.attributes).find("tall") != std::string::npos ? "tall" : "moved";
        EXPECT_EQ(w.Get<SmartComponent>(name)->getBounds(), c.bounds) << "placed once the GUI is loaded";
    }
}

TEST(RelativePositionnerAction, VisibilityFollowsTheReferenceAndMovesFollowIt)
{
    // The rule leaves out adapt_visibility, so this part also fixes its default: on.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, kReferences,
                      R"(<relative-positionner title="rp" comp="moved" reference_comp="ref" direction="bottom"/>)"));
    auto* ref = w.Get<SmartComponent>("ref");
    auto* moved = w.Get<SmartComponent>("moved");
    EXPECT_EQ(moved->getY(), 250);
    ref->setVisible(false);
    EXPECT_FALSE(moved->isVisible());
    // Moved while hidden, so the new place must be caught up when the reference is shown again:
    // 100 + 50 = 150.
    ref->setTopLeftPosition(100, 100);
    EXPECT_EQ(moved->getY(), 250) << "a hidden component is not moved";
    ref->setVisible(true);
    EXPECT_TRUE(moved->isVisible());
    EXPECT_EQ(moved->getY(), 150) << "shown again and placed again";
    ref->setSize(300, 80);
    // Resizing counts as well as moving: the lower edge is now 100 + 80 = 180.
    EXPECT_EQ(moved->getY(), 180);

    // With adapt_visibility off, the component's own visibility is left alone.
    BuiltWidgets v;
    ASSERT_TRUE(Build(v, kReferences,
                      R"(<relative-positionner title="rp" comp="moved" reference_comp="ref" direction="bottom" )"
                      R"(adapt_visibility="0"/>)"));
    v.Get<SmartComponent>("ref")->setVisible(false);
    EXPECT_TRUE(v.Get<SmartComponent>("moved")->isVisible());
}

TEST(RelativePositionnerAction, TheFirstRuleWhoseConditionIsVisibleWins)
{
    // Rules are tried in order. The first depends on "cond" being visible and the second has no
    // condition, so it applies whenever the first does not.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, std::string(kReferences),
                      R"(<relative-positionner title="rp" comp="moved">)"
                      R"(<condition reference_comp="ref" if_comp="cond" direction="bottom"/>)"
                      R"(<condition reference_comp="other" direction="right"/></relative-positionner>)"))
        << w.mBuilder.GetErrorText();
    auto* moved = w.Get<SmartComponent>("moved");
    auto* cond = w.Get<SmartComponent>("cond");
    EXPECT_EQ(moved->getPosition(), juce::Point<int>(7, 250)) << "cond is visible: the first rule";
    cond->setVisible(false);
    // The second rule puts the left edge at the right edge of "other", 0 + 60 = 60. It sets x
    // only, so the y of 250 from the first rule remains.
    EXPECT_EQ(moved->getPosition(), juce::Point<int>(60, 250)) << "the second rule, on cond's notification";
    cond->setVisible(true);
    // The first rule is in force again but sets only y, so x keeps the 60 the other rule gave it.
    // Changing rules does not restore the declared position.
    EXPECT_EQ(moved->getPosition(), juce::Point<int>(60, 250));
    EXPECT_EQ(moved->getY(), 250) << "back to the first rule";
    // Its right edge is now 10 + 60 = 70. If the second rule were still followed, x would change
    // here.
    w.Get<SmartComponent>("other")->setTopLeftPosition(10, 0);
    EXPECT_EQ(moved->getPosition(), juce::Point<int>(60, 250)) << "the second rule no longer applies";
    cond->setVisible(false);
    // The move of "other" takes effect only now, when its rule applies again: x is 70.
    EXPECT_EQ(moved->getPosition(), juce::Point<int>(70, 250));
}

TEST(RelativePositionnerAction, BuildErrors)
{
    struct Case
    {
        const char* action;
        const char* error;
    };
    // A rule can be written on the node itself or as condition children, and the missing reference
    // is refused in both forms. Directions are case sensitive: "Top" is unknown while "top" is
    // accepted.
    const Case cases[] = {
        {R"(<relative-positionner title="rp" reference_comp="ref"/>)", "Attribute (comp) required not defined"},
        {R"(<relative-positionner title="rp" comp="nope" reference_comp="ref"/>)",
         "Component nope not found for Positionner rp"},
        {R"(<relative-positionner title="rp" comp="moved" reference_comp="nope"/>)",
         "Component nope not found for Positionner rp"},
        {R"(<relative-positionner title="rp" comp="moved" reference_comp="ref" if_comp="nope"/>)",
         "Component nope not found for Positionner rp"},
        {R"(<relative-positionner title="rp" comp="moved" reference_comp="ref" direction="Top"/>)",
         "Direction Top unknown for Positionner rp"},
        {R"(<relative-positionner title="rp" comp="moved" direction="top"/>)",
         "reference_comp is mandatory for repositionner rp"},
        // A rule with nothing to be placed against is refused too, never read later.
        {R"(<relative-positionner title="rp" comp="moved"/>)", "reference_comp is mandatory for repositionner rp"},
        {R"(<relative-positionner title="rp" comp="moved"><condition offset="1"/></relative-positionner>)",
         "reference_comp is mandatory for repositionner rp"},
        {R"(<relative-positionner title="rp" comp="moved" reference_comp="ref" adapt_size="yes"/>)",
         "Invalid argument for attribute adapt_size in node relative-positionner: required 0 or 1 instead of : yes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildError(kReferences, c.action), c.error) << c.action;
}

// ---------------------------------------------------------------------------------------------
// Teardown

// The editor's widgets deleted while layouts and positioners still listen: every later call
// finds nothing to touch (AddressSanitizer would see a use after free).
TEST(PlacingActionsTeardown, WidgetsDeletedFirstAreNeverTouchedAgain)
{
    BuiltWidgets w;
    // One document holds all three kinds of action. Their widgets share one root, so every title
    // has to be different.
    ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 100) + Box("b", 100, 100)) + kPositionned + kReferences,
                      "<layout title=\"lay\" component=\"L\">" + Items({"a", "b"}) + "</layout>" +
                          Positionner2("", R"(<item name="half"/>)") +
                          R"(<relative-positionner title="rp" comp="moved" reference_comp="ref"/>)"))
        << w.mBuilder.GetErrorText();
    // The pointers are taken before the widgets go, and stay valid because the builder keeps the
    // actions alive.
    auto* layout = dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"));
    auto* pos = dynamic_cast<Positionner*>(w.mBuilder.GetAction("pos"));
    auto* rp = dynamic_cast<RelativePositionner*>(w.mBuilder.GetAction("rp"));
    ASSERT_TRUE(layout && pos && rp);
    // Deletes every widget the actions refer to. Each action has to drop its pointers during this
    // call, since the checks that follow look at them straight afterwards.
    w.mRoot.DeleteAllSmartChildren();
    EXPECT_TRUE(layout->GetItems().empty());
    EXPECT_EQ(layout->GetLayoutComponent(), nullptr);
    EXPECT_EQ(pos->GetParent(), nullptr);
    EXPECT_TRUE(rp->IsInert());
    // Each public way in is called once on the emptied actions. Index 0 was valid for both lists
    // before the deletion, so it is not turned away just for being a bad number.
    Fire<e_void_void>(*layout, "resizelayout");
    Fire<e_void_int>(*layout, "resize-end", 0);
    layout->UpdateLayout(true);
    Fire<e_void_int>(*pos, "UseLayout", 0);
    Fire<e_void_void>(*rp, "reposition");
}

// The actions deleted first: the widgets no longer call them.
TEST(PlacingActionsTeardown, ActionsDeletedFirstLeaveNoListenerBehind)
{
    // Built with no actions at all, so the two made by hand below are the only placing actions
    // these widgets know.
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, Panel(100, 200, Box("a", 100, 100) + Box("b", 100, 100)) + kReferences, ""));
    auto* panel = w.Get<SmartComponent>("L");
    auto* a = w.Get<SmartComponent>("a");
    auto* ref = w.Get<SmartComponent>("ref");
    {
        // The scope sets the order: the positionner and the layout are destroyed at its end, while
        // the widgets live on in w.
        LayoutAttributes attributes;
        attributes.mLayoutComponent = panel;
        for (const char* n : {"a", "b"})
        {
            LayoutItem item;
            item.mComponent = w.Get<SmartComponent>(n);
            attributes.mItems.push_back(item);
        }
        Layout layout("lay", attributes);
        RelativePositionner::Rule rule;
        rule.mReference = ref;
        RelativePositionner rp("rp", w.Get<SmartComponent>("moved"), {rule});
        // No builder knows this layout, so the call made after loading has to be made here. The
        // positionner needs no such call to be found listening below.
        layout.onAllGUILoaded();
        // Without these two checks the test could pass for the wrong reason: actions that had
        // never listened would leave no listener behind either.
        EXPECT_TRUE(a->HasListener(&layout));
        EXPECT_TRUE(ref->HasListener(&rp));
    }
    // Resizes, hides and moves the widgets the actions were listening to. A listener left
    // registered would be called through a pointer to a destroyed local.
    a->setSize(100, 30);
    a->setVisible(false);
    panel->setSize(100, 300);
    ref->setVisible(false);
    ref->setTopLeftPosition(0, 0);
    EXPECT_TRUE(w.Get<SmartComponent>("moved")->isVisible()) << "nobody follows the reference any more";
}
