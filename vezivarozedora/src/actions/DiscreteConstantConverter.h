#pragma once

#include "vezivarozedora/src/actions/DiscreteSignalConverter.h"

#include <memory>

namespace Velmora::VeziVarozedOra
{
// A signal converter with a fixed index ("constant"): wiring its output sends the value of
// that row once, so a document can hand a constant to a widget while it is built.
class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    DiscreteConstantConverter(const std::string& actionName, DiscreteType type, std::vector<Value> values,
                              int constant);

    // A negative constant, or one above the number of rows, throws.
    static std::unique_ptr<DiscreteConstantConverter> Create(const rapidxml::xml_node<char>* element,
                                                             const std::string& actionName,
                                                             const XMLReadContext& context);

    bool ConnectOutput(DeclarativeUI::Slots* target, const std::string& slotName) override;
    int GetConstant() const { return mConstant; }

private:
    int mConstant;
};
}
