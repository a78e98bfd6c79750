#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "param-label": one parameter as a whole number on an integer range, a blank and a unit
// ("12 st"). The range may run downwards. Message thread only.
class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamLabel(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
               std::string unit, int minimum, int maximum);

    // Errors (a missing "min-val" or "max-val") are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The shown text of a normalized value: truncated towards zero.
    static std::string TextFor(float normalized, int minimum, int maximum, const std::string& unit);

    void UpdateViewFromModel(int32_t paramId) override;

    int32_t GetParamIndex() const { return mParamIndex; }
    const std::string& GetUnit() const { return mUnit; }
    int GetMinimum() const { return mMinimum; }
    int GetMaximum() const { return mMaximum; }

private:
    int32_t mParamIndex;
    std::string mUnit;
    int mMinimum;
    int mMaximum;
};
}
