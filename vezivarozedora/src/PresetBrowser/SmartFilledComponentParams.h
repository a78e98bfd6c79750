#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/widgets/ButtonIconAttribute.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The attributes of a filter view element, each looked up on the element, then on its
// predefined style. Colours left unset stay transparent white, which the views read as "not
// set". Read once, handed to the view's constructor, then dropped.
struct SmartFilledComponentParams
{
    static constexpr juce::uint32 kUnset = 0x00FFFFFFu;

    int32_t mElemByRow = 0;
    int32_t mMaxRows = 0;
    int32_t mPadding = 0;
    bool mBottomPadding = false;
    juce::Colour mItemActiveColour{kUnset};
    juce::Colour mTextColourActive{kUnset};
    juce::Colour mBorderColourActive{kUnset};
    juce::Colour mTextColourHover{kUnset};
    juce::Colour mItemHoverColour{kUnset};
    juce::Colour mItemDisableColour{kUnset};
    std::string mDefaultSelected;
    int32_t mItemHeight = 0;
    juce::Colour mItemBackgroundColour{kUnset};
    juce::Colour mTitleTextColour{kUnset};
    juce::Colour mTitleTextSelectedColour{kUnset};
    // 0 show, 1 obscure, 2 hide.
    int32_t mNotMatching = 1;
    bool mMultipleSelection = true;
    bool mMultipleSelectionUsingCommand = true;
    bool mEnableIcon = false;
    int32_t mMaxCaptionLength = 0;
    std::string mImageOn;
    std::string mImageOff;
    std::string mImageOnHover;
    std::string mImageOffHover;
    std::string mImageDisable;
    bool mLastElement = false;
    std::string mLastElementName;
    bool mDynamicWidth = false;
    bool mTitleOutside = false;
    std::string mTitleBounds;
    float mTitleFontRatio = 1.0f;
    int32_t mTitleJustification = 36;
    bool mElementResize = false;
    std::string mElementBounds;
    std::string mImagePath;
    // "image-path" as written, before the text constants.
    std::string mImagePathAttribute;
    std::string mImageType = "png";
    bool mSeparator = false;
    juce::Colour mSeparatorColour{kUnset};
    bool mCross = false;
    float mHighlightAlpha = 0.6f;
    bool mHoverPanel = false;
    bool mCloseOnClick = true;
    bool mTitleButton = false;
    bool mAdaptToChildrenWidth = false;
    ButtonIconAttribute mIcon;
    bool mHasIcon = false;

    // Throws the builder's missing-attribute error without "item-h".
    void ReadFromNode(const rapidxml::xml_node<char>* node, XMLReadContext& context);
};
}
