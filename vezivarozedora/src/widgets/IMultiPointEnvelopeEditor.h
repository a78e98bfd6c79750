#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The base of the editors that show a curve through a variable number of points: a local copy
// of the points (X as a fraction of the width, Y as a level 0..1, a curve value per segment),
// one square child component per point centred on it, adding, moving and removing points, and
// the listeners told of each. What touches the model is left to the derived class.
//
// This is the part the editors' add-ons rely on; segment handles, randomness markers and the
// curve painting come with the editors themselves.
class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent
{
public:
    // Observers of point changes; not owned.
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void PointAdded(int) {}
        // Asked before a removal; false refuses it.
        virtual bool PointRemoved(int) { return true; }
        virtual void PointMoved(juce::Component&, int) {}
    };

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // Model access.
    virtual int GetNbPoints() = 0;
    virtual float GetPointXValue(int i) = 0;
    virtual float GetPointYValue(int i) = 0;
    virtual float GetSegmentCurveValue(int i) = 0;
    virtual void WritePointToModel(int i) = 0;
    virtual void WriteNbPointsToModel() = 0;
    virtual void WriteCurveToModel(int i) = 0;

    // Pixels and values; Y 1 is the top of the drawing area, half a point inside the edge.
    float PixelToX(int px) const;
    float PixelToY(int py) const;
    int XToPixel(int i) const;
    int YToPixel(int i) const;

    // A point at pixel x with the level (0..1); the segment it starts takes the curve value.
    // The new index, -1 when the editor is full.
    virtual int AddPoint(int px, float level, float curve, bool notify);
    // Never below the minimum count, never the first point, nor a pinned last point; every
    // listener is asked first.
    virtual void RemovePoint(int i, bool notify);
    // Moves point i to pixel (px, py), kept between its neighbours.
    virtual void MovePoint(int px, int py, int i, bool notify);
    // Rereads every point from the model.
    void RebuildPoints();
    void UpdatePointPosition(int i);
    // Refreshes segment i; an index without a segment is reported and ignored.
    virtual void UpdateSegment(int i);
    void UpdateSegmentsFrom(int i);
    // The segment under pixel x: -1 left of point 0, the last index at or right of the last point.
    int GetSegmentIndexAt(int px) const;
    // WritePointToModel and WriteCurveToModel from point i on.
    void WriteAllFrom(int i);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    int GetPointSize() const;
    juce::Point<int> GetPointCentre(int i) const;

    int mNbPoints = 0;
    int mMinPoints = 2;
    int mMaxPoints = 2;
    std::vector<float> mXValues;
    std::vector<float> mYValues;
    std::vector<float> mCurveValues;
    std::vector<std::unique_ptr<juce::Component>> mPoints;
    std::vector<EnvelopeListener*> mListeners;
    // The last point sits on the right edge.
    bool mConstrainedLastPoint = true;
    // The last point carries the first point's level.
    bool mLinkFirstLast = false;
    // Grid cells across; 0 or less: no grid.
    int mGridSizeX = -1;

protected:
    // Sizes the value vectors to the maximum count.
    void SetMaxPoints(int maxPoints);

private:
    void AppendPointComponent();
};
}
