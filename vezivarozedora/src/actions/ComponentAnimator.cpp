#include "vezivarozedora/src/actions/ComponentAnimator.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/actions/FloatInRange.h"
#include "basictools/CLog.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

float Fraction(const Node* node, const char* name, const XMLReadContext& context)
{
    const auto* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return 0.0f;
    return FloatInRange(ArithmeticExpression::evaluate(xml_tools::AttributeValue(attribute), context.mNumericConstants));
}

int Truncated(float v)
{
    return UIBuilderUtils::TruncateToCoordinate(v);
}
}

ComponentAnimator::ComponentAnimator(const std::string& title, const LayoutAttributes& attributes)
    : Layout(title, attributes)
{
    // The layout component's own child layout places the items again when it is resized.
    for (LayoutItem& item : mItems)
        item.mComponent->SetAnchorMode(SmartComponent::kRelative);
    RegisterSlot<e_void_void>("animate", [this] { AnimateLayout(); });
}

ComponentAnimator::~ComponentAnimator()
{
    stopTimer();
}

std::unique_ptr<ISmartComponentListener> ComponentAnimator::Create(const ActionRequest& request)
{
    Node* node = request.mElement;
    auto animator = std::make_unique<ComponentAnimator>(request.mActionName,
                                                        GetLayoutAttribute(node, request.mContext));
    for (const Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        if (name != "smartcomponent")
            VELMORA_THROW("[ComponentAnimator] Unknown node " + name);
        const auto* title = child->first_attribute("title");
        const auto* time = child->first_attribute("time-ms");
        const auto* steps = child->first_attribute("nb-step");
        ComponentPositions positions;
        positions.mInitialX = Fraction(child, "initial-pos-x", request.mContext);
        positions.mFinalX = Fraction(child, "final-pos-x", request.mContext);
        positions.mInitialY = Fraction(child, "initial-pos-y", request.mContext);
        positions.mFinalY = Fraction(child, "final-pos-y", request.mContext);
        if (title != nullptr && time != nullptr && steps != nullptr)
            animator->SetItemPositions(xml_tools::AttributeValue(title),
                                       std::atoi(xml_tools::AttributeValue(time).c_str()),
                                       std::atoi(xml_tools::AttributeValue(steps).c_str()), positions);
    }
    return animator;
}

void ComponentAnimator::SetItemPositions(const std::string& name, int32_t duration, int32_t stepCount,
                                         const ComponentPositions& positions)
{
    for (const LayoutItem& item : mItems)
        if (item.mComponent->GetName() == name)
        {
            mMoves.mDuration = duration;
            mMoves.mStepCount = stepCount;
            mPositions[name] = positions;
        }
}

void ComponentAnimator::AnimateLayout()
{
    StackItems([this](SmartComponent* c, int x, int y, int w, int h) { MoveItem(c, x, y, w, h); },
               __FILE__, __LINE__, __PRETTY_FUNCTION__);
}

void ComponentAnimator::MoveItem(SmartComponent* component, int x, int y, int width, int height)
{
    if (mLayoutComponent == nullptr || component == nullptr)
        return;
    const int32_t i = FindItemIndex(component->GetName());
    component->setBounds(component->getX(), component->getY(), width, height);
    if (ComponentMove* running = mMoves.Find(i))
    {
        running->Reverse(mMoves.mDuration);
        Restart();
        return;
    }
    ComponentMove move;
    move.mItemIndex = i;
    move.mStartX = component->getX();
    move.mStartY = component->getY();
    move.mTargetX = x;
    move.mTargetY = y;
    if (const auto found = mPositions.find(component->GetName()); found != mPositions.end())
    {
        const float w = static_cast<float>(mLayoutComponent->getWidth());
        const float hh = static_cast<float>(mLayoutComponent->getHeight());
        const ComponentPositions& p = found->second;
        const float ix = w * p.mInitialX;
        const float iy = hh * p.mInitialY;
        const float fx = w * p.mFinalX;
        const float fy = hh * p.mFinalY;
        const float px = static_cast<float>(component->getX());
        const float py = static_cast<float>(component->getY());
        const bool atInitial = px >= ix - 10.0f && px <= ix + 10.0f && py >= iy - 10.0f && py <= iy + 10.0f;
        move.mStartX = Truncated(atInitial ? ix : fx);
        move.mStartY = Truncated(atInitial ? iy : fy);
        move.mTargetX = Truncated(atInitial ? fx : ix);
        move.mTargetY = Truncated(atInitial ? fy : iy);
    }
    if (move.mTargetX == component->getX() && move.mTargetY == component->getY() &&
        width == component->getWidth() && height == component->getHeight())
        return;
    // An item that is no item of ours is not animated.
    if (i < 0)
        return;
    mMoves.Append(move);
    Restart();
}

void ComponentAnimator::Restart()
{
    stopTimer();
    // A duration of 0 (or one that did not read) leaves nothing to wait for: one tick places
    // every item now.
    if (mMoves.mDuration <= 0)
    {
        timerCallback();
        return;
    }
    startTimer(0);
}

void ComponentAnimator::timerCallback()
{
    if (mMoves.IsEmpty())
    {
        stopTimer();
        return;
    }
    if (!mMoves.Tick(mItems, mLayoutComponent))
        return;
    stopTimer();
    ComponentMoves::ApplyWantedVisibilities(mItems);
}

bool ComponentAnimator::canSmartComponentChangeVisibility(SmartComponent* component, bool visible)
{
    if (!mListenComps || mTabbedGroup == nullptr)
        return true;
    return visible || !component->isVisible();
}

void ComponentAnimator::onSmartComponentDeleted(SmartComponent* component)
{
    Layout::onSmartComponentDeleted(component);
    mMoves.Clear();
    stopTimer();
}

void ComponentAnimator::SetLayoutSize(int width, int height)
{
    if (mLayoutComponent == nullptr)
        return;
    if (!mInitialLayout && (width < mLayoutComponent->getWidth() || height < mLayoutComponent->getHeight()))
    {
        mMoves.mPendingWidth = width;
        mMoves.mPendingHeight = height;
        return;
    }
    mLayoutComponent->setBounds(mLayoutComponent->getX(), mLayoutComponent->getY(), width, height);
}

int32_t ComponentAnimator::GetLayoutHeight()
{
    return mLayoutComponent != nullptr ? mLayoutComponent->getHeight() : 0;
}

int32_t ComponentAnimator::GetLayoutWidth()
{
    return mLayoutComponent != nullptr ? mLayoutComponent->getWidth() : 0;
}
}
