#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"
#include "vezivarozedora/src/widgets/IMouseBoundsScrollComp.h"
#include "vezivarozedora/src/widgets/RandomnessMarker.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The base of the editors that show a curve through a variable number of points: a local copy
// of the points (X as a fraction of the width, Y 0..1, random spreads, a curvature per
// segment), one DraggablePoint per point, a bending handle per segment and, when shown, a
// randomness marker per point; adding, moving, removing and bending, the cached curve path and
// its painting. Everything that touches the model is left to the derived class.
class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent,
                                  public DraggablePoint::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    // The handle that bends one segment: dragged up or down it changes the segment's tension.
    class BendableSegment : public DeclarativeUI::SmartComponent
    {
    public:
        BendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor, int index);
        ~BendableSegment() override;

        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void mouseDoubleClick(const juce::MouseEvent& e) override;
        void PaintBackground(juce::Graphics& g) override;

        float GetTension() const { return mTension; }
        void SetTension(float tension) { mTension = tension; }
        int GetIndex() const { return mIndex; }

    protected:
        IMultiPointEnvelopeEditor* mEditor;
        int mIndex;
        float mTension = 0.0f;
        int mLastDragY = 0;
    };

    // Observers of point changes; not owned.
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void PointAdded(int) {}
        // Asked before a removal; false refuses it.
        virtual bool CanRemovePoint(int) { return true; }
        virtual void PointPositionChanged(DraggablePoint&, int) {}
    };

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // Model access.
    virtual int GetNbPoints() = 0;
    virtual float GetPointXValue(int i) = 0;
    virtual float GetPointYValue(int i) = 0;
    virtual float GetSegmentCurveValue(int i) = 0;
    virtual float GetPointRandomXValue(int) { return 0.0f; }
    virtual float GetPointRandomYValue(int) { return 0.0f; }
    // Pixels and values; precedingPoint is the point before the one being placed.
    virtual float PixelToX(int px, int precedingPoint) = 0;
    virtual float PixelToY(int py) = 0;
    virtual int XToPixel(int i) = 0;
    virtual int YToPixel(int i) = 0;
    virtual void WritePointToModel(int i) = 0;
    virtual void WriteNbPointsToModel() = 0;
    virtual void WriteCurveToModel(int i) = 0;
    virtual void WritePointRandomToModel(int) {}
    virtual void WriteAddedPointIndex(int) {}
    virtual void WriteRemovedPointIndex(int) {}
    virtual void NotifyPointAdded(int i);
    virtual void NotifyPointRemoved(int i);
    virtual bool CanRemoveLastPoint(int, bool) { return false; }

    // A point at pixel (px, py) between its neighbours; the split segment's left part takes
    // leftCurve and the new right part rightCurve. The new index, -1 when the editor is full.
    virtual int InsertPoint(int px, int py, float leftCurve, float rightCurve, bool notify);
    // Never below the minimum count, never point 0 nor a protected last point; every
    // listener is asked first.
    virtual void RemovePoint(int i, bool notify);
    // Point i to pixel (px, py), kept between its neighbours; shift moves the following points
    // by the same X delta (unconstrained last point only).
    virtual void MovePoint(int px, int py, int i, bool writeToModel, bool shift);
    // Rebuilds every point, handle and marker from the model.
    virtual void RebuildPoints(bool writeLastPoint);
    virtual void SetBipolar(bool bipolar);
    // The base attributes and the point look of an element (and its predefined style).
    virtual void GetEnvelopeAttributes(const rapidxml::xml_node<char>* element, XMLReadContext& context);
    // The model's count changed: insert or remove points to match.
    virtual void SetNbPoints(int n);
    virtual void SelectPoint(int i, bool writeEdited);
    virtual std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int i);
    virtual int ClampPointX(int i, int px, bool moveFollowing);
    virtual int SnapY(int, int py) { return py; }
    virtual void UpdateCurveFromTension(int i);
    virtual void UpdatePointPosition(int i);
    virtual void UpdateCurvePath();
    virtual void PointValueChanged(int i);
    // Writes points, curves and random amounts from point i to the last.
    virtual void WriteAllFrom(int i);

    void UpdateSegment(int i);
    void UpdateSegmentsFrom(int i);
    void UpdatePointsFrom(int i);
    // The segment under pixel x: -1 left of point 0, the last index at or right of the last point.
    int GetSegmentIndexAt(int px) const;
    void SetPointsEditable(bool editable);
    void PaintCurve(juce::Graphics& g);
    // The cached path cut to [left, right] for painting a part of a long curve.
    juce::Path ClipPathToRange(float left, float right) const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

    // DraggablePoint::Owner.
    void PointDragged(DraggablePoint& point, int i, juce::Point<int> pos, const juce::MouseEvent& e) override;
    void PointReleased(DraggablePoint& point, int i, juce::Point<int> pos, const juce::MouseEvent& e) override;
    void PointPressed(DraggablePoint& point, int i, juce::Point<int> pos, const juce::MouseEvent& e) override;
    void PointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void PointEntered(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void PointExited(DraggablePoint& point, int i, const juce::MouseEvent& e) override;

    // IMouseBoundsScrollComp.
    juce::Component* GetItem(int i) override;

    // Sizes, with the render scale times "widgets-scale".
    float GetScale() const;
    int GetPointSize() const;
    juce::Point<int> GetPointCentre(int i) const;
    // Left and right ends of the X axis in pixels: the editor's edges, or half a point inside
    // them when the end points are drawn whole.
    int GetXAxisLeft() const;
    int GetXAxisRight() const;
    // Clamped to [-mMaxTension, mMaxTension].
    float GetSegmentTension(int i) const;
    // Counts the repaints the curve path asked for (a changed curve).
    int GetCurveRepaintCount() const { return mCurveRepaints; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    // The fill's alpha byte: 0 at or below 0, 255 at or above 1.
    juce::uint8 GetFillAlphaByte() const;

    int mNbPoints = 0;
    std::vector<float> mXValues;
    std::vector<float> mYValues;
    std::vector<float> mRandomXValues;
    std::vector<float> mRandomYValues;
    std::vector<float> mCurveValues;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    std::vector<std::unique_ptr<RandomnessMarker>> mRandomMarkers;
    std::vector<EnvelopeListener*> mListeners;
    int mSelectedPoint = 0;
    int mStickyPoint = 0;
    int mDraggedPoint = -1;
    int mMinPoints = 2;
    int mMaxPoints = 2;
    float mMaxTension = 10.0f;
    juce::Colour mSegmentColour{0xFFFFFFFFu};
    juce::Colour mBipolarLineColour{0xFFFFFFFFu};
    float mSegmentThickness = 3.0f;
    float mWidgetsScale = 1.0f;
    float mFillAlpha = 0.3f;
    float mVerticalZoom = 1.0f;
    int mReferenceHeight = 0;
    juce::Path mCurvePath;
    bool mConstrainedLastPoint = true;
    bool mPointsInside = false;
    bool mDrawAlpha = true;
    bool mPrettyAlpha = false;
    bool mDrawGlow = true;
    bool mFillBottom = true;
    bool mBipolar = false;
    bool mSetValueOnMouseUp = false;
    bool mEditable = true;
    bool mShowRandomMarkers = false;
    bool mBendableSegments = true;
    bool mRemovePending = false;

protected:
    // Sizes the value vectors to the maximum count (at least 1).
    void SetMaxPoints(int maxPoints);
    float ZoomY(float y) const;
    float Baseline() const;

private:
    void AppendPoint();
    void AppendMarker();
    void AppendSegment();
    void ClearChildren();

    int mCurveRepaints = 0;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mPointMovedSignal;
};
}
