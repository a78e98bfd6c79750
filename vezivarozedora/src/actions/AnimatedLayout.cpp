#include "vezivarozedora/src/actions/AnimatedLayout.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

AnimatedLayout::AnimatedLayout(const std::string& title, const LayoutAttributes& attributes) : Layout(title, attributes)
{
}

AnimatedLayout::~AnimatedLayout()
{
    stopTimer();
}

std::unique_ptr<ISmartComponentListener> AnimatedLayout::Create(const ActionRequest& request)
{
    using Node = rapidxml::xml_node<char>;
    Node* node = request.mElement;
    auto layout = std::make_unique<AnimatedLayout>(request.mActionName, GetLayoutAttribute(node, request.mContext));
    for (const Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        if (name != "smartcomponent")
            VELMORA_THROW("[LAYOUT] Unknown node " + name);
        const auto* title = child->first_attribute("title");
        const auto* time = child->first_attribute("time-ms");
        const auto* steps = child->first_attribute("nb-step");
        if (title == nullptr || time == nullptr || steps == nullptr)
            continue;
        // The title as written: one given with a constant names no item here.
        if (layout->FindItemIndex(xml_tools::AttributeValue(title)) >= 0)
            layout->SetDuration(std::atoi(xml_tools::AttributeValue(time).c_str()),
                                std::atoi(xml_tools::AttributeValue(steps).c_str()));
    }
    return layout;
}

void AnimatedLayout::SetDuration(int32_t duration, int32_t stepCount)
{
    mMoves.mDuration = duration;
    mMoves.mStepCount = stepCount;
}

void AnimatedLayout::SetItemBounds(SmartComponent* component, int x, int y, int width, int height)
{
    if (component->getBounds() == juce::Rectangle<int>(x, y, width, height))
        return;
    const int32_t i = FindItemIndex(component->GetName());
    if (i == -1 || !component->isVisible() || mInitialLayout || mMoves.mDuration <= 0)
    {
        // A duration of 0 (or one that did not read) has nothing to animate over.
        component->setBounds(x, y, width, height);
        return;
    }
    component->setBounds(component->getX(), component->getY(), width, height);
    ComponentMove move;
    move.mStartX = component->getX();
    move.mStartY = component->getY();
    move.mTargetX = x;
    move.mTargetY = y;
    move.mItemIndex = i;
    mMoves.Append(move);
    Restart();
}

void AnimatedLayout::Restart()
{
    stopTimer();
    startTimer(0);
}

void AnimatedLayout::ResizeLayout(SmartComponent*)
{
    StackItems([this](SmartComponent* c, int x, int y, int w, int h) { SetItemBounds(c, x, y, w, h); },
               __FILE__, __LINE__, __PRETTY_FUNCTION__);
}

void AnimatedLayout::SetLayoutSize(int width, int height)
{
    if (mLayoutComponent == nullptr)
        return;
    // Without time to move in nothing will end to apply a size kept back: it goes at once.
    if (!mInitialLayout && mMoves.mDuration > 0 &&
        (width < mLayoutComponent->getWidth() || height < mLayoutComponent->getHeight()))
    {
        mMoves.mPendingWidth = width;
        mMoves.mPendingHeight = height;
        return;
    }
    mLayoutComponent->setBounds(mLayoutComponent->getX(), mLayoutComponent->getY(), width, height);
}

bool AnimatedLayout::canSmartComponentChangeVisibility(SmartComponent* component, bool visible)
{
    if (!mListenComps)
        return true;
    if (mTabbedGroup == nullptr)
    {
        ResizeLayout(component);
        return true;
    }
    // Places are taken at once without a duration: no move will end to apply a refused hide.
    return visible || !component->isVisible() || mMoves.mDuration <= 0;
}

void AnimatedLayout::onSmartComponentDeleted(SmartComponent* component)
{
    Layout::onSmartComponentDeleted(component);
    mMoves.Clear();
    stopTimer();
}

void AnimatedLayout::timerCallback()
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
}
