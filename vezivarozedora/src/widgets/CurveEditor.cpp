/*
 * Lets the user draw a curve with the mouse and keeps its undo history. Press opens an edit
 * gesture on the curve parameter, DragTo applies the current tool, and Release commits, records
 * the undo step and ends the gesture. Pencil and flatten write straight into mSamples; the shape
 * tools draw a preview into mWorkBuffer that reaches mSamples at the release. Parameter changes
 * come back through UpdateViewFromModel, where mDrawing and mUndoRedoInProgress keep a stroke or
 * an undo step from being read back or recorded again.
 */
#include "vezivarozedora/src/widgets/CurveEditor.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// A decimal attribute (the predefined style as fallback); text that is no finite number keeps
// the default, with an error.
float ReadDecimal(const char* name, const Utils::Node* element, const Utils::Node* style, float fallback,
                  const std::string& widget)
{
    const Utils::Attribute* attribute = Utils::FindAttribute(name, element, style);
    if (attribute == nullptr)
        return fallback;
    const std::string text = xml_tools::AttributeValue(attribute);
    char* end = nullptr;
    // strtof stops at the first character it can't use, so "2px" reads as 2, while "abc" and "inf"
    // end up at the fallback.
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
    {
        VELMORA_LOG("gui", CLog::kError, "curve-editor " + widget + ": " + name + " is not a number: " + text);
        return fallback;
    }
    return value;
}

juce::uint8 FillAlpha(float alpha)
{
    // Written as a negation so that NaN, which fails the comparison, also gives 0. In between, 0.2
    // gives 51.
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(alpha * 255.0f));
}
}

CurveEditor::CurveEditor(const std::string& name, const std::vector<int32_t>& ids,
                         const std::vector<std::string>& titles, juce::Colour colour, float glowSize,
                         float alphaValue, IParameterControllerGenerator* generator)
    : CurveSmallView(name, ids, titles, colour, generator), mGlowSize(glowSize), mAlphaValue(alphaValue)
{
    RegisterSlot<e_void_int>("SetActive", [this](int tool) { SetTool(tool); });
    RegisterSlot<e_void_void>("Undo", [this] { Undo(); });
    RegisterSlot<e_void_void>("Redo", [this] { Redo(); });
}

CurveEditor::~CurveEditor()
{
    // Closed mid-stroke: the stroke is dropped, the host's gesture still ends.
    if (mGestureOpen)
    {
        mGestureOpen = false;
        GetController(mCurveParam)->EndEdit();
    }
}

std::unique_ptr<SmartComponent> CurveEditor::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* element = request.mElement;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const Utils::Attribute* colourAttribute = Utils::FindAttribute("color", element, style);
    const juce::Colour colour =
        colourAttribute != nullptr ? VColour::GetColourFromAttribute(colourAttribute, context) : juce::Colour(0xFFFFFFFFu);
    const float glow = ReadDecimal("glow-size", element, style, 1.0f, request.mComponentName);
    const float alpha = ReadDecimal("alpha-value", element, style, 1.0f, request.mComponentName);
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    return std::make_unique<CurveEditor>(request.mComponentName, parameters.mIds, parameters.mNames, colour, glow,
                                         alpha, &request.mBuilder);
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    // The lower bound keeps a negative count from turning into a huge size in the cast.
    mWorkBuffer.assign(static_cast<std::size_t>(std::max(mNbSamples, 0)), 0.0f);
    mLayoutReady = true;
}

void CurveEditor::LayoutChildren()
{
    CurveSmallView::LayoutChildren();
    if (!mLayoutReady)
        return;
    UpdateQuantization();
    UpdateRemanence();
    RebuildPaths();
}

juce::Point<float> CurveEditor::ToCurve(juce::Point<float> at) const
{
    // Both axes run from -1 to 1 with y upwards: in a 200 by 100 widget, (150, 25) becomes (0.5,
    // 0.5). Clamping holds a drag outside the widget at its edge.
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return {std::clamp(2.0f * at.x / w - 1.0f, -1.0f, 1.0f), std::clamp(1.0f - 2.0f * at.y / h, -1.0f, 1.0f)};
}

int CurveEditor::IndexOf(float x) const
{
    // With mHalfRange at 63.5 and 128 samples, x = -1 gives 0, 0 gives 64 and 1 gives 127.
    return std::clamp(static_cast<int>(std::lround((x + 1.0f) * mHalfRange)), 0, std::max(mNbSamples - 1, 0));
}

void CurveEditor::DrawLine(std::vector<float>& values, juce::Point<float> from, juce::Point<float> to) const
{
    // Equal x would make the slope a division by zero, so a purely vertical move changes nothing.
    if (from.x == to.x || values.empty())
        return;
    const juce::Point<float> left = from.x < to.x ? from : to;
    const juce::Point<float> right = from.x < to.x ? to : from;
    const float fl = (left.x + 1.0f) * mHalfRange;
    const float fr = (right.x + 1.0f) * mHalfRange;
    // From index 10 at 0 to index 14 at 1 the step is 0.25, which writes 0, 0.25, 0.5, 0.75 and 1.
    const float step = (right.y - left.y) / (fr - fl);
    const int last = static_cast<int>(values.size()) - 1;
    float h = left.y;
    for (int i = static_cast<int>(std::lround(fl)); i <= static_cast<int>(std::lround(fr)); ++i)
    {
        if (i >= 0 && i <= last)
            values[static_cast<std::size_t>(i)] = h;
        h += step;
    }
}

void CurveEditor::ResetRange()
{
    mRangeStartX = mRangeEndX = mRangeStartY = mRangeEndY = 0.0f;
}

// Strokes pass final as false inside their open gesture; undo and redo, which open none here, pass
// true.
void CurveEditor::HandCurveToParameter(bool final)
{
    // The curve parameter itself, whichever binding is flagged for edits.
    SetParamValueRecord(mCurveParam,
                        {reinterpret_cast<const uint8_t*>(mSamples.data()), mSamples.size() * sizeof(float)}, final);
}

void CurveEditor::ApplyTool(juce::Point<float> at)
{
    const int start = IndexOf(mRangeStartX);
    const int end = IndexOf(mRangeEndX);
    const float y = at.y;
    std::vector<float>& b = mWorkBuffer;
    const auto each = [&](auto&& write) {
        for (int i = start; i <= end; ++i)
            b[static_cast<std::size_t>(i)] = write(i);
    };
    switch (mTool)
    {
    case kPencil:
        // An empty range puts start and end on one sample, so RebuildPaths draws the whole of
        // mSamples with no stretch left out for a preview.
        ResetRange();
        DrawLine(mSamples, mLastPoint, at);
        mLastPoint = at;
        // Set before the curve is handed over: an update coming back from the parameter would
        // otherwise read the curve again and record an undo step for each drag.
        mDrawing = true;
        HandCurveToParameter(false);
        break;
    case kLine:
        mPreviewPending = true;
        DrawLine(b, {mRangeStartX, mRangeStartY}, {mRangeEndX, mRangeEndY});
        break;
    case kExponential:
    {
        mPreviewPending = true;
        // The curve runs from 0 at the range start to y at its end, because the divisor scales the
        // last sample to exactly y. With k = 2 the middle is already at about 0.73 y.
        const double k = mExponent;
        const double span = end - start;
        // An empty range has no steepness: its one sample (never committed) shows 0.
        each([&](int i) {
            return span == 0.0 ? 0.0f
                               : static_cast<float>((1.0 - std::exp(k * (start - i) / span)) / (1.0 - std::exp(-k)) * y);
        });
        break;
    }
    case kSine:
    {
        mPreviewPending = true;
        // One full period across the range: y at a quarter, 0 in the middle, -y at three quarters.
        const double span = end - start;
        each([&](int i) {
            return span == 0.0 ? 0.0f
                               : static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * (i - start) / span) * y);
        });
        break;
    }
    case kNoise:
        mPreviewPending = true;
        each([&](int i) {
            // The noise is added to mSamples rather than to the last preview, so it does not build
            // up while dragging. The seed's int32 range times 1e-10 bounds it to about 0.215 times
            // y either way.
            const float value = static_cast<float>(mSamples[static_cast<std::size_t>(i)] +
                                                   static_cast<double>(mNoiseSeed) * 1e-10 * static_cast<double>(y));
            // Stepped in unsigned arithmetic, where overflow wraps by definition; overflow in a
            // signed product would be undefined.
            mNoiseSeed = static_cast<int32_t>(static_cast<uint32_t>(mNoiseSeed) * 196314165u + 907633515u);
            return value;
        });
        break;
    case kSquare:
        mPreviewPending = true;
        // For samples 10 to 20 the limit is 15: 10 to 14 get -y and 15 to 20 get y.
        each([&](int i) { return static_cast<float>(i) >= static_cast<float>(start) + static_cast<float>(end - start) * 0.5f ? y : -y; });
        break;
    case kFlatten:
        ResetRange();
        DrawLine(mSamples, {mLastPoint.x, 0.0f}, {at.x, 0.0f});
        mLastPoint = at;
        // The stroke is one undoable change, handed to the parameter at the release.
        mDrawing = true;
        break;
    default:
        break;
    }
}

void CurveEditor::Press(juce::Point<float> at)
{
    if (!IsCurveParamDataValid())
        return;
    mLastPoint = mDownPoint = ToCurve(at);
    // The last release parked the exponential tool; a new press arms it again.
    if (mTool == kExponentialDone)
        mTool = kExponential;
    // Matched by the EndEdit in Release or, if the widget closes first, in the destructor.
    GetController(mCurveParam)->BeginEdit();
    mGestureOpen = true;
}

void CurveEditor::DragTo(juce::Point<float> at)
{
    if (!mGestureOpen || !IsCurveParamDataValid())
        return;
    const juce::Point<float> p = ToCurve(at);
    mRangeStartX = mDownPoint.x;
    mRangeStartY = mDownPoint.y;
    mRangeEndX = p.x;
    mRangeEndY = p.y;
    // A drag to the left swaps whole points, since ApplyTool and RebuildPaths walk from start up
    // to end.
    if (mRangeEndX < mRangeStartX)
    {
        std::swap(mRangeStartX, mRangeEndX);
        std::swap(mRangeStartY, mRangeEndY);
    }
    // Passes p rather than the range end, because after a swap the pointer is at the range start.
    ApplyTool(p);
    UpdateViewFromModel(-1);
    repaint();
}

void CurveEditor::Release()
{
    if (!mGestureOpen)
        return;
    mGestureOpen = false;
    if (IsCurveParamDataValid())
    {
        if (mPreviewPending)
        {
            const int start = IndexOf(mRangeStartX);
            const int end = IndexOf(mRangeEndX);
            // The first sample keeps its value, as in the preview drawn by RebuildPaths: a range
            // of 10 to 14 copies 11 to 14.
            for (int i = start + 1; i <= end; ++i)
                mSamples[static_cast<std::size_t>(i)] = mWorkBuffer[static_cast<std::size_t>(i)];
        }
        if (mTool == kExponential)
            mTool = kExponentialDone;
        ResetRange();
        mDownPoint = {};
        mPreviewPending = false;
        HandCurveToParameter(false);
        PushUndo();
    }
    // Held until the curve is handed over and recorded, so no returning update replaces the
    // stroke.
    mDrawing = false;
    GetController(mCurveParam)->EndEdit();
    RebuildPaths();
    repaint();
}

void CurveEditor::mouseDown(const juce::MouseEvent& e)
{
    Press(e.position);
}

void CurveEditor::mouseDrag(const juce::MouseEvent& e)
{
    DragTo(e.position);
}

void CurveEditor::mouseUp(const juce::MouseEvent&)
{
    Release();
}

// Splits the curve at the drag range: mCurvePath holds the parts outside it, mPreviewPath the part
// inside, and mFillPath runs through them as one outline that starts and ends on the middle line.
void CurveEditor::RebuildPaths()
{
    mCurvePath.clear();
    mFillPath.clear();
    mPreviewPath.clear();
    if (!IsCurveParamDataValid())
        return;
    const int n = mNbSamples;
    // Resizing keeps the preview values already drawn; clearing the buffer here would wipe them in
    // mid-drag.
    mWorkBuffer.resize(static_cast<std::size_t>(n), 0.0f);
    const float o = static_cast<float>(getWidth()) / static_cast<float>(n);
    const float middle = static_cast<float>(getHeight()) * 0.5f;
    const auto y = [this](const std::vector<float>& values, int i) {
        return static_cast<float>(ValueToY(values[static_cast<std::size_t>(HeldIndex(i))]));
    };
    const int start = IndexOf(mRangeStartX);
    const int end = IndexOf(mRangeEndX);

    float last = y(mSamples, 0);
    mCurvePath.startNewSubPath(0.0f, last);
    mFillPath.startNewSubPath(0.0f, middle);
    for (int k = 0; k <= std::min(start, n - 1); ++k)
    {
        last = y(mSamples, k);
        mCurvePath.lineTo(static_cast<float>(k) * o, last);
        mFillPath.lineTo(static_cast<float>(k) * o, last);
    }
    mPreviewPath.startNewSubPath(static_cast<float>(start) * o, last);
    if (mPreviewPending || mTool == kExponentialDone)
        for (int j = start + 1; j <= std::min(end, n - 1); ++j)
        {
            last = y(mWorkBuffer, j);
            mPreviewPath.lineTo(static_cast<float>(j) * o, last);
            mFillPath.lineTo(static_cast<float>(j) * o, last);
        }
    mCurvePath.startNewSubPath(static_cast<float>(end) * o, last);
    for (int i = end + 1; i < n; ++i)
    {
        last = y(mSamples, i);
        mCurvePath.lineTo(static_cast<float>(i) * o, last);
        mFillPath.lineTo(static_cast<float>(i) * o, last);
    }
    mFillPath.lineTo(static_cast<float>(getWidth()), middle);
}

void CurveEditor::PushUndo()
{
    if (!IsCurveParamDataValid())
        return;
    // The same curve often arrives more than once, from the release and from updates, and must
    // count as one step.
    if (!mUndoStack.empty() && mUndoStack.back() == mSamples)
        return;
    mUndoStack.push_back(mSamples);
    // A new change ends what could be redone; the redo history starts again from this curve.
    mRedoStack.clear();
    mRedoStack.push_back(mSamples);
}

bool CurveEditor::WriteSnapshot(const std::vector<float>& snapshot)
{
    if (!IsCurveParamDataValid())
        return false;
    if (snapshot.size() != static_cast<std::size_t>(mNbSamples))
    {
        VELMORA_LOG("parameters", CLog::kError, "Undo snapshot size incorrect", GetController(mCurveParam)->GetName());
        return false;
    }
    mSamples = snapshot;
    // Makes an update that follows from the parameter skip ReadCurve and PushUndo, which would
    // clear the redo history during a step through it.
    mUndoRedoInProgress = true;
    HandCurveToParameter(true);
    // Without an echo from the parameter the view still shows the restored curve.
    if (mUndoRedoInProgress)
        UpdateViewFromModel(mCurveParam);
    return true;
}

// The newest entry is the current curve, so a step back needs two. With A and B recorded, A is
// written and stays as the newest while B moves to the redo stack; if the write fails, B goes
// back.
void CurveEditor::Undo()
{
    if (mUndoStack.size() < 2)
        return;
    std::vector<float> top = std::move(mUndoStack.back());
    mUndoStack.pop_back();
    if (!WriteSnapshot(mUndoStack.back()))
    {
        mUndoStack.push_back(std::move(top));
        return;
    }
    mRedoStack.push_back(std::move(top));
}

void CurveEditor::Redo()
{
    if (mRedoStack.empty())
        return;
    if (!WriteSnapshot(mRedoStack.back()))
        return;
    mUndoStack.push_back(std::move(mRedoStack.back()));
    mRedoStack.pop_back();
}

// The id is not used: an update for any bound parameter refreshes the whole view. A curve changed
// from outside also becomes an undo step.
void CurveEditor::UpdateViewFromModel(int32_t)
{
    UpdateQuantization();
    if (mCurveParam != -1)
    {
        // A stroke in progress owns the curve until its release.
        if (!mDrawing && !mUndoRedoInProgress && IsCurveParamDataValid())
            ReadCurve();
        RebuildPaths();
    }
    UpdateRemanence();
    if (!mDrawing && !mUndoRedoInProgress)
        PushUndo();
    // WriteSnapshot tests this flag after handing the curve over; finding it cleared tells it that
    // the update has already run.
    mUndoRedoInProgress = false;
    repaint();
}

void CurveEditor::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // Strokes scale with the widget: at half the reference height a is 0.5, so the wide stroke is
    // 3 pixels and the thin one 1.5.
    const float a = static_cast<float>(getHeight()) / static_cast<float>(std::max(mReferenceHeight, 1));
    const juce::PathStrokeType wide(6.0f * a, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    if (!isEnabled())
    {
        g.setColour(mColour.withAlpha(static_cast<juce::uint8>(13)));
        g.strokePath(mCurvePath, wide);
        g.fillPath(mFillPath);
        return;
    }
    VLookAndFeel* look = VLookAndFeel::GetInstance();
    const float thickness = 3.0f * a;
    const float glow = mGlowSize * 50.0f * a;
    look->StrokePathWithGlow(g, mCurvePath, thickness, glow, mColour);
    g.setColour(mColour.withAlpha(FillAlpha(mAlphaValue * 0.3f)));
    g.fillPath(mFillPath);
    look->StrokePathWithGlow(g, mPreviewPath, thickness, glow, mPreviewColour);
    g.setColour(mLightColour);
    g.fillPath(mRemanenceDots);
    look->StrokePathWithGlow(g, mRemanenceDots, thickness, glow, mLightColour);
    // Each path gets four fifths of the alpha of the one before it: 255, 204, 163, 130.
    int alpha = 255;
    for (const juce::Path& path : mRemanencePaths)
    {
        g.setColour(mLightColour.withAlpha(static_cast<juce::uint8>(alpha)));
        g.strokePath(path, wide);
        alpha = std::min(255, juce::roundToInt(static_cast<float>(alpha) * 0.8f));
    }
}
}
