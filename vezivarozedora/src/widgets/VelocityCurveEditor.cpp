#include "vezivarozedora/src/widgets/VelocityCurveEditor.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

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

std::vector<int32_t> Slice(const std::vector<int32_t>& ids, std::size_t from, std::size_t to)
{
    from = std::min(from, ids.size());
    to = std::min(to, ids.size());
    return {ids.begin() + static_cast<std::ptrdiff_t>(from), ids.begin() + static_cast<std::ptrdiff_t>(to)};
}
}

VelocityCurveEditor::VelocityCurveEditor(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& ids, bool firstXFixed, bool lastXFixed,
                                         int gapSize)
    : BasicCurveEditor(name, firstXFixed, lastXFixed, gapSize), IViewControlled(generator, ids, this)
{
    if (ids.size() < kHitSlots + 1)
        VELMORA_THROW("Velocity curve editor - " + std::to_string(ids.size()) +
                      " parameters, at least 129 needed");
    if ((ids.size() - (kHitSlots + 1)) % 2 != 0)
        throw CException("Velocity curve editor - Wrong number of curve parameters",
                         "vezivarozedora/src/widgets/VelocityCurveEditor", __LINE__);
    mVelocityHitParams = Slice(ids, 0, kHitSlots);
    mPointCountParam = ids[kHitSlots];
    mCurvePointParams = Slice(ids, kHitSlots + 1, ids.size());
    mMaxPoints = static_cast<int>(mCurvePointParams.size() / 2);
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    stopTimer();
    // Closed mid-drag: the host must not stay touched.
    EndGestures();
}

std::unique_ptr<DeclarativeUI::SmartComponent> VelocityCurveEditor::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    bool first = false;
    bool last = false;
    int gap = 0;
    ReadCurveAttributes(request.mElement, first, last, gap);
    return std::make_unique<VelocityCurveEditor>(request.mComponentName, &request.mBuilder, parameters.mIds, first,
                                                 last, gap);
}

float VelocityCurveEditor::ValueOf(int32_t id)
{
    return GetController(id)->GetNormalizedValue();
}

void VelocityCurveEditor::WritePointsToModel()
{
    const int n = GetNbPoints();
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    SetParamNormalizedValue(mPointCountParam,
                            mMaxPoints == 0 ? 0.0 : static_cast<double>(n) / static_cast<double>(mMaxPoints), true);
    // Never more pairs than are bound.
    for (int i = 0; i < n && 2 * U(i) + 1 < mCurvePointParams.size(); ++i)
    {
        const juce::Point<int> c = GetPointCentre(i);
        const float a = std::round(static_cast<float>(c.x) / w * 127.0f);
        const float b = std::round((1.0f - static_cast<float>(c.y) / h) * 127.0f);
        SetParamNormalizedValue(mCurvePointParams[2 * U(i)], a / 127.0f, true);
        SetParamNormalizedValue(mCurvePointParams[2 * U(i) + 1], b / 127.0f, true);
    }
}

void VelocityCurveEditor::UpdateViewFromModel(int32_t id)
{
    for (int k = 0; k < kHitSlots; ++k)
        if (mVelocityHitParams[U(k)] == id)
        {
            const float v = ValueOf(id);
            if (v <= 0.0f || v > 1.0f)
                return;
            mHitIntensity[U(k)] = 20;
            mHitPosition[U(k)] = v;
            startTimer(kFadeMs);
            return;
        }
    const int n = GetNbPoints();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    for (std::size_t p = 0; p < mCurvePointParams.size(); ++p)
        if (mCurvePointParams[p] == id)
        {
            const int i = static_cast<int>(p / 2);
            if (i >= n)
                return;
            float u = ValueOf(mCurvePointParams[2 * U(i)]);
            const float v = ValueOf(mCurvePointParams[2 * U(i) + 1]);
            if (i == 0)
                u = 0.0f;
            else if (i == n - 1)
                u = 1.0f;
            const juce::Point<int> target(static_cast<int>(u * w), static_cast<int>((1.0f - v) * h));
            if (GetPointCentre(i) != target)
            {
                mPoints[U(i)]->UpdateRelativePosition(target.x, target.y);
                UpdatePath();
            }
            return;
        }
    if (id == mPointCountParam)
    {
        // A count past the bound pairs (a preset, a host chunk) is clamped to them.
        const int wanted = std::min(GetController(id)->GetDiscreteIndex(), mMaxPoints);
        if (wanted == n || wanted < 2)
            return;
        DestroyPoints();
        for (int m = 0; m < wanted; ++m)
            AddPoint(static_cast<float>(static_cast<int>(ValueOf(mCurvePointParams[2 * U(m)]) * w)),
                     static_cast<float>(static_cast<int>((1.0f - ValueOf(mCurvePointParams[2 * U(m) + 1])) * h)));
        PlaceAllPoints();
    }
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    UpdateViewFromModel(mPointCountParam);
    for (int32_t id : std::vector<int32_t>(mCurvePointParams))
        UpdateViewFromModel(id);
}

void VelocityCurveEditor::BeginGestures()
{
    if (mGestureOpen)
        return;
    mGestureOpen = true;
    GetController(mPointCountParam)->BeginEdit();
    for (int32_t id : mCurvePointParams)
        GetController(id)->BeginEdit();
}

void VelocityCurveEditor::EndGestures()
{
    if (!mGestureOpen)
        return;
    mGestureOpen = false;
    GetController(mPointCountParam)->EndEdit();
    for (int32_t id : mCurvePointParams)
        GetController(id)->EndEdit();
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        BeginGestures();
    BasicCurveEditor::mouseDown(e);
    if (e.mods.isLeftButtonDown())
        WritePointsToModel();
}

void VelocityCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    BasicCurveEditor::mouseUp(e);
    EndGestures();
}

void VelocityCurveEditor::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGestures();
}

void VelocityCurveEditor::PointDragged(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e)
{
    BasicCurveEditor::PointDragged(point, i, centre, e);
    WritePointsToModel();
}

void VelocityCurveEditor::PointPressed(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e)
{
    BeginGestures();
    if (!e.mods.isRightButtonDown())
        return;
    const int before = GetNbPoints();
    BasicCurveEditor::PointPressed(point, i, centre, e);
    WritePointsToModel();
    // A removal destroyed the pressed point, whose release would have ended the gesture.
    if (GetNbPoints() != before)
        EndGestures();
}

void VelocityCurveEditor::timerCallback()
{
    int total = 0;
    for (int& intensity : mHitIntensity)
    {
        intensity = std::max(0, intensity - 1);
        total += intensity;
    }
    if (total == 0)
        stopTimer();
    repaint();
}

void VelocityCurveEditor::PaintBackground(juce::Graphics& g)
{
    BasicCurveEditor::PaintBackground(g);
    const int n = GetNbPoints();
    if (n < 2)
        return;
    const int W = getWidth();
    const int H = getHeight();
    const int h = mReferenceHeight > 0 ? mPointSize * H / mReferenceHeight : mPointSize;
    for (int k = 0; k < kHitSlots; ++k)
    {
        const int intensity = mHitIntensity[U(k)];
        if (intensity <= 0)
            continue;
        const float level = static_cast<float>(intensity) * 0.05f;
        const int alpha = level >= 1.0f ? 255 : juce::roundToInt(level * 255.0f);
        g.setColour(juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<juce::uint8>(alpha)));
        const float x = static_cast<float>(W - h) * mHitPosition[U(k)] + static_cast<float>(h / 2);
        const int xi = static_cast<int>(x);
        int j = 0;
        while (j != n - 2 && GetPointCentre(j + 1).x <= xi)
            ++j;
        const juce::Point<int> a = GetPointCentre(j);
        const juce::Point<int> b = GetPointCentre(j + 1);
        float y = static_cast<float>(a.y);
        if (b.x != a.x)
            y += static_cast<float>(b.y - a.y) * static_cast<float>(xi - a.x) / static_cast<float>(b.x - a.x);
        if (y < static_cast<float>(H))
            g.fillRect(static_cast<float>(xi), y, 1.0f, static_cast<float>(H) - y);
    }
}
}
