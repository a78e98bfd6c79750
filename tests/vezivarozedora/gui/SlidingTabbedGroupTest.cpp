// The sliding tabbed group built by the GUI builder over a fake parameter: the pages slide on
// ticks driven by hand (the timer's period and whether it runs are checked), with the
// direction, retargeting, the first selection, the attributes and the motion blur of blurable
// pages.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/actions/SlidingTabbedGroupControlled.h"
#include "vezivarozedora/src/widgets/BlurableComponent.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2/connection.hpp>

#include <string>
#include <vector>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::BlurableComponent;
using Velmora::VeziVarozedOra::SlidingTabbedGroupControlled;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
constexpr int kW = 380;
constexpr int kH = 190;

// Pages p0 ... inside one 380 x 190 area, each at the area's origin, and the group "tg" on
// the fake parameter "Mode" of as many values as pages.
class SlidingDocument
{
public:
    bool Build(int pages, const std::string& attributes, float value = 0.0f, const std::string& pageType = "smartcomponent",
               const std::string& extra = "", const std::string& head = "", bool buttons = false)
    {
        FakeParam mode(value, pages);
        for (int i = 0; i < pages; ++i)
            mode.mValueNames.push_back("V" + std::to_string(i));
        mWidgets.mGenerator.mParams[5] = mode;
        mWidgets.mBuilder.mParamNames = {{"Mode", 5}};
        std::string widgets = "<smartcomponent title=\"area\" x=\"10\" y=\"50\" w=\"380\" h=\"190\">";
        std::string controllers;
        for (int i = 0; i < pages; ++i)
        {
            const std::string n = std::to_string(i);
            widgets += "<" + pageType + " title=\"p" + n + "\" x=\"0\" y=\"0\" w=\"380\" h=\"190\"/>";
            controllers += "<controller " + (buttons ? "control=\"b" + n + "\" " : std::string()) + "component=\"p" + n + "\"/>";
        }
        widgets += "</smartcomponent>";
        for (int i = 0; buttons && i < pages; ++i)
            widgets += "<button title=\"b" + std::to_string(i) + "\" x=\"" + std::to_string(10 + 60 * i) +
                       "\" y=\"10\" w=\"50\" h=\"30\"/>";
        const std::string text = "<rootnode>" + head + "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + widgets +
                                 "</components><actions><sliding_tabbed_group title=\"tg\" " + attributes + ">" +
                                 controllers + extra + "<default param=\"Mode\"/></sliding_tabbed_group></actions></rootnode>";
        mWidgets.mTree.Write("Test_gui.xml", text);
        if (!mWidgets.mBuilder.BuildUI(mWidgets.mTree.Root() + "Test_gui.xml", "", false))
            return false;
        Record();
        return Group() != nullptr;
    }

    SlidingTabbedGroupControlled* Group()
    {
        return dynamic_cast<SlidingTabbedGroupControlled*>(mWidgets.mBuilder.GetAction("tg"));
    }
    DUI::SmartComponent* Page(int i) { return mWidgets.mBuilder.GetComponent("p" + std::to_string(i)); }

    // The parameter moves to page i of n, as host automation does.
    void Automate(int page, int pages)
    {
        mWidgets.mGenerator.mParams[5].mValue = static_cast<float>(page) / static_cast<float>(pages - 1);
        Group()->UpdateViewFromModel(5);
    }
    void Tick() { Group()->timerCallback(); }

    std::string Shown()
    {
        std::string shown;
        for (int i = 0; Page(i) != nullptr; ++i)
            if (Page(i)->isVisible())
                shown += (shown.empty() ? "p" : " p") + std::to_string(i);
        return shown;
    }
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }

    BuiltWidgets mWidgets;

private:
    void Record()
    {
        SlidingTabbedGroupControlled* group = Group();
        if (group == nullptr)
            return;
        for (const char* name : {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
        {
            DUI::SignalSlotRecord record;
            ASSERT_TRUE(group->GetSignal(name, record));
            const std::string signal = name;
            mConnections.emplace_back(boost::any_cast<DUI::SignalOf<DUI::e_void_int>*>(record.mHandle)->connect(
                0, [this, signal](int value) { mEvents.push_back(signal + " " + std::to_string(value)); }));
        }
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(group->GetSignal("ChangeFinished", record));
        mConnections.emplace_back(boost::any_cast<DUI::SignalOf<DUI::e_void_void>*>(record.mHandle)->connect(
            0, [this] { mEvents.push_back("ChangeFinished"); }));
    }

    std::vector<std::string> mEvents;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// The x of each page after one tick, for the sign of where the new page comes from.
int IncomingXAfterOneTick(SlidingDocument& doc, int to)
{
    doc.Tick();
    return doc.Page(to)->getX();
}
}

TEST(SlidingTabbedGroup, ThreePagesSlideInSixStepsAndSettleOnTheSeventh)
{
    SlidingDocument doc;
    ASSERT_TRUE(doc.Build(3, "time-ms=\"300\" horizontal-sliding=\"1\" circular-order=\"0\""))
        << doc.mWidgets.mBuilder.GetErrorText();
    SlidingTabbedGroupControlled* group = doc.Group();
    EXPECT_EQ(group->GetStepCount(), 6);
    EXPECT_EQ(doc.Shown(), "p0");
    doc.Events();

    doc.Automate(2, 3);
    ASSERT_TRUE(group->isTimerRunning());
    EXPECT_EQ(group->getTimerInterval(), 50);
    EXPECT_EQ(group->GetFromPage(), 0);
    EXPECT_EQ(group->GetToPage(), 2);
    // The new page is opened by the first tick only.
    EXPECT_EQ(doc.Shown(), "p0");

    // Linear over 6 steps of a 380 wide page: the old page leaves to the left by int(W - W e)
    // - W, the new one enters from the right at int(W - W e).
    struct Step
    {
        int outgoing;
        int incoming;
    };
    const Step steps[] = {{-64, 316}, {-127, 253}, {-190, 190}, {-254, 126}, {-317, 63}};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i + 1);
        doc.Tick();
        EXPECT_EQ(doc.Page(0)->getPosition(), juce::Point<int>(steps[i].outgoing, 0));
        EXPECT_EQ(doc.Page(2)->getPosition(), juce::Point<int>(steps[i].incoming, 0));
        EXPECT_EQ(doc.Page(2)->getWidth(), kW);
        EXPECT_EQ(doc.Shown(), "p0 p2");
    }
    EXPECT_TRUE(doc.Events().empty());
    // Step 6 ends the move and tells the page shown; step 7 settles it.
    doc.Tick();
    EXPECT_EQ(doc.Shown(), "p2");
    EXPECT_EQ(doc.Events(), (std::vector<std::string>{"SwitchVisible 2", "ChangeFinishedForComponent 2"}));
    EXPECT_TRUE(group->isTimerRunning());
    doc.Tick();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(doc.Page(2)->getBounds(), juce::Rectangle<int>(0, 0, kW, kH));
    EXPECT_EQ(doc.Events(), (std::vector<std::string>{"ChangeFinished"}));
    EXPECT_EQ(group->GetFromPage(), 2);

    // The page already shown: nothing starts.
    doc.Automate(2, 3);
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_TRUE(doc.Events().empty());
    EXPECT_EQ(doc.Shown(), "p2");
}

TEST(SlidingTabbedGroup, TheNewPageComesFromTheSideOfItsOrder)
{
    struct Case
    {
        const char* name;
        const char* circular;
        int from;
        int to;
        bool fromNegativeSide;
    };
    const Case cases[] = {
        {"circular 0 -> 3, backwards is shorter", "1", 0, 3, true},
        {"circular 0 -> 2, a tie goes forwards", "1", 0, 2, false},
        {"circular 0 -> 1", "1", 0, 1, false},
        {"circular 3 -> 0, forwards over the end", "1", 3, 0, false},
        {"in order 0 -> 3", "0", 0, 3, false},
        {"in order 3 -> 1", "0", 3, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SlidingDocument doc;
        ASSERT_TRUE(doc.Build(4, "time-ms=\"500\" circular-order=\"" + std::string(c.circular) + "\"",
                              static_cast<float>(c.from) / 3.0f))
            << doc.mWidgets.mBuilder.GetErrorText();
        ASSERT_EQ(doc.Shown(), "p" + std::to_string(c.from));
        doc.Automate(c.to, 4);
        EXPECT_EQ(doc.Group()->GetDirection(), c.fromNegativeSide);
        const int x = IncomingXAfterOneTick(doc, c.to);
        if (c.fromNegativeSide)
            EXPECT_LT(x, 0);
        else
            EXPECT_GT(x, 0);
    }
}

TEST(SlidingTabbedGroup, AChangeDuringASlideRetargetsIt)
{
    SlidingDocument doc;
    ASSERT_TRUE(doc.Build(3, "time-ms=\"300\"")) << doc.mWidgets.mBuilder.GetErrorText();
    SlidingTabbedGroupControlled* group = doc.Group();
    doc.Events();
    doc.Automate(2, 3);
    for (int i = 0; i < 3; ++i)
        doc.Tick();
    EXPECT_EQ(group->GetStep(), 3);
    // The same page again changes nothing.
    doc.Automate(2, 3);
    EXPECT_EQ(group->GetStep(), 3);
    EXPECT_EQ(group->GetToPage(), 2);

    // Back to the page being left: the page coming in is now the one leaving.
    doc.Automate(0, 3);
    EXPECT_TRUE(group->isTimerRunning());
    EXPECT_EQ(group->GetFromPage(), 2);
    EXPECT_EQ(group->GetToPage(), 0);
    EXPECT_EQ(group->GetStep(), 0);
    EXPECT_TRUE(group->GetDirection());
    // The eased value of the interrupted slide is kept.
    EXPECT_FLOAT_EQ(group->GetPreviousEasedValue(), 0.5f);
    EXPECT_EQ(doc.Shown(), "p2");
    doc.Tick();
    EXPECT_EQ(doc.Shown(), "p0 p2");
    // Page 2 now leaves to the right, page 0 comes from the left.
    EXPECT_EQ(doc.Page(2)->getX(), 63);
    EXPECT_EQ(doc.Page(0)->getX(), 63 - kW);
    for (int i = 0; i < 6; ++i)
        doc.Tick();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(doc.Shown(), "p0");
    EXPECT_EQ(doc.Page(0)->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(doc.Events(),
              (std::vector<std::string>{"SwitchVisible 0", "ChangeFinishedForComponent 0", "ChangeFinished"}));
}

TEST(SlidingTabbedGroup, TheFirstSelectionIsShownAtOnce)
{
    SlidingDocument doc;
    ASSERT_TRUE(doc.Build(3, "time-ms=\"300\"", 1.0f)) << doc.mWidgets.mBuilder.GetErrorText();
    SlidingTabbedGroupControlled* group = doc.Group();
    EXPECT_TRUE(group->IsStarted());
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(doc.Shown(), "p2");
    EXPECT_EQ(group->GetFromPage(), 2);
    // Vertical: the next change slides from below.
    SlidingDocument vertical;
    ASSERT_TRUE(vertical.Build(3, "time-ms=\"300\" horizontal-sliding=\"0\"")) << vertical.mWidgets.mBuilder.GetErrorText();
    vertical.Automate(1, 3);
    vertical.Tick();
    EXPECT_EQ(vertical.Page(1)->getPosition(), juce::Point<int>(0, 158));
    EXPECT_EQ(vertical.Page(0)->getPosition(), juce::Point<int>(0, -32));
}

TEST(SlidingTabbedGroup, AttributesFromTheElementOrItsStyle)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        int steps;
        int easing;
        bool circular;
        bool horizontal;
        std::string error;
    };
    using Velmora::VeziVarozedOra::EasingType;
    const std::string head = "<constants><double name=\"DUR\" value=\"300\"/></constants><predefined-styles>"
                             "<predefined-style title=\"slide\" time-ms=\"DUR * 2\" easing=\"InOutCubic\" "
                             "circular-order=\"1\" horizontal-sliding=\"0\"/></predefined-styles>";
    const std::vector<Case> cases = {
        {"absent", "", 1, 0, false, true, ""},
        {"OutQuad", "time-ms=\"500\" easing=\"OutQuad\"", 10, EasingType::OutQuad, false, true, ""},
        {"a name in lower case is linear", "time-ms=\"520\" easing=\"outquad\"", 10, 0, false, true, ""},
        {"from the style, with a constant", "predefined-style=\"slide\"", 12, EasingType::InOutCubic, true, false, ""},
        {"the element before its style", "predefined-style=\"slide\" time-ms=\"100\" circular-order=\"0\"", 2,
         EasingType::InOutCubic, false, false, ""},
        {"no expression", "time-ms=\"fast\"", 0, 0, false, true, "Unknown character in expression fast"},
        {"no such style", "predefined-style=\"none\"", 0, 0, false, true, "Style none not existing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SlidingDocument doc;
        const bool built = doc.Build(2, c.attributes, 0.0f, "smartcomponent", "", head);
        if (!c.error.empty())
        {
            EXPECT_FALSE(built);
            EXPECT_NE(doc.mWidgets.mBuilder.GetErrorText().find(c.error), std::string::npos)
                << doc.mWidgets.mBuilder.GetErrorText();
            continue;
        }
        ASSERT_TRUE(built);
        EXPECT_EQ(doc.Group()->GetStepCount(), c.steps);
        EXPECT_EQ(doc.Group()->GetEasing(), c.easing);
        EXPECT_EQ(doc.Group()->IsCircularOrder(), c.circular);
        EXPECT_EQ(doc.Group()->IsHorizontalSliding(), c.horizontal);
    }
}

TEST(SlidingTabbedGroup, BlurablePagesAreBlurredByTheirMoveAndClearedAtTheEnd)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        float firstBlur; // the first step's blur amount
    };
    // Linear over 6 steps: e(1) = 1/6; a slide from the positive side starts from 1.
    const Case cases[] = {{"towards a higher page", 0, 1, 5.0f / 6.0f}, {"towards a lower page", 1, 0, 1.0f / 6.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SlidingDocument doc;
        ASSERT_TRUE(doc.Build(2, "time-ms=\"300\"", static_cast<float>(c.from), "blurable-component"))
            << doc.mWidgets.mBuilder.GetErrorText();
        auto* out = dynamic_cast<BlurableComponent*>(doc.Page(c.from));
        auto* in = dynamic_cast<BlurableComponent*>(doc.Page(c.to));
        ASSERT_NE(out, nullptr);
        ASSERT_NE(in, nullptr);
        bool selfBefore = false;
        bool childrenBefore = false;
        in->getInterceptsMouseClicks(selfBefore, childrenBefore);
        doc.Automate(c.to, 2);
        EXPECT_EQ(out->GetBlurMode(), BlurableComponent::kNone);
        doc.Tick();
        // The amount is 0.04 x the blur value x the width.
        EXPECT_EQ(out->GetBlurMode(), BlurableComponent::kHorizontal);
        EXPECT_NEAR(out->GetBlurSize(), 0.04f * c.firstBlur * kW, 1e-3);
        EXPECT_NEAR(in->GetBlurSize(), 0.04f * c.firstBlur * kW, 1e-3);
        // Blurred pages take no clicks.
        bool self = true;
        bool children = true;
        in->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
        EXPECT_FALSE(children);
        doc.Tick();
        EXPECT_NEAR(out->GetBlurSize(), 0.04f / 6.0f * kW, 1e-3);
        for (int i = 0; i < 4; ++i)
            doc.Tick();
        EXPECT_EQ(out->GetBlurMode(), BlurableComponent::kNone);
        EXPECT_EQ(in->GetBlurMode(), BlurableComponent::kNone);
        // The clicks as they were before.
        in->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(self, selfBefore);
        EXPECT_EQ(children, childrenBefore);
        EXPECT_TRUE(self);
    }
}

TEST(SlidingTabbedGroup, PagesDroppedDuringASlideStopItsTimer)
{
    SlidingDocument doc;
    ASSERT_TRUE(doc.Build(3, "time-ms=\"300\"")) << doc.mWidgets.mBuilder.GetErrorText();
    SlidingTabbedGroupControlled* group = doc.Group();
    doc.Automate(2, 3);
    doc.Tick();
    ASSERT_TRUE(group->isTimerRunning());
    doc.mWidgets.mBuilder.GetComponent("area")->RemoveSmartChild(doc.Page(1));
    EXPECT_TRUE(group->GetPages().empty());
    doc.Tick();
    EXPECT_FALSE(group->isTimerRunning());
    // A parameter change finds no page and starts nothing.
    doc.Automate(1, 3);
    EXPECT_FALSE(group->isTimerRunning());
}

TEST(SlidingTabbedGroup, APageOfTwoComponentsFailsWhenTheGuiIsLoaded)
{
    SlidingDocument doc;
    EXPECT_FALSE(doc.Build(2, "", 0.0f, "smartcomponent", "<controller component=\"area\" component=\"p0\"/>"));
    EXPECT_EQ(AfterDocumentName(doc.mWidgets.mBuilder.GetErrorText()),
              "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:tg");
}

TEST(SlidingTabbedGroup, AClickSwitchesAtOnceThenSlidesFromThePageLeft)
{
    SlidingDocument doc;
    ASSERT_TRUE(doc.Build(3, "time-ms=\"300\"", 0.0f, "smartcomponent", "", "", true))
        << doc.mWidgets.mBuilder.GetErrorText();
    SlidingTabbedGroupControlled* group = doc.Group();
    FakeGenerator& params = doc.mWidgets.mGenerator;
    // The parameter tells the group of the value written, as the binding does.
    params.mParams[5].mEchoToView = true;
    params.Take();
    doc.Events();
    auto* b2 = doc.mWidgets.Get<Velmora::VeziVarozedOra::Button>("b2");
    ASSERT_NE(b2, nullptr);
    b2->SetToggleState(true);
    group->OnButtonClicked(b2);
    // The base selection by click, then the write inside a gesture.
    EXPECT_EQ(doc.Events(), (std::vector<std::string>{"SwitchVisibleByClick 2", "SwitchVisible 2",
                                                      "ChangeFinishedForComponent 2"}));
    EXPECT_EQ(params.Take(), (std::vector<std::string>{"begin 5", "set 5 1 1", "end 5"}));
    // The page being left is shown again and the slide starts from it.
    ASSERT_TRUE(group->isTimerRunning());
    EXPECT_EQ(group->GetFromPage(), 0);
    EXPECT_EQ(group->GetToPage(), 2);
    EXPECT_EQ(doc.Shown(), "p0");
    for (int i = 0; i < 7; ++i)
        doc.Tick();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(doc.Shown(), "p2");
    EXPECT_EQ(doc.Events(),
              (std::vector<std::string>{"SwitchVisible 2", "ChangeFinishedForComponent 2", "ChangeFinished"}));
}
