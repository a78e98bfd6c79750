/*
 * Keeps an editable velocity curve and its parameters in step in both directions. Create gathers
 * an id list from the XML element, the constructor slices it into monitors, a count and x/y pairs,
 * and UpdateAfterChildrenLoading pulls the first values into the view. From then on
 * UpdateViewFromModel acts according to the group an id belongs to, while user edits run through
 * the base editor first and are then pushed out by WritePointsToModel. Monitor values fill two
 * parallel arrays, which timerCallback fades and PaintBackground draws.
 */
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedVelocityCurveEditor.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kWrongCount = "Velocity curve editor - Wrong number of curve parameters";

std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

// The attribute's integer (atoi), 0 when absent.
int IntegerOf(const rapidxml::xml_node<char>* element, const char* name)
{
    // The value is copied by its size first, because atoi needs a terminating zero and a rapidxml
    // value need not have one. Text that is not a number also gives 0.
    const auto* a = element->first_attribute(name);
    return a == nullptr ? 0 : std::atoi(std::string(a->value(), a->value_size()).c_str());
}

// Returns its argument so that the check can run inside the base initialiser, before the
// constructor body slices the list. 129 ids pass with no points, 130 throw, and 133 pass with two
// points.
const std::vector<int32_t>& CheckedIds(const std::vector<int32_t>& ids)
{
    const std::size_t head = DeprecatedVelocityCurveEditor::kMonitorSlots + 1;
    if (ids.size() < head || (ids.size() - head) % 2 != 0)
        VELMORA_THROW(kWrongCount);
    return ids;
}
}

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(const std::string& name,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             const std::vector<int32_t>& ids, bool seqXAxisConstraint,
                                                             bool firstXAxisFixed, bool lastXAxisFixed, int gapSize)
    : DeprecatedBasicCurveEditor(name, seqXAxisConstraint, firstXAxisFixed, lastXAxisFixed, gapSize),
      IViewControlled(generator, CheckedIds(ids), this)
{
    // These slices have no bounds checks of their own and rely on CheckedIds. With 133 ids, 0..127
    // are monitors, 128 is the count and 129..132 form two pairs, so mMaxPoints becomes 2.
    mMonitorParamIds.assign(ids.begin(), ids.begin() + kMonitorSlots);
    mCountParamId = ids[U(kMonitorSlots)];
    mPointParamIds.assign(ids.begin() + kMonitorSlots + 1, ids.end());
    mMonitorIntensity.assign(U(kMonitorSlots), 0);
    mMonitorVelocity.assign(U(kMonitorSlots), 0.0f);
    mMaxPoints = static_cast<int>(mPointParamIds.size() / 2);
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> DeprecatedVelocityCurveEditor::Create(
    const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    // When mIds is empty the list becomes a single id, which CheckedIds then rejects with its
    // exception.
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty())
        ids.push_back(parameters.mId);
    return std::make_unique<DeprecatedVelocityCurveEditor>(
        request.mComponentName, &request.mBuilder, ids, IntegerOf(request.mElement, "seqxaxisconstraint") == 1,
        IntegerOf(request.mElement, "firstxaxisfixed") == 1, IntegerOf(request.mElement, "lastxaxisfixed") == 1,
        IntegerOf(request.mElement, "gap-size"));
}

std::vector<std::pair<float, float>> DeprecatedVelocityCurveEditor::GetCurvePoints() const
{
    // A position is the point's top left corner, so its travel is the editor's size less one point
    // side. With width 210 and side 10, x = 50 gives 50 / 200 = 0.25. Pixel y grows downwards,
    // hence the 1 - y. An editor no larger than a point gives 0 instead of dividing by zero.
    const int d = PointSide();
    const float spanX = static_cast<float>(getWidth() - d);
    const float spanY = static_cast<float>(getHeight() - d);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < GetNbPoints(); ++i)
    {
        const juce::Point<int> p = GetPointPosition(i);
        const float x = spanX > 0.0f ? static_cast<float>(p.x) / spanX : 0.0f;
        const float y = spanY > 0.0f ? 1.0f - static_cast<float>(p.y) / spanY : 0.0f;
        points.emplace_back(x, y);
    }
    return points;
}

void DeprecatedVelocityCurveEditor::WritePointsToModel()
{
    // The count is sent as a fraction of the maximum: 4 points of 8 give 0.5.
    const double count = mMaxPoints > 0 ? static_cast<double>(GetNbPoints()) / mMaxPoints : 0.0;
    SetParamNormalizedValue(mCountParamId, count, false);
    const std::vector<std::pair<float, float>> points = GetCurvePoints();
    // Stops at whichever runs out first, the points or the parameter pairs, so 2 * i + 1 stays a
    // valid index.
    for (std::size_t i = 0; i < points.size() && 2 * i + 1 < mPointParamIds.size(); ++i)
    {
        SetParamNormalizedValue(mPointParamIds[2 * i], points[i].first, false);
        SetParamNormalizedValue(mPointParamIds[2 * i + 1], points[i].second, false);
    }
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first because it creates the points that the following ids move; a point id
    // without a point yet is ignored.
    UpdateViewFromModel(mCountParamId);
    for (const int32_t id : mPointParamIds)
        UpdateViewFromModel(id);
}

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(int32_t id)
{
    const auto monitor = std::find(mMonitorParamIds.begin(), mMonitorParamIds.end(), id);
    if (monitor != mMonitorParamIds.end())
    {
        const float v = GetController(id)->GetNormalizedValue();
        // Written as a negated range so that NaN is turned away too. A value of 0 leaves the slot
        // alone, and a bar already shown there goes on fading.
        if (!(v > 0.0f && v <= 1.0f))
            return;
        const auto slot = static_cast<std::size_t>(monitor - mMonitorParamIds.begin());
        mMonitorIntensity[slot] = kFullIntensity;
        mMonitorVelocity[slot] = v;
        startTimer(kFadeMs);
    }
    const auto point = std::find(mPointParamIds.begin(), mPointParamIds.end(), id);
    if (point != mPointParamIds.end())
    {
        // Both ids of a pair lead to the same point: list indices 4 and 5 give k = 2. Both
        // coordinates are then read again, whichever one changed.
        const auto k = static_cast<std::size_t>(point - mPointParamIds.begin()) / 2;
        if (k >= mPoints.size())
            return;
        const float x = GetController(mPointParamIds[2 * k])->GetNormalizedValue();
        const float y = GetController(mPointParamIds[2 * k + 1])->GetNormalizedValue();
        const int d = PointSide();
        // The inverse of GetCurvePoints, cut to whole pixels: a travel of 200 and x = 0.333 give
        // 66.
        const int px = static_cast<int>(static_cast<float>(getWidth() - d) * x);
        const int py = static_cast<int>(static_cast<float>(getHeight() - d) * (1.0f - y));
        DeprecatedBasicPoint& p = *mPoints[k];
        // A value that lands on the same pixel ends here, without another pass of
        // ConstrainAllPoints.
        if (p.getX() == px && p.getY() == py)
            return;
        p.setBounds(px, py, p.getWidth(), p.getHeight());
        ConstrainAllPoints();
    }
    if (id == mCountParamId)
    {
        // Never more points than there are parameter pairs to hold them.
        const int n = std::min(GetController(id)->GetDiscreteIndex(), mMaxPoints);
        if (n == GetNbPoints() || n < 2)
            return;
        // The n - 2 additions count on two points being there after the reset, so n = 5 adds
        // three. They all get the same arguments; updates for the point ids then put them in
        // place.
        ResetPoints();
        for (int i = 0; i < n - 2; ++i)
            AddPoint(1.0f, 1.0f);
        RebuildPaths();
    }
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    // The base class handles the press first, so that the points written are those after the edit.
    DeprecatedBasicCurveEditor::mouseDown(e);
    if (e.mods.isLeftButtonDown())
        WritePointsToModel();
}

void DeprecatedVelocityCurveEditor::MovePoint(int index, int x, int y)
{
    DeprecatedBasicCurveEditor::MovePoint(index, x, y);
    WritePointsToModel();
}

void DeprecatedVelocityCurveEditor::OnPointMouseDown(int index, const juce::MouseEvent& e)
{
    // Presses without the right button end here: they neither reach the base handler nor write
    // anything.
    if (!e.mods.isRightButtonDown())
        return;
    DeprecatedBasicCurveEditor::OnPointMouseDown(index, e);
    WritePointsToModel();
}

void DeprecatedVelocityCurveEditor::timerCallback()
{
    for (int& m : mMonitorIntensity)
        if (m <= kFullIntensity)
            m = std::max(m - 1, 0);
    // No intensity drops below 0, so the sum is 0 only once every bar has faded.
    if (std::accumulate(mMonitorIntensity.begin(), mMonitorIntensity.end(), 0) == 0)
        stopTimer();
    // Also runs on the tick that stops the timer; otherwise the last faint bars would stay on
    // screen.
    repaint();
}

void DeprecatedVelocityCurveEditor::PaintBackground(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::PaintBackground(g);
    const int n = GetNbPoints();
    if (n < 2)
        return;
    const int d = PointSide();
    const float h = static_cast<float>(d) * 0.5f;
    for (std::size_t i = 0; i < mMonitorIntensity.size(); ++i)
    {
        const int m = mMonitorIntensity[i];
        if (m <= 0)
            continue;
        // The factor is 1 / kFullIntensity and has to change along with it. An intensity of 8
        // gives 0.4 and an alpha of 102.
        const float level = static_cast<float>(m) * 0.05f;
        const int alpha = level >= 1.0f ? 255 : juce::roundToInt(level * 255.0f);
        g.setColour(juce::Colour(static_cast<juce::uint8>(211), static_cast<juce::uint8>(211),
                                 static_cast<juce::uint8>(211), static_cast<juce::uint8>(alpha)));
        // Puts the velocity on the scale of the point centres: width 210, side 10 and velocity 0.5
        // give 100 + 5 = 105.
        const float w = static_cast<float>(getWidth() - d) * mMonitorVelocity[i] + static_cast<float>(d / 2);
        int k = 0;
        // Finds the last segment that starts at or left of the bar. Stopping at n - 2 keeps k + 1
        // a valid point; bars outside the curve's ends extend the first or last segment.
        while (k < n - 2 && static_cast<float>(GetPointPosition(k + 1).x) + h <= w)
            ++k;
        const float cx0 = static_cast<float>(GetPointPosition(k).x) + h;
        const float cy0 = static_cast<float>(GetPointPosition(k).y) + h;
        const float cx1 = static_cast<float>(GetPointPosition(k + 1).x) + h;
        const float cy1 = static_cast<float>(GetPointPosition(k + 1).y) + h;
        const int xi = static_cast<int>(w);
        // Two points at one x: the bar starts at the first one's height.
        const float y = cx1 != cx0 ? (static_cast<float>(xi) - cx0) / (cx1 - cx0) * (cy1 - cy0) + cy0 : cy0;
        // Pixel y grows downwards, so a bar whose top is at or below the bottom edge has no height
        // and is skipped.
        if (y < static_cast<float>(getHeight()))
            g.fillRect(juce::Rectangle<float>(static_cast<float>(xi), y, 1.0f, static_cast<float>(getHeight()) - y));
    }
}
}
