/*
 * Reads the look of the stage buttons from XML and applies it to a button. ReadAttributes has to
 * run first, or the defaults in the struct are what ApplyColours and ScaledHeight use.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveItemAttributes.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <climits>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace LiveUtils = DeclarativeUI::UIBuilderUtils;

void PlaylistLiveItemAttributes::ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    const auto* style = LiveUtils::FindPredefinedStyle(LiveUtils::FindAttribute("predefined-style", node, nullptr),
                                                       context.mPredefinedStyles, context.mTextConstants);
    // A colour found neither on the element nor in its style leaves the target as it was.
    const auto colour = [&](const char* name, juce::Colour& target) {
        if (const auto* a = LiveUtils::FindAttribute(name, node, style))
            target = VColour::GetColourFromAttribute(a, context);
    };
    colour("item-text-color-active", mTextColourActive);
    colour("item-text-color-inactive", mTextColourInactive);
    colour("item-bg-color-active", mBackgroundColourActive);
    colour("item-hover-color", mHoverColour);
    // The present value goes in as the default, so a missing item-height keeps 60 and a missing
    // text position keeps 0.
    mItemHeight = LiveUtils::GetAttribute<int>("item-height", node, style, mItemHeight, context.mNumericConstants, INT_MAX);
    mTextX = LiveUtils::GetAttribute<int>("item-text-x-pos", node, style, mTextX, context.mNumericConstants, INT_MAX);
}

// The fraction is dropped: a height of 45 at scale 1.25 is 56.25 and gives 56. Stacking whole
// heights keeps the buttons edge to edge.
int PlaylistLiveItemAttributes::ScaledHeight(float scale) const
{
    return static_cast<int>(scale * static_cast<float>(mItemHeight));
}

void PlaylistLiveItemAttributes::ApplyColours(Button& button) const
{
    button.SetTextColourOn(mTextColourActive);
    button.SetTextColourOff(mTextColourInactive);
    button.SetBackgroundColourOn(mBackgroundColourActive);
    // A transparent hover colour would hide the button under the mouse: hover stays off then.
    if (mHoverColour.getAlpha() != 0)
        button.GetHoverColour() = mHoverColour;
    button.SetJustification(juce::Justification::centredLeft);
}
}
