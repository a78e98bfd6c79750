/*
 * Sends one fixed row of a converter table as soon as its output is wired. Create reads the type
 * and rows through the base class, then the index, which it checks against the row count.
 * ConnectOutput connects first and converts afterwards, because a value emitted before the
 * connection would miss the new target.
 */
#include "vezivarozedora/src/actions/DiscreteConstantConverter.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <utility>

namespace Velmora::VeziVarozedOra
{
DiscreteConstantConverter::DiscreteConstantConverter(const std::string& actionName, DiscreteType type,
                                                     std::vector<Value> values, int constant)
    : DiscreteSignalConverter(actionName, type, std::move(values)), mConstant(constant)
{
}

std::unique_ptr<DiscreteConstantConverter> DiscreteConstantConverter::Create(const rapidxml::xml_node<char>* element,
                                                                             const std::string& actionName,
                                                                             const XMLReadContext& context)
{
    DiscreteType type = kString;
    std::vector<Value> values;
    GetTypeAndChildrenInfo(element, actionName, context, type, values);
    // The number of rows is accepted: it emits nothing.
    const int constant = DeclarativeUI::UIBuilderUtils::GetRequiredAttribute<int>(
        "constant", element, nullptr, context.mNumericConstants, "", static_cast<int>(values.size()));
    if (constant < 0)
        VELMORA_THROW(actionName + ": attribute " + "constant" + " must be positive.");
    return std::make_unique<DiscreteConstantConverter>(actionName, type, std::move(values), constant);
}

bool DiscreteConstantConverter::ConnectOutput(DeclarativeUI::Slots* target, const std::string& slotName)
{
    const bool connected = DiscreteSignalConverter::ConnectOutput(target, slotName);
    // Runs whatever the connection returned, and again for each further target. With type string
    // and no rows, constant 0 passes the check and Convert sends the text "0".
    Convert(mConstant);
    return connected;
}
}
