// A document with a text tooltip bubble and a message area, the three status bars and a VU
// meter, in a window on an X server of its own, hovered with the server's own pointer (XTest)
// and the real JUCE timers: the bubble comes up over the labelled button and goes when the
// pointer leaves, the knob's parameter shows in the message area and its popup comes up beside
// it a little later. The screen is saved twice for the reviewer.
#include "DialogTestSupport.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/CircularStatusBar.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "vezivarozedora/src/widgets/ProgressBar.h"
#include "vezivarozedora/src/widgets/StatusBar.h"
#include "vezivarozedora/src/widgets/TextTooltipManager.h"
#include "vezivarozedora/src/widgets/Tooltip.h"
#include "vezivarozedora/src/widgets/VuMeter.h"

#include <gtest/gtest.h>

// X last: its macros would hide names of ours.
#include "XTestPointer.h"

#include <X11/Xutil.h>


#include <functional>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::SmartComponent;

bool WaitUntil(const std::function<bool()>& condition, int ms)
{
    for (int waited = 0; waited < ms && !condition(); waited += 20)
        SolvaneTest::XTestPointer::Pump(20);
    return condition();
}

const char* const kDocument = R"doc(<rootnode>
  <sharedcomponents>
    <messagemanager parent="Status" x="10" y="7" w="500" h="24" show-description="0" popup-active="1" bg-color="0xFF252A33"
                    text-color="0xFFDCE2EC" popup-bg-color="0xFF36C2BE" popup-text-color="0xFF15171C"
                    fontsize="14" text-justify="l"/>
    <text_tooltip/>
  </sharedcomponents>
  <components x="0" y="0" w="520" h="300" bg-color="0xFF15171C">
    <label title="Help" x="20" y="20" w="120" h="28" text="Hover for help" bg-color="0xFF1E2229"
           text-color="0xFFDCE2EC" tooltip="A text tooltip: plain words next to the widget"/>
    <label title="Cutoff_cap" x="20" y="150" w="150" h="16" text="Cutoff (parameter)" text-color="0xFF8C95A8"
           text-justify="l"/>
    <knob title="Cutoff" x="20" y="168" w="120" h="28" param="Cutoff" style="kDraggableText" bg-color="0xFF1E2229"
          text-color="0xFFDCE2EC" param-tooltip-name="Cutoff" param-tooltip-popup="1"/>
    <label title="Bars_cap" x="180" y="20" w="200" h="16" text="Status bars" text-color="0xFF8C95A8"
           text-justify="l"/>
    <statusbar title="TextBar" x="180" y="40" w="200" h="22" fg-color="0xFF36C2BE"/>
    <progressbar title="FlatBar" x="180" y="72" w="200" h="22" bg-color="0xFF2C323C" fg-color="0xFFF0A23C"
                 text-color="0xFFDCE2EC" concatenate-percent-and-status="1"/>
    <circularstatusbar title="Ring" x="180" y="104" w="60" h="60" radius="22" thickness="6"
                       fg-color="0xFF7CC46A" bg-color="0xFF1E2229"/>
    <label title="Meter_cap" x="420" y="20" w="80" h="16" text="VU meter" text-color="0xFF8C95A8"/>
    <vumeter title="Meter" x="450" y="40" w="20" h="180" param="Level" bg-color="0xFF7CC46A"
             edge-color="0xFFDCE2EC" edge-size="2" show-peak="1" go-back-to-zero="0"/>
    <smartcomponent title="Status" x="0" y="262" w="520" h="38" bg-color="0xFF252A33"/>
  </components>
</rootnode>)doc";
}

TEST(TooltipWindow, HoveredWithTheServersPointer)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1)";
    VColour::DestroyInstance();
    VelmoraImageManager::DestroyInstance();
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    generator.mParams[3] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "Cutoff");
    generator.mParams[4] = SolvaneTest::FakeParam(0.2f, 0, 0.0, "Level");
    SmartComponent root("View Component");
    root.setBounds(100, 100, 520, 300);
    root.SetParentSize(520, 300);
    {
        SolvaneTest::FakeBuilder builder(generator);
        builder.SetRootComponent(&root);
        builder.mParamNames["Cutoff"] = 3;
        builder.mParamNames["Level"] = 4;
        SolvaneTest::WriteBytes(temp.Path() / "Tips_gui.xml", kDocument);
        ASSERT_TRUE(builder.BuildUI((temp.Path() / "Tips_gui.xml").string(), "", false)) << builder.GetErrorText();
        auto* area = dynamic_cast<MessageManager*>(builder.GetComponent("Message Manager"));
        ASSERT_NE(area, nullptr);
        auto* bubble = dynamic_cast<Tooltip*>(builder.mContext.mTextTooltipManager->GetDisplay());
        ASSERT_NE(bubble, nullptr);

        // The bars and the meter as other code drives them.
        auto* textBar = dynamic_cast<StatusBar*>(builder.GetComponent("TextBar"));
        ASSERT_NE(textBar, nullptr);
        textBar->ShowValue(0.4);
        double flat = 0.62;
        dynamic_cast<ProgressBar*>(builder.GetComponent("FlatBar"))->ShowStatus(&flat, true, "Download");
        dynamic_cast<CircularStatusBar*>(builder.GetComponent("Ring"))->ShowValue(0.75);
        auto* meter = dynamic_cast<VuMeter*>(builder.GetComponent("Meter"));
        ASSERT_NE(meter, nullptr);
        generator.mParams[4].mValue = 1.0f;
        meter->UpdateViewFromModel(4);
        generator.mParams[4].mValue = 0.05f;
        meter->UpdateViewFromModel(4);

        SolvaneTest::XTestPointer pointer;
        ASSERT_NE(pointer.GetDisplay(), nullptr);
        // The build placed the root where the document says (0, 0): the window goes elsewhere.
        root.setTopLeftPosition(100, 100);
        // Far from the window, so that reaching the label is an entry.
        pointer.MoveTo({1200, 1000});
        ASSERT_TRUE(pointer.ShowWindow(root));
        // JUCE learns where the server put the window from its events: until then screen
        // positions of the widgets are not where the pointer must go.
        ASSERT_TRUE(WaitUntil([&] { return root.getScreenPosition() == juce::Point<int>(100, 100); }, 3000))
            << root.getScreenBounds().toString();
        SmartComponent* help = builder.GetComponent("Help");
        SmartComponent* knob = builder.GetComponent("Cutoff");

        // The text tooltip: up on entering, right away.
        pointer.MoveTo(help->getScreenBounds().getCentre());
        ASSERT_TRUE(WaitUntil([&] { return bubble->isShowing(); }, 2000))
            << "over the label: " << help->isMouseOver(true) << ", current widget: "
            << (builder.mContext.mTextTooltipManager->GetCurrentWidget() != nullptr) << ", bubble visible "
            << bubble->isVisible() << " on desktop " << bubble->isOnDesktop() << " at "
            << bubble->getScreenBounds().toString() << ", label at " << help->getScreenBounds().toString();
        EXPECT_FALSE(area->GetNotification().isVisible());
        SolvaneTest::XTestPointer::Pump(300);
        // The window and the bubble, which may stand out of it.
        const juce::Rectangle<int> desktop = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const juce::Rectangle<int> screen =
            juce::Rectangle<int>(0, 0, root.getScreenBounds().getRight() + 20, root.getScreenBounds().getBottom() + 20)
                .getIntersection(desktop);
        const juce::Image withBubble = SolvaneTest::XTestPointer::Grab(pointer.GetDisplay(), screen);
        SolvaneTest::SaveSnapshot(withBubble, "TooltipWindowTextBubble.png");

        // The parameter tooltip: the bubble goes (50 ms plus its 77 ms check), the line shows the
        // knob's name at once, the popup its value after 350 ms.
        const juce::uint32 entered = juce::Time::getMillisecondCounter();
        pointer.MoveTo(knob->getScreenBounds().getCentre());
        ASSERT_TRUE(WaitUntil([&] { return area->GetNotification().isVisible(); }, 2000))
            << "pointer over the knob: " << knob->isMouseOver(true) << ", knob at "
            << knob->getScreenBounds().toString() << ", bubble at " << bubble->getScreenBounds().toString();
        // The name comes at once, the value only after its delay. JUCE's timers count from their
        // thread's last wake, so on a busy machine under a sanitizer the delay's end came 170 ms
        // early: what is checked is that the value is not up with the name.
        EXPECT_FALSE(area->IsPopupShown()) << "the value shows with the name, "
                                           << juce::Time::getMillisecondCounter() - entered << " ms after entering";
        EXPECT_EQ(area->GetNotification().GetText(), "Cutoff");
        EXPECT_TRUE(WaitUntil([&] { return !bubble->isVisible(); }, 1000));
        ASSERT_TRUE(WaitUntil([&] { return area->IsPopupShown(); }, 2000));
        EXPECT_EQ(area->GetPopup().GetText(), "0.500");
        EXPECT_GE(area->GetPopup().getX(), knob->getScreenBounds().getRight());
        SolvaneTest::XTestPointer::Pump(300);
        SolvaneTest::SaveSnapshot(SolvaneTest::XTestPointer::Grab(pointer.GetDisplay(), screen), "TooltipWindowMessageArea.png");

        // Away from both: the line and the popup go.
        pointer.MoveTo({1200, 1000});
        EXPECT_TRUE(WaitUntil([&] { return !area->GetNotification().isVisible() && !area->IsPopupShown(); }, 2000));
    }
    root.DeleteAllSmartChildren();
    root.removeFromDesktop();
    VelmoraImageManager::DestroyInstance();
    VColour::DestroyInstance();
}
