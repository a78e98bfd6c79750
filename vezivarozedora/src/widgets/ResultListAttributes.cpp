/*
 * Builds a result list's look in one pass from an XML element, with a predefined style as second
 * source. The element names its style, the style is looked up once, and three small lambdas then
 * hand element, style and the matching constants table to the lookup helpers. Colours, sizes and
 * the base font are required; title font, padding, icon and title display have defaults.
 */
#include "vezivarozedora/src/widgets/ResultListAttributes.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <limits>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

ResultListAttributes ResultListAttributes::Read(const Node* node, const std::string& name, XMLReadContext& context)
{
    // The style's name can only come from the element itself, so this first lookup passes null as
    // the style.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    constexpr float kBig = std::numeric_limits<float>::max();
    const auto colour = [&](const char* attribute)
    { return VColour::GetColourAttribute(attribute, node, style, context, name); };
    const auto text = [&](const char* attribute)
    { return Utils::GetRequiredAttribute(attribute, node, style, context.mTextConstants, name); };
    const auto number = [&](const char* attribute)
    { return Utils::GetRequiredAttribute<float>(attribute, node, style, context.mNumericConstants, name, kBig); };

    // In the order of the table, so the first missing one is the one reported.
    ResultListAttributes record;
    record.mTitleColour = colour("title-color");
    record.mHeaderColour = colour("header-color");
    record.mBarColour = colour("bar-color");
    record.mFont = text("font");
    // The default is the font read just above, so "font" has to be read before "font-title".
    record.mFontTitle = Utils::GetAttribute("font-title", node, style, record.mFont, context.mTextConstants);
    record.mFontSizeTitle = number("fontsize-title");
    record.mFontSize = number("fontsize");
    record.mScrollbarWidth = number("scrollbar-width");
    record.mRowHeight = number("row-height");
    record.mBgHoverColour = colour("bg-hover-color");
    record.mBgActiveColour = colour("bg-active-color");
    record.mTextHoverColour = colour("text-hover-color");
    record.mTextActiveColour = colour("text-active-color");
    record.mTextGreyColour = colour("text-color-grey");
    // ResultListHeader takes this as a fraction of its width: 0.05 on a header 800 wide gives 40
    // on each side.
    record.mPaddingX = Utils::GetAttribute<float>("padding-x", node, style, 0.0f, context.mNumericConstants, kBig);
    record.mNonClickableIcon = Utils::GetAttribute("non-clickable-icon", node, style, "", context.mTextConstants);
    record.mDisplayTitle = Utils::GetAttribute<bool>("display-title", node, style, true, context.mNumericConstants, true);
    return record;
}
}
