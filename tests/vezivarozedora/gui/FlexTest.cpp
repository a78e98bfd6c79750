// The flex container: where its children land for rows and columns (growth factors, margins,
// alignment, wrapping, hidden children, render scale), how it reads its XML element, how it
// fits its own length to the content, at once or eased over an injected clock.
#include "vezivarozedora/src/widgets/Flex.h"

#include "DrawableTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::MessageOf;

namespace
{
// Field order matters, because the tables fill this with positional braces: {50, 20, -1, 10, 5, 3,
// 0} is a 50 by 20 child without a grow factor and with margins left 10, right 5, top 3, bottom 0.
// A field inserted in the middle would shift the meaning of the longer rows.
struct ChildSpec
{
    int w;
    int h;
    // Minus one keeps the child's own length along the main axis; the rows that pass 1 or 2 hand
    // that length over to the layout.
    int grow = -1;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    // Zero follows the container's cross alignment; 2 puts this one child at the far end of the
    // cross axis.
    int alignSelf = 0;
    bool visible = true;
};

// Holds a visible 1000 by 800 root on the desktop, plus the parser and read context that
// containers built from XML need. A test adds a container with AddFlex, fills it with AddChild and
// then calls InitAfterAllGUILoaded, which triggers the first layout.
class FlexLayout : public testing::Test
{
protected:
    FlexLayout()
    {
        mRoot.setBounds(0, 0, 1000, 800);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    ~FlexLayout() override
    {
        // Containers are handed to the root as raw pointers, so those still registered are deleted
        // here, while mRoot is intact and before it leaves the desktop.
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
    }

    // Bounds are set before the flex gets a parent. It is added twice: to the JUCE component tree,
    // and to the root's smart children, the list that the fixture's destructor clears.
    Flex& AddFlex(std::unique_ptr<Flex> flex, juce::Rectangle<int> bounds)
    {
        flex->setBounds(bounds);
        mRoot.addAndMakeVisible(flex.get());
        mRoot.AddSmartChild(flex.get());
        // Ownership leaves the unique_ptr only now, after both registrations, so the caller gets a
        // plain reference and must not delete the flex.
        return *flex.release();
    }

    Flex& AddFlex(const std::string& xml, juce::Rectangle<int> bounds)
    {
        return AddFlex(Flex::Create(mXml.Parse(xml), "F", mContext), bounds);
    }

    // Builds a child whose size, flex item and visibility are complete before the flex hears of
    // it. The caller gets a reference to a heap object that is registered with the flex.
    static SmartComponent& AddChild(Flex& flex, const ChildSpec& spec, const std::string& name = "C")
    {
        auto* child = new SmartComponent(name);
        child->setBounds(0, 0, spec.w, spec.h);
        FlexItemRecord& item = child->GetFlexItem();
        item.mFlex = spec.grow;
        item.mMarginLeft = spec.marginLeft;
        item.mMarginRight = spec.marginRight;
        item.mMarginTop = spec.marginTop;
        item.mMarginBottom = spec.marginBottom;
        item.mAlignSelf = spec.alignSelf;
        child->setVisible(spec.visible);
        // addChildComponent leaves the visible flag alone, whereas addAndMakeVisible would switch
        // it on and undo a spec with visible set to false.
        flex.addChildComponent(child);
        flex.AddSmartChild(child);
        return *child;
    }

    // Lists the bounds in the order the children were added, not by position, so a reversed row
    // still reports its first child first. Hidden children are included.
    static std::vector<juce::Rectangle<int>> Bounds(const Flex& flex)
    {
        std::vector<juce::Rectangle<int>> all;
        for (int i = 0; i < flex.GetNumSmartChildren(); ++i)
            all.push_back(flex.GetChild(i)->getBounds());
        return all;
    }

    ViewComp mRoot{"Root"};
    SolvaneTest::XmlElements mXml;
    XMLReadContext mContext;
};

using R = juce::Rectangle<int>;
}

// Checks the pure mapping from direction and wrap to the two growth flags: the twelve pairs of
// directions 0 to 3 with wraps 0 to 2, then three pairs outside that range, which must give the
// same flags as pair 0/0.
TEST(FlexGrowthFlags, EveryDirectionAndWrapPair)
{
    struct Case
    {
        int direction;
        int wrap;
        bool fromTheEnd;
        bool vertical;
    };
    const Case cases[] = {
        {0, 0, true, false},  {0, 1, true, true},   {0, 2, false, true},  {1, 0, false, false},
        {1, 1, true, false},  {1, 2, false, true},  {2, 0, true, true},   {2, 1, true, false},
        {2, 2, false, false}, {3, 0, false, true},  {3, 1, true, false},  {3, 2, false, false},
        // Outside the table: the first row.
        {4, 0, true, false},  {2, 7, true, false},  {-1, -1, true, false},
    };
    for (const Case& c : cases)
    {
        // Both outputs start as the opposite of the expected value, so a call that leaves one of
        // them unwritten fails the test instead of passing by luck.
        bool fromTheEnd = !c.fromTheEnd;
        bool vertical = !c.vertical;
        Flex::GrowthFlagsFor(c.direction, c.wrap, fromTheEnd, vertical);
        EXPECT_EQ(fromTheEnd, c.fromTheEnd) << c.direction << "/" << c.wrap;
        EXPECT_EQ(vertical, c.vertical) << c.direction << "/" << c.wrap;
    }
}

TEST(FlexGrowthFlags, DirectionAndWrapSetThroughTheAttributeTableRecomputeThem)
{
    Flex flex("F");
    EXPECT_EQ(flex.RegisterAttributes().GetName(), "flex-horizontal");
    const AttributeTable& table = flex.RegisterAttributes();
    // Direction 2 with the initial wrap matches the 2/0 row of the table above, so both flags are
    // true. Setting wrap to 2 then moves to the 2/2 row, where both are false: each setter has to
    // recompute the pair.
    table.GetAttribute("direction").setter(flex, AttributeValue(2));
    EXPECT_TRUE(flex.IsGrowingVertically());
    EXPECT_TRUE(flex.IsGrowingFromTheEnd());
    table.GetAttribute("wrap").setter(flex, AttributeValue(2));
    EXPECT_FALSE(flex.IsGrowingVertically());
    EXPECT_FALSE(flex.IsGrowingFromTheEnd());
    // Alignments go through unchanged, even outside the enumerations.
    table.GetAttribute("horizontal-align").setter(flex, AttributeValue(9));
    EXPECT_EQ(flex.GetJustifyContent(), 9);
    EXPECT_EQ(table.GetAttribute("vertical-align").getter(flex).AsInt(), 1);
    EXPECT_EQ(table.GetAttribute("easing-type").defaultValue.AsInt(), 2);
    // The table's default of 500 is not what an element without the attribute gets: Flex::Create
    // leaves the duration at 200, as ReadsItsElementAndRefusesUnknownKeywords checks.
    EXPECT_EQ(table.GetAttribute("animation-duration").defaultValue.AsInt(), 500);
}

// Table test of the layout result. Each row builds a container from XML, adds its children and
// compares all child bounds at once, relative to the container.
TEST_F(FlexLayout, ChildBoundsOfRowsAndColumns)
{
    struct Case
    {
        const char* label;
        const char* xml;
        R container;
        std::vector<ChildSpec> children;
        // One rectangle per child in the order added, hidden ones too. A hidden child that is
        // skipped keeps the position 0, 0 that AddChild gave it.
        std::vector<R> expected;
    };
    // Some rows worked out. Grow factors 1 and 2 split 300 into 100 and 200, whatever the
    // children's own widths of 10. Space-between: 300 - 150 leaves 150, so two gaps of 75 and
    // starts at 0, 125 and 250. Space-evenly in the column: 200 - 40 - 40 - 10 of margin leaves
    // 110, three gaps of 36.67; the first child starts at 46.67 and the second at 123.33, and the
    // fractions are cut to 46 and 123. In the wrapped row the second line starts at 40, the height
    // of the tallest child in the first line.
    const std::vector<Case> cases = {
        {"row keeps fixed sizes, packed at the start",
         R"(<flex-horizontal/>)", {0, 0, 300, 100},
         {{50, 20}, {30, 40}, {20, 10}},
         {{0, 0, 50, 20}, {50, 0, 30, 40}, {80, 0, 20, 10}}},
        {"a grow factor in a row leaves the width to the box and keeps the height",
         R"(<flex-horizontal/>)", {0, 0, 300, 100},
         {{50, 20, 1}, {40, 30}},
         {{0, 0, 260, 20}, {260, 0, 40, 30}}},
        {"grow factors share the free space",
         R"(<flex-horizontal/>)", {0, 0, 300, 100},
         {{10, 20, 1}, {10, 20, 2}},
         {{0, 0, 100, 20}, {100, 0, 200, 20}}},
        {"a grow factor in a column leaves the height to the box and keeps the width",
         R"(<flex-vertical/>)", {0, 0, 100, 300},
         {{50, 20, 1}, {40, 30}},
         {{0, 0, 50, 270}, {0, 270, 40, 30}}},
        {"centred main axis",
         R"(<flex-horizontal horizontal-align="center"/>)", {0, 0, 300, 100},
         {{50, 20}, {50, 20}},
         {{100, 0, 50, 20}, {150, 0, 50, 20}}},
        {"space-between",
         R"(<flex-horizontal horizontal-align="space-between"/>)", {0, 0, 300, 100},
         {{50, 20}, {50, 20}, {50, 20}},
         {{0, 0, 50, 20}, {125, 0, 50, 20}, {250, 0, 50, 20}}},
        {"space-evenly: equal gaps before, between and after",
         R"(<flex-horizontal horizontal-align="space-evenly"/>)", {0, 0, 300, 100},
         {{60, 20}, {60, 20}},
         {{60, 0, 60, 20}, {180, 0, 60, 20}}},
        {"space-evenly in a column with margins",
         R"(<flex-vertical vertical-align="space-evenly"/>)", {0, 0, 100, 200},
         {{10, 40, -1, 0, 0, 10, 0}, {10, 40}},
         {{0, 46, 10, 40}, {0, 123, 10, 40}}},
        {"reversed row starts at the right edge",
         R"(<flex-horizontal reverse="1"/>)", {0, 0, 300, 100},
         {{50, 20}, {30, 20}},
         {{250, 0, 50, 20}, {220, 0, 30, 20}}},
        {"reversed column starts at the bottom",
         R"(<flex-vertical reverse="1"/>)", {0, 0, 100, 300},
         {{50, 20}, {30, 40}},
         {{0, 280, 50, 20}, {0, 240, 30, 40}}},
        {"margins push the items apart",
         R"(<flex-horizontal/>)", {0, 0, 300, 100},
         {{50, 20, -1, 10, 5, 3, 0}, {30, 20, -1, 7}},
         {{10, 3, 50, 20}, {72, 0, 30, 20}}},
        {"cross axis centred, one child aligned to the end by itself",
         R"(<flex-horizontal vertical-align="center"/>)", {0, 0, 300, 100},
         {{50, 20}, {50, 30, -1, 0, 0, 0, 0, 2}},
         {{0, 40, 50, 20}, {50, 70, 50, 30}}},
        {"a fixed height stays when the cross axis stretches",
         R"(<flex-horizontal vertical-align="stretch"/>)", {0, 0, 300, 100},
         {{50, 20}},
         {{0, 0, 50, 20}}},
        {"a wrapped row starts a second line",
         R"(<flex-horizontal wrap="wrap"/>)", {0, 0, 300, 200},
         {{120, 30}, {120, 40}, {120, 20}},
         {{0, 0, 120, 30}, {120, 0, 120, 40}, {0, 40, 120, 20}}},
        {"a wrapped column starts a second column",
         R"(<flex-vertical wrap="wrap"/>)", {0, 0, 200, 100},
         {{30, 60}, {40, 60}},
         {{0, 0, 30, 60}, {30, 0, 40, 60}}},
        {"a hidden child takes no room",
         R"(<flex-horizontal/>)", {0, 0, 300, 100},
         {{50, 20}, {50, 20, -1, 0, 0, 0, 0, 0, false}, {50, 20}},
         {{0, 0, 50, 20}, {0, 0, 50, 20}, {50, 0, 50, 20}}},
        {"unless the container ignores visibility",
         R"(<flex-horizontal ignore-visible-state="1"/>)", {0, 0, 300, 100},
         {{50, 20}, {50, 20, -1, 0, 0, 0, 0, 0, false}, {50, 20}},
         {{0, 0, 50, 20}, {50, 0, 50, 20}, {100, 0, 50, 20}}},
    };
    for (const Case& c : cases)
    {
        Flex& flex = AddFlex(c.xml, c.container);
        for (const ChildSpec& spec : c.children)
            AddChild(flex, spec);
        flex.InitAfterAllGUILoaded();
        EXPECT_EQ(Bounds(flex), c.expected) << c.label;
        // Taking the container off the root keeps each row independent of the ones before it.
        mRoot.RemoveSmartChild(&flex);
    }
}

// The scale applies only if container and child both ask for it. With scale 2, a 50 by 20 child
// with a left margin of 5 becomes 100 by 40 at x 10; if either side declines, size and margin stay
// as they were.
TEST_F(FlexLayout, SizesFollowTheRenderScaleOnlyWhenAsked)
{
    GLRenderContext scale2;
    scale2.mRenderScale = 2.0f;
    struct Case
    {
        const char* label;
        bool containerForces;
        bool childForces;
        R expected;
    };
    const Case cases[] = {
        {"both force: stored size times the scale, margin too", true, true, {10, 0, 100, 40}},
        {"child declines: the container's width times the relative width", true, false, {5, 0, 50, 20}},
        {"container declines", false, true, {5, 0, 50, 20}},
    };
    for (const Case& c : cases)
    {
        Flex& flex = AddFlex(std::make_unique<Flex>("F"), {0, 0, 200, 100});
        flex.SetForceScaleResize(c.containerForces);
        SmartComponent& child = AddChild(flex, {50, 20, -1, 5});
        child.GetFlexItem().mForceScaleResize = c.childForces;
        // The context has to be in place before the first layout, since the expected bounds
        // already include the scale.
        flex.SetRenderContext(&scale2);
        flex.InitAfterAllGUILoaded();
        EXPECT_EQ(child.getBounds(), c.expected) << c.label;
        // The context is a local passed by address, so the pointer is cleared while scale2 still
        // exists.
        flex.SetRenderContext(nullptr);
        mRoot.RemoveSmartChild(&flex);
    }
}

TEST_F(FlexLayout, FullWidthItemsAndRelativeWidthOneSpanTheContainer)
{
    Flex& flex = AddFlex(std::make_unique<Flex>("F", 0, 1, 1, 0, 2, false, true), {0, 0, 200, 300});
    flex.SetFullWidthItems(true);
    AddChild(flex, {50, 20});
    AddChild(flex, {70, 30});
    flex.InitAfterAllGUILoaded();
    // Both children take the container's 200 in place of their own widths of 50 and 70. Their
    // heights are kept, so the second starts at 20.
    EXPECT_EQ(Bounds(flex), (std::vector<R>{{0, 0, 200, 20}, {0, 20, 200, 30}}));
}

// Covers three outcomes of reading an element: an error for an unknown alignment or wrap keyword,
// the defaults of a bare element, and values that arrive through a style or an expression.
TEST_F(FlexLayout, ReadsItsElementAndRefusesUnknownKeywords)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // A keyword is judged by the axis it lands on: space-evenly passes as horizontal-align of a
    // row and as vertical-align of a column, but fails as vertical-align of a row. Spelling counts
    // too: wrap-reverse is refused, while the style further down uses wrapReverse and is accepted.
    const Case cases[] = {
        // The cross text must exist for align-content and align-items alike.
        {R"(<flex-horizontal vertical-align="space-between"/>)", "vertical-align: 'space-between' doesn't exist."},
        {R"(<flex-vertical horizontal-align="space-around"/>)", "horizontal-align: 'space-around' doesn't exist."},
        {R"(<flex-horizontal vertical-align="space-evenly"/>)", "vertical-align: 'space-evenly' doesn't exist."},
        {R"(<flex-horizontal horizontal-align="middle"/>)", "horizontal-align: 'middle' doesn't exist."},
        {R"(<flex-vertical wrap="wrap-reverse"/>)", "wrap: 'wrap-reverse' doesn't exist."},
        {R"(<flex-horizontal vertical-align="stretch"/>)", "<no error>"},
        {R"(<flex-horizontal horizontal-align="space-evenly"/>)", "<no error>"},
        {R"(<flex-vertical vertical-align="space-evenly" horizontal-align="flex-end"/>)", "<no error>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { (void)Flex::Create(mXml.Parse(c.xml), "F", mContext); }), c.error) << c.xml;

    const auto defaults = Flex::Create(mXml.Parse("<flex-vertical/>"), "F", mContext);
    EXPECT_EQ(defaults->GetDirection(), 2);
    EXPECT_EQ(defaults->GetJustifyContent(), 0);
    EXPECT_EQ(defaults->GetAlignContent(), 1);
    EXPECT_EQ(defaults->GetAlignItems(), 1);
    EXPECT_EQ(defaults->GetWrap(), 0);
    EXPECT_EQ(defaults->GetAnimationDuration(), 200);
    EXPECT_EQ(defaults->GetEasingType(), OutCubic);
    EXPECT_EQ(defaults->GetAnimationFramesPerSecond(), 1000);
    EXPECT_TRUE(defaults->GetForceScaleResize());
    EXPECT_FALSE(defaults->GetAdaptToChildrenLength());

    // Gives the expression GROW-1 in the element below a value: 2 - 1 = 1, which switches
    // adapt-to-children-length on.
    mContext.mNumericConstants["GROW"] = 2.0;
    mXml.Parse(R"(<s name="st" wrap="wrapReverse" animation-duration="300"/>)");
    const auto* style = mXml.Parse(R"(<s wrap="wrapReverse" animation-duration="300"/>)");
    // Wrap and duration appear only in this style, not in the element. Reading back 2 and 300,
    // rather than the defaults 0 and 200, therefore proves that the style was applied.
    mContext.mPredefinedStyles["st"] = style;
    const auto read = Flex::Create(
        mXml.Parse(R"(<flex-horizontal predefined-style="st" reverse="1" horizontal-align="flex-end" )"
                   R"(vertical-align="center" adapt-to-children-length="GROW-1" animate-resize="1" )"
                   R"(easing-type="BounceEaseOut" animation-frames-per-second="60" ignore-own-visible-state="1"/>)"),
        "F", mContext);
    EXPECT_EQ(read->GetDirection(), 1);
    EXPECT_EQ(read->GetWrap(), 2);
    EXPECT_EQ(read->GetJustifyContent(), 1);
    // The one cross-axis keyword, center, sets both align-content and align-items, and both read
    // back as 3.
    EXPECT_EQ(read->GetAlignContent(), 3);
    EXPECT_EQ(read->GetAlignItems(), 3);
    EXPECT_TRUE(read->GetAdaptToChildrenLength());
    EXPECT_TRUE(read->GetAnimateResize());
    EXPECT_TRUE(read->GetIgnoreOwnVisibleState());
    EXPECT_EQ(read->GetAnimationDuration(), 300);
    EXPECT_EQ(read->GetEasingType(), BounceEaseOut);
    EXPECT_EQ(read->GetAnimationFramesPerSecond(), 60);

    // An unknown easing name is no error, unlike an unknown alignment or wrap. It gives Linear,
    // not the OutCubic of an element that lacks the attribute.
    const auto unknownEasing = Flex::Create(mXml.Parse(R"(<flex-vertical easing-type="Wobble"/>)"), "F", mContext);
    EXPECT_EQ(unknownEasing->GetEasingType(), Linear);
}

// Neither finishing the children nor a resize may move anything before InitAfterAllGUILoaded. The
// children are put at odd positions first, so an early layout would show.
TEST_F(FlexLayout, NothingIsLaidOutBeforeTheGuiIsLoaded)
{
    Flex& flex = AddFlex(std::make_unique<Flex>("F"), {0, 0, 300, 100});
    AddChild(flex, {50, 20}).setTopLeftPosition(70, 30);
    AddChild(flex, {50, 20}).setTopLeftPosition(5, 5);
    flex.UpdateAfterChildrenLoading();
    flex.setSize(310, 100);
    EXPECT_EQ(Bounds(flex), (std::vector<R>{{70, 30, 50, 20}, {5, 5, 50, 20}}));
    flex.InitAfterAllGUILoaded();
    EXPECT_EQ(Bounds(flex), (std::vector<R>{{0, 0, 50, 20}, {50, 0, 50, 20}}));
}

// Goes through the events after loading that lead to a new layout, and those that must not.
// Several steps first move c by hand: if it stays there, no layout ran; if it returns to its place
// in the row, one did.
TEST_F(FlexLayout, ShowingHidingResizingAndDeletingChildrenLayOutAgain)
{
    Flex& flex = AddFlex(std::make_unique<Flex>("F"), {0, 0, 300, 100});
    SmartComponent& a = AddChild(flex, {50, 20});
    SmartComponent& b = AddChild(flex, {40, 20});
    SmartComponent& c = AddChild(flex, {30, 20});
    flex.InitAfterAllGUILoaded();
    ASSERT_EQ(c.getX(), 90);

    b.setVisible(false);
    EXPECT_EQ(c.getX(), 50);
    b.setVisible(true);
    EXPECT_EQ(c.getX(), 90);

    // A second notification with the recorded state changes nothing.
    c.setTopLeftPosition(200, 50);
    // The flex compares the notified state with the one it recorded. The setVisible(true) above
    // already recorded b as visible, so this repeat is ignored and c stays at 200, 50.
    flex.onSmartComponentVisibilityChanged(&b, true);
    EXPECT_EQ(c.getPosition(), juce::Point<int>(200, 50));
    // A real change lays out again (b's own visible flag still counts it in).
    flex.onSmartComponentVisibilityChanged(&b, false);
    EXPECT_EQ(c.getPosition(), juce::Point<int>(90, 0));
    // Sets the recorded state back to visible, in line with b's real flag, before the next steps.
    flex.onSmartComponentVisibilityChanged(&b, true);

    // A child that grows pushes its successors; the flex box keeps its new width.
    a.setSize(80, 20);
    EXPECT_EQ(Bounds(flex), (std::vector<R>{{0, 0, 50, 20}, {50, 0, 40, 20}, {90, 0, 30, 20}}))
        << "the stored width wins over a size set from outside";

    // A child deleted from elsewhere leaves the layout.
    flex.ForgetChild(&b);
    delete &b;
    EXPECT_EQ(Bounds(flex), (std::vector<R>{{0, 0, 50, 20}, {50, 0, 30, 20}}));

    // A hidden container lays nothing out unless it ignores its own visibility.
    flex.setVisible(false);
    c.setTopLeftPosition(7, 7);
    // JUCE calls resized only when the size really changes, so the two attempts use different
    // widths, 301 and 302.
    flex.setSize(301, 100);
    EXPECT_EQ(c.getPosition(), juce::Point<int>(7, 7));
    flex.SetIgnoreOwnVisibleState(true);
    flex.setSize(302, 100);
    EXPECT_EQ(c.getPosition(), juce::Point<int>(50, 0));
}

// The fitted length is the far edge of the content, margins included, plus 1. Only that length
// changes; the position and the other dimension stay.
TEST_F(FlexLayout, AdaptingContainersFitTheirContent)
{
    struct Case
    {
        const char* label;
        const char* xml;
        R container;
        std::vector<ChildSpec> children;
        R expected;
    };
    // Row: 200 + 60 + 39 + 10 = 309, so 310. Column: 30 + 5 + 40 + 4 = 79, so 80. Wrapped row: 120
    // + 120 fits into 250 and the third child does not, so it starts at 40 and ends at 40 + 25 + 6
    // = 71, which gives 72; here the height adapts and the width stays. An empty container has 0 +
    // 1 = 1.
    const std::vector<Case> cases = {
        {"a row ends after its last child's right margin", R"(<flex-horizontal adapt-to-children-length="1"/>)",
         {10, 10, 50, 40},
         {{200, 20}, {39, 20, -1, 60, 10}},
         {10, 10, 310, 40}},
        {"a column grows to its last child's bottom margin", R"(<flex-vertical adapt-to-children-length="1"/>)",
         {0, 0, 100, 1000},
         {{10, 30}, {10, 40, -1, 0, 0, 5, 4}},
         {0, 0, 100, 80}},
        {"a wrapped row grows downwards to its lowest line", R"(<flex-horizontal wrap="wrap" adapt-to-children-length="1"/>)",
         {0, 0, 250, 10},
         {{120, 30}, {120, 40}, {120, 25, -1, 0, 0, 0, 6}},
         {0, 0, 250, 72}},
        {"no children: length 1", R"(<flex-vertical adapt-to-children-length="1"/>)", {0, 0, 100, 500}, {},
         {0, 0, 100, 1}},
    };
    for (const Case& c : cases)
    {
        Flex& flex = AddFlex(c.xml, c.container);
        for (const ChildSpec& spec : c.children)
            AddChild(flex, spec);
        flex.InitAfterAllGUILoaded();
        EXPECT_EQ(flex.getBounds(), c.expected) << c.label;
        // The root keeps the new size through its own layout.
        mRoot.LayoutChildren();
        EXPECT_EQ(flex.getBounds(), c.expected) << c.label << " (after the root's layout)";
        mRoot.RemoveSmartChild(&flex);
    }
}

namespace
{
// Drives the eased resize without waiting: the flex reads its time from mNow, and Run calls the
// timer callback by hand.
class FlexAnimation : public FlexLayout
{
protected:
    Flex& Column(const std::string& easing, int duration = 500)
    {
        Flex& flex = AddFlex(R"(<flex-vertical adapt-to-children-length="1" animate-resize="1" easing-type=")" +
                                 easing + R"(" animation-duration=")" + std::to_string(duration) + R"("/>)",
                             {0, 0, 100, 100});
        // Has to be set before InitAfterAllGUILoaded, which starts the animation and so takes its
        // start time from this clock.
        flex.SetClock([this] { return mNow; });
        return flex;
    }

    // Steps the animation at the given times; the heights after each step.
    std::vector<int> Run(Flex& flex, const std::vector<int64_t>& times)
    {
        std::vector<int> heights;
        for (int64_t t : times)
        {
            // The clock moves first, because the callback works out the height from the time it
            // reads.
            mNow = t;
            flex.timerCallback();
            heights.push_back(flex.getHeight());
        }
        return heights;
    }

    // The animations start at this time unless a test moves the clock earlier on, so a step at
    // 1250 means 250 ms elapsed.
    int64_t mNow = 1000;
};
}

TEST_F(FlexAnimation, GrowsOverTheDurationWithItsEasingAndStopsAtTheTarget)
{
    Flex& flex = Column("OutCubic");
    SmartComponent& child = AddChild(flex, {50, 299});
    flex.InitAfterAllGUILoaded();
    // Checked first because without a root view the flex resizes at once and the rest of the test
    // would mean nothing.
    ASSERT_EQ(flex.GetRootView(), &mRoot);
    ASSERT_TRUE(flex.IsAnimating());
    EXPECT_TRUE(flex.isTimerRunning());
    EXPECT_EQ(flex.getHeight(), 100);
    EXPECT_EQ(flex.GetAnimationTarget(), 300);
    // The child gets its final bounds at the start, although the container is still only 100 high;
    // just the container's own height is eased.
    EXPECT_EQ(child.getBounds(), R(0, 0, 50, 299));

    // 200 px over 500 ms: start + truncate(OutCubic(t / 500) x 200).
    const std::vector<int64_t> times = {1100, 1250, 1400, 1500};
    std::vector<int> expected;
    for (int64_t t : times)
        expected.push_back(100 + static_cast<int>(ApplyEasing(static_cast<float>((t - 1000) / 500.0), OutCubic) * 200.0f));
    // Pins the computed heights to literal numbers, so a change in ApplyEasing cannot shift both
    // sides unnoticed. At 1100, t is 0.2: 1 - 0.8 cubed = 0.488, times 200 = 97.6, cut to 97, so
    // 197.
    EXPECT_EQ(expected, (std::vector<int>{197, 275, 298, 300}));
    EXPECT_EQ(Run(flex, times), expected);
    EXPECT_FALSE(flex.IsAnimating());
    EXPECT_FALSE(flex.isTimerRunning());
}

TEST_F(FlexAnimation, ShrinksAndAnOvershootingCurveStopsBeyondTheTarget)
{
    {
        Flex& flex = Column("Linear");
        AddChild(flex, {50, 39});
        flex.InitAfterAllGUILoaded();
        ASSERT_TRUE(flex.IsAnimating());
        // The change is 40 - 100 = -60. At 1499 that is 0.998 x -60 = -59.88, cut towards zero to
        // -59, which gives 41; the target of 40 is reached only at 1500.
        EXPECT_EQ(Run(flex, {1250, 1499, 1500}), (std::vector<int>{70, 41, 40}));
        EXPECT_FALSE(flex.IsAnimating());
        mRoot.RemoveSmartChild(&flex);
    }
    // The first half left the clock at 1500; the second animation has to start at 1000 again for
    // its times to fit.
    mNow = 1000;
    Flex& flex = Column("BackEaseOut");
    AddChild(flex, {50, 199});
    flex.InitAfterAllGUILoaded();
    // Steps every 50 ms; the first one at or beyond 200 ends the animation there, past the target.
    std::vector<int64_t> times;
    std::vector<int> expected;
    for (int64_t t = 1050; t <= 1500; t += 50)
    {
        times.push_back(t);
        // The check for an empty list comes first, since back() on an empty vector is undefined.
        // Once a height has reached 200 it is repeated, because later callbacks must not move a
        // finished animation.
        if (expected.empty() || expected.back() < 200)
            expected.push_back(100 + static_cast<int>(ApplyEasing(static_cast<float>((t - 1000) / 500.0), BackEaseOut) * 100.0f));
        else
            expected.push_back(expected.back());
    }
    ASSERT_GT(expected.back(), 200) << "the curve overshoots";
    EXPECT_EQ(Run(flex, times), expected);
    EXPECT_FALSE(flex.IsAnimating());
}

TEST_F(FlexAnimation, ResizingAChildStopsItAndLaysOutAgain)
{
    Flex& flex = Column("Linear", 1000);
    SmartComponent& a = AddChild(flex, {50, 199});
    flex.InitAfterAllGUILoaded();
    // Half of 1000 ms on a linear curve from 100 to 200 gives 150.
    EXPECT_EQ(Run(flex, {1500}), (std::vector<int>{150}));
    // The new content length starts a new animation from where the old one stopped.
    flex.SetChildStoredLength(&a, true, 99);
    a.setSize(50, 99);
    EXPECT_TRUE(flex.IsAnimating());
    EXPECT_EQ(flex.GetAnimationTarget(), 100);
    // The second run starts at 1500 from height 150 and heads for 99 + 1 = 100, again over 1000
    // ms: halfway at 2000 it is at 125.
    EXPECT_EQ(Run(flex, {2000, 2500}), (std::vector<int>{125, 100}));
    EXPECT_FALSE(flex.IsAnimating());
}

// Three separate conditions make the resize immediate even though animate-resize is on: a
// resolution change in progress, a frame rate of 0, and no root view above the flex.
TEST_F(FlexAnimation, ResizesAtOnceWithoutARootOrWhileTheResolutionChanges)
{
    mRoot.SetResolutionChanging(true);
    Flex& flex = Column("OutCubic");
    AddChild(flex, {50, 299});
    flex.InitAfterAllGUILoaded();
    EXPECT_FALSE(flex.IsAnimating());
    EXPECT_EQ(flex.getHeight(), 300);
    // Switched off again so that the next container can only skip its animation because of its
    // frame rate.
    mRoot.SetResolutionChanging(false);

    // A rate below one frame per second would never step: at once as well.
    Flex& still = Column("OutCubic");
    still.SetAnimationFramesPerSecond(0);
    AddChild(still, {50, 149});
    still.InitAfterAllGUILoaded();
    EXPECT_FALSE(still.IsAnimating());
    EXPECT_EQ(still.getHeight(), 150);

    // Off the root view there is nothing to animate against.
    juce::Component plain;
    Flex orphan("O");
    // Direction 2 is the column, so the height adapts: 59 + 1 = 60.
    orphan.SetDirection(2);
    orphan.SetAdaptToChildrenLength(true);
    orphan.SetAnimateResize(true);
    orphan.setBounds(0, 0, 100, 100);
    plain.addAndMakeVisible(orphan);
    auto* child = new SmartComponent("C");
    child->setBounds(0, 0, 20, 59);
    orphan.addAndMakeVisible(child);
    orphan.AddSmartChild(child);
    // The parent is never put on the desktop; with this flag the layout does not depend on the
    // flex's own visibility.
    orphan.SetIgnoreOwnVisibleState(true);
    orphan.InitAfterAllGUILoaded();
    EXPECT_EQ(orphan.GetRootView(), nullptr);
    EXPECT_FALSE(orphan.IsAnimating());
    EXPECT_EQ(orphan.getHeight(), 60);
}
