#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/actions/DiscreteSignalConverter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A discrete converter ("discrete_param_converter") whose index is the discrete index of a
// bound parameter ("param"), or of a pair ("param", "param2") for int_int tables: it emits the
// row of the current value once the GUI is loaded and on every change of the parameter (unless
// "signal_on_param_changed" is 0). Its slots "SetParamValue" (index) and "SetParamValue_<i>"
// set the parameters through their controllers, so the change takes the ordinary road (undo,
// host automation). Types int and string without rows take one row per discrete value.
// Message thread only.
class DiscreteParamConverter : public DeclarativeUI::IViewControlled, public DiscreteSignalConverter
{
public:
    // Checks every parameter is discrete with as many values as there are rows; CException
    // otherwise.
    DiscreteParamConverter(DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, const std::string& actionName, DiscreteType type,
                           std::vector<Value> values, bool signalOnParamChanged);

    static std::unique_ptr<DiscreteParamConverter> Create(rapidxml::xml_node<char>* element,
                                                          const std::string& actionName, XMLReadContext& context,
                                                          DeclarativeUI::IParameterControllerGenerator* generator);

    // clamp(int(n * value), 0, n - 1) in single precision; 0 for fewer than one value.
    static int DiscreteIndex(int count, float value);

    void SetParamIndex(int index);
    void ConvertAndSignalParam();

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;

private:
    int IndexOf(std::size_t position);

    bool mSignalOnParamChanged;
};
}
