/*
 * Draws the waveform of one memory slot and tells connected widgets how long the sample is. A
 * change of sample, slot or size only sets mRebuild; the next overlay paint builds up to two
 * outlines from the visible frames and fills them. An empty mOutline0 means that there is no
 * waveform, which turns on the text in PaintBackground and the click signal in mouseDown.
 */
#include "vezivarozedora/src/widgets/SampleViewer.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// A frame position as an index: negative and not-a-number positions count as 0.
uint64_t FrameIndex(double position, uint64_t frames)
{
    // Written as a negation because comparisons with not-a-number are false, which brings such a
    // value here as well.
    if (!(position > 0.0))
        return 0;
    // Tested before the cast, since converting a double that does not fit the integer type is
    // undefined.
    if (position >= static_cast<double>(frames))
        return frames;
    return static_cast<uint64_t>(position);
}
}

SampleViewer::SampleViewer(const std::string& name, MultiSampleMemory* memory, int64_t slot, juce::Colour curveColour)
    : WaveformZoomView(name), MultiSampleMemory::Listener(slot), mCurveColour(curveColour)
{
    mMemory = memory;
    if (mMemory != nullptr)
        mMemory->AddListener(this, mListenSlot);
    SetWantsOpenGLOverlay(true);
}

SampleViewer::~SampleViewer() = default;

std::unique_ptr<SmartComponent> SampleViewer::Create(const WidgetRequest& request)
{
    const auto* element = request.mElement;
    const XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    MultiSampleMemory* memory = request.mBuilder.FindMultiSampleMemory(request.mElement);

    int64_t slot = 0;
    if (Utils::FindAttribute("listen-slot", element, style) != nullptr)
    {
        const std::string text = Utils::GetAttribute("listen-slot", element, style, "", context.mTextConstants);
        if (text == "all")
        {
            // OwnRecord returns null for -1, so a viewer listening to all slots has no waveform of
            // its own.
            slot = -1;
        }
        else
        {
            // The text may be an expression, and the later cast cuts off a fraction: 2.7 listens
            // to slot 2.
            const double value = ArithmeticExpression::evaluate(text, context.mNumericConstants);
            // Slots are counted from 0; anything else would listen to no slot or wrap around.
            if (!(value >= 0.0) || value >= 9.2e18)
                VELMORA_THROW("sampleviewer " + request.mComponentName + ": listen-slot " + text +
                              " is neither \"all\" nor a slot number");
            slot = static_cast<int64_t>(value);
        }
    }
    const juce::Colour colour =
        VColour::GetColourAttributeOr("curve-color", element, style, juce::Colour(kDefaultCurveColour), context);
    return std::make_unique<SampleViewer>(request.mComponentName, memory, slot, colour);
}

// Null without a memory, while listening to all slots, or for a slot the memory does not have: a
// slot count of 4 allows 0 to 3. Callers also check mChannels before they use the samples.
const MultiSampleMemory::SampleRecord* SampleViewer::OwnRecord() const
{
    if (mMemory == nullptr || mListenSlot < 0 || static_cast<uint64_t>(mListenSlot) >= mMemory->GetSlotCount())
        return nullptr;
    return &mMemory->GetRecord(static_cast<uint64_t>(mListenSlot));
}

bool SampleViewer::RegisterSlots(const std::string& name)
{
    if (name == "ListenSlot")
        RegisterSlot<e_void_int>(name, [this](int slot) { ListenSlot(slot); });
    else if (name == "SetCurveColor")
        RegisterSlot<e_void_string>(name, [this](const std::string& text) { SetCurveColor(text); });
    else
        return WaveformZoomView::RegisterSlots(name);
    return true;
}

void SampleViewer::ListenSlot(int slot)
{
    if (mMemory == nullptr)
        return;
    // Removal names the slot the listener was added under, so it comes before mListenSlot changes.
    // The closing call refreshes the view and the lengths as if the new slot had just changed.
    mMemory->RemoveListener(this, mListenSlot);
    mListenSlot = slot;
    mMemory->AddListener(this, mListenSlot);
    SampleChanged(static_cast<uint64_t>(static_cast<int64_t>(slot)));
}

void SampleViewer::SetCurveColor(const std::string& hexAARRGGBB)
{
    mCurveColour = VColour::ParseHexColour(hexAARRGGBB);
    repaint();
}

// The argument is ignored: the viewer reads its own record again whichever slot was reported.
void SampleViewer::SampleChanged(uint64_t)
{
    ShowWholeSample();
    const MultiSampleMemory::SampleRecord* record = OwnRecord();
    if (record != nullptr && record->mChannels >= 1)
    {
        const auto frames = static_cast<float>(record->mFrames);
        // The length is in seconds: 88200 frames at a rate of 44100 give 2.
        if (mLengthChanged)
            (*mLengthChanged)(static_cast<double>(frames / record->mSampleRate));
        if (mSampleLength)
            (*mSampleLength)(static_cast<int32_t>(static_cast<uint32_t>(record->mFrames)));
        if (mSampleLengthAndSR)
            (*mSampleLengthAndSR)(static_cast<double>(record->mFrames), static_cast<double>(record->mSampleRate));
    }
    else
    {
        // Receivers get a length of 0 so that they do not keep the previous sample's. The rate
        // goes out as 1, which keeps a division by it finite. mLengthChanged is not sent in this
        // case.
        if (mSampleLength)
            (*mSampleLength)(0);
        if (mSampleLengthAndSR)
            (*mSampleLengthAndSR)(0.0, 1.0);
    }
    mRebuild = true;
    repaint();
}

void SampleViewer::GetWaveformMargins(float, float height, float& xMargin, float& yMargin) const
{
    xMargin = 0.0f;
    // A height of 200 gives margins of 10 and a drawing height of 180, which puts samples of 1 and
    // -1 at y 190 and 10.
    yMargin = 0.05f * height;
}

void SampleViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    GetWaveformMargins(width, height, mXMargin, mYMargin);
    mDrawingHeight = height - 2.0f * mYMargin;
    mDrawingWidth = width - 2.0f * mXMargin;
    mRebuild = true;
}

void SampleViewer::UpdateAfterChildrenLoading()
{
    mRebuild = true;
}

void SampleViewer::mouseDown(const juce::MouseEvent&)
{
    if (mOutline0.empty())
        EmitClickOnEmptyWaveform();
}

void SampleViewer::BuildWaveform()
{
    // Cleared first, so that the early returns below leave no old waveform behind.
    mOutline0.clear();
    mOutline1.clear();
    const MultiSampleMemory::SampleRecord* record = OwnRecord();
    if (record == nullptr || record->mChannels < 1)
        return;
    const uint64_t frames = record->mFrames;
    const double visible = (mZoomEnd - mZoomStart) * static_cast<double>(frames);
    if (!(visible > 0.0) || !(mDrawingWidth >= 1.0f))
        return;
    const auto columns = static_cast<std::size_t>(mDrawingWidth);
    // Frames per pixel column: 1000 visible frames over 500 pixels give 2. From 1 upwards a column
    // shows the extremes of its frames; below 1 it interpolates between frames.
    const auto perColumn = static_cast<float>(visible / static_cast<double>(mDrawingWidth));
    const float half = mDrawingHeight / 2.0f;
    const float centre = static_cast<float>(getHeight()) / 2.0f;
    const float minimumBand = 4.0f * GetRenderScale();

    // Channels beyond the second are not drawn, and both outlines share one centre line.
    for (int c = 0; c < (record->mChannels >= 2 ? 2 : 1); ++c)
    {
        const std::vector<float>& x = c == 0 ? record->mChannel0 : record->mChannel1;
        // The record's frame count and its vectors agree; the shorter one bounds every read.
        const uint64_t n = std::min<uint64_t>(frames, x.size());
        const auto at = [&x, n](int64_t m) { return m >= 0 && static_cast<uint64_t>(m) < n ? x[static_cast<std::size_t>(m)] : 0.0f; };
        GLDrawing::FloatArray& outline = c == 0 ? mOutline0 : mOutline1;
        outline.assign(columns * 4, 0.0f);
        auto pos = static_cast<float>(static_cast<double>(frames) * mZoomStart);
        uint64_t first = FrameIndex(pos, frames);
        for (std::size_t j = 0; j < columns; ++j)
        {
            const float next = pos + perColumn;
            const uint64_t last = FrameIndex(std::trunc(static_cast<double>(next)), frames);
            float top = centre;
            float bottom = centre;
            if (perColumn >= 1.0f)
            {
                float lo = FLT_MAX;
                float hi = -FLT_MAX;
                // The half-open ranges join up: at 2.5 frames per column, starting from 0, the
                // columns take frames 0-1, 2-4 and 5-6, so none is skipped or used twice.
                for (uint64_t i = first; i < std::min(last, n); ++i)
                {
                    lo = std::min(lo, x[static_cast<std::size_t>(i)]);
                    hi = std::max(hi, x[static_cast<std::size_t>(i)]);
                }
                // A column past the sample's end gets no frames: it draws nothing.
                if (lo <= hi)
                {
                    top = hi * half + centre;
                    // y grows upwards here, so bottom is the smaller value. The band keeps silence
                    // visible: at a render scale of 1 and a top of 100, bottom is at most 96.
                    bottom = std::min(lo * half + centre, top - minimumBand);
                }
            }
            else
            {
                const float fi = std::floor(pos);
                const float t = pos - fi;
                const auto i = static_cast<int64_t>(fi);
                const float a = at(i - 1);
                const float b = at(i);
                const float c1 = at(i + 1);
                const float d = at(i + 2);
                // This curve passes through b at t = 0 and c1 at t = 1 with the slopes (c1 - a) /
                // 2 and (d - b) / 2, so neighbouring pieces join without a kink. Frames outside
                // the sample read as 0.
                const float v =
                    b + t * ((c1 - a) / 2.0f +
                             t * ((a + c1) / 2.0f - b +
                                  t * (4.5f * (c1 - b) - 1.5f * (d - a) +
                                       t * (2.5f * (d - a) - 7.5f * (c1 - b) + t * (3.0f * (c1 - b) + a - d)))));
                top = v * half + centre;
                bottom = std::min(v * half + centre, top - minimumBand);
            }
            const float px = static_cast<float>(j) + mXMargin;
            outline[2 * j] = px;
            outline[2 * j + 1] = top;
            // The bottom edge is stored backwards to close the polygon: with 3 columns the tops
            // are points 0, 1, 2 and the bottoms 5, 4, 3.
            const std::size_t back = 2 * columns - 1 - j;
            outline[2 * back] = px;
            outline[2 * back + 1] = bottom;
            first = last;
            pos = next;
        }
    }
}

void SampleViewer::PaintOpenGLOverlay()
{
    GLRenderContext* context = GetRenderContext();
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    // Comes after the check above, so a rebuild requested while drawing is impossible stays
    // pending.
    if (mRebuild)
    {
        BuildWaveform();
        mRebuild = false;
        // The text shows only without a waveform.
        repaint();
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    GLDrawing::SetOverlayProjection(0.0, width, 0.0, height, -1.0, 1.0, true);
    BeforeWaveformDrawn();
    const juce::Colour colour = mCurveColour;
    for (const GLDrawing::FloatArray* outline : {&mOutline0, &mOutline1})
    {
        if (outline->empty())
            continue;
        // The outline can be concave, which OpenGL does not fill correctly as a plain polygon; the
        // stencil confines the full-size rectangle to the outline's inside.
        GLDrawing::FillPolygonThroughStencil(*outline, [colour, width, height] {
            GLDrawing::SetColour(colour);
            GLDrawing::Call("rect", [width, height] { juce::gl::glRectf(0.0f, 0.0f, width, height); });
        });
    }
    AfterWaveformDrawn();
    AnnouncePendingZoom();
}

void SampleViewer::PaintBackground(juce::Graphics& g)
{
    if (mOutline0.empty())
        DrawTextContent(g, false);
}
}
