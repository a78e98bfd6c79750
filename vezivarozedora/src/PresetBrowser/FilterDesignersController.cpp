/*
 * Reads how many presets each sound designer has, then uses those counts to filter and order the
 * list. RebuildValueList loads the counts before it hands over to the base class, so that
 * ArrangeValues works with fresh numbers.
 */
#include "vezivarozedora/src/PresetBrowser/FilterDesignersController.h"

#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
int CollectCounts(void* context, int columnCount, char** values, char** /*names*/)
{
    // A count that is null or does not parse becomes 0, which keeps that designer below the
    // minimum.
    if (columnCount == 2 && values[0] != nullptr)
        static_cast<std::vector<std::pair<std::string, int32_t>>*>(context)->emplace_back(
            values[0], values[1] ? SqlText::ParseWhole<int32_t>(values[1]).value_or(0) : 0);
    return 0;
}
}

void FilterDesignersController::RebuildValueList(const std::string& query, const SqlValues& values)
{
    mDesignerCounts.clear();
    if (Database* database = GetDatabase())
        database->Execute("SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi ON "
                          "pi.sound_designer = sd.key_id GROUP BY sd.name ORDER BY count(pi.key_id) DESC;",
                          SqlValues{}, CollectCounts, &mDesignerCounts);
    SmartFilledController::RebuildValueList(query, values);
}

// With counts A 20 and B 9, the values "All", "A", "B" become "A", "All": B is too small for the
// first loop and, being a known designer, is passed over by the second.
void FilterDesignersController::ArrangeValues(std::vector<std::string>& values)
{
    std::vector<std::string> arranged;
    for (const auto& [designer, count] : mDesignerCounts)
        if (count >= kMinimumPresets && std::find(values.begin(), values.end(), designer) != values.end())
            arranged.push_back(designer);
    for (const std::string& value : values)
        if (std::none_of(mDesignerCounts.begin(), mDesignerCounts.end(),
                         [&](const auto& entry) { return entry.first == value; }))
            arranged.push_back(value);
    values = std::move(arranged);
}
}
