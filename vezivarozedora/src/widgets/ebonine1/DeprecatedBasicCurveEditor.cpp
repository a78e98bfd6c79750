#include "vezivarozedora/src/widgets/ebonine1/DeprecatedBasicCurveEditor.h"

#include "vezivarozedora/src/VLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}
}

// ---- The point ----

DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DeprecatedBasicPoint(const std::string& name,
                                                                       DeprecatedBasicCurveEditor* owner, int index)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
}

DeprecatedBasicCurveEditor::DeprecatedBasicPoint::~DeprecatedBasicPoint() = default;

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& e)
{
    mPositionAtMouseDown = getPosition();
    // The owner may remove this point: nothing of it is touched afterwards but through the
    // safe pointer.
    juce::Component::SafePointer<DeprecatedBasicPoint> self(this);
    mOwner->OnPointMouseDown(mIndex, e);
    if (self != nullptr)
        mPressed = true;
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    const int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    const int x = std::clamp(mPositionAtMouseDown.x + dx, 0, std::max(0, mOwner->getWidth()));
    const int y = std::clamp(mPositionAtMouseDown.y + dy, 0, std::max(0, mOwner->getHeight()));
    mOwner->MovePoint(mIndex, x, y);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseUp(const juce::MouseEvent&)
{
    mPressed = false;
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::PaintBackground(juce::Graphics& g)
{
    const juce::Image hover = GetStateImage("bg-image-hover");
    if (mPressed && hover.isValid())
    {
        g.drawImage(hover, 0, 0, getWidth(), getHeight(), 0, 0, hover.getWidth(), hover.getHeight());
        return;
    }
    SmartComponent::PaintBackground(g);
}

// ---- The editor ----

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, bool seqXAxisConstraint,
                                                       bool firstXAxisFixed, bool lastXAxisFixed, int gapSize)
    : SmartComponent(name), mSeqXAxisConstraint(seqXAxisConstraint), mFirstXAxisFixed(firstXAxisFixed),
      mLastXAxisFixed(lastXAxisFixed), mGapSize(gapSize)
{
}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    ClearPoints();
}

float DeprecatedBasicCurveEditor::HeightScale() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

int DeprecatedBasicCurveEditor::PointSide() const
{
    return mReferenceHeight > 0 ? mPointSize * getHeight() / mReferenceHeight : mPointSize;
}

juce::Point<int> DeprecatedBasicCurveEditor::GetPointPosition(int index) const
{
    if (index < 0 || index >= GetNbPoints())
        return {};
    return mPoints[U(index)]->getPosition();
}

juce::Point<int> DeprecatedBasicCurveEditor::GetPointCentre(int index) const
{
    if (index < 0 || index >= GetNbPoints())
        return {};
    const juce::Rectangle<int> b = mPoints[U(index)]->getBounds();
    return {b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2};
}

void DeprecatedBasicCurveEditor::ClearPoints()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    mPoints.clear();
}

void DeprecatedBasicCurveEditor::RenumberPoints()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->mIndex = static_cast<int>(i);
}

void DeprecatedBasicCurveEditor::AddPoint(float x, float y)
{
    const int d = PointSide();
    const int px = static_cast<int>(static_cast<float>(getWidth() - d) * x);
    const int py = static_cast<int>(static_cast<float>(getHeight() - d) * y);
    const int count = GetNbPoints();
    auto point = std::make_unique<DeprecatedBasicPoint>(getName().toStdString() + std::to_string(count), this, count);
    point->setBounds(px, py, d, d);
    point->SetStateImagePath("bg-image", GetStateImagePath("bg-image"));
    point->SetStateImagePath("bg-image-hover", GetStateImagePath("bg-image-hover"));
    addAndMakeVisible(point.get());
    auto at = std::find_if(mPoints.begin(), mPoints.end(), [px](const auto& p) { return p->getX() > px; });
    mPoints.insert(at, std::move(point));
    RenumberPoints();
}

void DeprecatedBasicCurveEditor::MovePoint(int index, int x, int y)
{
    if (index < 0 || index >= GetNbPoints())
        return;
    ConstrainPoint(index, x, y);
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::OnPointMouseDown(int index, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown() || index < 0 || index >= GetNbPoints())
        return;
    RemovePoint(index);
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    if (index <= 0 || index >= GetNbPoints() - 1)
        return;
    removeChildComponent(mPoints[U(index)].get());
    mPoints.erase(mPoints.begin() + index);
    RenumberPoints();
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::ResetPoints()
{
    // Only the points: the document's own children belong to the builder.
    ClearPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::ConstrainPoint(int index, int x, int y)
{
    const int n = GetNbPoints();
    if (index < 0 || index >= n)
        return;
    const int d = PointSide();
    const int right = getWidth() - d;
    int low = 0;
    int high = right;
    if (index == 0)
    {
        // A single point (from a short profile) has the whole travel.
        high = mFirstXAxisFixed ? 0 : (n > 1 ? GetPointPosition(1).x : right);
    }
    else if (index == n - 1)
    {
        low = mLastXAxisFixed ? right : GetPointPosition(index - 1).x;
        high = right;
    }
    else
    {
        low = GetPointPosition(index - 1).x;
        high = GetPointPosition(index + 1).x;
    }
    int nx = std::max(x, low);
    nx = std::min(nx, high);
    int ny = std::max(y, 0);
    ny = std::min(ny, getHeight() - d);
    DeprecatedBasicPoint& point = *mPoints[U(index)];
    point.setBounds(nx, ny, point.getWidth(), point.getHeight());
}

void DeprecatedBasicCurveEditor::ConstrainAllPoints()
{
    for (int i = 0; i < GetNbPoints(); ++i)
    {
        const juce::Point<int> p = GetPointPosition(i);
        ConstrainPoint(i, p.x, p.y);
    }
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::RebuildPaths()
{
    const int n = GetNbPoints();
    std::vector<juce::Point<float>> centres;
    for (int i = 0; i < n; ++i)
        centres.push_back(GetPointCentre(i).toFloat());
    if (mGapSize > 0)
    {
        // The product over the loading height, truncated once (a scale factor first loses a pixel).
        const float g = mReferenceHeight > 0
                            ? static_cast<float>(static_cast<int>(static_cast<float>(mGapSize * getHeight()) /
                                                                  static_cast<float>(mReferenceHeight)))
                            : static_cast<float>(mGapSize);
        juce::Path segments;
        bool any = false;
        for (std::size_t i = 0; i + 1 < centres.size(); ++i)
        {
            const juce::Point<float> p = centres[i];
            const juce::Point<float> q = centres[i + 1];
            const float length = p.getDistanceFrom(q);
            if (length == 0.0f)
                continue;
            const juce::Point<float> u = (q - p) / length;
            segments.startNewSubPath(p + u * g);
            segments.lineTo(q - u * g);
            any = true;
        }
        if (!any)
            return;
        mCurvePath = segments;
    }
    else
    {
        mCurvePath.clear();
        for (std::size_t i = 0; i < centres.size(); ++i)
        {
            if (i == 0)
                mCurvePath.startNewSubPath(centres[i]);
            else
                mCurvePath.lineTo(centres[i]);
        }
    }
    mAreaPath.clear();
    if (!centres.empty())
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        mAreaPath.startNewSubPath(0.0f, h);
        mAreaPath.lineTo(0.0f, centres.front().y);
        for (const juce::Point<float>& c : centres)
            mAreaPath.lineTo(c);
        mAreaPath.lineTo(w, centres.back().y);
        mAreaPath.lineTo(w, h);
    }
    repaint();
}

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mLastBounds = getBounds();
    const juce::Image image = GetStateImage("bg-image");
    mPointSize = image.isValid() ? image.getWidth() : kDefaultPointSize;
    ResetPoints();
}

void DeprecatedBasicCurveEditor::LayoutChildren()
{
    if (mPoints.empty() || mReferenceHeight <= 0)
        return;
    int s = static_cast<int>(HeightScale() * static_cast<float>(mPointSize));
    s += s % 2;
    const float oldW = static_cast<float>(std::max(1, mLastBounds.getWidth()));
    const float oldH = static_cast<float>(std::max(1, mLastBounds.getHeight()));
    for (auto& point : mPoints)
    {
        const int x = static_cast<int>(static_cast<float>(point->getX()) / oldW * static_cast<float>(getWidth()));
        const int y = static_cast<int>(static_cast<float>(point->getY()) / oldH * static_cast<float>(getHeight()));
        point->setBounds(x, y, s, s);
    }
    mLastBounds = getBounds();
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::PaintBackground(juce::Graphics& g)
{
    const float s = HeightScale();
    const juce::Colour colour = GetForegroundColour();
    VLookAndFeel::GetInstance()->StrokePathWithGlow(g, mCurvePath, 3.0f * s, 30.0f * s, colour);
    if (mAreaPath.isEmpty())
        return;
    const int top = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * 0.5f));
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f,
                                           static_cast<float>(getHeight()),
                                           colour.withAlpha(static_cast<juce::uint8>(top)), 0.0f, 0.0f, false));
    g.fillPath(mAreaPath);
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!e.mods.isLeftButtonDown() || GetNbPoints() >= mMaxPoints || mPoints.empty())
        return;
    const int b = mPoints.front()->getWidth();
    const float h = static_cast<float>(b) * 0.5f;
    const float spanX = static_cast<float>(getWidth() - b);
    const float spanY = static_cast<float>(getHeight() - b);
    if (spanX <= 0.0f || spanY <= 0.0f)
        return;
    AddPoint((e.position.x - h) / spanX, (e.position.y - h) / spanY);
    mModified = true;
    ConstrainAllPoints();
}
}
