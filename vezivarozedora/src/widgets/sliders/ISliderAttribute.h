#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Where the pointer goes at the end of an unbounded drag.
enum DragReleasePos : int32_t
{
    Click = 0,        // back to the mouse-down point
    Middle = 1,       // the centre of the slider
    Value = 2,        // the centre of the value marker
    ClipToBounds = 3, // where the system leaves it
};

// The settings of a slider, read from its element (ISlider::GetISliderAttribute) and copied
// into the slider, whose base it is. A plain copyable record.
struct ISliderAttribute
{
    // 0 vertical, 1 horizontal; other values give empty value bounds.
    int32_t mOrientation = 0;
    // The slider's own value mapping; a copy of the main parameter's without own attributes.
    MappingTools::MappingDescriptor mMapping;
    // Display decimals, coarse and fine; -1 keeps the mapping's (fine: the coarse one).
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -1;
    // The glide back to the default after a drag; -1 none.
    int32_t mAutomaticResetMs = -1;
    // Added to the step index in the value text of a stepped parameter.
    int32_t mDiscreteValueOffset = 0;
    bool mHoverAnimation = false;
    bool mHasOwnMapping = false;
    bool mHasOwnPrecision = false;
    // Ctrl or the right button selects the fine sensitivity.
    bool mFineTune = true;
    // Normalized change per pixel, normal and fine.
    float mSensitivity = 0.004f;
    float mFineSensitivity = 0.00025f;
    // The value follows the pointer one to one along the slider's length.
    bool mFollowMouse = false;
    // The view shows and edits 1 minus the parameter's normalized value.
    bool mReverse = false;
    bool mValueWrap = false;
    bool mUseWheel = false;
    // A wheel event on a stepped parameter moves one step.
    bool mDiscreteWheel = false;
    // Unbounded pointer movement while dragging, the pointer placed back on release.
    bool mUnboundedDrag = true;
    // The component itself moves inside its parent with the value.
    bool mMoveInParent = false;
    // The slider describes its value (tooltip and MIDI-learn description).
    bool mSliderTooltip = true;
    // Value-text template: its first "@" becomes the value text.
    std::string mStandardTooltip;
    int32_t mDragReleasePos = Click;
};
}
