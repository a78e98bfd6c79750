// The time ruler's scroll while an envelope point is dragged past its visible edges (steps
// driven by hand), and the largest last-point position of several envelope editors; both
// actions read from their elements. The real pointer drags in MouseBoundsScrollWindowTest.cpp.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/widgets/IMouseBoundsScrollComp.h"
#include "vezivarozedora/src/actions/MouseBoundsScroll.h"
#include "vezivarozedora/src/actions/MultiEnvAutoZoom.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2/connection.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
// An editor as wide as the ruler's content with one point (index 1), which it moves where
// the point's drags say and reports as the envelope editors do.
class DragEditor : public SmartComponent, public DraggablePoint::Owner, public IMouseBoundsScrollComp
{
public:
    // The value passed as last is returned unchanged by GetLastPointPosition. It matters only to
    // the auto-zoom test, and the scroll tests leave it at 0.
    explicit DragEditor(float last = 0.0f) : SmartComponent("env"), mLast(last)
    {
        setBounds(0, 0, 2000, 100);
        addAndMakeVisible(mPoint);
        mPoint.setBounds(0, 37, DraggablePoint::kBaseSize, DraggablePoint::kBaseSize);
    }
    // The point is a member, so it is destroyed before the SmartComponent base. Detaching it here
    // means the base no longer holds it as a child by then.
    ~DragEditor() override { removeChildComponent(&mPoint); }

    // Only index 1 has a component, the same index mPoint is built with. Any other index gives
    // null, which the first test uses to reach the case without a radius.
    juce::Component* GetItem(int index) override { return index == 1 ? &mPoint : nullptr; }
    float GetLastPointPosition() override { return mLast; }
    void PointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e) override
    {
        // Every delivery is recorded, including the ones the scroll's timer step repeats, so the
        // list shows how often the point was moved and where to.
        mCentres.push_back(centre.x);
        // The drag info has to be stored before the listeners are told, because the scroll
        // computes its amount from it as soon as it is notified.
        SetDragInfo(centre.x, index, e);
        NotifyListeners([&](ISmartComponentListener* l) { l->onSmartComponentMouseDrag(this, e); });
    }

    // Press on the point centred on x, drag it by dx.
    void Drag(int x, int dx)
    {
        // The centre is placed first, so that a drag by dx should bring it to x + dx. The press at
        // (10, 10) is relative to the point itself and serves only as the origin of the movement.
        mPoint.setCentrePosition(x, 50);
        const juce::Point<float> down(10.0f, 10.0f);
        mPoint.mouseDown(Event(down, down, false));
        mPoint.mouseDrag(Event(down.translated(static_cast<float>(dx), 0.0f), down, true));
    }
    // Positions are in the point's own coordinates, since mPoint is both the event component and
    // the originator. The fixed times put the press 100 ms before the event, with a click count of
    // 1.
    juce::MouseEvent Event(juce::Point<float> at, juce::Point<float> down, bool dragged)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, &mPoint, &mPoint, juce::Time(1000), down,
                                juce::Time(900), 1, dragged);
    }

    float mLast;
    // The owner pointer is what routes the point's drags to PointDragged.
    DraggablePoint mPoint{"pt", this, 1};
    std::vector<int> mCentres;
};

// A ruler whose visible area is 500 wide, zoomed to 2000, at x.
std::unique_ptr<TimeRuler> Ruler(int x)
{
    // The 500 set as width stays the base width, and the zoom of 4 makes the content 500 * 4 =
    // 2000 wide. The position comes last and runs from 0, at the start, to 500 - 2000 = -1500,
    // fully scrolled.
    auto ruler = std::make_unique<TimeRuler>("ruler", 10.0f, 20, 1.0f);
    ruler->setBounds(0, 0, 500, 140);
    ruler->ApplyZoomFactor(4.0f);
    ruler->setTopLeftPosition(x, 0);
    return ruler;
}
}

TEST(MouseBoundsScroll, AStepScrollsByWhatThePointPastAnEdgeAsks)
{
    // The visible part of the content runs from -rulerX to -rulerX + 500. At -300 that is 300 to
    // 800, so a point at 810 reaches 815 and asks for -15, while one at 290 reaches 285 and asks
    // for 15. The result is limited so that the ruler stays within -1500 to 0: at -1495 the point
    // at 2000 asks for -10 but gets -5, and at 0 the point at 2 asks for 3 but gets 0.
    struct Case
    {
        const char* name;
        int rulerX;
        int pointX; // in the content
        // Negative moves the ruler left and reveals content on the right; positive does the
        // opposite.
        int amount;
        int rulerAfter;
    };
    // V 500, W 2000, the point's diameter 10.4: r = 5.
    const Case cases[] = {
        {"inside the right edge", -300, 795, 0, -300},
        {"past the right edge", -300, 810, -15, -315},
        {"past the right edge, fully scrolled", -1495, 2000, -5, -1500},
        {"past the left edge", -300, 290, 15, -285},
        {"past the left edge at the start", 0, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto ruler = Ruler(c.rulerX);
        // The amounts in the table hold only for this geometry, so a wrong setup ends the test
        // here.
        ASSERT_EQ(ruler->GetBaseWidth(), 500);
        ASSERT_EQ(ruler->getWidth(), 2000);
        ASSERT_EQ(ruler->getX(), c.rulerX);
        DragEditor editor;
        MouseBoundsScroll scroll("mbs", ruler.get(), &editor);
        // Storing the info directly bypasses PointDragged, so no listener is notified and the step
        // below is the first one.
        editor.SetDragInfo(c.pointX, 1, editor.Event({}, {}, true));
        // Computing alone leaves the ruler where it is. The timer callback applies the amount
        // once, as the position checked after it shows.
        EXPECT_EQ(scroll.ComputeScroll(), c.amount);
        scroll.timerCallback();
        EXPECT_EQ(scroll.GetScrollAmount(), c.amount);
        EXPECT_EQ(ruler->getX(), c.rulerAfter);
        EXPECT_EQ(ruler->getWidth(), 2000);
    }
    // Without an item under the dragged index the radius is 0.
    auto ruler = Ruler(-300);
    DragEditor editor;
    MouseBoundsScroll scroll("mbs", ruler.get(), &editor);
    // With the edge at 800 and no radius, 798 lies inside and 801 is over by exactly 1. A radius
    // of 5 would have given -3 and -6.
    editor.SetDragInfo(798, 0, editor.Event({}, {}, true));
    EXPECT_EQ(scroll.ComputeScroll(), 0);
    editor.SetDragInfo(801, 0, editor.Event({}, {}, true));
    EXPECT_EQ(scroll.ComputeScroll(), -1);
}

TEST(MouseBoundsScroll, ADragPastTheEdgeRunsStepsThatCarryThePointUntilRelease)
{
    auto ruler = Ruler(-300);
    DragEditor editor;
    MouseBoundsScroll scroll("mbs", ruler.get(), &editor);
    // Point 1 from 790 dragged 20 to the right: 810, past the edge by 15.
    editor.Drag(790, 20);
    ASSERT_EQ(editor.mCentres, (std::vector<int>{810}));
    // The drag ran a step at once and started the 33 ms timer.
    EXPECT_EQ(ruler->getX(), -315);
    EXPECT_TRUE(scroll.isTimerRunning());
    EXPECT_EQ(scroll.getTimerInterval(), 33);
    EXPECT_EQ(scroll.GetScrollAmount(), -15);

    // A step with the mouse standing still: the point follows the content by 15, once (the
    // drag it re-delivers starts no step of its own), and the ruler moves on.
    scroll.timerCallback();
    EXPECT_EQ(editor.mCentres, (std::vector<int>{810, 825}));
    EXPECT_EQ(ruler->getX(), -330);
    // Each step moves 15, so the way from -330 to -1500 takes 78 steps. The remaining ones check
    // that the ruler stays put once it has reached the end.
    for (int i = 0; i < 200; ++i)
        scroll.timerCallback();
    // Stopped at the end: the content's right edge on the view's.
    EXPECT_EQ(ruler->getX(), -1500);
    // The point stops at the content's width of 2000, although another full step from 1995 would
    // have carried it to 2010.
    EXPECT_EQ(editor.mCentres.back(), 2000);

    // The release stops the timer.
    scroll.onSmartComponentMouseUp(&editor, editor.Event({}, {}, true));
    EXPECT_FALSE(scroll.isTimerRunning());
}

TEST(MouseBoundsScroll, ADeletedEditorIsForgotten)
{
    auto ruler = Ruler(-300);
    auto editor = std::make_unique<DragEditor>();
    MouseBoundsScroll scroll("mbs", ruler.get(), editor.get());
    editor->Drag(790, 20);
    ASSERT_TRUE(scroll.isTimerRunning());
    // The scroll outlives the editor it listens to. Destroying the editor must stop the timer, and
    // a later step must neither reach for the editor nor move the ruler from the -315 left by the
    // drag's first step.
    editor.reset();
    EXPECT_FALSE(scroll.isTimerRunning());
    scroll.timerCallback();
    EXPECT_EQ(scroll.ComputeScroll(), 0);
    EXPECT_EQ(ruler->getX(), -315);
}

namespace
{
// The element read by the action factory against a context of the given components.
std::string CreateError(const std::string& xml, std::map<std::string, SmartComponent*> components,
                        std::unique_ptr<ISmartComponentListener>* made = nullptr)
{
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    // rapidxml parses in place and needs a writable, zero-terminated buffer. The nodes point into
    // this text, so it has to live as long as the document is used.
    std::vector<char> text(xml.begin(), xml.end());
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    rapidxml::xml_node<char>* element = document.first_node();
    const std::string elementName = element->name();
    const std::string title = "act";
    // The context holds plain pointers, so the caller keeps the components alive for as long as a
    // created action uses them.
    builder.mContext.mComponents = std::move(components);
    try
    {
        auto action = ActionFactory::Get().Find(WidgetFactory::HashName(elementName))(
            ActionRequest{element, elementName, title, builder.mContext, builder});
        // An action handed out here outlives the builder, the context and the parsed text. Without
        // a receiver it is destroyed at the end of the try block, and after an exception the
        // caller's pointer is left as it was.
        if (made != nullptr)
            *made = std::move(action);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    // An empty string means that the action was created.
    return "";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
}

TEST(MouseBoundsScroll, TheElementNamesAnEditorAndARuler)
{
    auto ruler = Ruler(0);
    DragEditor editor;
    SmartComponent plain("plain");
    const std::map<std::string, SmartComponent*> known = {{"env", &editor}, {"ruler", ruler.get()}, {"plain", &plain}};
    struct Case
    {
        const char* element;
        const char* error;
    };
    const Case cases[] = {
        {R"(<mouseboundsscroll time-ruler="ruler"/>)", "Attribute (dragged-comp) required not defined"},
        {R"(<mouseboundsscroll dragged-comp="env"/>)", "Attribute (time-ruler) required not defined"},
        {R"(<mouseboundsscroll dragged-comp="nope" time-ruler="ruler"/>)", "Dragged Comp nope not found for MouseBoundsScroll act"},
        {R"(<mouseboundsscroll dragged-comp="plain" time-ruler="ruler"/>)", "Dragged Comp plain is not a IMouseDragAutoComp "},
        {R"(<mouseboundsscroll dragged-comp="env" time-ruler="nope"/>)", "TimeRuler nope not found for MouseBoundsScroll act"},
        {R"(<mouseboundsscroll dragged-comp="env" time-ruler="plain"/>)", "TimerRuler plain is not a TimeRuler "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        const std::string error = CreateError(c.element, known);
        EXPECT_TRUE(Contains(error, c.error)) << error;
    }
    std::unique_ptr<ISmartComponentListener> made;
    EXPECT_EQ(CreateError(R"(<mouseboundsscroll dragged-comp="env" time-ruler="ruler"/>)", known, &made), "");
    EXPECT_NE(dynamic_cast<MouseBoundsScroll*>(made.get()), nullptr);
    EXPECT_TRUE(editor.HasListener(made.get()));
    // The address is kept because made is null after the reset. It then serves only to ask whether
    // the destroyed action took itself off the editor's listeners.
    ISmartComponentListener* listener = made.get();
    made.reset();
    EXPECT_FALSE(editor.HasListener(listener));

    // Built directly, the same checks.
    EXPECT_THROW(MouseBoundsScroll("m", ruler.get(), nullptr), std::exception);
    EXPECT_THROW(MouseBoundsScroll("m", nullptr, &editor), std::exception);
    try
    {
        // The message is checked as well as the exception, which EXPECT_THROW could not do.
        // Reaching the next line means that nothing was thrown.
        MouseBoundsScroll("m", ruler.get(), &plain);
        ADD_FAILURE() << "a component that keeps no drag was taken";
    }
    catch (const std::exception& error)
    {
        EXPECT_TRUE(Contains(error.what(), "Dragged Comp plain is not a IMouseDragAutoComp ")) << error.what();
    }
}

TEST(MultiEnvAutoZoom, SendsTheLargestLastPointPosition)
{
    DragEditor a(0.25f);
    DragEditor b(0.8f);
    DragEditor c(0.5f);
    SmartComponent plain("plain");
    const std::map<std::string, SmartComponent*> known = {{"a", &a}, {"b", &b}, {"c", &c}, {"plain", &plain}};
    struct Case
    {
        const char* element;
        double sent;
    };
    // The largest value belongs to the middle element, so taking the first or the last one would
    // fail. Without any children the position sent is 0.
    const Case cases[] = {
        {"<multienvautozoom/>", 0.0},
        {R"(<multienvautozoom><comp name="a"/><comp name="b"/><comp name="c"/></multienvautozoom>)", 0.8},
        {R"(<multienvautozoom><comp name="a"/></multienvautozoom>)", 0.25},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.element);
        std::unique_ptr<ISmartComponentListener> made;
        ASSERT_EQ(CreateError(k.element, known, &made), "");
        auto* zoom = dynamic_cast<MultiEnvAutoZoom*>(made.get());
        ASSERT_NE(zoom, nullptr);
        SignalSlotRecord signal;
        ASSERT_TRUE(zoom->GetSignal("SendLastPtPosition", signal));
        std::vector<double> sent;
        // The connection is declared after the vector its lambda writes to, so it is cut before
        // the vector goes away at the end of each round.
        boost::signals2::scoped_connection connection =
            boost::any_cast<SignalOf<e_void_double>*>(signal.mHandle)->connect(0, [&](double v) { sent.push_back(v); });
        SignalSlotRecord slot;
        ASSERT_TRUE(zoom->GetSlot("LastPtPositionAsked", slot));
        // Calling the slot sends the signal before it returns, so the result can be checked right
        // away without running a message loop.
        boost::any_cast<SlotOf<e_void_void>>(slot.mHandle)();
        ASSERT_EQ(sent.size(), 1u);
        // Positions are floats widened to double. 0.8f becomes about 0.800000012, which is too far
        // from the double 0.8 for this comparison, so the expected value takes the same route
        // through float.
        EXPECT_DOUBLE_EQ(sent[0], static_cast<double>(static_cast<float>(k.sent)));
    }

    // In the first entry a valid child precedes the faulty one, so a good start does not hide a
    // later error.
    const std::pair<const char*, const char*> errors[] = {
        {R"(<multienvautozoom><comp name="a"/><comp/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute"},
        {R"(<multienvautozoom><editor name="a"/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Unknown node editor, or missing name attribute"},
        {R"(<multienvautozoom><comp name="z"/></multienvautozoom>)", "The component z has not been found."},
        {R"(<multienvautozoom><comp name="plain"/></multienvautozoom>)",
         "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner"},
    };
    for (const auto& [element, error] : errors)
    {
        const std::string text = CreateError(element, known);
        // Here the whole message must match once WithoutSource has been applied, unlike the
        // partial matches used for the scroll's errors.
        EXPECT_EQ(SolvaneTest::WithoutSource(text), error) << element;
    }
}
