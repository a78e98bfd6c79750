// The developer's debug window over a built editor: Alt-click selection, the position editor
// (typed expressions, Shift-drags, arrow keys), the deletion of the selected widget, and the
// window's own close button.
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/debug/DebugWindow.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// Child positions are relative to the parent: Knob covers x 100 to 140 and y 50 to 90 inside
// Panel. The tests below compute their expected bounds from these numbers, so a change here means
// changing them too.
const char* kEditor = "<smartcomponent title=\"Panel\" x=\"20\" y=\"20\" w=\"300\" h=\"200\" bg-color=\"FF303030\">"
                      "<smartcomponent title=\"Knob\" x=\"100\" y=\"50\" w=\"40\" h=\"40\" bg-color=\"FF8080FF\"/>"
                      "<button title=\"Switch\" x=\"200\" y=\"50\" w=\"60\" h=\"30\" text=\"On\"/>"
                      "</smartcomponent>";

// Gives each test a freshly built editor with its debug window already open. The helpers turn
// widgets into root coordinates and send clicks and keys with the modifiers held.
class DebugFixture : public testing::Test
{
protected:
    // A failed ASSERT here ends the set-up and GoogleTest then skips the test body, so the tests
    // use window and knob without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(w.Build(kEditor)) << w.mBuilder.GetErrorText();
        w.ShowWindow();
        w.mBuilder.OpenDebugWindow();
        window = dynamic_cast<Debug::DebugWindow*>(w.mBuilder.GetDebugWindow());
        ASSERT_NE(window, nullptr);
        // Read before the move below, which would otherwise hide the place the window chose for
        // itself.
        openedAt = window->getBounds();
        // Beside the editor's window, so the clicks reach the editor.
        window->setTopLeftPosition(560, 100);
        knob = w.Get<SmartComponent>("Knob");
        button = w.Get<Button>("Switch");
        ASSERT_NE(knob, nullptr);
    }
    // Takes the centre of the widget in its own coordinates, shifts it by dx and dy, and converts
    // it to the root's coordinates, which the mouse helpers expect. For Knob without a shift that
    // is (20, 20) inside the 40 x 40 widget.
    juce::Point<float> At(juce::Component& c, int dx = 0, int dy = 0)
    {
        return w.mRoot.getLocalPoint(&c, c.getLocalBounds().getCentre().translated(dx, dy)).toFloat();
    }
    // The keyboard's modifiers as JUCE keeps them while the mouse acts (its peer takes the
    // keys from there, not from the mouse event).
    struct HeldKeys
    {
        // Adds the flags to those already held and leaves the others alone.
        explicit HeldKeys(int flags)
        {
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags(flags);
        }
        // Clears all modifiers instead of restoring the earlier ones, so two of these must not be
        // nested: the inner one would release the outer one's keys as well.
        ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    };
    // Alt is given twice, as the held key and in the event's own modifiers. The held key is let go
    // when the function returns, so a later plain click is not taken for an Alt-click.
    void AltClick(juce::Component& c, int dx = 0, int dy = 0)
    {
        HeldKeys alt(juce::ModifierKeys::altModifier);
        w.Click(At(c, dx, dy),
                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    }
    // Commits the typed text the way the Return key does. A check made before the pump would still
    // see the old bounds.
    void Return(juce::TextEditor& editor)
    {
        editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        SolvaneTest::Pump(50); // the editor tells its listeners from the message queue
    }
    // Reads the text shown for one attribute. The name has to be one this editor has, because the
    // lookup's result is used directly.
    std::string Field(Debug::DebugComponentEditor& editor, const std::string& name)
    {
        return editor.FindAttributeEditor(name)->GetValueText();
    }

    BuiltWidgets w;
    // Not owned by the fixture. After closeButtonPressed this pointer and any controller reference
    // taken from it are dead, so a test that goes on must ask the builder for the window again.
    Debug::DebugWindow* window = nullptr;
    juce::Rectangle<int> openedAt;
    SmartComponent* knob = nullptr;
    Button* button = nullptr;
};
}

TEST_F(DebugFixture, TheWindowListensToEveryWidget)
{
    EXPECT_EQ(window->getName(), "Debug Tool Window");
    EXPECT_EQ(openedAt, juce::Rectangle<int>(100, 100, 500, 500));
    EXPECT_EQ(window->getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    Debug::DebugController& controller = window->GetController();
    EXPECT_EQ(w.mBuilder.GetDebugListener(), &controller);
    EXPECT_TRUE(knob->HasListener(&controller));
    EXPECT_TRUE(knob->IsDebugListened());
    EXPECT_EQ(controller.GetRebuildButton().getName(), "Rebuild_Button");
    EXPECT_EQ(controller.GetRebuildButton().GetText(), "Rebuild");
    SolvaneTest::Pump(200);
    // Selects a widget so that the snapshot shows filled editors; the pump after it lets the
    // window settle before it is drawn.
    AltClick(*knob);
    SolvaneTest::Pump(100);
    SolvaneTest::SaveSnapshot(window->createComponentSnapshot(window->getLocalBounds()), "debug-window.png");

    // Its close button deletes it and takes its listener off every widget.
    window->closeButtonPressed();
    EXPECT_EQ(w.mBuilder.GetDebugWindow(), nullptr);
    EXPECT_EQ(w.mBuilder.GetDebugListener(), nullptr);
    EXPECT_FALSE(knob->IsDebugListened());
}

// Hides and moves the window before the second open, so that a rebuilt, re-placed or re-shown
// window would each fail one of the checks.
TEST_F(DebugFixture, OpeningAgainWhileOpenChangesNothing)
{
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    Debug::DebugController& controller = window->GetController();
    window->setVisible(false);
    w.mBuilder.OpenDebugWindow();
    EXPECT_EQ(w.mBuilder.GetDebugWindow(), window);
    EXPECT_EQ(window->getPosition(), juce::Point<int>(560, 100)) << "where the developer put it";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(w.mBuilder.GetDebugListener(), &controller);
    EXPECT_TRUE(knob->IsDebugListened());
    // Closed, it opens again at its first place.
    window->closeButtonPressed();
    w.mBuilder.OpenDebugWindow();
    // The new window has to be fetched from the builder, since the fixture's pointer still refers
    // to the closed one.
    ASSERT_NE(w.mBuilder.GetDebugWindow(), nullptr);
    EXPECT_EQ(w.mBuilder.GetDebugWindow()->getBounds(), juce::Rectangle<int>(100, 100, 500, 500));
    EXPECT_TRUE(w.mBuilder.GetDebugWindow()->isVisible());
    EXPECT_TRUE(knob->IsDebugListened());
}

// Follows the selection from nothing to Knob, to Panel and back to nothing, and checks that the
// controller and its two editors agree on the target.
TEST_F(DebugFixture, AltClicksSelectAndDeselect)
{
    Debug::DebugController& controller = window->GetController();
    w.Click(At(*knob));
    EXPECT_EQ(controller.GetSelected(), nullptr) << "only Alt-clicks count";
    AltClick(*knob);
    EXPECT_EQ(controller.GetSelected(), knob);
    EXPECT_EQ(controller.GetMover().GetTarget(), knob);
    EXPECT_EQ(controller.GetParamEditor().GetTarget(), knob);
    EXPECT_EQ(Field(controller.GetMover(), "title"), "Knob");
    EXPECT_EQ(Field(controller.GetMover(), "x"), "100");
    EXPECT_EQ(Field(controller.GetMover(), "w"), "40");
    EXPECT_EQ(Field(controller.GetParamEditor(), "param"), "") << "no parameter bound";

    SmartComponent* panel = w.Get<SmartComponent>("Panel");
    // Panel is 300 x 200, so its centre (150, 100) shifted by (-120, -80) is (30, 20): inside
    // Panel but clear of Knob and Switch, which would otherwise take the click.
    AltClick(*panel, -120, -80);
    EXPECT_EQ(controller.GetSelected(), panel) << "the selection moves";
    EXPECT_EQ(Field(controller.GetMover(), "title"), "Panel");
    EXPECT_EQ(Field(controller.GetMover(), "x"), "20");

    // An Alt-click on the widget already selected asks for its deselection, which happens after a
    // delay; hence the check straight after it still finds Panel.
    AltClick(*panel, -120, -80);
    EXPECT_EQ(controller.GetSelected(), panel) << "deselected a moment later";
    // The moment is a timer's: a loaded machine (or ThreadSanitizer) may take a while to run it.
    for (int i = 0; i < 40 && controller.GetSelected() != nullptr; ++i)
        SolvaneTest::Pump(50);
    EXPECT_EQ(controller.GetSelected(), nullptr);
    EXPECT_EQ(controller.GetMover().GetTarget(), nullptr);
}

// A typed value replaces the coordinate and is not added to it: Knob starts at x 100, and 10+5
// puts it at 15 with y, width and height unchanged.
TEST_F(DebugFixture, TypedExpressionsMoveTheTarget)
{
    SolvaneTest::LogCapture log;
    Debug::SmartComponentMover& mover = window->GetController().GetMover();
    AltClick(*knob);
    juce::TextEditor& x = mover.FindAttributeEditor("x")->GetEditor();
    // The false keeps setText from sending a change message, so the Return that follows is what
    // applies the text.
    x.setText("10+5", false);
    Return(x);
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(15, 50, 40, 40));
    // The expression lacks its second operand. The bounds from the step before must survive, and
    // an error must reach the log.
    x.setText("10+", false);
    Return(x);
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(15, 50, 40, 40)) << "a bad expression keeps the bounds";
    EXPECT_GE(log.Count("gui", CLog::kError, "[DEBUG]"), 1);
}

// Drags and nudges Knob, whose position inside Panel may not go below 0.
TEST_F(DebugFixture, AShiftDragStopsAtTheParentsEdgeAndArrowsNudge)
{
    Debug::SmartComponentMover& mover = window->GetController().GetMover();
    AltClick(*knob);
    const juce::ModifierKeys shiftDown(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // Taken once, before Knob moves. All later points are offsets from this press position, so a
    // drag of (-30, 10) takes Knob from (100, 50) to (70, 60).
    const juce::Point<float> start = At(*knob);
    HeldKeys shift(juce::ModifierKeys::shiftModifier);
    // Brings the pointer over Knob with no button down, so that the next event is a press on it.
    w.Mouse(start);
    w.Mouse(start, shiftDown);
    w.Mouse(start.translated(-30.0f, 10.0f), shiftDown);
    EXPECT_EQ(knob->getPosition(), juce::Point<int>(70, 60));
    // Measured from the press: x would be 100 - 300 = -200 and is held at 0, while y returns to 50
    // because this point has no vertical shift. Adding to the previous step would have left y at
    // 60.
    w.Mouse(start.translated(-300.0f, 0.0f), shiftDown);
    EXPECT_EQ(knob->getPosition(), juce::Point<int>(0, 50)) << "held inside the parent";
    // No button in the event, so the drag ends here.
    w.Mouse(start.translated(-300.0f, 0.0f));
    EXPECT_EQ(Field(mover, "x"), "0");
    // One pixel per key: right gives x 1, down gives y 51, left gives x 0, and the second left is
    // stopped at the edge but still counts as handled.
    EXPECT_TRUE(mover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_TRUE(mover.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(mover.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(mover.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(knob->getPosition(), juce::Point<int>(0, 51));
    // A key the mover has no use for is reported as not handled, which lets JUCE offer it to other
    // components.
    EXPECT_FALSE(mover.keyPressed(juce::KeyPress('a')));
}

// The controller has to drop its target when the widget goes. From the removal on, knob is a dead
// pointer and the test does not touch it again.
TEST_F(DebugFixture, DeletingTheSelectedWidgetEmptiesBothEditors)
{
    Debug::DebugController& controller = window->GetController();
    AltClick(*knob);
    ASSERT_EQ(controller.GetSelected(), knob);
    w.Get<SmartComponent>("Panel")->RemoveSmartChild(knob);
    EXPECT_EQ(controller.GetSelected(), nullptr);
    EXPECT_EQ(controller.GetMover().GetTarget(), nullptr);
    EXPECT_EQ(controller.GetParamEditor().GetTarget(), nullptr);
    EXPECT_EQ(Field(controller.GetMover(), "title"), "");
    // The builder's table still names the deleted widget; this test never moves the listener.
    w.mBuilder.mContext.mComponents.erase("Knob");
}

// Uses the parameter editor alone, without a window or controller.
TEST(DebugParamEditor, ShowsTheFirstBoundParameterAndKeepsTheFirstNote)
{
    BuiltWidgets w;
    // The name leads to index 3, and the generator's entry at that index supplies the value; both
    // must exist before the build binds the widget.
    w.mBuilder.mParamNames = {{"Cutoff", 3}};
    w.mGenerator.mParams[3] = SolvaneTest::FakeParam(0.25f, 0, 0.0, "Cutoff");
    ASSERT_TRUE(w.Build("<paramtext title=\"T\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"Cutoff\"/>"))
        << w.mBuilder.GetErrorText();
    Debug::SmartComponentParamEditor editor("Component Param Editor");
    const auto field = [&](const std::string& name) { return editor.FindAttributeEditor(name)->GetValueText(); };
    editor.SetTarget(w.Get<SmartComponent>("T"));
    EXPECT_EQ(field("param"), "Cutoff");
    // The value 0.25 is shown with four decimals.
    EXPECT_EQ(field("val"), "0.2500");
    EXPECT_EQ(field("display_name"), "Display Cutoff");
    editor.FindAttributeEditor("display_name")->SetValueText("Filter cutoff");
    // Files the text under the bound parameter's name. The second store finds a note for Cutoff
    // and leaves it as it is.
    editor.StoreDisplayName();
    editor.FindAttributeEditor("display_name")->SetValueText("Something else");
    editor.StoreDisplayName();
    EXPECT_EQ(editor.GetNotes(), (std::map<std::string, std::string>{{"Cutoff", "Filter cutoff"}}));
    // The field still holds "Something else" from the refused store; the refresh replaces it with
    // the stored note.
    editor.Refresh();
    EXPECT_EQ(field("display_name"), "Filter cutoff") << "the note, not the parameter's text";
    editor.SetTarget(nullptr);
    EXPECT_EQ(field("param"), "");
    EXPECT_EQ(field("val"), "");
}
