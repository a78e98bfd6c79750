/*
 * Edits one curve across the note range and mirrors it to the model as whole blocks of bytes.
 * Incoming data passes through ConsumeGuiData into mCurveRecord, which the point getters read;
 * edits go the other way, from the base class's working values through WriteAllFrom into a new
 * record and, when enabled, a table with one level per note. GetEnvelopeAttributes has to run
 * before updates arrive, because it assigns the curve and processor parameter ids. Separately,
 * note parameters light glow bars that timerCallback fades and PaintBackground draws behind the
 * curve.
 */
#include "vezivarozedora/src/widgets/NoteCurveEditor.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cmath>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
std::size_t U(int i)
{
    // A negative index would turn into a huge one, so callers check the range first.
    return static_cast<std::size_t>(i);
}

// Little-endian, as the engine reads the table.
void PutFloat(uint8_t* out, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    // Shifting the copied bit pattern fixes the byte order whatever the host: 1.0f, 0x3F800000, is
    // written as 00 00 80 3F.
    for (int b = 0; b < 4; ++b)
        out[b] = static_cast<uint8_t>(v >> (8 * b));
}
}

NoteCurveEditor::NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    mBipolar = true;
    mConstrainedLastPoint = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // -1 marks a note without a parameter; the first 128 ids are taken as the notes in order, and
    // a shorter list leaves the rest at -1.
    mNoteParamIds.fill(-1);
    for (std::size_t n = 0; n < mNoteParamIds.size() && n < paramIds.size(); ++n)
        mNoteParamIds[n] = paramIds[n];
    // A flat line until the model gives a record.
    mCurveRecord.mX[1] = 1.0f;
    mCurveRecord.mY[0] = 0.5f;
    mCurveRecord.mY[1] = 0.5f;
}

NoteCurveEditor::~NoteCurveEditor()
{
    // A clock given through SetClock is not owned and is called here, so it must outlive the
    // editor.
    StopGlow();
}

std::unique_ptr<DeclarativeUI::SmartComponent> NoteCurveEditor::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes attributes = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    // Built from the ids alone; the attributes follow in a second step. If that step throws, the
    // unique_ptr destroys the editor.
    auto editor = std::make_unique<NoteCurveEditor>(request.mComponentName, &request.mBuilder, attributes.mIds);
    editor->GetEnvelopeAttributes(attributes, request.mElement, request.mContext);
    return editor;
}

void NoteCurveEditor::GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                            rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    IMultiPointEnvelopeEditor::GetEnvelopeAttributes(element, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(
        Utils::FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles, context.mTextConstants);
    // Bipolar unless the element says otherwise.
    if (Utils::FindAttribute("bipolar", element, style) == nullptr)
        mBipolar = true;
    // A larger limit would allow points that the fixed-size record cannot hold. The cap comes
    // before Repair below, which works with mMaxPoints.
    if (mMaxPoints > kMaxRecordPoints)
    {
        CLog::GetInstance()->Log("init", CLog::kError, "Note curve editor : max-points ", mMaxPoints, " above ",
                                 kMaxRecordPoints, ", ", kMaxRecordPoints, " used",
                                 "NoteCurveEditor::GetEnvelopeAttributes");
        SetMaxPoints(kMaxRecordPoints);
    }
    mSendToProcessor =
        Utils::GetAttribute<double>("send-to-processor", element, style, 1.0, context.mNumericConstants, 1.0e9) > 0.0;
    // Ids 0 to 127 are the notes, 128 is the curve and 129 the processor table, which is required
    // only when sending.
    const std::size_t needed = mSendToProcessor ? kNotes + 2 : kNotes + 1;
    if (attributes.mIds.size() < needed)
        throw CException("Note curve editor - Wrong number of parameters", "vezivarozedora/src/widgets/NoteCurveEditor",
                         __LINE__);
    mCurveParamId = attributes.mIds[kNotes];
    mProcessorParamId = mSendToProcessor ? attributes.mIds[kNotes + 1] : -1;

    // Decoded into a copy, so a refused block leaves the current curve as it was.
    CurveRecord record = mCurveRecord;
    const DeclarativeUI::IParameterController::DataBlock block = GetController(mCurveParamId)->GetValueData();
    if (!CurveRecord::Decode(block.mData, block.mSize, record))
        CLog::GetInstance()->Log("preset", CLog::kError, "Note curve editor : record of ", block.mSize,
                                 " bytes refused, ", kRecordSize, " expected");
    else
    {
        record.Repair(mMaxPoints);
        mCurveRecord = record;
    }
}

bool NoteCurveEditor::ConsumeGuiData(const DeclarativeUI::IParameterController::DataBlock& block)
{
    CurveRecord record = mCurveRecord;
    if (!CurveRecord::Decode(block.mData, block.mSize, record))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "Note curve editor : record of ", block.mSize,
                                 " bytes refused, ", kRecordSize, " expected");
        return false;
    }
    // A repaired record is still taken and shown; only the return value tells that it was changed.
    // Nothing is written back to the model here.
    const bool intact = record.Repair(mMaxPoints);
    mCurveRecord = record;
    RebuildPoints(false);
    return intact;
}

int NoteCurveEditor::GetNbPoints()
{
    return mCurveRecord.mCount;
}

float NoteCurveEditor::GetPointXValue(int i)
{
    return i >= 0 && i < kMaxRecordPoints ? mCurveRecord.mX[U(i)] : 0.0f;
}

float NoteCurveEditor::GetPointYValue(int i)
{
    return i >= 0 && i < kMaxRecordPoints ? mCurveRecord.mY[U(i)] : 0.0f;
}

float NoteCurveEditor::GetSegmentCurveValue(int i)
{
    // Maps a tension from -mMaxTension..mMaxTension to 0..1, the inverse of the step in
    // WriteAllFrom. With a maximum of 5, tension 0 gives 0.5 and 2.5 gives 0.75. The last point
    // starts no segment, hence the tighter index limit.
    const float range = 2.0f * mMaxTension;
    if (range == 0.0f || i < 0 || i >= kMaxRecordPoints - 1)
        return 0.0f;
    return (mCurveRecord.mTension[U(i)] + mMaxTension) / range;
}

float NoteCurveEditor::PixelToX(int px, int)
{
    const int width = getWidth();
    return width > 0 ? static_cast<float>(px) / static_cast<float>(width) : 0.0f;
}

float NoteCurveEditor::PixelToY(int py)
{
    const int p = GetPointSize();
    const int range = getHeight() - p;
    // Half a point is kept free at the top and bottom so that a point at either limit is drawn
    // whole. With point size 10 and height 110, pixel 5 gives 0 and pixel 105 gives 1; positions
    // beyond are not clamped. Values grow downwards, as pixels do.
    return range != 0 ? static_cast<float>(py - p / 2) / static_cast<float>(range) : 0.0f;
}

int NoteCurveEditor::XToPixel(int i)
{
    if (i < 0 || i >= mNbPoints)
        return 0;
    // Uses the base class's working values, bounded by mNbPoints, while GetPointXValue reads the
    // stored record.
    return static_cast<int>(static_cast<float>(getWidth()) * mXValues[U(i)]);
}

int NoteCurveEditor::YToPixel(int i)
{
    if (i < 0 || i >= mNbPoints)
        return 0;
    const int p = GetPointSize();
    // Inverse of PixelToY: with point size 10 and height 110, a value of 0.5 lands on pixel 55.
    return static_cast<int>(static_cast<float>(p / 2) + static_cast<float>(getHeight() - p) * mYValues[U(i)]);
}

void NoteCurveEditor::WritePointToModel(int)
{
    // The curve is a single parameter, so one moved point means sending the complete record.
    WriteAllFrom(0);
}

void NoteCurveEditor::WriteCurveToModel(int)
{
    WriteAllFrom(0);
}

void NoteCurveEditor::PointValueChanged(int i)
{
    if (i < 0 || i >= mNbPoints)
        return;
    // A point also ends the segment before it: moving point 3 refreshes from segment 2 on, while
    // point 0 has no segment before it.
    UpdateSegmentsFrom(i == 0 ? 0 : i - 1);
    IMultiPointEnvelopeEditor::PointValueChanged(i);
}

void NoteCurveEditor::WriteAllFrom(int)
{
    CurveRecord record;
    record.mCount = static_cast<int32_t>(mPoints.size());
    // Bounded by the record's capacity as well as the point count. mYValues is read under the
    // check on mXValues, so the two must have the same length.
    for (int i = 0; i < kMaxRecordPoints && i < record.mCount && U(i) < mXValues.size(); ++i)
    {
        record.mX[U(i)] = mXValues[U(i)];
        record.mY[U(i)] = mYValues[U(i)];
    }
    // Turns the 0..1 curve value back into a tension: with a maximum of 5, 0.75 becomes 2.5.
    for (std::size_t i = 0; i < mSegments.size() && i < record.mTension.size() && i < mCurveValues.size(); ++i)
        record.mTension[i] = 2.0f * mMaxTension * mCurveValues[i] - mMaxTension;
    // Stored before the parameter is set, so the getters already return the new curve during that
    // call.
    mCurveRecord = record;
    const std::array<uint8_t, kRecordSize> bytes = record.Encode();
    GetController(mCurveParamId)->SetValueRecord({bytes.data(), bytes.size()}, false);
    if (mPoints.size() >= 2 && mSendToProcessor && mProcessorParamId != -1)
    {
        const std::array<float, kNotes> table = ComputeNoteTable();
        std::array<uint8_t, kTableSize> out{};
        // Four bytes per note: note 127 fills bytes 508 to 511 of the 512.
        for (std::size_t n = 0; n < table.size(); ++n)
            PutFloat(out.data() + 4 * n, table[n]);
        GetController(mProcessorParamId)->SetValueRecord({out.data(), out.size()}, false);
    }
}

std::array<float, NoteCurveEditor::kNotes> NoteCurveEditor::ComputeNoteTable() const
{
    std::array<float, kNotes> table{};
    const int count = std::min(mNbPoints, static_cast<int>(mPoints.size()));
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // Without points or height there is nothing to measure, and the division by height below would
    // fail; the table stays at zero.
    if (count < 1 || height <= 0.0f)
        return table;
    // Measured on the point centres, where the curve is drawn.
    std::vector<float> xr(U(count));
    std::vector<float> yr(U(count));
    for (int i = 0; i < count; ++i)
    {
        const juce::Point<int> c = GetPointCentre(i);
        xr[U(i)] = static_cast<float>(c.x);
        yr[U(i)] = static_cast<float>(c.y);
    }
    int r = -1;
    for (int n = 0; n < kNotes; ++n)
    {
        // The same truncated column as the note's glow bar in PaintBackground: at width 254, note
        // 64 is measured at pixel 128.
        const float d = static_cast<float>(static_cast<int>(width * static_cast<float>(n) / 127.0f));
        // r is the last point at or left of the note. It never moves back, since note positions
        // only grow; this needs the points in ascending x order.
        while (r + 1 < count && xr[U(r + 1)] <= d)
            ++r;
        float e = 0.0f;
        if (r < 0)
            e = 0.0f;
        else if (r == count - 1)
            // At and right of the last point the curve holds the last point's level.
            e = yr[U(r)];
        else
        {
            const int q = r + 1;
            const float t = GetSegmentTension(r);
            const float h = yr[U(q)] - yr[U(r)];
            const float span = xr[U(q)] - xr[U(r)];
            const float u = span > 0.0f ? (d - xr[U(r)]) / span : 0.0f;
            // An exponential bend that meets both end points; tension 0 would divide by zero, so
            // it takes the straight line. Halfway from pixel 100 to pixel 0 with tension 2, the
            // factor is about 0.269 and e about 73.1.
            e = t != 0.0f ? yr[U(r)] + h * (std::exp(t * u) - 1.0f) / (std::exp(t) - 1.0f) : yr[U(r)] + h * u;
        }
        // Flips downward pixels into an upward level, over the full height and not the inset range
        // of PixelToY: a centre at pixel 5 of 110 gives about 0.955.
        table[U(n)] = 1.0f - e / height;
    }
    return table;
}

void NoteCurveEditor::UpdateAfterChildrenLoading()
{
    IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading();
    for (int32_t id : mNoteParamIds)
        if (id != -1)
            UpdateViewFromModel(id);
}

void NoteCurveEditor::PointDragged(DraggablePoint& point, int i, juce::Point<int> pos, const juce::MouseEvent& e)
{
    IMultiPointEnvelopeEditor::PointDragged(point, i, pos, e);
    // Runs after the base class has handled the drag, so it sends the values left by that step.
    WriteAllFrom(0);
}

void NoteCurveEditor::UpdateViewFromModel(int32_t paramId)
{
    // Unassigned ids are -1 too, so without this test -1 would match one of them and ask for a
    // controller that does not exist.
    if (paramId == -1)
        return;
    if (paramId == mCurveParamId)
    {
        ConsumeGuiData(GetController(paramId)->GetValueData());
        repaint();
        return;
    }
    // This editor writes that table itself; its change brings nothing new to draw.
    if (paramId == mProcessorParamId)
        return;
    for (int n = 0; n < kNotes; ++n)
        if (mNoteParamIds[U(n)] == paramId)
        {
            const float v = GetController(paramId)->GetNormalizedValue();
            // A return to zero does not cut a glow short; it fades out by itself.
            if (v == 0.0f)
                return;
            mNoteBarHeights[U(n)] = static_cast<int>(std::trunc(v)) * getHeight();
            // A note that fires again starts over at full life: 20 ticks of 60 ms, about 1.2
            // seconds.
            mNoteLifetimes[U(n)] = kGlowTicks;
            // Starting a running JUCE timer resets its countdown, so a dense run of notes could
            // hold back the next tick and with it the fade.
            if (!IsGlowRunning())
                StartGlow();
            repaint();
            return;
        }
}

bool NoteCurveEditor::IsGlowRunning() const
{
    // Start, stop and this query each look at mClock when called, so a clock should be set before
    // the first glow begins.
    return mClock != nullptr ? mClock->IsRunning(*this) : isTimerRunning();
}

void NoteCurveEditor::StartGlow()
{
    if (mClock != nullptr)
        mClock->Start(*this, kGlowMs);
    else
        startTimer(kGlowMs);
}

void NoteCurveEditor::StopGlow()
{
    if (mClock != nullptr)
        mClock->Stop(*this);
    else
        stopTimer();
}

void NoteCurveEditor::timerCallback()
{
    bool alive = false;
    for (int& life : mNoteLifetimes)
    {
        // Lifetimes belong in 0..kGlowTicks: a larger value would not count down and would keep
        // the timer running.
        if (life >= 1 && life <= kGlowTicks)
            --life;
        alive = alive || life > 0;
    }
    if (!alive)
        StopGlow();
    // Also runs on the tick that stops the timer, which wipes the last expired bar.
    repaint();
}

void NoteCurveEditor::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const juce::Colour grid =
        mSegmentColour.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(mSegmentColour.getAlpha() / 2.0f))));
    const int e = static_cast<int>(0.083f * h);
    g.setFont(GetCurrentFont().withHeight(0.05f * h));
    // Eleven labels, from C-2 at note 0 to C8 at note 120, with note 60 as C3. Note 0 gets no
    // line, as it lies on the left edge.
    for (int octave = -2, n = 0; n <= 120; n += 12, ++octave)
    {
        const float x = std::floor(w * static_cast<float>(n) / 127.0f);
        if (n != 0)
        {
            g.setColour(grid);
            const float dashes[] = {2.0f, 2.0f};
            g.drawDashedLine(juce::Line<float>(x, 0.0f, x, h), dashes, 2, 1.0f);
        }
        g.setColour(GetTextColour());
        g.drawText("C" + juce::String(octave), static_cast<int>(x + 0.01f * w), static_cast<int>(0.87f * h), e, e,
                   juce::Justification::bottomLeft, false);
    }
    for (int n = 0; n < kNotes; ++n)
    {
        const int life = mNoteLifetimes[U(n)];
        if (life <= 0)
            continue;
        const int x = static_cast<int>(w * static_cast<float>(n) / 127.0f);
        // Top of the solid part. With height 200, a stored bar height of 0 gives 200.5, so only
        // the gradient is drawn; a bar height of 200 gives 0.5, an almost fully solid column.
        const float o = h - static_cast<float>(mNoteBarHeights[U(n)]) + 0.5f;
        for (int k = -4; k <= 4; ++k)
        {
            const float f = static_cast<float>((5 - std::abs(k)) * life);
            // Brightness falls with the square of both the distance from the centre and the age.
            // At life 20 the centre column has alpha 1 and the outermost 0.04; at life 10 the
            // centre is down to 0.25.
            const float alpha = std::clamp(f * f * 0.0001f, 0.0f, 1.0f);
            const juce::uint8 byte = alpha <= 0.0f   ? 0
                                     : alpha >= 1.0f ? 255
                                                     : static_cast<juce::uint8>(juce::roundToInt(alpha * 255.0f));
            const juce::Colour colour = mSegmentColour.withAlpha(byte);
            const float column = static_cast<float>(x + k);
            if (o < h)
            {
                g.setColour(colour);
                g.fillRect(column, o, 1.0f, h - o);
            }
            if (o > 0.0f)
            {
                // Continues from the solid part's colour at o to full transparency at the top
                // edge; skipped when no room is left above.
                g.setGradientFill(juce::ColourGradient(colour, column, o, colour.withAlpha(0.0f), column, 0.0f, false));
                g.fillRect(column, 0.0f, 1.0f, o);
            }
        }
    }
    // Drawn last so that the curve lies over the grid, labels and glow.
    PaintCurve(g);
}
}
