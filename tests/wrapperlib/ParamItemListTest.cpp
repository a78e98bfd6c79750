/*
 * Checks how item lists with automatic values are joined, and that a list with explicit values is
 * refused.
 */
#include "wrapperlib/src/Params/ParamItemList.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Velmora::CException;
using Velmora::WrapperLib::ParamItemList;

namespace
{
// Numbers the items from 0, so each value equals its item's position; AddItem leaves the list in
// automatic mode.
ParamItemList MakeList(const std::vector<std::string>& texts)
{
    ParamItemList list;
    int32_t value = 0;
    for (const std::string& text : texts)
        list.AddItem(text, value++);
    return list;
}
}

TEST(ParamItemList, AppendShiftsTheOtherListsValues)
{
    ParamItemList list = MakeList({"Saw", "Square"});
    const ParamItemList other = MakeList({"Noise", "Sine", "Triangle"});
    list.Append(other);

    EXPECT_EQ(list.GetItemTexts(), (std::vector<std::string>{"Saw", "Square", "Noise", "Sine", "Triangle"}));
    // The appended values 0, 1, 2 move up by the two items already there and become 2, 3, 4.
    EXPECT_EQ(list.GetProcessorValues(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.GetItemText(4), "Triangle");
    EXPECT_EQ(list.GetItemText(5), "");

    // Here the source grows while it is read, so Append has to fix the count of 5 first; the last
    // value becomes 4 + 5 = 9.
    list.Append(list); // a list appended to itself doubles
    EXPECT_EQ(list.GetItemCount(), 10u);
    EXPECT_EQ(list.GetProcessorValues().back(), 9);
}

TEST(ParamItemList, AppendRefusesExplicitValuesOnEitherSide)
{
    for (const bool explicitHere : {true, false})
    {
        ParamItemList list = MakeList({"A"});
        ParamItemList other = MakeList({"B"});
        (explicitHere ? list : other).SetAutomaticValues(false);
        try
        {
            list.Append(other);
            ADD_FAILURE() << "append accepted explicit values";
        }
        catch (const CException& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Can't use item_list with processor_value attributes when it's not the only node.", 0),
                      0u);
        }
        // The refusal comes before anything is added, so a caller that catches the exception still
        // has its list as it was.
        EXPECT_EQ(list.GetItemCount(), 1u);
    }
    EXPECT_EQ(ParamItemList::Empty().GetItemCount(), 0u);
    EXPECT_TRUE(ParamItemList::Empty().HasAutomaticValues());
}
