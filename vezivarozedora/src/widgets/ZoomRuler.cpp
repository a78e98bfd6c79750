/*
 * Shows a time scale for a window of a longer range and lets the mouse pan and zoom it. The window
 * is kept as two fractions of the range, mStart and mEnd, and mMaxValue only scales them for
 * drawing. Mouse drags go to Pan or Zoom, which change the window and announce it through
 * EmitZoom, while NewZoom takes a window from outside without announcing it.
 */
#include "vezivarozedora/src/widgets/ZoomRuler.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

ZoomRuler::ZoomRuler(const std::string& name) : SmartComponent(name)
{
    // The four-way cursor stands for the dragging hand: JUCE decodes that one on Linux from a
    // GIF its decoder reads out of bounds.
    setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
}

ZoomRuler::~ZoomRuler() = default;

std::unique_ptr<SmartComponent> ZoomRuler::Create(const WidgetRequest& request)
{
    const auto* element = request.mElement;
    const XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    auto ruler = std::make_unique<ZoomRuler>(request.mComponentName);
    ruler->SetMaxValue(Utils::GetAttribute<double>("max-value", element, style, kDefaultMaxValue,
                                                   context.mNumericConstants, DBL_MAX));
    ruler->SetMaxZoomFactor(Utils::GetAttribute<double>("max-zoom-factor", element, style, kDefaultMaxZoomFactor,
                                                        context.mNumericConstants, DBL_MAX));
    // When the attribute is absent, the member keeps its initial value.
    if (const auto* a = Utils::FindAttribute("display-mouse", element, style))
        ruler->mDisplayMouse = xml_tools::GetAttribute(a, request.mElementName);
    return ruler;
}

bool ZoomRuler::RegisterSignals(const std::string& name)
{
    if (name != "ZoomChanged")
        return SmartComponent::RegisterSignals(name);
    ProvideSignal(name, mZoomChanged);
    return true;
}

bool ZoomRuler::RegisterSlots(const std::string& name)
{
    if (name == "ResetZoom")
        RegisterSlot<e_void_void>(name, [this] { ResetZoom(); });
    else if (name == "NewZoom")
        RegisterSlot<e_void_double_double>(name, [this](double length, double start) { NewZoom(length, start); });
    else if (name == "SetMaxValue")
        RegisterSlot<e_void_double>(name, [this](double value) { SetMaxValue(value); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

void ZoomRuler::EmitZoom()
{
    // The order is length, then start, the same as NewZoom takes. Both pass through float, so
    // receivers get rounded values.
    if (mZoomChanged)
        (*mZoomChanged)(static_cast<double>(static_cast<float>(mEnd - mStart)),
                        static_cast<double>(static_cast<float>(mStart)));
    repaint();
}

void ZoomRuler::ResetZoom()
{
    mStart = 0.0;
    mEnd = 1.0;
    EmitZoom();
}

void ZoomRuler::NewZoom(double length, double start)
{
    // Sends no signal, so two rulers connected to each other do not answer back and forth.
    mStart = start;
    mEnd = start + length;
    mAnchor = 0.0;
    repaint();
}

void ZoomRuler::SetMaxValue(double value)
{
    // The window needs no change, as it is stored in fractions of this value.
    mMaxValue = value;
    repaint();
}

void ZoomRuler::Pan(int dx)
{
    if (getWidth() <= 0)
        return;
    // Both edges move by the same d, so the length is kept. At width 400 with the window 0.25 to
    // 0.75, dx 100 gives 0.125; dx 400 gives 0.5, cut to 0.25 so that the end stops at 1.
    double d = static_cast<double>(dx) / getWidth() * (mEnd - mStart);
    d = std::min(d, 1.0 - mEnd);
    d = std::max(d, -mStart);
    mEnd += d;
    mStart += d;
    EmitZoom();
}

void ZoomRuler::Zoom(int dy)
{
    // Each pixel is one percent. At dy -100 or below the factor is no longer positive, and the
    // step is ignored.
    const double f = 1.0 + 0.01 * dy;
    if (f <= 0.0)
        return;
    // The point p under the press keeps its place on screen unless a limit applies. With window 0
    // to 1, anchor 0.5 and dy 25, each half shrinks from 0.5 to 0.4, giving 0.1 to 0.9 if the
    // minimum width allows it.
    const double l = (mEnd - mStart) * mAnchor;
    const double p = mStart + l;
    const double oldEnd = mEnd;
    mStart = std::max(p - std::max(l * (1.0 / f), mMinimumWidth * mAnchor), 0.0);
    mEnd = std::min(p + std::max((oldEnd - p) * (1.0 / f), (1.0 - mAnchor) * mMinimumWidth), 1.0);
    EmitZoom();
}

void ZoomRuler::mouseDown(const juce::MouseEvent& e)
{
    mPressPosition = e.position.roundToInt();
    mPointerX = mPressPosition.x;
    mPointerY = mPressPosition.y;
    // The anchor stays fixed for the whole drag; a ruler without width anchors at its start.
    mAnchor = getWidth() > 0 ? static_cast<double>(mPointerX) / getWidth() : 0.0;
    if (!mDisplayMouse)
        e.source.enableUnboundedMouseMovement(true, false);
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& e)
{
    const juce::Point<int> at = e.position.roundToInt();
    const int dy = at.y - mPointerY;
    // Reversed on purpose of direction: dragging to the right moves the window towards the start,
    // so the scale follows the hand.
    const int dx = mPointerX - at.x;
    mPointerX = at.x;
    mPointerY = at.y;
    // The larger movement decides for each event separately, and a tie zooms.
    if (std::abs(dy) < std::abs(dx))
        Pan(dx);
    else
        Zoom(dy);
}

void ZoomRuler::mouseUp(const juce::MouseEvent& e)
{
    if (mDisplayMouse)
        return;
    e.source.enableUnboundedMouseMovement(false, false);
    // Unbounded movement lets the pointer travel past the screen edge, so it is put back where the
    // press began.
    juce::Desktop::setMousePosition(localPointToGlobal(mPressPosition));
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    ResetZoom();
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    ResetZoom();
}

void ZoomRuler::InitAfterAllGUILoaded()
{
    // Announces the window again once the GUI is loaded, without resetting it, so a NewZoom
    // received before is kept.
    EmitZoom();
}

void ZoomRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

int ZoomRuler::GetLabelWidth(const juce::Font& font) const
{
    char widest[64];
    // One width serves all labels: a maximum of 10 is measured as "10.250000".
    std::snprintf(widest, sizeof widest, "%.6f", mMaxValue + 0.25);
    return static_cast<int>(std::ceil(font.getStringWidthFloat(widest)));
}

void ZoomRuler::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(GetBackgroundColour());
    g.fillRect(0, 0, width, height);
    // A zero range leaves only the background and avoids dividing by zero below.
    if (mMaxValue == 0.0)
        return;
    const juce::Font font = GetCurrentFont();
    g.setColour(GetForegroundColour());
    g.setFont(font);

    const int q = height / 4;
    // Pixels per unit: width 500, window 0 to 0.5 and maximum 10 give 500 / 5 = 100.
    const auto ppu = static_cast<float>(width / ((mEnd - mStart) * mMaxValue));
    // An empty window or a negative range has no scale to draw.
    if (!(ppu > 0.0f) || !std::isfinite(ppu))
        return;
    const int boxHeight = static_cast<int>(1.5f * font.getHeight());
    const int labelWidth = GetLabelWidth(font);
    const TimeRuler::TickSteps steps = TimeRuler::ChooseTickSteps(TimeRuler::DefaultZoomLevels(), ppu, labelWidth);
    const float fine = steps.mStep;
    const float coarse = steps.mMajor;

    const auto u = static_cast<float>(mMaxValue * mStart);
    const auto v = static_cast<float>(mMaxValue * mEnd);
    const float last = std::ceil(v);
    // Ticks sit on multiples of the step, wherever the window starts.
    const float first = fine > 1.0f ? std::floor(u / fine) * fine : std::floor(u);
    // A step the float cannot add any more, or a huge range, must not hang the editor.
    const long long maxTicks = 4LL * width + 16;
    long long count = 0;
    for (float w = first; w <= last && count < maxTicks; ++count)
    {
        // The loop starts at or before the window and ends at or after it, so ticks outside are
        // skipped.
        if (w >= u && w <= v)
        {
            const int x = static_cast<int>((w - u) * ppu);
            int tick = q;
            // Ticks off the major step get no label and 60 percent of the height: 6 pixels where q
            // is 10.
            if (steps.mOnlyMajorLabels && std::fmod(w, coarse) != 0.0f)
            {
                tick = static_cast<int>(0.6f * static_cast<float>(q));
            }
            else
            {
                g.drawFittedText(Utf8ToJuce(TimeRuler::FormatTickLabel(w)), x - labelWidth / 2, q, labelWidth,
                                 std::min(height - q, boxHeight), juce::Justification::centred, 1, 0.0f);
            }
            // On a very low ruler the tick height rounds down to 0.
            if (tick > 0)
                g.fillRect(x, 0, 1, tick);
        }
        // At 16777216 a float plus 1 stays the same, which ends the loop.
        const float next = w + fine;
        if (next == w)
            break;
        w = next;
    }
}
}
