#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A read-only text of one parameter ("paramtext"): its value text with unit, or a data
// parameter's bytes as text, drawn by the widget's drawable. Message thread only.
class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     int32_t paramId);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateViewFromModel(int32_t paramId) override;
};
}
