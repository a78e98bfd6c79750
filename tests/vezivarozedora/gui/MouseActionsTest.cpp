// The mouse dispatcher and the click-and-drag selector, built from small documents and driven
// by real X pointer events (on a server of their own) where the behaviour is the pointer's.
#include "vezivarozedora/src/actions/ClickAndDragSelector.h"
#include "vezivarozedora/src/actions/MouseDispatcher.h"

#include "BuilderErrorText.h"
#include "basictools/XMLReadContext.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <rapidxml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib defines macros (Bool) the other headers use as names.
#include "XTestPointer.h"

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
using Calls = std::vector<std::string>;

// A widget that notes the presses, drags and releases it receives, with the buttons held and
// whether it was in front of its siblings during a drag.
class RecorderWidget : public SmartComponent
{
public:
    RecorderWidget(const std::string& name, Calls& log) : SmartComponent(name), mLog(log) {}
    void mouseDown(const juce::MouseEvent& e) override
    {
        Note("down", e);
        SmartComponent::mouseDown(e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        Note("up", e);
        SmartComponent::mouseUp(e);
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        juce::Component* parent = getParentComponent();
        const bool front = parent != nullptr && parent->getChildren().getLast() == this;
        Note(front ? "drag(front)" : "drag", e);
        SmartComponent::mouseDrag(e);
    }

private:
    void Note(const char* what, const juce::MouseEvent& e)
    {
        std::string buttons;
        if (e.mods.isLeftButtonDown())
            buttons += "L";
        if (e.mods.isRightButtonDown())
            buttons += "R";
        mLog.push_back(getName().toStdString() + "." + what + " " + buttons);
    }
    Calls& mLog;
};

class MouseBuilder : public SolvaneTest::FakeBuilder
{
public:
    MouseBuilder(SolvaneTest::FakeGenerator& generator, Calls& log) : FakeBuilder(generator), mLog(log) {}

protected:
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& name) override
    {
        if (std::string(element->name()) == "recorder")
            return std::make_unique<RecorderWidget>(name, mLog);
        return nullptr;
    }

private:
    Calls& mLog;
};

struct Fixture
{
    Fixture() : builder(generator, calls)
    {
        builder.SetRootComponent(&root);
        for (int32_t id = 1; id <= 4; ++id)
            generator.mParams[id] = SolvaneTest::FakeParam(0.0f, 2, 0.0, "T" + std::to_string(id));
        for (int32_t id = 11; id <= 14; ++id)
            generator.mParams[id] = SolvaneTest::FakeParam(0.1f * static_cast<float>(id - 10), 0, 0.0,
                                                           "S" + std::to_string(id));
        builder.mParamNames = {{"T1", 1}, {"T2", 2}, {"T3", 3}, {"T4", 4},
                               {"S1", 11}, {"S2", 12}, {"S3", 13}, {"S4", 14}};
    }
    bool Build(const std::string& components, const std::string& actions, int w = 300, int h = 200)
    {
        path = (temp / "Test_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
                                          std::to_string(h) + "\">" + components + "</components><actions>" +
                                          actions + "</actions></rootnode>");
        root.setBounds(0, 0, w, h);
        root.SetParentSize(w, h);
        return builder.BuildUI(path, "", false);
    }
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + path + " : ";
        const std::string text = SolvaneTest::WithoutSource(builder.GetErrorText());
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    Calls Take()
    {
        Calls taken;
        taken.swap(calls);
        return taken;
    }
    // The parameter writes and gestures since the last call.
    Calls Edits()
    {
        Calls edits;
        for (const std::string& call : generator.Take())
            if (call.rfind("set ", 0) == 0 || call.rfind("begin ", 0) == 0 || call.rfind("end ", 0) == 0)
                edits.push_back(call);
        return edits;
    }
    juce::Point<int> Centre(const std::string& name)
    {
        SmartComponent* c = builder.GetComponent(name);
        return c->localPointToGlobal(c->getLocalBounds().getCentre());
    }

    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    Calls calls;
    SmartComponent root{"View Component"};
    MouseBuilder builder;
    std::string path;
};

std::string Recorder(const std::string& title, int x, int y, int w = 40, int h = 40)
{
    return "<recorder title=\"" + title + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" +
           std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"/>";
}
std::string Target(const std::string& title, const std::string& type)
{
    return "<smartcomponent title=\"" + title + "\" event_type=\"" + type + "\"/>";
}
// Three recorders under a mask over all of them.
const std::string kMaskedRow = Recorder("a", 10, 10) + Recorder("b", 60, 10) + Recorder("c", 110, 10) +
                               Recorder("mask", 0, 0, 200, 60);
}

// The six build errors, each with its text; nothing is built then.
TEST(MouseDispatcher, BuildErrors)
{
    struct Case
    {
        std::string action;
        std::string error;
    };
    const Case cases[] = {
        {"<mouse_dispatcher title=\"md\"/>", "Attribute (mask-name) required not defined"},
        {"<mouse_dispatcher title=\"md\" mask-name=\"nobody\"/>", "Maskcomponent nobody not found for MouseDispatcher md"},
        {"<mouse_dispatcher title=\"md\" mask-name=\"mask\"><target title=\"a\"/></mouse_dispatcher>",
         "[MOUSE DISPATCHER] Unknown node target"},
        {"<mouse_dispatcher title=\"md\" mask-name=\"mask\"><smartcomponent event_type=\"x\"/></mouse_dispatcher>",
         "Attribute (title) required not defined"},
        {"<mouse_dispatcher title=\"md\" mask-name=\"mask\">" + Target("zz", "x") + "</mouse_dispatcher>",
         "The MouseDispatcher target component zz has not been found."},
        {"<mouse_dispatcher title=\"md\" mask-name=\"mask\"><smartcomponent title=\"a\"/></mouse_dispatcher>",
         "Attribute (event_type) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        Fixture f;
        EXPECT_FALSE(f.Build(kMaskedRow, c.action));
        EXPECT_NE(f.Error().find(c.error), std::string::npos) << f.Error();
        EXPECT_EQ(f.builder.GetAction("md"), nullptr);
    }
    // "Right_Click" differs from "right_click" in letter case only: a left-button target.
    Fixture f;
    ASSERT_TRUE(f.Build(kMaskedRow, "<mouse_dispatcher title=\"md\" mask-name=\"mask\">" + Target("a", "right_click") +
                                        Target("b", "Right_Click") + Target("a", "left") + "</mouse_dispatcher>"))
        << f.Error();
    auto* md = dynamic_cast<MouseDispatcher*>(f.builder.GetAction("md"));
    ASSERT_NE(md, nullptr);
    ASSERT_EQ(md->GetTargets().size(), 3u);
    EXPECT_EQ(md->GetTargets()[0].mKind, MouseDispatcher::kRightButton);
    EXPECT_EQ(md->GetTargets()[1].mKind, MouseDispatcher::kLeftButton);
    EXPECT_EQ(md->GetTargets()[2].mKind, MouseDispatcher::kLeftButton);
}

// The mask deleted first: the dispatcher forgets it and its targets, and its destruction
// touches neither (AddressSanitizer would see it).
TEST(MouseDispatcher, DestroyedAfterItsMask)
{
    Calls log;
    auto mask = std::make_unique<RecorderWidget>("mask", log);
    RecorderWidget target("t", log);
    auto md = std::make_unique<MouseDispatcher>("md", mask.get());
    md->AddTarget(&target, MouseDispatcher::kLeftButton);
    EXPECT_TRUE(mask->HasListener(md.get()));
    mask.reset();
    EXPECT_EQ(md->GetMask(), nullptr);
    EXPECT_TRUE(md->GetTargets().empty());
    md.reset();
    EXPECT_TRUE(log.empty());
}

// The selector refuses a child that reports its clicks on release, names what it cannot find,
// and switches its sliders' unbounded movement off.
TEST(ClickAndDragSelector, BuildErrors)
{
    const std::string row = "<button title=\"t1\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" istrigonmousedown=\"1\"/>"
                            "<button title=\"late\" x=\"30\" y=\"0\" w=\"20\" h=\"20\"/>";
    struct Case
    {
        std::string action;
        std::string error;
    };
    const Case cases[] = {
        {"<click_and_drag_selector title=\"cd\"/>", "Attribute (parent-name) required not defined"},
        {"<click_and_drag_selector title=\"cd\" parent-name=\"none\"/>",
         "Parentcomponent none not found for ClickAndDragSelector cd"},
        {"<click_and_drag_selector title=\"cd\" parent-name=\"View Component\"><children/></click_and_drag_selector>",
         "Attribute (component) required not defined"},
        {"<click_and_drag_selector title=\"cd\" parent-name=\"View Component\"><children component=\"zz\"/>"
         "</click_and_drag_selector>",
         "Child component zz not found for ClickAndDragSelector cd"},
        {"<click_and_drag_selector title=\"cd\" parent-name=\"View Component\"><children component=\"late\"/>"
         "</click_and_drag_selector>",
         "Button late should be trigonmousedown to be used on ClickAndDragSelector"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        Fixture f;
        EXPECT_FALSE(f.Build(row, c.action));
        EXPECT_NE(f.Error().find(c.error), std::string::npos) << f.Error();
    }
    Fixture f;
    ASSERT_TRUE(f.Build(row + "<fader title=\"s1\" x=\"0\" y=\"30\" w=\"20\" h=\"60\" param=\"S1\" "
                              "style=\"kVerticalFader\"/>",
                        "<click_and_drag_selector title=\"cd\" parent-name=\"View Component\"><for src=\"N\" "
                        "from=\"1\" to=\"1\"><children component=\"tN\"/></for><children component=\"s1\"/>"
                        "</click_and_drag_selector>"))
        << f.Error();
    auto* cd = dynamic_cast<ClickAndDragSelector*>(f.builder.GetAction("cd"));
    ASSERT_NE(cd, nullptr);
    ASSERT_EQ(cd->GetChildren().size(), 2u);
    EXPECT_EQ(cd->GetChildren()[0], f.builder.GetComponent("t1"));
    EXPECT_EQ(cd->GetDragValue(), -1.0f);
    EXPECT_FALSE(dynamic_cast<Slider*>(f.builder.GetComponent("s1"))->GetSettings().mUnboundedDrag);
}

namespace
{
class MouseActionsWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!SolvaneTest::XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
    }
    void Show()
    {
        ASSERT_TRUE(pointer.ShowWindow(f.root));
        f.Take();
        f.generator.Take();
    }
    juce::Image Snapshot(const std::string& name)
    {
        juce::Image image = f.root.createComponentSnapshot(f.root.getLocalBounds());
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }
    void TearDown() override { f.root.removeFromDesktop(); }

    SolvaneTest::XTestPointer pointer;
    Fixture f;
};
}

// Presses on the mask reach the targets of the button held, the right-button ones first, with
// the mask's event; a drag raises each target and then the mask again.
TEST_F(MouseActionsWindow, DispatcherRoutesByButton)
{
    ASSERT_TRUE(f.Build(kMaskedRow, "<mouse_dispatcher title=\"md\" mask-name=\"mask\">" + Target("a", "right_click") +
                                        Target("b", "left_click") + Target("c", "Right_Click") +
                                        "</mouse_dispatcher><mouse_dispatcher title=\"none\" mask-name=\"mask\"/>"))
        << f.Error();
    Show();
    SmartComponent* mask = f.builder.GetComponent("mask");
    const juce::Point<int> at = f.Centre("mask");

    // The mask clicks on release: press and release both reach the targets at the release.
    pointer.MoveTo(at);
    pointer.Button(true, 1);
    EXPECT_EQ(f.Take(), (Calls{"mask.down L"}));
    pointer.Button(false, 1);
    EXPECT_EQ(f.Take(), (Calls{"mask.up L", "b.down L", "c.down L", "b.up L", "c.up L"}));

    pointer.Button(true, 3);
    pointer.Button(false, 3);
    EXPECT_EQ(f.Take(), (Calls{"mask.down R", "mask.up R", "a.down R", "a.up R"}));

    // Clicking on press: the press reaches them at once, the release afterwards.
    mask->SetClickOnPress(true);
    pointer.Button(true, 1);
    EXPECT_EQ(f.Take(), (Calls{"mask.down L", "b.down L", "c.down L"}));
    // A drag raises each target for its drag, then the mask comes back on top: every drag of
    // the mask is followed by the drags of b and c, each in front of its siblings.
    for (int dx = 4; dx <= 12; dx += 4)
        pointer.MoveTo(at.translated(dx, 0));
    SolvaneTest::XTestPointer::Pump(150);
    // Both buttons held: both passes, the right-button one first. JUCE's X11 layer reports only
    // the button pressed first during a drag, so this event is made here, as the mask sees one.
    {
        juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> p(100.0f, 30.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::ModifierKeys both(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);
        mask->mouseDrag(juce::MouseEvent(source, p, both, juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation,
                                         juce::MouseInputSource::defaultRotation,
                                         juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                         mask, mask, now, p, now, 1, true));
    }
    pointer.Button(false, 1);
    SolvaneTest::XTestPointer::Pump(150);
    const Calls drags = f.Take();
    EXPECT_EQ(f.root.getChildren().getLast(), mask);
    const auto count = [&](const Calls& group) {
        int found = 0;
        for (std::size_t i = 0; i + group.size() <= drags.size(); ++i)
            found += std::equal(group.begin(), group.end(), drags.begin() + static_cast<std::ptrdiff_t>(i));
        return found;
    };
    int maskDrags = 0;
    for (const std::string& call : drags)
        maskDrags += call.rfind("mask.drag", 0) == 0;
    const int left = count({"mask.drag(front) L", "b.drag(front) L", "c.drag(front) L"});
    const int both = count({"mask.drag(front) LR", "a.drag(front) LR", "b.drag(front) LR", "c.drag(front) LR"});
    EXPECT_GE(left, 1) << testing::PrintToString(drags);
    EXPECT_EQ(both, 1) << testing::PrintToString(drags);
    EXPECT_EQ(left + both, maskDrags) << testing::PrintToString(drags);
    ASSERT_FALSE(drags.empty());
    EXPECT_EQ(drags.back().rfind("c.up", 0), 0u) << testing::PrintToString(drags);
}

// Pressing a toggle that turns on and dragging over the others turns them on, their parameters
// following; the same from one that turns off; buttons already right are neither set nor logged.
TEST_F(MouseActionsWindow, SelectorSetsTogglesAlongADrag)
{
    std::string buttons;
    std::string children;
    for (int i = 1; i <= 4; ++i)
    {
        const std::string name = "T" + std::to_string(i);
        buttons += "<buttoncontrolled title=\"" + name + "\" x=\"" + std::to_string(10 + 50 * (i - 1)) +
                   "\" y=\"20\" w=\"40\" h=\"30\" param=\"" + name + "\" istrigonmousedown=\"1\" "
                   "bg-color=\"FF404040\" bg-active-color=\"FF40C040\" text=\"" + name + "\" text-color=\"FFFFFFFF\"/>";
        children += "<children component=\"" + name + "\"/>";
    }
    ASSERT_TRUE(f.Build(buttons, "<click_and_drag_selector title=\"cd\" parent-name=\"View Component\">" + children +
                                     "</click_and_drag_selector>",
                        220, 70))
        << f.Error();
    f.generator.mParams[3].mValue = 1.0f; // T3 is on already
    for (int i = 1; i <= 4; ++i)
        dynamic_cast<IViewControlled*>(f.builder.GetComponent("T" + std::to_string(i)))->UpdateViewFromModel(i);
    Show();
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    const auto on = [&] {
        std::string states;
        for (int i = 1; i <= 4; ++i)
            states += dynamic_cast<Button*>(f.builder.GetComponent("T" + std::to_string(i)))->GetToggleState() ? "1"
                                                                                                                : "0";
        return states;
    };
    const auto dragLines = [&] {
        Calls lines;
        for (const std::string& line : log.Lines())
            if (line.find("Drag on button") != std::string::npos)
            {
                std::string text = line.substr(line.find("Drag on button"));
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                lines.push_back(text);
            }
        return lines;
    };
    ASSERT_EQ(on(), "0010");
    pointer.Drag(f.Centre("T1"), 150, 0);
    EXPECT_EQ(on(), "1111");
    EXPECT_EQ(dragLines(), (Calls{"Drag on button T1->T2 on the ClickAndDragSelector : 1",
                                  "Drag on button T1->T4 on the ClickAndDragSelector : 1"}));
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(f.generator.mParams[id].mValue, 1.0f) << id;
    Snapshot("ClickAndDragTogglesOn.png");

    f.generator.mParams[2].mValue = 0.0f; // T2 off already
    dynamic_cast<IViewControlled*>(f.builder.GetComponent("T2"))->UpdateViewFromModel(2);
    ASSERT_EQ(on(), "1011");
    pointer.Drag(f.Centre("T4"), -150, 0);
    EXPECT_EQ(on(), "0000");
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(f.generator.mParams[id].mValue, 0.0f) << id;
    Snapshot("ClickAndDragTogglesOff.png");
}

// A slider drag that crosses a button sets it on when the slider's value is above 0 and off
// when it is 0.
TEST_F(MouseActionsWindow, SliderDragCrossingAButton)
{
    ASSERT_TRUE(f.Build("<fader title=\"s1\" x=\"10\" y=\"10\" w=\"30\" h=\"100\" param=\"S1\" style=\"kVerticalFader\" "
                        "bg-color=\"FF303030\"/><button title=\"b\" x=\"60\" y=\"40\" w=\"40\" h=\"40\" "
                        "bg-color=\"FF404040\" bg-active-color=\"FF40C040\"/>",
                        "<click_and_drag_selector title=\"cd\" parent-name=\"View Component\">"
                        "<children component=\"s1\"/></click_and_drag_selector>",
                        120, 120))
        << f.Error();
    Show();
    auto* button = dynamic_cast<Button*>(f.builder.GetComponent("b"));
    SmartComponent* slider = f.builder.GetComponent("s1");
    const juce::Point<int> start = slider->localPointToGlobal(juce::Point<int>(15, 50));
    pointer.Drag(start, 65, 0);
    EXPECT_TRUE(button->GetToggleState());

    f.generator.mParams[11].mValue = 0.0f;
    dynamic_cast<IViewControlled*>(slider)->UpdateViewFromModel(11);
    // A press leaves a fader without a cursor where it is: still 0.
    pointer.Drag(start, 65, 0);
    EXPECT_EQ(f.generator.mParams[11].mValue, 0.0f);
    EXPECT_FALSE(button->GetToggleState());
}

namespace
{
// Four vertical sliders of one family in a row, bound to S1-S4, watched by a selector.
std::string SliderRow(const std::string& element, const std::string& extra)
{
    std::string row;
    for (int i = 1; i <= 4; ++i)
        row += "<" + element + " title=\"s" + std::to_string(i) + "\" x=\"" + std::to_string(10 + 40 * (i - 1)) +
               "\" y=\"10\" w=\"30\" h=\"100\" param=\"S" + std::to_string(i) + "\" " + extra +
               " bg-color=\"FF303030\"/>";
    return row;
}
std::string SelectorOfFour()
{
    std::string children;
    for (int i = 1; i <= 4; ++i)
        children += "<children component=\"s" + std::to_string(i) + "\"/>";
    return "<click_and_drag_selector title=\"cd\" parent-name=\"View Component\">" + children +
           "</click_and_drag_selector>";
}
}

// A horizontal drag along vertical older sliders sets each to the pointer height as it passes
// (the first keeps its value), holding shift keeps feeding the current slider, and the release
// ends every touched slider's gesture once.
TEST_F(MouseActionsWindow, OlderSlidersTakeTheDragInTurn)
{
    ASSERT_TRUE(f.Build(SliderRow("fader", "style=\"kVerticalFader\""), SelectorOfFour(), 180, 120)) << f.Error();
    Show();
    SmartComponent* s1 = f.builder.GetComponent("s1");
    // Pressed at 0.7 of the height from the bottom (a fader without a cursor keeps its value),
    // then dragged right along the row.
    const juce::Point<int> start = s1->localPointToGlobal(juce::Point<int>(15, 30));
    pointer.MoveTo(start);
    pointer.Button(true);
    const float first = f.generator.mParams[11].mValue;
    for (int dx = 10; dx <= 130; dx += 10)
        pointer.MoveTo(start.translated(dx, 0));
    pointer.Button(false);
    SolvaneTest::XTestPointer::Pump(50);
    EXPECT_NEAR(f.generator.mParams[11].mValue, first, 1e-6f);
    for (int32_t id = 12; id <= 14; ++id)
        EXPECT_NEAR(f.generator.mParams[id].mValue, 0.7f, 0.02f) << id;
    // One gesture per slider: each began once and ended once.
    Calls gestures;
    for (const std::string& call : f.Edits())
        if (call.rfind("begin ", 0) == 0 || call.rfind("end ", 0) == 0)
            gestures.push_back(call);
    EXPECT_EQ(gestures, (Calls{"begin 11", "begin 12", "begin 13", "begin 14", "end 11", "end 12", "end 13",
                               "end 14"}));
    // A second release of the same gesture releases nothing more.
    {
        juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> p(15.0f, 30.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        auto* cd = dynamic_cast<ClickAndDragSelector*>(f.builder.GetAction("cd"));
        ASSERT_NE(cd, nullptr);
        cd->onSmartComponentMouseUp(s1, juce::MouseEvent(source, p, juce::ModifierKeys::leftButtonModifier,
                                                         juce::MouseInputSource::defaultPressure,
                                                         juce::MouseInputSource::defaultOrientation,
                                                         juce::MouseInputSource::defaultRotation,
                                                         juce::MouseInputSource::defaultTiltX,
                                                         juce::MouseInputSource::defaultTiltY, s1, s1, now, p, now,
                                                         1, true));
        EXPECT_EQ(f.Edits(), Calls{});
    }
    Snapshot("ClickAndDragOlderSliders.png");

    // Handed to s2, then shift held: the pointer goes on over s3 and s4, but s2 takes it all.
    const juce::Point<int> low = s1->localPointToGlobal(juce::Point<int>(15, 80));
    pointer.MoveTo(low);
    pointer.Button(true);
    pointer.MoveTo(low.translated(20, 0));
    pointer.MoveTo(low.translated(40, 0));
    pointer.Key(XK_Shift_L, true);
    pointer.MoveTo(low.translated(80, -20));
    pointer.MoveTo(low.translated(120, -40));
    pointer.Key(XK_Shift_L, false);
    pointer.Button(false);
    EXPECT_NEAR(f.generator.mParams[12].mValue, 0.6f, 0.02f);
    EXPECT_NEAR(f.generator.mParams[13].mValue, 0.7f, 0.02f);
    EXPECT_NEAR(f.generator.mParams[14].mValue, 0.7f, 0.02f);
}

// The same along ISliders: each takes the pointer height, and each touched one is released
// once (one end of gesture), a second release doing nothing more.
TEST_F(MouseActionsWindow, NewerSlidersTakeTheDragInTurn)
{
    ASSERT_TRUE(f.Build(SliderRow("slider", "type=\"slider\""), SelectorOfFour(), 180, 120)) << f.Error();
    ASSERT_NE(dynamic_cast<ISlider*>(f.builder.GetComponent("s1")), nullptr);
    Show();
    SmartComponent* s1 = f.builder.GetComponent("s1");
    const float first = f.generator.mParams[11].mValue;
    const juce::Point<int> start = s1->localPointToGlobal(juce::Point<int>(15, 30));
    pointer.MoveTo(start);
    pointer.Button(true);
    for (int dx = 10; dx <= 130; dx += 10)
        pointer.MoveTo(start.translated(dx, 0));
    pointer.Button(false);
    EXPECT_NEAR(f.generator.mParams[11].mValue, first, 1e-6f);
    for (int32_t id = 12; id <= 14; ++id)
        EXPECT_NEAR(f.generator.mParams[id].mValue, 0.7f, 0.03f) << id;
    Calls ends;
    for (const std::string& call : f.Edits())
        if (call.rfind("end ", 0) == 0)
            ends.push_back(call);
    EXPECT_EQ(ends, (Calls{"end 11", "end 12", "end 13", "end 14"}));
    auto* cd = dynamic_cast<ClickAndDragSelector*>(f.builder.GetAction("cd"));
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->GetDragValue(), -1.0f);
    for (int i = 1; i <= 4; ++i)
        for (const ParamBinding& binding :
             dynamic_cast<IViewControlled*>(f.builder.GetComponent("s" + std::to_string(i)))->GetBindings())
            EXPECT_TRUE(binding.mDisplay) << i;
    Snapshot("ClickAndDragNewerSliders.png");
}

// A watched child deleted first: the selector forgets the parent and its children, a later
// drag reported by another widget uses neither, and its destruction touches nothing deleted.
TEST(ClickAndDragSelector, ForgetsEverythingOnceAChildIsDeleted)
{
    SmartComponent parent("p");
    auto first = std::make_unique<Button>("b1", true);
    Button second("b2", true);
    for (Button* b : {first.get(), &second})
    {
        b->SetClickOnPress(true);
        parent.addAndMakeVisible(*b);
    }
    XMLReadContext context;
    std::string text = "<c><children component=\"b1\"/><children component=\"b2\"/></c>";
    rapidxml::xml_document<char> doc;
    doc.parse<0>(text.data());
    auto cd = std::make_unique<ClickAndDragSelector>("cd", &parent);
    for (auto* child = doc.first_node()->first_node(); child != nullptr; child = child->next_sibling())
        cd->AddChild(child, context);
    ASSERT_EQ(cd->GetChildren().size(), 2u);
    first.reset();
    EXPECT_EQ(cd->GetParent(), nullptr);
    EXPECT_TRUE(cd->GetChildren().empty());
    juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> p(5.0f, 5.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    cd->onSmartComponentMouseDrag(&second, juce::MouseEvent(source, p, juce::ModifierKeys::leftButtonModifier,
                                                            juce::MouseInputSource::defaultPressure,
                                                            juce::MouseInputSource::defaultOrientation,
                                                            juce::MouseInputSource::defaultRotation,
                                                            juce::MouseInputSource::defaultTiltX,
                                                            juce::MouseInputSource::defaultTiltY, &second, &second,
                                                            now, p, now, 1, true));
    EXPECT_FALSE(second.GetToggleState());
    const ClickAndDragSelector* raw = cd.get();
    EXPECT_TRUE(second.HasListener(const_cast<ClickAndDragSelector*>(raw)));
    cd.reset();
    EXPECT_FALSE(second.HasListener(const_cast<ClickAndDragSelector*>(raw)));
}
