/*
 * Builds the settings of a keyboard selector in one pass over an XML node, with a predefined style
 * resolved first and handed to each lookup alongside that node. The number of keys and the four
 * base key colours have no fallback here, while the other settings do. Several fallbacks are taken
 * from settings read a few lines earlier, so the order of the reads matters.
 */
#include "vezivarozedora/src/widgets/KeyboardSelectorAttributes.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

KeyboardSelectorAttributes KeyboardSelectorAttributes::Read(const Node* node, const std::string& name,
                                                            XMLReadContext& context)
{
    // The style's own name is looked up on the node alone, with null in the style's place, because
    // no style is known yet.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto flag = [&](const char* attribute, bool fallback)
    { return Utils::GetAttribute<bool>(attribute, node, style, fallback, numbers, true); };
    const auto colourOr = [&](const char* attribute, juce::Colour fallback)
    { return VColour::GetColourAttributeOr(attribute, node, style, fallback, context); };

    // Starts from the struct's defaults, some of which serve below as fallbacks.
    KeyboardSelectorAttributes a;
    a.mNbKeys = Utils::GetRequiredAttribute<int>("nb-keys", node, style, numbers, name, 255);
    a.mFirstKey = Utils::GetAttribute<int>("first-key", node, style, 0, numbers, 127);
    a.mBlackHeight = Utils::GetAttribute<float>("black-height", node, style, 0.5f, numbers, 1.0f);
    a.mBlackWidth = Utils::GetAttribute<float>("black-width", node, style, 0.7f, numbers, 1.0f);
    a.mBlackHReduc = Utils::GetAttribute<int>("black-h-reduc", node, style, 1, numbers, 255);
    a.mFillBlackNotes = flag("fill-black-notes", true);
    a.mBlackActiveContour = flag("black-active-contour", true);
    a.mWhiteInactive = VColour::GetColourAttribute("white-inactive", node, style, context, name);
    a.mWhiteActive = VColour::GetColourAttribute("white-active", node, style, context, name);
    a.mBlackInactive = VColour::GetColourAttribute("black-inactive", node, style, context, name);
    a.mBlackActive = VColour::GetColourAttribute("black-active", node, style, context, name);
    // A pressed key without its own colour gets a blend, the fraction being the share of the
    // active colour. With opaque channels of 200 inactive and 100 active, 0.7 gives about 130 and
    // 0.3 about 170. The base colours must already be read.
    a.mWhitePressedActive = colourOr("white-pressed-active", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.7f));
    a.mWhitePressedInactive = colourOr("white-pressed-inactive", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.3f));
    a.mBlackPressedActive = colourOr("black-pressed-active", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.7f));
    a.mBlackPressedInactive = colourOr("black-pressed-inactive", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.3f));
    // The root fallbacks are crossed: inactive borrows the active white, and active the inactive
    // white.
    a.mRootInactive = colourOr("root-inactive", a.mWhiteActive);
    a.mRootActive = colourOr("root-active", a.mWhiteInactive);
    a.mCBorderColour = colourOr("c-border-color", a.mCBorderColour);
    a.mFadingColour = colourOr("fading-color", a.mFadingColour);
    // Falls back on the fading colour just read, so setting that one alone colours the bars too.
    a.mFadingBarColour = colourOr("fading-bar-color", a.mFadingColour);
    a.mIsRealKbd = flag("is-real-kbd", false);
    // Follows the real keyboard flag unless set, so that flag has to be read first.
    a.mDontDisplayIfAllRangeAvailable = flag("dontDisplayIfAllRangeAvailable", a.mIsRealKbd);
    a.mSelectorMouseInteraction = flag("selector-mouse-interaction", true);
    a.mConstantSpacedNotes = flag("constant-spaced-notes", false);
    return a;
}
}
