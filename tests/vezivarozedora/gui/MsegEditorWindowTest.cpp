// The parameter-bound multi-point envelope editor under the X server's pointer: every press,
// drag, release and key reaches the window as an XTest event. These run on a private server,
// as the slider window tests do.
#include "MsegEditorTestSupport.h"
#include "SliderWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;
using namespace SolvaneTest::MsegIds;

namespace
{
class MsegWindow : public SliderWindow
{
protected:
    // The editor at (10, 10) of the window; its points (0, 0.2), (0.5, 0.8), (1, 0.4) centre
    // on (0, 112), (200, 52) and (400, 92) of the editor.
    void Show(MsegFixture& f)
    {
        mWindow.setSize(420, 184);
        mWindow.addAndMakeVisible(*f.editor);
        f.editor->setTopLeftPosition(10, 10);
        Pump(50);
        f.generator.Take();
    }
    juce::Point<int> Screen(MsegFixture& f, juce::Point<int> local) { return f.editor->localPointToGlobal(local); }
    std::vector<std::string> Undo(MsegFixture& f)
    {
        std::vector<std::string> steps;
        for (const std::string& call : f.generator.Take())
            if (call.rfind("open", 0) == 0 || call == "close")
                steps.push_back(call);
        return steps;
    }
};
}

TEST_F(MsegWindow, BackgroundClickInsertsAndDragsInOneGesture)
{
    MsegFixture f;
    Show(f);
    // Press on the background under segment 0, drag the new point by (20, -40).
    mPointer.Drag(Screen(f, {100, 130}), 20, -40);
    ASSERT_EQ(f.editor->mNbPoints, 4);
    EXPECT_EQ(f.editor->GetPointCentre(1), juce::Point<int>(120, 90));
    // Point i at 2i and 2i + 1, the old points shifted up one.
    EXPECT_FLOAT_EQ(f.Value(102), 0.3f);
    EXPECT_NEAR(f.Value(103), 0.42f, 1e-5f);
    EXPECT_FLOAT_EQ(f.Value(104), 0.5f);
    EXPECT_FLOAT_EQ(f.Value(105), 0.8f);
    EXPECT_FLOAT_EQ(f.Value(106), 1.0f);
    EXPECT_FLOAT_EQ(f.Value(107), 0.4f);
    // Curves from 2M: the split segment keeps its curve on the left, the new right part 0.5.
    EXPECT_FLOAT_EQ(f.Value(116), 0.5f);
    EXPECT_FLOAT_EQ(f.Value(117), 0.5f);
    EXPECT_FLOAT_EQ(f.Value(kCount), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(f.Value(kAdded), 2.0f / 7.0f);
    EXPECT_EQ(Undo(f), (std::vector<std::string>{"open mseg : Adding Point", "close"}));

    // A full editor takes no more points.
    MsegFixture full("max-points=\"3\" grid-size=\"4\"");
    mWindow.removeChildComponent(f.editor.get());
    Show(full);
    mPointer.Drag(Screen(full, {100, 130}), 20, -40);
    EXPECT_EQ(full.editor->mNbPoints, 3);
    mWindow.removeChildComponent(full.editor.get());
}

TEST_F(MsegWindow, DragsStayBetweenNeighboursAndShiftMovesTheFollowing)
{
    MsegFixture f;
    Show(f);
    // Point 1 far to the right stops on the last point's x, far left on point 0's.
    mPointer.Drag(Screen(f, {200, 52}), 300, 0);
    EXPECT_EQ(f.editor->GetPointCentre(1).x, 400);
    EXPECT_FLOAT_EQ(f.Value(102), 1.0f);
    // The right edge's pixel column is 399: the points there are grabbed just inside it.
    mPointer.Drag(Screen(f, {398, 52}), -450, 0);
    EXPECT_EQ(f.editor->GetPointCentre(1).x, 0);
    // The constrained last point stays on the right edge.
    mPointer.Drag(Screen(f, {398, 92}), -100, -20);
    EXPECT_EQ(f.editor->GetPointCentre(2), juce::Point<int>(400, 72));
    EXPECT_FLOAT_EQ(f.Value(104), 1.0f);
    mWindow.removeChildComponent(f.editor.get());

    // Shift with an unconstrained last point: the following points move by the same delta.
    MsegFixture g("max-points=\"8\" grid-size=\"4\" constrained-last-point=\"0\"",
                  {{0.0f, 0.2f}, {0.5f, 0.8f}, {0.75f, 0.4f}});
    Show(g);
    {
        HeldKey shift(mDisplay, XK_Shift_L);
        mPointer.Drag(Screen(g, {200, 52}), -40, 0);
    }
    EXPECT_FLOAT_EQ(g.Value(102), 0.4f);
    EXPECT_NEAR(g.Value(104), 0.65f, 1e-5f);
    // Without shift the next point stays.
    mPointer.Drag(Screen(g, {160, 52}), 20, 0);
    EXPECT_FLOAT_EQ(g.Value(102), 0.45f);
    EXPECT_NEAR(g.Value(104), 0.65f, 1e-5f);
    mWindow.removeChildComponent(g.editor.get());
}

TEST_F(MsegWindow, RightClickRemovesAndDoubleClickResetsY)
{
    MsegFixture f("max-points=\"8\" grid-size=\"4\"", {{0.0f, 0.2f}, {0.25f, 0.6f}, {0.5f, 0.8f}, {1.0f, 0.4f}});
    Show(f);
    // A right press on point 0 never removes it.
    mPointer.MoveTo(Screen(f, {0, 112}));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    EXPECT_EQ(f.editor->mNbPoints, 4);
    // On point 1 the point goes when the button is released.
    mPointer.MoveTo(Screen(f, {100, 72}));
    mPointer.Button(true, 3);
    EXPECT_EQ(f.editor->mNbPoints, 4);
    mPointer.Button(false, 3);
    ASSERT_EQ(f.editor->mNbPoints, 3);
    EXPECT_FLOAT_EQ(f.Value(kCount), 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(f.Value(102), 0.5f);
    EXPECT_FLOAT_EQ(f.Value(103), 0.8f);
    EXPECT_FLOAT_EQ(f.Value(kRemoved), 2.0f / 7.0f);
    EXPECT_EQ(Undo(f), (std::vector<std::string>{"open mseg : Removing Point", "close"}));

    // A double click puts point 1 on the bottom line.
    mPointer.Click(Screen(f, {200, 52}));
    mPointer.Click(Screen(f, {200, 52}));
    Pump(50);
    EXPECT_FLOAT_EQ(f.Value(103), 0.0f);
    EXPECT_EQ(f.editor->GetPointCentre(1), juce::Point<int>(200, 132));

    // Down to the minimum of 2, nothing more is removed; the constrained last point never.
    mPointer.MoveTo(Screen(f, {200, 132}));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    ASSERT_EQ(f.editor->mNbPoints, 2);
    mPointer.MoveTo(Screen(f, {398, 92}));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    EXPECT_EQ(f.editor->mNbPoints, 2);
    mWindow.removeChildComponent(f.editor.get());
}

TEST_F(MsegWindow, HandleBendsAndCtrlBendsTenTimesSlower)
{
    // log(1 + |tension|) moves by the drag in pixels over 50, over 500 with ctrl.
    const auto bend = [&](bool ctrl) {
        MsegFixture f;
        Show(f);
        // Segment 0's handle sits on the middle of the line from (0, 112) to (200, 52).
        const juce::Point<int> handle = Screen(f, {100, 82});
        if (ctrl)
        {
            HeldKey key(mDisplay, XK_Control_L);
            mPointer.Drag(handle, 0, 40);
        }
        else
            mPointer.Drag(handle, 0, 40);
        const float tension = f.editor->mSegments[0]->GetTension();
        // The curve parameter follows: (t + T) / 2T.
        EXPECT_NEAR(f.Value(116), (tension + 10.0f) / 20.0f, 1e-5f);
        mWindow.removeChildComponent(f.editor.get());
        return tension;
    };
    const float normal = bend(false);
    const float slow = bend(true);
    // The segment rises, so dragging down bends it up: positive tension.
    EXPECT_NEAR(std::log1p(normal), 40.0f / 50.0f, 0.03f);
    EXPECT_NEAR(std::log1p(slow), 40.0f / 500.0f, 0.003f);
}

TEST_F(MsegWindow, TheHoveredPointFillsDarkerAndLetsGoWhenLeft)
{
    MsegFixture f;
    Show(f);
    DraggablePoint& middle = *f.editor->mPoints[1];
    ASSERT_EQ(middle.GetFillColour().getAlpha(), 76) << "at rest";
    // Onto the middle point, (200, 52) of the editor, from outside the window.
    MoveTo(Screen(f, {200, 150}) + juce::Point<int>(0, 100));
    MoveTo(Screen(f, {200, 52}));
    for (int i = 0; i < 50 && middle.GetFillColour().getAlpha() != 153; ++i)
        Pump(20);
    EXPECT_TRUE(middle.isMouseOver()) << "JUCE's component under the pointer";
    EXPECT_EQ(middle.GetFillColour().getAlpha(), 153);
    EXPECT_EQ(f.editor->mPoints[0]->GetFillColour().getAlpha(), 76) << "only the hovered one";
    MoveTo(Screen(f, {100, 150}));
    for (int i = 0; i < 50 && middle.GetFillColour().getAlpha() != 76; ++i)
        Pump(20);
    EXPECT_EQ(middle.GetFillColour().getAlpha(), 76);
}
