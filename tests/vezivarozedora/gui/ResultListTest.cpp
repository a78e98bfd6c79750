// The result list and its header in a real window (XTest): hover, clicks and double clicks on
// an injected clock, control clicks, rows without a main text, the arrow and delete keys with
// the enclosing zoomable view, drags of the selected rows; the header's sort buttons, selector
// menus (chosen through the menu seam), hover colours and its detaching destructor; the
// attribute record's required names; a snapshot of both.
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/ResultListHeader.h"
#include "vezivarozedora/src/widgets/SRows.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include "DialogTestSupport.h"
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "WidgetTestSupport.h"
#include "XTestPointer.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeBuilder;
using SolvaneTest::FakeGenerator;
using SolvaneTest::XTestPointer;

namespace
{
struct Row
{
    std::string mName;
    std::string mInfo;
    std::string GetCellText(int column) const { return column == 0 ? mName : column == 1 ? mInfo : std::string(); }
};

// A two-column list that records what it tells its listeners and the drags it would start.
class TableList : public SRows<Row>, public ResultList, public ResultList::IListener
{
public:
    TableList(const std::string& name, const ResultListAttributes& attributes) : ResultList(name, attributes, this)
    {
        ChoiceSelector name0;
        name0.mRelativeWidth = 0.6f;
        name0.mRelativeInset = 0.02f;
        ChoiceSelector info;
        info.mRelativeWidth = 0.4f;
        info.mRelativeInset = 0.02f;
        GetColumns() = {name0, info};
        AddListener(this);
        SetDragEnabled(true);
        SetScrollLongText(true);
    }
    void RowsChanged() override { RefreshRows(); }
    bool IsRowEnabled(int row) const override { return mDisabled.count(row) == 0; }
    void StartRowDrag(juce::DragAndDropContainer*, const juce::Image& image, juce::Point<int> offset) override
    {
        mDrags.push_back(GetDragRows());
        mDragImage = image;
        mDragOffset = offset;
    }
    void OnRowActivated(int row, int how) override { mActivations.emplace_back(row, how); }
    void OnDeleteRequested(const std::vector<int>& rows) override { mDeletes.push_back(rows); }
    void OnSelectionChanged(const std::vector<int>& rows) override { mSelections.push_back(rows); }
    void OnHoveredRowChanged(int row) override { mHovers.push_back(row); }

    void Fill(int count)
    {
        mRows.clear();
        for (int i = 0; i < count; ++i)
            mRows.push_back({"Preset " + std::to_string(i), "Pack " + std::to_string(i % 3)});
        RowsChanged();
    }

    std::set<int> mDisabled;
    std::vector<std::pair<int, int>> mActivations;
    std::vector<std::vector<int>> mDeletes;
    std::vector<std::vector<int>> mSelections;
    std::vector<int> mHovers;
    std::vector<std::vector<int>> mDrags;
    juce::Image mDragImage;
    juce::Point<int> mDragOffset;
};

// Three columns: "Name"; "Type" with three sort keys; "Bank" with one.
class TableHeader : public ResultListHeader, public ResultListHeader::IListener
{
public:
    TableHeader(const std::string& name, const ResultListAttributes& attributes) : ResultListHeader(name, attributes)
    {
        GetColumns().resize(3);
        GetColumns()[0].SetChoices({"Name"});
        GetColumns()[1].SetChoices({"Type", "Designer", "Bank"});
        GetColumns()[2].SetChoices({"Bank"});
        for (ChoiceSelector& column : GetColumns())
            column.mRelativeWidth = 1.0f / 3.0f;
        AddListener(this);
        SetMenuRunner(
            [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void(int)> done)
            {
                mMenus.push_back(Items(menu));
                done(mChoice);
            });
    }
    void OnSortChoiceChanged(std::size_t column, std::size_t choice, bool fromUser) override
    {
        mEvents.push_back("choice " + std::to_string(column) + " " + std::to_string(choice) + (fromUser ? " user" : ""));
    }
    void OnSortChanged(std::size_t column, std::size_t choice, bool inverted) override
    {
        mEvents.push_back("sort " + std::to_string(column) + " " + std::to_string(choice) + (inverted ? " up" : " down"));
    }
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            items.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString() +
                            (it.getItem().isTicked ? " *" : ""));
        return items;
    }

    int mChoice = 0;
    std::vector<std::vector<std::string>> mMenus;
    std::vector<std::string> mEvents;
};

class TableBuilder : public FakeBuilder
{
public:
    using FakeBuilder::FakeBuilder;

protected:
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& name) override
    {
        const std::string kind(element->name(), element->name_size());
        if (kind == "tablelist")
            return std::make_unique<TableList>(name, ResultList::GetResultListAttributes(element, name, mContext));
        if (kind == "tableheader")
            return std::make_unique<TableHeader>(name, ResultList::GetResultListAttributes(element, name, mContext));
        return nullptr;
    }
};

// The root can host drags, and keeps the keys nobody below it consumed.
class DragRoot : public SmartComponent, public juce::DragAndDropContainer
{
public:
    DragRoot() : SmartComponent("View Component") {}
    bool keyPressed(const juce::KeyPress& key) override
    {
        mUnconsumed.push_back(key.getKeyCode());
        return true;
    }
    std::vector<int> mUnconsumed;
};

constexpr const char* kLook = "title-color=\"FFDCE2EC\" header-color=\"FF8C95A8\" bar-color=\"FF36C2BE\" "
                              "font=\"Inter-Regular.ttf\" font-title=\"Inter-SemiBold.ttf\" fontsize-title=\"16\" "
                              "fontsize=\"13\" scrollbar-width=\"6\" bg-hover-color=\"FF2C323C\" "
                              "bg-active-color=\"FF36C2BE\" text-hover-color=\"FFFFFFFF\" text-active-color=\"FF15171C\" "
                              "text-color-grey=\"FF8C95A8\" bg-color=\"FF1E2229\" text-color=\"FFDCE2EC\" ";

// A 300 x 200 zoomable view at (20, 60) showing "Rows" (20-pixel rows), a header "H" above it
// with its buttons, and a plain list "Many" of 2-pixel rows at (340, 10) for the drag cases.
std::string Document()
{
    std::string header = "<tableheader title=\"H\" x=\"20\" y=\"20\" w=\"300\" h=\"40\" padding-x=\"0\" row-height=\"20\" " +
                         std::string(kLook) + ">";
    header += "<label title=\"H Header Component 1\" x=\"6\" y=\"8\" w=\"70\" h=\"24\" text=\"Name\" "
              "font=\"Inter-SemiBold.ttf\" fontsize=\"13\" text-color=\"FF8C95A8\"/>";
    for (int n = 1; n <= 3; ++n)
        header += "<button title=\"H Sort Button " + std::to_string(n) + "\" x=\"" + std::to_string(100 * n - 24) +
                  "\" y=\"10\" w=\"20\" h=\"20\" text=\"&#xF0DC;\" font=\"fontawesome-webfont.ttf\" fontsize=\"12\" "
                  "text-color=\"FFDCE2EC\" bg-color=\"FF252A33\"/>";
    for (int n = 2; n <= 3; ++n)
        header += "<button title=\"H Sel Button " + std::to_string(n) + "\" x=\"" + std::to_string(100 * n - 46) +
                  "\" y=\"10\" w=\"20\" h=\"20\" text=\"&#xF0B0;\" font=\"fontawesome-webfont.ttf\" fontsize=\"12\" "
                  "text-color=\"FF8C95A8\" bg-color=\"FF252A33\"/>";
    header += "</tableheader>";
    return header +
           "<zoomablecomponent title=\"Z\" x=\"20\" y=\"60\" w=\"300\" h=\"200\" attached_comp=\"Rows\" "
           "show-scrollbar=\"vertical\" scrollbar-width=\"6\">"
           "<tablelist title=\"Rows\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" row-height=\"20\" padding-x=\"0\" " +
           kLook +
           "/></zoomablecomponent>"
           "<tablelist title=\"Many\" x=\"340\" y=\"10\" w=\"60\" h=\"280\" row-height=\"2\" fontsize=\"2\" " +
           kLook + "/>";
}

class ResultListWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        mTree.Write("fonts/.keep", "");
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        mBuilder.SetRootComponent(&mRoot);
        mRoot.setBounds(100, 100, 420, 300);
        mRoot.SetParentSize(420, 300);
        mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"420\" h=\"300\">" + Document() +
                                        "</components></rootnode>");
        ASSERT_TRUE(mBuilder.BuildUI(mTree.Root() + "Test_gui.xml", "", false)) << mBuilder.GetErrorText();
        mList = dynamic_cast<TableList*>(mBuilder.GetComponent("Rows"));
        mMany = dynamic_cast<TableList*>(mBuilder.GetComponent("Many"));
        mHeader = dynamic_cast<TableHeader*>(mBuilder.GetComponent("H"));
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mMany, nullptr);
        ASSERT_NE(mHeader, nullptr);
        mList->SetClock([this] { return mNow; });
        mMany->SetClock([this] { return mNow; });
        mList->Fill(30);
        ASSERT_TRUE(mPointer.ShowWindow(mRoot));
        // A first click on the bare root: until then the new window sees no plain moves.
        mPointer.Click(Screen(mRoot, {330, 290}));
        SignalSlotRecord record;
        ASSERT_TRUE(mList->GetSignal("ListDoubleClicked", record));
        mConnection = boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect([this] { ++mDoubleClicks; });
    }
    void TearDown() override
    {
        mConnection.disconnect();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    juce::Point<int> Screen(juce::Component& c, juce::Point<int> at) const { return c.localPointToGlobal(at); }
    // The middle of a row of the zoomable list, on screen.
    juce::Point<int> RowPoint(int row) { return Screen(*mList, {60, row * 20 + 10}); }
    void ClickRow(int row) { mPointer.Click(RowPoint(row)); }
    // A plain move. Not through XTestPointer::MoveTo: its wait asks JUCE's connection where the
    // pointer is, which can pull the motion event into Xlib's queue unseen by JUCE's loop until
    // the next event. A second raw move wakes the loop up.
    void RawMove(juce::Point<int> at)
    {
        XTestFakeMotionEvent(mPointer.GetDisplay(), -1, at.x, at.y, CurrentTime);
        XSync(mPointer.GetDisplay(), False);
        mPointer.Pump(60);
    }
    void Hover(juce::Point<int> at)
    {
        RawMove(at.translated(0, -1));
        RawMove(at);
    }
    void Advance(double seconds)
    {
        mNow += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    // Long enough for the 400 ms activation timer.
    void WaitForActivation() { mPointer.Pump(600); }
    void Key(KeySym key)
    {
        mPointer.Key(key, true);
        mPointer.Key(key, false);
    }
    void FocusList(ResultList& list)
    {
        mPointer.MoveTo(Screen(list, {5, 5}));
        list.grabKeyboardFocus();
        mPointer.Pump(50);
    }
    juce::Viewport& View() { return mList->GetZoomView()->GetViewport(); }
    int ViewY() { return View().getViewPositionY(); }
    void SetViewY(int y) { View().setViewPosition(0, y); }

    SolvaneTest::ResourceTree mTree;
    FakeGenerator mGenerator;
    DragRoot mRoot;
    TableBuilder mBuilder{mGenerator};
    XTestPointer mPointer;
    TableList* mList = nullptr;
    TableList* mMany = nullptr;
    TableHeader* mHeader = nullptr;
    std::chrono::steady_clock::time_point mNow = std::chrono::steady_clock::now();
    int mDoubleClicks = 0;
    boost::signals2::connection mConnection;
};
}

TEST_F(ResultListWindow, ClicksApartOnTheClockAreOneDoubleClickOrTwoClicks)
{
    EXPECT_EQ(mList->GetZoomView(), mBuilder.GetComponent("Z"));
    EXPECT_EQ(mList->getHeight(), 31 * 20) << "the rows and one blank row";

    // 0.39 s apart on the list's clock: one activation as a double click.
    ClickRow(2);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{2});
    EXPECT_TRUE(mList->mActivations.empty()) << "waits for a second click";
    Advance(0.39);
    ClickRow(2);
    WaitForActivation();
    EXPECT_EQ(mList->mActivations, (std::vector<std::pair<int, int>>{{2, ResultList::kDoubleClick}}));
    EXPECT_EQ(mDoubleClicks, 1);

    // 0.41 s apart: two single activations.
    mList->mActivations.clear();
    Advance(5.0);
    ClickRow(4);
    Advance(0.41);
    WaitForActivation();
    ClickRow(4);
    WaitForActivation();
    EXPECT_EQ(mList->mActivations, (std::vector<std::pair<int, int>>{{4, 1}, {4, 1}}));
    EXPECT_EQ(mDoubleClicks, 1);

    // The same 0.39 s on another row is no double click.
    mList->mActivations.clear();
    Advance(5.0);
    ClickRow(6);
    Advance(0.39);
    ClickRow(7);
    WaitForActivation();
    EXPECT_EQ(mList->mActivations, (std::vector<std::pair<int, int>>{{7, 1}}));
    EXPECT_EQ(mDoubleClicks, 1);
}

TEST_F(ResultListWindow, BlankRowEmptyMainTextAndControlClicks)
{
    // The blank row after the last: hovered as -1, a click there changes nothing.
    mList->Fill(5);
    Hover(RowPoint(1));
    EXPECT_EQ(mList->GetHoveredRow(), 1);
    Hover(RowPoint(5));
    EXPECT_EQ(mList->mHovers.back(), -1);
    EXPECT_EQ(mList->GetHoveredRow(), 5);
    ClickRow(5);
    WaitForActivation();
    EXPECT_TRUE(mList->GetSelection().empty());
    EXPECT_TRUE(mList->mSelections.empty());
    EXPECT_TRUE(mList->mActivations.empty());

    // A row without a main text is hovered but neither selected nor activated.
    mList->mRows[3].mName.clear();
    mList->RowsChanged();
    Hover(RowPoint(3));
    EXPECT_EQ(mList->GetHoveredRow(), 3);
    EXPECT_EQ(mList->mHovers.back(), 3);
    Advance(5.0);
    ClickRow(3);
    WaitForActivation();
    EXPECT_TRUE(mList->GetSelection().empty());
    EXPECT_TRUE(mList->mActivations.empty());

    // A control click on the selected row deselects it and activates nothing.
    Advance(5.0);
    ClickRow(1);
    WaitForActivation();
    ASSERT_EQ(mList->mActivations, (std::vector<std::pair<int, int>>{{1, 1}}));
    Advance(5.0);
    mPointer.Key(XK_Control_L, true);
    ClickRow(1);
    mPointer.Key(XK_Control_L, false);
    WaitForActivation();
    EXPECT_TRUE(mList->GetSelection().empty());
    EXPECT_EQ(mList->mSelections.back(), std::vector<int>{});
    EXPECT_EQ(mList->mActivations.size(), 1u);

    // Control adds, shift spans from the last added row.
    Advance(5.0);
    ClickRow(0);
    Advance(5.0);
    mPointer.Key(XK_Control_L, true);
    ClickRow(2);
    mPointer.Key(XK_Control_L, false);
    Advance(5.0);
    mPointer.Key(XK_Shift_L, true);
    ClickRow(4);
    mPointer.Key(XK_Shift_L, false);
    WaitForActivation();
    EXPECT_EQ(mList->GetSelection(), (std::vector<int>{2, 3, 4}));

    // The pointer leaves: no row is hovered.
    Hover(Screen(mRoot, {5, 290}));
    EXPECT_EQ(mList->GetHoveredRow(), -1);
    EXPECT_EQ(mList->mHovers.back(), -1);
}

TEST_F(ResultListWindow, ArrowAndDeleteKeys)
{
    // Empty selection: either arrow selects row 0 without scrolling, activated 400 ms later.
    SetViewY(100);
    FocusList(*mList);
    Key(XK_Down);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0});
    EXPECT_EQ(mList->mSelections.back(), std::vector<int>{0});
    EXPECT_EQ(ViewY(), 100) << "no scroll from an empty selection";
    EXPECT_TRUE(mList->mActivations.empty());
    WaitForActivation();
    EXPECT_EQ(mList->mActivations, (std::vector<std::pair<int, int>>{{0, 1}}));

    // Up from row 0 wraps to the last row; the view follows with three rows of margin.
    Key(XK_Up);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{29});
    EXPECT_EQ(ViewY(), mList->getHeight() - View().getViewHeight()) << "the view shows the end";
    // Down from the last row wraps to row 0 and the view jumps there in one step.
    Key(XK_Down);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{0});
    EXPECT_EQ(ViewY(), 0);
    Key(XK_Down);
    Key(XK_Down);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{2});
    WaitForActivation();
    EXPECT_EQ(mList->mActivations.back(), (std::pair<int, int>{2, 1})) << "only the last key's row";

    // Delete asks for the selection to go; switched off, the key is not consumed.
    Key(XK_Delete);
    EXPECT_EQ(mList->mDeletes, (std::vector<std::vector<int>>{{2}}));
    EXPECT_TRUE(mRoot.mUnconsumed.empty());
    mList->SetDeleteKeyEnabled(false);
    Key(XK_Delete);
    EXPECT_EQ(mList->mDeletes.size(), 1u);
    EXPECT_EQ(mRoot.mUnconsumed, std::vector<int>{juce::KeyPress::deleteKey});

    // An empty list leaves the arrows to its parents.
    mRoot.mUnconsumed.clear();
    mList->Fill(0);
    mList->SetSelection({}, false);
    FocusList(*mList);
    Key(XK_Down);
    Key(XK_Up);
    EXPECT_EQ(mRoot.mUnconsumed, (std::vector<int>{juce::KeyPress::downKey, juce::KeyPress::upKey}));
    EXPECT_TRUE(mList->GetSelection().empty());
}

TEST_F(ResultListWindow, DragsStartWithAtMost128RowsAndSwallowTheirMouseUp)
{
    mMany->Fill(140);
    EXPECT_EQ(mMany->getHeight(), 141 * 2);
    // Three rows selected; a drag from one of them starts with the three, sorted, and leaves
    // the visible selection as it was.
    mMany->SetSelection({9, 5, 7}, false);
    // Sideways, so the row under the pointer stays the pressed one.
    const juce::Point<int> from = Screen(*mMany, {30, 7 * 2 + 1});
    mPointer.Drag(from, 20, 0);
    ASSERT_EQ(mMany->mDrags.size(), 1u);
    EXPECT_EQ(mMany->mDrags[0], (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(mMany->GetSelection(), (std::vector<int>{9, 5, 7}));
    EXPECT_EQ(mMany->mDragImage.getHeight(), 3 * 2);
    EXPECT_EQ(mMany->mDragImage.getWidth(), 60 - static_cast<int>(60 * 0.025f));
    // Row 7 is the second dragged row: offset y = R/2 - 2R.
    EXPECT_EQ(mMany->mDragOffset, juce::Point<int>(-30, 1 - 4));
    EXPECT_FALSE(mMany->IsDragging()) << "its mouse-up ended the drag";

    // 129 selected rows: no drag, and the mouse-up selects nothing.
    std::vector<int> many;
    for (int i = 0; i < 129; ++i)
        many.push_back(i);
    mMany->SetSelection(many, false);
    mMany->mSelections.clear();
    mPointer.MoveTo(Screen(*mMany, {30, 41}));
    mPointer.Button(true);
    RawMove(Screen(*mMany, {45, 41}));
    RawMove(Screen(*mMany, {50, 41}));
    EXPECT_TRUE(mMany->IsDragging());
    mPointer.Button(false);
    WaitForActivation();
    EXPECT_EQ(mMany->mDrags.size(), 1u);
    EXPECT_FALSE(mMany->IsDragging());
    EXPECT_EQ(mMany->GetSelection(), many) << "the ignored mouse-up kept the selection";
    EXPECT_TRUE(mMany->mSelections.empty());
    EXPECT_TRUE(mMany->mActivations.empty());

    // Moves of up to 6 pixels are clicks.
    mPointer.Drag(Screen(*mMany, {30, 101}), 6, 0);
    EXPECT_EQ(mMany->mDrags.size(), 1u);
    EXPECT_EQ(mMany->GetSelection(), std::vector<int>{50});
}

TEST_F(ResultListWindow, LongTextsOfTheHoveredRowScroll)
{
    mList->mRows[1].mName = "A very long preset name that never fits into its column at all";
    mList->RowsChanged();
    Hover(RowPoint(1));
    ASSERT_EQ(mList->GetScrollRow(), 1);
    mPointer.Pump(300);
    EXPECT_EQ(mList->GetScrollOffsets(), (std::vector<int>{0, 0})) << "waits half a second first";
    mPointer.Pump(900);
    ASSERT_EQ(mList->GetScrollOffsets().size(), 2u);
    EXPECT_LT(mList->GetScrollOffsets()[0], -10) << "50 pixels a second to the left";
    EXPECT_EQ(mList->GetScrollOffsets()[1], 0) << "a text that fits stays";
    Hover(RowPoint(2));
    EXPECT_EQ(mList->GetScrollRow(), 2);
    EXPECT_EQ(mList->GetScrollOffsets(), (std::vector<int>{0, 0}));
}

TEST_F(ResultListWindow, HeaderSortButtonsSelectorsAndHover)
{
    auto* sort1 = dynamic_cast<Button*>(mBuilder.GetComponent("H Sort Button 1"));
    auto* sort2 = dynamic_cast<Button*>(mBuilder.GetComponent("H Sort Button 2"));
    auto* sel2 = dynamic_cast<Button*>(mBuilder.GetComponent("H Sel Button 2"));
    auto* sel3 = dynamic_cast<Button*>(mBuilder.GetComponent("H Sel Button 3"));
    auto* name = mBuilder.GetComponent("H Header Component 1");
    ASSERT_TRUE(sort1 && sort2 && sel2 && sel3 && name);
    ASSERT_TRUE(mHeader->IsReady());
    EXPECT_EQ(mHeader->GetSortColumn(), 0u);
    EXPECT_TRUE(sort1->isVisible());

    // The sort column's button flips its order and shows the caret of the new order.
    mPointer.Click(Screen(*sort1, {10, 10}));
    EXPECT_EQ(mHeader->mEvents, std::vector<std::string>{"sort 0 0 down"});
    EXPECT_EQ(sort1->GetText(), ResultListHeader::kCaretDown);
    mPointer.Pump(450);
    mPointer.Click(Screen(*sort1, {10, 10}));
    EXPECT_EQ(mHeader->mEvents.back(), "sort 0 0 up");
    EXPECT_EQ(sort1->GetText(), ResultListHeader::kCaretUp);

    // Another column's button makes it the sort column with its own flag kept.
    mHeader->mEvents.clear();
    mPointer.Pump(450);
    mPointer.Click(Screen(*sort2, {10, 10}));
    EXPECT_EQ(mHeader->mEvents, std::vector<std::string>{"sort 1 0 up"});
    EXPECT_EQ(mHeader->GetSortColumn(), 1u);
    EXPECT_FALSE(sort1->isVisible()) << "a column with a header component shows its button only when sorting";
    EXPECT_EQ(sort2->GetTextColourOn(), mHeader->GetTextColour());
    EXPECT_EQ(name->GetTextColour(), mHeader->GetTextGreyColour());

    // A selector of one choice does nothing.
    mHeader->mEvents.clear();
    mPointer.Pump(450);
    mPointer.Click(Screen(*sel3, {10, 10}));
    EXPECT_TRUE(mHeader->mMenus.empty());
    EXPECT_TRUE(mHeader->mEvents.empty());

    // The already chosen key of the sort column: the choice is told again, the order is not.
    mHeader->mChoice = 1;
    mPointer.Pump(450);
    mPointer.Click(Screen(*sel2, {10, 10}));
    ASSERT_EQ(mHeader->mMenus.size(), 1u);
    EXPECT_EQ(mHeader->mMenus[0], (std::vector<std::string>{"1 Type *", "2 Designer", "3 Bank"}));
    EXPECT_EQ(mHeader->mEvents, std::vector<std::string>{"choice 1 0 user"});
    // Another key renames the column; a cancelled menu changes nothing.
    mHeader->mChoice = 3;
    mPointer.Pump(450);
    mPointer.Click(Screen(*sel2, {10, 10}));
    EXPECT_EQ(mHeader->GetColumns()[1].mTitle, "Bank");
    EXPECT_EQ(mHeader->mEvents.back(), "choice 1 2 user");
    mHeader->mChoice = 0;
    mPointer.Pump(450);
    mPointer.Click(Screen(*sel2, {10, 10}));
    EXPECT_EQ(mHeader->mEvents.size(), 2u);
    EXPECT_EQ(mHeader->GetColumns()[1].mSelectedChoice, 2u);

    // Hovering the name column lights it; leaving turns it grey, not back to what it was.
    name->SetTextColour(juce::Colours::orange);
    Hover(Screen(*name, {10, 10}));
    EXPECT_EQ(name->GetTextColour(), mHeader->GetTextColour());
    Hover(Screen(mRoot, {5, 290}));
    EXPECT_EQ(name->GetTextColour(), mHeader->GetTextGreyColour());

    // A click on the name column sorts by it, choice 0.
    mHeader->mEvents.clear();
    mPointer.Click(Screen(*name, {10, 10}));
    EXPECT_EQ(mHeader->mEvents, (std::vector<std::string>{"choice 0 0 user", "sort 0 0 up"}));
    EXPECT_EQ(mHeader->GetSortColumn(), 0u);
}

TEST_F(ResultListWindow, SnapshotOfAHeaderAndAListWithHoverSelectionAndScrollingText)
{
    mList->mRows[3].mName = "Glass Pad With A Very Long Name That Scrolls Along";
    mList->mRows[3].mInfo = "Factory";
    mList->mDisabled = {5};
    mList->RowsChanged();
    Advance(5.0);
    ClickRow(1);
    Hover(RowPoint(3));
    mPointer.Pump(1500);
    EXPECT_LT(mList->GetScrollOffsets().at(0), 0);
    const juce::Image shot = mRoot.createComponentSnapshot({0, 0, 340, 270}, true, 1.0f);
    SolvaneTest::SaveSnapshot(shot, "result-list.png");
    // The selected row is filled with the active colour, the hovered one with the hover colour.
    const juce::Point<int> selected = mRoot.getLocalPoint(mList, juce::Point<int>(280, 22));
    const juce::Point<int> hovered = mRoot.getLocalPoint(mList, juce::Point<int>(280, 62));
    EXPECT_EQ(shot.getPixelAt(selected.x, selected.y), juce::Colour(0xFF36C2BEu));
    EXPECT_EQ(shot.getPixelAt(hovered.x, hovered.y), juce::Colour(0xFF2C323Cu));
}

TEST(ResultListAttributes, RequiredNamesAreReportedWithTheWidgetName)
{
    const std::string full = kLook;
    const char* required[] = {"title-color", "header-color", "bar-color", "font", "fontsize-title", "fontsize",
                              "scrollbar-width", "row-height", "bg-hover-color", "bg-active-color",
                              "text-hover-color", "text-active-color", "text-color-grey"};
    for (const char* name : required)
    {
        SCOPED_TRACE(name);
        std::string attributes = full + " row-height=\"20\"";
        const std::string needle = std::string(" ") + name + "=\"";
        const std::size_t at = (" " + attributes).find(needle);
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = attributes.find('"', attributes.find('"', at) + 1);
        attributes.erase(at, end - at + 1);
        std::string xml = "<tablelist " + attributes + "/>";
        rapidxml::xml_document<char> document;
        document.parse<0>(xml.data());
        XMLReadContext context;
        EXPECT_EQ(SolvaneTest::MessageOf([&] { ResultList::GetResultListAttributes(document.first_node(), "PRL Body", context); }),
                  std::string("PRL Body: Attribute (") + name + ") required not defined");
    }
    // Defaults of the optional ones.
    std::string xml = "<tablelist " + full + " row-height=\"20\"/>";
    rapidxml::xml_document<char> document;
    document.parse<0>(xml.data());
    XMLReadContext context;
    const ResultListAttributes record = ResultList::GetResultListAttributes(document.first_node(), "L", context);
    EXPECT_EQ(record.mFontTitle, "Inter-SemiBold.ttf");
    EXPECT_FLOAT_EQ(record.mPaddingX, 0.0f);
    EXPECT_TRUE(record.mNonClickableIcon.empty());
    EXPECT_TRUE(record.mDisplayTitle);
    EXPECT_FLOAT_EQ(record.mRowHeight, 20.0f);
    EXPECT_EQ(record.mBgActiveColour, juce::Colour(0xFF36C2BEu));
}

TEST(ResultListHeader, DestructorDetachesFromColumnChildren)
{
    ResultListAttributes look;
    auto header = std::make_unique<ResultListHeader>("H", look);
    header->GetColumns().resize(2);
    header->setSize(200, 30);
    auto* sort = new Button("H Sort Button 2", false);
    header->addAndMakeVisible(sort);
    header->AddSmartChild(sort);
    header->UpdateAfterChildrenLoading();
    ASSERT_EQ(header->GetColumns()[1].mSortButton, sort);
    const ISmartComponentListener* listener = header.get();
    EXPECT_TRUE(sort->HasListener(const_cast<ISmartComponentListener*>(listener)));
    // The button outlives the header: nothing may call the header afterwards.
    std::unique_ptr<SmartComponent> kept(header->DetachChild("H Sort Button 2"));
    header->removeChildComponent(kept.get());
    header.reset();
    EXPECT_FALSE(kept->HasListener(const_cast<ISmartComponentListener*>(listener)));
    kept->NotifyStateChanged();
}

TEST(ResultListHeader, SortColumnSelectedReachesEveryListenerOnceInSetOrder)
{
    struct Recorder : ResultListHeader::IListener
    {
        Recorder(std::vector<std::string>& log, int name) : mLog(log), mName(name) {}
        void OnSortChoiceChanged(std::size_t column, std::size_t value, bool flag) override
        {
            mLog.push_back(std::to_string(mName) + ":" + std::to_string(column) + "," + std::to_string(value) + "," +
                           (flag ? "1" : "0"));
            if (mOnCall)
                mOnCall();
        }
        void OnSortChanged(std::size_t, std::size_t, bool) override { mLog.push_back("sort"); }
        std::vector<std::string>& mLog;
        int mName;
        std::function<void()> mOnCall;
    };
    ResultListAttributes look;
    ResultListHeader header("H", look);
    std::vector<std::string> log;
    // No listener: nothing happens.
    header.NotifySortColumnSelected(1, 7, true);
    EXPECT_TRUE(log.empty());

    // Recorders in one array: the set orders them by address, that is by index.
    std::vector<Recorder> recorders;
    recorders.reserve(3);
    for (int i = 0; i < 3; ++i)
        recorders.emplace_back(log, i);
    for (const int i : {2, 0, 1})
        header.AddListener(&recorders[static_cast<std::size_t>(i)]);
    header.AddListener(&recorders[0]);
    const uint64_t big = (uint64_t{1} << 40) + 5;
    header.NotifySortColumnSelected(2, big, false);
    const std::string value = std::to_string(big);
    EXPECT_EQ(log, (std::vector<std::string>{"0:2," + value + ",0", "1:2," + value + ",0", "2:2," + value + ",0"}));

    // A listener that removes a later one during the walk: the later one is not called.
    log.clear();
    recorders[0].mOnCall = [&] { header.RemoveListener(&recorders[2]); };
    header.NotifySortColumnSelected(0, 3, true);
    EXPECT_EQ(log, (std::vector<std::string>{"0:0,3,1", "1:0,3,1"}));
    // One that removes itself is called once and no more.
    log.clear();
    recorders[0].mOnCall = [&] { header.RemoveListener(&recorders[0]); };
    header.NotifySortColumnSelected(1, 4, true);
    header.NotifySortColumnSelected(1, 5, true);
    EXPECT_EQ(log, (std::vector<std::string>{"0:1,4,1", "1:1,4,1", "1:1,5,1"}));
}
