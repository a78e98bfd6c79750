#pragma once

#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The reduced preset strip ("simple_browser_toolbar_preset"): its Preset button opens a filter
// menu (every preset, one bank or one type) instead of a list of presets, and with
// "inline-delete" offers to delete the displayed preset there. The filter chosen last is ticked
// when the menu opens again. Message thread only.
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    static constexpr int kFilterAll = 1;
    static constexpr int kFilterFirstBank = 2;
    static constexpr int kFilterDeleteCurrent = -1;
    // What the list shows: every preset, one bank, one type.
    static constexpr int kModeAll = 0;
    static constexpr int kModeBank = 1;
    static constexpr int kModeType = 2;
    static constexpr int kMenuColumns = 5;

    using BrowserToolbarPreset::BrowserToolbarPreset;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void ShowPresetMenu() override;
    // The filter menu as it opens now: "ALL", the banks from id 2, then the types.
    PresetMenuItem BuildFilterMenu();
    void ApplyFilterMenuResult(int result);
    int GetFilterMode() const { return mFilterMode; }
    const std::vector<std::string>& GetFilterBanks() const { return mFilterBanks; }
    const std::vector<std::string>& GetFilterTypes() const { return mFilterTypes; }

private:
    int mFilterMode = kModeAll;
    std::vector<std::string> mFilterBanks;
    std::vector<std::string> mFilterTypes;
};
}
