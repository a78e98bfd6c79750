/*
 * Builds the toolbar's filter menu and turns the picked entry into a filter by one bank, by one
 * type or by neither. BuildFilterMenu stores the names it lists, and the entry ids are positions
 * in those stored lists. ApplyFilterMenuResult must therefore decode a result against the lists of
 * the same menu, before another build replaces them. ShowPresetMenu ties the two together and
 * keeps the preset button toggled on until the result arrives.
 */
#include "vezivarozedora/src/PresetBrowser/SimpleBrowserToolbarPreset.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/widgets/Button.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Every bank, factory and user.
constexpr int kFilterMenuAllPacks = 2;
// Presets of every mode.
constexpr int kFilterMenuAnyMode = 2;

// Takes the first value in the container's own order, or an empty string when nothing is selected;
// further selected values are ignored.
std::string FirstSelectedFilterValue(const SmartFilledController& filter)
{
    const auto& selected = filter.GetSelectedValues();
    return selected.empty() ? std::string() : *selected.begin();
}
}

std::unique_ptr<DeclarativeUI::SmartComponent> SimpleBrowserToolbarPreset::Create(const DeclarativeUI::WidgetRequest& request)
{
    auto toolbar = std::make_unique<SimpleBrowserToolbarPreset>(
        request.mComponentName, request.mBuilder.GetPresetManager(), std::string(), request.mBuilder.GetSlotIndex());
    toolbar->ReadAttributes(request);
    return toolbar;
}

PresetMenuItem SimpleBrowserToolbarPreset::BuildFilterMenu()
{
    PresetBrowserController& controller = Controller();
    mFilterBanks = controller.GetPackNames(kFilterMenuAllPacks);
    mFilterTypes = controller.GetTypesOfPack(kFilterMenuAnyMode, std::string(), kFilterMenuAllPacks, Preset::InstrumentTable::kNoInstrumentId);
    const std::string bank = FirstSelectedFilterValue(controller.GetPacksController());
    const std::string type = FirstSelectedFilterValue(controller.GetTypesController());
    // Type ids continue where the bank ids end: with 3 banks, the last bank is kFilterFirstBank +
    // 2 and the first type is kFilterFirstBank + 3.
    const int banks = static_cast<int>(mFilterBanks.size());

    PresetMenuItem menu = PresetMenuItem::SubMenu();
    menu.mChildren.push_back(PresetMenuItem::Item(
        "ALL", kFilterAll, mFilterMode == kModeAll || (mFilterBanks.empty() && mFilterTypes.empty())));
    menu.mChildren.push_back(PresetMenuItem::Separator());
    PresetMenuItem bankMenu = PresetMenuItem::SubMenu("Banks");
    for (int i = 0; i < banks; ++i)
    {
        const std::string& name = mFilterBanks[static_cast<std::size_t>(i)];
        // The mode is compared as well as the name, so entries are never flagged in both submenus
        // at once.
        bankMenu.mChildren.push_back(PresetMenuItem::Item(name, kFilterFirstBank + i, mFilterMode == kModeBank && name == bank));
    }
    menu.mChildren.push_back(std::move(bankMenu));
    PresetMenuItem typeMenu = PresetMenuItem::SubMenu("Types");
    for (std::size_t j = 0; j < mFilterTypes.size(); ++j)
    {
        const std::string& name = mFilterTypes[j];
        typeMenu.mChildren.push_back(PresetMenuItem::Item(name, kFilterFirstBank + banks + static_cast<int>(j),
                                                          mFilterMode == kModeType && name == type));
    }
    menu.mChildren.push_back(std::move(typeMenu));
    if (IsInlineDelete())
    {
        menu.mChildren.push_back(PresetMenuItem::Item("Delete current", kFilterDeleteCurrent));
        menu.mChildren.push_back(PresetMenuItem::Separator());
    }
    return menu;
}

void SimpleBrowserToolbarPreset::ApplyFilterMenuResult(int result)
{
    // Result 0 leaves filter and mode untouched.
    if (result == 0)
        return;
    if (result == kFilterDeleteCurrent)
        return DeleteDisplayedPreset();
    PresetBrowserController& controller = Controller();
    const int banks = static_cast<int>(mFilterBanks.size());
    const int types = static_cast<int>(mFilterTypes.size());
    // Both lists start empty, so picking a bank clears the type filter, picking a type clears the
    // bank filter, and "ALL" clears both.
    std::vector<std::string> bank, type;
    int mode = kModeAll;
    // With 3 banks and 2 types, offsets 0 to 2 from kFilterFirstBank are banks and 3 to 4 are
    // types; any other id except kFilterAll returns without a change.
    if (result >= kFilterFirstBank && result < kFilterFirstBank + banks)
    {
        bank.push_back(mFilterBanks[static_cast<std::size_t>(result - kFilterFirstBank)]);
        mode = kModeBank;
    }
    else if (result >= kFilterFirstBank + banks && result < kFilterFirstBank + banks + types)
    {
        type.push_back(mFilterTypes[static_cast<std::size_t>(result - kFilterFirstBank - banks)]);
        mode = kModeType;
    }
    else if (result != kFilterAll)
        return;
    // Both filters and the mode are set before the one refresh at the end, so it works on the
    // complete new choice.
    controller.GetPacksController().SetSelectedValues(bank, false);
    controller.GetTypesController().SetSelectedValues(type, false);
    mFilterMode = mode;
    controller.RefreshResults(true, true);
}

void SimpleBrowserToolbarPreset::ShowPresetMenu()
{
    const PresetMenuItem menu = BuildFilterMenu();
    Button* button = GetPresetButton();
    if (button != nullptr)
        button->SetToggleState(true);
    // The callback looks the button up again instead of keeping the pointer from above, and
    // releases it for every result, 0 included. It captures this, so the toolbar must still exist
    // when it runs.
    ShowMenu(menu, button, [this](int result) {
        if (Button* shown = GetPresetButton())
            shown->SetToggleState(false);
        ApplyFilterMenuResult(result);
    }, kMenuColumns);
}
}
