#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Interchangeable panels in a row of slots ("modulemanager"): the children are the modules, in
// document order; each bound parameter is a slot whose discrete index names the module it
// shows. A module shows in one slot at most; slot j sits at x = j x width / slot count.
// Message thread only.
class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds, int emptyIndex);

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    int GetEmptyIndex() const { return mEmptyIndex; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetModules() const { return mModules; }
    // The module slot n shows (the empty index for none).
    int GetShown(std::size_t slot) const { return slot < mShown.size() ? mShown[slot] : mEmptyIndex; }

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

private:
    int IndexOf(std::size_t slot);
    bool IsNamed(int module);

    int mEmptyIndex = 0;
    float mSlotFraction = 0.5f;
    std::vector<DeclarativeUI::SmartComponent*> mModules;
    std::vector<int> mShown;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mModuleChanged;
};
}
