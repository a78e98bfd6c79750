/*
 * Draws a curve held as floats in a parameter's data block, together with the traces and the
 * fading playing position read from other parameters. UpdateAfterChildrenLoading has to come
 * first: it measures the blocks and sizes the buffers that the rest index into.
 * UpdateViewFromModel then re-reads the quantization and samples, rebuilds paths and gradient, and
 * asks for a repaint. PaintBackground only strokes what was prepared and reads no parameter. Curve
 * and traces share Sample, HeldIndex and ValueToY, so a trace lies on the curve as it is shown.
 */
#include "vezivarozedora/src/widgets/CurveSmallView.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// Moves each channel two sevenths of the way to 255 and keeps the alpha: 0 becomes 72, 255 stays
// 255.
juce::Colour Lighter(juce::Colour c)
{
    const auto toward = [](juce::uint8 v) {
        return static_cast<juce::uint8>(static_cast<int>(255.0 - (255.0 - v) * 5.0 / 7.0));
    };
    return juce::Colour(toward(c.getRed()), toward(c.getGreen()), toward(c.getBlue()), c.getAlpha());
}

// Opacity falls by 2.55 per step of age, so 20 gives 204. From 100 on it is 0, which matches the
// cap kMaxAge that AdvanceTrail puts on the ages.
juce::uint8 AlphaOfAge(int age)
{
    if (static_cast<float>(age) * 0.01f >= 1.0f)
        return 0;
    if (age <= 0)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(255.0f - static_cast<float>(age) * 2.55f));
}
}

CurveSmallView::CurveSmallView(const std::string& name, const std::vector<int32_t>& ids,
                               const std::vector<std::string>& titles, juce::Colour colour,
                               IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlled(generator, ids, this), mColour(colour), mLightColour(Lighter(colour))
{
    // An id without a title gets an empty one, which matches no role and is logged and skipped.
    // Roles not named keep -1, which the other methods test for before using them; when a title
    // occurs twice, the later id wins.
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const std::string& title = i < titles.size() ? titles[i] : std::string();
        int32_t* slot = title == "Curve"          ? &mCurveParam
                        : title == "Tracking"     ? &mTrackingParam
                        : title == "Remanence"    ? &mRemanenceParam
                        : title == "Quantization" ? &mQuantizationParam
                        : title == "Active"       ? &mActiveParam
                                                  : nullptr;
        if (slot == nullptr)
            VELMORA_LOG("parameters", CLog::kError, "Invalid param name for curve view");
        else
            *slot = ids[i];
    }
}

CurveSmallView::~CurveSmallView() = default;

std::unique_ptr<SmartComponent> CurveSmallView::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* element = request.mElement;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const Utils::Attribute* colourAttribute = Utils::FindAttribute("color", element, style);
    const juce::Colour colour =
        colourAttribute != nullptr ? VColour::GetColourFromAttribute(colourAttribute, context) : juce::Colour(0xFFFFFFFFu);
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    return std::make_unique<CurveSmallView>(request.mComponentName, parameters.mIds, parameters.mNames, colour,
                                            &request.mBuilder);
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    IParameterController* curve = mCurveParam != -1 ? GetController(mCurveParam) : nullptr;
    if (curve == nullptr)
        VELMORA_THROW("Not curve param id for curve-small-view " + getName().toStdString());
    // The count of 4-byte samples is taken once here; IsCurveParamDataValid later refuses a block
    // that no longer matches it.
    mNbSamples = static_cast<int>(curve->GetValueData().mSize / 4);
    // A position in [-1, 1] becomes a sample as (position + 1) * mHalfRange: with 101 samples this
    // is 50, so 0.5 lands on sample 75.
    mHalfRange = static_cast<float>(mNbSamples - 1) * 0.5f;
    mSamples.assign(static_cast<std::size_t>(std::max(mNbSamples, 0)), 0.0f);
    // The block holds kTraces rows of int32 positions, so 32 * 4 = 128 bytes make one level of
    // history: 1280 bytes give 10 levels.
    if (mRemanenceParam != -1)
        if (IParameterController* remanence = GetController(mRemanenceParam))
            mNbHistory = static_cast<int>(static_cast<double>(remanence->GetValueData().mSize) * (1.0 / 128.0));
    if (mTrackingParam != -1)
    {
        mTrail.assign(static_cast<std::size_t>(std::max(mNbSamples, 0)), 0);
        mTrackHead = 0;
    }
    mReferenceHeight = getHeight();
}

int CurveSmallView::ValueToY(float value) const
{
    const int h = getHeight();
    // With a height of 100, the values 1, 0 and -1 give rows 0, 50 and 100; values beyond that
    // range are held at the nearer edge.
    const int y = static_cast<int>((1.0f - value) * static_cast<float>(h) * 0.5f);
    return y < 1 ? 0 : std::min(y, h);
}

int CurveSmallView::HeldIndex(int i) const
{
    if (mQuantization == 0)
        return i;
    // The values set by UpdateQuantization all divide 48, so the cast of the step drops nothing.
    // With 16 the step is 3 samples, and sample 7 shows sample 6, the first of its group.
    const double step = 48.0 / mQuantization;
    return static_cast<int>(static_cast<double>(i / static_cast<int>(step)) * step);
}

float CurveSmallView::Sample(int i) const
{
    return i >= 0 && i < static_cast<int>(mSamples.size()) ? mSamples[static_cast<std::size_t>(i)] : 0.0f;
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (mCurveParam == -1)
        return false;
    IParameterController* curve = GetController(mCurveParam);
    if (curve == nullptr)
        return false;
    const IParameterController::DataBlock data = curve->GetValueData();
    if (data.mData == nullptr || data.mSize <= 3)
    {
        VELMORA_LOG("parameters", CLog::kError, "Data not found for parameter", curve->GetName());
        return false;
    }
    // The trail, mHalfRange and the copy in ReadCurve all rest on the count taken at loading, so a
    // larger block is refused as well as a smaller one.
    if (static_cast<int>(data.mSize / 4) != mNbSamples)
    {
        VELMORA_LOG("parameters", CLog::kError, "Data number incorrect", curve->GetName());
        return false;
    }
    return true;
}

// Call only after IsCurveParamDataValid has answered true: neither the controller nor the block's
// size is checked here. memcpy is used because a byte pointer promises no float alignment.
void CurveSmallView::ReadCurve()
{
    const IParameterController::DataBlock data = GetController(mCurveParam)->GetValueData();
    mSamples.assign(static_cast<std::size_t>(mNbSamples), 0.0f);
    std::memcpy(mSamples.data(), data.mData, static_cast<std::size_t>(mNbSamples) * sizeof(float));
}

void CurveSmallView::UpdateQuantization()
{
    static constexpr int kSteps[] = {0, 16, 12, 8, 6, 4, 3, 2};
    mQuantization = 0;
    if (mQuantizationParam == -1)
        return;
    if (IParameterController* q = GetController(mQuantizationParam))
    {
        const int index = q->GetDiscreteIndex();
        mQuantization = index >= 1 && index <= 7 ? kSteps[index] : 0;
    }
}

// The parameter id is ignored: a change of any of them rebuilds everything. A full pass while
// active also ages the trail by one, so the fade is counted in updates, not in time. The
// quantization comes first because HeldIndex needs it for the path.
void CurveSmallView::UpdateViewFromModel(int32_t)
{
    UpdateQuantization();
    mCurvePath.clear();
    if (!IsCurveParamDataValid())
        return;
    ReadCurve();
    mCurvePath.startNewSubPath(0.0f, static_cast<float>(ValueToY(Sample(0))));
    for (int i = 0; i < mNbSamples; ++i)
        mCurvePath.lineTo(static_cast<float>(i), static_cast<float>(ValueToY(Sample(HeldIndex(i)))));
    // Up to here x is the sample number and y a pixel row, so only x is scaled: 100 samples in 200
    // pixels put sample 10 at x = 20. The check above guarantees at least one sample to divide by.
    mCurvePath.applyTransform(
        juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(mNbSamples), 1.0f));
    UpdateRemanence();
    UpdateTracking();
    repaint();
}

void CurveSmallView::UpdateRemanence()
{
    if (mRemanenceParam == -1)
        return;
    // Cleared before the checks, so a missing block leaves no stale traces.
    mRemanencePaths.clear();
    mRemanenceDots.clear();
    if (mNbHistory == 0)
        return;
    IParameterController* remanence = GetController(mRemanenceParam);
    const IParameterController::DataBlock data =
        remanence != nullptr ? remanence->GetValueData() : IParameterController::DataBlock{};
    if (data.mData == nullptr)
    {
        VELMORA_LOG("parameters", CLog::kError, "Data not found for parameter",
                    remanence != nullptr ? remanence->GetName() : std::string());
        return;
    }
    const std::size_t count = data.mSize / sizeof(int32_t);
    // The block is laid out trace by trace: with 10 levels, level 3 of trace 2 is entry 23. Past
    // the end of the block the answer is -1, which skips or ends the trace.
    const auto entry = [&](int trace, int level) {
        const std::size_t at = static_cast<std::size_t>(trace) * static_cast<std::size_t>(mNbHistory) +
                               static_cast<std::size_t>(level);
        int32_t value = -1;
        if (at < count)
            std::memcpy(&value, data.mData + at * sizeof(int32_t), sizeof(int32_t));
        return value;
    };
    mRemanencePaths.assign(static_cast<std::size_t>(mNbHistory), juce::Path());
    const float f = static_cast<float>(getWidth()) / static_cast<float>(std::max(mNbSamples, 1));
    const float c = static_cast<float>(getHeight()) / static_cast<float>(std::max(mReferenceHeight, 1));
    const auto inside = [this](int index) { return index >= 0 && index < mNbSamples; };
    const auto y = [this](int index) { return static_cast<float>(ValueToY(Sample(HeldIndex(index)))); };
    for (int j = 0; j < kTraces; ++j)
    {
        int k = entry(j, 0);
        if (k == -1 || k == 0 || !inside(k))
            continue;
        // The dots are placed in pixels at once, hence k * f, while the paths stay in sample units
        // until the transform at the end.
        mRemanenceDots.addEllipse(static_cast<float>(k) * f - 8.0f * c, y(k) - 8.0f * c, 16.0f * c, 16.0f * c);
        for (int l = 1; l < mNbHistory; ++l)
        {
            const int u = entry(j, l);
            // A position outside the curve ends the trace.
            if (!inside(u))
                break;
            // One path per level, shared by all traces, lets PaintBackground give each level its
            // own opacity.
            juce::Path& path = mRemanencePaths[static_cast<std::size_t>(l)];
            // A level further right than the one before it gets a bare start point, so a jump from
            // 5 to 90 draws no stroke across the curve. From 40 to 35 the line follows samples 40
            // down to 35.
            if (k < u)
                path.startNewSubPath(static_cast<float>(u), y(u));
            else
            {
                path.startNewSubPath(static_cast<float>(k), y(k));
                for (int m = k; m >= u; --m)
                    path.lineTo(static_cast<float>(m), y(m));
            }
            k = u;
        }
    }
    for (juce::Path& path : mRemanencePaths)
        path.applyTransform(juce::AffineTransform::scale(f, 1.0f));
}

void CurveSmallView::DecodeTracking(float value, int& direction, float& position)
{
    // The direction travels as an offset of 100 on the position: 100.25 is direction 1 at 0.25,
    // -99.5 is direction -1 at 0.5, and 0.3 has no direction. The bounds of 50 lie far from all
    // three ranges.
    if (value > 50.0f)
    {
        direction = 1;
        position = value - 100.0f;
    }
    else if (value < -50.0f)
    {
        direction = -1;
        position = value + 100.0f;
    }
    else
    {
        direction = 0;
        position = value;
    }
}

// Ages each cell by one, then resets those the head has passed since the last call. Only the old
// and new head are known, so the direction decides which way round the passed cells lie; without a
// direction all are reset and the curve is opaque.
void CurveSmallView::AdvanceTrail()
{
    if (mTrackingParam == -1 || mTrail.empty())
        return;
    for (int& age : mTrail)
        age = std::min(age + 1, kMaxAge);
    IParameterController* tracking = GetController(mTrackingParam);
    float position = 0.0f;
    DecodeTracking(tracking != nullptr ? tracking->GetNormalizedValue() : 0.0f, mTrackDirection, position);
    const int last = static_cast<int>(mTrail.size()) - 1;
    // The engine's value may lie outside the curve: the head stays on it.
    const int h = std::clamp(static_cast<int>(std::lround((position + 1.0f) * mHalfRange)), 0, last);
    const int o = std::clamp(mTrackHead, 0, last);
    const auto clear = [this](int from, int to) {
        for (int i = from; i <= to; ++i)
            mTrail[static_cast<std::size_t>(i)] = 0;
    };
    if (mTrackDirection == 0)
        clear(0, last);
    else if (o == h)
        clear(o, o);
    else if (mTrackDirection > 0)
    {
        if (o < h)
            clear(o, h);
        else
        {
            // The head left at the right end and came back at the left: with 100 samples, going
            // from 97 to 2 clears 97 to 99, then 0 to 1.
            clear(o, last);
            clear(0, h - 1);
        }
    }
    else if (o > h)
        clear(h, o);
    else
    {
        clear(0, o - 1);
        clear(h, last);
    }
    mTrackHead = h;
}

void CurveSmallView::UpdateTracking()
{
    if (mTrackingParam == -1)
        return;
    if (mActiveParam != -1)
        if (IParameterController* active = GetController(mActiveParam))
            mActive = active->GetNormalizedValue() > 0.0f;
    // While inactive the ages stay frozen and PaintBackground leaves the curve out. Without an
    // "Active" parameter mActive keeps its initial true.
    if (!mActive)
        return;
    AdvanceTrail();
    const int n = static_cast<int>(mTrail.size());
    if (n == 0)
        return;
    const auto t = [this](int i) { return mTrail[static_cast<std::size_t>(i)]; };
    const auto coloured = [this](int age) { return mColour.withAlpha(AlphaOfAge(age)); };
    const float w = static_cast<float>(getWidth());
    // The gradient spans the full width, so a stop at i / n falls on the same x as sample i in the
    // scaled curve path.
    mTrackGradient = juce::ColourGradient(coloured(t(0)), 0.0f, 0.0f, coloured(t(n - 1)), w, 0.0f, false);
    const auto stop = [&](int at, int age) {
        mTrackGradient.addColour(static_cast<double>(at) / static_cast<double>(n), coloured(age));
    };
    // The flag tells that the walk is inside a fade whose first stop is set; the counter is the
    // number of samples since the last stop.
    bool flag = false;
    int counter = 0;
    if (mTrackDirection > 0)
    {
        // Ages fall towards the head here. A stop is set where a fade begins, then at least 11
        // samples apart within it, and a pair at each rise keeps the edge ahead of the head sharp.
        // Ages 3, 2, 1, 0, 100 give stops at 0 (age 3), 3 (age 0) and 4 (age 100).
        for (int i = 0; i + 1 < n; ++i, ++counter)
        {
            if (!flag && t(i + 1) < t(i))
            {
                stop(i, t(i));
                flag = true;
                counter = 0;
            }
            else if (counter > 10 && t(i + 1) < t(i))
            {
                stop(i, t(i + 1));
                counter = 0;
            }
            if (t(i) < t(i + 1))
            {
                stop(i, t(i));
                stop(i + 1, t(i + 1));
                counter = 0;
                flag = false;
            }
        }
    }
    else if (mTrackDirection < 0)
    {
        // The mirror image: walking from the right meets the fade of a head moving left in the
        // same order, with i and i + 1 in swapped roles.
        for (int m = n - 1; m >= 1; --m, ++counter)
        {
            const int i = m - 1;
            if (!flag && t(i) < t(i + 1))
            {
                stop(m, t(i + 1));
                flag = true;
                counter = 0;
            }
            else if (counter > 10 && t(i) < t(i + 1))
            {
                stop(m, t(i));
                counter = 0;
            }
            if (t(i + 1) < t(i))
            {
                stop(m, t(i + 1));
                stop(m - 1, t(i));
                counter = 0;
                flag = false;
            }
        }
    }
    else
        mTrackGradient = juce::ColourGradient(mColour.withAlpha(static_cast<juce::uint8>(255)), 0.0f, 0.0f,
                                              mColour.withAlpha(static_cast<juce::uint8>(255)), w, 0.0f, false);
}

void CurveSmallView::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mRemanenceParam != -1)
    {
        int alpha = 255;
        for (const juce::Path& path : mRemanencePaths)
        {
            g.setColour(mLightColour.withAlpha(static_cast<juce::uint8>(alpha)));
            g.strokePath(path, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            // The path of level 0 is empty and uses up the 255, so the first level with lines gets
            // 204 and the next 163.
            alpha = std::min(255, juce::roundToInt(static_cast<float>(alpha) * 0.8f));
        }
    }
    if (mTrackingParam == -1)
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
    }
    else if (mActive)
    {
        g.setGradientFill(mTrackGradient);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
    }
}
}
