// Tabbed groups in a window on a server of their own, their page buttons clicked by the
// server's pointer (XTest): pages, the previous page, the all-off index, single-toggle mode,
// mouse-entry selection, and the parameter-bound group writing its parameter.
#include "TabbedGroupSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// After gtest and JUCE: it brings Xlib, whose macros would break their headers.
#include "XTestPointer.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::TabbedGroupControlled;

namespace
{
class TabbedGroupWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
    }
    bool Show(const std::string& actions, int pages = 3)
    {
        if (!mDoc.Build(actions, pages))
            return false;
        return mPointer.ShowWindow(mDoc.mWidgets.mRoot);
    }
    // A click in the middle of a component, far enough in time from the last one not to make
    // a double click.
    void Click(const std::string& name)
    {
        juce::Component* component = mDoc.Component(name);
        ASSERT_NE(component, nullptr) << name;
        mPointer.Click(component->localPointToGlobal(component->getLocalBounds().getCentre()));
        mPointer.Pump(450);
    }
    // The window as the screen shows it, written under the build tree's snapshot folder.
    void Snapshot(const std::string& name)
    {
        const juce::Image image = mDoc.mWidgets.mRoot.createComponentSnapshot(mDoc.mWidgets.mRoot.getLocalBounds());
        const std::filesystem::path folder = std::filesystem::current_path() / "snapshots";
        std::filesystem::create_directories(folder);
        juce::File file((folder / (name + ".png")).string());
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }

    TabbedGroupDocument mDoc;
    XTestPointer mPointer;
};
}

TEST_F(TabbedGroupWindow, ClicksSelectPagesAndThePreviousPageComesBackOnce)
{
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\">" + Controllers(3) + "</tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    // The first page starts shown with its button on, before any selection.
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");
    EXPECT_EQ(mDoc.On(), "b0");
    EXPECT_EQ(mDoc.Group()->GetPreviousPage(), -1);

    Click("b2");
    EXPECT_EQ(mDoc.Shown(), "p2 off shared");
    EXPECT_EQ(mDoc.On(), "b2");
    EXPECT_EQ(mDoc.Events(),
              (std::vector<std::string>{"SwitchVisibleByClick 2", "SwitchVisible 2", "ChangeFinishedForComponent 2"}));
    EXPECT_EQ(mDoc.Group()->GetPreviousPage(), 0);
    Snapshot("tabbed_group_page2");

    mDoc.Slot("SetPrevious");
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");
    EXPECT_EQ(mDoc.On(), "b0");
    EXPECT_EQ(mDoc.Events(), (std::vector<std::string>{"SwitchVisible 0", "ChangeFinishedForComponent 0"}));
    EXPECT_EQ(mDoc.Group()->GetPreviousPage(), -1);
    mDoc.Slot("SetPrevious");
    EXPECT_TRUE(mDoc.Events().empty());
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");

    // The current page's button clicked off comes back on: the page is selected again.
    Click("b0");
    EXPECT_EQ(mDoc.On(), "b0");
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");
    EXPECT_EQ(mDoc.Events(),
              (std::vector<std::string>{"SwitchVisibleByClick 0", "SwitchVisible 0", "ChangeFinishedForComponent 0"}));
    // A click beside the buttons selects nothing.
    Click("p0");
    EXPECT_TRUE(mDoc.Events().empty());
}

TEST_F(TabbedGroupWindow, AComponentOfTwoPagesStaysShownBetweenThem)
{
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\" component=\"shared\"/>"
                     "<controller control=\"b1\" component=\"p1\" component=\"shared\"/>"
                     "<controller control=\"b2\" component=\"p2\"/></tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    // Watched for any hiding on the way.
    int hidden = 0;
    auto* shared = mDoc.Component("shared");
    Velmora::VeziVarozedOra::DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(shared->GetSignal("SwitchToNotVisible", record));
    namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
    const boost::signals2::scoped_connection connection =
        boost::any_cast<DUI::SignalOf<DUI::e_void_void>*>(record.mHandle)->connect(0, [&hidden] { ++hidden; });

    Click("b1");
    EXPECT_EQ(mDoc.Shown(), "p1 off shared");
    Click("b0");
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");
    EXPECT_EQ(hidden, 0);
    Click("b2");
    EXPECT_EQ(mDoc.Shown(), "p2 off");
    EXPECT_EQ(hidden, 1);
}

TEST_F(TabbedGroupWindow, TheAllOffIndexTakesOverWhenTheCurrentButtonIsClickedOff)
{
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\" all-off-idx=\"2\">" + Controllers(3) + "</tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    Click("b0");
    EXPECT_EQ(mDoc.Shown(), "p2 off shared");
    EXPECT_EQ(mDoc.On(), "b2");
    EXPECT_EQ(mDoc.Events(),
              (std::vector<std::string>{"SwitchVisibleByClick 2", "SwitchVisible 2", "ChangeFinishedForComponent 2"}));
    // A button turned on selects its own page.
    Click("b1");
    EXPECT_EQ(mDoc.Shown(), "p1 off shared");
    EXPECT_EQ(mDoc.On(), "b1");
}

TEST_F(TabbedGroupWindow, AnAllOffIndexWithoutAPageIsLoggedAndChangesNothing)
{
    LogCapture log;
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\" all-off-idx=\"7\">" + Controllers(3) + "</tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    Click("b0");
    // The click has turned the toggle off; the group has no page to show instead.
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");
    EXPECT_EQ(mDoc.On(), "");
    EXPECT_TRUE(mDoc.Events().empty());
    EXPECT_EQ(log.Count("gui", CLog::kError, "Idx 7 not valid for tabbed button group tg"), 1);
}

TEST_F(TabbedGroupWindow, OnePageWithAnOffComponentIsAToggle)
{
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\" component_off=\"off\"/>"
                     "<default component=\"off\"/></tabbed_group>",
                     1))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    EXPECT_EQ(mDoc.Shown(), "off shared");
    EXPECT_EQ(mDoc.On(), "");
    Snapshot("tabbed_group_toggle_off");

    Click("b0");
    EXPECT_EQ(mDoc.Shown(), "p0 shared");
    EXPECT_EQ(mDoc.On(), "b0");
    EXPECT_EQ(mDoc.Events(), (std::vector<std::string>{"ChangeFinished"}));
    Snapshot("tabbed_group_toggle_on");
    Click("b0");
    EXPECT_EQ(mDoc.Shown(), "off shared");
    EXPECT_EQ(mDoc.On(), "");
    EXPECT_EQ(mDoc.Events(), (std::vector<std::string>{"ChangeFinished"}));

    // Index 0 is off, any index above it on; no index is out of range and no page signal comes.
    struct Step
    {
        const char* slot;
        int value; // -1: a slot without argument
        const char* shown;
    };
    for (const Step& step : {Step{"SetActivePage_1", -1, "p0 shared"}, Step{"SetActivePage_0", -1, "off shared"},
                             Step{"SetActive", 5, "p0 shared"}, Step{"SetActive", 0, "off shared"},
                             Step{"SetActive", -3, "off shared"}, Step{"ResetActive", -1, "off shared"}})
    {
        SCOPED_TRACE(std::string(step.slot) + " " + std::to_string(step.value));
        if (step.value == -1)
            mDoc.Slot(step.slot);
        else
            mDoc.Slot(step.slot, step.value);
        EXPECT_EQ(mDoc.Shown(), step.shown);
        EXPECT_EQ(mDoc.Events(), (std::vector<std::string>{"ChangeFinished"}));
    }
}

TEST_F(TabbedGroupWindow, WithSelectOnMouseEntryThePointerSelectsAndClicksDoNot)
{
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\" select-on-mouse-entry=\"1\">" + Controllers(3) + "</tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    // Plain motion of the server's pointer reaches no JUCE hover on this server (JUCE sees the
    // pointer only from a press on), so the entry is handed to the window's peer, the pointer
    // warped there first.
    auto* b1 = mDoc.Component("b1");
    const juce::Point<int> centre = b1->getBounds().getCentre();
    mDoc.mWidgets.Mouse(centre.translated(0, 60).toFloat());
    mDoc.mWidgets.Mouse(centre.toFloat());
    mPointer.Pump(50);
    EXPECT_EQ(mDoc.Shown(), "p1 off shared");
    EXPECT_EQ(mDoc.On(), "b1");
    // On a loaded server the warped pointer's own entry can arrive as well: each entry selects
    // the page again, and nothing else happens.
    const std::vector<std::string> entry{"SwitchVisibleByClick 1", "SwitchVisible 1", "ChangeFinishedForComponent 1"};
    const std::vector<std::string> events = mDoc.Events();
    ASSERT_TRUE(!events.empty() && events.size() % entry.size() == 0) << ::testing::PrintToString(events);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i], entry[i % entry.size()]) << i;
    // A click (from the server) only toggles the button off: a click the group followed would
    // have selected page 1 again and switched its button back on.
    mPointer.Button(true);
    mPointer.Button(false);
    mPointer.Pump(50);
    EXPECT_EQ(mDoc.On(), "");
    EXPECT_EQ(mDoc.Shown(), "p1 off shared");
}

TEST_F(TabbedGroupWindow, APageWithoutControlIsNeverSelectedByAClick)
{
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\"/>"
                     "<controller component=\"p1\"/><controller control=\"b2\" component=\"p2\"/></tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    EXPECT_FALSE(mDoc.HasSlot("SetActivePage_b1"));
    EXPECT_TRUE(mDoc.HasSlot("SetActivePage_b2"));
    for (const char* button : {"b1", "b2", "b0", "b1"})
    {
        Click(button);
        EXPECT_NE(mDoc.Shown(), "p1 off shared") << button;
    }
    // b1 is no page button: clicking it only toggles it.
    mDoc.Slot("SetActivePage_1");
    EXPECT_EQ(mDoc.Shown(), "p1 off shared");
    // A page without button never becomes the previous page.
    mDoc.Slot("SetActivePage_b2");
    EXPECT_EQ(mDoc.Group()->GetPreviousPage(), 0);
}

TEST_F(TabbedGroupWindow, AfterADeletionClicksAndSlotsTouchNothing)
{
    LogCapture log;
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\">" + Controllers(3) + "</tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    mDoc.mWidgets.mRoot.RemoveSmartChild(mDoc.Component("p1"));
    EXPECT_TRUE(mDoc.Group()->GetPages().empty());

    Click("b2");
    mDoc.Slot("AllVisible");
    EXPECT_EQ(mDoc.Component("p2")->isVisible(), false);
    mDoc.Slot("SetActive", 0);
    mDoc.Slot("SetActivePage_b2");
    mDoc.Slot("HidePage", 0);
    EXPECT_TRUE(mDoc.Events().empty());
    EXPECT_TRUE(mDoc.Component("p0")->isVisible());
    EXPECT_EQ(log.Count("gui", CLog::kError, "Idx 0 not valid for tabbed button group tg"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Idx 2 not valid for tabbed button group tg"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Inavlid index for TabbedGroup::HidePage"), 1);
}

// The parameter-bound group over a fake parameter of four values (id 5).
TEST_F(TabbedGroupWindow, AClickOnAControlledGroupWritesItsPageInOneGesture)
{
    FakeParam mode(0.0f, 4);
    mode.mValueNames = {"A", "B", "C", "D"};
    mDoc.mWidgets.mGenerator.mParams[5] = mode;
    // The plug-in reports an edit back to the editor.
    mDoc.mWidgets.mGenerator.mEchoEveryChange = true;
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\">" + Controllers(4) + "<default param=\"5\"/></tabbed_group>", 4))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    ASSERT_NE(mDoc.GroupAs<TabbedGroupControlled>(), nullptr);
    mDoc.mWidgets.mGenerator.Take();
    mDoc.Events();

    Click("b3");
    EXPECT_EQ(mDoc.mWidgets.mGenerator.Take(), (std::vector<std::string>{"begin 5", "set 5 1 1", "end 5"}));
    EXPECT_EQ(mDoc.Shown(), "p3 off shared");
    EXPECT_EQ(mDoc.On(), "b3");
    // Selected twice: by the click, then by the written value coming back.
    EXPECT_EQ(mDoc.Events(),
              (std::vector<std::string>{"SwitchVisibleByClick 3", "SwitchVisible 3", "ChangeFinishedForComponent 3",
                                        "SwitchVisible 3", "ChangeFinishedForComponent 3"}));
    Click("b1");
    EXPECT_EQ(mDoc.mWidgets.mGenerator.Take(), (std::vector<std::string>{"begin 5", "set 5 0.333333 1", "end 5"}));
    EXPECT_EQ(mDoc.Shown(), "p1 off shared");
    Snapshot("tabbed_group_controlled_page1");
}

TEST_F(TabbedGroupWindow, AfterInitAFrozenControlledGroupStillFollowsClicks)
{
    FakeParam mode(0.0f, 3);
    mode.mValueNames = {"A", "B", "C"};
    mDoc.mWidgets.mGenerator.mParams[5] = mode;
    ASSERT_TRUE(Show("<tabbed_group title=\"tg\" no-change-after-init=\"1\">" + Controllers(3) +
                     "<default param=\"5\"/></tabbed_group>"))
        << mDoc.mWidgets.mBuilder.GetErrorText();
    auto* group = mDoc.GroupAs<TabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsFrozen());
    // Host automation no longer changes the page.
    mDoc.mWidgets.mGenerator.mParams[5].mValue = 1.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(mDoc.Shown(), "p0 off shared");
    mDoc.mWidgets.mGenerator.Take();
    Click("b2");
    EXPECT_EQ(mDoc.Shown(), "p2 off shared");
    EXPECT_EQ(mDoc.mWidgets.mGenerator.Take(), (std::vector<std::string>{"begin 5", "set 5 1 1", "end 5"}));
}
