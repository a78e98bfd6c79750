/*
 * Gives a view typed access to its attributes. The constructor resolves the predefined style once,
 * and each getter then passes the element, that style and the context's constants to the shared
 * lookup helpers. The element, the style and the context are held without ownership, so they must
 * outlive this object.
 */
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <cfloat>
#include <climits>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

// The style's own name is looked up with a null style, since none is known yet. The initialiser
// uses the context parameter because mContext is declared last and so is bound last.
SliderViewAttributes::SliderViewAttributes(const Node* element, XMLReadContext& context)
    : mElement(element),
      mStyle(Utils::GetPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                       context.mPredefinedStyles, context.mTextConstants)),
      mContext(context)
{
}

bool SliderViewAttributes::Has(const std::string& name) const
{
    // An attribute found only in the predefined style also counts as present.
    return Utils::FindAttribute(name, mElement, mStyle) != nullptr;
}

float SliderViewAttributes::Float(const std::string& name, float defaultValue) const
{
    return Utils::GetAttribute<float>(name, mElement, mStyle, defaultValue, mContext.mNumericConstants, FLT_MAX);
}

int SliderViewAttributes::Int(const std::string& name, int defaultValue) const
{
    return Utils::GetAttribute<int>(name, mElement, mStyle, defaultValue, mContext.mNumericConstants, INT_MAX);
}

bool SliderViewAttributes::Bool(const std::string& name, bool defaultValue) const
{
    return Utils::GetAttribute<bool>(name, mElement, mStyle, defaultValue, mContext.mNumericConstants, true);
}

juce::Colour SliderViewAttributes::Colour(const std::string& name, juce::Colour defaultValue) const
{
    return VColour::GetColourAttributeOr(name, mElement, mStyle, defaultValue, mContext);
}

std::string SliderViewAttributes::Text(const std::string& name, const std::string& defaultValue) const
{
    return Utils::GetAttribute(name, mElement, mStyle, defaultValue, mContext.mTextConstants);
}
}
