#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The local preset combo box whose target block follows a discrete parameter
// ("localpresetcombobrowser_controlled"): target = the parameter's step less the offset, at
// least 0. Message thread only.
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser, public DeclarativeUI::IViewControlled
{
public:
    LocalPresetComboboxBrowserControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                         int32_t paramId, int offset);
    ~LocalPresetComboboxBrowserControlled() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateViewFromModel(int32_t paramId) override;
    int GetTargetIdOffset() const { return mOffset; }

private:
    int mOffset;
};
}
