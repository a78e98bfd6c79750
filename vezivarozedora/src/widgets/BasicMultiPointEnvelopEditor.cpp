#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/InterpolateBetweenPoints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// "RandX12" -> 12; the standard conversion's error for a name without a number.
int NumberAfter(const std::string& name, std::size_t prefix)
{
    return std::stoi(name.substr(prefix));
}
}

BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(const std::string& name,
                                                                     IMultiPointEnvelopeEditor* editor, int index)
    : BendableSegment(name, editor, index)
{
    setInterceptsMouseClicks(false, false);
}

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const std::vector<int32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    using namespace DeclarativeUI;
    RegisterSlot<e_void_int>("ShowRandom", [this](int n) {
        if ((n != 0) != mShowRandomMarkers)
        {
            mShowRandomMarkers = n != 0;
            RebuildPoints(false);
        }
    });
    RegisterSignal("SendLastPtPosition", &mSendLastPtPosition);
    RegisterSlot<e_void_void>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSlot<e_void_int_int>("Status", [this](int envelope, int status) {
        if (envelope == mEnvelopeIndex - 1)
            SetStatus(status);
    });
    RegisterSlot<e_void_double_double>("SetGridSize", [this](double x, double) {
        static constexpr int kSizes[] = {128, 64, 32};
        mGridSizeX = kSizes[std::clamp(static_cast<int>(static_cast<float>(x) * 3.0f), 0, 2)];
    });
    RegisterSlot<e_void_void>("ResetEditedPoint", [this] { SelectPoint(0, true); });
    RegisterSlot<e_void_int>("UpdatingParamBlock", [this](int n) { mUpdatingParamBlock = n > 0; });
    SetStatus(3);
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> BasicMultiPointEnvelopEditor::Create(rapidxml::xml_node<char>* element,
                                                                                    const std::string& name,
                                                                                    DeclarativeUI::UIBuilder& builder)
{
    const DeclarativeUI::ParametersAttributes attributes =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(element, name, builder.mContext);
    auto editor = std::make_unique<BasicMultiPointEnvelopEditor>(name, &builder, attributes.mIds);
    editor->GetEnvelopeAttributes(attributes, element, builder.mContext);
    return editor;
}

void BasicMultiPointEnvelopEditor::GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                                         rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    IMultiPointEnvelopeEditor::GetEnvelopeAttributes(element, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(
        Utils::FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles, context.mTextConstants);

    mParamNames = attributes.mNames;
    bool snapBound = false;
    for (std::size_t k = 0; k < mParamNames.size(); ++k)
    {
        const std::string& n = mParamNames[k];
        const int i = static_cast<int>(k);
        if (n == "EnvelopLastActivePointIndex")
            mLastActivePointParam = i;
        else if (Contains(n, "Edited Point"))
            mEditedPointParam = i;
        else if (Contains(n, "Edited X"))
            mEditedXParam = i;
        else if (Contains(n, "Edited Y"))
            mEditedYParam = i;
        else if (Contains(n, "Feedback Current Phase"))
            mFeedbackSegmentParam = i;
        else if (Contains(n, "Current Phase Position"))
            mFeedbackPositionParam = i;
        else if (Contains(n, "Bipolar"))
            mBipolarParam = i;
        else if (Contains(n, "Added Point"))
            mAddedPointParam = i;
        else if (Contains(n, "Removed Point"))
            mRemovedPointParam = i;
        else if (Contains(n, "LinkFirstAndLast"))
            mLinkFirstLastParam = i;
        else if (Contains(n, "Scale"))
            mScaleParam = i;
        else if (Contains(n, "Snap To Grid"))
        {
            mSnapToGridParam = i;
            snapBound = true;
        }
        else if (n.rfind("RandX", 0) == 0 || n.rfind("RandY", 0) == 0)
        {
            const int point = NumberAfter(n, 5);
            if (mRandomParams.empty())
                mRandomParams.assign(2 * U(mMaxPoints), -1);
            if (point >= 1 && point <= mMaxPoints)
                mRandomParams[2 * U(point - 1) + (n[4] == 'Y' ? 1 : 0)] = i;
        }
    }

    const auto& numbers = context.mNumericConstants;
    const std::string name(element->name(), element->name_size());
    const auto flag = [&](const char* attribute, bool fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(attribute, element, style);
        return a != nullptr ? xml_tools::GetAttribute(a, name) : fallback;
    };
    const auto colour = [&](const char* attribute) {
        const Utils::Attribute* a = Utils::FindAttribute(attribute, element, style);
        return a != nullptr ? VColour::GetColourFromAttribute(a, context) : juce::Colour(0x00000000u);
    };
    mEnvelopeIndex = static_cast<int>(Utils::GetAttribute<double>("index", element, style, 1.0, numbers, 1.0e9));
    mBendableSegments = flag("has-tension", true);
    mDisplayColour = colour("display-color");
    mSegmentColourSaved = mSegmentColour;
    mHighlightColour = colour("hl-color");
    mLinkFirstLast = flag("link-first-last", false);
    mZeroFirstLast = flag("zero-first-last", false);
    mZeroLastY = flag("zero-last-y", false);
    mShowRandomMarkers = flag("show-random", false);
    mDisplayGrid = flag("display-grid", true);
    const float magnetism = Utils::GetAttribute<float>("magnetism", element, style, 0.2f, numbers, 1.0e9f);
    if (magnetism >= 0.0f && magnetism <= 0.5f)
        mMagnetism = magnetism;
    mDisplayFeedbackLine = flag("display-feedback-line", false);
    // Required with snapping; the drawing tool's columns use it without snapping too.
    if (snapBound)
        mGridSizeX = Utils::GetRequiredAttribute<int>("grid-size", element, style, numbers, "", INT_MAX);
    else
        mGridSizeX = Utils::GetAttribute<int>("grid-size", element, style, -1, numbers, INT_MAX);
    if (snapBound)
        mGridSizeY = Utils::GetAttribute<int>("grid-size-y", element, style, -1, numbers, INT_MAX);
    mInvertLinkParam = flag("invert-link-param", false);
    // A small editor shows its end points whole instead of cut by its own edges.
    mPointsInside = flag("points-inside", false);
    BuildParamIndexTables();
}

void BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading()
{
    IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading();
    std::vector<int> named{mBipolarParam,  mLinkFirstLastParam,   mSnapToGridParam,      mScaleParam,
                           mFeedbackSegmentParam, mFeedbackPositionParam};
    named.insert(named.end(), mRandomParams.begin(), mRandomParams.end());
    for (int position : named)
        if (const int32_t id = IdAt(position); id != -1)
            UpdateViewFromModel(id);
}

void BasicMultiPointEnvelopEditor::BuildParamIndexTables()
{
    mPointParams.clear();
    for (int k = 0; k < 2 * mMaxPoints; ++k)
        mPointParams.push_back(k);
    if (mPointParams.size() < 4)
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    mCurveParams.clear();
    if (mBendableSegments)
        for (int j = 0; j + 1 < mMaxPoints; ++j)
            mCurveParams.push_back(2 * mMaxPoints + j);
}

int32_t BasicMultiPointEnvelopEditor::IdAt(int position) const
{
    return position >= 0 && U(position) < GetNbParams() ? GetBindings()[U(position)].mParamId : -1;
}

float BasicMultiPointEnvelopEditor::ValueAt(int position)
{
    const int32_t id = IdAt(position);
    return id == -1 ? 0.0f : GetController(id)->GetNormalizedValue();
}

void BasicMultiPointEnvelopEditor::WriteAt(int position, float value)
{
    if (const int32_t id = IdAt(position); id != -1)
        SetParamNormalizedValue(id, value, true);
}

template <typename Writes>
void BasicMultiPointEnvelopEditor::InUndoTransaction(const std::string& what, Writes&& writes)
{
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    const bool own = presets != nullptr && presets->CanRecordUndo() && !presets->IsUndoTransactionOpen();
    if (own)
        presets->OpenUndoTransaction(getName().toStdString() + " : " + what);
    writes();
    if (own)
        presets->CloseUndoTransaction();
}

int BasicMultiPointEnvelopEditor::GetNbPoints()
{
    const int32_t id = IdAt(mLastActivePointParam);
    return id == -1 ? mMinPoints : GetController(id)->GetDiscreteIndex() + 1;
}

float BasicMultiPointEnvelopEditor::GetPointXValue(int i)
{
    return ValueAt(2 * i);
}

float BasicMultiPointEnvelopEditor::GetPointYValue(int i)
{
    return ValueAt(2 * i + 1);
}

float BasicMultiPointEnvelopEditor::GetSegmentCurveValue(int i)
{
    return mBendableSegments && i >= 0 && U(i) < mCurveParams.size() ? ValueAt(mCurveParams[U(i)]) : 0.5f;
}

float BasicMultiPointEnvelopEditor::GetPointRandomXValue(int i)
{
    return i >= 0 && 2 * U(i) < mRandomParams.size() ? ValueAt(mRandomParams[2 * U(i)]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::GetPointRandomYValue(int i)
{
    return i >= 0 && 2 * U(i) + 1 < mRandomParams.size() ? ValueAt(mRandomParams[2 * U(i) + 1]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::GetXParamValue(int32_t id)
{
    return GetController(id)->GetNormalizedValue();
}

float BasicMultiPointEnvelopEditor::GetYParamValue(int32_t id)
{
    return GetController(id)->GetNormalizedValue();
}

float BasicMultiPointEnvelopEditor::PixelToX(int px, int)
{
    const int left = GetXAxisLeft();
    const int width = GetXAxisRight() - left;
    float x = width > 0 ? static_cast<float>(px - left) / static_cast<float>(width) : 0.0f;
    if (mSnapToGrid && mGridSizeX > 0)
    {
        const float v = x * static_cast<float>(mGridSizeX);
        const float r = std::round(v);
        x = (std::abs(r - v) < mMagnetism ? r : v) / static_cast<float>(mGridSizeX);
    }
    return x;
}

float BasicMultiPointEnvelopEditor::PixelToY(int py)
{
    const int p = GetPointSize();
    const int range = getHeight() - p;
    return range != 0 ? 1.0f - static_cast<float>(py - p / 2) / static_cast<float>(range) : 0.0f;
}

int BasicMultiPointEnvelopEditor::XToPixel(int i)
{
    const int left = GetXAxisLeft();
    return left + static_cast<int>(static_cast<float>(GetXAxisRight() - left) * mXValues[U(i)]);
}

int BasicMultiPointEnvelopEditor::YToPixel(int i)
{
    const int p = GetPointSize();
    return static_cast<int>(static_cast<float>(p / 2) + (1.0f - mYValues[U(i)]) * static_cast<float>(getHeight() - p));
}

int BasicMultiPointEnvelopEditor::SnapPixel(int p, int length, int cells) const
{
    if (length <= 0 || cells <= 0)
        return p;
    const float v = static_cast<float>(p) / static_cast<float>(length) * static_cast<float>(cells);
    const float r = std::round(v);
    return static_cast<int>(static_cast<float>(length) * (std::abs(r - v) < mMagnetism ? r : v) /
                            static_cast<float>(cells));
}

void BasicMultiPointEnvelopEditor::WritePointToModel(int i)
{
    if (i < 0 || i >= mMaxPoints)
        return;
    WriteAt(2 * i, mXValues[U(i)]);
    WriteAt(2 * i + 1, mYValues[U(i)]);
    if (i == mSelectedPoint)
    {
        WriteAt(mEditedXParam, mXValues[U(i)]);
        WriteAt(mEditedYParam, mYValues[U(i)]);
    }
}

void BasicMultiPointEnvelopEditor::WriteNbPointsToModel()
{
    WriteAt(mLastActivePointParam,
            mMaxPoints == 1 ? 0.0f : static_cast<float>(mNbPoints - 1) / static_cast<float>(mMaxPoints - 1));
}

void BasicMultiPointEnvelopEditor::WriteCurveToModel(int i)
{
    if (i < 0 || U(i) >= mCurveValues.size())
        return;
    const float range = 2.0f * mMaxTension;
    const float t = i < static_cast<int>(mSegments.size()) ? mSegments[U(i)]->GetTension() : 0.0f;
    mCurveValues[U(i)] = range == 0.0f ? 0.0f : (t + mMaxTension) / range;
    if (mBendableSegments && U(i) < mCurveParams.size())
        WriteAt(mCurveParams[U(i)], mCurveValues[U(i)]);
}

void BasicMultiPointEnvelopEditor::WritePointRandomToModel(int i)
{
    if (i < 0 || 2 * U(i) + 1 >= mRandomParams.size())
        return;
    WriteAt(mRandomParams[2 * U(i)], mRandomXValues[U(i)]);
    WriteAt(mRandomParams[2 * U(i) + 1], mRandomYValues[U(i)]);
}

void BasicMultiPointEnvelopEditor::WriteAddedPointIndex(int i)
{
    WriteAt(mAddedPointParam, mMaxPoints == 1 ? 0.0f : static_cast<float>(i + 1) / static_cast<float>(mMaxPoints - 1));
}

void BasicMultiPointEnvelopEditor::WriteRemovedPointIndex(int i)
{
    WriteAt(mRemovedPointParam,
            mMaxPoints == 1 ? 0.0f : static_cast<float>(i + 1) / static_cast<float>(mMaxPoints - 1));
}

void BasicMultiPointEnvelopEditor::NotifyPointAdded(int i)
{
    InUndoTransaction("Adding Point", [&] {
        WriteAddedPointIndex(i);
        WriteNbPointsToModel();
        WriteAllFrom(i);
    });
}

void BasicMultiPointEnvelopEditor::NotifyPointRemoved(int i)
{
    InUndoTransaction("Removing Point", [&] {
        WriteRemovedPointIndex(i);
        WriteNbPointsToModel();
        WriteAllFrom(i);
    });
}

bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint(int, bool)
{
    return !mConstrainedLastPoint && !mLinkFirstLast && !mZeroFirstLast && !mZeroLastY;
}

void BasicMultiPointEnvelopEditor::WriteEditedPoint()
{
    const int32_t id = IdAt(mEditedPointParam);
    if (id != -1)
    {
        const int n = GetController(id)->GetNbDiscreteValues();
        const float x = n <= 1 ? 0.0f : static_cast<float>(mSelectedPoint) / static_cast<float>(n - 1);
        if (x != GetController(id)->GetNormalizedValue())
            SetParamNormalizedValue(id, x, true);
    }
    if (auto* signal = GetDiscreteValueChangedSignal())
        (*signal)(mSelectedPoint);
}

void BasicMultiPointEnvelopEditor::SelectPoint(int i, bool writeEdited)
{
    IMultiPointEnvelopeEditor::SelectPoint(i, writeEdited);
    if (writeEdited)
        WriteEditedPoint();
    if (isShowing() && mSelectedPoint >= 0 && mSelectedPoint < mMaxPoints)
    {
        WriteAt(mEditedXParam, mXValues[U(mSelectedPoint)]);
        WriteAt(mEditedYParam, mYValues[U(mSelectedPoint)]);
    }
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> BasicMultiPointEnvelopEditor::CreateSegment(
    const std::string& name, int i)
{
    if (mBendableSegments)
        return std::make_unique<BendableSegment>(name, this, i);
    return std::make_unique<NotBendableSegment>(name, this, i);
}

int BasicMultiPointEnvelopEditor::ClampPointX(int i, int px, bool moveFollowing)
{
    if (mSnapToGrid)
        px = GetXAxisLeft() + SnapPixel(px - GetXAxisLeft(), GetXAxisRight() - GetXAxisLeft(), mGridSizeX);
    return IMultiPointEnvelopeEditor::ClampPointX(i, px, moveFollowing);
}

int BasicMultiPointEnvelopEditor::SnapY(int, int py)
{
    if (mSnapToGrid && mGridSizeY > 0)
        return SnapPixel(py, getHeight(), mGridSizeY);
    return py;
}

void BasicMultiPointEnvelopEditor::UpdateCurveFromTension(int i)
{
    IMultiPointEnvelopeEditor::UpdateCurveFromTension(i);
    mStickyPoint = i;
    SelectPoint(i, true);
}

void BasicMultiPointEnvelopEditor::UpdatePointPosition(int i)
{
    IMultiPointEnvelopeEditor::UpdatePointPosition(i);
    const int n = mNbPoints;
    if (n >= 2 && i >= 0 && i < n)
    {
        const int segments = n - 1;
        UpdateSegment(((i - 1) % segments + segments) % segments);
        UpdateSegment(i % segments);
    }
}

void BasicMultiPointEnvelopEditor::PointValueChanged(int i)
{
    if (i <= mNbPoints - 1)
        IMultiPointEnvelopeEditor::PointValueChanged(i);
}

void BasicMultiPointEnvelopEditor::MovePoint(int px, int py, int i, bool writeToModel, bool shift)
{
    const int last = mNbPoints - 1;
    if (i < 0 || i > last)
        return;
    if (mZeroFirstLast && (i == 0 || i == last))
        return;
    IMultiPointEnvelopeEditor::MovePoint(px, py, i, writeToModel, shift);
    if (mLinkFirstLast && i == last && i != 0)
    {
        mYValues[0] = mYValues[U(i)];
        WriteAt(1, mYValues[0]);
        UpdatePointPosition(0);
    }
    else if (mLinkFirstLast && i == 0 && last > 0)
    {
        mYValues[U(last)] = mYValues[0];
        WriteAt(2 * last + 1, mYValues[U(last)]);
        UpdatePointPosition(last);
    }
    if (mZeroLastY && i == last)
    {
        mYValues[U(i)] = 0.0f;
        WriteAt(2 * i + 1, 0.0f);
        UpdatePointPosition(i);
    }
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool bipolar)
{
    if (bipolar != mBipolar)
    {
        mBipolar = bipolar;
        UpdateCurvePath();
    }
    if (mZeroFirstLast && mNbPoints > 0)
        for (int i : {0, mNbPoints - 1})
        {
            mYValues[U(i)] = bipolar ? 0.5f : 0.0f;
            WritePointToModel(i);
            UpdatePointPosition(i);
            PointValueChanged(i);
        }
}

void BasicMultiPointEnvelopEditor::PointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    const int last = mNbPoints - 1;
    if (i < 0 || i > last)
        return;
    mYValues[U(i)] = mBipolar ? 0.5f : 0.0f;
    WritePointToModel(i);
    UpdatePointPosition(i);
    PointValueChanged(i);
    if (mLinkFirstLast && (i == 0 || i == last) && last > 0)
    {
        const int j = i == 0 ? last : 0;
        mYValues[U(j)] = mYValues[U(i)];
        WritePointToModel(j);
        UpdatePointPosition(j);
        PointValueChanged(j);
    }
}

void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    if ((mStatus == 2 || mStatus == 3) && isVisible() && !mPoints.empty() && getWidth() > 0)
    {
        const juce::Component& last = *mPoints[U(mNbPoints - 1)];
        mSendLastPtPosition(static_cast<double>(last.getX() + last.getWidth()) / static_cast<double>(getWidth()));
    }
}

void BasicMultiPointEnvelopEditor::SetStatus(int status)
{
    mStatus = status;
    if (status != 0)
        toFront(false);
    else
        toBack();
    SetPointsEditable(status == 3);
    mDrawGlow = status == 3;
    mDrawAlpha = status != 0;
    switch (status)
    {
    case 0:
        mSegmentColour = mHighlightColour.withAlpha(static_cast<juce::uint8>(51));
        break;
    case 1:
        mFillAlpha = 0.2f;
        mSegmentColour = mDisplayColour;
        break;
    case 2:
        mFillAlpha = 0.2f;
        mSegmentColour = mHighlightColour;
        break;
    case 3:
        mSegmentColour = mSegmentColourSaved;
        mFillAlpha = 0.1f;
        if (mSelectedPoint >= 0 && mSelectedPoint < mMaxPoints)
        {
            WriteAt(mEditedXParam, mXValues[U(mSelectedPoint)]);
            WriteAt(mEditedYParam, mYValues[U(mSelectedPoint)]);
        }
        break;
    default:
        break;
    }
    setInterceptsMouseClicks(status == 3, status == 3);
    repaint();
}

juce::Rectangle<float> BasicMultiPointEnvelopEditor::FeedbackMarkerBounds() const
{
    const uint64_t s = mFeedbackSegment;
    if (s == 0 || s >= static_cast<uint64_t>(mNbPoints) || s >= mPoints.size())
        return {};
    const int si = static_cast<int>(s);
    const juce::Point<int> a = GetPointCentre(si - 1);
    const juce::Point<int> b = GetPointCentre(si);
    const float ax = static_cast<float>(a.x);
    const float ay = ZoomY(static_cast<float>(a.y));
    const float bx = static_cast<float>(b.x);
    const float by = ZoomY(static_cast<float>(b.y));
    const float x = ax + (bx - ax) * mFeedbackPosition;
    float y = 0.0f;
    if (bx == ax || x == bx)
        y = by;
    else if (x == ax)
        y = ay;
    else
        y = InterpolateBetweenPoints(ax, ay, bx, by, x, GetSegmentTension(si - 1));
    const float d = 0.4f * static_cast<float>(mPoints[0]->getHeight());
    if (mDisplayFeedbackLine)
        return {x - d / 2.0f, y, 1.0f, static_cast<float>(getHeight())};
    return {x - d / 2.0f, y - d / 2.0f, d, d};
}

void BasicMultiPointEnvelopEditor::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const juce::Colour border = GetBorderColour();
    const auto alpha = [](float a) { return static_cast<juce::uint8>(std::min(255, juce::roundToInt(a))); };
    const float a0 = static_cast<float>(alpha(static_cast<float>(border.getAlpha()) * (mSnapToGrid ? 0.2f : 0.08f)));
    if (mGridSizeX > 0 && mDisplayGrid && height > 0)
    {
        const int left = GetXAxisLeft();
        const float cell = static_cast<float>(GetXAxisRight() - left) / static_cast<float>(mGridSizeX);
        for (int i = 1; i <= mGridSizeX; ++i)
        {
            g.setColour(border.withAlpha(alpha(i % 4 == 0 && i != mGridSizeX ? a0 * 2.8f : a0)));
            g.fillRect(static_cast<float>(left + static_cast<int>(static_cast<float>(i) * cell)), 0.0f, 1.0f,
                       static_cast<float>(height));
        }
    }
    if (mGridSizeY > 0 && mDisplayGrid && width > 0)
    {
        const float cell = static_cast<float>(height) / static_cast<float>(mGridSizeY);
        for (int i = 1; i <= mGridSizeY; ++i)
        {
            g.setColour(border.withAlpha(alpha(i % 4 == 0 && i != mGridSizeY ? a0 * 2.8f : a0)));
            g.fillRect(0.0f, static_cast<float>(static_cast<int>(static_cast<float>(i) * cell)),
                       static_cast<float>(width), 1.0f);
        }
    }
    PaintCurve(g);
    if (mFeedbackSegment > 0 && mFeedbackSegment < static_cast<uint64_t>(mNbPoints))
    {
        g.setColour(mSegmentColour.withAlpha(static_cast<juce::uint8>(mDrawGlow ? 255 : 102)));
        const juce::Rectangle<float> marker = FeedbackMarkerBounds();
        if (mDisplayFeedbackLine)
            g.fillRect(marker);
        else
            g.fillEllipse(marker);
    }
}

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t id)
{
    const int last = mNbPoints - 1;
    if (IsAt(mLastActivePointParam, id))
    {
        SetNbPoints(GetNbPoints());
        repaint();
        return;
    }
    if (IsAt(mEditedPointParam, id))
    {
        int k = GetController(id)->GetDiscreteIndex();
        if (k >= 0 && k < mNbPoints)
        {
            SelectPoint(k, false);
            mSelectedPoint = k;
        }
        else
        {
            k = std::max(std::min(k, mNbPoints) - 1, 0);
            SelectPoint(k, false);
            mSelectedPoint = k;
            WriteEditedPoint();
        }
        return;
    }
    if (IsAt(mEditedXParam, id))
    {
        if (!isShowing())
            return;
        const int i = mSelectedPoint;
        if (i < 0 || i > last)
            return;
        float v = GetXParamValue(id);
        if (i == 0)
            v = 0.0f;
        else if (i == last && mConstrainedLastPoint)
            v = 1.0f;
        else
            v = std::min(std::max(v, mXValues[U(i - 1)]), i == last ? 1.0f : mXValues[U(i + 1)]);
        mXValues[U(i)] = v;
        UpdatePointPosition(i);
        PointValueChanged(i);
        WriteAt(2 * i, v);
        return;
    }
    if (IsAt(mEditedYParam, id))
    {
        if (!isShowing())
            return;
        const int i = mSelectedPoint;
        if (i < 0 || i > last)
            return;
        float v = GetYParamValue(id);
        if (mZeroFirstLast && (i == 0 || i == last))
            v = mBipolar ? 0.5f : 0.0f;
        mYValues[U(i)] = v;
        UpdatePointPosition(i);
        PointValueChanged(i);
        WriteAt(2 * i + 1, v);
        return;
    }
    if (IsAt(mFeedbackSegmentParam, id) || IsAt(mFeedbackPositionParam, id))
    {
        const juce::Rectangle<float> before = FeedbackMarkerBounds();
        if (IsAt(mFeedbackSegmentParam, id))
            mFeedbackSegment = static_cast<uint64_t>(std::max(0, GetController(id)->GetDiscreteIndex()));
        else
            mFeedbackPosition = GetController(id)->GetNormalizedValue();
        const juce::Rectangle<float> after = FeedbackMarkerBounds();
        repaint(before.getSmallestIntegerContainer());
        repaint(after.getSmallestIntegerContainer());
        return;
    }
    if (IsAt(mBipolarParam, id))
    {
        SetBipolar(GetController(id)->GetNormalizedValue() > 0.0f);
        return;
    }
    if (IsAt(mLinkFirstLastParam, id))
    {
        bool link = GetController(id)->GetNormalizedValue() > 0.0f;
        if (mInvertLinkParam)
            link = !link;
        if (link && !mLinkFirstLast && last > 0)
        {
            if (mRandomYValues[U(last)] != mRandomYValues[0])
            {
                mRandomYValues[U(last)] = mRandomYValues[0];
                WritePointRandomToModel(last);
            }
            if (mYValues[U(last)] != mYValues[0])
            {
                mYValues[U(last)] = mYValues[0];
                WritePointToModel(last);
                UpdatePointPosition(last);
                PointValueChanged(last);
            }
        }
        mLinkFirstLast = link;
        return;
    }
    if (IsAt(mSnapToGridParam, id))
    {
        mSnapToGrid = GetController(id)->GetNormalizedValue() > 0.0f;
        repaint();
        return;
    }
    if (IsAt(mScaleParam, id))
    {
        const float z = 2.0f * GetController(id)->GetNormalizedValue() - 1.0f;
        if (z != mVerticalZoom)
        {
            mVerticalZoom = z;
            UpdateSegmentsFrom(0);
            UpdateCurvePath();
        }
        return;
    }
    for (std::size_t j = 0; j < mCurveParams.size(); ++j)
        if (IsAt(mCurveParams[j], id))
        {
            if (j < mSegments.size())
            {
                const float value = GetController(id)->GetNormalizedValue();
                mCurveValues[j] = value;
                mSegments[j]->SetTension(std::clamp(2.0f * mMaxTension * value - mMaxTension, -mMaxTension, mMaxTension));
                UpdateSegment(static_cast<int>(j));
                UpdateCurvePath();
            }
            return;
        }
    for (std::size_t p = 0; p < mPointParams.size(); ++p)
        if (IsAt(mPointParams[p], id))
        {
            const int i = static_cast<int>(p / 2);
            const bool isY = (p % 2) == 1;
            mXValues[U(i)] = GetXParamValue(IdAt(2 * i));
            mYValues[U(i)] = GetController(IdAt(2 * i + 1))->GetNormalizedValue();
            if (mConstrainedLastPoint && i > 0 && i < last && mXValues[U(i - 1)] > mXValues[U(i)])
            {
                mXValues[U(i)] = mXValues[U(i - 1)];
                WriteAt(2 * i, mXValues[U(i)]);
            }
            if (mZeroLastY && i == last && mYValues[U(i)] != 0.0f)
            {
                mYValues[U(i)] = 0.0f;
                WriteAt(2 * i + 1, 0.0f);
            }
            if (mLinkFirstLast && isY && (i == 0 || i == last) && last > 0)
            {
                const int other = i == 0 ? last : 0;
                if (mYValues[U(other)] != mYValues[U(i)])
                {
                    mYValues[U(other)] = mYValues[U(i)];
                    WritePointToModel(other);
                    UpdatePointPosition(other);
                    PointValueChanged(other);
                }
            }
            UpdatePointPosition(i);
            PointValueChanged(i);
            if (!mUpdatingParamBlock && i == mSelectedPoint)
            {
                const int named = isY ? mEditedYParam : mEditedXParam;
                const float value = isY ? mYValues[U(i)] : mXValues[U(i)];
                if (IdAt(named) != -1 && GetController(IdAt(named))->GetNormalizedValue() != value)
                    WriteAt(named, value);
            }
            repaint();
            return;
        }
    for (std::size_t p = 0; p < mRandomParams.size(); ++p)
        if (IsAt(mRandomParams[p], id))
        {
            const int i = static_cast<int>(p / 2);
            mRandomXValues[U(i)] = GetPointRandomXValue(i);
            mRandomYValues[U(i)] = GetPointRandomYValue(i);
            if (p % 2 == 0)
            {
                if (i == 0 || (mConstrainedLastPoint && i == last))
                {
                    mRandomXValues[U(i)] = 0.0f;
                    WritePointRandomToModel(i);
                }
            }
            else if (mLinkFirstLast && (i == 0 || i == last) && last > 0)
            {
                const int other = i == 0 ? last : 0;
                if (mRandomYValues[U(other)] != mRandomYValues[U(i)])
                {
                    mRandomYValues[U(other)] = mRandomYValues[U(i)];
                    WritePointRandomToModel(other);
                    UpdatePointPosition(other);
                }
            }
            UpdatePointPosition(i);
            return;
        }
}
}
