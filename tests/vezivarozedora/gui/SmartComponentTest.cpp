// The widget base: smart children and their placement after a resize, visibility with
// listeners that may refuse, the generic signals and slots by name, mouse events from JUCE's
// main mouse source, and the listener relation ending from either side.
#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"

#include "ResourceTree.h"
#include "WidgetTestSupport.h"
#include "basictools/CException.h"
#include "common/LogCapture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/graphics/DrawableImage.h"
#include "vezivarozedora/src/graphics/DrawableLine.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::LogCapture;
using SolvaneTest::MessageOf;
using SolvaneTest::SignalLog;

namespace
{
// Writes down every notification it gets, as "<slot>:<widget>[:<argument>]".
class RecordingListener : public ISmartComponentListener
{
public:
    explicit RecordingListener(std::string name, bool allowVisibility = true)
        : ISmartComponentListener(std::move(name)), mAllow(allowVisibility)
    {
    }

    void onSmartComponentClicked(SmartComponent* w, const juce::MouseEvent&) override { Note("clicked", w); }
    void onSmartComponentDoubleClicked(SmartComponent* w, const juce::MouseEvent&) override { Note("double", w); }
    void onSmartComponentMouseEnter(SmartComponent* w, const juce::MouseEvent&) override { Note("enter", w); }
    void onSmartComponentMouseExit(SmartComponent* w, const juce::MouseEvent&) override { Note("exit", w); }
    void onSmartComponentMouseDown(SmartComponent* w, const juce::MouseEvent&) override { Note("down", w); }
    void onSmartComponentMouseUp(SmartComponent* w, const juce::MouseEvent&) override { Note("up", w); }
    void onSmartComponentMouseDrag(SmartComponent* w, const juce::MouseEvent&) override { Note("drag", w); }
    void onSmartComponentMouseMove(SmartComponent* w, const juce::MouseEvent&) override { Note("move", w); }
    void onSmartComponentResized(SmartComponent* w) override { Note("resized", w); }
    void onSmartComponentMoved(SmartComponent* w) override { Note("moved", w); }
    bool canSmartComponentChangeVisibility(SmartComponent* w, bool visible) override
    {
        Note(std::string("can:") + (visible ? "1" : "0"), w);
        return mAllow;
    }
    void onSmartComponentVisibilityChanged(SmartComponent* w, bool showing) override
    {
        Note(std::string("visibility:") + (showing ? "1" : "0"), w);
    }
    void onSmartComponentDeleted(SmartComponent* w) override { Note("deleted", w); }

    std::vector<std::string> mNotes;

private:
    void Note(const std::string& what, SmartComponent* w) { mNotes.push_back(what + ":" + w->GetName()); }
    bool mAllow;
};

template <SignalType K>
SlotOf<K> Slot(SmartComponent& widget, const std::string& name)
{
    SignalSlotRecord record;
    EXPECT_TRUE(widget.GetSlot(name, record)) << name;
    EXPECT_EQ(record.mType, K) << name;
    return boost::any_cast<SlotOf<K>>(record.mHandle);
}

// A mouse event on the widget at (x, y) from JUCE's main mouse source.
juce::MouseEvent EventAt(SmartComponent& widget, float x, float y)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at(x, y);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &widget, &widget, now, at, now, 1, false);
}

std::unique_ptr<SmartComponent> Widget(const std::string& name, juce::Rectangle<int> bounds = {0, 0, 100, 50})
{
    auto widget = std::make_unique<SmartComponent>(name);
    widget->setBounds(bounds);
    return widget;
}

class SmartComponentTest : public testing::Test
{
protected:
    SmartComponentTest() { VColour::DestroyInstance(); }
    ~SmartComponentTest() override { VColour::DestroyInstance(); }
};
}

TEST_F(SmartComponentTest, ChildrenAreLaidOutByTheirAnchorMode)
{
    auto root = Widget("Root", {0, 0, 200, 100});
    // One child per anchor mode, declared at (20, 10, 50, 30) of the 200 x 100 root; mode 3
    // also at x 11 to show its rounding.
    const struct
    {
        int mode;
        juce::Rectangle<int> declared;
        juce::Rectangle<int> after; // once the root is 400 x 300
    } cases[] = {
        {SmartComponent::kAbsolute, {20, 10, 50, 30}, {20, 10, 50, 30}},
        {SmartComponent::kRelative, {20, 10, 50, 30}, {40, 30, 100, 90}},
        // Render scale 1 without an OpenGL render context: the declared pixels.
        {SmartComponent::kRenderScale, {20, 10, 50, 30}, {20, 10, 50, 30}},
        // Display scale 1: half the declared value, rounded half up.
        {SmartComponent::kDisplayScale, {11, 10, 50, 31}, {6, 5, 25, 16}},
        {7, {20, 10, 50, 30}, {20, 10, 50, 30}},
    };
    std::vector<SmartComponent*> children;
    for (const auto& c : cases)
    {
        auto child = Widget("Child" + std::to_string(c.mode), c.declared);
        child->SetAnchorMode(c.mode);
        root->addAndMakeVisible(child.get());
        children.push_back(child.get());
        root->AddSmartChild(child.release());
    }
    EXPECT_EQ(root->GetLastChildName(), "Child7");
    root->setBounds(0, 0, 400, 300);
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->getBounds(), cases[i].after) << "mode " << cases[i].mode;

    // The drawables follow the widget's size, and the size signals say so.
    SignalLog log;
    log.Watch(*root, "HeightChanged");
    log.Watch(*root, "WidthChanged");
    root->SetSize(300, 120);
    EXPECT_EQ(root->GetParentBounds(), juce::Rectangle<int>(0, 0, 300, 120));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"HeightChanged(120)", "WidthChanged(300)"}));
    EXPECT_EQ(children[1]->getBounds(), juce::Rectangle<int>(30, 12, 75, 36));
}

TEST_F(SmartComponentTest, ChildrenAreFoundDetachedAndRemoved)
{
    LogCapture capture("LogInRelease 1\ngui info\n");
    auto root = Widget("Root");
    auto* panel = new SmartComponent("Panel");
    auto* knob = new SmartComponent("Knob");
    root->AddSmartChild(panel);
    panel->AddSmartChild(knob);
    EXPECT_EQ(root->FindChild("Knob", true), knob);
    EXPECT_EQ(root->FindChild("Knob", false), nullptr);
    EXPECT_EQ(root->FindChild("Nothing", true), nullptr);
    // One line, from the outermost search only.
    EXPECT_EQ(capture.Count("gui", CLog::kInfo, "not found for component"), 2);
    EXPECT_EQ(capture.Count("gui", CLog::kInfo, "Child Nothing not found for component Root - recursive search : 1"), 1);

    SmartComponent stranger("Stranger");
    root->RemoveSmartChild(&stranger);
    EXPECT_EQ(root->GetNumSmartChildren(), 1);
    EXPECT_EQ(root->DetachChild("Nobody"), nullptr);
    std::unique_ptr<SmartComponent> detached(root->DetachChild("Panel"));
    EXPECT_EQ(detached.get(), panel);
    EXPECT_EQ(root->GetNumSmartChildren(), 0);
    EXPECT_EQ(root->GetChild(0), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(panel->GetChild(0), knob);
}

TEST_F(SmartComponentTest, ListenersMayRefuseAVisibilityChange)
{
    auto widget = Widget("W");
    RecordingListener allows("allows");
    RecordingListener refuses("refuses", false);
    SmartComponent::AddListener(widget.get(), &allows);
    SmartComponent::AddListener(widget.get(), &refuses);
    SignalLog log;
    for (const char* name : {"IsVisible", "IsNotVisible", "VisibilityChanged", "SwitchToVisible", "SwitchToNotVisible"})
        log.Watch(*widget, name);

    widget->setVisible(true);
    ASSERT_TRUE(widget->isVisible() == false);
    // Both were asked, nothing changed, nobody was told of a change.
    EXPECT_EQ(allows.mNotes, std::vector<std::string>{"can:1:W"});
    EXPECT_EQ(refuses.mNotes, std::vector<std::string>{"can:1:W"});
    EXPECT_TRUE(widget->GetWantedVisibility());

    // Open still says it opened; the switch only comes with a real change.
    widget->Open("");
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"IsVisible", "VisibilityChanged(1)", "SwitchToVisible"}));

    SmartComponent::RemoveListener(widget.get(), &refuses);
    log.lines.clear();
    allows.mNotes.clear();
    widget->Open("");
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(allows.mNotes, (std::vector<std::string>{"can:1:W", "visibility:0:W"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"IsVisible", "VisibilityChanged(1)", "SwitchToVisible"}));
    log.lines.clear();
    widget->Open("");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"IsVisible", "VisibilityChanged(1)"}));
    log.lines.clear();
    widget->Close("");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"IsNotVisible", "VisibilityChanged(0)", "SwitchToNotVisible"}));
}

TEST_F(SmartComponentTest, GenericSlotsByName)
{
    auto widget = Widget("W");
    SignalLog log;
    log.Watch(*widget, "TextChanged");
    log.Watch(*widget, "TextChangedVoid");

    Slot<e_void_string>(*widget, "SetTextUpperCase")("abc");
    EXPECT_EQ(widget->GetText(), "ABC");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"TextChanged(ABC)", "TextChangedVoid"}));
    // The same text again emits nothing.
    Slot<e_void_string>(*widget, "SetText")("ABC");
    EXPECT_EQ(log.lines.size(), 2u);

    // Toggles.
    widget->setVisible(true);
    Slot<e_void_void>(*widget, "OpenOrCloseVoid")();
    EXPECT_FALSE(widget->isVisible());
    Slot<e_void_void>(*widget, "OpenOrCloseVoid")();
    EXPECT_TRUE(widget->isVisible());

    // Mouse interception.
    Slot<e_void_int>(*widget, "SetNotInterceptMouseClickAllowClickOnChildren")(-1);
    bool self = true;
    bool children = true;
    widget->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    Slot<e_void_int>(*widget, "SetInterceptMouseClick")(-1);
    widget->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);

    // Text colours: one colour sets both, the disabled one then changes alone.
    Slot<e_void_string>(*widget, "SetTextColor")("FF102030");
    EXPECT_EQ(widget->GetEnabledTextColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(widget->GetDisabledTextColour().getARGB(), 0xFF102030u);
    Slot<e_void_string>(*widget, "SetTextDisableColor")("FF808080");
    EXPECT_EQ(widget->GetEnabledTextColour().getARGB(), 0xFF102030u);
    Slot<e_void_int>(*widget, "SetEnabled")(0);
    EXPECT_EQ(widget->GetTextColour().getARGB(), 0xFF808080u);
    Slot<e_void_void>(*widget, "SetEnabledVoid")();
    EXPECT_EQ(widget->GetTextColour().getARGB(), 0xFF102030u);

    Slot<e_void_string>(*widget, "SetBackgroundColor")("FF00FF00");
    EXPECT_EQ(widget->GetBackgroundColour().getARGB(), 0xFF00FF00u);
    Slot<e_void_int>(*widget, "SetHeight")(77);
    EXPECT_EQ(widget->getHeight(), 77);

    // Names outside the tables go to the provider, or are refused.
    SignalSlotRecord record;
    EXPECT_FALSE(widget->GetSlot("SetParamValue", record));
    EXPECT_FALSE(widget->GetSignal("ValueChanged", record));
}

TEST_F(SmartComponentTest, UnknownNamesGoToTheProvider)
{
    struct Provider : IRegisterSignalSlotListener
    {
        bool RegisterSignals(SmartComponent*, const std::string& name) override { return asked.push_back(name), false; }
        bool RegisterSlots(SmartComponent* owner, const std::string& name) override
        {
            asked.push_back(name);
            if (name != "SetParamValue")
                return false;
            owner->RegisterSlot<e_void_int>(name, [this](int v) { value = v; });
            return true;
        }
        std::vector<std::string> asked;
        int value = 0;
    } provider;
    auto widget = Widget("W");
    widget->SetSignalSlotProvider(&provider);
    Slot<e_void_int>(*widget, "SetParamValue")(42);
    EXPECT_EQ(provider.value, 42);
    SignalSlotRecord record;
    EXPECT_FALSE(widget->GetSignal("ParamChanged", record));
    EXPECT_TRUE(widget->GetSignal("MouseHover", record));
    EXPECT_EQ(provider.asked, (std::vector<std::string>{"SetParamValue", "ParamChanged"}));
}

TEST_F(SmartComponentTest, ASignalAskedForAgainKeepsItsObjectAndConnections)
{
    // The hook asked again for a name it already made (an action asking it directly): the
    // registry, the connections made before and those made after all reach the one signal the
    // widget emits on.
    const struct
    {
        const char* mSignal;
        std::function<std::unique_ptr<SmartComponent>()> mMake;
        std::function<void(SmartComponent&)> mEmit;
        const char* mLine;
    } cases[] = {
        {"TextChanged", [] { return Widget("W"); }, [](SmartComponent& w) { w.SetText("x"); }, "TextChanged(x)"},
        {"VisibilityChanged", [] { return Widget("W"); }, [](SmartComponent& w) { w.Open(""); },
         "VisibilityChanged(1)"},
        {"IsVisible", [] { return Widget("W"); }, [](SmartComponent& w) { w.Open(""); }, "IsVisible"},
        {"MouseIsOverGroup", [] { return std::make_unique<SmartComponentMouseGroup>("G"); },
         [](SmartComponent& w) { w.InitAfterAllGUILoaded(); }, "MouseIsOverGroup(0)"},
        {"ItemDragIsOverGroup", [] { return std::make_unique<DropComponentMouseGroup>("D"); },
         [](SmartComponent& w) { w.InitAfterAllGUILoaded(); }, "ItemDragIsOverGroup(0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mSignal);
        std::unique_ptr<SmartComponent> widget = c.mMake();
        SignalLog before;
        before.Watch(*widget, c.mSignal);
        EXPECT_TRUE(widget->RegisterSignals(c.mSignal));
        EXPECT_TRUE(widget->RegisterSignals(c.mSignal));
        SignalLog after;
        after.Watch(*widget, c.mSignal);
        c.mEmit(*widget);
        EXPECT_EQ(before.lines, std::vector<std::string>{c.mLine});
        EXPECT_EQ(after.lines, std::vector<std::string>{c.mLine});
    }
}

TEST_F(SmartComponentTest, MouseEventsReachSignalsListenersAndTheEventLog)
{
    LogCapture capture("LogInRelease 1\ngui_event info\n");
    auto parent = Widget("Panel", {0, 0, 300, 200});
    auto widget = Widget("Knob", {10, 20, 100, 50});
    parent->addAndMakeVisible(widget.get());
    RecordingListener listener("L");
    SmartComponent::AddListener(widget.get(), &listener);
    SignalLog log;
    for (const char* name : {"MouseDown", "MouseDownVoid", "MouseUpVoid", "MouseHover", "ComponentDraggedY",
                             "MouseDoubleClickVoid"})
        log.Watch(*widget, name);

    widget->mouseEnter(EventAt(*widget, 5, 5));
    widget->mouseDown(EventAt(*widget, 5, 6));
    widget->mouseDrag(EventAt(*widget, 5, 9));
    // Released outside: still a click (no hit test on release).
    widget->mouseUp(EventAt(*widget, 500, 500));
    widget->mouseExit(EventAt(*widget, 500, 500));
    widget->mouseDoubleClick(EventAt(*widget, 5, 5));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"MouseHover(1)", "MouseDown(Knob)", "MouseDownVoid",
                                                   "ComponentDraggedY(9)", "MouseUpVoid", "MouseHover(0)",
                                                   "MouseDoubleClickVoid"}));
    EXPECT_EQ(listener.mNotes, (std::vector<std::string>{"enter:Knob", "down:Knob", "drag:Knob", "clicked:Knob", "up:Knob",
                                                         "exit:Knob", "double:Knob"}));
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo,
                            "Down Component Knob (x:5,y:6)(w:100,h:50) Parent Panel (w:300,h:200) on component Knob"),
              1);
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo, "Double Click Component Knob"), 1);

    // Click on press: the click comes with the press and not again with the release.
    listener.mNotes.clear();
    widget->SetClickOnPress(true);
    widget->mouseDown(EventAt(*widget, 5, 5));
    widget->mouseUp(EventAt(*widget, 5, 5));
    EXPECT_EQ(listener.mNotes, (std::vector<std::string>{"clicked:Knob", "down:Knob", "up:Knob"}));

    // Disabled: signals and log lines, but no listener hears presses, releases or drags.
    listener.mNotes.clear();
    log.lines.clear();
    widget->setEnabled(false);
    widget->mouseDown(EventAt(*widget, 5, 5));
    widget->mouseDrag(EventAt(*widget, 5, 7));
    widget->mouseUp(EventAt(*widget, 5, 5));
    EXPECT_TRUE(listener.mNotes.empty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"MouseDown(Knob)", "MouseDownVoid", "ComponentDraggedY(7)", "MouseUpVoid"}));
    // Moves are logged while the channel is on, and not at all once it is off.
    widget->mouseMove(EventAt(*widget, 1, 1));
    EXPECT_EQ(capture.Count("gui_event", CLog::kInfo, "Move Component Knob (x:1,y:1)"), 1);
    // A web address is only opened by an enabled widget, and only when it is a web page.
    {
        LogCapture urls("LogInRelease 1\ngui warning\n");
        widget->SetUrl("file:///etc/passwd");
        widget->mouseDown(EventAt(*widget, 5, 5));
        EXPECT_EQ(urls.Count("gui", CLog::kWarning, "Not opening"), 0);
        widget->setEnabled(true);
        widget->mouseDown(EventAt(*widget, 5, 5));
        EXPECT_EQ(urls.Count("gui", CLog::kWarning, "Not opening file:///etc/passwd: only http and https pages open"), 1);
        widget->SetUrl("");
    }

    {
        LogCapture quiet;
        widget->mouseMove(EventAt(*widget, 1, 1));
        EXPECT_EQ(quiet.Count("gui_event", CLog::kInfo, "Move"), 0);
    }

    parent->removeChildComponent(widget.get());
}

TEST_F(SmartComponentTest, TheRelationEndsCleanlyFromEitherSide)
{
    auto first = Widget("First");
    auto second = Widget("Second");
    {
        // A listener watching two widgets goes first: both forget it and never call it again.
        RecordingListener listener("L");
        SmartComponent::AddListener(first.get(), &listener);
        SmartComponent::AddListener(second.get(), &listener);
        EXPECT_EQ(listener.GetWatchedCount(), 2u);
    }
    EXPECT_FALSE(first->HasListener(nullptr));
    first->setBounds(0, 0, 120, 40); // resized: would call a dead listener (ASan would see it)
    second->mouseEnter(EventAt(*second, 1, 1));

    // A widget going first tells each listener once and leaves none holding it.
    RecordingListener a("A");
    RecordingListener b("B");
    SmartComponent::AddListener(first.get(), &a);
    SmartComponent::AddListener(first.get(), &b);
    SmartComponent::AddListener(second.get(), &a);
    SmartComponent* gone = first.get();
    first.reset();
    EXPECT_EQ(a.mNotes, std::vector<std::string>{"deleted:First"});
    EXPECT_EQ(b.mNotes, std::vector<std::string>{"deleted:First"});
    EXPECT_FALSE(a.IsWatching(gone));
    EXPECT_FALSE(b.IsWatching(gone));
    EXPECT_EQ(a.GetWatchedCount(), 1u);
    EXPECT_EQ(b.GetWatchedCount(), 0u);

    // Removing detaches both halves; removing again is harmless.
    SmartComponent::RemoveListener(second.get(), &a);
    EXPECT_FALSE(second->HasListener(&a));
    EXPECT_EQ(a.GetWatchedCount(), 0u);
    SmartComponent::RemoveListener(second.get(), &a);
}

TEST_F(SmartComponentTest, TextRotationShadowAndDrawableCopies)
{
    auto widget = Widget("W");
    widget->SetRotation(0.0f);
    EXPECT_FALSE(widget->isTransformed());
    widget->SetRotation(90.0f);
    EXPECT_TRUE(widget->isTransformed());
    // The centre stays put.
    float cx = 50.0f;
    float cy = 25.0f;
    widget->getTransform().transformPoint(cx, cy);
    EXPECT_NEAR(cx, 50.0f, 1e-3f);
    EXPECT_NEAR(cy, 25.0f, 1e-3f);
    // Anywhere in its parent, and after a move: the transform is in the parent's space.
    widget->setBounds(30, 40, 100, 50);
    float mx = 80.0f;
    float my = 65.0f;
    widget->getTransform().transformPoint(mx, my);
    EXPECT_NEAR(mx, 80.0f, 1e-3f);
    EXPECT_NEAR(my, 65.0f, 1e-3f);
    widget->SetRotation(0.0f);
    EXPECT_FALSE(widget->isTransformed());

    widget->SetDropShadow(true);
    EXPECT_TRUE(widget->HasDropShadow());
    EXPECT_NE(widget->getComponentEffect(), nullptr);
    widget->SetDropShadow(false);
    EXPECT_FALSE(widget->HasDropShadow());
    EXPECT_EQ(widget->getComponentEffect(), nullptr);

    widget->SetFitWidthToText(true);
    widget->SetText("A rather long caption");
    EXPECT_NEAR(widget->getWidth(), std::ceil(widget->GetCurrentFont().getStringWidthFloat(" A rather long caption ")), 1);

    EXPECT_EQ(widget->DescribeBounds(3, 4), "Component W (x:3,y:4)(w:" + std::to_string(widget->getWidth()) + ",h:50)");

    VDrawable face("Face");
    face.SetBackgroundColour(juce::Colour(0xFF123456u));
    const auto copy = SmartComponent::CopyDrawable(&face);
    ASSERT_NE(dynamic_cast<VDrawable*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<VDrawable*>(copy.get())->GetBackgroundColour().getARGB(), 0xFF123456u);
    DrawableLine line("Line");
    EXPECT_NE(dynamic_cast<DrawableLine*>(SmartComponent::CopyDrawable(&line).get()), nullptr);
    EXPECT_EQ(SmartComponent::CopyDrawable(nullptr), nullptr);
    // A widget is a face too: its face is copied as a plain one.
    SmartComponent widgetFace("Other");
    widgetFace.SetBackgroundColour(juce::Colour(0xFF654321u));
    const auto faceCopy = SmartComponent::CopyDrawable(&widgetFace);
    ASSERT_NE(faceCopy, nullptr);
    EXPECT_EQ(typeid(*faceCopy), typeid(VDrawable));
    EXPECT_EQ(static_cast<VDrawable*>(faceCopy.get())->GetBackgroundColour().getARGB(), 0xFF654321u);
    struct Stranger : IDrawable
    {
        Stranger() : IDrawable("Stranger") {}
        void Draw(juce::Graphics&) override {}
    } stranger;
    EXPECT_EQ(MessageOf([&] { SmartComponent::CopyDrawable(&stranger); }),
              "Can't copy drawable Stranger: Unknown drawable type.");
}

TEST_F(SmartComponentTest, StatePicturesBySlotAndSizeFromThem)
{
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::ResourceTree tree;
    tree.WriteImage("images/knob1.png", 30, 20, juce::Colour(0xFF0000FFu));
    tree.WriteImage("images/knob2.png", 32, 22, juce::Colour(0xFF0000FFu));
    tree.WriteImage("images/back.png", 40, 10, juce::Colour(0xFF00FF00u));
    auto widget = Widget("W", {3, 4, 0, 0});

    // "SetImage" takes a numbered picture by its stem; a missing one changes nothing.
    const auto setImage = Slot<e_void_string>(*widget, "SetImage");
    setImage("images/knob.png");
    EXPECT_EQ(widget->GetStateImagePath("image"), tree.Root() + "images/knob.png");
    setImage("images/none.png");
    EXPECT_EQ(widget->GetStateImagePath("image"), tree.Root() + "images/knob.png");
    int w = 0;
    int h = 0;
    EXPECT_TRUE(widget->GetIndexedStateImageSize("image", 2, w, h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(32, 22));
    EXPECT_FALSE(widget->GetIndexedStateImageSize("image", 3, w, h));
    EXPECT_FALSE(widget->GetIndexedStateImageSize("bg-image", 1, w, h));

    // "SetBackgroundImage": a missing file leaves the state, an empty text removes it.
    const auto setBackground = Slot<e_void_string>(*widget, "SetBackgroundImage");
    setBackground("images/back.png");
    EXPECT_EQ(widget->GetDefaultImagePath(), tree.Root() + "images/back.png");
    EXPECT_EQ(widget->GetStateImage("bg-image").getWidth(), 40);
    setBackground("images/gone.png");
    EXPECT_EQ(widget->GetDefaultImagePath(), tree.Root() + "images/back.png");
    setBackground("");
    EXPECT_EQ(widget->GetDefaultImagePath(), "");
    EXPECT_TRUE(widget->GetStateImage("bg-image").isNull());

    // Only the missing sides come from the picture; no picture, no change.
    widget->SetSizeFromStateImage("bg-image");
    EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(3, 4, 0, 0));
    widget->SetStateImagePath("bg-image", tree.Root() + "images/back.png");
    widget->SetSizeFromStateImage("bg-image");
    EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(3, 4, 40, 10));
    widget->setBounds(3, 4, 25, 0);
    widget->SetSizeFromStateImage("bg-image");
    EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(3, 4, 25, 10));
    VelmoraImageManager::DestroyInstance();
}

TEST_F(SmartComponentTest, SpaceBelowCountsFromTheWidgetsOwnTop)
{
    auto window = Widget("Window", {100, 100, 300, 200});
    auto child = Widget("Child", {10, 30, 50, 20});
    window->addAndMakeVisible(child.get());
    window->addToDesktop(0);
    // The display under the child, whose y in its parent (not on the screen) is taken off.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(child->getScreenPosition());
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->totalArea.contains(child->getScreenPosition()));
    EXPECT_EQ(child->GetSpaceBelowOnScreen(), display->userArea.getHeight() - 30);
    window->removeFromDesktop();
    window->removeChildComponent(child.get());

    // Far away from every display.
    auto lost = Widget("Lost", {-100000, -100000, 10, 10});
    EXPECT_EQ(lost->GetSpaceBelowOnScreen(), INT_MAX);
}
