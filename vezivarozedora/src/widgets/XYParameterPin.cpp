/*
 * Keeps a widget's place inside its parent and two normalized parameters in step. Place turns the
 * values into a corner position and either sets it at once or starts the timer, whose ticks call
 * Step until the target is reached. Dragging runs the other way: mouseDrag turns the pointer's
 * distance into two values, writes them and places the pin without animation.
 */
#include "vezivarozedora/src/widgets/XYParameterPin.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

void XYParameterPinTimer::timerCallback()
{
    mPin.Step();
}

XYParameterPin::XYParameterPin(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds, int animationMs)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mAnimationMs(std::max(0, animationMs))
{
    // Without a positive duration there is no timer, so the other methods test mTimer for null.
    if (mAnimationMs > 0)
        mTimer = std::make_unique<XYParameterPinTimer>(*this);
}

XYParameterPin::~XYParameterPin()
{
    // The timer refers back to this pin and must end first; mClock, declared after mTimer, would
    // otherwise be destroyed before it.
    mTimer.reset();
}

std::unique_ptr<SmartComponent> XYParameterPin::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    // More than two ids are accepted, but placing and dragging use only positions 0 and 1.
    if (parameters.mIds.size() < 2)
        VELMORA_THROW(request.mComponentName + ": an XY pin binds two parameters (X, then Y); " +
                      std::to_string(parameters.mIds.empty() ? 1 : parameters.mIds.size()) + " given");
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    int time = 0;
    if (const auto* a = Utils::FindAttribute("time-ms", request.mElement, style))
        time = std::stoi(xml_tools::AttributeValue(a));
    return std::make_unique<XYParameterPin>(request.mComponentName, &request.mBuilder, parameters.mIds, time);
}

IParameterController* XYParameterPin::ControllerAt(unsigned int position)
{
    return GetController(GetParamIdFromIdx(position));
}

int64_t XYParameterPin::Now() const
{
    if (mClock)
        return mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void XYParameterPin::Place(bool animate)
{
    // Looked up late because the pin has no parent during construction. If no SmartComponent
    // parent is found, the target stays at 0, 0.
    if (mParent == nullptr)
        mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (GetNbParams() < 2)
        return;
    mX = ControllerAt(0)->GetNormalizedValue();
    mY = ControllerAt(1)->GetNormalizedValue();
    const int w = getWidth();
    const int h = getHeight();
    int left = 0;
    int top = 0;
    if (mParent != nullptr)
    {
        const int W = mParent->getWidth();
        const int H = mParent->getHeight();
        // Only the space left beside the pin counts. With a 200 by 100 parent, a 20 by 20 pin, X
        // 0.5 and Y 0.25, left is 90 and top is 100 - 20 - 20 = 60. Y 1 gives top 0.
        left = static_cast<int>(static_cast<float>(W - w) * mX);
        top = H - static_cast<int>(static_cast<float>(H - h) * mY) - h;
    }
    // The first placement always jumps, as there is no earlier place to move from.
    if (mAnimationMs <= 0 || !animate || !mPositioned || mTimer == nullptr)
    {
        mPositioned = true;
        if (mTimer != nullptr)
            mTimer->stopTimer();
        setBounds(left, top, w, h);
        return;
    }
    // Starting from the current position lets a change during a movement continue from there, with
    // the full duration again.
    mStart = getPosition();
    mTarget = {left, top};
    mStartTime = Now();
    mPositioned = true;
    mTimer->stopTimer();
    mTimer->startTimer(kStepMs);
}

void XYParameterPin::Step()
{
    // Progress comes from the clock and not from counted ticks, so late ticks do not lengthen the
    // movement. After 25 of 100 ms, a move from 10 to 90 stands at 7.5 + 22.5 = 30.
    const int64_t elapsedMs = (Now() - mStartTime) / 1000000;
    const double p = mAnimationMs > 0 ? static_cast<double>(elapsedMs) / static_cast<double>(mAnimationMs) : 1.0;
    if (p >= 1.0)
    {
        setTopLeftPosition(mTarget);
        if (mTimer != nullptr)
            mTimer->stopTimer();
        return;
    }
    setTopLeftPosition(static_cast<int>(mStart.x * (1.0 - p) + mTarget.x * p),
                       static_cast<int>(mStart.y * (1.0 - p) + mTarget.y * p));
}

void XYParameterPin::UpdateViewFromModel(int32_t)
{
    Place(true);
}

void XYParameterPin::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // No animation: the values are unchanged, only their pixel place differs.
    Place(false);
}

void XYParameterPin::parentSizeChanged()
{
    Place(false);
}

void XYParameterPin::mouseEnter(const juce::MouseEvent& e)
{
    repaint();
    SmartComponent::mouseEnter(e);
}

void XYParameterPin::mouseExit(const juce::MouseEvent& e)
{
    repaint();
    SmartComponent::mouseExit(e);
}

void XYParameterPin::mouseDown(const juce::MouseEvent& e)
{
    // One gesture on each parameter from press to release.
    if (!mGestureOpen && GetNbParams() >= 2)
    {
        // The flag keeps a second press from opening another gesture before the release.
        ControllerAt(0)->BeginEdit();
        ControllerAt(1)->BeginEdit();
        mGestureOpen = true;
    }
    mPress = getPosition();
    SmartComponent::mouseDown(e);
}

void XYParameterPin::mouseUp(const juce::MouseEvent& e)
{
    if (mGestureOpen)
    {
        ControllerAt(0)->EndEdit();
        ControllerAt(1)->EndEdit();
        mGestureOpen = false;
    }
    SmartComponent::mouseUp(e);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& e)
{
    if (mParent == nullptr)
        mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (mParent != nullptr && GetNbParams() >= 2)
    {
        // Screen distance: the pin moves under the pointer, so its own coordinates do not.
        const juce::Point<float> moved = e.getScreenPosition().toFloat() - e.getMouseDownScreenPosition().toFloat();
        const float dx = std::round(moved.x);
        const float dy = std::round(moved.y);
        // A pin as large as its parent can give 0 / 0, which becomes 0 here.
        const auto fraction = [](float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); };
        // For a parent 200 wide, a pin 20 wide, a press at 90 and a move of 45, x is 135 / 180 =
        // 0.75.
        const float x = fraction((static_cast<float>(mPress.x) + dx) / static_cast<float>(mParent->getWidth() - getWidth()));
        const float y =
            1.0f - fraction((static_cast<float>(mPress.y) + dy) / static_cast<float>(mParent->getHeight() - getHeight()));
        // Both from locals: the first value's echo places the pin again, reading the second
        // parameter's old value into the members.
        mX = x;
        mY = y;
        SetParamNormalizedValue(GetParamIdFromIdx(0u), x, false);
        SetParamNormalizedValue(GetParamIdFromIdx(1u), y, false);
        // Also stops a movement that the echoes started through UpdateViewFromModel.
        Place(false);
    }
    SmartComponent::mouseDrag(e);
}
}
