/*
 * Turns drags near the edge of a visible area into repeated scroll steps. Create resolves both
 * widgets by name and the constructor starts listening to the dragged one. Each drag notification
 * runs a step at once and makes sure the timer is running, and the timer then repeats the step
 * until release or deletion. A step first replays the stored drag for the previous scroll, then
 * measures and scrolls again, so mScrollAmount carries state from one step to the next.
 */
#include "vezivarozedora/src/actions/MouseBoundsScroll.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"
#include "vezivarozedora/src/widgets/IMouseBoundsScrollComp.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

namespace
{
// Gives null for an unknown name, so each caller can throw its own message.
SmartComponent* Registered(const XMLReadContext& context, const std::string& name)
{
    const auto found = context.mComponents.find(name);
    return found == context.mComponents.end() ? nullptr : found->second;
}
}

MouseBoundsScroll::MouseBoundsScroll(const std::string& title, TimeRuler* ruler, SmartComponent* dragged)
    : ISmartComponentListener(title), mRuler(ruler)
{
    if (dragged == nullptr)
        VELMORA_THROW("Dragged Comp  is NULL ");
    if (ruler == nullptr)
        VELMORA_THROW("TimeRuler is NULL " + title);
    mSource = dynamic_cast<IMouseBoundsScrollComp*>(dragged);
    if (mSource == nullptr)
        VELMORA_THROW("Dragged Comp " + dragged->getName().toStdString() + " is not a IMouseDragAutoComp ");
    // Listening starts after every check has passed: a throwing constructor never runs the
    // destructor, so an earlier registration would stay behind.
    mDragged = dragged;
    SmartComponent::AddListener(mDragged, this);
}

MouseBoundsScroll::~MouseBoundsScroll()
{
    stopTimer();
    if (mDragged != nullptr)
        SmartComponent::RemoveListener(mDragged, this);
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener> MouseBoundsScroll::Create(const DeclarativeUI::ActionRequest& request)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const auto& texts = request.mContext.mTextConstants;
    const std::string& title = request.mActionName;
    const std::string draggedName = Utils::GetRequiredAttribute("dragged-comp", request.mElement, nullptr, texts, "");
    SmartComponent* dragged = Registered(request.mContext, draggedName);
    if (dragged == nullptr)
        VELMORA_THROW("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + title);
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged) == nullptr)
        VELMORA_THROW("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ");
    const std::string rulerName = Utils::GetRequiredAttribute("time-ruler", request.mElement, nullptr, texts, "");
    SmartComponent* component = Registered(request.mContext, rulerName);
    if (component == nullptr)
        VELMORA_THROW("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + title);
    auto* ruler = dynamic_cast<TimeRuler*>(component);
    if (ruler == nullptr)
        VELMORA_THROW("TimerRuler " + rulerName + " is not a TimeRuler ");
    return std::make_unique<MouseBoundsScroll>(title, ruler, dragged);
}

// Works in view coordinates: the point must stay between r and v - r, and the result is the shift
// that brings it back. With v = 400, w = 1000, r = 5, x = -100 and a point at p = 410, a is 395 -
// 410 = -15, and the ruler goes to x = -115.
int MouseBoundsScroll::ComputeScroll() const
{
    if (mSource == nullptr || mRuler == nullptr)
        return 0;
    const auto* item = dynamic_cast<const DraggablePoint*>(mSource->GetItem(mSource->GetDragIndex()));
    // Without a draggable item the radius is 0 and the limits are the view's own edges. The cast
    // truncates, so a diameter of 9 gives 4.
    const int r = item != nullptr ? static_cast<int>(item->GetDiameter() * 0.5f) : 0;
    const int x = mRuler->getX();
    const int v = mRuler->GetBaseWidth();
    const int w = mRuler->getWidth();
    const int p = mSource->GetDragPixelX() + x;
    int a = 0;
    if (p < r)
        a = r - p;
    else if (p > v - r)
        a = (v - r) - p;
    // The ruler's new x stays within [v - w, 0].
    const int s = -x;
    // The first case stops x from rising above 0, the second stops the right end from entering the
    // view. With v = 400, w = 1000 and x = -595, a step of -15 is cut to -5, which leaves x at
    // -600.
    if (a > s)
        a = s;
    else if (v - a + s > w)
        a = v - w + s;
    return a;
}

void MouseBoundsScroll::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&)
{
    if (mSource == nullptr || mRuler == nullptr)
        return;
    // A step re-delivers the drag to the point, which tells us again: no step inside a step.
    if (!mBusy)
        timerCallback();
    // A running timer is left alone, because restarting it on every drag would keep pushing the
    // next tick back.
    if (isTimerRunning())
        return;
    // The step just run keeps its amount: measured again after its scroll the point is back
    // inside the view, and a still mouse would never carry the point or scroll again.
    startTimer(kPeriodMs);
}

void MouseBoundsScroll::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    stopTimer();
}

void MouseBoundsScroll::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != mDragged)
        return;
    // The pointers are cleared as well, so the destructor does not unregister from a dead widget
    // and a later step returns early.
    stopTimer();
    mSource = nullptr;
    mDragged = nullptr;
}

void MouseBoundsScroll::timerCallback()
{
    if (mSource == nullptr || mRuler == nullptr)
        return;
    mBusy = true;
    const int index = mSource->GetDragIndex();
    if (mScrollAmount != 0 && index != -1 && mSource->GetDragEvent() != nullptr)
        if (auto* item = dynamic_cast<DraggablePoint*>(mSource->GetItem(index)))
        {
            // The origin moves opposite to the last scroll before the same event is replayed: a
            // scroll of -15 passes 15.
            item->MoveDragOriginX(-mScrollAmount);
            // A copy: the drag stores its event anew, which frees the stored one.
            const juce::MouseEvent event(*mSource->GetDragEvent());
            item->mouseDrag(event);
        }
    // Measured after the replay, so it sees the point's updated position. The value is kept for
    // the next step's replay.
    mScrollAmount = ComputeScroll();
    if (mScrollAmount != 0)
        mRuler->ScrollBy(mScrollAmount);
    mBusy = false;
}
}
