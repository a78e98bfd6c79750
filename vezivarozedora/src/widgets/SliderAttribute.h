#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The settings of an older slider ("knob", "fader" and their double forms), read from its
// element by Slider::GetSliderAttribute and copied into the slider. A plain copyable record.
struct SliderAttribute
{
    // Slider::Style.
    int32_t mStyle = 0;
    // Bar thickness as a fraction of the slider's width (vertical) or height (horizontal).
    float mInnerWidth = 1.0f;
    // Sideways slant of a vertical thumb over its travel, at the load-time height.
    int32_t mShiftPx = 0;
    bool mReverse = false;
    bool mCircular = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    bool mUnboundedDrag = true;
    bool mShowGhost = false;
    // The strip, thumb or bar image; empty for none.
    std::string mImage;
    // Frames of the strip; 0 or 1 for a single image.
    int32_t mImageNb = 0;
    // An own display range replaces the parameter's.
    bool mHasMapping = false;
    std::string mMappingName = "linear";
    float mMappingMin = 0.0f;
    float mMappingMax = 1.0f;
    // -1: not given.
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -1;
    bool mHasPrecision = false;
    bool mHasFinePrecision = false;
    // The glide back to the default after a release; -1 none.
    int32_t mAutomaticResetMs = -1;
    // Thumb size at the load-time height; 0: a press never jumps.
    int32_t mFaderCursorSize = 0;
    int32_t mDiscreteValueOffset = 0;
    // Where bars start, as a fraction of the length (from the top for vertical bars).
    float mOrigin = 0.0f;
    // Thumb overtravel at the ends, at the load-time height.
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;
};
}
