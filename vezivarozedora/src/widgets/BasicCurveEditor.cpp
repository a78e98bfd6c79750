#include "vezivarozedora/src/widgets/BasicCurveEditor.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

// The attribute's leading integer (0 without one).
long Leading(const rapidxml::xml_node<char>* element, const char* name)
{
    const auto* a = element->first_attribute(name);
    return a == nullptr ? 0 : std::strtol(xml_tools::AttributeValue(a).c_str(), nullptr, 10);
}
}

BasicCurveEditor::BasicCurveEditor(const std::string& name, bool firstXFixed, bool lastXFixed, int gapSize)
    : SmartComponent(name), mFirstXFixed(firstXFixed), mLastXFixed(lastXFixed), mGapSize(gapSize)
{
}

BasicCurveEditor::~BasicCurveEditor()
{
    DestroyPoints();
}

void BasicCurveEditor::ReadCurveAttributes(const rapidxml::xml_node<char>* element, bool& firstXFixed,
                                           bool& lastXFixed, int& gapSize)
{
    firstXFixed = Leading(element, "firstxaxisfixed") == 1;
    lastXFixed = Leading(element, "lastxaxisfixed") == 1;
    gapSize = static_cast<int>(Leading(element, "gap-size"));
}

std::unique_ptr<DeclarativeUI::SmartComponent> BasicCurveEditor::Create(const DeclarativeUI::WidgetRequest& request)
{
    bool first = false;
    bool last = false;
    int gap = 0;
    ReadCurveAttributes(request.mElement, first, last, gap);
    return std::make_unique<BasicCurveEditor>(request.mComponentName, first, last, gap);
}

float BasicCurveEditor::HeightScale() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

void BasicCurveEditor::DestroyPoints()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    mPoints.clear();
}

void BasicCurveEditor::RenumberPoints()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->SetIndex(static_cast<int>(i));
}

juce::Point<int> BasicCurveEditor::GetPointCentre(int i) const
{
    if (i < 0 || i >= GetNbPoints())
        return {};
    const juce::Rectangle<int> b = mPoints[U(i)]->getBounds();
    return {b.getX() + b.getWidth() / 2, b.getY() + b.getWidth() / 2};
}

int BasicCurveEditor::AddPoint(float x, float y)
{
    const int count = GetNbPoints();
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(count), this, count);
    const int side = mReferenceHeight > 0 ? mPointSize * getHeight() / mReferenceHeight : mPointSize;
    point->setSize(side, side);
    point->LayoutChildren();
    point->UpdateRelativePosition(static_cast<int>(x), static_cast<int>(y));
    if (const std::string image = GetStateImagePath("bg-image"); !image.empty())
        point->SetStateImagePath("bg-image", image);
    point->SetStateImagePath("bg-image-hover", GetStateImagePath("bg-image-hover"));
    addAndMakeVisible(point.get());
    auto at = mPoints.begin();
    while (at != mPoints.end())
    {
        const juce::Rectangle<int> b = (*at)->getBounds();
        if (b.getX() + b.getWidth() / 2 > static_cast<int>(x))
            break;
        ++at;
    }
    const int position = static_cast<int>(at - mPoints.begin());
    mPoints.insert(at, std::move(point));
    RenumberPoints();
    return position;
}

void BasicCurveEditor::RemovePoint(int i)
{
    if (i <= 0 || i >= GetNbPoints() - 1)
        return;
    removeChildComponent(mPoints[U(i)].get());
    mPoints.erase(mPoints.begin() + i);
    if (mDraggedPoint >= GetNbPoints())
        mDraggedPoint = -1;
    RenumberPoints();
    UpdatePath();
}

void BasicCurveEditor::PlacePoint(int i, int x, int y)
{
    const int n = GetNbPoints();
    if (i < 0 || i >= n)
        return;
    const int w = getWidth();
    int low = 0;
    int high = w;
    if (i == 0)
        high = mFirstXFixed ? 0 : (n > 1 ? GetPointCentre(1).x : w);
    else if (i == n - 1)
    {
        low = mLastXFixed ? w : GetPointCentre(i - 1).x;
        high = w;
    }
    else
    {
        low = GetPointCentre(i - 1).x;
        high = GetPointCentre(i + 1).x;
    }
    x = std::min(std::max(x, low), high);
    y = std::clamp(y, 0, std::max(0, getHeight()));
    mPoints[U(i)]->UpdateRelativePosition(x, y);
}

void BasicCurveEditor::PlaceAllPoints()
{
    for (int i = 0; i < GetNbPoints(); ++i)
    {
        const juce::Point<int> c = GetPointCentre(i);
        PlacePoint(i, c.x, c.y);
    }
    UpdatePath();
}

void BasicCurveEditor::ResetPoints()
{
    DestroyPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    PlaceAllPoints();
}

void BasicCurveEditor::UpdatePath()
{
    const int n = GetNbPoints();
    const float height = static_cast<float>(getHeight());
    if (mGapSize > 0)
    {
        const float d = static_cast<float>(static_cast<int>(static_cast<float>(mGapSize) * HeightScale()));
        juce::Path lines;
        bool any = false;
        for (int j = 0; j + 1 < n; ++j)
        {
            const juce::Point<float> a = GetPointCentre(j).toFloat();
            const juce::Point<float> b = GetPointCentre(j + 1).toFloat();
            const float length = a.getDistanceFrom(b);
            if (length == 0.0f)
                continue;
            const juce::Point<float> u = (b - a) / length;
            lines.startNewSubPath(a + u * d);
            lines.lineTo(b - u * d);
            any = true;
        }
        if (!any)
            return;
        mStrokePath = lines;
    }
    else
    {
        mStrokePath.clear();
        for (int j = 0; j < n; ++j)
        {
            if (j == 0)
                mStrokePath.startNewSubPath(GetPointCentre(0).toFloat());
            else
                mStrokePath.lineTo(GetPointCentre(j).toFloat());
        }
    }
    mFillPath.clear();
    if (n > 0)
    {
        mFillPath.startNewSubPath(0.0f, height);
        mFillPath.lineTo(0.0f, static_cast<float>(GetPointCentre(0).y));
        for (int j = 0; j < n; ++j)
            mFillPath.lineTo(GetPointCentre(j).toFloat());
        mFillPath.lineTo(static_cast<float>(getWidth()), static_cast<float>(GetPointCentre(n - 1).y));
        mFillPath.lineTo(static_cast<float>(getWidth()), height);
    }
    repaint();
}

void BasicCurveEditor::PaintBackground(juce::Graphics& g)
{
    const float k = HeightScale();
    const juce::Colour colour = GetForegroundColour();
    VLookAndFeel::GetInstance()->StrokePathWithGlow(g, mStrokePath, 3.0f * k, 30.0f * k, colour);
    const int top = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * 0.5f));
    juce::ColourGradient gradient(colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, static_cast<float>(getHeight()),
                                  colour.withAlpha(static_cast<juce::uint8>(top)), 0.0f, 0.0f, false);
    if (!g.getClipBounds().isEmpty() && !mFillPath.isEmpty())
    {
        g.setGradientFill(gradient);
        g.fillPath(mFillPath);
    }
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    if (!e.mods.isLeftButtonDown() || GetNbPoints() >= mMaxPoints)
        return;
    mDraggedPoint = AddPoint(static_cast<float>(e.x), static_cast<float>(e.y));
    DraggablePoint& point = *mPoints[U(mDraggedPoint)];
    point.mouseDown(e.getEventRelativeTo(&point));
    PlaceAllPoints();
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (mDraggedPoint >= 0 && mDraggedPoint < GetNbPoints())
    {
        DraggablePoint& point = *mPoints[U(mDraggedPoint)];
        point.mouseDrag(e.getEventRelativeTo(&point));
    }
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    mDraggedPoint = -1;
}

void BasicCurveEditor::PointDragged(DraggablePoint&, int i, juce::Point<int> centre, const juce::MouseEvent&)
{
    if (i > GetNbPoints())
        return;
    PlacePoint(i, centre.x, centre.y);
    UpdatePath();
}

void BasicCurveEditor::PointPressed(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && i < GetNbPoints())
    {
        RemovePoint(i);
        UpdatePath();
    }
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mLastBounds = getBounds();
    const juce::Image image = GetStateImage("bg-image");
    mPointSize = image.isValid() ? image.getWidth() : 50;
    ResetPoints();
}

void BasicCurveEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float oldW = static_cast<float>(std::max(1, mLastBounds.getWidth()));
    const float oldH = static_cast<float>(std::max(1, mLastBounds.getHeight()));
    for (auto& point : mPoints)
    {
        const int half = point->getWidth() / 2;
        const juce::Point<int> old(point->getX() + half, point->getY() + half);
        int s = static_cast<int>(HeightScale() * static_cast<float>(mPointSize));
        if (s % 2 != 0)
            ++s;
        point->setSize(s, s);
        point->LayoutChildren();
        point->UpdateRelativePosition(static_cast<int>(static_cast<float>(old.x) * static_cast<float>(getWidth()) / oldW),
                                      static_cast<int>(static_cast<float>(old.y) * static_cast<float>(getHeight()) / oldH));
    }
    mLastBounds = getBounds();
    PlaceAllPoints();
}
}
