// Mouse events as a window receives them: injected through the window's peer, so they travel
// through JUCE's main mouse source to the widget under the mouse, its signals, its listeners,
// the "gui_event" log, and the hover and drop groups.
#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"

#include "WidgetTestSupport.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/VColour.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::LogCapture;

namespace
{
// Every emission of the named signals of any widget, as "<widget>.<signal>[(value)]".
struct Emissions : SolvaneTest::SignalLog
{
    void Watch(SmartComponent& widget, const std::string& name)
    {
        SignalLog::Watch(widget, name, widget.GetName() + "." + name);
    }
};
}

namespace
{
class NotingListener : public ISmartComponentListener
{
public:
    NotingListener() : ISmartComponentListener("Noting") {}
    void onSmartComponentClicked(SmartComponent* w, const juce::MouseEvent&) override { Note("clicked", w); }
    void onSmartComponentMouseEnter(SmartComponent* w, const juce::MouseEvent&) override { Note("enter", w); }
    void onSmartComponentMouseExit(SmartComponent* w, const juce::MouseEvent&) override { Note("exit", w); }
    void onSmartComponentMouseDown(SmartComponent* w, const juce::MouseEvent&) override { Note("down", w); }
    void onSmartComponentMouseUp(SmartComponent* w, const juce::MouseEvent&) override { Note("up", w); }
    void onSmartComponentMouseDrag(SmartComponent* w, const juce::MouseEvent&) override { Note("drag", w); }
    std::vector<std::string> mNotes;

private:
    void Note(const std::string& what, SmartComponent* w) { mNotes.push_back(what + ":" + w->GetName()); }
};

// A window holding a hover group (200 x 100) whose child "Knob" sits at (50, 20, 60, 40).
class MouseWindow : public testing::Test
{
protected:
    MouseWindow()
    {
        VColour::DestroyInstance();
        mGroup.setBounds(100, 100, 200, 100);
        mGroup.addToDesktop(0);
        mGroup.setVisible(true);
        mKnob = new SmartComponent("Knob");
        mKnob->setBounds(50, 20, 60, 40);
        mGroup.addAndMakeVisible(mKnob);
        mGroup.AddSmartChild(mKnob);
    }
    ~MouseWindow() override
    {
        // Leave the main mouse source outside every window for the next test.
        Mouse({-50, -50});
        mGroup.removeFromDesktop();
        VColour::DestroyInstance();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }

    // The main mouse source at a point of the window, with the given buttons down. JUCE asks
    // the X server where the pointer is (isMouseOver), so the pointer goes there first.
    void Mouse(juce::Point<float> at, juce::ModifierKeys buttons = {})
    {
        mTime += 50;
        if (mDisplay != nullptr)
        {
            const juce::Point<int> screen = mGroup.localPointToGlobal(at).roundToInt();
            XWarpPointer(mDisplay, None, DefaultRootWindow(mDisplay), 0, 0, 0, 0, screen.x, screen.y);
            XSync(mDisplay, False);
        }
        if (juce::ComponentPeer* peer = mGroup.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   mTime);
        mGroup.FlushGroupUpdate();
    }

    Display* mDisplay = XOpenDisplay(nullptr);
    SmartComponentMouseGroup mGroup{"Group"};
    SmartComponent* mKnob = nullptr;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
}

TEST_F(MouseWindow, EventsFromTheMainMouseSourceReachSignalsListenersAndTheLog)
{
    ASSERT_NE(mGroup.getPeer(), nullptr);
    ASSERT_NE(mDisplay, nullptr);
    LogCapture capture("LogInRelease 1\ngui_event info\n");
    NotingListener listener;
    SmartComponent::AddListener(mKnob, &listener);
    Emissions emitted;
    for (const char* name : {"MouseHover", "MouseDown", "MouseDownVoid", "MouseUpVoid", "ComponentDraggedY"})
        emitted.Watch(*mKnob, name);
    for (const char* name : {"MouseEnterVoid", "MouseExitVoid", "MouseIsOverGroup"})
        emitted.Watch(mGroup, name);

    mGroup.InitAfterAllGUILoaded();
    EXPECT_EQ(emitted.Take(), std::vector<std::string>{"Group.MouseIsOverGroup(0)"});

    // Into the group, then onto the knob: the group stays entered.
    Mouse({10, 10});
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Group.MouseEnterVoid", "Group.MouseIsOverGroup(1)"}));
    EXPECT_TRUE(mGroup.IsMouseOverGroup());
    Mouse({60, 30});
    EXPECT_EQ(emitted.Take(), std::vector<std::string>{"Knob.MouseHover(1)"});
    EXPECT_TRUE(mKnob->IsHovered());

    // Press, drag, release outside the knob (still a click: no hit test on release).
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    Mouse({60, 30}, left);
    Mouse({62, 45}, left);
    Mouse({150, 90}, left);
    Mouse({150, 90});
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Knob.MouseDown(Knob)", "Knob.MouseDownVoid",
                                                        "Knob.ComponentDraggedY(25)", "Knob.ComponentDraggedY(70)",
                                                        "Knob.MouseUpVoid", "Knob.MouseHover(0)"}));
    EXPECT_EQ(listener.mNotes, (std::vector<std::string>{"enter:Knob", "down:Knob", "drag:Knob", "drag:Knob",
                                                         "clicked:Knob", "up:Knob", "exit:Knob"}));
    // The press at (60, 30) of the window is (10, 10) in the knob.
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo,
                            "Down Component Knob (x:10,y:10)(w:60,h:40) Parent Group (w:200,h:100) on component Knob"),
              1);
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo, "Enter Component Knob"), 1);
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo, "Up Component Knob (x:100,y:70)"), 1);

    // Out of the window: the group is left.
    Mouse({-20, -20});
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Group.MouseExitVoid", "Group.MouseIsOverGroup(0)"}));

    // Silenced group signals; the knob's own go on.
    SignalSlotRecord record;
    ASSERT_TRUE(mGroup.GetSlot("DisableMouseEvents", record));
    const auto disable = boost::any_cast<SlotOf<e_void_int>>(record.mHandle);
    disable(1);
    Mouse({60, 30});
    Mouse({-20, -20});
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Knob.MouseHover(1)", "Knob.MouseHover(0)"}));
    disable(0);
    Mouse({10, 10});
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Group.MouseEnterVoid", "Group.MouseIsOverGroup(1)"}));
}

TEST_F(MouseWindow, ADisabledWidgetSignalsAndLogsButKeepsItsListenersOut)
{
    ASSERT_NE(mGroup.getPeer(), nullptr);
    ASSERT_NE(mDisplay, nullptr);
    LogCapture capture("LogInRelease 1\ngui_event info\n");
    NotingListener listener;
    SmartComponent::AddListener(mKnob, &listener);
    Emissions emitted;
    emitted.Watch(*mKnob, "MouseDownVoid");
    emitted.Watch(*mKnob, "ComponentDraggedY");
    mKnob->setEnabled(false);

    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    Mouse({60, 30});
    Mouse({60, 30}, left);
    Mouse({60, 35}, left);
    Mouse({60, 35});
    // Enter and exit still reach the listener; press, drag and release do not.
    Mouse({-20, -20});
    EXPECT_EQ(listener.mNotes, (std::vector<std::string>{"enter:Knob", "exit:Knob"}));
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Knob.MouseDownVoid", "Knob.ComponentDraggedY(15)"}));
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo, "Down Component Knob"), 1);
}

TEST(DropComponentMouseGroup, ADragReportsEnterOnceAndLeavesOnlyFromTheOrigin)
{
    VColour::DestroyInstance();
    DropComponentMouseGroup zone("Zone");
    Emissions emitted;
    for (const char* name : {"ItemDragEnterVoid", "ItemDragExitVoid", "ItemDragIsOverGroup"})
        emitted.Watch(zone, name);
    zone.InitAfterAllGUILoaded();
    EXPECT_EQ(emitted.Take(), std::vector<std::string>{"Zone.ItemDragIsOverGroup(0)"});

    SmartComponent source("Source");
    const auto at = [&](int x, int y) {
        return juce::DragAndDropTarget::SourceDetails("preset", &source, {x, y});
    };
    EXPECT_TRUE(zone.isInterestedInDragSource(at(1, 1)));
    EXPECT_TRUE(zone.shouldDrawDragImageWhenOver());
    zone.itemDragEnter(at(5, 5));
    zone.itemDragEnter(at(6, 6));
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Zone.ItemDragEnterVoid", "Zone.ItemDragIsOverGroup(1)"}));
    // An exit elsewhere than at the origin keeps the zone inside: the next enter is silent.
    zone.itemDragExit(at(3, 4));
    zone.itemDragEnter(at(5, 5));
    EXPECT_TRUE(emitted.Take().empty());
    EXPECT_TRUE(zone.IsDragInside());
    zone.itemDragExit(at(0, 0));
    EXPECT_EQ(emitted.Take(), (std::vector<std::string>{"Zone.ItemDragExitVoid", "Zone.ItemDragIsOverGroup(0)"}));
    zone.itemDragExit(at(0, 0));
    EXPECT_TRUE(emitted.Take().empty());
    // The widget's own names are still there.
    SignalSlotRecord record;
    EXPECT_TRUE(zone.GetSignal("MouseHover", record));
    VColour::DestroyInstance();
}
