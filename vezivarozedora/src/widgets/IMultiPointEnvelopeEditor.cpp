/*
 * Edits an envelope as a row of draggable points joined by segments that can be bent. The value
 * arrays hold positions and curves from 0 to 1, and the child components mirror them by index.
 * Edits change the arrays first, then UpdatePointPosition and UpdateSegment move the children,
 * UpdateCurvePath rebuilds the drawn line, and the Write calls pass values to the model. Points
 * have to be placed before segments, because handles and path are computed from the pixel centres
 * of the point components. RebuildPoints and SetNbPoints go the other way and load the arrays from
 * the model.
 */
#include "vezivarozedora/src/widgets/IMultiPointEnvelopeEditor.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/widgets/InterpolateBetweenPoints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Handle size at scale 1. AppendSegment, LayoutChildren and UpdateSegment truncate the scaled size
// in the same way, so the handle stays centred on its curve.
constexpr float kSegmentWidth = 26.0f;
constexpr float kSegmentHeight = 38.0f;

// A negative i would turn into a huge index, so range checks have to come before this conversion.
std::size_t EditorIndex(int i)
{
    return static_cast<std::size_t>(i);
}
}

// ---------------------------------------------------------------------------------------------
// Bending handle

IMultiPointEnvelopeEditor::BendableSegment::BendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor,
                                                            int index)
    : SmartComponent(name), mEditor(editor), mIndex(index)
{
    setBounds(0, 0, 26, 38);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

IMultiPointEnvelopeEditor::BendableSegment::~BendableSegment() = default;

// PaintBackground draws the handle at half alpha unless the mouse is over it or dragging it, so
// entering and leaving both need a repaint.
void IMultiPointEnvelopeEditor::BendableSegment::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // Where the pointer cannot be warped (touch), the drag still works from the offsets.
    if (e.source.canDoUnboundedMovement())
        e.source.enableUnboundedMouseMovement(true);
    // Drags are measured as whole offsets from the press, and this remembers the last one handled.
    mLastDragY = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
}

// Turns vertical movement into tension on a logarithmic scale, so the same movement changes a
// strong bend by more than a weak one. Each event applies the difference between two rounded
// offsets, so rounding errors do not add up over a long drag.
void IMultiPointEnvelopeEditor::BendableSegment::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    const int step = dy - mLastDragY;
    mLastDragY = dy;
    // Ctrl or the right button makes the drag ten times finer.
    const double divisor = (e.mods.isCtrlDown() || e.mods.isRightButtonDown()) ? 500.0 : 50.0;
    const auto top = [&](int i) {
        return i >= 0 && i < static_cast<int>(mEditor->mPoints.size()) ? mEditor->mPoints[EditorIndex(i)]->getY() : 0;
    };
    // Dragging up bends the segment the same visual way whether it rises or falls.
    const double g = top(mIndex) < top(mIndex + 1) ? step / divisor : -step / divisor;
    const double t = mTension;
    // For t >= 0 this is (1 + t) x e^-g - 1, and for negative t its mirror image, 1 - (1 - t) x
    // e^g. On a falling segment at t = 0, one step of 50 pixels upwards has g = -1 and gives e -
    // 1, about 1.72; the same step back has g = 1 and returns to 0.
    double bent = t >= 0.0 ? std::expm1(std::log1p(t) - g) : -std::expm1(std::log1p(-t) + g);
    const double limit = mEditor->mMaxTension;
    mTension = static_cast<float>(std::clamp(bent, -limit, limit));
    // The order matters: UpdateSegment sets the handle's tension again from mCurveValues, so
    // running it first would replace the new tension with the old one.
    mEditor->UpdateCurveFromTension(mIndex);
    mEditor->UpdateSegment(mIndex);
    if (!mEditor->mSetValueOnMouseUp)
        mEditor->WriteCurveToModel(mIndex);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (e.source.canDoUnboundedMovement())
    {
        e.source.enableUnboundedMouseMovement(false);
        // The pointer was free to leave the handle during the drag, so it is put back on the
        // handle's centre, wherever the bend has moved it. The copy is needed because the event's
        // source is const.
        juce::MouseInputSource source = e.source;
        source.setScreenPosition(localPointToGlobal(getLocalBounds().getCentre()).toFloat());
    }
    if (mEditor->mSetValueOnMouseUp)
        mEditor->WriteCurveToModel(mIndex);
}

// Straightens the segment: tension 0 is stored as curve 0.5 when the maximum tension is not 0. The
// value is written at once, even when drags are held back until the button is released.
void IMultiPointEnvelopeEditor::BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    mTension = 0.0f;
    mEditor->UpdateCurveFromTension(mIndex);
    mEditor->UpdateSegment(mIndex);
    mEditor->WriteCurveToModel(mIndex);
    mEditor->UpdateCurvePath();
}

void IMultiPointEnvelopeEditor::BendableSegment::PaintBackground(juce::Graphics& g)
{
    juce::Colour colour = mEditor->mSegmentColour;
    if (!isMouseOverOrDragging())
        colour = colour.withAlpha(static_cast<juce::uint8>(128));
    // Moves a channel two sevenths of the way to white: 0 becomes 72 and 255 stays 255. Alpha is
    // kept, so the dimming above survives.
    const auto lighten = [](juce::uint8 c) {
        return static_cast<juce::uint8>(static_cast<int>(255.0f - static_cast<float>(255 - c) * 0.71428573f));
    };
    colour = juce::Colour(lighten(colour.getRed()), lighten(colour.getGreen()), lighten(colour.getBlue()),
                          colour.getAlpha());
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The gap between the two arrows. At 26 x 38 it is 8 pixels, which leaves 15 for each
    // triangle.
    const float a = 0.30769232f * w;
    const float m = (h - a) / 2.0f;
    juce::Path up;
    up.addTriangle(0.5f * w, 0.0f, 0.8f * w, m, 0.2f * w, m);
    juce::Path down;
    down.addTriangle(0.2f * w, m + a, 0.8f * w, m + a, 0.5f * w, h);
    g.setColour(colour);
    g.fillPath(up);
    g.fillPath(down);
}

// ---------------------------------------------------------------------------------------------
// Editor

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name) : SmartComponent(name)
{
    // Sizes the value arrays for the default maximum, so they can be indexed before any attributes
    // are read.
    SetMaxPoints(mMaxPoints);
    RegisterSignal("PointMoved", &mPointMovedSignal);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    ClearChildren();
}

// The vectors own the children and JUCE just refers to them, so each child is detached before its
// vector is emptied. The value arrays are untouched.
void IMultiPointEnvelopeEditor::ClearChildren()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    for (auto& segment : mSegments)
        removeChildComponent(segment.get());
    for (auto& marker : mRandomMarkers)
        removeChildComponent(marker.get());
    mPoints.clear();
    mSegments.clear();
    mRandomMarkers.clear();
}

// Resets all stored values to 0, so the points have to be loaded again afterwards, as
// RebuildPoints does. There is one curve fewer than points; with a maximum of 1 the curve array is
// empty, which is why other methods check its size before indexing.
void IMultiPointEnvelopeEditor::SetMaxPoints(int maxPoints)
{
    mMaxPoints = std::max(1, maxPoints);
    const auto count = EditorIndex(mMaxPoints);
    mXValues.assign(count, 0.0f);
    mYValues.assign(count, 0.0f);
    mRandomXValues.assign(count, 0.0f);
    mRandomYValues.assign(count, 0.0f);
    mCurveValues.assign(count - 1, 0.0f);
    mPoints.reserve(count);
}

void IMultiPointEnvelopeEditor::GetEnvelopeAttributes(const Utils::Node* element, XMLReadContext& context)
{
    DraggablePoint::GetDraggablePointAttributes(*this, element, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(
        Utils::FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const Utils::Attribute* colour = Utils::FindAttribute("segment-color", element, style);
    if (colour == nullptr)
        Utils::GetRequiredAttribute("segment-color", element, style, context.mTextConstants, "");
    mSegmentColour = VColour::GetColourFromAttribute(colour, context);
    const Utils::Attribute* bipolarColour = Utils::FindAttribute("bipolar-line-color", element, style);
    // Falls back to the segment colour, which therefore has to be read first.
    mBipolarLineColour = bipolarColour != nullptr ? VColour::GetColourFromAttribute(bipolarColour, context) : mSegmentColour;
    mSegmentThickness = Utils::GetAttribute<float>("segment-thickness", element, style, 3.0f, numbers, 1.0e6f);
    SetMaxPoints(Utils::GetRequiredAttribute<int>("max-points", element, style, numbers, "", 4096));
    mMinPoints = Utils::GetAttribute<int>("min-points", element, style, 2, numbers, INT_MAX);
    mMaxTension = Utils::GetAttribute<float>("max-tension", element, style, 10.0f, numbers, 1.0e6f);
    const std::string name(element->name(), element->name_size());
    const auto flag = [&](const char* attribute, bool fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(attribute, element, style);
        return a != nullptr ? xml_tools::GetAttribute(a, name) : fallback;
    };
    mConstrainedLastPoint = flag("constrained-last-point", true);
    mDrawAlpha = flag("draw-alpha", true);
    // pretty-alpha counts only beside an explicit draw-alpha; without one, mPrettyAlpha keeps the
    // value it had.
    if (Utils::FindAttribute("draw-alpha", element, style) != nullptr)
        mPrettyAlpha = flag("pretty-alpha", false);
    mDrawGlow = flag("draw-glow", true);
    mFillBottom = flag("fill-bottom", true);
    mBipolar = flag("bipolar", false);
    mWidgetsScale = Utils::GetAttribute<float>("widgets-scale", element, style, 1.0f, numbers, 1.0e6f);
    mSetValueOnMouseUp = flag("set-value-on-mouse-up", false);
}

float IMultiPointEnvelopeEditor::GetScale() const
{
    return GetRenderScale() * mWidgetsScale;
}

int IMultiPointEnvelopeEditor::GetPointSize() const
{
    return static_cast<int>(64.0f * GetScale());
}

// With points inside, the axis is inset by half a point so the outer points are not cut off: 400
// pixels wide with 64-pixel points gives an axis from 32 to 368. The limit of half the width stops
// the left end from passing the right end in a narrow editor.
int IMultiPointEnvelopeEditor::GetXAxisLeft() const
{
    return mPointsInside ? std::min(GetPointSize() / 2, getWidth() / 2) : 0;
}

int IMultiPointEnvelopeEditor::GetXAxisRight() const
{
    return getWidth() - GetXAxisLeft();
}

// Half the width serves both axes because points are square. An unknown index gives (-1, -1), and
// UpdateCurvePath stops at a negative x.
juce::Point<int> IMultiPointEnvelopeEditor::GetPointCentre(int i) const
{
    if (i < 0 || i >= static_cast<int>(mPoints.size()))
        return {-1, -1};
    const juce::Rectangle<int> bounds = mPoints[EditorIndex(i)]->getBounds();
    return {bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getWidth() / 2};
}

float IMultiPointEnvelopeEditor::GetSegmentTension(int i) const
{
    if (i < 0 || i >= static_cast<int>(mSegments.size()))
        return 0.0f;
    return std::clamp(mSegments[EditorIndex(i)]->GetTension(), -mMaxTension, mMaxTension);
}

// Scales distances from the middle line, which itself stays put: at height 200 and zoom 2, y = 50
// becomes 0 and y = 100 stays 100.
float IMultiPointEnvelopeEditor::ZoomY(float y) const
{
    const float half = static_cast<float>(getHeight()) / 2.0f;
    return (y - half) * mVerticalZoom + half;
}

// The level the fill reaches down to. Without fill-bottom it lies half a point above the bottom
// edge, the same place SetNbPoints computes for a value of 0.
float IMultiPointEnvelopeEditor::Baseline() const
{
    if (mBipolar)
        return static_cast<float>(getHeight()) / 2.0f;
    if (mFillBottom)
        return static_cast<float>(getHeight());
    return static_cast<float>(getHeight() - GetPointSize() / 2);
}

// Gives the index of the last point at or left of px, with -1 meaning left of the first point.
// With centres at 0, 100 and 300, px 100 gives 1 and px 300 gives 2. That last result has no
// segment to its right, so callers check it before using it as a segment index.
int IMultiPointEnvelopeEditor::GetSegmentIndexAt(int px) const
{
    for (int i = 0; i < mNbPoints; ++i)
        if (GetPointCentre(i).x > px)
            return i - 1;
    return mNbPoints - 1;
}

// The flag is stored as well as applied, because children appended later take their enabled and
// visible state from it.
void IMultiPointEnvelopeEditor::SetPointsEditable(bool editable)
{
    mEditable = editable;
    const auto apply = [editable](juce::Component& c) {
        c.setEnabled(editable);
        c.setVisible(editable);
    };
    for (auto& point : mPoints)
        apply(*point);
    for (auto& segment : mSegments)
        apply(*segment);
    for (auto& marker : mRandomMarkers)
        apply(*marker);
}

// A point gets its index from its place in the vector and keeps it. Insertions and removals
// therefore add or drop the last component and shift the values between slots.
void IMultiPointEnvelopeEditor::AppendPoint()
{
    const int p = GetPointSize();
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(mPoints.size()), this,
                                                  static_cast<int>(mPoints.size()));
    point->setSize(p, p);
    point->LayoutChildren();
    point->setEnabled(mEditable);
    addChildComponent(point.get());
    point->setVisible(mEditable);
    mPoints.push_back(std::move(point));
}

void IMultiPointEnvelopeEditor::AppendMarker()
{
    auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(mRandomMarkers.size()),
                                                     static_cast<int>(mRandomMarkers.size()));
    marker->setSize(getWidth() / 4, getHeight() / 2);
    marker->mColour = mSegmentColour;
    marker->mPointSize = GetPointSize();
    addChildComponent(marker.get());
    marker->setVisible(mEditable);
    mRandomMarkers.push_back(std::move(marker));
}

void IMultiPointEnvelopeEditor::AppendSegment()
{
    const float s = GetScale();
    auto segment = CreateSegment("Segment " + std::to_string(mSegments.size()), static_cast<int>(mSegments.size()));
    segment->setSize(static_cast<int>(kSegmentWidth * s), static_cast<int>(kSegmentHeight * s));
    segment->setEnabled(mEditable);
    addChildComponent(segment.get());
    segment->setVisible(mEditable);
    // Handles go behind the points, so where the two overlap the point gets the mouse.
    segment->toBack();
    mSegments.push_back(std::move(segment));
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> IMultiPointEnvelopeEditor::CreateSegment(
    const std::string& name, int i)
{
    return std::make_unique<BendableSegment>(name, this, i);
}

// Throws all children away and builds them again from the model. An out-of-range count is logged
// and limited, not refused.
void IMultiPointEnvelopeEditor::RebuildPoints(bool writeLastPoint)
{
    const int wanted = GetNbPoints();
    // The lower limit is itself kept within 1 and mMaxPoints, because std::clamp needs low <=
    // high. With a minimum of 10 and a maximum of 8, both limits become 8.
    mNbPoints = std::clamp(wanted, std::max(1, std::min(mMinPoints, mMaxPoints)), mMaxPoints);
    if (mNbPoints != wanted)
        CLog::GetInstance()->Log("init", CLog::kError,
                                 "point count " + std::to_string(wanted) + " of " + getName().toStdString() +
                                     " out of range, " + std::to_string(mNbPoints) + " used");
    ClearChildren();
    for (int i = 0; i < mNbPoints; ++i)
    {
        AppendPoint();
        if (mShowRandomMarkers)
        {
            AppendMarker();
            mRandomMarkers[EditorIndex(i)]->mRandomX = mRandomXValues[EditorIndex(i)];
            mRandomMarkers[EditorIndex(i)]->mRandomY = mRandomYValues[EditorIndex(i)];
        }
        mYValues[EditorIndex(i)] = GetPointYValue(i);
        mXValues[EditorIndex(i)] = (i == mNbPoints - 1 && mConstrainedLastPoint) ? 1.0f : GetPointXValue(i);
    }
    for (int i = 0; i + 1 < mNbPoints; ++i)
    {
        AppendSegment();
        mCurveValues[EditorIndex(i)] = GetSegmentCurveValue(i);
    }
    // The last x was forced to 1 above whatever the model holds; this writes that value back when
    // the caller allows it.
    if (writeLastPoint && mConstrainedLastPoint)
        WritePointToModel(mNbPoints - 1);
    // Placement waits until all points exist, since each UpdatePointPosition rebuilds the path
    // through the whole row.
    SelectPoint(0, true);
    for (int i = 0; i < mNbPoints; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < mNbPoints; ++i)
        UpdateSegment(i);
}

// Follows a changed count in the model by adding or removing just the difference. Nothing is
// reported through the notify calls, because the change came from the model.
void IMultiPointEnvelopeEditor::SetNbPoints(int wanted)
{
    const int n = std::clamp(wanted, std::max(1, std::min(mMinPoints, mMaxPoints)), mMaxPoints);
    if (n != wanted)
        CLog::GetInstance()->Log("init", CLog::kError,
                                 "point count " + std::to_string(wanted) + " of " + getName().toStdString() +
                                     " out of range, " + std::to_string(n) + " used");
    if (n == mNbPoints)
        return;
    const int p = GetPointSize();
    const int h2 = p / 2;
    const int range = getHeight() - 2 * h2;
    const int old = mNbPoints;
    if (n > old)
    {
        float left = old > 0 ? GetSegmentCurveValue(old - 1) : 0.5f;
        for (int k = old; k < n; ++k)
        {
            const float right = k < static_cast<int>(mCurveValues.size()) ? GetSegmentCurveValue(k) : 0.5f;
            // The pixel position only gives the new point a provisional place. The loop further
            // down reads all values again by index, so the result does not depend on where the
            // point landed.
            InsertPoint(static_cast<int>(static_cast<float>(GetXAxisLeft()) +
                                         GetPointXValue(k) * static_cast<float>(GetXAxisRight() - GetXAxisLeft())),
                        static_cast<int>((1.0f - GetPointYValue(k)) * static_cast<float>(range) + static_cast<float>(h2)),
                        left, right, false);
            left = right;
        }
    }
    else
    {
        // Removes from the second-last point downwards, because RemovePoint refuses a constrained
        // last point. Going from 5 points to 3 removes index 3, then index 2. A refused removal
        // leaves more points than asked for, so the loops below go by mNbPoints.
        for (int j = old - 2; j > old - 2 - (old - n); --j)
            RemovePoint(j, false);
    }
    for (int i = 0; i < mNbPoints; ++i)
    {
        mXValues[EditorIndex(i)] = (i == mNbPoints - 1 && mConstrainedLastPoint) ? 1.0f : GetPointXValue(i);
        mYValues[EditorIndex(i)] = GetPointYValue(i);
        mRandomXValues[EditorIndex(i)] = GetPointRandomXValue(i);
        mRandomYValues[EditorIndex(i)] = GetPointRandomYValue(i);
        if (mShowRandomMarkers && i < static_cast<int>(mRandomMarkers.size()))
        {
            mRandomMarkers[EditorIndex(i)]->mRandomX = mRandomXValues[EditorIndex(i)];
            mRandomMarkers[EditorIndex(i)]->mRandomY = mRandomYValues[EditorIndex(i)];
            mRandomMarkers[EditorIndex(i)]->repaint();
        }
        if (i < static_cast<int>(mCurveValues.size()))
            mCurveValues[EditorIndex(i)] = GetSegmentCurveValue(i);
    }
    for (int i = 0; i < mNbPoints; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < mNbPoints; ++i)
        UpdateSegment(i);
}

// Adds a point after the last one at or left of px and returns its index, or -1 when the editor is
// full. The two curves are for the segments on its left and right, which replace the one it
// splits.
int IMultiPointEnvelopeEditor::InsertPoint(int px, int py, float leftCurve, float rightCurve, bool notify)
{
    if (mNbPoints >= mMaxPoints)
        return -1;
    const int seg = GetSegmentIndexAt(px);
    const int k = seg + 1;
    ++mNbPoints;
    AppendPoint();
    if (mShowRandomMarkers)
        AppendMarker();
    if (mNbPoints >= 2)
        AppendSegment();
    // Runs from the top down so that no value is overwritten before it has been copied. Inserting
    // at k = 2 among 4 points moves values 3 and 2 to slots 4 and 3, and curves 2 and 1 to slots 3
    // and 2; slots 1 and 2 then receive leftCurve and rightCurve.
    for (int j = mNbPoints - 1; j > k; --j)
    {
        mXValues[EditorIndex(j)] = mXValues[EditorIndex(j - 1)];
        mYValues[EditorIndex(j)] = mYValues[EditorIndex(j - 1)];
        mRandomXValues[EditorIndex(j)] = mRandomXValues[EditorIndex(j - 1)];
        mRandomYValues[EditorIndex(j)] = mRandomYValues[EditorIndex(j - 1)];
        if (j >= 2)
            mCurveValues[EditorIndex(j - 1)] = mBendableSegments ? mCurveValues[EditorIndex(j - 2)] : 0.5f;
    }
    mXValues[EditorIndex(k)] = PixelToX(px, seg);
    mYValues[EditorIndex(k)] = std::clamp(PixelToY(py), 0.0f, 1.0f);
    mRandomXValues[EditorIndex(k)] = 0.0f;
    mRandomYValues[EditorIndex(k)] = 0.0f;
    if (mShowRandomMarkers)
    {
        mRandomMarkers[EditorIndex(k)]->mRandomX = 0.0f;
        mRandomMarkers[EditorIndex(k)]->mRandomY = 0.0f;
    }
    if (seg >= 0)
        mCurveValues[EditorIndex(seg)] = leftCurve;
    if (k < static_cast<int>(mCurveValues.size()))
        mCurveValues[EditorIndex(k)] = rightCurve;
    // Iterating over a copy lets a listener register or unregister during the call. At this moment
    // the arrays are already shifted, but the components still have their old positions.
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        listener->PointAdded(k);
    // Starts one point to the left, because the segment ending at the new point changes too.
    UpdatePointsFrom(std::max(seg, 0));
    UpdateSegmentsFrom(std::max(seg, 0));
    if (notify)
        NotifyPointAdded(k);
    return k;
}

// Drops point i and closes the gap. All refusals, including a listener's veto, come before the
// first change, so a refused call leaves everything as it was.
void IMultiPointEnvelopeEditor::RemovePoint(int i, bool notify)
{
    // Point 0 always stays at x = 0.
    if (mNbPoints <= mMinPoints || i <= 0)
        return;
    // The last point can go only when it is not tied to the right edge and CanRemoveLastPoint
    // agrees. Larger indices are refused as well.
    if (i >= mNbPoints - 1 && !(i == mNbPoints - 1 && !mConstrainedLastPoint && CanRemoveLastPoint(i, notify)))
        return;
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        if (!listener->CanRemovePoint(i))
            return;
    for (int j = i; j <= mNbPoints - 2; ++j)
    {
        mXValues[EditorIndex(j)] = mXValues[EditorIndex(j + 1)];
        mYValues[EditorIndex(j)] = mYValues[EditorIndex(j + 1)];
        mRandomXValues[EditorIndex(j)] = mRandomXValues[EditorIndex(j + 1)];
        mRandomYValues[EditorIndex(j)] = mRandomYValues[EditorIndex(j + 1)];
    }
    // The curve to the right of the removed point disappears and the one on its left now reaches
    // the next point. Removing point 2 of 5 moves curve 3 to slot 2 and leaves curve 1 alone.
    for (int j = i; j <= mNbPoints - 3; ++j)
        mCurveValues[EditorIndex(j)] = mCurveValues[EditorIndex(j + 1)];
    // The last component is about to be destroyed, so a drag that refers to it has to end here.
    if (mDraggedPoint >= mNbPoints - 1)
        mDraggedPoint = -1;
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    if (!mSegments.empty())
    {
        removeChildComponent(mSegments.back().get());
        mSegments.pop_back();
    }
    if (!mRandomMarkers.empty())
    {
        removeChildComponent(mRandomMarkers.back().get());
        mRandomMarkers.pop_back();
    }
    --mNbPoints;
    if (mSelectedPoint >= mNbPoints)
        mSelectedPoint = mNbPoints - 1;
    if (mStickyPoint >= mNbPoints)
        mStickyPoint = mNbPoints - 1;
    UpdatePointsFrom(std::max(i - 1, 0));
    UpdateSegmentsFrom(std::max(i - 1, 0));
    if (notify)
        NotifyPointRemoved(i);
}

// Keeps a point between its neighbours: with centres at 100 and 300, px 350 gives 300 and px 50
// gives 100. The first point stays at the left end, and a constrained last point at the right end.
int IMultiPointEnvelopeEditor::ClampPointX(int i, int px, bool moveFollowing)
{
    if (i == 0)
        return GetXAxisLeft();
    const int last = mNbPoints - 1;
    const int right = GetXAxisRight();
    int upper = right;
    if (i == last)
    {
        if (mConstrainedLastPoint)
            return right;
    }
    else
    {
        // When the following points move along, the next one is no obstacle, so the limit becomes
        // the right end, provided the last point has not reached it yet.
        upper = GetPointCentre(i + 1).x;
        if (moveFollowing && GetPointCentre(last).x < right)
            upper = right;
    }
    if (px >= upper)
        return upper;
    return std::max(px, GetPointCentre(i - 1).x);
}

// Moves a point within its limits. With shift held and a free last point, the points after it
// travel the same distance.
void IMultiPointEnvelopeEditor::MovePoint(int px, int py, int i, bool writeToModel, bool shift)
{
    if (i < 0 || i >= mNbPoints)
        return;
    const bool moveFollowing = shift && !mConstrainedLastPoint;
    const int x = ClampPointX(i, px, moveFollowing);
    const float v = PixelToX(x, i - 1);
    const float delta = v - mXValues[EditorIndex(i)];
    // Pixels are coarser than the stored values, so converting back could land just below the
    // previous point. The maximum keeps the x values in ascending order.
    mXValues[EditorIndex(i)] = i == 0 ? v : std::max(v, mXValues[EditorIndex(i - 1)]);
    mYValues[EditorIndex(i)] = std::clamp(PixelToY(SnapY(i, py)), 0.0f, 1.0f);
    UpdatePointPosition(i);
    PointValueChanged(i);
    if (moveFollowing && i > 0 && GetPointCentre(i - 1).x < GetPointCentre(i).x)
    {
        // Goes left to right, so the lower limit is the neighbour's already moved x. A shift of
        // 0.1 takes 0.7 to 0.8, while 0.95 stops at 1. These points are written even when
        // writeToModel is false, because PointReleased later writes just the dragged one.
        for (int j = i + 1; j < mNbPoints; ++j)
        {
            mXValues[EditorIndex(j)] = std::clamp(mXValues[EditorIndex(j)] + delta, mXValues[EditorIndex(j - 1)], 1.0f);
            WritePointToModel(j);
            PointValueChanged(j);
        }
        UpdatePointsFrom(i);
        UpdateSegmentsFrom(i);
    }
    if (writeToModel)
        WritePointToModel(i);
}

// The baseline depends on this flag, so the path has to be rebuilt; the points stay where they
// are.
void IMultiPointEnvelopeEditor::SetBipolar(bool bipolar)
{
    if (bipolar == mBipolar)
        return;
    mBipolar = bipolar;
    UpdateCurvePath();
}

void IMultiPointEnvelopeEditor::SelectPoint(int i, bool)
{
    if (i < 0 || i >= mNbPoints)
        return;
    // The old selection may be beyond the current points after a rebuild, so it is checked before
    // its circle is removed.
    if (mSelectedPoint >= 0 && mSelectedPoint < static_cast<int>(mPoints.size()))
    {
        mPoints[EditorIndex(mSelectedPoint)]->SetCircled(false);
        if (mSelectedPoint < static_cast<int>(mRandomMarkers.size()))
        {
            mRandomMarkers[EditorIndex(mSelectedPoint)]->mSelected = false;
            mRandomMarkers[EditorIndex(mSelectedPoint)]->repaint();
        }
    }
    mSelectedPoint = i;
    mPoints[EditorIndex(i)]->SetCircled(true);
    if (i < static_cast<int>(mRandomMarkers.size()))
    {
        mRandomMarkers[EditorIndex(i)]->mSelected = true;
        mRandomMarkers[EditorIndex(i)]->repaint();
    }
}

// Maps tension from -max..max to 0..1, the inverse of the formula in UpdateSegment. With a maximum
// of 10, tension 5 becomes 0.75 and 0 becomes 0.5. A maximum of 0 would divide by zero, so it
// gives curve 0, which UpdateSegment turns back into tension 0.
void IMultiPointEnvelopeEditor::UpdateCurveFromTension(int i)
{
    if (i < 0 || i >= static_cast<int>(mSegments.size()) || i >= static_cast<int>(mCurveValues.size()))
        return;
    const float range = 2.0f * mMaxTension;
    mCurveValues[EditorIndex(i)] = range == 0.0f ? 0.0f : (mMaxTension + mSegments[EditorIndex(i)]->GetTension()) / range;
}

// Places the component from the stored values, then passes the new position to the signal, the
// listeners and the marker. The first point and a constrained last point are pinned to the ends of
// the axis whatever their x value is.
void IMultiPointEnvelopeEditor::UpdatePointPosition(int i)
{
    if (i < 0 || i > mNbPoints - 1 || i >= static_cast<int>(mPoints.size()))
        return;
    const int py = YToPixel(i);
    const int px =
        i == 0 ? GetXAxisLeft() : (i == mNbPoints - 1 && mConstrainedLastPoint ? GetXAxisRight() : XToPixel(i));
    DraggablePoint& point = *mPoints[EditorIndex(i)];
    point.UpdateRelativePosition(px, py);
    PointValueChanged(i);
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        listener->PointPositionChanged(point, i);
    if (mShowRandomMarkers && i < static_cast<int>(mRandomMarkers.size()))
    {
        RandomnessMarker& marker = *mRandomMarkers[EditorIndex(i)];
        marker.CentreOn({px, py});
        marker.mRandomX = mRandomXValues[EditorIndex(i)];
        marker.mRandomY = mRandomYValues[EditorIndex(i)];
        marker.repaint();
    }
    UpdateCurvePath();
}

// Puts the handle on the curve at the middle of its segment and copies the stored curve into its
// tension, so the next drag starts from the current value. Both neighbouring points have to be in
// place already.
void IMultiPointEnvelopeEditor::UpdateSegment(int i)
{
    if (i < 0 || i + 1 >= mNbPoints || i >= static_cast<int>(mSegments.size()))
    {
        std::printf("out of bounds dragging\n");
        return;
    }
    const juce::Point<int> a = GetPointCentre(i);
    const juce::Point<int> b = GetPointCentre(i + 1);
    const float x1 = static_cast<float>(a.x);
    const float y1 = ZoomY(static_cast<float>(a.y));
    const float x2 = static_cast<float>(b.x);
    const float y2 = ZoomY(static_cast<float>(b.y));
    // With a maximum of 10, curve 0.75 gives tension 5. Tension 0 is a straight line, whose middle
    // is the plain average below.
    const float t = 2.0f * mMaxTension * mCurveValues[EditorIndex(i)] - mMaxTension;
    const float s = GetScale();
    const float m = (x1 + x2) / 2.0f;
    const float y = t != 0.0f ? InterpolateBetweenPoints(x1, y1, x2, y2, m, t) : (y1 + y2) / 2.0f;
    BendableSegment& segment = *mSegments[EditorIndex(i)];
    segment.setTopLeftPosition(static_cast<int>(m - 0.5f * static_cast<float>(static_cast<int>(kSegmentWidth * s))),
                               static_cast<int>(y - 0.5f * static_cast<float>(static_cast<int>(kSegmentHeight * s))));
    segment.SetTension(std::clamp(t, -mMaxTension, mMaxTension));
    UpdateCurvePath();
}

void IMultiPointEnvelopeEditor::UpdateSegmentsFrom(int i)
{
    if (i + 1 >= mNbPoints)
        return;
    for (int j = std::max(i, 0); j + 1 < mNbPoints; ++j)
        UpdateSegment(j);
}

void IMultiPointEnvelopeEditor::UpdatePointsFrom(int i)
{
    for (int j = std::max(i, 0); j < mNbPoints; ++j)
        UpdatePointPosition(j);
}

// Rebuilds the outline used for both the line and the fill. It starts and ends on the baseline, so
// the fill is bounded there while the stroke draws no line along it. The vertical sides lie 5
// pixels outside the component.
void IMultiPointEnvelopeEditor::UpdateCurvePath()
{
    const float b = Baseline();
    juce::Path path;
    path.setUsingNonZeroWinding(true);
    if (mNbPoints > 0 && !mPoints.empty())
    {
        const juce::Point<int> first = GetPointCentre(0);
        const float y0 = ZoomY(static_cast<float>(first.y));
        path.startNewSubPath(-5.0f, b);
        path.lineTo(-5.0f, y0);
        path.lineTo(static_cast<float>(first.x), y0);
        const int points = std::min(mNbPoints, static_cast<int>(mPoints.size()));
        float lastY = y0;
        for (int i = 0; i + 1 < points; ++i)
        {
            const juce::Point<int> a = GetPointCentre(i);
            const juce::Point<int> c = GetPointCentre(i + 1);
            if (a.x < 0 || c.x < 0)
                break;
            const float x1 = static_cast<float>(a.x);
            const float y1 = ZoomY(static_cast<float>(a.y));
            const float x2 = static_cast<float>(c.x);
            const float y2 = ZoomY(static_cast<float>(c.y));
            const float t = GetSegmentTension(i);
            // A bent segment is drawn in steps of one pixel: from x = 10 to 13 that makes three
            // short lines, and the lineTo below ends exactly on the point. Straight or vertical
            // segments need just that last line.
            if (x1 != x2 && std::abs(t) >= 0.0001f)
                for (float x = x1; x < x2; x += 1.0f)
                    path.lineTo(x + 1.0f, InterpolateBetweenPoints(x1, y1, x2, y2, x, t));
            path.lineTo(x2, y2);
            lastY = y2;
        }
        if (points == 1)
            lastY = y0;
        const float right = static_cast<float>(getWidth()) + 5.0f;
        path.lineTo(right, lastY);
        path.lineTo(right, b);
    }
    // Loops call this once for each point and segment, so an unchanged path must not cause another
    // repaint.
    if (path == mCurvePath)
        return;
    mCurvePath = path;
    ++mCurveRepaints;
    repaint();
}

// The limits come before the conversion because a byte would wrap: 1.2 x 255 is 306, which would
// become 50. An alpha of 0.2 gives 51.
juce::uint8 IMultiPointEnvelopeEditor::GetFillAlphaByte() const
{
    if (mFillAlpha <= 0.0f)
        return 0;
    if (mFillAlpha >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(mFillAlpha * 255.0f));
}

// Cuts the curve to a range of x, so a small repaint does not stroke and fill the whole envelope.
// It handles the straight lines that UpdateCurvePath produces; a quadratic or cubic element added
// there would be skipped here.
juce::Path IMultiPointEnvelopeEditor::ClipPathToRange(float left, float right) const
{
    const float b = Baseline();
    juce::Path out;
    out.setUsingNonZeroWinding(true);
    if (mBipolar)
        out.startNewSubPath(left - 5.0f, static_cast<float>(getHeight() / 2));
    else
        out.startNewSubPath(-5.0f, b);
    bool open = true;
    juce::Point<float> previous(-5.0f, b);
    // Finds where the line from p to q passes x: from (0, 10) to (10, 30), x = 5 gives y = 20. A
    // vertical line would divide by zero, so it takes q's y.
    const auto crossing = [](juce::Point<float> p, juce::Point<float> q, float x) {
        if (q.x == p.x)
            return juce::Point<float>(x, q.y);
        return juce::Point<float>(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x));
    };
    for (juce::Path::Iterator it(mCurvePath); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            const juce::Point<float> p(it.x1, it.y1);
            if (p.x > right)
                break;
            if (p.x >= left)
            {
                out.lineTo(p);
                open = true;
            }
            previous = p;
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
        {
            const juce::Point<float> p(it.x1, it.y1);
            if (p.x > right)
            {
                if (open)
                {
                    // A single line can span the whole range, in which case it needs a point at
                    // both edges.
                    if (left > previous.x)
                        out.lineTo(crossing(previous, p, left));
                    out.lineTo(crossing(previous, p, right));
                    previous = crossing(previous, p, right);
                }
                break;
            }
            if (p.x >= left)
            {
                if (!open)
                {
                    out.startNewSubPath(crossing(previous, p, left));
                    open = true;
                }
                else if (left > previous.x)
                    out.lineTo(crossing(previous, p, left));
                out.lineTo(p);
            }
            // Points left of the range are not drawn but still remembered, so the first line that
            // enters can be cut at the left edge.
            previous = p;
        }
        else if (it.elementType == juce::Path::Iterator::closePath)
        {
            if (open)
                out.closeSubPath();
            open = false;
            break;
        }
    }
    if (open)
    {
        // Runs level past the right edge before dropping to the baseline, so the vertical side
        // falls outside the requested range.
        out.lineTo(right + 5.0f, previous.y);
        out.lineTo(right + 5.0f, mBipolar ? static_cast<float>(getHeight() / 2) : b);
    }
    return out;
}

void IMultiPointEnvelopeEditor::PaintCurve(juce::Graphics& g)
{
    if (mNbPoints == 0)
        return;
    const int width = getWidth();
    const int height = getHeight();
    if (mBipolar)
    {
        g.setColour(mPrettyAlpha ? GetBorderColour().withAlpha(static_cast<juce::uint8>(51)) : mBipolarLineColour);
        if (width > 0)
            g.fillRect(0, height / 2, width, 1);
    }
    // Line widths grow with the editor's height relative to its height at loading. With 200 then
    // and 300 now, r is 1.5 and a thickness of 3 becomes 4.5, with a glow of 36.
    const float r = mReferenceHeight > 0 ? static_cast<float>(height) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float w = mSegmentThickness * r;
    const float gw = 8.0f * mSegmentThickness * r;
    // The clip is widened by the stroke, because a line just outside it can still reach in with
    // its thickness or glow.
    const int margin = static_cast<int>(std::ceil(mDrawGlow ? gw : w));
    const juce::Rectangle<int> area = g.getClipBounds().expanded(margin);
    const juce::Path* path = &mCurvePath;
    juce::Path clipped;
    if (!area.contains(mCurvePath.getBounds().getSmallestIntegerContainer()))
    {
        clipped = ClipPathToRange(static_cast<float>(area.getX()), static_cast<float>(area.getRight()));
        path = &clipped;
    }
    if (mDrawGlow)
        VLookAndFeel::GetInstance()->StrokePathWithGlow(g, *path, w, gw, mSegmentColour);
    else
    {
        g.setColour(mSegmentColour);
        g.strokePath(*path, juce::PathStrokeType(w, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    if (!mDrawAlpha)
        return;
    const juce::uint8 a = GetFillAlphaByte();
    if (mPrettyAlpha)
    {
        juce::ColourGradient gradient;
        gradient.point1 = {0.0f, 0.0f};
        gradient.isRadial = false;
        // The bipolar fill is strongest at the top and bottom and vanishes at the middle line. The
        // other one fades from the top to nothing at 90% of the height.
        if (mBipolar)
        {
            gradient.point2 = {0.0f, static_cast<float>(height)};
            gradient.addColour(0.0, mSegmentColour.withAlpha(a));
            gradient.addColour(0.5, mSegmentColour.withAlpha(static_cast<juce::uint8>(0)));
            gradient.addColour(1.0, mSegmentColour.withAlpha(a));
        }
        else
        {
            gradient.point2 = {0.0f, 0.9f * static_cast<float>(height)};
            gradient.addColour(0.0, mSegmentColour.withAlpha(a));
            gradient.addColour(1.0, mSegmentColour.withAlpha(static_cast<juce::uint8>(0)));
        }
        g.setGradientFill(gradient);
    }
    else
        g.setColour(mSegmentColour.withAlpha(a));
    g.fillPath(*path);
}

void IMultiPointEnvelopeEditor::PaintBackground(juce::Graphics& g)
{
    PaintCurve(g);
}

// Inserting shifted the points behind i as well, so their values are written again along with the
// new one's.
void IMultiPointEnvelopeEditor::NotifyPointAdded(int i)
{
    WriteAddedPointIndex(i);
    WriteNbPointsToModel();
    WriteAllFrom(i);
}

void IMultiPointEnvelopeEditor::NotifyPointRemoved(int i)
{
    WriteRemovedPointIndex(i);
    WriteNbPointsToModel();
    WriteAllFrom(i);
}

void IMultiPointEnvelopeEditor::PointValueChanged(int i)
{
    mPointMovedSignal(i);
}

// The last point is written separately because no curve follows it. After the last point is
// removed, i equals mNbPoints, the loop does not run, and just the new last point is written.
void IMultiPointEnvelopeEditor::WriteAllFrom(int i)
{
    if (mNbPoints <= 0)
        return;
    for (int j = std::max(i, 0); j <= mNbPoints - 2; ++j)
    {
        WritePointToModel(j);
        WriteCurveToModel(j);
        WritePointRandomToModel(j);
    }
    WritePointToModel(mNbPoints - 1);
    WritePointRandomToModel(mNbPoints - 1);
}

// A left press on the empty area adds a point and starts dragging it in the same gesture. The new
// left segment inherits the curve of the one it splits, and the right one starts straight.
void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    SmartComponent::mouseDown(e);
    if (!mEditable || !e.mods.isLeftButtonDown() || mNbPoints >= mMaxPoints)
        return;
    const int seg = GetSegmentIndexAt(e.x);
    const float left = seg >= 0 && seg < mNbPoints - 1 ? mCurveValues[EditorIndex(seg)] : 0.5f;
    mDraggedPoint = InsertPoint(e.x, e.y, left, 0.5f, true);
    SelectPoint(mDraggedPoint, true);
    if (mDraggedPoint >= 0 && mDraggedPoint < static_cast<int>(mPoints.size()))
    {
        DraggablePoint& point = *mPoints[EditorIndex(mDraggedPoint)];
        // JUCE keeps sending this gesture to the editor, where the press happened, so press, drag
        // and release are handed on to the new point in its own coordinates.
        point.mouseDown(e.getEventRelativeTo(&point));
    }
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    SmartComponent::mouseDrag(e);
    if (mDraggedPoint >= 0 && mDraggedPoint < static_cast<int>(mPoints.size()))
    {
        DraggablePoint& point = *mPoints[EditorIndex(mDraggedPoint)];
        point.mouseDrag(e.getEventRelativeTo(&point));
    }
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    SmartComponent::mouseUp(e);
    if (!mEditable)
        return;
    if (mDraggedPoint >= 0 && mDraggedPoint < static_cast<int>(mPoints.size()))
    {
        DraggablePoint& point = *mPoints[EditorIndex(mDraggedPoint)];
        point.mouseUp(e.getEventRelativeTo(&point));
    }
    mDraggedPoint = -1;
}

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    // Remembers the height the XML gave as the reference for PaintCurve's line widths; later
    // layouts leave it unchanged.
    mReferenceHeight = getHeight();
    RebuildPoints(false);
}

// Sizes come before positions, because the centres that segments and path are computed from depend
// on the size of the points.
void IMultiPointEnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int p = GetPointSize();
    const float s = GetScale();
    for (auto& point : mPoints)
    {
        point->setSize(p, p);
        point->LayoutChildren();
    }
    for (auto& segment : mSegments)
        segment->setSize(static_cast<int>(kSegmentWidth * s), static_cast<int>(kSegmentHeight * s));
    for (auto& marker : mRandomMarkers)
    {
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->mPointSize = p;
        marker->repaint();
    }
    for (int i = 0; i < mNbPoints; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < mNbPoints; ++i)
        UpdateSegment(i);
}

void IMultiPointEnvelopeEditor::PointDragged(DraggablePoint&, int i, juce::Point<int> pos, const juce::MouseEvent& e)
{
    MovePoint(pos.x, pos.y, i, !mSetValueOnMouseUp, e.mods.isShiftDown());
    // Stores the position after the limits were applied, not the raw mouse position.
    SetDragInfo(XToPixel(i), i, e);
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener* l) { l->onSmartComponentMouseDrag(this, e); });
}

void IMultiPointEnvelopeEditor::PointReleased(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    // The value is written before any removal, since afterwards index i belongs to another point.
    if (mSetValueOnMouseUp)
        WritePointToModel(i);
    if (mRemovePending)
    {
        mRemovePending = false;
        RemovePoint(i, true);
    }
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener* l) { l->onSmartComponentMouseUp(this, e); });
}

void IMultiPointEnvelopeEditor::PointPressed(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    // Makes the pressed point the one that PointExited selects, so it stays selected when the
    // mouse leaves.
    mStickyPoint = i;
    if (i > 0 && e.mods.isRightButtonDown())
        mRemovePending = true;
}

// Resets just the height, to the middle for a bipolar envelope and to the bottom otherwise; x is
// kept.
void IMultiPointEnvelopeEditor::PointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    if (i < 0 || i >= mNbPoints)
        return;
    mYValues[EditorIndex(i)] = mBipolar ? 0.5f : 0.0f;
    WritePointToModel(i);
    UpdatePointPosition(i);
    PointValueChanged(i);
}

// Hovering selects a point for the time being. With point 1 selected, entering point 3 stores 1
// and circles 3, and leaving goes back to 1. A press on 3 in between stores 3, so it stays
// selected.
void IMultiPointEnvelopeEditor::PointEntered(DraggablePoint&, int i, const juce::MouseEvent&)
{
    mStickyPoint = mSelectedPoint;
    SelectPoint(i, true);
}

void IMultiPointEnvelopeEditor::PointExited(DraggablePoint&, int, const juce::MouseEvent&)
{
    SelectPoint(mStickyPoint, true);
}

// Point 0 is fixed at the left end of the axis, so it is left out of scrolling along with invalid
// indices.
juce::Component* IMultiPointEnvelopeEditor::GetItem(int i)
{
    if (i > 0 && i < static_cast<int>(mPoints.size()))
        return mPoints[EditorIndex(i)].get();
    return nullptr;
}
}
