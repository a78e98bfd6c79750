/*
 * Shows a row of bars, each bound to one parameter, and lets the mouse or preset slots set them.
 * Mouse edits run from ApplyTool to SetBarValue, which opens an edit gesture for a bar on its
 * first change and leaves it open until CloseGestures. Changes from the model arrive in
 * UpdateViewFromModel. PaintBackground draws mDisplayed; while the timer runs, model changes go to
 * mTargets instead and the timer moves mDisplayed towards them. All the per-bar vectors have
 * mBarsCount entries and share one index, counted from 0, while harmonics are counted from 1.
 */
#include "vezivarozedora/src/widgets/Histogram.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// std::fmod keeps the sign of its argument, so a negative remainder is lifted by one: 1.25 gives
// 0.25, -0.25 gives 0.75, and exactly 1 gives 0.
float Wrap(float v)
{
    const float r = std::fmod(v, 1.0f);
    return r < 0.0f ? r + 1.0f : r;
}

bool IsPowerOfTwo(int h)
{
    // A power of two has a single bit set, which h - 1 clears: 8 & 7 is 0, but 6 & 5 is 4. One
    // counts as a power of two.
    return h > 0 && (h & (h - 1)) == 0;
}
}

HistogramAttributes Histogram::GetHistogramAttribute(const Node* element, XMLReadContext& context)
{
    const auto text = [&](const char* name) -> const Attribute* { return Utils::FindAttribute(name, element, nullptr); };
    HistogramAttributes a;
    a.mBarsCount = Utils::GetAttribute<int>("bars-count", element, nullptr, 16, context.mNumericConstants, INT32_MAX);
    // Only the value 1 switches this flag and the next one on; any other number reads as off.
    a.mSigned = Utils::GetAttribute<int>("signed", element, nullptr, 0, context.mNumericConstants, INT32_MAX) == 1;
    a.mFeedbackMode = Utils::GetAttribute<int>("feedback-mode", element, nullptr, 0, context.mNumericConstants, INT32_MAX) == 1;
    if (const Attribute* shift = text("shift"))
    {
        // std::stof reports bad text through standard exceptions; both are turned into the error
        // kind the constructor raises too.
        try
        {
            a.mShift = std::stof(xml_tools::AttributeValue(shift));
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
    if (const Attribute* tooltip = text("tooltip-text"))
        a.mTooltipText = Utils::SubstituteConstants(xml_tools::AttributeValue(tooltip), context.mTextConstants);
    return a;
}

// mZeroLevel is the value of an empty bar: the middle, 0.5, for signed bars that grow both ways,
// and 0 otherwise. Every bar starts there until the model reports its value.
Histogram::Histogram(const std::string& name, const HistogramAttributes& attributes, IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mBarsCount(attributes.mBarsCount),
      mSigned(attributes.mSigned), mFeedbackMode(attributes.mFeedbackMode), mShift(attributes.mShift),
      mZeroLevel(attributes.mSigned ? 0.5f : 0.0f),
      mTooltipLabel(attributes.mTooltipText.empty() ? std::string("Level") : attributes.mTooltipText)
{
    // Bars and parameters are addressed by the same index throughout, so their counts must match.
    // Testing for less than 1 first keeps a negative count from becoming a huge unsigned one.
    if (mBarsCount < 1 || static_cast<std::size_t>(mBarsCount) != paramIds.size())
        VELMORA_THROW("Histogram: The number of bars is different from the number of parameters");
    const auto n = static_cast<std::size_t>(mBarsCount);
    mDisplayed.assign(n, mZeroLevel);
    mReference.assign(n, mZeroLevel);
    mTargets.assign(n, mZeroLevel);
    mRestricted.assign(n, false);
    mGestureOpen.assign(n, false);

    mAnimationTriggered = std::make_unique<SignalOf<e_void_void>>();
    RegisterSignal("AnimationTriggered", mAnimationTriggered.get());
    // Any number is stored; ApplyTool does nothing for one it does not know.
    RegisterSlot<e_void_int>("SwitchTool", [this](int tool) { mTool = tool; });
    RegisterSlot<e_void_int>("SwitchRestriction", [this](int mode) { SetRestriction(mode); });
    RegisterSlot<e_void_void>("Reset", [this] { Reset(); });
    RegisterSlot<e_void_void>("Animate", [this] { StartAnimation(); });
    RegisterSlot<e_void_void>("SineHarmonics", [this] { SineHarmonics(); });
    RegisterSlot<e_void_void>("SawtoothHarmonics", [this] { SawtoothHarmonics(); });
    RegisterSlot<e_void_void>("TriangleHarmonics", [this] { TriangleHarmonics(); });
    RegisterSlot<e_void_void>("SquareHarmonics", [this] { SquareHarmonics(); });
    RegisterSlot<e_void_void>("TrianglePhases", [this] { TrianglePhases(); });
}

// The widget can go in the middle of a drag. Closing the gestures here gives each BeginEdit its
// EndEdit.
Histogram::~Histogram()
{
    stopTimer();
    CloseGestures();
}

std::unique_ptr<SmartComponent> Histogram::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const HistogramAttributes attributes = GetHistogramAttribute(request.mElement, request.mContext);
    return std::make_unique<Histogram>(request.mComponentName, attributes, &request.mBuilder, parameters.mIds);
}

IParameterController* Histogram::BarController(int bar)
{
    return GetController(GetParamIdFromIdx(bar));
}

// Marks the bars SetBarValue may not change, leaving their values alone. Mode 1 keeps odd
// harmonics editable, 2 even ones, 3 powers of two and 4 three times a power of two; any other
// mode frees all bars. With 16 bars, mode 3 leaves 1, 2, 4, 8 and 16, and mode 4 leaves 3, 6 and
// 12.
void Histogram::SetRestriction(int mode)
{
    mRestriction = mode;
    for (int i = 0; i < mBarsCount; ++i)
    {
        const int h = i + 1;
        bool editable = true;
        switch (mode)
        {
        case 1:
            editable = h % 2 == 1;
            break;
        case 2:
            editable = h % 2 == 0;
            break;
        case 3:
            editable = IsPowerOfTwo(h);
            break;
        case 4:
            editable = h % 3 == 0 && IsPowerOfTwo(h / 3);
            break;
        default:
            break;
        }
        mRestricted[static_cast<std::size_t>(i)] = !editable;
    }
    repaint();
}

bool Histogram::IsRestricted(int bar) const
{
    // The range is tested before the vector is read, so a bar outside it simply counts as
    // unrestricted.
    return bar >= 0 && bar < mBarsCount && mRestricted[static_cast<std::size_t>(bar)];
}

// Turns a parameter value into a bar height. With a shift of 0.5, unsigned bars and p = 0.5, the
// sum wraps to 0: a bar that stood at 0.9 is shown full, one that stood at 0 stays empty.
float Histogram::WrapDisplayed(float p, float old) const
{
    if (mShift == 0.0f)
        return p;
    // A full bar that wraps round stays full. Without a shift nothing wraps: a bar drawn down
    // to 0 shows 0.
    float d = Wrap(p + mShift);
    if (old > mZeroLevel && d == 0.0f)
        d = 1.0f;
    return d;
}

void Histogram::SetBarValue(int bar, float value)
{
    if (bar < 0 || bar >= mBarsCount || IsRestricted(bar))
        return;
    const auto at = static_cast<std::size_t>(bar);
    IParameterController* controller = BarController(bar);
    // A drag can hit the same bar many times; the flag makes its gesture begin once, so the whole
    // drag is one edit of that parameter.
    if (!mGestureOpen[at])
    {
        mGestureOpen[at] = true;
        controller->BeginEdit();
    }
    float p = 0.0f;
    if (controller->IsDiscrete())
    {
        const int n = controller->GetNbDiscreteValues();
        // With a single value p stays 0, which also avoids dividing by n - 1 = 0.
        if (n > 1)
        {
            // With n = 4, a value of 0.6 gives k = 2, which the turn below moves to index 0, so p
            // = 0. The clamp is for a full bar: 1.0 would give k = 4, one past the last index.
            const int k = std::clamp(static_cast<int>(static_cast<float>(n) * value), 0, n - 1);
            // Turned by half the range: for an even count the middle of the bar is index 0.
            p = static_cast<float>((k + n / 2) % n + (n % 2 == 1 ? 1 : 0)) / static_cast<float>(n - 1);
            // An odd count can turn past the top.
            p = std::clamp(p, 0.0f, 1.0f);
        }
        SetParamNormalizedValue(GetParamIdFromIdx(bar), p, true);
    }
    else
    {
        // A shift of 0.5 undoes itself on display: a value of 0.7 is stored as 0.2, and
        // WrapDisplayed brings it back to 0.7.
        p = mShift != 0.0f ? Wrap(value + mShift) : value;
        SetParamNormalizedValue(GetParamIdFromIdx(bar), p, false);
    }
    mDisplayed[at] = WrapDisplayed(p, mDisplayed[at]);
}

// Ends the gestures SetBarValue opened. Each flag is cleared as its gesture ends, so calling this
// again, on release and then on destruction, does no harm.
void Histogram::CloseGestures()
{
    for (int i = 0; i < mBarsCount; ++i)
        if (mGestureOpen[static_cast<std::size_t>(i)])
        {
            mGestureOpen[static_cast<std::size_t>(i)] = false;
            if (IParameterController* controller = BarController(i))
                controller->EndEdit();
        }
}

// Writes a whole shape, with a complete gesture of its own for each bar. Surplus values are
// ignored, and bars without a value keep theirs.
void Histogram::SetAllValues(const std::vector<float>& values)
{
    for (int i = 0; i < mBarsCount && static_cast<std::size_t>(i) < values.size(); ++i)
    {
        const float v = values[static_cast<std::size_t>(i)];
        mDisplayed[static_cast<std::size_t>(i)] = v;
        IParameterController* controller = BarController(i);
        controller->BeginEdit();
        SetParamNormalizedValue(GetParamIdFromIdx(i), v, true);
        controller->EndEdit();
    }
    repaint();
}

void Histogram::Reset()
{
    SetAllValues(std::vector<float>(static_cast<std::size_t>(mBarsCount), 0.0f));
}

void Histogram::SineHarmonics()
{
    std::vector<float> v(static_cast<std::size_t>(mBarsCount), 0.0f);
    // The first element exists because the constructor refuses fewer than one bar.
    v[0] = 1.0f;
    SetAllValues(v);
}

void Histogram::SawtoothHarmonics()
{
    // Harmonic h gets 1 / h: 1, 0.5, 0.333 and so on.
    std::vector<float> v(static_cast<std::size_t>(mBarsCount));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = 1.0f / static_cast<float>(i + 1);
    SetAllValues(v);
}

void Histogram::TriangleHarmonics()
{
    // An odd index is an even harmonic and gets 0; the others fall with the square of their
    // number: 1, 0, 1/9, 0, 1/25.
    std::vector<float> v(static_cast<std::size_t>(mBarsCount));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = i % 2 == 1 ? 0.0f : 1.0f / static_cast<float>((i + 1) * (i + 1));
    SetAllValues(v);
}

void Histogram::SquareHarmonics()
{
    // Odd harmonics only, as for the triangle, but falling as 1 / h: 1, 0, 1/3, 0, 1/5.
    std::vector<float> v(static_cast<std::size_t>(mBarsCount));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = i % 2 == 1 ? 0.0f : 1.0f / static_cast<float>(i + 1);
    SetAllValues(v);
}

void Histogram::TrianglePhases()
{
    // Every second odd harmonic, that is 3, 7, 11 and so on, gets 0.5 and all others 0. Index 2
    // halves to 1, which is odd, so it is set; index 4 halves to 2 and is not.
    std::vector<float> v(static_cast<std::size_t>(mBarsCount));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = i % 2 == 0 && (i / 2) % 2 == 1 ? 0.5f : 0.0f;
    SetAllValues(v);
}

void Histogram::GetBarAndValue(float x, float y, int& bar, float& value) const
{
    const int w = getWidth();
    const int h = getHeight();
    // Positions outside the widget are pulled to its edge, so a drag may leave it. With 16 bars on
    // 320 pixels, x = 45 gives bar 2, and x = 320 would give 16, which the minimum below brings
    // back to 15. The value grows upwards: y = 25 of 100 is 0.75. A widget without size gives bar
    // 0 and value 0.
    const int cx = std::clamp(static_cast<int>(x), 0, std::max(w, 0));
    bar = w > 0 ? std::min(mBarsCount - 1, cx * mBarsCount / w) : 0;
    const float fh = static_cast<float>(h);
    value = h > 0 ? std::min((fh - std::clamp(y, 0.0f, fh)) / fh, 1.0f) : 0.0f;
}

void Histogram::UpdateTooltip(float x)
{
    int bar = 0;
    float unused = 0.0f;
    GetBarAndValue(x, 0.0f, bar, unused);
    std::string value;
    IParameterController* controller = BarController(bar);
    if (controller != nullptr && controller->IsDiscrete())
    {
        const std::vector<std::string> names = controller->GetTextArray();
        const int index = controller->GetDiscreteIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < names.size())
            value = names[static_cast<std::size_t>(index)];
    }
    // Reached for continuous parameters, and for discrete ones whose index has no name or an empty
    // one; the number shown is the bar's displayed height.
    if (value.empty())
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3g", static_cast<double>(mDisplayed[static_cast<std::size_t>(bar)]));
        value = text;
    }
    SetTooltip("Harmonic " + std::to_string(bar + 1) + " " + mTooltipLabel + ": " + value);
}

void Histogram::ApplyTool(float x, float y, const juce::MouseEvent& e)
{
    // The choice is made on a copy, so mTool stays at kByModifiers and the modifiers are read
    // again at each event. The right button wins over Shift, and Shift over Alt.
    int tool = mTool;
    if (tool == kByModifiers)
    {
        if (e.mods.isRightButtonDown())
            tool = kClear;
        else if (e.mods.isShiftDown())
            tool = kLine;
        else if (e.mods.isAltDown())
            tool = kScale;
        else
            tool = kDraw;
    }
    GetBarAndValue(x, y, mCurrentBar, mCurrentValue);
    UpdateTooltip(x);
    // The drag may run either way, so its ends are sorted and each end keeps the value that
    // belongs to it.
    const int lo = std::min(mPressBar, mCurrentBar);
    const int hi = std::max(mPressBar, mCurrentBar);
    const float atLo = lo == mPressBar ? mPressValue : mCurrentValue;
    const float atHi = hi == mCurrentBar ? mCurrentValue : mPressValue;
    switch (tool)
    {
    case kDraw:
        SetBarValue(mCurrentBar, mCurrentValue);
        break;
    case kLine:
        // A single bar is handled apart because the slope divides by hi - lo. Otherwise the bars
        // lie on a straight line: from bar 2 at 0.2 to bar 6 at 0.6, bar 4 gets 2 * 0.4 / 4 + 0.2
        // = 0.4.
        if (lo == hi)
            SetBarValue(lo, mCurrentValue);
        else
            for (int i = lo; i <= hi; ++i)
                SetBarValue(i, static_cast<float>(i - lo) * (atHi - atLo) / static_cast<float>(hi - lo) + atLo);
        break;
    case kClear:
        for (int i = lo; i <= hi; ++i)
            SetBarValue(i, mZeroLevel);
        break;
    case kScale:
        // The press itself changes nothing here; it only records the heights and the pointer
        // position that the following drag events scale from.
        if (!mMoved)
        {
            mLastY = y;
            mReference = mDisplayed;
        }
        else
        {
            const auto h = static_cast<float>(getHeight());
            for (int i = 0; i < mBarsCount && h > 0.0f; ++i)
            {
                float& reference = mReference[static_cast<std::size_t>(i)];
                // A bar at the zero level is empty and stays so; on signed bars, multiplying 0.5
                // would move it off the middle.
                if (reference == mZeroLevel)
                    continue;
                // Moving up 50 pixels in a 200 pixel widget multiplies by 1.25, so 0.4 becomes
                // 0.5. The reference itself is not clamped, only the value written: a bar at 0.9
                // goes on as 1.125 while showing 1, and so keeps its proportion to the others when
                // the pointer comes back.
                reference *= (mLastY - y) / h + 1.0f;
                SetBarValue(i, std::clamp(reference, 0.0f, 1.0f));
            }
            mLastY = y;
        }
        break;
    default:
        break;
    }
    repaint();
}

void Histogram::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    UpdateTooltip(e.position.x);
}

void Histogram::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mDragging = true;
    // The press position has to be stored before ApplyTool, which measures its range of bars from
    // it.
    GetBarAndValue(e.position.x, e.position.y, mPressBar, mPressValue);
    ApplyTool(e.position.x, e.position.y, e);
}

void Histogram::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Set before ApplyTool, so the scale tool takes its moving branch from the first drag event
    // on.
    mMoved = true;
    if (mDragging)
        ApplyTool(e.position.x, e.position.y, e);
}

// Does not ask whether the widget is enabled: if it was disabled during the drag, the open
// gestures still have to be closed.
void Histogram::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
    mMoved = false;
    mPressBar = -1;
    mCurrentBar = -1;
    CloseGestures();
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    int bar = 0;
    float unused = 0.0f;
    GetBarAndValue(e.position.x, e.position.y, bar, unused);
    IParameterController* controller = BarController(bar);
    controller->BeginEdit();
    SetParamNormalizedValue(GetParamIdFromIdx(bar), controller->GetDefaultValue(), true);
    controller->EndEdit();
}

void Histogram::UpdateViewFromModel(int32_t paramId)
{
    // Ids that map to no bar are ignored.
    const int bar = GetParamIdxFromId(paramId);
    if (bar < 0 || bar >= mBarsCount)
        return;
    const auto at = static_cast<std::size_t>(bar);
    IParameterController* controller = BarController(bar);
    const float v = controller->GetNormalizedValue();
    float displayed = v;
    if (mShift != 0.0f && controller->IsDiscrete())
    {
        // Turns the index by half the range, as SetBarValue does. With n = 4, v = 1/3 is index 1,
        // shown at index 3 as a full bar, while v = 2/3 is index 2 and shows as 0.
        const int n = controller->GetNbDiscreteValues();
        const int k = n > 0 ? std::clamp(static_cast<int>(static_cast<float>(n) * v), 0, n - 1) : 0;
        displayed = n > 1 ? static_cast<float>((k + n / 2) % n) / static_cast<float>(n - 1) : 0.0f;
    }
    else if (mShift != 0.0f)
    {
        // During the animation mDisplayed holds a passing height, so the target tells whether the
        // bar was full.
        const float old = isTimerRunning() ? mTargets[at] : mDisplayed[at];
        displayed = WrapDisplayed(v, old);
    }
    if (isTimerRunning())
    {
        // Going back to step 0 restarts the rise of all bars, so the new target is reached along
        // the same curve.
        mTargets[at] = displayed;
        mStep = 0;
    }
    else
        mDisplayed[at] = displayed;
    repaint();
}

void Histogram::StartAnimation()
{
    // A second start during the rise is ignored; it would take the half-risen bars as the new
    // targets.
    if (isTimerRunning())
        return;
    // The heights must be saved before the next line flattens the bars to the zero level.
    mTargets = mDisplayed;
    std::fill(mDisplayed.begin(), mDisplayed.end(), mZeroLevel);
    mStep = 0;
    startTimer(kTimerMs);
    (*mAnimationTriggered)();
    repaint();
}

void Histogram::timerCallback()
{
    // Time runs from 0 to 1 in ten steps, with a slow start and a slow end. The two halves of the
    // curve meet at t = 0.5, where both give 0.5; at step 3 e is only about 0.065.
    const float t = static_cast<float>(mStep) * 0.1f;
    const float e = t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
    bool done = true;
    for (std::size_t i = 0; i < mDisplayed.size(); ++i)
    {
        const float g = mTargets[i];
        // The bar rises from the zero level and is held once it reaches its target. A signed
        // target of 0.8 shows 0.5 + 0.8 * 0.2048, about 0.66, at step 4 and stands at 0.8 from
        // step 5.
        if (!mSigned || g >= 0.5f)
        {
            mDisplayed[i] = std::min(g * e + mZeroLevel, g);
            done = done && mDisplayed[i] >= g;
        }
        else
        {
            // The mirror case for signed targets below the middle: the bar sinks from 0.5 and is
            // held at its target from below.
            mDisplayed[i] = std::max(mZeroLevel - (1.0f - g) * e, g);
            done = done && mDisplayed[i] <= g;
        }
    }
    if (done)
    {
        mDisplayed = mTargets;
        stopTimer();
    }
    ++mStep;
    repaint();
}

void Histogram::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(GetBackgroundColour());
    g.fillAll();
    const juce::Colour foreground = GetForegroundColour();
    const float bw = static_cast<float>(width) / static_cast<float>(mBarsCount);
    const auto fh = static_cast<float>(height);
    for (int i = 0; i < mBarsCount; ++i)
    {
        // One pixel is left free on each side of a bar: 16 bars on 320 pixels are 20 apart and 18
        // wide, starting at 1, 21, 41.
        const int x = juce::roundToInt(static_cast<float>(i) * bw) + 1;
        const int w = static_cast<int>(bw - 2.0f);
        const float value = mDisplayed[static_cast<std::size_t>(i)];
        int top = 0;
        int h = 0;
        bool upwards = true;
        if (mSigned && value >= 0.5f)
        {
            // The bar stands on the middle line. At a height of 200, a value of 0.75 gives top =
            // 51 and h = 50, ending just above row 101.
            top = 1 + static_cast<int>((1.0f - value) * fh);
            h = height / 2 - static_cast<int>((1.0f - value) * fh);
        }
        else if (mSigned)
        {
            // The bar hangs from the middle: at a height of 200, 0.25 gives 50 pixels downwards
            // from row 100.
            top = height / 2;
            h = static_cast<int>((0.5f - value) * fh);
            upwards = false;
        }
        else
        {
            top = std::max(static_cast<int>((1.0f - value) * fh), 0);
            h = height - top;
        }
        if (!mFeedbackMode)
        {
            g.setColour(foreground.withAlpha(static_cast<juce::uint8>(26)));
            g.fillRect(x, 0, w, height);
        }
        // Comes after the faint track is drawn, so an empty bar still shows its column.
        if (h == 0)
            continue;
        g.setColour(IsRestricted(i) ? foreground.withAlpha(static_cast<juce::uint8>(128)) : foreground);
        // Feedback mode draws only a 4 pixel cap just beyond the bar's end, above a rising bar and
        // below a hanging one.
        if (mFeedbackMode)
            g.fillRect(x, upwards ? top - 4 : top + h, w, 4);
        else
            g.fillRect(x, top, w, h);
    }
    if (!mFeedbackMode && width > 0)
    {
        g.setColour(foreground);
        // The base line lies in the middle for signed bars and on the last row otherwise.
        // Comparing floats exactly works because the constructor sets mZeroLevel to either 0.5 or
        // 0.
        g.fillRect(0, mZeroLevel == 0.5f ? static_cast<int>(0.5f * fh) : height - 1, width, 1);
    }
}
}
