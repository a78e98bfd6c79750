#pragma once

#include "vezivarozedora/src/actions/AnimationClock.h"
#include "vezivarozedora/src/actions/ComponentMove.h"
#include "vezivarozedora/src/actions/Layout.h"

#include <cstdint>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The timed moves of a component animator or an animated layout and what they keep back until
// a move ends: a smaller size of the layout component and, at the very end, the visibilities
// that were asked for meanwhile. The owner's 1 ms timer calls Tick. Message thread only.
class ComponentMoves
{
public:
    // The moves after one tick of the clock; true when all have finished, the list is empty
    // and the owner's timer may stop. Moves of items that are gone end without touching
    // anything.
    bool Tick(const std::vector<LayoutItem>& items, DeclarativeUI::SmartComponent* const& layoutComponent);
    void StepMove(ComponentMove& move, int64_t now, const std::vector<LayoutItem>& items,
                  DeclarativeUI::SmartComponent* const& layoutComponent);
    // Every item's component takes its wanted visibility, asking no listener.
    static void ApplyWantedVisibilities(const std::vector<LayoutItem>& items);

    void Append(const ComponentMove& move) { mMoves.push_back(move); }
    // The first move of an item, none when it has none.
    ComponentMove* Find(int32_t itemIndex);
    // Drops every move; during a tick they are finished instead, and go at its end.
    void Clear();
    bool IsEmpty() const { return mMoves.empty(); }
    const std::vector<ComponentMove>& GetMoves() const { return mMoves; }
    bool HasPendingSize() const { return mPendingWidth != -1 && mPendingHeight != -1; }

    int32_t mPendingWidth = -1;
    int32_t mPendingHeight = -1;
    int32_t mDuration = 500; // milliseconds
    int32_t mStepCount = 10; // kept; moves are timed by the duration alone
    AnimationClock mClock = &SteadyClockNanoseconds;

private:
    std::vector<ComponentMove> mMoves;
    bool mTicking = false;
};
}
