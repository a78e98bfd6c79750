/*
 * Turns the XML element of an output jack into the component: the attributes are gathered into one
 * struct, and the constructor just stores the target and colour taken from it.
 */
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

CableOutput::JackAttributes CableOutput::ReadJackAttributes(const DeclarativeUI::WidgetRequest& request)
{
    JackAttributes read;
    // Resolved first, because the colour lookup below takes this style as its second source.
    read.mStyle = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                             request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    // No style is passed here, so the target has to come from the element itself.
    read.mTarget = Utils::GetRequiredAttribute(CableOutputKeywords::kOutTarget, request.mElement, nullptr,
                                               request.mContext.mTextConstants, "");
    // Fully transparent black stays in place when the lookup finds no cable colour.
    read.mColour = juce::Colour(0x00000000u);
    if (const Utils::Attribute* a = Utils::FindAttribute(CableOutputKeywords::kCableColor, request.mElement, read.mStyle))
        read.mColour = VColour::GetColourFromAttribute(a, request.mContext);
    return read;
}

std::unique_ptr<DeclarativeUI::SmartComponent> CableOutput::Create(const DeclarativeUI::WidgetRequest& request)
{
    const JackAttributes read = ReadJackAttributes(request);
    return std::make_unique<CableOutput>(request.mComponentName, read.mTarget, read.mColour);
}
}
