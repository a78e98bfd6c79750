#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The sound designers filter: designers with at least kMinimumPresets presets in the whole
// database, the busiest first.
class FilterDesignersController : public SmartFilledController
{
public:
    static constexpr int32_t kMinimumPresets = 15;

    void RebuildValueList(const std::string& query, const SqlValues& values) override;
    // Listed designers by their number of presets, then values that are no designer ("All").
    void ArrangeValues(std::vector<std::string>& values) override;
    const std::vector<std::pair<std::string, int32_t>>& GetDesignerCounts() const { return mDesignerCounts; }

private:
    std::vector<std::pair<std::string, int32_t>> mDesignerCounts;
};
}
