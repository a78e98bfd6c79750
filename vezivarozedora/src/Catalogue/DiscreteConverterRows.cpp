/*
 * Builds a discrete converter from its GUI element and joins it to the rest of the editor. The
 * element's name picks one of three classes, held through their common DiscreteSignalConverter
 * type so that one piece of wiring code serves them all. The input is wired before the output, and
 * both ends are looked up through the builder, so the components or listeners they name must be
 * known to it by then. An incomplete attribute pair, an unknown end or a refused connection
 * throws.
 */
#include "vezivarozedora/src/Catalogue/DiscreteConverterRows.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/DiscreteConstantConverter.h"
#include "vezivarozedora/src/actions/DiscreteParamConverter.h"
#include "vezivarozedora/src/actions/DiscreteSignalConverter.h"

#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
std::unique_ptr<ISmartComponentListener> CreateDiscreteConverter(const ActionRequest& request)
{
    UIBuilder::Node* element = request.mElement;
    const std::string& actionName = request.mActionName;
    UIBuilder& builder = request.mBuilder;
    XMLReadContext& context = builder.mContext;
    std::unique_ptr<DiscreteSignalConverter> converter;
    // The choice goes by the element's own name, not by the request's element name. A name other
    // than these two falls through to the plain signal converter.
    if (xml_tools::IsNamed(element, "discrete_constant_converter"))
        converter = DiscreteConstantConverter::Create(element, actionName, context);
    else if (xml_tools::IsNamed(element, "discrete_param_converter"))
        converter = DiscreteParamConverter::Create(element, actionName, context, &builder);
    else
    {
        // Both are filled by the call below; kString is just the value handed in at the start.
        DiscreteSignalConverter::DiscreteType type = DiscreteSignalConverter::kString;
        std::vector<DiscreteSignalConverter::Value> values;
        DiscreteSignalConverter::GetTypeAndChildrenInfo(element, actionName, context, type, values);
        converter = std::make_unique<DiscreteSignalConverter>(actionName, type, std::move(values));
    }

    const auto& texts = context.mTextConstants;
    const auto* src = element->first_attribute("src");
    const auto* signal = element->first_attribute("signal");
    // The two attributes come together or not at all. With neither, both tests are true and
    // nothing is wired; with one, they differ and this throws.
    if ((src == nullptr) != (signal == nullptr))
        VELMORA_THROW("[discrete converter] can't have attribute src without attribute signal.");
    if (src != nullptr)
    {
        // Constants are substituted before the lookup, so a document can give the source by a text
        // constant.
        const std::string source = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(src), texts);
        const std::string signalName = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(signal), texts);
        Signals* signals = builder.FindSignalSource(source);
        if (signals == nullptr)
            VELMORA_THROW("Connector src (" + source + ") not found on component or listener");
        if (!converter->ConnectInput(signals, signalName))
            VELMORA_THROW("Cannot connect signal " + signalName + " from component  (" + source +
                          ") to discrete converter (" + actionName + ")");
    }

    const auto* dest = element->first_attribute("dest");
    const auto* slot = element->first_attribute("slot");
    if ((dest == nullptr) != (slot == nullptr))
        VELMORA_THROW("[discrete converter] can't have attribute dest without attribute slot.");
    // An element without "dest" and "slot" is valid: the converter is returned with no output
    // wired here.
    if (dest != nullptr)
    {
        const std::string destination = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(dest), texts);
        const std::string slotName = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(slot), texts);
        Slots* target = builder.FindSlotTarget(destination);
        if (target == nullptr)
            VELMORA_THROW("Connector dest (" + destination + ") not found on component or listener");
        if (!converter->ConnectOutput(target, slotName))
            VELMORA_THROW("Cannot connect discrete converter (" + actionName + ") to slot " + slotName +
                          " for component (" + destination + ")");
    }
    return converter;
}
}
