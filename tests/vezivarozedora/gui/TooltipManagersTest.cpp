// The tooltip bubble, the message area and the two tooltip managers, driven by simulated
// hovers (the widgets' own mouse notifications) and a clock the test steps by hand: when texts
// and parameter values appear, how long they stay, and what the three description modes say.
#include "ParamControllerFakes.h"
#include "SliderTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "common/FileBytes.h"
#include "vezivarozedora/src/DeclarativeUI/IEngineParamIndex.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowser.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "vezivarozedora/src/DeclarativeUI/ITooltipHint.h"
#include "vezivarozedora/src/widgets/MessageManagerControlled.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "vezivarozedora/src/widgets/TextTooltipManager.h"
#include "vezivarozedora/src/widgets/Tooltip.h"
#include "vezivarozedora/src/widgets/TooltipComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;
using SolvaneTest::FakeGenerator;
using SolvaneTest::ManualClock;

juce::MouseEvent Hover(juce::Component& widget)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

// Fake controllers that also know an engine id for some parameters.
class EngineController : public SolvaneTest::FakeController, public DeclarativeUI::IEngineParamIndex
{
public:
    EngineController(FakeGenerator& generator, int32_t id, IViewControlled* view, const std::map<int32_t, int32_t>& ids)
        : FakeController(generator, id, view), mEngineIds(ids)
    {
    }
    int32_t GetEngineParamIndex() const override
    {
        const auto found = mEngineIds.find(mId);
        return found != mEngineIds.end() ? found->second : -1;
    }

private:
    const std::map<int32_t, int32_t>& mEngineIds;
};

class EngineGenerator : public FakeGenerator
{
public:
    DeclarativeUI::IParameterController* CreateParameterController(int32_t id, SmartComponent*,
                                                                   IViewControlled* view) override
    {
        Note("create", id, "");
        ++mLive;
        if (mParams.count(id) == 0)
            mParams[id].mName = "P" + std::to_string(id);
        return new EngineController(*this, id, view, mEngineIds);
    }
    // The bound area's two parameters: 1 asks the engine (TOOLTIP_UPDATE), 2 holds its answer
    // (TOOLTIP_TEXT, a data parameter).
    void AddTooltipParams()
    {
        mParams[1] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "TOOLTIP_UPDATE");
        mParams[2] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "TOOLTIP_TEXT");
        mParams[2].mDataParam = true;
    }
    // A parameter the engine knows by its own id.
    void AddEngineParam(int32_t id, float value, const std::string& name, int32_t engineId)
    {
        mParams[id] = SolvaneTest::FakeParam(value, 0, 0.0, name);
        mEngineIds[id] = engineId;
    }
    // The engine's answer, as the text parameter holds it.
    void Answer(const std::string& text)
    {
        mParams[2].mData.assign(text.begin(), text.end());
        mParams[2].mData.push_back(0);
    }
    std::map<int32_t, int32_t> mEngineIds;
};

// A widget bound to one or more fake parameters.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    BoundWidget(const std::string& name, FakeGenerator& generator, const std::vector<int32_t>& ids)
        : SmartComponent(name), IViewControlled(&generator, ids, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// A bound widget that says how it is used, as a value text does.
class HintedWidget : public BoundWidget, public DeclarativeUI::ITooltipHint
{
public:
    using BoundWidget::BoundWidget;
    std::string GetTooltipHint() const override { return " - click, type a value, Return"; }
};

// A top level of 600 x 400 holding a message area of 400 x 24 at its bottom, its timers and its
// popup's on the test's clock.
template <typename Area>
struct AreaRig
{
    template <typename... Args>
    explicit AreaRig(Args&&... args) : area(std::forward<Args>(args)...)
    {
        top.setBounds(0, 0, 600, 400);
        top.addAndMakeVisible(&area);
        area.setBounds(10, 370, 400, 24);
        area.SetFont(juce::Font(14.0f));
        area.UpdateAfterChildrenLoading();
        area.SetClock(&clock);
    }
    ~AreaRig()
    {
        area.HideNotification();
        area.SetClock(nullptr);
    }
    std::string Shown() { return area.GetNotification().isVisible() ? area.GetNotification().GetText() : "<hidden>"; }

    ManualClock clock;
    SmartComponent top{"Top"};
    Area area;
};

// A tooltip manager showing on a rig's area, on the rig's clock while it lives.
template <typename Manager>
struct ClockedManager : Manager
{
    template <typename Rig>
    explicit ClockedManager(Rig& rig) : Manager(&rig.area)
    {
        this->SetClock(&rig.clock);
    }
    ~ClockedManager() { this->SetClock(nullptr); }
};
}

// A text tooltip on a bubble: up at once on entering, fading 50 ms after leaving (the bubble's
// 77 ms check sees it), kept when the mouse comes back first; a click on the bubble cancels the
// hide. Long texts wrap at 256 pixels, with 8 pixels of margin on each side.
TEST(TooltipManagers, TextTooltipOnBubbleShowsAtOnceAndFadesAfterLeaving)
{
    ManualClock clock;
    Tooltip bubble;
    bubble.SetClock(&clock, [&clock] { return static_cast<uint32_t>(clock.Now() + 1000); });
    TextTooltipManager manager(&bubble);
    manager.SetClock(&clock);
    SmartComponent top("Top");
    top.setBounds(100, 100, 300, 200);
    SmartComponent tipped("tipped");
    top.addAndMakeVisible(&tipped);
    tipped.setBounds(10, 10, 80, 20);
    tipped.SetTooltip("Hello there");
    SmartComponent plain("plain");
    top.addAndMakeVisible(&plain);
    ASSERT_TRUE(manager.Register(&tipped));
    EXPECT_FALSE(manager.Register(&tipped));

    tipped.mouseEnter(Hover(tipped));
    EXPECT_TRUE(bubble.isOnDesktop());
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_GT(bubble.GetLayout().getWidth(), 10.0f);
    // Refreshed every 50 ms while up.
    clock.Advance(120);
    EXPECT_EQ(clock.mTicks, (std::vector<int64_t>{50, 100}));
    EXPECT_TRUE(manager.IsRunning());

    // Leaving: the manager stops, the bubble expires 50 ms later and fades at its next check.
    tipped.mouseExit(Hover(tipped));
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(bubble.GetExpiryTime(), 1120u + 50u);
    EXPECT_TRUE(bubble.IsRunning());
    clock.Advance(76);
    EXPECT_TRUE(bubble.isVisible());
    // The fade: the bubble hides at once and a picture of it fades out.
    clock.Advance(1);
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_FALSE(bubble.IsRunning());

    // Back within the 50 ms: it stays.
    tipped.mouseEnter(Hover(tipped));
    EXPECT_TRUE(bubble.isVisible());
    tipped.mouseExit(Hover(tipped));
    clock.Advance(30);
    tipped.mouseEnter(Hover(tipped));
    clock.Advance(500);
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.GetExpiryTime(), 0u);

    // A click on the bubble cancels a pending hide.
    tipped.mouseExit(Hover(tipped));
    bubble.mouseDown(Hover(bubble));
    clock.Advance(300);
    EXPECT_TRUE(bubble.isVisible());

    // A widget without a registration is not followed.
    plain.mouseEnter(Hover(plain));
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(manager.GetCurrentWidget(), nullptr);

    // 1,000 characters: lines of at most 256 pixels, the bubble 16 pixels larger.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "word ";
    bubble.ShowAt(&tipped, text);
    int w = 0;
    int h = 0;
    bubble.getContentSize(w, h);
    EXPECT_LE(bubble.GetLayout().getWidth(), 256.0f);
    EXPECT_GT(bubble.GetLayout().getNumLines(), 10);
    EXPECT_EQ(w, static_cast<int>(bubble.GetLayout().getWidth()) + 16);
    EXPECT_EQ(h, static_cast<int>(bubble.GetLayout().getHeight()) + 16);
    bubble.removeFromDesktop();
    bubble.SetClock(nullptr, {});
    manager.SetClock(nullptr);
}

// A text tooltip on the message area with text popups: the line shows the text at once, the
// popup goes on the desktop at the first refresh after its 350 ms timer; leaving takes both away.
TEST(TooltipManagers, MessageAreaPopupAppearsAtFirstRefreshAfter350Ms)
{
    AreaRig<MessageManager> rig("Message Manager");
    rig.area.SetTextPopupActive(true);
    ClockedManager<TextTooltipManager> manager(rig);
    SmartComponent knob("knob");
    rig.top.addAndMakeVisible(&knob);
    knob.setBounds(20, 20, 60, 60);
    knob.SetTooltip("Filter cutoff");
    manager.Register(&knob);

    knob.mouseEnter(Hover(knob));
    EXPECT_EQ(rig.Shown(), "Filter cutoff");
    EXPECT_TRUE(rig.area.IsPopupRequested());
    EXPECT_TRUE(rig.area.GetPopup().IsRunning());
    rig.clock.Advance(349);
    EXPECT_FALSE(rig.area.IsPopupShown());
    rig.clock.Advance(1);
    EXPECT_FALSE(rig.area.GetPopup().IsRunning());
    EXPECT_FALSE(rig.area.IsPopupShown());
    rig.clock.Advance(50);
    EXPECT_TRUE(rig.area.IsPopupShown());
    EXPECT_EQ(rig.area.GetPopup().GetText(), "Filter cutoff");
    // Right of the knob, pointer on its left, sized to the text.
    EXPECT_FALSE(rig.area.GetPopup().IsPlacedLeft());
    EXPECT_GE(rig.area.GetPopup().getX(), knob.getScreenBounds().getRight());
    EXPECT_GT(rig.area.GetPopup().getWidth(), 2 * rig.area.GetPopup().getHeight());

    knob.mouseExit(Hover(knob));
    EXPECT_EQ(rig.Shown(), "<hidden>");
    EXPECT_FALSE(rig.area.IsPopupShown());
}

// A widget whose press opens a menu (a card's local preset list) takes its tooltip down as it is
// pressed, line and bubble: the menu takes the pointer, and the widget hears no exit after it.
// A press on another widget leaves its tooltip up.
TEST(TooltipManagers, APressThatOpensAMenuTakesTheTooltipDown)
{
    AreaRig<MessageManager> rig("Message Manager");
    rig.area.SetTextPopupActive(true);
    ClockedManager<TextTooltipManager> manager(rig);
    LocalPresetComboboxBrowser presets("presets");
    SmartComponent knob("knob");
    for (SmartComponent* widget : {static_cast<SmartComponent*>(&presets), &knob})
    {
        rig.top.addAndMakeVisible(widget);
        manager.Register(widget);
    }
    presets.setBounds(20, 20, 120, 24);
    presets.SetTooltip("Load, save or delete a preset");
    knob.setBounds(200, 20, 60, 60);
    knob.SetTooltip("Filter cutoff");

    const auto hoverThenPress = [&](SmartComponent& widget) {
        widget.mouseEnter(Hover(widget));
        rig.clock.Advance(400);
        const bool up = rig.area.IsPopupShown() && rig.Shown() == widget.GetTooltip();
        manager.onSmartComponentMouseDown(&widget, Hover(widget));
        rig.clock.Advance(400);
        return up;
    };
    ASSERT_TRUE(hoverThenPress(presets));
    EXPECT_EQ(rig.Shown(), "<hidden>");
    EXPECT_FALSE(rig.area.IsPopupShown());
    ASSERT_TRUE(hoverThenPress(knob));
    EXPECT_EQ(rig.Shown(), "Filter cutoff");
    EXPECT_TRUE(rig.area.IsPopupShown());
    knob.mouseExit(Hover(knob));
}

// A notification held by timer 1 (the editor's undo line, 2000 ms): hovers do not replace or
// hide it; when the time is up it goes.
TEST(TooltipManagers, HeldNotificationStaysForItsTime)
{
    AreaRig<MessageManager> rig("Message Manager");
    ClockedManager<TextTooltipManager> manager(rig);
    SmartComponent knob("knob");
    rig.top.addAndMakeVisible(&knob);
    knob.SetTooltip("Filter cutoff");
    manager.Register(&knob);

    rig.area.HoldNotification("Undo: Cutoff", 2000);
    EXPECT_EQ(rig.Shown(), "Undo: Cutoff");
    knob.mouseEnter(Hover(knob));
    rig.clock.Advance(500);
    knob.mouseExit(Hover(knob));
    EXPECT_EQ(rig.Shown(), "Undo: Cutoff");
    rig.clock.Advance(1499);
    EXPECT_EQ(rig.Shown(), "Undo: Cutoff");
    rig.clock.Advance(1);
    EXPECT_EQ(rig.Shown(), "<hidden>");
    // Free again: a hover shows its text.
    knob.mouseEnter(Hover(knob));
    EXPECT_EQ(rig.Shown(), "Filter cutoff");
}

// The notification line and the popup lay their text out as the message area does: a status
// bar's line set to the left stays at the left.
TEST(TooltipManagers, NotificationAndPopupKeepTheAreasTextLayout)
{
    AreaRig<MessageManager> rig("Message Manager");
    const int left = juce::Justification::centredLeft;
    rig.area.RegisterAttributes().GetAttribute("text-justify").setter(rig.area, AttributeValue(left));
    rig.area.UpdateAfterChildrenLoading();
    rig.area.ShowNotification("Cutoff: 1.20 kHz");
    EXPECT_EQ(rig.Shown(), "Cutoff: 1.20 kHz");
    for (DeclarativeUI::SmartComponent* shown :
         {&rig.area.GetNotification(), static_cast<DeclarativeUI::SmartComponent*>(&rig.area.GetPopup())})
    {
        SCOPED_TRACE(shown->getName().toStdString());
        EXPECT_EQ(shown->GetJustification(), left);
    }
}

// The area is added to its parent after the build, as no smart child of it: at another editor
// size it keeps its place in the parent, and its line covers it there.
TEST(TooltipManagers, TheAreaAndItsLineFollowTheirParentsSize)
{
    AreaRig<MessageManager> rig("Message Manager");
    rig.area.ShowNotification("Cutoff: 1.20 kHz");
    struct Case
    {
        int width, height;
        juce::Rectangle<int> area;
    } cases[] = {{360, 240, {6, 222, 240, 14}}, {900, 600, {15, 555, 600, 36}}, {600, 400, {10, 370, 400, 24}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        rig.top.setSize(c.width, c.height);
        EXPECT_EQ(rig.area.getBounds(), c.area);
        EXPECT_EQ(rig.area.GetNotification().getBounds(), c.area);
        EXPECT_EQ(rig.Shown(), "Cutoff: 1.20 kHz");
    }
}

// The parameter tooltip of a widget bound to two parameters on a plain message area, in each
// description mode, with and without popups.
TEST(TooltipManagers, DescriptionModesOnPlainArea)
{
    struct Case
    {
        int mode;
        bool popup;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, false, "Display A: 0.25"},
        {0, true, "Display A"},
        {1, false, "Display A: 0.25, Display B: 0.50"},
        {1, true, "Display A: 0.25, Display B: 0.50"},
        {2, false, "Display A: 0.25 [0.25, 0.50]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.popup ? " with popups" : ""));
        FakeGenerator generator;
        generator.mParams[1] = SolvaneTest::FakeParam(0.25f, 0, 0.0, "A");
        generator.mParams[2] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "B");
        AreaRig<MessageManager> rig("Message Manager");
        rig.area.SetDescriptionMode(c.mode);
        rig.area.SetPopupActive(c.popup);
        ClockedManager<ParamTooltipManager> manager(rig);
        BoundWidget knob("knob", generator, {1, 2});
        rig.top.addAndMakeVisible(&knob);
        manager.Register(&knob, &knob);

        knob.mouseEnter(Hover(knob));
        EXPECT_EQ(rig.Shown(), c.expected);
        // A changed value is followed at the next refresh.
        generator.mParams[1].mValue = 0.75f;
        rig.clock.Advance(50);
        std::string followed = c.expected;
        if (const std::size_t at = followed.find("0.25"); at != std::string::npos)
            followed.replace(at, 4, "0.75");
        if (const std::size_t at = followed.find("0.25"); at != std::string::npos)
            followed.replace(at, 4, "0.75");
        EXPECT_EQ(rig.Shown(), followed);
        knob.mouseExit(Hover(knob));
        EXPECT_EQ(rig.Shown(), "<hidden>");
    }
}

// Dragging over a widget cancels its pending popup; deleting a registered widget takes it out
// of the map, and later ticks show nothing for it.
TEST(TooltipManagers, DragCancelsPopupAndDeletedWidgetLeavesTheMap)
{
    FakeGenerator generator;
    generator.mParams[1] = SolvaneTest::FakeParam(0.25f, 0, 0.0, "A");
    AreaRig<MessageManager> rig("Message Manager");
    rig.area.SetPopupActive(true);
    ClockedManager<ParamTooltipManager> manager(rig);
    auto knob = std::make_unique<BoundWidget>("knob", generator, std::vector<int32_t>{1});
    knob->SetTooltipPopup(true);
    rig.top.addAndMakeVisible(knob.get());
    manager.Register(knob.get(), knob.get());

    knob->mouseEnter(Hover(*knob));
    EXPECT_TRUE(rig.area.GetPopup().IsRunning());
    knob->mouseDrag(Hover(*knob));
    EXPECT_FALSE(rig.area.GetPopup().IsRunning());
    // With the timer gone, the next refresh puts the popup up.
    rig.clock.Advance(50);
    EXPECT_TRUE(rig.area.IsPopupShown());
    EXPECT_EQ(rig.area.GetPopup().GetText(), "0.25");

    SolvaneTest::LogCapture log;
    knob.reset();
    EXPECT_EQ(manager.GetRegisteredCount(), 0u);
    EXPECT_EQ(manager.GetCurrentWidget(), nullptr);
    EXPECT_EQ(rig.Shown(), "<hidden>");
    rig.clock.Advance(200);
    EXPECT_EQ(rig.Shown(), "<hidden>");
    EXPECT_EQ(log.Count("gui", CLog::kError, "not found in map"), 0);
}

// The bound area: it writes the watched parameter's engine id every 20 ms into its first
// parameter and shows the engine's answer from its second; answers ending with "@" wait for the
// tooltip text.
TEST(TooltipManagers, BoundAreaAsksTheEngineAndShowsItsAnswer)
{
    EngineGenerator generator;
    generator.AddTooltipParams();
    generator.AddEngineParam(10, 0.5f, "CUTOFF", 42);
    generator.AddEngineParam(11, 0.3f, "RESO", 43);
    const auto answer = [&](const std::string& text) { generator.Answer(text); };

    AreaRig<MessageManagerControlled> rig("Message Manager", &generator, std::vector<int32_t>{1, 2});
    rig.area.SetPopupActive(false);
    ClockedManager<ParamTooltipManager> manager(rig);
    BoundWidget cutoff("cutoff", generator, {10});
    cutoff.SetTooltipName("Cutoff");
    BoundWidget cutoffToo("cutoff2", generator, {10});
    BoundWidget reso("reso", generator, {11});
    for (BoundWidget* w : {&cutoff, &cutoffToo, &reso})
    {
        rig.top.addAndMakeVisible(w);
        manager.Register(w, w);
    }
    generator.Take();

    cutoff.mouseEnter(Hover(cutoff));
    EXPECT_EQ(rig.area.GetWatchedId(), 42);
    EXPECT_EQ(rig.area.GetValueText(), "waitingforengine");
    EXPECT_EQ(rig.area.GetNormalizedText(), "0.500000");
    rig.clock.Advance(15);
    // Another widget on the same parameter does not restart the poll.
    cutoffToo.mouseEnter(Hover(cutoffToo));
    rig.clock.Advance(10);
    EXPECT_EQ(rig.clock.mTicks, (std::vector<int64_t>{20}));
    EXPECT_EQ(generator.Take(), (std::vector<std::string>{"set 1 42 0"}));

    // The answer: "name: value" in mode 0 without popups.
    answer("1.25 kHz");
    rig.area.UpdateViewFromModel(2);
    EXPECT_EQ(rig.Shown(), "Cutoff: 1.25 kHz");
    // Another parameter's change is not an answer.
    answer("ignored");
    rig.area.UpdateViewFromModel(1);
    EXPECT_EQ(rig.Shown(), "Cutoff: 1.25 kHz");

    // An answer ending with "@" waits; the tooltip text completes it.
    reso.mouseEnter(Hover(reso));
    EXPECT_EQ(rig.area.GetWatchedId(), 43);
    answer("Cutoff@");
    rig.area.UpdateViewFromModel(2);
    rig.area.ShowNotification("Filter");
    EXPECT_EQ(rig.Shown(), "Cutoff, Filter");
    cutoff.mouseEnter(Hover(cutoff));
    answer("Cutoff@");
    rig.area.UpdateViewFromModel(2);
    rig.area.ShowNotification("");
    EXPECT_EQ(rig.Shown(), "Cutoff  ");

    // Mode 2 while the engine has not answered: no notification.
    rig.area.SetDescriptionMode(2);
    reso.mouseEnter(Hover(reso));
    rig.area.GetNotification().setVisible(false);
    rig.area.ShowNotification("Resonance");
    EXPECT_EQ(rig.Shown(), "<hidden>");
    answer("12 %");
    rig.area.UpdateViewFromModel(2);
    rig.area.ShowNotification("Resonance");
    EXPECT_EQ(rig.Shown(), "Display RESO: 12 % [Resonance]");

    // Leaving with both popup flags off clears the line and stops the poll.
    reso.mouseExit(Hover(reso));
    EXPECT_EQ(rig.Shown(), "<hidden>");
    EXPECT_EQ(rig.area.GetWatchedId(), -1);
    EXPECT_FALSE(rig.area.isTimerRunning(MessageManager::kPollTimer));
    generator.Take();
    rig.clock.Advance(100);
    EXPECT_TRUE(generator.Take().empty());
}

// A hovered knob on the bound message area with popups: the engine answers once, before the
// hover delay is over; the bubble still comes up at the first refresh after the delay, with the
// engine's text, while the line names the parameter.
TEST(TooltipManagers, BoundAreaPopupShowsTheEnginesAnswerAfterTheDelay)
{
    EngineGenerator generator;
    generator.AddTooltipParams();
    generator.AddEngineParam(10, 0.5f, "CUTOFF", 42);
    AreaRig<MessageManagerControlled> rig("Message Manager", &generator, std::vector<int32_t>{1, 2});
    rig.area.SetPopupActive(true);
    ClockedManager<ParamTooltipManager> manager(rig);
    BoundWidget cutoff("cutoff", generator, {10});
    cutoff.SetTooltipName("Cutoff");
    cutoff.SetTooltipPopup(true);
    rig.top.addAndMakeVisible(&cutoff);
    cutoff.setBounds(20, 20, 60, 60);
    manager.Register(&cutoff, &cutoff);

    cutoff.mouseEnter(Hover(cutoff));
    rig.clock.Advance(20);
    generator.Answer("1.25 kHz");
    rig.area.UpdateViewFromModel(2);
    EXPECT_EQ(rig.Shown(), "Cutoff");
    EXPECT_FALSE(rig.area.IsPopupShown());
    rig.clock.Advance(400);
    EXPECT_TRUE(rig.area.IsPopupShown());
    EXPECT_EQ(rig.area.GetPopup().GetText(), "1.25 kHz");
    cutoff.mouseExit(Hover(cutoff));
    EXPECT_FALSE(rig.area.IsPopupShown());
}

// The bound area words a value with a unit as the knob beneath it does, the host's text
// ("266 Hz"), not as the engine answers it ("265.60 Hz"); a unitless value keeps the engine's
// words. The bubble follows a drag after the engine's one answer.
TEST(TooltipManagers, BoundAreaShowsTheKnobsValueTextForValuesWithAUnit)
{
    EngineGenerator generator;
    generator.AddTooltipParams();
    generator.AddEngineParam(10, 0.2656f, "CUTOFF", 42);
    generator.mParams[10].mUnit = "Hz";
    generator.mParams[10].mMapping = Velmora::MappingTools::MappingDescriptor(0.0f, 1000.0f, 1, 0.0f);
    generator.AddEngineParam(11, 0.3f, "KEYTRACK", 43);
    const auto answer = [&](const std::string& text) { generator.Answer(text); };
    AreaRig<MessageManagerControlled> rig("Message Manager", &generator, std::vector<int32_t>{1, 2});
    rig.area.SetPopupActive(false);
    ClockedManager<ParamTooltipManager> manager(rig);
    BoundWidget cutoff("cutoff", generator, {10});
    cutoff.SetTooltipName("Cutoff");
    BoundWidget keys("keys", generator, {11});
    keys.SetTooltipName("Key Track");
    for (BoundWidget* w : {&cutoff, &keys})
    {
        rig.top.addAndMakeVisible(w);
        manager.Register(w, w);
    }

    cutoff.mouseEnter(Hover(cutoff));
    rig.clock.Advance(20);
    answer("265.60 Hz");
    rig.area.UpdateViewFromModel(2);
    EXPECT_EQ(rig.Shown(), "Cutoff: 266 Hz");
    keys.mouseEnter(Hover(keys));
    rig.clock.Advance(20);
    answer("1.00 (Tuned)");
    rig.area.UpdateViewFromModel(2);
    EXPECT_EQ(rig.Shown(), "Key Track: 1.00 (Tuned)");
    keys.mouseExit(Hover(keys));

    // With the bubble: the knob's text after the delay, then the dragged value.
    rig.area.SetPopupActive(true);
    cutoff.SetTooltipPopup(true);
    cutoff.setBounds(20, 100, 60, 60);
    cutoff.mouseEnter(Hover(cutoff));
    rig.clock.Advance(20);
    answer("265.60 Hz");
    rig.area.UpdateViewFromModel(2);
    rig.clock.Advance(400);
    ASSERT_TRUE(rig.area.IsPopupShown());
    EXPECT_EQ(rig.area.GetPopup().GetText(), "266 Hz");
    generator.mParams[10].mValue = 0.5f;
    cutoff.mouseDrag(Hover(cutoff));
    rig.clock.Advance(60);
    EXPECT_EQ(rig.area.GetPopup().GetText(), "500 Hz");
    cutoff.mouseExit(Hover(cutoff));
    EXPECT_FALSE(rig.area.IsPopupShown());
}

// Drawn inside the editor, the bubble hides neither the hovered control nor the controls around
// it and stays inside the editor: above a knob of a row, below one at the editor's top or with a
// control above it, beside one boxed in above and below, moved in at the editor's right edge; where
// every side covers something, the side covering least. Its round corners show the editor beneath.
TEST(TooltipManagers, PopupInTheEditorStandsClearOfTheControlsAroundIt)
{
    enum Side
    {
        kAbove,
        kBelow,
        kRight,
        kLeft
    };
    struct Case
    {
        const char* label;
        int x;
        int y;
        std::vector<juce::Rectangle<int>> others; // relative to the knob's top-left
        Side side;
        int covered = -1; // the one of others that the bubble covers some of
    };
    const std::vector<juce::Rectangle<int>> row = {{-64, 0, 60, 60}, {64, 0, 60, 60}};
    const Case cases[] = {
        {"in the middle of a row", 200, 200, row, kAbove},
        {"at the editor's top", 200, 4, row, kBelow},
        {"at the editor's right", 548, 200, {{-64, 0, 60, 60}}, kAbove},
        {"under a control", 200, 200, {{-20, -30, 100, 26}}, kBelow},
        {"boxed in above and below", 200, 200, {{-20, -30, 100, 26}, {-20, 64, 100, 26}}, kRight},
        {"boxed in on three sides", 200, 200, {{-20, -30, 100, 26}, {-20, 64, 100, 26}, {64, -10, 150, 80}}, kLeft},
        // Above it would cover all of the wide control, below only a corner of the small one.
        {"covered on every side", 200, 200,
         {{-150, -40, 360, 36}, {-10, 64, 30, 8}, {64, -10, 300, 80}, {-300, -10, 296, 80}}, kBelow, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SolvaneTest::FakeGenerator generator;
        generator.mParams[1] = SolvaneTest::FakeParam(0.25f, 0, 0.0, "Cutoff of the filter");
        generator.mParams[2] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "B");
        AreaRig<MessageManager> rig("Message Manager");
        rig.top.SetBackgroundColour(juce::Colour(0xFF203040u));
        rig.area.SetPopupActive(true);
        rig.area.SetPopupInEditor(true);
        rig.area.GetPopup().SetBackgroundColour(juce::Colour(0xFFC0C0C0u));
        ClockedManager<ParamTooltipManager> manager(rig);
        BoundWidget knob("knob", generator, {1});
        knob.SetTooltipPopup(true);
        rig.top.addAndMakeVisible(&knob);
        knob.setBounds(c.x, c.y, 60, 60);
        std::vector<std::unique_ptr<BoundWidget>> others;
        for (const juce::Rectangle<int>& r : c.others)
        {
            others.push_back(std::make_unique<BoundWidget>("other", generator, std::vector<int32_t>{2}));
            rig.top.addAndMakeVisible(others.back().get());
            others.back()->setBounds(r.translated(c.x, c.y).getIntersection(rig.top.getLocalBounds()));
        }
        manager.Register(&knob, &knob);

        knob.mouseEnter(Hover(knob));
        rig.clock.Advance(400);
        ASSERT_TRUE(rig.area.IsPopupShown());
        TooltipComponent& popup = rig.area.GetPopup();
        EXPECT_EQ(popup.getParentComponent(), &rig.top) << "a child of the editor, no window of its own";
        EXPECT_FALSE(popup.isOnDesktop());
        const juce::Rectangle<int> bubble = popup.getBounds();
        EXPECT_GT(bubble.getWidth(), 20);
        EXPECT_TRUE(rig.top.getLocalBounds().contains(bubble)) << bubble.toString();
        EXPECT_FALSE(bubble.intersects(knob.getBounds())) << bubble.toString();
        const juce::Rectangle<int> k = knob.getBounds();
        switch (c.side)
        {
            case kAbove: EXPECT_LE(bubble.getBottom(), k.getY()) << bubble.toString(); break;
            case kBelow: EXPECT_GE(bubble.getY(), k.getBottom()) << bubble.toString(); break;
            case kRight: EXPECT_GE(bubble.getX(), k.getRight()) << bubble.toString(); break;
            case kLeft: EXPECT_LE(bubble.getRight(), k.getX()) << bubble.toString(); break;
        }
        for (std::size_t i = 0; i < others.size(); ++i)
        {
            EXPECT_EQ(bubble.intersects(others[i]->getBounds()), static_cast<int>(i) == c.covered)
                << others[i]->getBounds().toString();
        }

        // A corner of the round box shows the editor, the middle the bubble's fill.
        const juce::Image image = rig.top.createComponentSnapshot(rig.top.getLocalBounds());
        EXPECT_EQ(image.getPixelAt(bubble.getX(), bubble.getY()).getARGB(), 0xFF203040u);
        EXPECT_EQ(image.getPixelAt(bubble.getX() + 3, bubble.getCentreY()).getARGB(), 0xFFC0C0C0u);
        knob.mouseExit(Hover(knob));
        EXPECT_EQ(popup.getParentComponent(), nullptr);
    }
}

// The popup bubble: the flagged entry wins (else the first), an empty text changes nothing, the
// tooltip mode adds the extra strings, and a target at the screen's right edge flips it left.
TEST(TooltipManagers, PopupBubbleEntriesAndSides)
{
    TooltipComponent popup("Message Manager_Popup");
    popup.setBounds(0, 0, 10, 30);
    popup.SetFont(juce::Font(14.0f));
    popup.SetTarget({100, 100, 50, 50});
    MessageEntry first;
    first.mText = "first";
    MessageEntry second;
    second.mText = "second";
    popup.ShowMessages({first, second});
    EXPECT_EQ(popup.GetText(), "first");
    second.mPriority = 1;
    popup.ShowMessages({first, second});
    EXPECT_EQ(popup.GetText(), "second");
    EXPECT_FLOAT_EQ(popup.GetBoxHeight(), 30.0f);
    EXPECT_FLOAT_EQ(popup.GetPointerWidth(), 10.0f);
    EXPECT_FLOAT_EQ(popup.GetCornerRadius(), 4.5f);
    EXPECT_EQ(popup.getX(), 100 + 50 + 5);
    EXPECT_EQ(popup.getY(), 125 - 15);
    MessageEntry empty;
    popup.ShowMessages({empty});
    EXPECT_EQ(popup.GetText(), "second");

    popup.SetTooltipMode(true);
    MessageEntry described;
    described.mText = "1.2 kHz";
    popup.ShowMessages({described});
    EXPECT_EQ(popup.GetText(), "1.2 kHz");
    described.mExtra1 = "0.500000";
    described.mExtra2 = "CUTOFF";
    popup.ShowMessages({described});
    EXPECT_EQ(popup.GetText(), "1.2 kHz [CUTOFF:0.500000]");

    // Against the right edge of the screen: left of the target, and right again once there is
    // room, since the side is chosen anew at each message.
    const juce::Rectangle<int> screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    popup.SetTarget({screen.getRight() - 40, 100, 30, 30});
    popup.ShowMessages({described});
    EXPECT_TRUE(popup.IsPlacedLeft());
    EXPECT_EQ(popup.getRight(), screen.getRight() - 40 - 5);
    popup.SetTarget({100, 100, 30, 30});
    popup.ShowMessages({described});
    EXPECT_FALSE(popup.IsPlacedLeft());
}

// "tooltipmode.txt" in the maker's program-data folder turns the tooltip mode on.
TEST(TooltipManagers, TooltipModeFileInProgramData)
{
    SolvaneTest::TempDir data;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    EXPECT_FALSE(TooltipComponent("p").GetTooltipMode());
    std::filesystem::create_directories(data.Path() / "Velmora");
    SolvaneTest::WriteBytes(data.Path() / "Velmora" / "tooltipmode.txt", "");
    EXPECT_TRUE(TooltipComponent("p").GetTooltipMode());
    if (old != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// A widget with a hint (a value text that takes typing) has it at the end of its line, after
// the engine's value, or after the name alone while the bubble shows the value; a widget
// without one, hovered next, shows no trace of it.
TEST(TooltipManagers, AWidgetsHintClosesItsLine)
{
    EngineGenerator generator;
    generator.AddTooltipParams();
    generator.AddEngineParam(10, 0.5f, "CUTOFF", 42);
    generator.AddEngineParam(11, 0.3f, "RESO", 43);
    const auto answer = [&](const std::string& text) { generator.Answer(text); };
    // The hint only where the document asks for it ("usage-hints").
    {
        AreaRig<MessageManagerControlled> rig("Message Manager", &generator, std::vector<int32_t>{1, 2});
        rig.area.SetPopupActive(false);
        ClockedManager<ParamTooltipManager> manager(rig);
        HintedWidget value("cutoff value", generator, {10});
        value.SetTooltipName("Cutoff");
        rig.top.addAndMakeVisible(&value);
        manager.Register(&value, &value);
        value.mouseEnter(Hover(value));
        answer("1.25 kHz");
        rig.area.UpdateViewFromModel(2);
        EXPECT_EQ(rig.Shown(), "Cutoff: 1.25 kHz");
        value.mouseExit(Hover(value));
    }
    for (const bool popup : {false, true})
    {
        SCOPED_TRACE(popup ? "with the bubble" : "line only");
        AreaRig<MessageManagerControlled> rig("Message Manager", &generator, std::vector<int32_t>{1, 2});
        rig.area.SetPopupActive(popup);
        rig.area.SetUsageHints(true);
        ClockedManager<ParamTooltipManager> manager(rig);
        HintedWidget value("cutoff value", generator, {10});
        value.SetTooltipName("Cutoff");
        BoundWidget knob("reso", generator, {11});
        knob.SetTooltipName("Resonance");
        for (BoundWidget* w : {static_cast<BoundWidget*>(&value), &knob})
        {
            rig.top.addAndMakeVisible(w);
            manager.Register(w, w);
        }
        value.mouseEnter(Hover(value));
        answer("1.25 kHz");
        rig.area.UpdateViewFromModel(2);
        EXPECT_EQ(rig.Shown(), popup ? "Cutoff - click, type a value, Return"
                                     : "Cutoff: 1.25 kHz - click, type a value, Return");
        value.mouseExit(Hover(value));
        knob.mouseEnter(Hover(knob));
        answer("12 %");
        rig.area.UpdateViewFromModel(2);
        EXPECT_EQ(rig.Shown(), popup ? "Resonance" : "Resonance: 12 %");
        knob.mouseExit(Hover(knob));
    }
}
