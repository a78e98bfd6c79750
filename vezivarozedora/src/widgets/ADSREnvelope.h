#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"
#include "vezivarozedora/src/widgets/IMouseBoundsScrollComp.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A classic delay-attack-decay-sustain-release envelope drawn through five draggable points
// over parameters bound by role ("attack", "decay", ...). Several views may be stacked, one per
// envelope: a status of 0..3 set through "adsrenvelope_status" puts one in front as the
// editable envelope and draws the others dimmed, highlighted or neutral behind it. Point drags
// write the stage times and levels; the points move when the changes come back.
class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public IMouseBoundsScrollComp
{
public:
    enum Slot : int
    {
        kAttack = 0,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttackCurve,
        kDecayCurve,
        kReleaseCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kCurrentPhase,
        kPhasePosition,
        kEditedPoint,
        kSlotCount,
    };
    enum SustainStyle : int
    {
        kSustainNone = 0,
        kSustainImage = 1,
        kSustainLine = 2,
    };

    struct Style
    {
        int mIndex = -1;
        int mSustainStyle = kSustainNone;
        float mSustainSize = 0.0f;
        bool mUsingRates = false;
        bool mLinearTime = true;
        bool mShiftDragEnable = false;
        bool mDrawGlow = true;
        bool mFillBelow = true;
        bool mPrettyAlpha = false;
        bool mBipolar = false;
        float mFakeCurve = 0.0f;
        // Pointer travel for a stage's whole time range; 0: the point follows the pointer.
        float mTimeDragPixels = 0.0f;
        // The envelope laid out inside a margin of half the largest drawn point.
        bool mPointsInside = false;
        // Times drawn against a millisecond scale fitted to the envelope: a point follows the
        // pointer and the scale is drawn behind the shape.
        bool mTimeScale = false;
        juce::Colour mDefaultColour{0x4C6551D0u};
        juce::Colour mHighlightColour{0x0000A8FFu};
    };

    static const std::vector<std::string>& SlotNames();

    // Throws the role binding's error for a title that is not a slot name, and refuses a view
    // without its attack, decay, sustain or release parameter (its drags would write them).
    ADSREnvelope(const std::string& name, const Style& style, DeclarativeUI::IParameterControllerGenerator* generator,
                 DeclarativeUI::ParamListDescription description);
    ~ADSREnvelope() override;

    // "adsrenvelope".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    const AttributeTable& RegisterAttributes() const override;
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    float GetLastPointPosition() override;
    juce::Component* GetItem(int index) override;

    // Evaluates a slot into its pixel value (time length, level height, curve amount, phase);
    // true when it changed.
    bool ComputeValue(int slot);
    // Moves the points a slot places; cascading carries the later points along.
    void PlacePoints(int slot, bool cascade);
    void SetStatus(int status);
    void EmitLastPointPosition();

    bool IsBound(int slot) const { return mRoleIds[static_cast<std::size_t>(slot)] != -1; }
    float GetValue(int slot) const { return mValues[static_cast<std::size_t>(slot)]; }
    DraggablePoint& GetPoint(int i) const { return *mPoints[static_cast<std::size_t>(i)]; }
    juce::Point<int> PointCentre(int i) const;
    int GetStatus() const { return mStatus; }
    float GetSustainWidth() const { return mSustainWidth; }
    int GetReferenceHeight() const { return mReferenceHeight; }
    // The line colour the status (and enablement) gives.
    juce::Colour LineColour() const;
    // The phase marker's centre; false when no marker is drawn.
    bool PhaseMarkerCentre(juce::Point<float>& centre) const;
    juce::Path BuildEnvelopePath() const;

    int mStatus = 3;
    juce::Colour mDefaultColour{0x4C6551D0u};
    juce::Colour mHighlightColour{0x0000A8FFu};
    bool mDrawGlow = true;
    bool mFillBelow = true;
    bool mPrettyAlpha = false;
    float mFakeCurve = 0.0f;
    int mIndex = -1;
    bool mUsingRates = false;
    bool mLinearTime = true;
    int mSustainStyle = kSustainNone;
    float mSustainSize = 0.0f;
    bool mShiftDragEnable = false;
    bool mBipolar = false;
    float mTimeDragPixels = 0.0f;
    bool mPointsInside = false;
    bool mTimeScale = false;
    // Pixels kept clear at each edge (0 unless the points are kept inside).
    int GetMargin() const { return mMargin; }
    // The milliseconds the time stages' width stands for with "time-scale" (0 otherwise), and
    // the step of its drawn lines.
    float GetScaleMs() const { return mScaleMs; }
    float GetScaleStepMs() const;
    // Fits the scale to the envelope's times (only widening it while a point is held); true
    // when it changed. A drag's release keeps the scale the drag was made on.
    bool FitTimeScale(bool growOnly = false);
    // What "time-scale" draws behind the shape: its gridlines, and the labels that fit without
    // covering one another, a dot or the line.
    struct TimeScale
    {
        struct Label
        {
            juce::String mText;
            juce::Rectangle<float> mBounds;
        };
        std::vector<juce::Rectangle<float>> mLines;
        std::vector<Label> mLabels;
        juce::Font mFont;
    };
    TimeScale LayOutTimeScale() const;
    // The point a press at this position (view coordinates) takes: the nearest shown one, the
    // later on a tie (it is drawn on top).
    int PointAt(juce::Point<float> position) const;
    // The hover look goes to the dot a press takes, not to the neighbour drawn over it.
    bool TakesPointer(const DraggablePoint& point, int index, juce::Point<int> local) const override;

private:
    // The width the time stages and the sustain share.
    float TimeSpan() const;
    // The height the levels span.
    float LevelSpan() const;
    float DisplayValue(int slot, float normalized) const;
    float DisplayMax(int slot) const;
    float Normalize(int slot, float display) const;
    float Normalized(int slot);
    void Write(int slot, float value, bool final);
    // The parameters a point's drag writes, for the edit gesture.
    std::vector<int32_t> GestureIds(int index) const;
    float CurveOf(int slot, bool fakeWhenUnbound) const;
    bool UsesTimeScale() const { return mTimeScale && !mUsingRates; }
    float PixelsPerMs() const;
    void PaintTimeScale(juce::Graphics& g) const;
    // The time stages' pixels after the point's own stage, which a drag keeps in view.
    float LaterStagesPixels(int index) const;
    // Re-evaluates the time slots and moves the points after the scale changed.
    void RelayoutTimes();
    void ApplyPointVisibility();

    std::array<float, kSlotCount> mValues{};
    std::array<std::unique_ptr<DraggablePoint>, 5> mPoints;
    int mReferenceHeight = 1;
    bool mHasDelay = false;
    float mSustainWidth = 0.0f;
    int mPreviousCentreX = 0;
    int mMargin = 0;
    // The dragged stage's width fraction at the press (the relative time drag starts there).
    float mPressFraction = 0.0f;
    float mScaleMs = 0.0f;
    // The press's scale, the dragged stage's time then and the time that reaches the view's edge.
    float mPressPixelsPerMs = 0.0f;
    float mPressMs = 0.0f;
    float mPressLimitMs = 0.0f;
    // The point a press took (-1 when none) and its centre's offset from the pressed point's.
    int mDragIndex = -1;
    juce::Point<int> mDragOffset;
    std::vector<int32_t> mGesture;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_double> mSendLastPtPosition;
};
}
