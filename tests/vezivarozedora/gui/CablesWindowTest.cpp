// The patch area under the X server's own pointer: cables dragged from jack to jack (plugging,
// moving, unplugging, dropping on nothing), each an undo step of its own; the right-click menu
// through the manager's menu seam; hidden jacks unplugging their cables unless a preset loads;
// and the showing cables hanging from the manager's timer.
#include "CableTestSupport.h"

#include <gtest/gtest.h>

#include "PopupMenuWindow.h"
#include "XTestPointer.h"

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
class CableWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
    }
    void TearDown() override
    {
        mPointer.Pump(50);
        mArea.root.removeFromDesktop();
    }
    // Builds the document and shows it as a window at (100, 100).
    void Show(const std::string& document)
    {
        mManager = mArea.Build(document);
        ASSERT_NE(mManager, nullptr) << mArea.builder.GetErrorText();
        mArea.root.setTopLeftPosition(100, 100);
        ASSERT_TRUE(mPointer.ShowWindow(mArea.root));
        mPointer.Click(Screen(395, 150));
        mArea.generator.Take();
    }
    juce::Point<int> Screen(int x, int y) const { return mArea.root.localPointToGlobal(juce::Point<int>(x, y)); }
    juce::Point<int> Centre(const std::string& jack) const
    {
        return mArea.Jack(jack)->localPointToGlobal(juce::Point<int>(10, 10));
    }
    // Presses at from, moves to to in steps, looks at the drag half-way, releases.
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        mPointer.MoveTo(from);
        mPointer.Button(true);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
        {
            mPointer.MoveTo(from + (to - from) * i / steps);
            if (i == steps / 2)
            {
                // The drag events of these moves may still be on their way: a loaded machine (or a
                // sanitizer build) delivers them late, so wait for the cable to reach the pointer.
                mPointerMidway = from + (to - from) * i / steps;
                const auto arrived = [this] {
                    const CablePoint& end = mManager->GetCurrentCable().GetPoints().back();
                    const juce::Point<int> at = mArea.root.localPointToGlobal(
                        juce::Point<int>(static_cast<int>(end.mX), static_cast<int>(end.mY)));
                    return mManager->GetDragMode() != 0 && at.getDistanceFrom(mPointerMidway) <= 1;
                };
                mPointer.Pump(30);
                for (int wait = 0; wait < 100 && !arrived(); ++wait)
                    mPointer.Pump(20);
                mModeMidway = mManager->GetDragMode();
                mCurrentShown = mManager->GetCurrentCable().GetStyle().isVisible();
                const CablePoint& end = mManager->GetCurrentCable().GetPoints().back();
                mCurrentEnd = mArea.root.localPointToGlobal(juce::Point<int>(static_cast<int>(end.mX), static_cast<int>(end.mY)));
                mBorders.clear();
                for (const char* name : {"In 1", "In 2", "In 3", "Out 1", "Out 2", "Out 3", "Out 4"})
                    if (mArea.Jack(name)->HasBorder())
                        mBorders.push_back(name);
            }
        }
        mPointer.Button(false);
        mPointer.Pump(50);
    }
    bool CableShown(int k) const { return mManager->GetCable(k)->GetStyle().isVisible(); }

    XTestPointer mPointer;
    PatchArea mArea;
    CableManager* mManager = nullptr;
    int mModeMidway = -1;
    bool mCurrentShown = false;
    juce::Point<int> mCurrentEnd;
    juce::Point<int> mPointerMidway;
    std::vector<std::string> mBorders;
    // The manager's clock in the timer test: 10 ms more at every tick.
    int64_t mNow = 50000;
    int mTicks = 0;
};
}

TEST_F(CableWindow, DragsConnectMoveAndUnplugOneUndoStepEach)
{
    Show(PatchArea::Standard());
    const struct
    {
        const char* what;
        std::string from;
        std::string to; // a jack, or empty for the bare area
        int mode;
        std::vector<std::string> borders;
        std::vector<std::string> calls;
        std::vector<bool> cables;
    } cases[] = {
        {"plug In 1 into Out 2", "In 1", "Out 2", 1, {"Out 1", "Out 2", "Out 3", "Out 4"},
         {"undo-begin 0", "set 1 0 1", "set 1 0.333333 1", "undo-end 0"}, {true, false, false}},
        {"move the plug to In 3", "In 1", "In 3", 2, {"In 1", "In 2", "In 3"},
         {"undo-begin 0", "set 1 0 1", "set 3 0.333333 1", "undo-end 0"}, {false, false, true}},
        {"unplug In 3 onto nothing", "In 3", "", 2, {"In 1", "In 2", "In 3"},
         {"undo-begin 0", "set 3 0 1", "undo-end 0"}, {false, false, false}},
        {"Out 4 onto In 2", "Out 4", "In 2", 3, {"In 1", "In 2", "In 3"}, {"set 2 1 1"}, {false, true, false}},
        {"Out 3 onto Out 2", "Out 3", "Out 2", 3, {"In 1", "In 2", "In 3"}, {}, {false, true, false}},
        {"Out 3 onto nothing", "Out 3", "", 3, {"In 1", "In 2", "In 3"}, {}, {false, true, false}},
        {"unconnected In 1 onto nothing", "In 1", "", 1, {"Out 1", "Out 2", "Out 3", "Out 4"},
         {"undo-begin 0", "set 1 0 1", "undo-end 0"}, {false, true, false}},
    };
    for (const auto& c : cases)
    {
        Drag(Centre(c.from), c.to.empty() ? Screen(300, 150) : Centre(c.to));
        EXPECT_EQ(mModeMidway, c.mode) << c.what;
        EXPECT_TRUE(mCurrentShown) << c.what;
        EXPECT_LE(mCurrentEnd.getDistanceFrom(mPointerMidway), 1) << c.what;
        EXPECT_EQ(mBorders, c.borders) << c.what;
        EXPECT_EQ(mArea.generator.Take(), c.calls) << c.what;
        EXPECT_EQ(mManager->GetDragMode(), 0) << c.what;
        EXPECT_FALSE(mManager->GetCurrentCable().GetStyle().isVisible()) << c.what;
        EXPECT_FALSE(mArea.presets.mUndo.IsTransactionOpen()) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(CableShown(k), c.cables[static_cast<std::size_t>(k)]) << c.what << " cable " << k;
        for (const char* name : {"In 1", "In 2", "Out 3"})
            EXPECT_FALSE(mArea.Jack(name)->HasBorder()) << c.what << " " << name;
    }
}

// A right-click opens the jack's menu (here through the seam, which picks "Env"); a left click
// opens none.
TEST_F(CableWindow, RightClickMenuThroughTheSeam)
{
    Show(PatchArea::Standard());
    std::vector<std::string> shown;
    mManager->SetMenuRunner([&](const juce::PopupMenu& menu, SmartComponent& jack, std::function<void(int)> done) {
        shown.push_back(jack.getName().toStdString());
        int items = 0;
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            items += it.getItem().itemID >= CableManager::kFirstChoiceItem ? 1 : 0;
        shown.push_back(std::to_string(items));
        done(12);
    });
    mPointer.MoveTo(Centre("In 2"));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    mPointer.Pump(50);
    EXPECT_EQ(shown, (std::vector<std::string>{"Patch In 2", "3"}));
    EXPECT_EQ(mArea.generator.Take(), (std::vector<std::string>{"set 2 0.666667 1"}));
    EXPECT_TRUE(CableShown(1));
    mPointer.Click(Centre("Out 1"));
    mPointer.Pump(50);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(mArea.generator.Take().empty());
}

// The jack's own menu, shown for real: a right click opens it and returns at once (a host's
// message loop goes on); dismissed beside it, nothing is written; its last row, "Remove
// Connection" of a plugged input, unplugs that input.
TEST_F(CableWindow, RightClickMenuOpensWithoutHoldingTheClick)
{
    Show(PatchArea::Standard());
    mManager->SetParamNormalizedValue(2, PatchArea::Value(1), true);
    mArea.generator.Take();
    ASSERT_TRUE(CableShown(1));
    const auto open = [&](const char* what) -> juce::Component* {
        const MenuGuard guard(4000);
        const double start = juce::Time::getMillisecondCounterHiRes();
        mPointer.MoveTo(Centre("In 2"));
        mPointer.Button(true, 3);
        mPointer.Button(false, 3);
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 2000.0)
            << what << ": the click came back only when the menu closed";
        EXPECT_FALSE(guard.Fired()) << what;
        return ShownMenuWindow(1000);
    };
    ASSERT_NE(open("first"), nullptr);
    mPointer.MoveTo(Screen(395, 150));
    mPointer.Pump(300);
    mPointer.Click(Screen(395, 150));
    mPointer.Pump(200);
    EXPECT_EQ(ShownMenuWindow(), nullptr);
    EXPECT_TRUE(mArea.generator.Take().empty());
    EXPECT_TRUE(CableShown(1));

    juce::Component* menu = open("second");
    ASSERT_NE(menu, nullptr);
    mPointer.MoveTo(MenuRowCentre(*menu, menu->getNumChildComponents() - 1));
    mPointer.Pump(300);
    mPointer.Button(true);
    mPointer.Button(false);
    for (int i = 0; i < 50 && CableShown(1); ++i)
        mPointer.Pump(20);
    EXPECT_FALSE(CableShown(1));
    EXPECT_EQ(mArea.generator.Take(), (std::vector<std::string>{"set 2 0 1"}));
}

TEST_F(CableWindow, HiddenJacksUnplugUnlessLoading)
{
    Show(PatchArea::Standard());
    for (const int id : {1, 3})
        mManager->SetParamNormalizedValue(id, PatchArea::Value(2), true);
    mManager->SetParamNormalizedValue(2, PatchArea::Value(1), true);
    mArea.generator.Take();
    // While the preset loads, jacks come and go with it.
    mArea.generator.mParams[9].mValue = 1.0f;
    mArea.Jack("Out 3")->setVisible(false);
    EXPECT_TRUE(mArea.generator.Take().empty());
    mArea.Jack("Out 3")->setVisible(true);
    mArea.generator.mParams[9].mValue = 0.0f;
    mArea.Jack("Out 3")->setVisible(false);
    EXPECT_EQ(mArea.generator.Take(), (std::vector<std::string>{"set 1 0 1", "set 3 0 1"}));
    mArea.Jack("In 2")->setVisible(false);
    EXPECT_EQ(mArea.generator.Take(), (std::vector<std::string>{"set 2 0 1"}));
    mArea.Jack("In 2")->setVisible(true);
    EXPECT_TRUE(mArea.generator.Take().empty());
    // A hidden manager leaves its connections alone.
    mManager->SetParamNormalizedValue(2, PatchArea::Value(1), true);
    mManager->setVisible(false);
    mArea.generator.Take();
    mArea.Jack("Out 2")->setVisible(false);
    EXPECT_TRUE(mArea.generator.Take().empty());
}

// Without a loading parameter nothing stands in for it: the first connection parameter at a
// high index does not stop the unplugging.
TEST_F(CableWindow, WithoutLoadingParameterHidingAlwaysUnplugs)
{
    Show(PatchArea::Document("nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\"",
                             PatchArea::Params(false) + PatchArea::Jacks()));
    mManager->SetParamNormalizedValue(1, PatchArea::Value(3), true);
    mManager->SetParamNormalizedValue(2, PatchArea::Value(1), true);
    mArea.generator.Take();
    mArea.Jack("Out 2")->setVisible(false);
    EXPECT_EQ(mArea.generator.Take(), (std::vector<std::string>{"set 2 0 1"}));
}

// The timer moves the showing cables only; its clock is the manager's.
TEST_F(CableWindow, ShowingCablesHangFromTheTimer)
{
    Show(PatchArea::Standard());
    mManager->SetClock([this] {
        ++mTicks;
        return mNow += 10;
    });
    mManager->SetParamNormalizedValue(1, PatchArea::Value(2), true);
    const double laid = mManager->GetCable(0)->GetPoints()[20].mY;
    const double hiddenLaid = mManager->GetCable(1)->GetPoints()[20].mY;
    mPointer.Pump(600);
    EXPECT_GE(mTicks, 10);
    EXPECT_GT(mManager->GetCable(0)->GetPoints()[20].mY, laid + 5.0);
    EXPECT_DOUBLE_EQ(mManager->GetCable(1)->GetPoints()[20].mY, hiddenLaid);
    // The drawn path followed the sag.
    EXPECT_GT(mManager->GetCable(0)->GetStyle().GetDrawnPositions()[20].y, static_cast<int>(laid) + 3);
}
