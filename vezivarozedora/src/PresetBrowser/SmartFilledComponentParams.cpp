/*
 * Turns one XML element into a filled settings record for the filter views. The element's own
 * style is resolved first, and small local readers, one per value kind, then share that style, the
 * node and the context's constant tables, so a field is mostly one line naming its attribute and
 * its target. Most readers take the field's current value as fallback, which makes the
 * initialisers in the struct the real defaults. Malformed or missing required input leaves by
 * exception, with the fields read so far already changed.
 */
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponentParams.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <cfloat>
#include <climits>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

// Meant for a freshly constructed record: on a reused one, most attributes absent from the new
// element would keep the values of the previous read.
void SmartFilledComponentParams::ReadFromNode(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    // The style name is looked up with a null style, because no style is known until this call
    // returns.
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const std::string tag = xml_tools::NameOf(node);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, node, style); };
    // Reads through double, which holds any int32_t fallback exactly, then truncates toward zero:
    // "7.9" gives 7 and "-7.9" gives -7.
    const auto integer = [&](const char* name, int32_t fallback) {
        const double value =
            Utils::GetAttribute<double>(name, node, style, static_cast<double>(fallback), context.mNumericConstants, DBL_MAX);
        return static_cast<int32_t>(value);
    };
    const auto number = [&](const char* name, float fallback) {
        return Utils::GetAttribute<float>(name, node, style, fallback, context.mNumericConstants, FLT_MAX);
    };
    // Unlike the boolean reader below, this takes a number and ignores the field's current value:
    // 0.5 is true, 0 and -1 are false, and an absent attribute resets the field to false.
    const auto flag = [&](const char* name) {
        return Utils::GetAttribute<double>(name, node, style, 0.0, context.mNumericConstants, DBL_MAX) > 0.0;
    };
    const auto boolean = [&](const char* name, bool fallback) {
        const auto* a = find(name);
        return a != nullptr ? xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants) : fallback;
    };
    // An absent attribute leaves the target untouched, so the unset marker survives for the views
    // to test.
    const auto colour = [&](const char* name, juce::Colour& target) {
        if (const auto* a = find(name))
            target = VColour::GetColourFromAttribute(a, context);
    };
    const auto text = [&](const char* name, std::string& target) {
        target = Utils::GetAttribute(name, node, style, target, context.mTextConstants);
    };

    mElemByRow = integer("elem-by-row", mElemByRow);
    mMaxRows = integer("max-rows", mMaxRows);
    mPadding = integer("padding", mPadding);
    mBottomPadding = boolean("bottom-padding", mBottomPadding);
    colour("item-active-color", mItemActiveColour);
    colour("text-color-active", mTextColourActive);
    colour("border-color-active", mBorderColourActive);
    colour("text-color-hover", mTextColourHover);
    colour("item-hover-color", mItemHoverColour);
    colour("item-disable-color", mItemDisableColour);
    text("default-selected", mDefaultSelected);
    // Presence is tested separately because the numeric reader would return its fallback 0, the
    // same as a written "0". A value on the style satisfies the check too.
    if (find("item-h") == nullptr)
        VELMORA_THROW("Attribute (item-h) required not defined");
    mItemHeight = integer("item-h", 0);
    colour("item-bg-color", mItemBackgroundColour);
    colour("title-text-color", mTitleTextColour);
    colour("title-text-selected-color", mTitleTextSelectedColour);
    // The match is exact and case-sensitive; any other word keeps the current mode, 1 by default,
    // without an error.
    if (const auto* a = find("not-matching"))
    {
        const std::string mode = xml_tools::AttributeValue(a);
        if (mode == "show")
            mNotMatching = 0;
        else if (mode == "obscure")
            mNotMatching = 1;
        else if (mode == "hide")
            mNotMatching = 2;
    }
    mMultipleSelection = boolean("multiple-selection", mMultipleSelection);
    mMultipleSelectionUsingCommand = boolean("multiple-selection-using-command", mMultipleSelectionUsingCommand);
    mEnableIcon = boolean("enable-icon", mEnableIcon);
    if (const auto* a = find("nb-char-before-ellipsize"))
    {
        // std::stoi throws different types for text without a number and for a value beyond int;
        // both become the builder's error, naming the element and the raw text.
        try
        {
            mMaxCaptionLength = std::stoi(xml_tools::AttributeValue(a));
        }
        catch (const std::exception&)
        {
            VELMORA_THROW(tag + ": nb-char-before-ellipsize is not a number: " + xml_tools::AttributeValue(a));
        }
    }
    text("item-bg-img-on", mImageOn);
    text("item-bg-img-off", mImageOff);
    text("item-bg-img-on-hover", mImageOnHover);
    text("item-bg-img-off-hover", mImageOffHover);
    text("item-bg-img-disable", mImageDisable);
    mLastElement = flag("last-element");
    // Tests presence, not the flag: with last-element at 0 the name is still read while
    // mLastElement stays false.
    if (find("last-element") != nullptr)
        text("last-element-name", mLastElementName);
    mDynamicWidth = boolean("dynamic-width", mDynamicWidth);
    mTitleOutside = boolean("display-title-out-of-element", mTitleOutside);
    text("title-bounds", mTitleBounds);
    mTitleFontRatio = number("title-fontsize-ratio", mTitleFontRatio);
    // The raw attribute value is used here, so text constants must be substituted before the
    // justification is parsed.
    if (const auto* a = find("title-justification"))
        mTitleJustification = VDrawable::GetJustificationFromAttribute(
            Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants), tag);
    mElementResize = boolean("element-resize", mElementResize);
    text("element-bounds", mElementBounds);
    if (const auto* a = find("image-path"))
        mImagePathAttribute = xml_tools::AttributeValue(a);
    text("image-path", mImagePath);
    text("image-type", mImageType);
    mSeparator = flag("separator");
    colour("separator-color", mSeparatorColour);
    mCross = flag("cross");
    mHighlightAlpha = number("highlight-alpha", mHighlightAlpha);
    mHoverPanel = boolean("hover-panel", mHoverPanel);
    mCloseOnClick = boolean("close-on-click", mCloseOnClick);
    mTitleButton = boolean("is-title-button", mTitleButton);
    mAdaptToChildrenWidth = boolean("adapt-to-children-width", mAdaptToChildrenWidth);
    mIcon = Button::GetIconAttribute(node, context);
    // The reader marks every record as having an icon; only an element that names one has.
    mHasIcon = find("icon-text") != nullptr || find("icon-font") != nullptr;
}
}
