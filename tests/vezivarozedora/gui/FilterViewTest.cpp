// The browser's filter view and its editable items, built from small documents: grid and flow
// layouts, paging, separators, the item and signal rules, the pictures of values, captions of
// the editable button, the playlist header's expand button, and the widget table's names.
#include "BuilderErrorText.h"
#include "MessagePopupDocument.h"
#include "ParamControllerFakes.h"
#include "WidgetTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistViewBase.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
// A document of one filter view named "F" (its attributes given) beside the message popup
// every filter view needs.
struct ViewDocument
{
    // Members are built in this order and destroyed in reverse. The generator must come before the
    // builder that is constructed from it, and the root before the builder that gets its address,
    // so that each outlives its user. The log comes last and goes first, while the builder and the
    // temporary folder still exist.
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    DUI::SmartComponent root{"View Component"};
    SolvaneTest::FakeBuilder builder{generator};
    SolvaneTest::SignalLog log;

    // The builder receives the address of root, so a ViewDocument must stay where it was
    // constructed. The tests create one as a local and reach it by reference.
    ViewDocument() { builder.SetRootComponent(&root); }

    // Writes a one-view XML file into the temporary folder, loads it and returns the builder's
    // verdict. The attributes are pasted in as raw XML, so their quotes must be complete. Callers
    // stream builder.GetErrorText() into their assertion, which puts the reason for a failed load
    // in the test output.
    bool Build(const std::string& attributes, const std::string& extra = "", bool popup = true)
    {
        const std::string path = (temp.Path() / "Filter_gui.xml").string();
        // The width is fixed at 300 and no height is given: the grid numbers in the tests follow
        // from that 300, and the heights they check are worked out by the view. The extra elements
        // and the popup are siblings of the view inside the same components node.
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"600\" h=\"600\">"
                                      "<simplefilledcomponent title=\"F\" x=\"0\" y=\"0\" w=\"300\" " +
                                          attributes + "/>" + extra +
                                          (popup ? SolvaneTest::MessagePopupDocument() : std::string()) +
                                          "</components></rootnode>");
        return builder.BuildUI(path, "", false);
    }
    // Call this after Build has returned true. It looks the view up by the title "F" each time and
    // dereferences the result at once, which is why the tests stop with ASSERT_TRUE when the build
    // fails.
    SimpleFilledComponent& View() { return *dynamic_cast<SimpleFilledComponent*>(builder.GetComponent("F")); }
    // Names the items by their index, so Fill(4) gives V0, V1, V2 and V3. Filling again replaces
    // the names, and a count of 0 fills with an empty list.
    void Fill(int count, const std::string& prefix = "V")
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(prefix + std::to_string(i));
        View().FillWithNames(names, false, true);
    }
    // Calls a slot that takes no argument, the way a connected signal would. ASSERT_TRUE needs a
    // void function and leaves just this helper: after an unknown slot name the test is marked
    // failed but carries on with its next line.
    void Slot(const std::string& name)
    {
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(View().GetSlot(name, record)) << name;
        // The handle is a boost::any, so the type named here must be exactly the stored slot type;
        // any other makes any_cast throw bad_any_cast. A slot with a different signature needs its
        // own cast, as StringSlot below and the "ShowAll" call in the paging test have.
        boost::any_cast<DUI::SlotOf<DUI::e_void_void>>(record.mHandle)();
    }
    void StringSlot(const std::string& name, const std::string& value)
    {
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(View().GetSlot(name, record)) << name;
        boost::any_cast<DUI::SlotOf<DUI::e_void_string>>(record.mHandle)(value);
    }
    // Returns the indices, in ascending order, of the shown items whose own visible flag is set.
    // isVisible() in JUCE does not ask whether the parents are on screen, so this works without
    // opening a window.
    std::vector<int> VisibleItems()
    {
        std::vector<int> visible;
        for (std::size_t i = 0; i < View().GetShownCount(); ++i)
            if (View().GetItem(i)->isVisible())
                visible.push_back(static_cast<int>(i));
        return visible;
    }
};

// Makes a left-over-free click event for handing straight to a handler. The event component and
// the originating component are the same, so the position (2, 2) is already in the coordinates of
// the component clicked.
juce::MouseEvent ClickOn(juce::Component* on, juce::ModifierKeys mods)
{
    const juce::Time now = juce::Time::getCurrentTime();
    // The press and the event share one time and one position, with a click count of 1 and no
    // drag. JUCE's mouseWasClicked() is therefore true for this event.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, mods, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, on, on, now, {2.0f, 2.0f}, now, 1, false);
}
}

TEST(FilterView, GridCellsFlowRowsAndSeparators)
{
    // Three cells in 300 with a gap of 10: 93 wide, the gap widened to 10.5 so they fill the row.
    {
        // Each block builds its own document, so no items, separators or sizes carry over from one
        // layout to the next.
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"30\" elem-by-row=\"3\" padding=\"10\"")) << d.builder.GetErrorText();
        d.Fill(4);
        std::vector<juce::Rectangle<int>> bounds;
        for (int i = 0; i < 4; ++i)
            bounds.push_back(d.View().GetItem(static_cast<std::size_t>(i))->getBounds());
        // The free width is 300 - 3 * 93 = 21, shared by two gaps. The second cell starts at 93 +
        // 10.5 = 103.5, cut to 103, and the third at 207, so it ends exactly at 300. The fourth
        // item opens the next row at y = 30 + 10 = 40; the widening applies across the row and not
        // between rows.
        EXPECT_EQ(bounds, (std::vector<juce::Rectangle<int>>{{0, 0, 93, 30}, {103, 0, 93, 30}, {207, 0, 93, 30},
                                                              {0, 40, 93, 30}}));
        EXPECT_EQ(d.View().GetRowCount(), 2);
        // Two rows of 30 and three gaps of 10.
        EXPECT_EQ(d.View().getHeight(), 90);
    }
    // Flowing rows: a first item wider than the view starts a new row at once, leaving the
    // first one empty.
    {
        // Leaving out "elem-by-row" selects the flowing layout, in which an item's width depends
        // on its text. That is why this block checks rows, tops and order but no exact x
        // positions.
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"30\" padding=\"5\"")) << d.builder.GetErrorText();
        d.View().FillWithNames({std::string(80, 'W')}, false, true);
        EXPECT_EQ(d.View().GetRowCount(), 2);
        // The single item sits in the second row, at 30 + 5 = 35. The empty first row still counts
        // in GetRowCount() and in the height, which comes to 75.
        EXPECT_EQ(d.View().GetItem(0)->getY(), 35);
        EXPECT_EQ(d.View().getHeight(), 2 * 30 + 3 * 5);
        // Short names share a row.
        d.View().FillWithNames({"A", "B", "C"}, false, true);
        // The refill has to start the row count afresh: the two rows left by the wide name must
        // not survive when three short names fit into one.
        EXPECT_EQ(d.View().GetRowCount(), 1);
        EXPECT_EQ(d.View().GetItem(1)->getY(), 0);
        EXPECT_GT(d.View().GetItem(1)->getX(), d.View().GetItem(0)->getRight());
    }
    // Extra room under the rows, and a view whose width follows its one row of items.
    {
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"30\" elem-by-row=\"2\" padding=\"5\" bottom-padding=\"1\"")) << d.builder.GetErrorText();
        d.Fill(3);
        // Three items at two a row make two rows. Rows and gaps alone would give 2 * 30 + 3 * 5 =
        // 75, as in the blocks above; the expected height is 105, so the bottom padding adds 30
        // here.
        EXPECT_EQ(d.View().getHeight(), 60 + 2 * 15 + 15);
    }
    {
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"30\" padding=\"4\" adapt-to-children-width=\"1\"")) << d.builder.GetErrorText();
        d.View().FillWithNames({"Alpha", std::string(60, 'W'), "Gamma"}, false, true);
        int sum = 0;
        for (std::size_t i = 0; i < 3; ++i)
        {
            // All three items stay in the first row although the middle name is as long as 60
            // letters. In this mode the view grows sideways and does not break the row.
            EXPECT_EQ(d.View().GetItem(i)->getY(), 0);
            // Each item brings one gap of 4, the last one included, so the expected view width
            // ends 4 pixels to the right of the last item.
            sum += d.View().GetItem(i)->getWidth() + 4;
        }
        EXPECT_EQ(d.View().getWidth(), sum);
        // The height is the bare item height. The gaps above and below the rows that the other
        // layouts count are absent in this mode.
        EXPECT_EQ(d.View().getHeight(), 30);
    }
    // A line above each complete row after the first: above items 4 and 8 of ten, and the
    // second one hidden when only eight are shown.
    {
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"20\" elem-by-row=\"4\" padding=\"10\" separator=\"1\" "
                            "separator-color=\"FF808080\""))
            << d.builder.GetErrorText();
        d.Fill(10);
        // Ten items at four a row fill the rows 0 to 3, 4 to 7 and 8 to 9. Three rows have two
        // boundaries between them, hence two separators.
        ASSERT_EQ(d.View().GetSeparatorCount(), 2u);
        EXPECT_TRUE(d.View().GetSeparator(0)->isVisible());
        // The lower edge of the line touches the top of the row beneath it, so the check holds
        // whatever the thickness of the line.
        EXPECT_EQ(d.View().GetSeparator(0)->getBottom(), d.View().GetItem(4)->getY());
        EXPECT_EQ(d.View().GetSeparator(1)->getBottom(), d.View().GetItem(8)->getY());
        EXPECT_EQ(d.View().GetSeparator(0)->getWidth(), 300);
        d.Fill(8);
        EXPECT_TRUE(d.View().GetSeparator(0)->isVisible());
        // Eight items leave two rows and one boundary. The second separator object is kept and can
        // still be asked for by its index; its visible flag is what changes.
        EXPECT_FALSE(d.View().GetSeparator(1)->isVisible());
    }
}

TEST(FilterView, PagingStepsAndAnnouncesItsEnds)
{
    struct Case
    {
        // The text for SCOPED_TRACE, which names the failing case in the output.
        const char* what;
        std::string attributes;
        int items;
        std::vector<std::string> steps; // "next", "prev"
        // One entry for each step. With four a row and ten items a step moves by three, so the
        // last item of a page becomes the first of the next: 0, 3, 6. The move stops at 10 - 4 =
        // 6, where the last page is full, and a further "next" leaves it there.
        std::vector<int> firsts;        // first visible item after each step
        // Each step of a grid view announces both ends, "DisablePrevious" first, with 1 when there
        // is nothing more in that direction. Starting at 6, a "next" that moves nothing still
        // announces the pair (0) and (1). With one item a row the step is 1 and the last start is
        // 3 - 1 = 2.
        std::vector<std::string> signals;
    };
    const Case cases[] = {
        {"four a row, one row a page, ten items",
         "elem-by-row=\"4\" max-rows=\"1\"",
         10,
         {"next", "next", "next", "prev", "prev"},
         {3, 6, 6, 3, 0},
         {"DisablePrevious(0)", "DisableNext(0)", "DisablePrevious(0)", "DisableNext(1)", "DisablePrevious(0)",
          "DisableNext(1)", "DisablePrevious(0)", "DisableNext(0)", "DisablePrevious(1)", "DisableNext(0)"}},
        // One item a row still pages, by one.
        {"one a row", "elem-by-row=\"1\" max-rows=\"1\"", 3, {"next", "next", "next"}, {1, 2, 2},
         {"DisablePrevious(0)", "DisableNext(0)", "DisablePrevious(0)", "DisableNext(1)", "DisablePrevious(0)",
          "DisableNext(1)"}},
        // Flowing rows have no fixed count to page by: the page stays, never before the first item.
        {"flowing", "max-rows=\"1\"", 5, {"next", "prev"}, {0, 0}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"30\" " + c.attributes)) << d.builder.GetErrorText();
        // The signals are watched before the fill, and the log is first emptied after the last
        // step. The expected lists hold nothing but the steps' own pairs, so this also checks that
        // filling the view announces neither signal.
        d.log.Watch(d.View(), "DisablePrevious");
        d.log.Watch(d.View(), "DisableNext");
        d.Fill(c.items);
        EXPECT_EQ(d.View().GetFirstVisibleItem(), 0);
        std::vector<int> firsts;
        for (const std::string& step : c.steps)
        {
            // Any step text other than "next" goes to "ScrollPrevious".
            d.Slot(step == "next" ? "ScrollNext" : "ScrollPrevious");
            firsts.push_back(d.View().GetFirstVisibleItem());
        }
        EXPECT_EQ(firsts, c.firsts);
        EXPECT_EQ(d.log.Take(), c.signals);
    }

    // The shown page is the items of the range, one row high.
    ViewDocument d;
    ASSERT_TRUE(d.Build("item-h=\"30\" elem-by-row=\"4\" max-rows=\"1\"")) << d.builder.GetErrorText();
    d.Fill(10);
    EXPECT_EQ(d.VisibleItems(), (std::vector<int>{0, 1, 2, 3}));
    d.Slot("ScrollNext");
    // Item 3 appears on both pages, which is the overlap of one that the step of three produces.
    EXPECT_EQ(d.VisibleItems(), (std::vector<int>{3, 4, 5, 6}));
    // Item 3 was at the right end of the first page. Now it must be laid out anew at the left
    // edge, since positions count from the first visible item and not from item 0.
    EXPECT_EQ(d.View().GetItem(3)->getX(), 0);
    EXPECT_EQ(d.View().getHeight(), 30);
    // Showing all lays every item out in rows.
    DUI::SignalSlotRecord record;
    ASSERT_TRUE(d.View().GetSlot("ShowAll", record));
    // This slot takes an int, so neither helper of ViewDocument fits. Ten items at four a row then
    // give three rows, although "max-rows" is still 1.
    boost::any_cast<DUI::SlotOf<DUI::e_void_int>>(record.mHandle)(1);
    EXPECT_EQ(d.VisibleItems().size(), 10u);
    EXPECT_EQ(d.View().GetRowCount(), 3);
}

TEST(FilterView, ItemsSelectionAndSignals)
{
    // Without "item-h" the element is not built.
    {
        ViewDocument d;
        EXPECT_FALSE(d.Build(""));
        EXPECT_NE(d.builder.GetErrorText().find("Attribute (item-h) required not defined"), std::string::npos)
            << d.builder.GetErrorText();
    }
    // Without the message popup the GUI does not load.
    {
        ViewDocument d;
        EXPECT_FALSE(d.Build("item-h=\"30\"", "", false));
        EXPECT_NE(d.builder.GetErrorText().find("Mandatory component MessagePopup not found"), std::string::npos)
            << d.builder.GetErrorText();
    }
    // With "item-h" only: flowing, not paged, not-matching mode obscure; bounds of three parts
    // are none, of four parts read.
    {
        ViewDocument d;
        ASSERT_TRUE(d.Build("item-h=\"30\" title-bounds=\"1,2,3\" element-bounds=\"1,2,3,4\""))
            << d.builder.GetErrorText();
        EXPECT_EQ(d.View().GetItemsPerRow(), 0);
        // Without "max-rows" there is no page, and -1 says so. A paged view reports 0 or more, as
        // the paging test checks right after its fill.
        EXPECT_EQ(d.View().GetFirstVisibleItem(), -1);
        EXPECT_EQ(d.View().GetNotMatchingMode(), SimpleFilledComponent::kNotMatchingObscure);
        EXPECT_TRUE(d.View().GetTitleBounds().empty());
        EXPECT_EQ(d.View().GetElementBounds(), (std::vector<int32_t>{1, 2, 3, 4}));
    }

    ViewDocument d;
    ASSERT_TRUE(d.Build("item-h=\"30\" elem-by-row=\"4\" last-element=\"1\" last-element-name=\"More\""))
        << d.builder.GetErrorText();
    SimpleFilledComponent& view = d.View();
    d.log.Watch(view, "SelectedNames");
    d.log.Watch(view, "ElementClicked");
    d.log.Watch(view, "LastAdditionalElementClicked");
    // Declared after d, so it disconnects before d is destroyed. The lambda below holds a
    // reference to d and must not be called after that.
    boost::signals2::scoped_connection addOrRemove;
    {
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(view.GetSignal("AddOrRemoveNames", record));
        // This signal carries a string and an int and is connected by hand. The lambda writes into
        // the same line list as the watched signals, which keeps the order of all of them
        // comparable in one vector.
        addOrRemove = boost::any_cast<DUI::SignalOf<DUI::e_void_string_int>*>(record.mHandle)->connect(
            0, [&d](const std::string& name, int on) {
                d.log.lines.push_back("AddOrRemoveNames(" + name + "," + std::to_string(on) + ")");
            });
    }
    d.log.Watch(view, "IsEmpty");

    // The last element follows the names and is never a selected name.
    view.FillWithNames({"A", "B", "C"}, false, true);
    EXPECT_EQ(view.GetAllNames(), (std::vector<std::string>{"A", "B", "C", "More"}));
    EXPECT_EQ(d.log.Take(), (std::vector<std::string>{"IsEmpty(0)"}));
    // The additional element is switched on along with the three names, so its absence from
    // GetSelectedNames() comes from its role and not from being off. The log is not emptied before
    // the first click below, so these toggles must announce none of the watched signals.
    for (std::size_t i = 0; i < 4; ++i)
        view.GetItem(i)->SetToggleState(true);
    EXPECT_EQ(view.GetSelectedNames(), (std::vector<std::string>{"A", "B", "C"}));

    struct Click
    {
        const char* what;
        std::size_t item;
        juce::ModifierKeys mods;
        std::vector<std::string> signals;
    };
    const Click clicks[] = {
        {"the last element", 3, {}, {"LastAdditionalElementClicked"}},
        {"an item", 1, {}, {"AddOrRemoveNames(B,1)", "SelectedNames(A,B,C)", "ElementClicked"}},
    };
    for (const Click& c : clicks)
    {
        SCOPED_TRACE(c.what);
        // The handler is called directly and does not pass through the button's own mouse code. B
        // was already on, which is why the expected line is "AddOrRemoveNames(B,1)" and the
        // selection still holds all three names.
        view.onSmartComponentClicked(view.GetItem(c.item), ClickOn(view.GetItem(c.item), c.mods));
        EXPECT_EQ(d.log.Take(), c.signals);
    }

    // Three names after four: the spare item is hidden, not destroyed; five show it again.
    view.SetLastElement(false);
    view.FillWithNames({"X", "Y", "Z"}, false, true);
    // The four items are those of A, B, C and "More". The count of items is a high-water mark: it
    // stays at 4 for three names and grows to 5 when a fill needs a fifth.
    EXPECT_EQ(view.GetItemCount(), 4u);
    EXPECT_FALSE(view.GetItem(3)->isVisible());
    view.FillWithNames({"1", "2", "3", "4", "5"}, false, true);
    EXPECT_EQ(view.GetItemCount(), 5u);
    EXPECT_TRUE(view.GetItem(3)->isVisible());
    EXPECT_EQ(view.GetItem(3)->GetText(), "4");
    // Throws away what the fills announced, so that the lines counted next come from
    // SetSelectedNames alone.
    d.log.Take();

    // One "SelectedNames" a item, the last with the final selection.
    view.SetSelectedNames({"2", "4"}, true);
    // Five items give five lines. The earlier lines can hold a half-changed selection, so a
    // listener has to go by the last one, and just that one is compared.
    const std::vector<std::string> announced = d.log.Take();
    EXPECT_EQ(announced.size(), 5u);
    EXPECT_EQ(announced.back(), "SelectedNames(2,4)");

    // Duplicates count once, sorted.
    view.FillWithNames({"B", "A", "B"}, false, true);
    for (std::size_t i = 0; i < 3; ++i)
        view.GetItem(i)->SetToggleState(true);
    // B is on in two items but appears once. The order is that of the names, not of the items,
    // which began with B.
    EXPECT_EQ(view.GetSelectedNames(), (std::vector<std::string>{"A", "B"}));

    // The typed name of the additional element: a duplicate is dropped, a new one stays.
    view.FillWithNames({"Bass", "Lead", "Bass"}, false, true);
    // The typed name is already the last item when AddName is called. "Bass" in third place
    // repeats the first and is dropped; in the next fill "Pad" has no earlier twin and stays. Both
    // times a fresh " + " element ends the list.
    view.AddName("Bass");
    EXPECT_EQ(view.GetAllNames(), (std::vector<std::string>{"Bass", "Lead", " + "}));
    view.FillWithNames({"Bass", "Pad"}, false, true);
    view.AddName("Pad");
    EXPECT_EQ(view.GetAllNames(), (std::vector<std::string>{"Bass", "Pad", " + "}));
    // The new " + " element accepts typing, while the name just entered becomes an ordinary item
    // that does not.
    EXPECT_TRUE(view.GetItem(2)->IsEditable());
    EXPECT_FALSE(view.GetItem(1)->IsEditable());

    // The slots: fill and select, select nothing.
    d.StringSlot("FillWithNames", "Keys,,Pad");
    EXPECT_EQ(view.GetSelectedNames(), (std::vector<std::string>{"Keys", "Pad"}));
    d.StringSlot("SelectedNames", "");
    EXPECT_TRUE(view.GetSelectedNames().empty());
    d.log.Take();

    // Browsing by keys or hardware: one item at a time looks hovered; an index past the items
    // changes nothing.
    view.FillWithNames({"A", "B", "C"}, false, true);
    view.HighlightItem(1, 1.0f);
    EXPECT_TRUE(view.GetItem(1)->IsHovered());
    view.HighlightItem(2, 1.0f);
    EXPECT_FALSE(view.GetItem(1)->IsHovered());
    EXPECT_TRUE(view.GetItem(2)->IsHovered());
    view.HighlightItem(40, 1.0f);
    // The index 40 is out of range for three items, so the previous highlight stays as it was and
    // is not cleared.
    EXPECT_EQ(view.GetHighlightedItem(), 2);
    EXPECT_TRUE(view.GetItem(2)->IsHovered());

    // The title colour for listeners: the view's text colour while nothing is selected.
    d.log.Watch(view, "UpdateListenersColor");
    // Brings the view to an empty selection first, as the colour of a selected item could be
    // announced otherwise.
    view.GetItem(0)->SetToggleState(false);
    view.SetSelectedNames({}, false);
    view.UpdateListenersColor();
    // Only the last line is compared, since other watched signals may come before it. The colour
    // is written as eight upper-case hex digits with the alpha first, which is what
    // toDisplayString(true) followed by toUpperCase() yields.
    EXPECT_EQ(d.log.Take().back(),
              "UpdateListenersColor(" + view.GetTextColour().toDisplayString(true).toUpperCase().toStdString() + ")");
    d.log.Take();

    // No item has no height to fall back on: the view is one pixel high.
    view.FillWithNames({}, false, true);
    EXPECT_EQ(view.getHeight(), 1);
    // The colour is announced by the fill as well, and shows up in this list because it is watched
    // by now. FF000000 is opaque black.
    EXPECT_EQ(d.log.Take(), (std::vector<std::string>{"IsEmpty(1)", "UpdateListenersColor(FF000000)"}));
}

TEST(FilterView, CommandClicksAskToExtendOnlyWhenAllowed)
{
    for (const char* setting : {"1", "0"})
    {
        SCOPED_TRACE(setting);
        // The command flag reaches SetNameSelected; a view variant records it.
        struct Probe : SimpleFilledComponent
        {
            using SimpleFilledComponent::SimpleFilledComponent;
            // One entry for each call of SetNameSelected, in the order of the clicks.
            std::vector<bool> mCommands;
            // Records the flag and passes the call on unchanged, so the view behaves as it would
            // without the probe.
            void SetNameSelected(bool on, const std::string& name, bool command, bool notify) override
            {
                mCommands.push_back(command);
                SimpleFilledComponent::SetNameSelected(on, name, command, notify);
            }
        };
        SmartFilledComponentParams params;
        params.mItemHeight = 30;
        // Set through the parameters and not through a document: the probe is a local subclass
        // that the builder does not know, so it is constructed directly.
        params.mMultipleSelectionUsingCommand = std::string(setting) == "1";
        Probe probe("P", params);
        probe.setBounds(0, 0, 300, 30);
        probe.FillWithNames({"A"}, false, true);
        // On Windows and Linux, JUCE's command modifier is the Ctrl key, which this click carries.
        probe.onSmartComponentClicked(probe.GetItem(0),
                                      ClickOn(probe.GetItem(0), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)));
        probe.onSmartComponentClicked(probe.GetItem(0), ClickOn(probe.GetItem(0), {}));
        // Comparing the whole vector also fixes the number of calls at one for each click. The
        // plain click must give false under both settings; the Ctrl click gives true only with the
        // setting on.
        EXPECT_EQ(probe.mCommands, (std::vector<bool>{std::string(setting) == "1", false}));
    }
}

TEST(FilterView, NotMatchingModes)
{
    // A variant in which only "A" still matches.
    struct Matching : SimpleFilledComponent
    {
        using SimpleFilledComponent::SimpleFilledComponent;
        // The override point for matching. It is const and answers by name, so two items with the
        // same name get the same answer.
        bool IsNameMatching(const std::string& name) const override { return name == "A"; }
    };
    struct Case
    {
        int mode;
        // The expected state of items B and C. Whether B is enabled is not in the table because it
        // stays enabled in every mode.
        bool bVisible, bOn, cVisible, cEnabled;
    };
    // B is selected and stops matching, C is off and stops matching.
    const Case cases[] = {
        {SimpleFilledComponent::kNotMatchingShow, true, true, true, true},
        {SimpleFilledComponent::kNotMatchingObscure, true, true, true, false},
        {SimpleFilledComponent::kNotMatchingHide, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SmartFilledComponentParams params;
        params.mItemHeight = 30;
        params.mNotMatching = c.mode;
        Matching view("M", params);
        view.setBounds(0, 0, 300, 30);
        view.FillWithNames({"A", "B", "C"}, false, true);
        // B is switched on after the fill, so whatever the fill decided about it was for an item
        // that was off. The loop over UpdateItem applies the mode again to the present state.
        view.GetItem(1)->SetToggleState(true);
        for (int i = 0; i < 3; ++i)
            view.UpdateItem(i);
        EXPECT_EQ(view.GetItem(1)->isVisible(), c.bVisible);
        EXPECT_EQ(view.GetItem(1)->GetToggleState(), c.bOn);
        EXPECT_TRUE(view.GetItem(1)->isEnabled());
        EXPECT_EQ(view.GetItem(2)->isVisible(), c.cVisible);
        EXPECT_EQ(view.GetItem(2)->isEnabled(), c.cEnabled);
        if (c.mode == SimpleFilledComponent::kNotMatchingObscure)
        {
            // An alpha of 102 out of 255 is 40 percent, the dimming of the text of an item that
            // does not match.
            EXPECT_EQ(view.GetItem(2)->GetTextColourOff().getAlpha(), 102);
        }
    }
}

TEST(FilterView, PicturesOfValues)
{
    SolvaneTest::TempDir temp;
    const fs::path folder = temp.Path() / "types";
    fs::create_directories(folder / "hover");
    // The files hold the text "png" and no picture data. That is enough here, since
    // GetItemImagePath is asked for paths and nothing decodes the files.
    const auto touch = [](const fs::path& file) { std::ofstream(file) << "png"; };
    touch(folder / "Pad.png");
    touch(folder / "default.png");
    touch(folder / "hover" / "Pad.png");
    // Lies beside the "types" folder, exactly where "../x" would lead. The file has to exist, or
    // the default picture could be the answer merely because nothing was found there.
    touch(temp.Path() / "x.png");

    SmartFilledComponentParams params;
    params.mItemHeight = 30;
    // The folder is given with its closing slash.
    params.mImagePath = folder.string() + "/";
    SimpleFilledComponent view("P", params);
    struct Case
    {
        const char* value;
        // hover asks for the variant in the "hover" subfolder; fallback allows default.png when
        // the value has no picture. "Keys" has none, so it gives default.png with the fallback and
        // an empty path without it.
        bool hover, fallback;
        std::string expected; // file name under the folder, empty for none
    };
    const Case cases[] = {
        {"Pad", false, true, "Pad.png"},
        {"Keys", false, true, "default.png"},
        {"Keys", false, false, ""},
        {"Pad", true, true, "hover/Pad.png"},
        // A value that names another folder gets the default picture, never the file there.
        {"../x", false, true, "default.png"},
        {"..\\x", false, true, "default.png"},
        {"sub/Pad", false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string path = view.GetItemImagePath(c.value, c.hover, c.fallback);
        EXPECT_EQ(path, c.expected.empty() ? std::string() : (folder / c.expected).string());
    }
    // A view without a folder has no pictures.
    SmartFilledComponentParams none;
    none.mItemHeight = 30;
    SimpleFilledComponent plain("Q", none);
    EXPECT_EQ(plain.GetItemImagePath("Pad", false, true), "");
    // Both calls are static and act on the whole process, not on the two views, which live on
    // until the end of the test.
    VelmoraImageManager::DestroyInstance();
    Velmora::Resources::DestroyInstance();
}

TEST(EditableButton, CaptionsShortenAroundAnEllipsis)
{
    struct Case
    {
        // The limit counts the letters kept, not the dots. For 10, "Atmospheric Pad 01" with its
        // 18 letters keeps a head of 6 and a tail of 4, "Atmosp" and "d 01", so 13 characters are
        // shown. "Ten chars!" has exactly 10 and stays whole. A limit of 0 means no shortening.
        int maximum;
        // shown is the caption drawn and got is what GetText() returns. The two differ when a
        // caption is shortened or swapped for the short instrument name; the full text is kept.
        std::string text, shown, got;
    };
    const Case cases[] = {
        {10, "Atmospheric Pad 01", "Atmosp...d 01", "Atmospheric Pad 01"},
        {10, "Ten chars!", "Ten chars!", "Ten chars!"},
        {0, "Atmospheric Pad 01", "Atmospheric Pad 01", "Atmospheric Pad 01"},
        {0, EditableButton::kLongInstrumentName, EditableButton::kShortInstrumentName,
         EditableButton::kLongInstrumentName},
        // Too small a limit for a head: shown whole.
        {3, "Bass", "Bass", "Bass"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EditableButton button("B", false);
        // The limit is set before the text, so the caption is shortened in the SetText call under
        // test and the log receives a single line.
        button.SetMaximumCaptionLength(c.maximum);
        SolvaneTest::SignalLog log;
        log.Watch(button, "TextChanged");
        button.SetText(c.text);
        EXPECT_EQ(button.GetShownText(), c.shown);
        EXPECT_EQ(button.GetText(), c.got);
        // The signal carries the shortened caption. A listener that needs the full text has to ask
        // the button with GetText().
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"TextChanged(" + c.shown + ")"}));
    }
    // A click on a button that is not editable starts no editing.
    EditableButton fixed("B", false);
    fixed.setBounds(0, 0, 100, 30);
    fixed.mouseUp(ClickOn(&fixed, {}));
    EXPECT_FALSE(fixed.IsEditing());
    // The text box does not exist at all on such a button, so callers must expect a null pointer
    // here.
    EXPECT_EQ(fixed.GetTextBox(), nullptr);
}

TEST(EditableButton, ChildButtonsAndThePlaylistHeader)
{
    EditableButton button("Row", false);
    button.setBounds(0, 0, 200, 40);
    button.AddDeleteButton(EditableButton::kCloseGlyph);
    button.AddExpandButton();
    ASSERT_NE(button.GetDeleteButton(), nullptr);
    ASSERT_NE(button.GetExpandButton(), nullptr);
    EXPECT_EQ(button.GetDeleteButton()->GetName(), "Row delete");
    EXPECT_EQ(button.GetExpandButton()->GetName(), "Row expand");
    // Places the child buttons from the current size of the button, so the bounds and the children
    // have to be set before it.
    button.LayoutChildren();
    // d = 30, g = 5: expand at (2, 5), delete at the right, caption after the expand button.
    EXPECT_EQ(button.GetExpandButton()->getBounds(), juce::Rectangle<int>(2, 5, 30, 30));
    // The button is 200 by 40, so d = 40 - 2 * 5 = 30. The delete button starts at 200 - 36 - 5 =
    // 159 and ends at 189, one pixel lower than the expand button.
    EXPECT_EQ(button.GetDeleteButton()->getBounds(), juce::Rectangle<int>(200 - 36 - 5, 6, 30, 30));
    EXPECT_TRUE(button.GetDeleteButton()->isVisible());
    button.SetDeleteOnHoverOnly(true);
    // Takes effect at once and not at the next mouse move: the mouse is not over the button, so
    // the delete button goes away immediately.
    EXPECT_FALSE(button.GetDeleteButton()->isVisible());

    // A playlist's header gets the expand button, an entry none.
    struct List : PlaylistViewBase
    {
        // A minimal list for testing AddItem. Its overrides report no selected presets and refuse
        // each drag, so JUCE delivers no drops to it.
        List() : PlaylistViewBase("PL") {}
        std::string GetDragDescription() const override { return {}; }
        std::vector<PresetBrowser::PresetRow> GetSelectedPresets() override { return {}; }
        bool isInterestedInDragSource(const SourceDetails&) override { return false; }
        void itemDropped(const SourceDetails&) override {}
    };
    List list;
    list.setBounds(0, 0, 300, 400);
    // The list takes over the button, so it is reached through GetItem from here on. The second
    // argument marks the item as a header (true) or an entry (false).
    list.AddItem(std::make_unique<EditableButton>("My List", false), true);
    list.AddItem(std::make_unique<EditableButton>("Entry", false), false);
    ASSERT_NE(list.GetItem(0)->GetExpandButton(), nullptr);
    EXPECT_EQ(list.GetItem(0)->GetExpandButton()->GetName(), "My List expand");
    // The expand button is a child of the header item itself and not of the list, so it moves and
    // disappears with its row.
    EXPECT_EQ(list.GetItem(0)->GetExpandButton()->getParentComponent(), list.GetItem(0));
    EXPECT_EQ(list.GetItem(1)->GetExpandButton(), nullptr);
}

// Every element name of the builder's table: built by the factory, or waiting for its view.
TEST(WidgetTable, EveryDocumentElementIsBuiltOrListedAsNotYet)
{
    // The check runs from this list to the factory: a new element is covered once its name is
    // added here.
    const std::vector<std::string> documented = {
        "aboutpanel", "activefilterscomponent", "adsrenvelope", "basiccurveeditor", "blurable-component",
        "browsablevelocityeditor", "browser_toolbar_preset", "browsercombobox", "button", "buttoncontrolled",
        "cableinput", "cablemanager", "cableoutput", "circular-bands-view", "circularbutton",
        "circularstatusbar", "combobox", "combobox-custom", "confirmationbutton", "copyblockcomp", "copyicon",
        "cpumeter", "curve-editor", "curve-small-view", "custom-shaped-component", "data_message_textbox",
        "dialog", "dispersion_panel", "distortion-screen", "double_fader", "double_knob", "dravella-wavedrawer",
        "dropcomponentmousegroup", "droppresetcomponent", "dynalist", "editablebutton",
        "editablesmartfilledcomponent", "effect-pedals", "eight-positions-keyboard", "envelopeeditor",
        "envelopemixer", "eq_spectrum", "fader", "feedbacktracer", "file_navigator", "filedroptarget",
        "filteritem", "filterscreen_comb", "filterscreen_multimode", "flex-horizontal", "flex-vertical",
        "glower", "graduation", "highlight_overlay", "highlightcontainer", "highlightmenu", "histogram",
        "hoverable_knob", "icon-button", "icon-buttoncontrolled", "imagevumeter", "joystick", "keyboard",
        "keyboardselector", "knob", "label", "led", "lfoscreen", "liveclock", "liveplaylistcomponent",
        "liveplaylistpanel", "localpresetcombobrowser", "localpresetcombobrowser_controlled", "logger_output",
        "loopablemultisegment", "matrixhighlight", "matrixline", "message-popup", "midiassignmentresultlist",
        "midiassignmentresultlistheader", "modbutton", "modulation-curve", "modulemanager", "msegpresetbrowser",
        "multibandeq", "multisegment", "notecurveeditor", "okcanceldialog", "opengl-smartcomponent",
        "opengl_knob", "opengl_oscilloscope", "oscilloscope", "pack-info-viewer", "param-eq", "param-label",
        "paramtext", "partialselector", "pianoroll", "playlistcomponent", "preset-save-popup", "preset-viewer",
        "presetbrowser", "presetbrowserresultlist", "presetbrowserresultlistheader", "presetloader",
        "presetmultiloader", "progressbar", "project-list", "project-panel", "project-save-popup",
        "purchasablepacksfilter", "rangeselector", "regen-drawing_loopablemultisegment",
        "regen-drawing_multisegment", "resizablecornercomponent", "reverb-screen", "ribbon",
        "sample-missing-popup", "samplebanklist", "samplebrowser", "samplelist", "sampleloader", "samplemarker",
        "sampleviewer", "samplewaveformviewer", "sclist", "search-result-dialog", "shadower",
        "simple_browser_toolbar_preset", "simplefilledcomponent", "smartcomponent", "smartcomponentmousegroup",
        "smartcomponentover", "smartfilledbank", "smartfilledcomponent", "smartfilledicon", "smartfilledtypes",
        "smartfilledwithimage", "smartsearchbar", "smartsearchbarpresetbrowser", "soft-keyboard", "softvumeter",
        "soundstore", "spectrum", "spinner", "stackable_cableinput", "stackable_cableoutput", "statusbar",
        "step-sequencer", "stomp-cable", "stomps", "storeresultlist", "storeresultlistheader",
        "syncedtimeruler", "textbox", "timeruler", "toolbar_midiconfig", "toplevel", "tuto-list",
        "tuto_focus_component", "tuto_text_display", "tuto_title", "tuto_zones_selection", "undosystemdisplay",
        "undosystemdisplaylist", "velocitycurveeditor", "vocalfilter", "voicemodulator", "vumeter",
        "vumeterclip", "vumeterpeak", "waveformdisplay", "webbrowser", "window", "windowresizerbutton",
        "windowresizerbuttoncontrolled", "xyparameterpin", "zoomablecomponent", "zoomruler"};
    // The views still to come; each lands with its own rows and leaves this list.
    const std::set<std::string> notYetBuilt = {};
    const DUI::WidgetFactory& factory = DUI::WidgetFactory::Get();
    for (const std::string& name : documented)
    {
        // The factory is searched by the hash of the name, so the spelling here must match the
        // element name letter for letter.
        const bool built = factory.Find(DUI::WidgetFactory::HashName(name)) != nullptr;
        // Exactly one of the two must hold. A name that is built and also listed fails just like
        // one that is neither, which forces the list to shrink as views are added.
        EXPECT_NE(built, notYetBuilt.count(name) != 0) << name << (built ? " is built: take it off the list"
                                                                         : " is neither built nor listed");
    }
    // Catches a misspelt entry in the waiting list, which the loop above would not notice because
    // it looks at documented names alone.
    for (const std::string& name : notYetBuilt)
        EXPECT_NE(std::find(documented.begin(), documented.end(), name), documented.end()) << name;
}
