// The mouse-bounds scroll under the X server's pointer: a point of a multi-point envelope
// editor inside a zoomed time ruler, pressed and dragged past the ruler's visible right edge
// with XTest events, then held still. These run on a private server.
#include "MsegEditorTestSupport.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/src/actions/MouseBoundsScroll.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;

namespace
{
class MouseBoundsScrollWindow : public SliderWindow
{
};
}

TEST_F(MouseBoundsScrollWindow, APointHeldPastTheRightEdgeScrollsTheRulerToItsEnd)
{
    // The ruler shows 500 of its 2000 pixels; the editor is its content, points (0, 0.2),
    // (0.2, 0.8) and (1, 0.4): point 1 centres on (400, 52) of the editor.
    MsegFixture f("max-points=\"8\" grid-size=\"4\"", {{0.0f, 0.2f}, {0.2f, 0.8f}, {1.0f, 0.4f}}, 2000, 164);
    TimeRuler ruler("ruler", 10.0f, 20, 1.0f);
    mWindow.setSize(500, 200);
    mWindow.addAndMakeVisible(ruler);
    ruler.setBounds(0, 0, 500, 200);
    ruler.ApplyZoomFactor(4.0f);
    ASSERT_EQ(ruler.getWidth(), 2000);
    ASSERT_EQ(ruler.GetBaseWidth(), 500);
    ruler.addAndMakeVisible(*f.editor);
    f.editor->setTopLeftPosition(0, 30);
    MouseBoundsScroll scroll("mbs", &ruler, f.editor.get());
    Pump(50);
    ASSERT_EQ(f.editor->GetPointCentre(1), juce::Point<int>(400, 52));

    // Press on point 1 and move the pointer to 40 pixels past the window's right edge.
    const juce::Point<int> start = f.editor->localPointToGlobal(juce::Point<int>(400, 52));
    MoveTo(start);
    Button(true);
    for (int dx = 10; dx <= 140; dx += 10)
        MoveTo(start.translated(dx, 0));
    EXPECT_TRUE(scroll.isTimerRunning());
    EXPECT_EQ(scroll.getTimerInterval(), 33);

    // Held still, the ruler goes on scrolling, step after step, and the point stays under the
    // pointer, past the edge. Each step is waited for (a slow sanitizer build may miss a tick in
    // a fixed wait), up to two seconds.
    std::vector<int> xs{ruler.getX()};
    for (int i = 1; i < 6; ++i)
    {
        for (int waited = 0; waited < 2000 && ruler.getX() == xs.back(); waited += 10)
            Pump(10);
        xs.push_back(ruler.getX());
    }
    for (std::size_t i = 1; i < xs.size(); ++i)
        EXPECT_LT(xs[i], xs[i - 1]) << i;
    // Until the content's end meets the view's.
    for (int i = 0; i < 100 && ruler.getX() != -1500; ++i)
        Pump(50);
    EXPECT_EQ(ruler.getX(), -1500);
    Pump(200);
    EXPECT_EQ(ruler.getX(), -1500);
    // The point went along to the constrained last point's x.
    EXPECT_EQ(f.editor->GetPointCentre(1).x, 2000);

    Button(false);
    Pump(50);
    EXPECT_FALSE(scroll.isTimerRunning());
    EXPECT_FLOAT_EQ(f.Value(102), 1.0f);
    ruler.removeChildComponent(f.editor.get());
    mWindow.removeChildComponent(&ruler);
}
