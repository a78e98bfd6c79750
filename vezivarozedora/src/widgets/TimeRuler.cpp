/*
 * Turns XML attributes, mouse drags and incoming slots into a zoom and a horizontal offset, and
 * paints the ticks that show. There is no separate view transform: ApplyZoomFactor makes the
 * component mBaseWidth * mZoom wide and moves its x to zero or below, so the scroll state is
 * getX() itself and EmitZoomChanged derives its fractions from it. mBaseWidth is the window's
 * width at zoom 1; UpdateAfterChildrenLoading sets it before the first zoom, and LayoutChildren
 * replaces it after a resize from outside. mAnchorFraction and mAnchorX pair a point of the time
 * range with a window position that zooming keeps fixed.
 */
#include "vezivarozedora/src/widgets/TimeRuler.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
using Node = rapidxml::xml_node<char>;

// stof reads a leading number and ignores what follows, so "12abc" gives 12. It also accepts "nan"
// and "inf", which PaintTimeTicks has to sort out.
float ReadMaxTime(const std::string& text)
{
    try
    {
        return std::stof(text);
    }
    catch (const std::invalid_argument&)
    {
        VELMORA_THROW("invalid stof argument");
    }
    catch (const std::out_of_range&)
    {
        VELMORA_THROW("stof argument out of range");
    }
}

int Trunc(double value)
{
    return Utils::TruncateToCoordinate(value);
}

// Multiples of m compare exactly: every default level and the tick steps built from them are
// sums of binary fractions.
bool IsMultipleOf(float t, float m)
{
    // The test of m keeps zero out of fmod, which would return NaN for it.
    return m > 0.0f && std::fmod(t, m) == 0.0f;
}
}

// A default zoom of 1 or less, or NaN, becomes 1, since a smaller zoom would make the content
// narrower than its window.
TimeRuler::TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom)
    : SmartComponent(name), mMaxTime(maxTime), mRulerHeight(rulerHeight),
      mDefaultZoom(defaultZoom > 1.0f ? defaultZoom : 1.0f)
{
    // The four-way cursor says what a drag does (up and down zoom, sideways scrolls). JUCE's
    // dragging hand is decoded on Linux from a GIF its decoder reads out of bounds.
    setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
}

TimeRuler::~TimeRuler() = default;

std::unique_ptr<SmartComponent> TimeRuler::Create(const WidgetRequest& request)
{
    const Node* element = request.mElement;
    const XMLReadContext& context = request.mContext;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& texts = context.mTextConstants;
    const auto& numbers = context.mNumericConstants;

    // Both attributes are checked before they are read: the fallbacks below, an empty text and a
    // height of 0, are not usable values.
    if (Utils::FindAttribute("max_time", element, style) == nullptr)
        VELMORA_THROW("Time Ruler - undefined max time value");
    if (Utils::FindAttribute("ruler_height", element, style) == nullptr)
        VELMORA_THROW("Time Ruler - undefined ruler height");
    const float maxTime = ReadMaxTime(Utils::GetAttribute("max_time", element, style, "", texts));
    const int rulerHeight = Utils::GetAttribute<int>("ruler_height", element, style, 0, numbers, INT_MAX);
    const float defaultZoom = Utils::GetAttribute<float>("default_zoom", element, style, 1.0f, numbers, FLT_MAX);

    auto ruler = std::make_unique<TimeRuler>(request.mComponentName, maxTime, rulerHeight, defaultZoom);
    ruler->ReadZoomResetAttributes(request, style);

    const bool hasMaxZoom = Utils::FindAttribute("max-zoom-factor", element, style) != nullptr;
    const bool hasInterval = Utils::FindAttribute("min-time-interval", element, style) != nullptr;
    // Both attributes end up in mMaxZoom, so only one of them may decide it.
    if (hasMaxZoom && hasInterval)
        VELMORA_THROW("TimeRuler '" + request.mComponentName +
                      "': max-zoom-factor and min-time-interval are mutually exclusive.");
    if (hasMaxZoom)
    {
        ruler->SetMaxZoom(Utils::GetAttribute<int>("max-zoom-factor", element, style, kDefaultMaxZoom, numbers, INT_MAX));
        // A negative interval tells SetMaxValue to leave this fixed limit alone when the range
        // changes.
        ruler->mMinTimeInterval = -1.0f;
    }
    if (hasInterval)
    {
        ruler->mMinTimeInterval = Utils::GetAttribute<float>("min-time-interval", element, style, -1.0f, numbers, FLT_MAX);
        // At the highest zoom the window shows one interval: a range of 10 with an interval of 0.5
        // allows a zoom of 20. An interval longer than the range truncates to 0, which SetMaxZoom
        // raises to 1.
        if (ruler->mMinTimeInterval > 0.0f)
            ruler->SetMaxZoom(Utils::TruncateToInt(maxTime / ruler->mMinTimeInterval));
    }
    if (const auto* a = Utils::FindAttribute("display-mouse", element, style))
        ruler->mDisplayMouse = xml_tools::GetAttribute(a, request.mElementName);
    // The result can be ignored because a malformed list leaves the default levels in place.
    if (Utils::FindAttribute("specific-zoom-levels", element, style) != nullptr)
        ParseZoomLevels(Utils::GetAttribute("specific-zoom-levels", element, style, "", texts), ruler->mZoomLevels);
    return ruler;
}

void TimeRuler::ReadZoomResetAttributes(const WidgetRequest& request, const Node* style)
{
    // auto_zoom_reset counts only where zoom_reset is present too; alone it is not even read.
    if (const auto* reset = Utils::FindAttribute("zoom_reset", request.mElement, style))
    {
        mZoomResetOnDoubleClick = xml_tools::GetAttribute(reset, request.mElementName);
        if (const auto* automatic = Utils::FindAttribute("auto_zoom_reset", request.mElement, style))
            mAutoZoomReset = xml_tools::GetAttribute(automatic, request.mElementName);
    }
}

const std::vector<float>& TimeRuler::DefaultZoomLevels()
{
    static const std::vector<float> levels{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    return levels;
}

std::string TimeRuler::FormatTickLabel(float t)
{
    // The coarsest format that fits is tried first: 3 gives "3", 2.5 gives "2.50" and 0.125 gives
    // "0.125".
    const char* format = IsMultipleOf(t, 1.0f) ? "%.f" : IsMultipleOf(t, 0.25f) ? "%.2f" : "%.3f";
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<double>(t));
    return text;
}

// Accepts "0.5, 1,5" but not ".5", "5.", a sign, an empty text or white space before a comma. The
// result is collected in a local vector and moved out at the end, which is what leaves levels
// untouched on failure.
bool TimeRuler::ParseZoomLevels(const std::string& text, std::vector<float>& levels)
{
    // Digits with an optional fraction, separated by a comma and optional white space.
    std::vector<float> parsed;
    std::size_t at = 0;
    // Moves past a run of digits and tells whether there was at least one; the number's start is
    // kept by the caller.
    const auto digits = [&text, &at] {
        const std::size_t from = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        return at > from;
    };
    while (true)
    {
        const std::size_t from = at;
        if (!digits())
            return false;
        if (at < text.size() && text[at] == '.')
        {
            ++at;
            if (!digits())
                return false;
        }
        try
        {
            parsed.push_back(std::stof(text.substr(from, at - from)));
        }
        catch (const std::exception&)
        {
            // Digits beyond the float range: the list is not usable.
            return false;
        }
        if (at == text.size())
            break;
        if (text[at] != ',')
            return false;
        // After a comma the loop demands another number, so a trailing comma fails at the next
        // digits() call.
        ++at;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    levels = std::move(parsed);
    return true;
}

// Expects ascending levels, as the first match wins. With the default levels, 100 pixels per unit
// and labels 60 wide, 0.25 spans 50 when doubled and fails, while 0.5 spans 100 and is taken with
// 1 as the major step. A single step is then 50 pixels, less than a label, so only the whole units
// get one. The last level is its own major step, and if no level fits both steps stay at 1.
TimeRuler::TickSteps TimeRuler::ChooseTickSteps(const std::vector<float>& levels, float pixelsPerUnit, int labelWidth)
{
    TickSteps steps;
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        if (2.0f * levels[i] * pixelsPerUnit > static_cast<float>(labelWidth))
        {
            steps.mStep = levels[i];
            steps.mMajor = i + 1 < levels.size() ? levels[i + 1] : levels[i];
            break;
        }
    }
    steps.mOnlyMajorLabels = static_cast<float>(labelWidth) > steps.mStep * pixelsPerUnit;
    return steps;
}

// The ratio is fixed at load, so the band grows with the component: 20 pixels of 200 become 30 at
// a height of 300.
int TimeRuler::GetBandHeight() const
{
    return Trunc(static_cast<double>(getHeight()) * mRulerHeightRatio);
}

void TimeRuler::EmitZoomChanged()
{
    if (!mZoomChangedSignal)
        return;
    const int w = getWidth();
    // The x is negative when scrolled: a width of 1200 at x -300 starts at 0.25 of the range.
    const double start = w > 0 ? -static_cast<double>(getX()) / static_cast<double>(w) : 0.0;
    (*mZoomChangedSignal)(1.0 / static_cast<double>(mZoom), start);
}

// The zoom is first held between 1 and mMaxZoom, then the anchor is solved for x. With a base
// width of 400, a press at 100 (fraction 0.25) and a zoom going from 1 to 2, the width becomes
// 800, the anchored point lies at 200 inside it, and x = -(200 - 100) = -100 keeps it at 100 in
// the window.
void TimeRuler::ApplyZoomFactor(float factor)
{
    float zoom = mZoom * factor;
    // Written as a negation so that NaN also ends up as 1.
    if (!(zoom > 1.0f))
        zoom = 1.0f;
    if (zoom > static_cast<float>(mMaxZoom))
        zoom = static_cast<float>(mMaxZoom);
    mZoom = zoom;
    // The resizes below can come back through LayoutChildren, which would otherwise take the
    // zoomed width for a new window width.
    mApplyingZoom = true;
    const int width = Trunc(static_cast<double>(mBaseWidth) * mZoom);
    int x = std::min(0, -Trunc(static_cast<double>(width) * mAnchorFraction - mAnchorX));
    // The right end of the content may not move left of the window's right edge: base 400 and
    // width 800 limit x to -400.
    x = std::max(x, mBaseWidth - width);
    SetWidth(width);
    setBounds(x, getY(), width, getHeight());
    mApplyingZoom = false;
}

// The anchor takes the whole dx, even where the clamp shortens the scroll, because it follows the
// pointer and not the content.
void TimeRuler::ScrollBy(int dx)
{
    const int x = std::max(mBaseWidth - getWidth(), std::min(getX() + dx, 0));
    setBounds(x, getY(), getWidth(), getHeight());
    mAnchorX += dx;
}

void TimeRuler::ResetZoom(float zoom)
{
    // NaN takes the default too.
    if (!(zoom > 0.0f))
        zoom = mDefaultZoom;
    // ApplyZoomFactor multiplies, so starting from 1 makes its argument the absolute zoom, still
    // subject to the limits.
    mZoom = 1.0f;
    ApplyZoomFactor(zoom);
    // Must follow the zoom, which has just placed x by the old anchor. The anchor is then set to
    // time zero at the window's left edge to match.
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorX = 0;
    EmitZoomChanged();
}

// With a minimum interval the zoom limit follows the range: at 0.5, going from 10 to 5 lowers it
// from 20 to 10. A factor of 1 then leaves the zoom to be cut down by the new limit alone.
void TimeRuler::SetMaxValue(float value)
{
    mMaxTime = value;
    if (mMinTimeInterval > 0.0f)
    {
        SetMaxZoom(Utils::TruncateToInt(value / mMinTimeInterval));
        if (static_cast<float>(mMaxZoom) < mZoom)
            ApplyZoomFactor(1.0f);
    }
    repaint();
}

// A visible fraction of 0.25 and a start of 0.5 on a base width of 400 give zoom 4, width 1600 and
// x -800. The anchor is reset before ScrollBy, which carries it along to -800, so a later layout
// finds time zero where the scroll has put it. A fraction of 0 divides to infinity and is capped
// at mMaxZoom.
void TimeRuler::NewZoom(double visibleFraction, double startFraction)
{
    mZoom = 1.0f;
    ApplyZoomFactor(1.0f / static_cast<float>(visibleFraction));
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorX = 0;
    ScrollBy(Trunc(std::trunc(-(static_cast<float>(getWidth()) * static_cast<float>(startFraction)))));
    repaint();
}

// The 1.05 leaves a margin of five percent: a fraction of 0.5 shows 0.525 of the range, a zoom of
// about 1.9. A fraction of 1 would give less than 1 and is raised to it. Zero stands for the
// default zoom.
void TimeRuler::AutoZoom(double fraction)
{
    if (fraction == 0.0)
        ResetZoom(0.0f);
    else
        ResetZoom(1.0f / static_cast<float>(fraction * 1.05));
}

bool TimeRuler::RegisterSignals(const std::string& name)
{
    if (name == "ZoomChanged")
        ProvideSignal(name, mZoomChangedSignal);
    else if (name == "AutoZoomReset")
        ProvideSignal(name, mAutoZoomResetSignal);
    else
        return SmartComponent::RegisterSignals(name);
    return true;
}

bool TimeRuler::RegisterSlots(const std::string& name)
{
    // Names not handled here go on to the base class, whose answer is returned. The plain reset
    // passes 0 to get the default zoom.
    if (name == "AutoZoom")
        RegisterSlot<e_void_double>(name, [this](double fraction) { AutoZoom(fraction); });
    else if (name == "ResetZoom")
        RegisterSlot<e_void_void>(name, [this] { ResetZoom(0.0f); });
    else if (name == "NewZoom")
        RegisterSlot<e_void_double_double>(name, [this](double visible, double start) { NewZoom(visible, start); });
    else if (name == "SetMaxValue")
        RegisterSlot<e_void_double>(name, [this](double value) { SetMaxValue(static_cast<float>(value)); });
    else if (name == "SetMaxValueInt")
        RegisterSlot<e_void_int>(name, [this](int value) { SetMaxValue(static_cast<float>(value)); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

// ---- Mouse ----

bool TimeRuler::PointerPosition(const juce::MouseEvent& e, int& x, int& y) const
{
    // The display is the one under the press and not under the pointer now, so the origin stays
    // the same when a drag crosses to another screen.
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(mPressScreenPosition);
    if (display == nullptr)
        return false;
    const juce::Point<int> screen = e.getScreenPosition();
    if (mDisplayMouse)
    {
        // Screen x is needed because the component slides sideways while it zooms or scrolls,
        // which would shift a local x without any mouse movement. Its y does not change, so the
        // local one will do.
        x = screen.x;
        y = e.getPosition().y;
    }
    else
    {
        // Unbounded movement can report positions outside the display; x is held to its width.
        x = std::clamp(screen.x - display->totalArea.getX(), 0, display->totalArea.getWidth());
        y = screen.y;
    }
    return true;
}

void TimeRuler::mouseDown(const juce::MouseEvent& e)
{
    const juce::Point<int> at = e.getPosition();
    // Below the band mPressed stays false, which makes mouseDrag ignore the whole gesture.
    if (at.y >= GetBandHeight())
        return;
    mPressed = true;
    // The two anchor values describe the same point: a press at 200 in a component 800 wide at x
    // -100 gives fraction 0.25 and window position 100.
    mAnchorFraction = getWidth() > 0 ? static_cast<float>(at.x) / static_cast<float>(getWidth()) : 0.0f;
    mAnchorX = at.x + getX();
    // Set before PointerPosition, which looks up its display by this point. mouseUp puts the
    // pointer back here.
    mPressScreenPosition = e.getScreenPosition();
    if (!PointerPosition(e, mLastDragX, mLastDragY))
        return;
    // Lets the drag run on past the screen edge, with the cursor hidden from the start.
    if (!mDisplayMouse)
        e.source.enableUnboundedMouseMovement(true, false);
}

// Each event either scrolls or zooms, whichever way it moved further, with ties going to the zoom.
// Vertical movement must first reach half the band's height, 20 pixels for a band of 40, so that a
// slightly unsteady sideways drag or click does not zoom.
void TimeRuler::mouseDrag(const juce::MouseEvent& e)
{
    int x = 0;
    int y = 0;
    if (!mPressed || !PointerPosition(e, x, y))
        return;
    const int dx = x - mLastDragX;
    const int dy = y - mLastDragY;
    // x advances at every event, but mLastDragY only at the end: below the threshold the early
    // return leaves it, so dy adds up over several events.
    mLastDragX = x;
    if (std::abs(dx) > std::abs(dy))
    {
        ScrollBy(dx);
    }
    else if (!mDragStarted)
    {
        if (std::abs(dy) < GetBandHeight() / 2)
        {
            EmitZoomChanged();
            return;
        }
        // The event that crosses the threshold uses factor 1, or the collected distance would make
        // the zoom jump.
        ApplyZoomFactor(1.0f);
    }
    else
    {
        // One percent per pixel, downwards zooming in: 10 pixels give 1.1, -10 give 0.9. At -100
        // or beyond the factor is no longer positive and the zoom ends at 1.
        ApplyZoomFactor(1.0f + 0.01f * static_cast<float>(dy));
    }
    mLastDragY = y;
    mDragStarted = true;
    EmitZoomChanged();
}

void TimeRuler::mouseUp(const juce::MouseEvent& e)
{
    // Kept before the flags are cleared: unbounded movement was only asked for by a press in the
    // band.
    const bool wasPressed = mPressed;
    mPressed = false;
    mDragStarted = false;
    if (!mDisplayMouse && wasPressed)
    {
        // setScreenPosition is not const, so it needs a copy of the event's source; the copy
        // refers to the same pointer.
        juce::MouseInputSource source = e.source;
        source.enableUnboundedMouseMovement(false, false);
        source.setScreenPosition(mPressScreenPosition.toFloat());
    }
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!mZoomResetOnDoubleClick)
        return;
    // In this mode the zoom is left to the listeners of AutoZoomReset, and the current range is
    // sent out after them.
    if (mAutoZoomReset)
    {
        if (mAutoZoomResetSignal)
            (*mAutoZoomResetSignal)();
    }
    else
    {
        ResetZoom(0.0f);
    }
    EmitZoomChanged();
}

// ---- Build, layout, painting ----

void TimeRuler::UpdateAfterChildrenLoading()
{
    // The loaded width is taken as the window's, so this must run before any zoom. Recording it as
    // the last layout as well lets LayoutChildren skip a call with an unchanged size.
    mBaseWidth = mLastLayoutWidth = getWidth();
    mLastLayoutHeight = getHeight();
    // Without a height the ratio falls back to 1 and the band fills the component.
    mRulerHeightRatio = getHeight() > 0 ? static_cast<float>(mRulerHeight) / static_cast<float>(getHeight()) : 1.0f;
    ResetZoom(0.0f);
}

void TimeRuler::InitAfterAllGUILoaded()
{
    EmitZoomChanged();
}

void TimeRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = getWidth();
    const int h = getHeight();
    // With the height unchanged, a resize by ApplyZoomFactor only needs its width noted, and an
    // unchanged width needs nothing. Whatever gets past this is a resize from outside, with w as
    // the new window width.
    if (h == mLastLayoutHeight)
    {
        if (mApplyingZoom)
        {
            mLastLayoutWidth = w;
            return;
        }
        if (w == mLastLayoutWidth)
            return;
    }
    // The anchor keeps its relative place in the window: 100 of 400 becomes 150 of 600. The
    // product is taken in long long because it can exceed an int.
    mAnchorX = mBaseWidth > 0 ? static_cast<int>(static_cast<long long>(w) * mAnchorX / mBaseWidth) : 0;
    const float zoom = mZoom;
    // These are stored before the zoom is applied again: the nested layout call then sees the same
    // height and mApplyingZoom, and returns early instead of recursing.
    mLastLayoutWidth = mBaseWidth = w;
    mLastLayoutHeight = h;
    mZoom = 1.0f;
    ApplyZoomFactor(zoom);
}

void TimeRuler::PaintBackground(juce::Graphics& g)
{
    PaintTimeTicks(g);
}

// Works in time units over the clip area, widened by a label width on both sides, and starts at a
// multiple of the major step so that adding steps meets the later multiples exactly.
void TimeRuler::PaintTimeTicks(juce::Graphics& g)
{
    const int width = getWidth();
    const int h = GetBandHeight();
    const int q = h / 4;
    g.setColour(GetBackgroundColour());
    g.fillRect(0, 0, width, h);
    // A range of zero (or one that is not a number) leaves only the band.
    if (!(mMaxTime > 0.0f) || !std::isfinite(mMaxTime) || width <= 0)
        return;

    const juce::Font font = GetCurrentFont();
    g.setColour(GetForegroundColour());
    g.setFont(font);
    // Pixels per time unit at the current zoom: a width of 800 over a range of 10 gives 80.
    const float p = static_cast<float>(width) / mMaxTime;
    const int labelHeight = static_cast<int>(font.getHeight() * 1.5f);
    char widest[64];
    // Stands in for the widest label. Six decimals exceed the three a tick can have, which leaves
    // space between neighbours.
    std::snprintf(widest, sizeof widest, "%.6f", static_cast<double>(mMaxTime + 0.25f));
    const int w = static_cast<int>(std::ceil(font.getStringWidthFloat(widest)));

    const TickSteps steps = ChooseTickSteps(mZoomLevels, p, w);
    const float step = steps.mStep;
    const float major = steps.mMajor;
    if (!(step > 0.0f) || !(major > 0.0f))
        return;
    const bool onlyMajorLabels = steps.mOnlyMajorLabels;

    const juce::Rectangle<int> clip = g.getClipBounds();
    // With p 80, w 60, a major step of 1 and a clip from 400, (400 - 60) / 80 = 4.25 goes down to
    // 4. Labels are centred on their ticks, so one left of the clip can still reach into it.
    float start = std::floor(static_cast<float>(clip.getX() - w) / p / major) * major;
    start = std::max(start, 0.0f);
    // The same clip, 200 wide, ends at 660 / 80 = 8.25 and is taken up to 9, then cut at mMaxTime.
    float end = static_cast<float>(clip.getX() - w + std::max(0, clip.getWidth() + 2 * w)) / p;
    end = (std::floor(end / major) + 1.0f) * major;
    end = std::min(end, mMaxTime);
    if (start > end)
        return;

    // At most a few ticks per pixel of the painted span: a tiny step on a huge range must not
    // hang the editor, and a step lost in the float's precision must not repeat forever.
    const long long maxTicks = 4LL * (clip.getWidth() + 2LL * w) + 16;
    long long count = 0;
    const int labelTop = q;
    const int labelBoxHeight = std::min(h - q, labelHeight);
    for (float t = start; t <= end && count < maxTicks; ++count)
    {
        // Computed from t each time, so rounding to pixels does not add up along the ruler.
        const int x = Trunc(static_cast<double>(t) * p);
        int length = q;
        if (onlyMajorLabels && !IsMultipleOf(t, major))
        {
            // Ticks between major steps are shorter and unlabelled when labels would collide: 6
            // pixels instead of 10 for a band of 40.
            length = static_cast<int>(static_cast<float>(q) * 0.6f);
        }
        else
        {
            g.drawFittedText(Utf8ToJuce(FormatTickLabel(t)), x - w / 2, labelTop, w, labelBoxHeight,
                             juce::Justification::centred, 1, 0.0f);
        }
        if (length > 0)
            g.fillRect(x, 0, 1, length);
        const float next = t + step;
        // Large floats swallow small steps: 16777216 + 1 is 16777216 again.
        if (next == t)
            break;
        t = next;
    }
}
}
