// The copy block widget: its labels, the menu of the other blocks, the copy signals inside one
// named undo step, an already open step left alone,
// and the attributes read from a document.
#include "ButtonWidgetTestSupport.h"
#include "FakeUndoSystem.h"

#include "vezivarozedora/src/widgets/CopyBlockComponent.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// Looks up a named signal on the widget and attaches a callback to it. The returned
// scoped_connection disconnects when it is destroyed, so a caller has to keep it in a variable for
// as long as the callback should fire.
template <DUI::SignalType K, typename Call>
boost::signals2::scoped_connection Connect(DUI::SmartComponent& widget, const std::string& name, Call&& call)
{
    DUI::SignalSlotRecord record;
    EXPECT_TRUE(widget.GetSignal(name, record)) << name;
    EXPECT_EQ(record.mType, K) << name;
    // The cast asks for the exact pointer type and throws boost::bad_any_cast on a mismatch. The
    // expectations above do not stop the function, so with a wrong K the type message comes first
    // and then the exception.
    return boost::any_cast<DUI::SignalOf<K>*>(record.mHandle)->connect(0, std::forward<Call>(call));
}

// Reduces a menu to pairs of item ID and text so that whole menus compare with one EXPECT_EQ.
// Every item visited is also checked to be enabled and unticked.
std::vector<std::pair<int, std::string>> MenuItems(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, std::string>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        EXPECT_TRUE(item.isEnabled);
        EXPECT_FALSE(item.isTicked);
        items.emplace_back(item.itemID, item.text.toStdString());
    }
    return items;
}

}

TEST(CopyBlock, LabelsAreLettersOrTheFirstDigit)
{
    const CopyBlockComponent letters("C", "Lane", 1, 30, true, nullptr);
    const CopyBlockComponent digits("D", "Lane", 1, 30, false, nullptr);
    // 1 to 26 map to A to Z; numbers past either end give "0" instead of a character outside the
    // alphabet.
    const std::vector<std::pair<int, std::string>> cases = {{1, "A"}, {2, "B"}, {26, "Z"}, {27, "0"}, {0, "0"}, {-3, "0"}};
    for (const auto& [block, label] : cases)
        EXPECT_EQ(letters.GetLabel(block), label) << block;
    EXPECT_EQ(digits.GetLabel(1), "1");
    EXPECT_EQ(digits.GetLabel(9), "9");
    // A label is a single character, so 12 keeps only its leading digit.
    EXPECT_EQ(digits.GetLabel(12), "1");
}

TEST(CopyBlock, TheMenuListsEveryOtherBlock)
{
    // Item IDs are the 1-based block numbers, not menu positions: leaving out block 2 gives 1, 3,
    // 4.
    CopyBlockComponent copy("C", "Step", 2, 4, false, nullptr);
    EXPECT_EQ(MenuItems(copy.BuildMenu()), (std::vector<std::pair<int, std::string>>{
                                               {1, "Copy to Step 1"}, {3, "Copy to Step 3"}, {4, "Copy to Step 4"}}));
    // Outside the blocks: all are listed; one block only: nothing.
    CopyBlockComponent outside("O", "Step", 7, 2, true, nullptr);
    EXPECT_EQ(MenuItems(outside.BuildMenu()),
              (std::vector<std::pair<int, std::string>>{{1, "Copy to Step A"}, {2, "Copy to Step B"}}));
    CopyBlockComponent single("S", "Step", 1, 1, false, nullptr);
    EXPECT_EQ(single.BuildMenu().getNumItems(), 0);
}

TEST(CopyBlock, ACopyIsOneNamedUndoStep)
{
    SolvaneTest::UndoPresetManager presets;
    CopyBlockComponent copy("C", "<b>", 1, 4, false, &presets);
    // Moves the widget from block 1 to block 3, so ID 3 drops out of the menu and block 1 becomes
    // a valid target.
    BuiltWidgets::Slot<DUI::e_void_int>(copy, "SetIndex")(3);
    EXPECT_EQ(MenuItems(copy.BuildMenu()).size(), 3u);
    for (const auto& [id, text] : MenuItems(copy.BuildMenu()))
        EXPECT_NE(id, 3) << text;

    // The connected action makes two changes; both belong to the copy's step.
    std::vector<std::pair<int, int>> copies;
    std::vector<std::string> order;
    auto perform = Connect<DUI::e_void_int_int>(copy, "PerformCopyPaste", [&](int from, int to) {
        copies.emplace_back(from, to);
        order.push_back("copy");
        // The step has to be open before the signal goes out, otherwise changes made by the slot
        // would fall outside it.
        EXPECT_TRUE(presets.mUndo.IsTransactionOpen());
        for (int i = 0; i < 2; ++i)
            presets.mUndo.PushLambda([] { return true; }, [] { return true; }, "change");
    });
    auto clicked = Connect<DUI::e_void_void>(copy, "CopyItemClickedVoid", [&] { order.push_back("clicked"); });

    // 0 is what a JUCE popup menu reports when it is dismissed without a choice, so nothing may be
    // emitted.
    copy.PerformCopy(0);
    EXPECT_TRUE(copies.empty());
    copy.PerformCopy(1);
    // The signal carries 0-based blocks: own block 3 and target 1 arrive as 2 and 0, while the
    // step's name below keeps the 1-based labels.
    EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(order, (std::vector<std::string>{"copy", "clicked"}));
    EXPECT_FALSE(presets.mUndo.IsTransactionOpen());
    // Both changes went into the one named step (the history merges a transaction's changes).
    EXPECT_EQ(presets.mUndo.mLog, (std::vector<std::string>{"begin Copy <b> 3 into <b> 1", "push change",
                                                            "push change", "end"}));
}

TEST(CopyBlock, AnOpenStepKeepsItsNameAndStaysOpenAndAThrowingSlotClosesTheCopysStep)
{
    SolvaneTest::UndoPresetManager presets;
    CopyBlockComponent copy("C", "Voice", 2, 3, true, &presets);
    presets.mUndo.BeginTransaction("outer", false);
    // Drops the outer begin, so whatever the log holds next was written by PerformCopy.
    presets.mUndo.mLog.clear();
    copy.PerformCopy(3);
    EXPECT_TRUE(presets.mUndo.mLog.empty());
    EXPECT_TRUE(presets.mUndo.IsTransactionOpen());
    presets.mUndo.EndTransaction(false);
    presets.mUndo.mLog.clear();

    // The exception travels through the signal and out of PerformCopy, yet the step must still be
    // ended, or later changes would join it.
    auto perform = Connect<DUI::e_void_int_int>(copy, "PerformCopyPaste", [](int, int) { throw std::runtime_error("x"); });
    EXPECT_THROW(copy.PerformCopy(1), std::runtime_error);
    EXPECT_EQ(presets.mUndo.mLog, (std::vector<std::string>{"begin Copy Voice B into Voice A", "end"}));
    EXPECT_FALSE(presets.mUndo.IsTransactionOpen());

    // Without an undo system the signals still go.
    CopyBlockComponent bare("B", "Voice", 1, 2, false, nullptr);
    // Counts the calls, because the expectations inside the slot would pass unnoticed if it never
    // ran.
    int emitted = 0;
    auto connection = Connect<DUI::e_void_int_int>(bare, "PerformCopyPaste", [&](int from, int to) {
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 1);
        ++emitted;
    });
    bare.PerformCopy(2);
    EXPECT_EQ(emitted, 1);
}

TEST(CopyBlock, TheDocumentGivesItsAttributes)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<copyblockcomp title=\"CB\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" index=\"2\" nb-blocks=\"5\" "
                        "block-name=\"Lane\" use-letters=\"1\"/>"))
        << w.mBuilder.GetErrorText();
    auto* copy = w.Get<CopyBlockComponent>("CB");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIndex(), 2);
    EXPECT_EQ(copy->GetNbBlocks(), 5);
    EXPECT_EQ(copy->GetBlockName(), "Lane");
    EXPECT_TRUE(copy->UsesLetters());
    EXPECT_EQ(MenuItems(copy->BuildMenu()).front().second, "Copy to Lane A");

    for (const char* missing : {"index", "nb-blocks", "block-name"})
    {
        BuiltWidgets m;
        std::string attributes = " index=\"1\" nb-blocks=\"2\" block-name=\"Lane\"";
        // The leading space ties the match to the start of an attribute name and is erased along
        // with it.
        const std::string key = std::string(" ") + missing + "=\"";
        const std::size_t at = attributes.find(key);
        // Cuts from that space through the closing quote. For "index" the key starts at 0 and is 8
        // long, the closing quote is at 9, so 10 characters go.
        attributes.erase(at, attributes.find('"', at + key.size()) + 1 - at);
        EXPECT_FALSE(m.Build("<copyblockcomp title=\"CB\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"" + attributes + "/>"));
        // The message must name the attribute that was cut, so a build failing for another reason
        // does not pass.
        EXPECT_NE(m.mBuilder.GetErrorText().find(std::string("Attribute (") + missing + ") required not defined"),
                  std::string::npos)
            << m.mBuilder.GetErrorText();
    }
}
