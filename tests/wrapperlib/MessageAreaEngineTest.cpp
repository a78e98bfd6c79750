// The bound message area in the editor createView makes, in process, over the instrument's own
// engine library: hovering the cutoff fader writes the cutoff's engine id into TOOLTIP_UPDATE
// (an id above 1, unclamped), the engine answers with its value text in TOOLTIP_TEXT, and the
// message area shows it; the request is no undo step and never reaches the host.
#include "ControllerTestRig.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/MessageManagerControlled.h"
#include "vst3/Vst3TestHost.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Params/ChangeSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Velmora::WrapperLib;
using SolvaneTest::ControllerRig;
using SolvaneTest::TestController;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using Velmora::VeziVarozedOra::MessageManagerControlled;

namespace
{
const char* const kDocument = R"(<rootnode>
  <constants><string name="__SIZE__" param="GUI Size"/></constants>
  <resolutions>
    <resolution name="60%" w="180" h="60"/>
    <resolution name="70%" w="210" h="70"/>
    <resolution name="80%" w="240" h="80"/>
    <resolution name="90%" w="270" h="90"/>
    <resolution name="100%" w="300" h="100"/>
  </resolutions>
  <sharedcomponents>
    <messagemanager parent="Status" x="4" y="2" w="290" h="20" popup-active="0" fontsize="12">
      <multiple_params param="TOOLTIP_UPDATE"/>
      <multiple_params param="TOOLTIP_TEXT"/>
    </messagemanager>
  </sharedcomponents>
  <components x="0" y="0" w="300" h="100" bg-color="0xFF15171C">
    <fader title="Cutoff" x="10" y="10" w="20" h="60" param="CUTOFF_FILTER" style="kVerticalBar"
           param-tooltip-name="Cutoff" bg-color="0xFF2C323C" fg-color="0xFFF0A23C"/>
    <smartcomponent title="Status" x="0" y="76" w="300" h="24"/>
  </components>
</rootnode>)";

juce::MouseEvent Hover(juce::Component& widget)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

MessageManagerControlled* FindArea(juce::Component& parent)
{
    for (juce::Component* child : parent.getChildren())
        if (auto* area = dynamic_cast<MessageManagerControlled*>(child))
            return area;
    return nullptr;
}
}

TEST(MessageAreaEngine, HoveredCutoffShowsTheEnginesValueTextWithoutUndoStepOrHostEdit)
{
    ControllerRig rig(std::vector<std::pair<std::string, std::string>>{{"Solvane V3_gui.xml", kDocument}});
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    SolvaneTest::Vst3TestHost host(c, c, 48000.0);
    ASSERT_TRUE(host.Ready());
    ZirovBaseView* view = nullptr;
    rig.OnMessageThread(
        [&] { view = static_cast<ZirovBaseView*>(c.createView(Steinberg::Vst::ViewType::kEditor)); });
    ASSERT_NE(view, nullptr);

    const uint32_t update = rig.Id("TOOLTIP_UPDATE");
    const uint32_t cutoffId = rig.Id("CUTOFF_FILTER");
    DUI::SmartComponent* cutoff = nullptr;
    MessageManagerControlled* area = nullptr;
    std::size_t history = 0;
    rig.OnMessageThread([&] {
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        ZirovViewComp* root = c.GetRootView();
        ASSERT_NE(root, nullptr);
        cutoff = root->FindChild("Cutoff", true);
        DUI::SmartComponent* status = root->FindChild("Status", true);
        ASSERT_NE(status, nullptr);
        area = FindArea(*status);
    });
    ASSERT_NE(cutoff, nullptr);
    ASSERT_NE(area, nullptr);
    rig.Handler().Clear();

    // The cutoff is set (the engine hears it), then the fader is hovered and the engine plays
    // until the message area shows an answer (or 3 s are up). The hover adds no undo step.
    const auto hoverAndWait = [&](float value) {
        // As a host does: the value to the controller and to the processor.
        rig.OnMessageThread([&] { c.performEdit(ChangeSource::kHost, cutoffId, ParamValue::FromFloat(value)); });
        host.Set(cutoffId, value, 0);
        for (int i = 0; i < 4; ++i)
            host.Block(480);
        rig.OnMessageThread([&] {
            history = c.GetUndoSystem().GetHistorySize();
            cutoff->mouseEnter(Hover(*cutoff));
        });
        std::string shown;
        int settle = 30;
        for (int i = 0; i < 330; ++i)
        {
            host.Block(480);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bool answered = false;
            rig.OnMessageThread([&] {
                shown = area->GetNotification().isVisible() ? area->GetNotification().GetText() : std::string();
                answered = !area->GetValueText().empty() && area->GetValueText() != "waitingforengine";
            });
            // Answers to requests made before the change may still be on their way: the area
            // follows every answer while it watches, so the last one counts.
            if (answered && settle-- == 0)
                break;
        }
        std::string engineText;
        rig.OnMessageThread([&] {
            engineText = area->GetValueText();
            cutoff->mouseExit(Hover(*cutoff));
            EXPECT_EQ(area->GetWatchedId(), -1);
            EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), history);
        });
        return std::make_pair(shown, engineText);
    };

    const auto [shown, engineText] = hoverAndWait(0.2f);
    ASSERT_FALSE(engineText.empty());
    EXPECT_NE(engineText, "waitingforengine");
    EXPECT_EQ(shown, "Cutoff: " + engineText);
    // The engine id went out as it is, far above 1.
    EXPECT_FLOAT_EQ(rig.Value(update), 17.0f);

    // Another cutoff, hovered again: the engine's new text.
    const auto [again, otherText] = hoverAndWait(0.8f);
    EXPECT_EQ(again, "Cutoff: " + otherText);
    EXPECT_NE(otherText, engineText);

    for (const auto& call : rig.Handler().Calls())
        EXPECT_NE(call.mId, update) << "the description request reached the host";
    rig.OnMessageThread([&] { view->release(); });
}
