// Scrollable lists of document rows: which rows are collected, selection by click, Ctrl-click,
// Shift-click and the arrow and page keys as a table of steps, the clean buttons, rows added by
// code and the re-stacking of rows that change size or visibility.
#include "vezivarozedora/src/widgets/SCList.h"

#include "ButtonWidgetTestSupport.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// Rows 20 high at y = 20 (i - 1), each with a clean button at its right.
std::string Rows(int count, const std::string& attributes = "active-color=\"FF3366CC\"")
{
    std::string text = "<sclist title=\"L\" x=\"0\" y=\"0\" w=\"200\" h=\"" + std::to_string(20 * count) + "\" " +
                       attributes + ">";
    for (int i = 1; i <= count; ++i)
    {
        const std::string row = "L_Item_" + std::to_string(i);
        text += "<smartcomponent title=\"" + row + "\" x=\"0\" y=\"" + std::to_string(20 * (i - 1)) +
                "\" w=\"200\" h=\"20\" bg-color=\"FF202020\"><button title=\"" + row +
                "_Clean\" x=\"170\" y=\"0\" w=\"30\" h=\"20\" bg-color=\"FF404040\"/></smartcomponent>";
    }
    return text + "</sclist>";
}

struct ListFixture
{
    explicit ListFixture(int count, const std::string& attributes = "active-color=\"FF3366CC\"")
    {
        EXPECT_TRUE(w.Build(Rows(count, attributes))) << w.mBuilder.GetErrorText();
        list = w.Get<SCList>("L");
        w.ShowWindow();
        Watch("SCList_LastActive", "active");
        Watch("SCList_CleanItem", "clean");
        list->SetKeyQuery([this](int code) { return code == held; });
    }
    // A click on row i (from 0) with modifier keys.
    void Click(int row, juce::ModifierKeys mods = {})
    {
        const juce::Point<float> at(60.0f, 20.0f * static_cast<float>(row) + 10.0f);
        // JUCE takes the keyboard part of a mouse event's modifiers from the keys it saw held.
        juce::ModifierKeys::currentModifiers = mods;
        w.Mouse(at, mods);
        w.Mouse(at, mods.withFlags(juce::ModifierKeys::leftButtonModifier));
        w.Mouse(at, mods);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
    void Press(int code)
    {
        held = code;
        pressed = list->keyPressed(juce::KeyPress(code));
        held = 0;
    }
    // The list's name is always "L": the lines keep the index.
    void Watch(const std::string& name, const std::string& label)
    {
        SignalSlotRecord record;
        ASSERT_TRUE(list->GetSignal(name, record));
        ASSERT_EQ(record.mType, e_void_string_int);
        connections.emplace_back(boost::any_cast<SignalOf<e_void_string_int>*>(record.mHandle)->connect(
            0, [this, label](const std::string& list, int index) {
                EXPECT_EQ(list, "L");
                lines.push_back(label + "(" + std::to_string(index) + ")");
            }));
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::set<int> Selected() const
    {
        return std::set<int>(list->GetSelection().begin(), list->GetSelection().end());
    }

    BuiltWidgets w;
    SCList* list = nullptr;
    std::vector<std::string> lines;
    std::vector<boost::signals2::scoped_connection> connections;
    int held = 0;
    bool pressed = false;
};

// The signal log keeps only the index (the list name is always "L").
struct Step
{
    const char* action; // "click i", "ctrl i", "shift i", "up", "down", "pgup", "pgdn", "slot i", "clean i"
    std::set<int> selected;
    int lastActive;
    std::vector<std::string> signals;
};

void RunStep(ListFixture& f, const Step& step)
{
    const std::string action = step.action;
    const std::size_t blank = action.find(' ');
    const std::string verb = action.substr(0, blank);
    const int index = blank == std::string::npos ? 0 : std::stoi(action.substr(blank + 1));
    if (verb == "click")
        f.Click(index);
    else if (verb == "ctrl")
        f.Click(index, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    else if (verb == "shift")
        f.Click(index, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    else if (verb == "clean")
    {
        const juce::Point<float> at(185.0f, 20.0f * static_cast<float>(index) + 10.0f);
        f.w.Click(at);
    }
    else if (verb == "slot")
        BuiltWidgets::Slot<e_void_int>(*f.list, "SCList_UpdateLastActive")(index);
    else if (verb == "up")
        f.Press(juce::KeyPress::upKey);
    else if (verb == "down")
        f.Press(juce::KeyPress::downKey);
    else if (verb == "pgup")
        f.Press(juce::KeyPress::pageUpKey);
    else if (verb == "pgdn")
        f.Press(juce::KeyPress::pageDownKey);
}
}

// Rows are the children L_Item_1, L_Item_2, ... up to the first missing number.
TEST(SCList, CollectsNumberedRowsUpToTheFirstGap)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui info\n");
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<sclist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"90\">"
                        "<smartcomponent title=\"L_Item_1\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
                        "<smartcomponent title=\"L_Item_2\" x=\"0\" y=\"20\" w=\"100\" h=\"20\"/>"
                        "<smartcomponent title=\"L_Item_4\" x=\"0\" y=\"40\" w=\"100\" h=\"20\"/>"
                        "</sclist>"))
        << w.mBuilder.GetErrorText();
    auto* list = w.Get<SCList>("L");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRows().size(), 2u);
    EXPECT_EQ(list->GetRows()[1].mWidget->GetName(), "L_Item_2");
    EXPECT_EQ(list->GetVisibleRows(), 2);
    EXPECT_FALSE(list->IsHighlighting());
    // The lookup that ends the rows is the widgets' child lookup, which logs its miss.
    EXPECT_EQ(log.Count("gui", CLog::kInfo, "Child L_Item_3 not found for component L - recursive search : 0"), 1);
}

// Selection steps on ten rows, one table per list setting.
TEST(SCList, SelectionByClicksAndKeys)
{
    struct Table
    {
        const char* attributes;
        std::vector<Step> steps;
    };
    const Table tables[] = {
        {"active-color=\"FF3366CC\"",
         {
             {"click 2", {2}, 2, {"active(2)"}},
             {"shift 5", {2, 3, 4, 5}, 2, {"active(2)"}},
             {"click 7", {7}, 7, {"active(7)"}},
             {"ctrl 3", {3, 7}, 3, {"active(3)"}},
             {"ctrl 3", {7}, 7, {"active(7)"}},
             {"ctrl 7", {}, -1, {}},
             {"down", {0}, 0, {"active(0)"}},
             {"up", {0}, 0, {"active(0)"}},
             {"pgdn", {1}, 1, {"active(1)"}},
             {"slot 4", {4}, 4, {"active(4)"}},
             {"pgup", {3}, 3, {"active(3)"}},
             {"slot 42", {9}, 9, {"active(9)"}},
             {"down", {9}, 9, {"active(9)"}},
             {"shift 7", {7, 8, 9}, 9, {"active(9)"}},
             {"clean 4", {7, 8, 9}, 9, {"clean(4)"}},
         }},
        // One row at most; the only one cannot be dropped.
        {"allow-multiple-selection=\"0\" allow-empty-selection=\"0\"",
         {
             {"click 1", {1}, 1, {"active(1)"}},
             {"ctrl 4", {4}, 4, {"active(4)"}},
             {"shift 6", {6}, 6, {"active(6)"}},
         }},
        {"allow-empty-selection=\"0\"",
         {
             {"click 1", {1}, 1, {"active(1)"}},
             {"ctrl 1", {1}, 1, {}},
             {"ctrl 2", {1, 2}, 2, {"active(2)"}},
             {"ctrl 1", {2}, 2, {"active(2)"}},
         }},
        // In selection order: Ctrl adds without moving the anchor.
        {"multi-select-order=\"1\"",
         {
             {"click 1", {1}, 1, {"active(1)"}},
             {"ctrl 4", {1, 4}, 1, {"active(1)"}},
             {"ctrl 4", {1}, 1, {"active(1)"}},
         }},
    };
    for (const Table& table : tables)
    {
        SCOPED_TRACE(table.attributes);
        ListFixture f(10, table.attributes);
        for (const Step& step : table.steps)
        {
            SCOPED_TRACE(step.action);
            RunStep(f, step);
            EXPECT_EQ(f.Selected(), step.selected);
            EXPECT_EQ(f.list->GetLastActive(), step.lastActive);
            EXPECT_EQ(f.Take(), step.signals);
        }
    }
}

// Selected rows take the active colour and get their own back.
TEST(SCList, HighlightAndKeysNotHeld)
{
    ListFixture f(4);
    ASSERT_TRUE(f.list->IsHighlighting());
    const auto background = [&](int row) { return f.list->GetRows()[static_cast<std::size_t>(row)].mWidget->GetBackgroundColour(); };
    f.Click(1);
    f.Click(2, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(background(1), juce::Colour(0xFF3366CCu));
    EXPECT_EQ(background(2), juce::Colour(0xFF3366CCu));
    EXPECT_EQ(background(0), juce::Colour(0xFF202020u));
    f.Click(3);
    EXPECT_EQ(background(1), juce::Colour(0xFF202020u));
    EXPECT_EQ(background(3), juce::Colour(0xFF3366CCu));
    // A key event whose key is not held any more does nothing.
    f.held = 0;
    EXPECT_FALSE(f.list->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(f.list->GetLastActive(), 3);
}

// Rows added by code stack under the last one; with fit-on-child-resize the list follows their
// heights, a grown row pushes the ones below, a hidden row leaves no gap.
TEST(SCList, AddedRowsAndRestacking)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<sclist title=\"L\" x=\"0\" y=\"0\" w=\"150\" h=\"10\" fit-on-child-resize=\"1\"/>"));
    auto* list = w.Get<SCList>("L");
    list->AddRow(nullptr);
    std::vector<SmartComponent*> rows;
    for (int i = 0; i < 3; ++i)
    {
        auto* row = new SmartComponent("R" + std::to_string(i));
        row->setSize(50, 20 + 10 * i);
        list->AddRow(row);
        rows.push_back(row);
    }
    EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(0, 20, 150, 30));
    EXPECT_EQ(rows[2]->getY(), 50);
    EXPECT_EQ(list->getHeight(), 90);
    rows[0]->setSize(150, 40);
    EXPECT_EQ(rows[1]->getY(), 40);
    EXPECT_EQ(rows[2]->getY(), 70);
    EXPECT_EQ(list->getHeight(), 110);
    rows[1]->setVisible(false);
    rows[1]->setVisible(false);
    rows[1]->setSize(150, 31);
    EXPECT_EQ(rows[2]->getY(), 40);
    EXPECT_EQ(list->getHeight(), 80);
    EXPECT_EQ(list->GetVisibleRows(), 2);
    list->ReorganizeToFit(7);
    EXPECT_EQ(list->getHeight(), 0);
    list->ClearRows();
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_EQ(list->getNumChildComponents(), 0);
}
