#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "basictools/math/mapping/RoundToDisplayPrecision.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The arithmetic of slider gestures, apart from any component: how many normalized units one
// pixel is worth, how a dragged value is bounded, how a value snaps to a parameter's steps or
// display precision, and the steps of the reset glide and the hover fade. All values are
// normalized (0..1) unless named plain.
class SliderDragEngine
{
public:
    // GetMouseSensitivity's answer when a feature does not override the sensitivity; its
    // negation asks for the usual sensitivity with the direction turned round.
    static constexpr float kNoSensitivityOverride = 1000.0f;
    static constexpr int kHoverIntervalMs = 20;
    static constexpr float kHoverStep = 0.16f;
    static constexpr int kResetStepMs = 10;
    static constexpr float kWheelPixelsPerUnit = 20.0f;

    struct SensitivityQuery
    {
        float mOverride = kNoSensitivityOverride;
        bool mFollowMouse = false;
        // The slider's length along its axis, in pixels.
        float mLength = 0.0f;
        bool mFineTune = true;
        // Ctrl or the right button held.
        bool mFineHeld = false;
        float mSensitivity = 0.004f;
        float mFineSensitivity = 0.00025f;
        bool mDiscrete = false;
        // The parameter's number of steps (0 for a continuous one).
        int mSteps = 0;
    };
    // Normalized change per pixel of drag.
    static float EffectiveSensitivity(const SensitivityQuery& query);

    // The distance along the axis from the anchor, positive to the right and upwards.
    static float DragDistance(bool horizontal, float position, float anchor);

    struct Bounded
    {
        float mValue = 0.0f;
        bool mReanchor = false;
        bool mNotANumber = false;
    };
    // Wraps into [0, 1) when wrap is set, else clamps to [0, 1] (NaN becomes 0). An unbounded
    // drag pushed against a bound asks for a new anchor, so moving back acts at once.
    static Bounded BoundDraggedValue(float value, bool reanchor, bool wrap, bool unbounded, float distance);

    // The step index of a view value on a parameter of steps values (steps > 0), and the
    // normalized value of that step.
    static int StepIndex(float value, int steps);
    static float StepValue(int index, int steps);
    // One wheel notch on a stepped parameter: 1 / (steps - 1); none for a single step.
    static float WheelStep(int steps);

    // A plain value kept at the mapping's display precision: at the fine precision when fine is
    // set, else at the coarse one plus the remainder the drag began with. False when the
    // formatted text could not be read back: the value is then left as it was and the reason
    // is in error. Nothing is thrown: the callers are mouse handlers.
    static bool RoundPlainValue(const MappingTools::MappingDescriptor& mapping, float plain, bool fine,
                                float remainder, float& rounded, std::string& error,
                                MappingTools::ReadBackFunction readBack = &MappingTools::ReadBackAtPrecision);
    // The digits below the coarse precision (RoundToDisplayPrecision); 0 with the reason in
    // error when a text could not be read back.
    static float FineRemainder(const MappingTools::MappingDescriptor& mapping, float plain, std::string& error,
                               MappingTools::ReadBackFunction readBack = &MappingTools::ReadBackAtPrecision);

    // The reset glide: the number of steps for a duration, the value of the step with stepsLeft
    // steps left, and the delay before the next step.
    static int ResetSteps(int durationMs);
    static float ResetStepValue(float target, float release, int stepsLeft, int steps);
    static int ResetNextInterval(int durationMs, int stepsLeft);

    // One hover tick: the new amount; stop is set when the fade has gone past its end.
    static float HoverStep(float amount, bool towardsHovered, bool& stop);
};
}
