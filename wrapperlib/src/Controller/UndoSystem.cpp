/*
 * Keeps a linear list of undo steps and moves an index through it. Push decides whether a change
 * joins the newest step or starts a new one, then drops emptied steps and enforces the size
 * bounds. GoTo sets a target, lets PrepareUndo or PrepareRedo jump to a preset load, and RunMove
 * runs the remaining changes one by one until index and target meet. mBusy stays set for the whole
 * move, suspensions included, and turns away other moves and recordings.
 */
#include "wrapperlib/src/Controller/UndoSystem.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Controller/LambdaUndoableChange.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace Velmora::WrapperLib
{
namespace
{
// Whether less than window has passed since then (never, when there was no then).
bool Within(int64_t now, const std::optional<int64_t>& then, int64_t window)
{
    // The bound is exclusive and the float conversion rounds: 119,999,999 ns becomes 120,000,000
    // and already counts as outside a 120 ms window.
    return then.has_value() && static_cast<float>(now - *then) < static_cast<float>(window);
}
}

UndoSystem::UndoSystem(Clock clock, Post post) : mClock(std::move(clock)), mPost(std::move(post))
{
    if (!mClock)
        mClock = &UndoSystem::SteadyClockNanoseconds;
}

UndoSystem::~UndoSystem() = default;

int64_t UndoSystem::SteadyClockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void UndoSystem::PushLambda(std::function<bool()> redo, std::function<bool()> undo, const std::string& name)
{
    Push(std::make_unique<LambdaUndoableChange>(name, std::move(redo), std::move(undo)));
}

std::string UndoSystem::GetTransactionName(int index) const
{
    if (index == 0)
        return "Initial State";
    if (index < 0 || static_cast<std::size_t>(index) > mHistory.size())
        return {};
    return mHistory[static_cast<std::size_t>(index) - 1]->Describe();
}

void UndoSystem::Undo()
{
    if (CanUndo())
        GoTo(static_cast<int>(mCurrentIndex) - 1);
}

void UndoSystem::Redo()
{
    if (CanRedo())
        GoTo(static_cast<int>(mCurrentIndex) + 1);
}

void UndoSystem::Clear()
{
    mBusy = true;
    // Clear can run from inside a change that RunMove is executing; the new generation makes that
    // loop return instead of using the steps freed below.
    ++mGeneration;
    mHistory.clear();
    mCurrentIndex = 0;
    mTargetIndex = 0;
    mBusy = false;
    mLastClearTime = mClock();
    NotifyListeners();
}

void UndoSystem::GoTo(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) > mHistory.size() || mBusy)
        return;
    mTargetIndex = static_cast<std::size_t>(index);
    mBusy = true;
    if (mTargetIndex < mCurrentIndex)
        PrepareUndo();
    else if (mTargetIndex > mCurrentIndex)
        PrepareRedo();
    RunMove(true);
}

void UndoSystem::PrepareUndo()
{
    // Searches from the oldest step to be undone, as the earliest load makes undoing later steps
    // needless. With index 6, target 2 and the first load in slot 3, slots 4 and 5 are marked
    // undone without running and the move starts in slot 3.
    for (std::size_t j = mTargetIndex; j < mCurrentIndex; ++j)
    {
        UndoTransaction& step = *mHistory[j];
        const auto first = step.FirstPresetLoad();
        if (!first)
            continue;
        // The cursor is chosen so that NextToUndo returns a load. With five changes, a first load
        // at 1 gives cursor 2 and runs 1, 0; in recorded order, a last load at 3 also gives cursor
        // 2 and runs 3, 4.
        if (step.GetUndoLastFirst())
            step.SetCursor(*first + 1);
        else
            step.SetCursor(step.GetChangeCount() - *step.LastPresetLoad());
        for (std::size_t above = j + 1; above < mCurrentIndex; ++above)
            mHistory[above]->SetCursor(0);
        mCurrentIndex = j + 1;
        return;
    }
}

void UndoSystem::PrepareRedo()
{
    // Searches from the newest step to be redone. With index 1, target 5 and the newest load in
    // slot 3, slots 1 and 2 are marked applied without running and redo starts at that load.
    for (std::size_t j = mTargetIndex; j-- > mCurrentIndex;)
    {
        UndoTransaction& step = *mHistory[j];
        const auto last = step.LastPresetLoad();
        if (!last)
            continue;
        step.SetCursor(*last);
        for (std::size_t below = mCurrentIndex; below < j; ++below)
            mHistory[below]->SetCursor(mHistory[below]->GetChangeCount());
        mCurrentIndex = j;
        return;
    }
}

void UndoSystem::RunMove(bool direct)
{
    const uint64_t generation = mGeneration;
    try
    {
        while (mCurrentIndex > mTargetIndex)
        {
            UndoTransaction& step = *mHistory[mCurrentIndex - 1];
            while (step.GetCursor() > 0)
            {
                const bool finished = step.NextToUndo().Undo();
                // The step may be destroyed by now, so this test comes before any further use of
                // it. Clear has already reset mBusy and told the listeners, hence no EndMove.
                if (generation != mGeneration)
                    return; // the history was cleared under the change
                // The cursor stays put, so the continuation calls Undo on this same change again;
                // mBusy remains set meanwhile.
                if (!finished)
                {
                    mLastMoveStepTime = mClock();
                    ScheduleContinuation();
                    return;
                }
                step.SetCursor(step.GetCursor() - 1);
            }
            mLastMoveStepTime = mClock();
            --mCurrentIndex;
        }
        while (mCurrentIndex < mTargetIndex)
        {
            UndoTransaction& step = *mHistory[mCurrentIndex];
            while (step.GetCursor() < step.GetChangeCount())
            {
                const bool finished = step.NextToRedo().Redo();
                if (generation != mGeneration)
                    return;
                if (!finished)
                {
                    mLastMoveStepTime = mClock();
                    ScheduleContinuation();
                    return;
                }
                step.SetCursor(step.GetCursor() + 1);
            }
            mLastMoveStepTime = mClock();
            ++mCurrentIndex;
        }
    }
    catch (const std::exception& error)
    {
        // The move stops at the failing change; the history stays usable.
        mLastMoveStepTime = mClock();
        // Resets mBusy before the exception leaves, or later moves and recordings would be
        // refused. A continuation has no GoTo caller to receive the error, so it is logged
        // instead.
        EndMove();
        if (direct)
            throw;
        CLog::GetInstance()->Log("internal", CLog::kError, "Undo history: a change failed: ", error.what());
        return;
    }
    EndMove();
}

void UndoSystem::ScheduleContinuation()
{
    if (!mPost)
        return;
    std::weak_ptr<int> alive = mAlive;
    const uint64_t generation = mGeneration;
    mPost([this, alive, generation] {
        // The alive test must come first: the other two conditions read members through this,
        // which may be gone.
        if (alive.expired() || generation != mGeneration || !mBusy)
            return;
        RunMove(false);
    });
}

void UndoSystem::EndMove()
{
    mBusy = false;
    NotifyListeners();
}

void UndoSystem::BeginTransaction(const std::string& name, bool undoLastFirst)
{
    mTransactionOpen = true;
    mNewTransactionRequested = true;
    mNextUndoLastFirst = undoLastFirst;
    mPendingName = name;
    // A label set earlier would otherwise replace the transaction's name in the next Push.
    mPendingLabel.reset();
}

void UndoSystem::EndTransaction(bool keepAppending)
{
    mTransactionOpen = false;
    mNewTransactionRequested = !keepAppending;
    mPendingName.clear();
}

void UndoSystem::SetNextChangeName(const std::string& label)
{
    if (mTransactionOpen)
        return;
    mPendingLabel = label;
    mPendingLabelTime = mClock();
}

bool UndoSystem::HasPendingChangeName() const
{
    return mPendingLabel.has_value() && Within(mClock(), mPendingLabelTime, kMergeWindowNs);
}

bool UndoSystem::RecordingBlocked(int64_t now) const
{
    return mBusy || Within(now, mLastMoveStepTime, kAfterMoveGuardNs) || !mEnabled ||
           Within(now, mLastClearTime, kAfterClearGuardNs);
}

bool UndoSystem::WillStartNewTransaction() const
{
    const int64_t now = mClock();
    if (RecordingBlocked(now))
        return false;
    if (!CanUndo() || CanRedo() || mNewTransactionRequested)
        return true;
    return !(mTransactionOpen || Within(now, mLastRecordTime, kMergeWindowNs) ||
             (IsGestureOpen() && !mGestureBegun));
}

void UndoSystem::SetTransactionUndoOrder(bool undoLastFirst)
{
    if (RecordingBlocked(mClock()))
        return;
    if (mNewTransactionRequested)
        mNextUndoLastFirst = undoLastFirst;
    else if (!mHistory.empty())
        mHistory.back()->SetUndoLastFirst(undoLastFirst);
}

void UndoSystem::Push(std::unique_ptr<UndoableChange> change)
{
    if (!change)
        return;
    const int64_t now = mClock();
    if (RecordingBlocked(now))
        return;
    // Taken before mLastRecordTime is overwritten, or each change would look recent.
    const bool recent = Within(now, mLastRecordTime, kMergeWindowNs);
    mLastRecordTime = now;
    // A label serves one recorded change: still fresh, it forces a new step under that name; older
    // than the window, it is discarded.
    if (mPendingLabel)
    {
        if (Within(now, mPendingLabelTime, kMergeWindowNs))
        {
            mNewTransactionRequested = true;
            mPendingName = *mPendingLabel;
        }
        mPendingLabel.reset();
    }

    // Appending needs the newest step to be the current one. mGestureBegun stays true until the
    // gesture's first change is recorded, so that change does not join the previous step merely
    // because a gesture is open.
    const bool append = CanUndo() && !CanRedo() && !mNewTransactionRequested &&
                        (mTransactionOpen || recent || (IsGestureOpen() && !mGestureBegun));
    if (!append)
    {
        // Recording after an undo discards the steps that could be redone: with five steps and
        // index 3, slots 3 and 4 go, the new step takes slot 3 and the index becomes 4.
        mHistory.erase(mHistory.begin() + static_cast<std::ptrdiff_t>(mCurrentIndex), mHistory.end());
        mHistory.push_back(
            std::make_unique<UndoTransaction>(mPendingName, mTransactionOpen ? mNextUndoLastFirst : true));
        mCurrentIndex = mHistory.size();
        mNewTransactionRequested = false;
        mPendingName.clear();
    }
    mHistory.back()->Add(std::move(change));
    mGestureBegun = false;
    Prune();
    Trim();
    NotifyListeners();
}

void UndoSystem::BeginGesture(uint32_t paramId)
{
    if (mOpenGestures.empty())
        mGestureBegun = true;
    mOpenGestures.insert(paramId);
}

void UndoSystem::EndGesture(uint32_t paramId)
{
    mOpenGestures.erase(paramId);
    // A change within the merge window after the gesture still joins its step.
    if (!mGestureBegun)
        mLastRecordTime = mClock();
    if (Prune())
        NotifyListeners();
}

bool UndoSystem::Prune()
{
    if (IsGestureOpen())
        return false;
    // Counted before the erase, because the index must fall by the number of empty steps below it:
    // index 4 with empty slots 1 and 3 becomes 2.
    const auto applied = static_cast<std::size_t>(
        std::count_if(mHistory.begin(), mHistory.begin() + static_cast<std::ptrdiff_t>(mCurrentIndex),
                      [](const auto& step) { return step->IsEmpty(); }));
    const std::size_t before = mHistory.size();
    std::erase_if(mHistory, [](const auto& step) { return step->IsEmpty(); });
    mCurrentIndex -= applied;
    return mHistory.size() != before;
}

void UndoSystem::Trim()
{
    std::size_t bytes = GetMemorySize();
    // A lone step is kept even when it exceeds the byte bound by itself. Removing the front shifts
    // the others down one slot, so the index follows.
    while (mHistory.size() > kMaxTransactions || (mHistory.size() > 1 && bytes > kMaxHistoryBytes))
    {
        bytes -= mHistory.front()->GetMemorySize();
        mHistory.erase(mHistory.begin());
        if (mCurrentIndex > 0)
            --mCurrentIndex;
    }
}

std::size_t UndoSystem::GetMemorySize() const
{
    std::size_t bytes = 0;
    for (const auto& step : mHistory)
        bytes += step->GetMemorySize();
    return bytes;
}

void UndoSystem::NotifyListeners()
{
    // A listener may remove itself (or another) while being told.
    const std::set<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
    {
        // Checked again because an earlier callback may have removed this listener, whose pointer
        // could now dangle.
        if (mListeners.count(listener) != 0)
            listener->OnUndoHistoryChanged();
    }
}
}
