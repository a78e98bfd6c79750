#include "vezivarozedora/src/widgets/CableOutput.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/WidgetKeywords.h"

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

CableOutput::CableOutput(const std::string& name, const std::string& outTarget, juce::Colour cableColour)
    : SmartComponent(name), mOutTarget(outTarget), mCableColour(cableColour)
{
}

CableOutput::~CableOutput() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> CableOutput::Create(const DeclarativeUI::WidgetRequest& request)
{
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const std::string target = Utils::GetRequiredAttribute(CableOutputKeywords::kOutTarget, request.mElement, nullptr,
                                                           request.mContext.mTextConstants, "");
    juce::Colour colour(0x00000000u);
    if (const Utils::Attribute* a = Utils::FindAttribute(CableOutputKeywords::kCableColor, request.mElement, style))
        colour = VColour::GetColourFromAttribute(a, request.mContext);
    return std::make_unique<CableOutput>(request.mComponentName, target, colour);
}
}
