// The factory bank as the BROWSE page lists it, scanned from the bundle as the plug-in scans it:
// the types view offers the table's types, and each type or sub-type chosen lists as many presets
// as the table gives it, the result header counting them so.

#include "common/TempDir.h"
#include "tools/factory-bank/FactoryTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#if defined(SOLVANE_FACTORY_TABLE) && defined(SOLVANE_FACTORY_PRESETS)
namespace
{
using namespace Velmora::VeziVarozedOra::PresetBrowser;

// A std::map iterates in ascending key order, so the result is already sorted and compares
// directly with what Listed returns.
std::vector<std::string> Keys(const std::map<std::string, int>& counts)
{
    std::vector<std::string> keys;
    for (const auto& [key, count] : counts)
        keys.push_back(key);
    return keys;
}

// Works on its own copy: drops the "All" entry, which no table row supplies, and sorts the rest.
// Duplicates stay, so a type offered twice fails the comparison.
std::vector<std::string> Listed(std::vector<std::string> values)
{
    values.erase(std::remove(values.begin(), values.end(), std::string("All")), values.end());
    std::sort(values.begin(), values.end());
    return values;
}
}

TEST(FactoryBankBrowsing, EachTypeAndSubtypeListsAsManyPresetsAsTheTableGivesIt)
{
    const std::vector<FactoryEntry> table = ReadFactoryTable(SOLVANE_FACTORY_TABLE);
    std::map<std::string, int> perType;
    std::map<std::string, int> perSubtype;
    for (const FactoryEntry& entry : table)
    {
        ++perType[entry.mType];
        // An entry without a sub-type counts towards its type only.
        if (!entry.mSubtype.empty())
            ++perSubtype[entry.mSubtype];
    }
    // Declared before the browser, so it is destroyed after it.
    SolvaneTest::TempDir temp;
    PresetBrowserController browser((temp.Path() / "db.db3").string(), std::vector<std::string>{"Solvane"});
    browser.SetFactoryPresetsRoot(SOLVANE_FACTORY_PRESETS);
    browser.InitFilterControllers(false);
    browser.RefreshResults(true, false);
    ASSERT_EQ(browser.GetModel().GetRows().size(), table.size()) << "every factory preset is listed";
    EXPECT_EQ(Listed(browser.GetTypesController().GetValues()), Keys(perType));

    // Selects one value, refreshes and counts the rows. The selection is cleared afterwards so
    // that a type does not narrow the later sub-type counts; the rows themselves stay filtered
    // until the next refresh.
    const auto listedFor = [&](SmartFilledController& filter, const std::string& value) {
        filter.SetSelectedValues({value}, false);
        browser.RefreshResults(true, false);
        const int rows = static_cast<int>(browser.GetModel().GetRows().size());
        filter.SetSelectedValues({}, false);
        return rows;
    };
    for (const auto& [type, count] : perType)
    {
        const int rows = listedFor(browser.GetTypesController(), type);
        EXPECT_EQ(rows, count) << type;
        // One row must read "1 preset", while 12 must read "12 presets".
        EXPECT_EQ(PresetBrowserResultListHeader::MakeCountText(0, rows),
                  std::to_string(count) + (count == 1 ? " preset" : " presets"))
            << type;
    }
    // Sub-types are counted by name alone: one used 3 times under one type and 2 under another
    // expects 5 rows, as no type is selected here.
    for (const auto& [subtype, count] : perSubtype)
        EXPECT_EQ(listedFor(browser.GetSubtypesController(), subtype), count) << subtype;
}
#endif
