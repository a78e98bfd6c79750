/*
 * Drives a list of moves from one clock reading per tick: Tick steps a copy of each unfinished
 * move and writes it back, and StepMove places the component and decides whether the move ends.
 * Finished moves stay in the list as markers until all are done.
 */
#include "vezivarozedora/src/actions/ComponentMoves.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

ComponentMove* ComponentMoves::Find(int32_t itemIndex)
{
    for (ComponentMove& move : mMoves)
        if (!move.IsFinished() && move.mItemIndex == itemIndex)
            return &move;
    return nullptr;
}

bool ComponentMoves::Tick(const std::vector<LayoutItem>& items, SmartComponent* const& layoutComponent)
{
    if (mMoves.empty())
        return true;
    const int64_t now = mClock();
    // A move's bounds change notifies listeners, which may append or clear moves: by index.
    mTicking = true;
    for (std::size_t i = 0; i < mMoves.size(); ++i)
    {
        // A copy, because a listener that appends may reallocate the vector and leave a reference
        // dangling.
        ComponentMove move = mMoves[i];
        if (move.IsFinished())
            continue;
        if (move.mLastTick == 0)
            move.mLastTick = now;
        StepMove(move, now, items, layoutComponent);
        // A Clear during the step has marked this slot finished; writing the copy back then would
        // bring the cancelled move to life again.
        if (i < mMoves.size() && !mMoves[i].IsFinished())
            mMoves[i] = move;
    }
    mTicking = false;
    if (std::any_of(mMoves.begin(), mMoves.end(), [](const ComponentMove& m) { return !m.IsFinished(); }))
        return false;
    mMoves.clear();
    return true;
}

void ComponentMoves::StepMove(ComponentMove& m, int64_t now, const std::vector<LayoutItem>& items,
                              SmartComponent* const& layoutComponent)
{
    const bool known = m.mItemIndex >= 0 && static_cast<std::size_t>(m.mItemIndex) < items.size();
    if (m.IsStill() || !known)
    {
        m.Finish();
        return;
    }
    m.Advance(now);
    int x = 0;
    int y = 0;
    m.PositionAt(mDuration, x, y);
    SmartComponent* component = items[static_cast<std::size_t>(m.mItemIndex)].mComponent;
    component->setBounds(x, y, component->getWidth(), component->getHeight());
    component->repaint();
    // Reaching the duration exactly still counts as moving: with 500, the tick at 500 goes on and
    // the one at 501, held at the target by PositionAt, ends the move.
    if (mDuration > 0 && m.mElapsed <= mDuration)
    {
        ++m.mStepCount;
        return;
    }
    if (HasPendingSize() && layoutComponent != nullptr)
    {
        const int w = mPendingWidth;
        const int h = mPendingHeight;
        // Reset before setBounds, so that a listener called by the resize finds no size pending.
        mPendingWidth = mPendingHeight = -1;
        layoutComponent->setBounds(layoutComponent->getX(), layoutComponent->getY(), w, h);
    }
    m.Finish();
}

void ComponentMoves::Clear()
{
    if (!mTicking)
    {
        mMoves.clear();
        return;
    }
    for (ComponentMove& move : mMoves)
        move.Finish();
}

void ComponentMoves::ApplyWantedVisibilities(const std::vector<LayoutItem>& items)
{
    for (const LayoutItem& item : items)
        item.mComponent->juce::Component::setVisible(item.mComponent->GetWantedVisibility());
}
}
