#include "vezivarozedora/src/widgets/IMultiPointEnvelopeEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Velmora::VeziVarozedOra
{
IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name) : SmartComponent(name)
{
    SetMaxPoints(mMaxPoints);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

void IMultiPointEnvelopeEditor::SetMaxPoints(int maxPoints)
{
    mMaxPoints = std::max(1, maxPoints);
    const auto count = static_cast<std::size_t>(mMaxPoints);
    mXValues.resize(count, 0.0f);
    mYValues.resize(count, 0.0f);
    mCurveValues.resize(count - 1, 0.5f);
}

int IMultiPointEnvelopeEditor::GetPointSize() const
{
    return static_cast<int>(64.0f * GetRenderScale());
}

float IMultiPointEnvelopeEditor::PixelToX(int px) const
{
    return getWidth() > 0 ? static_cast<float>(px) / static_cast<float>(getWidth()) : 0.0f;
}

float IMultiPointEnvelopeEditor::PixelToY(int py) const
{
    const int p = GetPointSize();
    const int range = getHeight() - p;
    return range != 0 ? 1.0f - static_cast<float>(py - p / 2) / static_cast<float>(range) : 0.0f;
}

int IMultiPointEnvelopeEditor::XToPixel(int i) const
{
    return static_cast<int>(static_cast<float>(getWidth()) * mXValues[static_cast<std::size_t>(i)]);
}

int IMultiPointEnvelopeEditor::YToPixel(int i) const
{
    const int p = GetPointSize();
    return static_cast<int>(static_cast<float>(p / 2) +
                            (1.0f - mYValues[static_cast<std::size_t>(i)]) * static_cast<float>(getHeight() - p));
}

juce::Point<int> IMultiPointEnvelopeEditor::GetPointCentre(int i) const
{
    if (i < 0 || i >= static_cast<int>(mPoints.size()))
        return {-1, -1};
    const juce::Rectangle<int> bounds = mPoints[static_cast<std::size_t>(i)]->getBounds();
    return {bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getWidth() / 2};
}

int IMultiPointEnvelopeEditor::GetSegmentIndexAt(int px) const
{
    for (int i = 0; i < mNbPoints; ++i)
        if (GetPointCentre(i).x > px)
            return i - 1;
    return mNbPoints - 1;
}

void IMultiPointEnvelopeEditor::AppendPointComponent()
{
    auto point = std::make_unique<juce::Component>("Point " + juce::String(mPoints.size()));
    point->setSize(GetPointSize(), GetPointSize());
    addAndMakeVisible(point.get());
    mPoints.push_back(std::move(point));
}

void IMultiPointEnvelopeEditor::RebuildPoints()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    mPoints.clear();
    mNbPoints = std::clamp(GetNbPoints(), std::min(mMinPoints, mMaxPoints), mMaxPoints);
    for (int i = 0; i < mNbPoints; ++i)
    {
        AppendPointComponent();
        const auto k = static_cast<std::size_t>(i);
        mYValues[k] = GetPointYValue(i);
        mXValues[k] = (i == mNbPoints - 1 && mConstrainedLastPoint) ? 1.0f : GetPointXValue(i);
        if (i < mNbPoints - 1)
            mCurveValues[k] = GetSegmentCurveValue(i);
    }
    for (int i = 0; i < mNbPoints; ++i)
        UpdatePointPosition(i);
    UpdateSegmentsFrom(0);
}

void IMultiPointEnvelopeEditor::UpdatePointPosition(int i)
{
    if (i < 0 || i >= mNbPoints)
        return;
    const int px = i == 0 ? 0 : (i == mNbPoints - 1 && mConstrainedLastPoint ? getWidth() : XToPixel(i));
    const int py = YToPixel(i);
    juce::Component& point = *mPoints[static_cast<std::size_t>(i)];
    const int size = point.getWidth();
    point.setTopLeftPosition(px - size / 2, py - size / 2);
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        listener->PointMoved(point, i);
}

void IMultiPointEnvelopeEditor::UpdateSegment(int i)
{
    if (i < 0 || i + 1 >= mNbPoints)
    {
        std::printf("out of bounds dragging\n");
        return;
    }
    repaint();
}

void IMultiPointEnvelopeEditor::UpdateSegmentsFrom(int i)
{
    for (int j = std::max(i, 0); j + 1 < mNbPoints; ++j)
        UpdateSegment(j);
}

void IMultiPointEnvelopeEditor::WriteAllFrom(int i)
{
    for (int j = std::max(i, 0); j < mNbPoints; ++j)
    {
        WritePointToModel(j);
        if (j + 1 < mNbPoints)
            WriteCurveToModel(j);
    }
}

int IMultiPointEnvelopeEditor::AddPoint(int px, float level, float curve, bool notify)
{
    if (mNbPoints >= mMaxPoints)
        return -1;
    const int seg = GetSegmentIndexAt(px);
    const int k = seg + 1;
    ++mNbPoints;
    AppendPointComponent();
    for (int j = mNbPoints - 1; j > k; --j)
    {
        const auto u = static_cast<std::size_t>(j);
        mXValues[u] = mXValues[u - 1];
        mYValues[u] = mYValues[u - 1];
        if (j >= 2)
            mCurveValues[u - 1] = mCurveValues[u - 2];
    }
    const auto uk = static_cast<std::size_t>(k);
    mXValues[uk] = std::clamp(PixelToX(px), 0.0f, 1.0f);
    mYValues[uk] = std::clamp(level, 0.0f, 1.0f);
    if (k < mNbPoints - 1)
        mCurveValues[uk] = curve;
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        listener->PointAdded(k);
    for (int j = std::max(seg, 0); j < mNbPoints; ++j)
        UpdatePointPosition(j);
    UpdateSegmentsFrom(std::max(seg, 0));
    if (notify)
    {
        WriteNbPointsToModel();
        WriteAllFrom(k);
    }
    return k;
}

void IMultiPointEnvelopeEditor::RemovePoint(int i, bool notify)
{
    if (mNbPoints <= mMinPoints || i <= 0 || i >= mNbPoints)
        return;
    if (i == mNbPoints - 1 && (mConstrainedLastPoint || mLinkFirstLast))
        return;
    for (EnvelopeListener* listener : std::vector<EnvelopeListener*>(mListeners))
        if (!listener->PointRemoved(i))
            return;
    for (int j = i; j < mNbPoints - 1; ++j)
    {
        const auto u = static_cast<std::size_t>(j);
        mXValues[u] = mXValues[u + 1];
        mYValues[u] = mYValues[u + 1];
        if (j + 2 < mNbPoints)
            mCurveValues[u] = mCurveValues[u + 1];
    }
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    --mNbPoints;
    for (int j = i - 1; j < mNbPoints; ++j)
        UpdatePointPosition(j);
    UpdateSegmentsFrom(i - 1);
    if (notify)
    {
        WriteNbPointsToModel();
        WriteAllFrom(i);
    }
}

void IMultiPointEnvelopeEditor::MovePoint(int px, int py, int i, bool notify)
{
    if (i < 0 || i >= mNbPoints)
        return;
    int x = px;
    if (i == 0)
        x = 0;
    else if (i == mNbPoints - 1)
        x = mConstrainedLastPoint ? getWidth() : std::clamp(px, GetPointCentre(i - 1).x, getWidth());
    else
        x = std::clamp(px, GetPointCentre(i - 1).x, std::max(GetPointCentre(i - 1).x, GetPointCentre(i + 1).x));
    const auto u = static_cast<std::size_t>(i);
    const float v = PixelToX(x);
    mXValues[u] = i == 0 ? v : std::max(v, mXValues[u - 1]);
    mYValues[u] = std::clamp(PixelToY(py), 0.0f, 1.0f);
    UpdatePointPosition(i);
    if (i > 0)
        UpdateSegment(i - 1);
    if (i + 1 < mNbPoints)
        UpdateSegment(i);
    if (notify)
        WritePointToModel(i);
}

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    RebuildPoints();
}

void IMultiPointEnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    for (auto& point : mPoints)
        point->setSize(GetPointSize(), GetPointSize());
    for (int i = 0; i < mNbPoints; ++i)
        UpdatePointPosition(i);
}
}
