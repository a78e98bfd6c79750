// The resizable corner: its limits on a proposed size, the handle following its parent's corner,
// and in a real window (XTest) drags that keep the aspect ratio, keep one axis, stop at the
// minimum and stop at the bottom of the screens.
#include "vezivarozedora/src/widgets/ResizableCornerComponent.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"

#include "ButtonWidgetTestSupport.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::XTestPointer;
using Constraints = ResizableCornerComponent::Constraints;

namespace
{
constexpr int kMax = ResizableCornerComponent::kUnlimited;

// A 400 x 200 panel at the root's origin with a 20 x 20 handle in its corner.
std::string Panel(const std::string& cornerAttributes, int height = 200)
{
    return "<smartcomponent title=\"Panel\" x=\"0\" y=\"0\" w=\"400\" h=\"" + std::to_string(height) +
           "\"><resizablecornercomponent title=\"Corner\" x=\"380\" y=\"" + std::to_string(height - 20) +
           "\" w=\"20\" h=\"20\" " + cornerAttributes + "/></smartcomponent>";
}
}

TEST(ResizableCorner, LimitsAProposedSize)
{
    const struct
    {
        Constraints limits;
        juce::Rectangle<int> proposed;
        juce::Rectangle<int> old;
        juce::Point<int> expected;
    } cases[] = {
        // Wider than the old ratio: the height follows the width.
        {{0, kMax, 0, kMax, 2.0}, {0, 0, 500, 200}, {0, 0, 400, 200}, {500, 250}},
        // Taller: the width follows the height.
        {{0, kMax, 0, kMax, 2.0}, {0, 0, 400, 300}, {0, 0, 400, 200}, {600, 300}},
        // The followed side hits a limit: it stops there and the other one follows, rounded.
        {{0, 550, 0, kMax, 2.0}, {0, 0, 400, 300}, {0, 0, 400, 200}, {550, 275}},
        {{0, kMax, 0, 220, 2.0}, {0, 0, 500, 200}, {0, 0, 400, 200}, {440, 220}},
        {{0, kMax, 0, kMax, 3.0}, {0, 0, 301, 100}, {0, 0, 300, 100}, {301, 100}},
        {{0, kMax, 0, 50, 3.0}, {0, 0, 301, 100}, {0, 0, 300, 100}, {150, 50}},
        // Free: only the limits.
        {{100, kMax, 100, 400, 0.0}, {0, 0, 50, 500}, {0, 0, 200, 200}, {100, 400}},
        {{600, kMax, 400, kMax, 0.0}, {0, 0, 300, 200}, {0, 0, 300, 200}, {600, 400}},
        // Below one pixel: limited by the bounds alone, without the ratio.
        {{0, kMax, 0, kMax, 2.0}, {0, 0, 0, -5}, {0, 0, 400, 200}, {0, 0}},
        {{0, kMax, 0, kMax, 2.0}, {0, 0, 120, 0}, {0, 0, 400, 200}, {120, 0}},
        // An old height below 1 counts as ratio 0: the height follows.
        {{0, kMax, 0, kMax, 2.0}, {0, 0, 100, 80}, {0, 0, 100, 0}, {100, 50}},
    };
    for (const auto& c : cases)
    {
        juce::Rectangle<int> bounds = c.proposed.withPosition(7, 9);
        c.limits.CheckBounds(bounds, c.old);
        EXPECT_EQ(juce::Point<int>(bounds.getWidth(), bounds.getHeight()), c.expected)
            << c.proposed.toString() << " aspect " << c.limits.mAspect;
        EXPECT_EQ(bounds.getPosition(), juce::Point<int>(7, 9));
    }
}

TEST(ResizableCorner, StaysInItsParentsCorner)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Panel("mode=\"uniform\" min-width=\"300\" min-height=\"2*50\" max-height=\"900\"")))
        << w.mBuilder.GetErrorText();
    auto* corner = w.Get<ResizableCornerComponent>("Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor));
    const Constraints& limits = corner->GetConstraints();
    EXPECT_EQ(limits.mMinWidth, 300);
    EXPECT_EQ(limits.mMinHeight, 100);
    EXPECT_EQ(limits.mMaxWidth, kMax);
    EXPECT_EQ(limits.mMaxHeight, kMax);
    auto* panel = w.Get<DeclarativeUI::SmartComponent>("Panel");
    // Whatever size the panel's layout gives the handle, it ends in the corner.
    for (const juce::Point<int> size : {juce::Point<int>(333, 150), {500, 260}, {90, 40}})
    {
        panel->setSize(size.x, size.y);
        EXPECT_EQ(corner->getBounds().getBottomRight(), size);
        EXPECT_GT(corner->getWidth(), 0);
    }
    // With a fixed size, the handle keeps it.
    corner->SetAnchorMode(DeclarativeUI::SmartComponent::kAbsolute);
    corner->setSize(20, 20);
    panel->setSize(300, 100);
    EXPECT_EQ(corner->getBounds(), juce::Rectangle<int>(280, 80, 20, 20));
}

namespace
{
class ResizableCornerWindow : public testing::Test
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
        mPanel = mWidgets->Get<DeclarativeUI::SmartComponent>("Panel");
        mCorner = mWidgets->Get<ResizableCornerComponent>("Corner");
        return mPanel != nullptr && mCorner != nullptr && mPointer.ShowWindow(mWidgets->mRoot);
    }
    // Drags the handle from its centre.
    void DragCorner(int dx, int dy) { mPointer.Drag(mCorner->localPointToGlobal(juce::Point<int>(10, 10)), dx, dy); }
    juce::Point<int> PanelSize() const { return {mPanel->getWidth(), mPanel->getHeight()}; }

    XTestPointer mPointer;
    std::unique_ptr<BuiltWidgets> mWidgets;
    DeclarativeUI::SmartComponent* mPanel = nullptr;
    ResizableCornerComponent* mCorner = nullptr;
};
}

TEST_F(ResizableCornerWindow, UniformKeepsTheAspectRatio)
{
    ASSERT_TRUE(Show(Panel("mode=\"uniform\""))) << mWidgets->mBuilder.GetErrorText();
    DragCorner(100, 0);
    EXPECT_EQ(PanelSize(), juce::Point<int>(500, 250));
    EXPECT_EQ(mPanel->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(mCorner->getBounds().getBottomRight(), juce::Point<int>(500, 250));
}

TEST_F(ResizableCornerWindow, OneAxisModesAndTheMinimum)
{
    const struct
    {
        const char* attributes;
        int dx;
        int dy;
        juce::Point<int> expected;
    } cases[] = {
        {"mode=\"vertical\"", 60, 0, {400, 200}},
        {"mode=\"vertical\"", 60, 30, {400, 230}},
        {"mode=\"horizontal\"", -50, 40, {350, 200}},
        {"mode=\"diagonal\"", -50, 40, {350, 240}},
        {"min-width=\"300\" min-height=\"150\"", -200, -100, {300, 150}},
    };
    for (const auto& c : cases)
    {
        SetUp();
        ASSERT_TRUE(Show(Panel(c.attributes))) << mWidgets->mBuilder.GetErrorText();
        DragCorner(c.dx, c.dy);
        EXPECT_EQ(PanelSize(), c.expected) << c.attributes << " " << c.dx << "," << c.dy;
    }
}

TEST_F(ResizableCornerWindow, StopsAtTheBottomOfTheScreens)
{
    const struct
    {
        const char* attributes;
        int expected;
    } cases[] = {
        {"", 90},
        {"max-height=\"500\"", 90},
        {"max-height=\"85\"", 85},
        // The minimum is limited by the screens too.
        {"min-height=\"120\"", 90},
    };
    juce::Rectangle<int> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens = screens.isEmpty() ? display.totalArea : screens.getUnion(display.totalArea);
    for (const auto& c : cases)
    {
        SetUp();
        ASSERT_TRUE(Show(Panel(c.attributes, 80))) << mWidgets->mBuilder.GetErrorText();
        // The panel's top 90 pixels above the lowest screen edge.
        mWidgets->mRoot.setTopLeftPosition(100, screens.getBottom() - 90);
        mPointer.Pump(100);
        ASSERT_EQ(mPanel->getScreenY(), screens.getBottom() - 90);
        DragCorner(0, 15);
        EXPECT_EQ(mPanel->getHeight(), c.expected) << c.attributes;
    }
}

TEST_F(ResizableCornerWindow, TheMinimumIsInLayoutPixels)
{
    ASSERT_TRUE(Show(Panel("min-width=\"300\" min-height=\"200\""))) << mWidgets->mBuilder.GetErrorText();
    // At render scale 2 the minimum is 600 x 400.
    DeclarativeUI::GLRenderContext context;
    context.mRenderScale = 2.0f;
    mCorner->SetRenderContext(&context);
    DragCorner(-20, -20);
    EXPECT_EQ(PanelSize(), juce::Point<int>(600, 400));
    mCorner->SetRenderContext(nullptr);
}
