/*
 * Builds an input jack from its XML element: Create reads the parameter and the two special value
 * indices, and the constructor just stores them. The cable manager later matches the jack to a
 * cable by the parameter id.
 */
#include "vezivarozedora/src/widgets/CableInput.h"

#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/WidgetKeywords.h"

#include <climits>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

CableInput::CableInput(const std::string& name, int32_t paramId, int noneIndex, int bypassIndex)
    : SmartComponent(name), mParamId(paramId), mNoneIndex(noneIndex), mBypassIndex(bypassIndex)
{
}

CableInput::~CableInput() = default;

// Reads the element together with its predefined style. Both indices are looked up with -1 as the
// fallback; the manager's input menu offers no removal for a negative none index and no bypass for
// a bypass index of -1.
std::unique_ptr<DeclarativeUI::SmartComponent> CableInput::Create(const DeclarativeUI::WidgetRequest& request)
{
    const auto parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const auto number = [&](const std::string& name) {
        return Utils::GetAttribute<int>(name, request.mElement, style, -1, request.mContext.mNumericConstants, INT_MAX);
    };
    return std::make_unique<CableInput>(request.mComponentName, parameters.mId, number(CableInputKeywords::kNoneIndex),
                                        number(CableInputKeywords::kBypassIndex));
}
}
