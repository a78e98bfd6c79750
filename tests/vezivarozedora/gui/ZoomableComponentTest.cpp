// The zoomable container: what its element may say, the viewport it builds, following the
// content's size, the scroll slots and edge stepping on the message loop's clock, and in a real
// window (XTest) zooming by its buttons and by Ctrl drags, scrolling by drags and the zoom reset.
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include "vezivarozedora/src/widgets/Button.h"

#include "ButtonWidgetTestSupport.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::XTestPointer;

namespace
{
// The error after the file name, without the "(file:line)" of the throw.
std::string BuildError(BuiltWidgets& w)
{
    std::string text = w.mBuilder.GetErrorText();
    const std::size_t open = text.rfind('(');
    if (!text.empty() && text.back() == ')' && open != std::string::npos)
        text.erase(open);
    return text;
}

// A 200 x 100 container around a content of the given size, with its two zoom buttons.
std::string Document(int contentWidth, int contentHeight, const std::string& attributes = {})
{
    return "<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" attached_comp=\"Content\" " +
           attributes + "><smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"" + std::to_string(contentWidth) +
           "\" h=\"" + std::to_string(contentHeight) +
           "\"/><button title=\"h_zoom_in\" x=\"150\" y=\"5\" w=\"20\" h=\"20\" bg-color=\"FF303030\"/>"
           "<button title=\"h_zoom_out\" x=\"175\" y=\"5\" w=\"20\" h=\"20\" bg-color=\"FF303030\"/></zoomablecomponent>";
}

void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}
}

TEST(ZoomableComponent, RefusesWhatItCannotShow)
{
    const struct
    {
        std::string document;
        const char* error;
    } cases[] = {
        {Document(200, 100, "adapt-to-children-height=\"1\" adapt-to-children-width=\"1\""),
         "Z : A zoomable comp can't adapt to children both width and height."},
        {"<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" attached_comp=\"Nope\">"
         "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></zoomablecomponent>",
         "ZoomableComponent Z : undefined attached_comp Nope"},
        {"<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
         "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></zoomablecomponent>",
         "ZoomableComponent Z : undefined attached_comp "},
        {Document(200, 100, "controller_comp=\"Nope\""), "ZoomableComponent Z : undefined controller_comp Nope"},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(c.document)) << c.error;
        const std::string error = BuildError(w);
        EXPECT_TRUE(error.size() >= std::strlen(c.error) && error.compare(error.size() - std::strlen(c.error),
                                                                          std::string::npos, c.error) == 0)
            << error;
    }
}

TEST(ZoomableComponent, MovesTheContentIntoItsViewport)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" "
                        "attached_comp=\"Content\" controller_comp=\"Inner\">"
                        "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"400\" h=\"100\">"
                        "<smartcomponent title=\"Inner\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/></smartcomponent>"
                        "<button title=\"h_zoom_in\" x=\"150\" y=\"5\" w=\"20\" h=\"20\" bg-color=\"FF303030\"/>"
                        "<button title=\"h_zoom_out\" x=\"175\" y=\"5\" w=\"20\" h=\"20\" bg-color=\"FF303030\"/></zoomablecomponent>"))
        << w.mBuilder.GetErrorText();
    auto* z = w.Get<ZoomableComponent>("Z");
    ASSERT_NE(z, nullptr);
    auto* content = w.Get<DeclarativeUI::SmartComponent>("Content");
    ASSERT_EQ(z->GetAttached(), content);
    EXPECT_EQ(z->GetViewport().getViewedComponent(), content);
    EXPECT_EQ(z->GetViewport().getParentComponent(), z);
    EXPECT_EQ(z->GetViewport().getBounds(), z->getLocalBounds());
    EXPECT_EQ(z->GetMouseHandler(), w.Get<DeclarativeUI::SmartComponent>("Inner"));
    // The buttons stay in front of the viewport.
    ASSERT_NE(z->GetZoomInButton(), nullptr);
    ASSERT_NE(z->GetZoomOutButton(), nullptr);
    EXPECT_GT(z->getIndexOfChildComponent(z->GetZoomInButton()), z->getIndexOfChildComponent(&z->GetViewport()));
    // A resize keeps the content's own size: it is the zoom.
    z->setSize(300, 150);
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 400, 100));
    EXPECT_EQ(z->GetViewport().getBounds(), juce::Rectangle<int>(0, 0, 300, 150));
}

TEST(ZoomableComponent, ScrollbarsAsTheElementSays)
{
    const struct
    {
        const char* attributes;
        bool vertical;
        bool horizontal;
        int thickness; // 0: the look-and-feel's
    } cases[] = {
        {"", true, true, 0},
        {"show-scrollbar=\"vertical\"", true, false, 0},
        {"show-scrollbar=\"horizontal\"", false, true, 0},
        {"show-scrollbar=\"0\"", false, false, 0},
        {"show-scrollbar=\"1\" scrollbar-width=\"12\"", true, true, 12},
        {"scrollbar-width=\"0\"", true, true, 0},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Document(400, 300, c.attributes))) << w.mBuilder.GetErrorText();
        auto* z = w.Get<ZoomableComponent>("Z");
        EXPECT_EQ(z->GetViewport().isVerticalScrollBarShown(), c.vertical) << c.attributes;
        EXPECT_EQ(z->GetViewport().isHorizontalScrollBarShown(), c.horizontal) << c.attributes;
        const int expected = c.thickness != 0 ? c.thickness : z->getLookAndFeel().getDefaultScrollbarWidth();
        EXPECT_EQ(z->GetViewport().getScrollBarThickness(), expected) << c.attributes;
        EXPECT_EQ(z->GetViewport().getVerticalScrollBar().isVisible(), c.vertical) << c.attributes;
        EXPECT_EQ(z->GetViewport().getHorizontalScrollBar().isVisible(), c.horizontal) << c.attributes;
    }
}

TEST(ZoomableComponent, FollowsTheContentsSize)
{
    const struct
    {
        const char* attributes;
        int contentWidth;
        int contentHeight;
        juce::Point<int> size;
    } cases[] = {
        {"adapt-to-children-height=\"1\" max-height=\"200\"", 200, 80, {200, 80}},
        // The cap is (max * display scale + 1) / 2.
        {"adapt-to-children-height=\"1\" max-height=\"200\"", 200, 300, {200, 100}},
        {"adapt-to-children-height=\"1\"", 200, 80, {200, 0}},
        {"adapt-to-children-width=\"1\" max-width=\"600\"", 150, 100, {150, 100}},
        {"adapt-to-children-width=\"1\" max-width=\"200\"", 400, 100, {100, 100}},
        {"", 400, 300, {200, 100}},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(Document(c.contentWidth, c.contentHeight, c.attributes))) << w.mBuilder.GetErrorText();
        auto* z = w.Get<ZoomableComponent>("Z");
        EXPECT_EQ(juce::Point<int>(z->getWidth(), z->getHeight()), c.size) << c.attributes << " " << c.contentHeight;
    }
    // The content resized later: the container follows, and its parent keeps the new size.
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Document(200, 80, "adapt-to-children-height=\"1\" max-height=\"400\"")));
    auto* z = w.Get<ZoomableComponent>("Z");
    z->GetAttached()->setSize(200, 60);
    EXPECT_EQ(z->getHeight(), 60);
    w.mRoot.setSize(400, 300);
    w.mRoot.LayoutChildren();
    EXPECT_EQ(z->getHeight(), 60);
}

TEST(ZoomableComponent, ScrollSlotsAndTheScrollingSignal)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Document(400, 300))) << w.mBuilder.GetErrorText();
    auto* z = w.Get<ZoomableComponent>("Z");
    SolvaneTest::SignalLog log;
    log.Watch(*z, "IsScrolling");
    VelmoraViewport& viewport = z->GetViewport();
    const juce::Point<int> end(400 - viewport.getViewWidth(), 300 - viewport.getViewHeight());

    BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*z, "ScrollToBottomRight")();
    EXPECT_EQ(viewport.getViewPosition(), end);
    EXPECT_TRUE(z->IsScrolling());
    BuiltWidgets::Slot<DeclarativeUI::e_void_double_double>(*z, "ScrollToProportion")(0.5, 2.0);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(end.x / 2, end.y));
    BuiltWidgets::Slot<DeclarativeUI::e_void_double_double>(*z, "ScrollToProportion")(-1.0, 0.25);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, juce::roundToInt(end.y * 0.25)));
    // The position survives a resize as a fraction of the range.
    BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*z, "ScrollToBottomRight")();
    z->setSize(220, 110);
    EXPECT_EQ(viewport.getViewPosition(),
              juce::Point<int>(400 - viewport.getViewWidth(), 300 - viewport.getViewHeight()));
    // Halfway too: the fraction is kept, not the offset in pixels.
    BuiltWidgets::Slot<DeclarativeUI::e_void_double_double>(*z, "ScrollToProportion")(0.5, 0.25);
    z->setSize(260, 150);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(juce::roundToInt(0.5 * (400 - viewport.getViewWidth())),
                                                           juce::roundToInt(0.25 * (300 - viewport.getViewHeight()))));
    BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*z, "ScrollToTopLeft")();
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));

    // Every move says 1; then, on the 500 ms timer, a single 0 (a JUCE timer started while
    // the timer thread slept may come early, so only its coming once is checked).
    const juce::int64 lastMove = juce::Time::currentTimeMillis();
    std::vector<std::string> lines = log.Take();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line, "IsScrolling(1)");
    std::vector<std::string> after;
    while (after.empty() && juce::Time::currentTimeMillis() - lastMove < 5000)
    {
        Pump(20);
        after = log.Take();
    }
    EXPECT_EQ(after, std::vector<std::string>{"IsScrolling(0)"});
    EXPECT_FALSE(z->IsScrolling());
    Pump(600);
    EXPECT_TRUE(log.Take().empty());
}

TEST(ZoomableComponent, SteppingNearTheEdgesUntilTheNextDrag)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Document(200, 400, "show-scrollbar=\"vertical\""))) << w.mBuilder.GetErrorText();
    auto* z = w.Get<ZoomableComponent>("Z");
    VelmoraViewport& viewport = z->GetViewport();
    const auto dragged = BuiltWidgets::Slot<DeclarativeUI::e_void_int>(*z, "ChildDraggedY");

    viewport.setViewPosition(0, 100);
    // Near the top: after 500 ms steps of 10 pixels up, every 20 ms, until the top.
    dragged(5);
    EXPECT_EQ(z->GetStep(), -10);
    Pump(350);
    EXPECT_EQ(viewport.getViewPosition().y, 100);
    Pump(2000);
    EXPECT_EQ(viewport.getViewPosition().y, 0);
    // The next position stops it, wherever it is.
    dragged(50);
    EXPECT_EQ(z->GetStep(), 0);

    // Near the bottom: down, stopped midway by the next drag.
    dragged(95);
    EXPECT_EQ(z->GetStep(), 10);
    Pump(650);
    const int moved = viewport.getViewPosition().y;
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 300);
    dragged(95);
    EXPECT_EQ(z->GetStep(), 0);
    const int stopped = viewport.getViewPosition().y;
    Pump(300);
    EXPECT_EQ(viewport.getViewPosition().y, stopped);
    // The middle starts nothing.
    dragged(50);
    EXPECT_EQ(z->GetStep(), 0);
}

namespace
{
// The container built under a window on a server of its own, driven by the server's pointer.
class ZoomableWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        mWidgets = std::make_unique<BuiltWidgets>();
    }
    bool Show(const std::string& document)
    {
        if (!mWidgets->Build(document))
            return false;
        mZoomable = mWidgets->Get<ZoomableComponent>("Z");
        return mZoomable != nullptr && mPointer.ShowWindow(mWidgets->mRoot);
    }
    juce::Rectangle<int> Content() const { return mZoomable->GetAttached()->getBounds(); }
    juce::Point<int> Screen(juce::Component& c, juce::Point<int> at) const { return c.localPointToGlobal(at); }

    XTestPointer mPointer;
    std::unique_ptr<BuiltWidgets> mWidgets;
    ZoomableComponent* mZoomable = nullptr;
};
}

TEST_F(ZoomableWindow, ZoomButtonsZoomAroundTheClickAndNeverBelowTheWidth)
{
    ASSERT_TRUE(Show(Document(200, 100))) << mWidgets->mBuilder.GetErrorText();
    // Clicks at x = 160 of the view: x' = x - (160 - x) * 0.100000024, w' = int(w * 1.1f).
    mPointer.Click(Screen(*mZoomable->GetZoomInButton(), {10, 10}));
    EXPECT_EQ(Content(), juce::Rectangle<int>(-16, 0, 220, 100));
    mPointer.Pump(450); // not a double click
    mPointer.Click(Screen(*mZoomable->GetZoomInButton(), {10, 10}));
    EXPECT_EQ(Content(), juce::Rectangle<int>(-33, 0, 242, 100));
    mPointer.Pump(450);
    // Out, from the other button at x = 185: int(242 * 0.9f) = 217, -33 + 218 * 0.100000024.
    mPointer.Click(Screen(*mZoomable->GetZoomOutButton(), {10, 10}));
    EXPECT_EQ(Content(), juce::Rectangle<int>(-11, 0, 217, 100));
    for (int i = 0; i < 3; ++i)
    {
        mPointer.Pump(450);
        mPointer.Click(Screen(*mZoomable->GetZoomOutButton(), {10, 10}));
    }
    EXPECT_EQ(Content().getWidth(), 200);
}

TEST_F(ZoomableWindow, CtrlDragsZoomAndPlainDragsScroll)
{
    ASSERT_TRUE(Show(Document(200, 100))) << mWidgets->mBuilder.GetErrorText();
    auto& content = *mZoomable->GetAttached();
    const juce::Point<int> start = Screen(*mZoomable, {100, 50});

    // Ctrl and 50 pixels down in steps of 10: each step widens by 1 + 10 / 100 around x = 100.
    mPointer.Key(XK_Control_L, true);
    mPointer.Drag(start, 0, 50);
    mPointer.Key(XK_Control_L, false);
    EXPECT_EQ(Content(), juce::Rectangle<int>(-60, 0, 321, 100));
    EXPECT_FALSE(mZoomable->IsZoomDragging());
    // The pointer is back where the zoom drag began.
    EXPECT_EQ(mPointer.Pointer(), start);

    // Ctrl and Shift: one step of 10 pixels down zooms vertically, centred.
    mPointer.Pump(450);
    mPointer.Key(XK_Control_L, true);
    mPointer.Key(XK_Shift_L, true);
    mPointer.Drag(start, 0, 10);
    mPointer.Key(XK_Shift_L, false);
    mPointer.Key(XK_Control_L, false);
    EXPECT_EQ(content.getHeight(), 110);
    EXPECT_EQ(content.getY(), -5);
    EXPECT_EQ(content.getWidth(), 321);

    // A plain drag 40 pixels to the right scrolls the view 40 pixels back to the left.
    mPointer.Pump(450);
    const int before = mZoomable->GetViewport().getViewPositionX();
    ASSERT_GE(before, 40);
    mPointer.Drag(start, 40, 0);
    EXPECT_EQ(mZoomable->GetViewport().getViewPositionX(), before - 40);
    EXPECT_EQ(content.getWidth(), 321);

    // Ctrl and a double click restore the content to the container's bounds.
    mPointer.Pump(450);
    mPointer.Key(XK_Control_L, true);
    mPointer.Click(start);
    mPointer.Click(start);
    mPointer.Key(XK_Control_L, false);
    EXPECT_EQ(Content(), juce::Rectangle<int>(0, 0, 200, 100));
}

TEST_F(ZoomableWindow, WithoutCtrlNoZoomAndWithoutZoomingNone)
{
    ASSERT_TRUE(Show(Document(400, 100, "zooming=\"0\" button-combos=\"0\""))) << mWidgets->mBuilder.GetErrorText();
    const juce::Point<int> start = Screen(*mZoomable, {100, 50});
    mPointer.Key(XK_Control_L, true);
    mPointer.Drag(start, -30, 40);
    mPointer.Key(XK_Control_L, false);
    // No zoom; the horizontal part scrolled.
    EXPECT_EQ(Content().getWidth(), 400);
    EXPECT_EQ(mZoomable->GetViewport().getViewPositionX(), 30);
}
