#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
// The icon of a button: characters of an icon font drawn beside, above or instead of the
// text. Read in pixels; inside a built button the size and rectangle are fractions of its
// width (x, w, size) and height (y, h).
struct ButtonIconAttribute
{
    bool mHasIcon = false;
    std::string mIconText;
    std::string mIconFontName;
    juce::Font mIconFont;
    float mIconSize = 0.0f;
    float mIconX = 0.0f;
    float mIconY = 0.0f;
    float mIconW = 0.0f;
    float mIconH = 0.0f;
    float mMarginBefore = -1.0f;
    float mMarginAfter = -1.0f;
    bool mVertical = false;
    bool mTextBeforeIcon = false;
    bool mMarginsAreFractions = true;
    bool mAutomaticLayout = true;
    float mRotation = 0.0f; // radians
};
}
