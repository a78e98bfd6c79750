// The loopable multi-point envelope editor: loop start and sustain (the loop's end) follow
// insertions and removals, the pins drag from point to point, and every change is written to
// the "Loop Start" and "Sustain Point" parameters. The LoopableMsegWindow cases press, drag
// and double-click with XTest events on a private server (ctest gives each test process one).
#include "MsegEditorTestSupport.h"
#include "SliderWindowFixture.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;
using namespace SolvaneTest::MsegIds;

namespace
{
constexpr int32_t kLoopStart = 145, kSustain = 146, kShowLoop = 147;

std::string LoopDocument(const std::string& attributes, bool loopParams)
{
    std::string xml = MsegDocument(attributes);
    if (loopParams)
        xml.insert(xml.rfind("</multisegment>"), "<multiple_params param=\"145\" title=\"Env Loop Start\"/>"
                                                  "<multiple_params param=\"146\" title=\"Env Sustain Point\"/>"
                                                  "<multiple_params param=\"147\" title=\"Env Display Sust Point\"/>");
    return xml;
}

// Six points at x = 0, 80, 160, 240, 320, 400 of a 400 x 164 editor (levels 0.9..0.5, y 42..82);
// the loop from point 1 to point 3.
struct LoopFixture
{
    explicit LoopFixture(bool showLoop = true, int loopStart = 1, int sustain = 3,
                         const std::string& attributes = "max-points=\"8\" grid-size=\"4\" pin-color=\"0xFFFFC000\" "
                                                         "loop-color=\"0x4000FF00\"",
                         bool loopParams = true)
        : document(LoopDocument(attributes, loopParams))
    {
        generator.mParams[kScale].mValue = 1.0f;
        const float ys[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.6f};
        for (int i = 0; i < 6; ++i)
        {
            generator.mParams[100 + 2 * i].mValue = 0.2f * static_cast<float>(i);
            generator.mParams[101 + 2 * i].mValue = ys[i];
        }
        for (int j = 0; j < 7; ++j)
            generator.mParams[116 + j].mValue = 0.5f;
        generator.mParams[kCount] = {5.0f / 7.0f, 8, 0.0, "EnvelopLastActivePointIndex"};
        generator.mParams[kEditedPoint].mItems = 8;
        generator.mParams[kLoopStart] = {static_cast<float>(loopStart) / 7.0f, 8, 0.0, "Env Loop Start"};
        generator.mParams[kSustain] = {static_cast<float>(sustain) / 7.0f, 8, 0.0, "Env Sustain Point"};
        generator.mParams[kShowLoop] = {showLoop ? 1.0f : 0.0f, 2, 0.0, "Env Display Sust Point"};
        const auto read = DUI::ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "mseg", context);
        editor = std::make_unique<LoopableMultipointEnvelopEditor>("mseg", &generator, read.mIds);
        editor->GetEnvelopeAttributes(read, document.GetRootNode(), context);
        editor->setBounds(0, 0, 400, 164);
        editor->UpdateAfterChildrenLoading();
        generator.Take();
    }
    void Set(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        editor->UpdateViewFromModel(id);
    }
    void SetIndex(int32_t id, int index) { Set(id, static_cast<float>(index) / 7.0f); }
    int Index(int32_t id) { return static_cast<int>(generator.mParams[id].mValue * 7.0f + 0.5f); }
    // The loop as the editor holds it and as its parameters hold it.
    std::pair<int, int> Loop() const { return {editor->mLoopStart, editor->mLoopEnd}; }
    std::pair<int, int> Written() { return {Index(kLoopStart), Index(kSustain)}; }
    // The pins' edges: the start pin's left edge, the end pin's right edge.
    std::pair<int, int> Pins()
    {
        return {editor->GetPin(0).getX(), editor->GetPin(1).getRight()};
    }

    XMLDocument document;
    XMLReadContext context;
    UndoGenerator generator;
    std::unique_ptr<LoopableMultipointEnvelopEditor> editor;
};

class LoopableMsegWindow : public SliderWindow
{
protected:
    void Show(LoopFixture& f)
    {
        mWindow.setSize(420, 184);
        mWindow.addAndMakeVisible(*f.editor);
        f.editor->setTopLeftPosition(10, 10);
        Pump(50);
        f.generator.Take();
    }
    void Hide(LoopFixture& f) { mWindow.removeChildComponent(f.editor.get()); }
    juce::Point<int> Screen(LoopFixture& f, juce::Point<int> local) { return f.editor->localPointToGlobal(local); }
    void RightClick(juce::Point<int> at)
    {
        mPointer.MoveTo(at);
        mPointer.Button(true, 3);
        mPointer.Button(false, 3);
        Pump(30);
    }
    // The undo steps of the calls since the last look.
    static std::vector<std::string> Steps(LoopFixture& f)
    {
        std::vector<std::string> steps;
        for (const std::string& call : f.generator.Take())
            if (call.rfind("open", 0) == 0 || call == "close")
                steps.push_back(call);
        return steps;
    }
};
}

TEST(LoopableMseg, ReadsTheLoopAndPlacesThePinsOnItsPoints)
{
    LoopFixture f;
    EXPECT_EQ(f.Loop(), std::make_pair(1, 3));
    EXPECT_TRUE(f.editor->mShowLoop);
    // Pins of int(164 * 0.07) = 11 pixels: the start pin right of point 1, the end pin left of point 3.
    EXPECT_EQ(f.editor->GetPin(0).getBounds(), juce::Rectangle<int>(80, 0, 11, 11));
    EXPECT_EQ(f.editor->GetPin(1).getBounds(), juce::Rectangle<int>(229, 0, 11, 11));
    EXPECT_EQ(f.editor->GetPin(0).getName(), "msegStartPin");
    EXPECT_EQ(f.editor->GetPin(1).getName(), "msegEndPin");
    EXPECT_TRUE(f.editor->GetPin(0).isVisible());
    // Below status 3 the pins go, at 3 they come back.
    f.editor->SetStatus(1);
    EXPECT_FALSE(f.editor->GetPin(0).isVisible());
    EXPECT_FALSE(f.editor->GetPin(1).isEnabled());
    f.editor->SetStatus(3);
    EXPECT_TRUE(f.editor->GetPin(1).isVisible());
    // Moving the loop's points from the model moves the pins with them.
    f.Set(102, 0.3f);
    EXPECT_EQ(f.Pins().first, 120);
    f.Set(106, 0.55f);
    EXPECT_EQ(f.Pins().second, 220);
}

// The model moving one index: the other follows so that the loop stays between the first and
// the last point, and the end never sits on the last point.
TEST(LoopableMseg, ModelChangesKeepTheLoopInsideThePoints)
{
    struct Case
    {
        const char* what;
        int32_t param;
        int index;
        std::pair<int, int> loop;
        std::pair<int, int> written;
    };
    const Case cases[] = {
        {"start inside the loop", kLoopStart, 2, {2, 3}, {2, 3}},
        {"start on the end pushes the end", kLoopStart, 3, {3, 4}, {3, 4}},
        {"start past the second-last point", kLoopStart, 4, {3, 4}, {3, 4}},
        {"end inside", kSustain, 2, {1, 2}, {1, 2}},
        {"end on the start pulls the start", kSustain, 1, {0, 1}, {0, 1}},
        {"end on the last point", kSustain, 5, {1, 4}, {1, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log("LogInRelease 1\ngui warning\n");
        LoopFixture f;
        f.SetIndex(c.param, c.index);
        EXPECT_EQ(f.Loop(), c.loop);
        EXPECT_EQ(f.Written(), c.written);
        EXPECT_EQ(log.Count("gui", CLog::kWarning, "[MSEG] Pt 4"), c.param == kSustain && c.index == 5 ? 1 : 0);
        EXPECT_EQ(f.Pins(), std::make_pair(80 * c.loop.first, 80 * c.loop.second));
    }
    // With an empty loop allowed the end may come down onto the start.
    LoopFixture empty(true, 1, 3, "max-points=\"8\" grid-size=\"4\" support-empty-loop=\"1\"");
    empty.SetIndex(kSustain, 1);
    EXPECT_EQ(empty.Loop(), std::make_pair(1, 1));
}

TEST(LoopableMseg, SustainDisplayMarksOnePointAndNeverTheEnds)
{
    LoopFixture f(false, 1, 3);
    EXPECT_FALSE(f.editor->GetPin(0).isVisible());
    const auto marked = [&] {
        std::vector<int> points;
        for (int i = 0; i < f.editor->mNbPoints; ++i)
            if (f.editor->mPoints[static_cast<std::size_t>(i)]->IsDisplayingImage())
                points.push_back(i);
        return points;
    };
    EXPECT_EQ(marked(), std::vector<int>{3});
    // The last point as sustain becomes the one before it, written back.
    f.SetIndex(kSustain, 5);
    EXPECT_EQ(marked(), std::vector<int>{4});
    EXPECT_EQ(f.Index(kSustain), 4);
    // The first and last points are never the sustain point.
    f.editor->SetSustainPoint(0, true);
    f.editor->SetSustainPoint(5, true);
    EXPECT_EQ(marked(), std::vector<int>{4});
    // A sustain point before the loop start pulls the start in front of it.
    f.editor->SetSustainPoint(1, true);
    EXPECT_EQ(f.Loop(), std::make_pair(0, 1));
    EXPECT_EQ(f.Written(), std::make_pair(0, 1));
    // Loop display on: the mark goes, the pins come.
    f.Set(kShowLoop, 1.0f);
    EXPECT_EQ(marked(), std::vector<int>{});
    EXPECT_TRUE(f.editor->GetPin(1).isVisible());
}

// Removing the last point after a one-segment loop, then the loop's end: the end stays on a
// point (a band over both removes them in this order).
TEST(LoopableMseg, RemovingTheEndsPointAndTheOneAfterKeepsTheLoopOnItsPoints)
{
    LoopFixture f(true, 3, 4, "max-points=\"8\" grid-size=\"4\" constrained-last-point=\"0\"");
    f.editor->RemovePoint(5, true);
    ASSERT_EQ(f.editor->mNbPoints, 5);
    EXPECT_EQ(f.Loop(), std::make_pair(3, 4));
    f.editor->RemovePoint(4, true);
    ASSERT_EQ(f.editor->mNbPoints, 4);
    EXPECT_EQ(f.Loop(), std::make_pair(2, 3));
    EXPECT_EQ(f.Written(), std::make_pair(2, 3));
}

TEST(LoopableMseg, ModelPointCountChangesKeepTheLastPointsValues)
{
    LoopFixture f;
    f.Set(kCount, 3.0f / 7.0f);
    ASSERT_EQ(f.editor->mNbPoints, 4);
    // The surviving last point keeps the values of the point before the removed ones.
    EXPECT_FLOAT_EQ(f.editor->mYValues[3], 0.6f);
    f.Set(kCount, 6.0f / 7.0f);
    ASSERT_EQ(f.editor->mNbPoints, 7);
    EXPECT_EQ(f.editor->mPoints.size(), 7u);
    // A count beyond the maximum is held at it.
    f.Set(kCount, 2.0f);
    EXPECT_EQ(f.editor->mNbPoints, 8);
}

TEST(LoopableMseg, WithoutLoopParametersItLogsAndStillEdits)
{
    LogCapture log("LogInRelease 1\ninit error\n");
    LoopFixture f(true, 1, 3, "max-points=\"8\" grid-size=\"4\"", false);
    EXPECT_EQ(log.Count("init", CLog::kError, "not all bound"), 1);
    f.editor->setVisible(true);
    EXPECT_GE(f.editor->InsertPoint(40, 150, 0.5f, 0.5f, true), 0);
    EXPECT_EQ(f.editor->mNbPoints, 7);
}

// The tinted region and the pins, drawn over the children in their colours; absent colours
// draw nothing.
TEST(LoopableMseg, PaintsTheRegionAndPinsInTheirColoursOnly)
{
    const auto render = [](LoopFixture& f) {
        juce::Image image(juce::Image::ARGB, 400, 164, true);
        juce::Graphics g(image);
        f.editor->paintEntireComponent(g, false);
        return image;
    };
    LoopFixture coloured;
    const juce::Image a = render(coloured);
    // Inside the region, low in the editor below the curve's fill: green tint.
    const juce::Colour inside = a.getPixelAt(180, 160);
    const juce::Colour outside = a.getPixelAt(340, 160);
    EXPECT_GT(inside.getGreen(), outside.getGreen() + 20);
    // The start pin's triangle in the pin colour.
    EXPECT_EQ(a.getPixelAt(82, 5).getRed(), 255);
    LoopFixture plain(true, 1, 3, "max-points=\"8\" grid-size=\"4\"");
    const juce::Image b = render(plain);
    EXPECT_EQ(b.getPixelAt(180, 160), b.getPixelAt(340, 160));
    EXPECT_EQ(b.getPixelAt(82, 5), juce::Colour(0x00000000u));
}

// Insertions with the mouse before, inside and after the loop: one undo step each, the
// indices shifted with their points and written.
TEST_F(LoopableMsegWindow, InsertionsMoveTheLoopWithItsPoints)
{
    struct Case
    {
        const char* where;
        int x;
        std::pair<int, int> loop;
    };
    const Case cases[] = {
        {"before the loop", 40, {2, 4}},
        {"inside the loop", 120, {1, 4}},
        {"inside, before the end", 200, {1, 4}},
        {"after the loop", 280, {1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        LoopFixture f;
        Show(f);
        mPointer.Click(Screen(f, {c.x, 150}));
        Pump(30);
        ASSERT_EQ(f.editor->mNbPoints, 7);
        EXPECT_EQ(f.Loop(), c.loop);
        EXPECT_EQ(f.Written(), c.loop);
        EXPECT_EQ(f.Pins(), std::make_pair(f.editor->GetPointCentre(c.loop.first).x,
                                           f.editor->GetPointCentre(c.loop.second).x));
        EXPECT_EQ(Steps(f), (std::vector<std::string>{"open mseg : Adding Point", "close"}));
        Hide(f);
    }
    // In sustain display the marked point moves with its point too.
    LoopFixture s(false, 1, 3);
    Show(s);
    mPointer.Click(Screen(s, {40, 150}));
    Pump(30);
    EXPECT_EQ(s.Loop(), std::make_pair(2, 4));
    EXPECT_EQ(s.Written(), std::make_pair(2, 4));
    EXPECT_TRUE(s.editor->mPoints[4]->IsDisplayingImage());
    EXPECT_FALSE(s.editor->mPoints[3]->IsDisplayingImage());
    Hide(s);
}

TEST_F(LoopableMsegWindow, RemovalsMoveTheLoopWithItsPoints)
{
    struct Case
    {
        const char* where;
        std::pair<int, int> before;
        int removed;
        std::pair<int, int> loop;
    };
    const Case cases[] = {
        {"the start point", {1, 3}, 1, {0, 2}},
        {"inside the loop", {1, 3}, 2, {1, 2}},
        {"the end point", {1, 3}, 3, {1, 2}},
        {"after the loop", {1, 3}, 4, {1, 3}},
        // The end right after the start becomes the last point: both move down.
        {"the end of a one-segment loop", {3, 4}, 4, {2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        LoopFixture f(true, c.before.first, c.before.second);
        Show(f);
        const juce::Point<int> point = f.editor->GetPointCentre(c.removed);
        RightClick(Screen(f, point));
        ASSERT_EQ(f.editor->mNbPoints, 5);
        EXPECT_EQ(f.Loop(), c.loop);
        EXPECT_EQ(f.Written(), c.loop);
        EXPECT_EQ(Steps(f), (std::vector<std::string>{"open mseg : Removing Point", "close"}));
        Hide(f);
    }
}

// Pins jump from point to point as they are dragged; the start stays before the end, the end
// before the last point.
TEST_F(LoopableMsegWindow, PinsDragFromPointToPointAndNeverCross)
{
    LoopFixture f;
    Show(f);
    const auto dragPin = [&](int pin, int dx) {
        const juce::Rectangle<int> bounds = f.editor->GetPin(pin).getBounds();
        mPointer.Drag(Screen(f, bounds.getCentre()), dx, 0);
        Pump(30);
    };
    dragPin(0, 80);
    EXPECT_EQ(f.Loop(), std::make_pair(2, 3));
    EXPECT_EQ(f.Written(), std::make_pair(2, 3));
    EXPECT_EQ(f.Pins().first, 160);
    // Far right: the start stops one point before the end.
    dragPin(0, 300);
    EXPECT_EQ(f.Loop(), std::make_pair(2, 3));
    // The end pin far right stops on the second-last point.
    dragPin(1, 300);
    EXPECT_EQ(f.Loop(), std::make_pair(2, 4));
    EXPECT_EQ(f.Written(), std::make_pair(2, 4));
    EXPECT_EQ(f.Pins().second, 320);
    // Far left (kept on the screen): the end stops one point after the start, the start on point 0.
    dragPin(1, -150);
    EXPECT_EQ(f.Loop(), std::make_pair(2, 3));
    dragPin(0, -160);
    EXPECT_EQ(f.Loop(), std::make_pair(0, 3));
    EXPECT_EQ(f.Written(), std::make_pair(0, 3));
    EXPECT_EQ(f.Pins(), std::make_pair(0, 240));
    // A double click in loop display leaves the point and the loop alone.
    const juce::Point<int> p2 = Screen(f, f.editor->GetPointCentre(2));
    mPointer.Click(p2);
    mPointer.Click(p2);
    Pump(50);
    EXPECT_FLOAT_EQ(f.editor->mYValues[2], 0.7f);
    EXPECT_EQ(f.Loop(), std::make_pair(0, 3));
    Hide(f);

    // With an empty loop allowed the start may reach the end.
    LoopFixture e(true, 1, 3, "max-points=\"8\" grid-size=\"4\" support-empty-loop=\"1\"");
    Show(e);
    mPointer.Drag(Screen(e, e.editor->GetPin(0).getBounds().getCentre()), 300, 0);
    Pump(30);
    EXPECT_EQ(e.Loop(), std::make_pair(3, 3));
    Hide(e);
}

TEST_F(LoopableMsegWindow, DoubleClickMovesTheSustainPointInSustainDisplay)
{
    LoopFixture f(false, 0, 3);
    Show(f);
    const auto doubleClick = [&](int i) {
        // The right edge's pixel column is 399: a point there is grabbed just inside it.
        const juce::Point<int> centre = f.editor->GetPointCentre(i);
        const juce::Point<int> p = Screen(f, {std::min(centre.x, 398), centre.y});
        mPointer.Click(p);
        mPointer.Click(p);
        Pump(50);
    };
    doubleClick(2);
    EXPECT_EQ(f.Index(kSustain), 2);
    EXPECT_TRUE(f.editor->mPoints[2]->IsDisplayingImage());
    EXPECT_FALSE(f.editor->mPoints[3]->IsDisplayingImage());
    // Neither end point takes it.
    doubleClick(0);
    doubleClick(5);
    EXPECT_EQ(f.Index(kSustain), 2);
    EXPECT_EQ(f.editor->mLoopEnd, 2);
    Hide(f);
}
