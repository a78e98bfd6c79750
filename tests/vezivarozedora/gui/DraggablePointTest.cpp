// The editors' draggable point: placement against an owner without a size, the look an owner
// keeps without a document, and in a real window (XTest) a drag past the owner's edges that the
// owner hears of clamped to its area.
#include "SliderWindowFixture.h"

#include "vezivarozedora/src/widgets/DraggablePoint.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::VeziVarozedOra;
using Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent;

namespace
{
// Records what the point reports and applies each drag itself, since moving the point is left to
// its owner.
class Owner : public SmartComponent, public DraggablePoint::Owner
{
public:
    // The size is set before a point is attached, because the point's fractions are taken relative
    // to it.
    explicit Owner(int w, int h) : SmartComponent("owner") { setSize(w, h); }
    void PointDragged(DraggablePoint& point, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mDragged.push_back(centre);
        point.UpdateRelativePosition(centre.x, centre.y);
    }
    void PointPressed(DraggablePoint&, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mPressed.push_back(centre);
    }
    std::vector<juce::Point<int>> mDragged;
    std::vector<juce::Point<int>> mPressed;
};
}

TEST(DraggablePointPlacing, ZeroSizeOwnerMovesThePointButKeepsItsFractions)
{
    Owner owner(200, 100);
    DraggablePoint point("Point", &owner, 0, {50, 25});
    owner.addAndMakeVisible(point);
    // 50 of 200 and 25 of 100 are both 0.25.
    EXPECT_FLOAT_EQ(point.GetRelativeX(), 0.25f);
    EXPECT_FLOAT_EQ(point.GetRelativeY(), 0.25f);
    owner.setSize(0, 0);
    // No fraction can be computed from a size of zero, so the old ones stay while the point still
    // moves.
    point.UpdateRelativePosition(30, 40);
    EXPECT_FLOAT_EQ(point.GetRelativeX(), 0.25f);
    EXPECT_FLOAT_EQ(point.GetRelativeY(), 0.25f);
    // The point is 26 pixels square around its centre: 30 - 13 = 17 and 40 - 13 = 27.
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(17, 27, 26, 26));
    // An owner that never reads a document keeps the shadow on.
    EXPECT_TRUE(owner.mShadow);
    owner.removeChildComponent(&point);
}

namespace
{
class SliderWindowDraggablePoint : public SolvaneTest::SliderWindow
{
};
}

TEST_F(SliderWindowDraggablePoint, DragsPastTheEdgesAreClampedToTheOwner)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    Owner owner(200, 100);
    owner.setTopLeftPosition(40, 40);
    DraggablePoint point("Point", &owner, 3, {100, 50});
    owner.addAndMakeVisible(point);
    mWindow.addAndMakeVisible(owner);
    Pump(50);
    // The point's centre in screen coordinates, which XTest motion needs. It is computed once and
    // stays valid because each case puts the point back at (100, 50).
    const juce::Point<int> start = point.localPointToGlobal(juce::Point<int>(13, 13));
    const struct
    {
        juce::Point<int> by;
        juce::Point<int> last;
    } cases[] = {
        {{-300, 0}, {0, 50}},
        {{0, 200}, {100, 100}},
        {{250, -150}, {200, 0}},
    };
    // The last centre is start plus movement, clamped per axis. For {250, -150} that is (350,
    // -100), which becomes (200, 0).
    for (const auto& c : cases)
    {
        point.UpdateRelativePosition(100, 50);
        owner.mDragged.clear();
        owner.mPressed.clear();
        MoveTo(start);
        Button(true);
        Pump(30);
        for (int i = 1; i <= 10; ++i)
        {
            // Multiplying before dividing keeps the integer steps even and makes step 10 land on
            // the full distance. XSync hands the event to the server before Pump lets the message
            // loop handle it.
            XTestFakeMotionEvent(mDisplay, -1, start.x + c.by.x * i / 10, start.y + c.by.y * i / 10, CurrentTime);
            XSync(mDisplay, False);
            Pump(30);
        }
        Pump(50);
        Button(false);
        Pump(80);
        ASSERT_EQ(owner.mPressed.size(), 1u);
        EXPECT_EQ(owner.mPressed.front(), juce::Point<int>(100, 50));
        ASSERT_FALSE(owner.mDragged.empty());
        // Intermediate positions have to be clamped as well, not just the final one.
        for (const juce::Point<int>& p : owner.mDragged)
        {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 200);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 100);
        }
        EXPECT_EQ(owner.mDragged.back(), c.last) << c.by.toString();
    }
    // The window outlives this local owner, so it is detached before it is destroyed.
    mWindow.removeChildComponent(&owner);
}
