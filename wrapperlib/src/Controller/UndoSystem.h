#pragma once

#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "wrapperlib/src/Controller/UndoTransaction.h"
#include "wrapperlib/src/Controller/UndoableChange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The controller's undo history: a list of steps (transactions), each holding one or more
// changes. Edits are grouped into steps by gestures, by transactions the editor opens and by a
// 120 ms merge window; edits of one parameter within a step merge, and a change that returns
// to its old value disappears. Moving back over a preset load restores the load's snapshot
// instead of undoing every later edit one by one.
//
// Nothing is recorded while an undo or redo runs, within 120 ms after one of its steps (so
// that the engine's echo of the restored values is not taken for a new edit) and within 3 s
// after the history was cleared. A change that cannot finish at once suspends the move, which
// resumes from that change in a callback handed to the post function.
//
// The history is bounded: at most kMaxTransactions steps, and the oldest steps are dropped
// while the history keeps more than kMaxHistoryBytes alive (preset snapshots are the large
// ones), always keeping the newest step.
//
// Message thread only. Time comes from the injected clock (monotonic nanoseconds); windows
// are compared as single-precision floats.
class UndoSystem : public IUndoSystem
{
public:
    using Clock = std::function<int64_t()>;
    using Post = std::function<void(std::function<void()>)>;

    static constexpr int64_t kMergeWindowNs = 120'000'000;
    static constexpr int64_t kAfterMoveGuardNs = 120'000'000;
    static constexpr int64_t kAfterClearGuardNs = 3'000'000'000;
    static constexpr std::size_t kMaxTransactions = 256;
    static constexpr std::size_t kMaxHistoryBytes = std::size_t{64} << 20;

    // post runs its function later on the message thread (a suspended move's continuation).
    UndoSystem(Clock clock, Post post);
    ~UndoSystem() override;
    UndoSystem(const UndoSystem&) = delete;
    UndoSystem& operator=(const UndoSystem&) = delete;

    // std::chrono::steady_clock in nanoseconds.
    static int64_t SteadyClockNanoseconds();

    void PushLambda(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override;
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    int GetCurrentIndex() const override { return static_cast<int>(mCurrentIndex); }
    std::size_t GetHistorySize() const override { return mHistory.size(); }
    std::string GetTransactionName(int index) const override;
    void Undo() override;
    bool CanUndo() const override { return mCurrentIndex > 0; }
    void Redo() override;
    bool CanRedo() const override { return mCurrentIndex < mHistory.size(); }
    bool IsBusy() const override { return mBusy; }
    void Clear() override;
    void GoTo(int index) override;
    void BeginTransaction(const std::string& name, bool undoLastFirst) override;
    void EndTransaction(bool keepAppending) override;
    void SetNextChangeName(const std::string& label) override;
    void OpenTransaction() override { mTransactionOpen = true; }
    void TouchMergeWindow() override { mLastRecordTime = mClock(); }
    bool IsTransactionOpen() const override { return mTransactionOpen; }
    bool HasPendingChangeName() const override;
    bool WillStartNewTransaction() const override;
    void SetTransactionUndoOrder(bool undoLastFirst) override;

    // Records the change, or drops it when recording is not possible now.
    void Push(std::unique_ptr<UndoableChange> change);

    void AddListener(Listener* listener) override { mListeners.insert(listener); }
    void RemoveListener(Listener* listener) override { mListeners.erase(listener); }

    // The edit path's gestures (begin and end of an undoable parameter's edit): while one is
    // open, the changes of the gesture join the step its first change started, and empty steps
    // are kept until it ends.
    void BeginGesture(uint32_t paramId);
    void EndGesture(uint32_t paramId);
    bool IsGestureOpen() const { return !mOpenGestures.empty(); }

    // Step index (0-based) of the history.
    const UndoTransaction& GetTransaction(std::size_t index) const { return *mHistory.at(index); }
    // Bytes the history keeps alive, as counted for the bound.
    std::size_t GetMemorySize() const;

private:
    // Busy, disabled, or inside the after-move or after-clear guard.
    bool RecordingBlocked(int64_t now) const;
    // Prepares the move toward mTargetIndex: skips what a preset load's snapshot replaces.
    void PrepareUndo();
    void PrepareRedo();
    // Runs the move until it ends or a change asks to be called again. When run directly from
    // GoTo, an exception of a change ends the move and is passed on to the caller.
    void RunMove(bool direct);
    void ScheduleContinuation();
    void EndMove();
    // Removes empty steps unless a gesture is open; true when something was removed.
    bool Prune();
    // Drops the oldest steps beyond the bounds.
    void Trim();
    void NotifyListeners();

    Clock mClock;
    Post mPost;
    std::set<Listener*> mListeners;
    std::size_t mCurrentIndex = 0;
    std::size_t mTargetIndex = 0;
    std::vector<std::unique_ptr<UndoTransaction>> mHistory;
    bool mBusy = false;
    bool mTransactionOpen = false;
    bool mNextUndoLastFirst = true;
    bool mNewTransactionRequested = false;
    bool mEnabled = true;
    std::string mPendingName;
    std::set<uint32_t> mOpenGestures;
    bool mGestureBegun = false;
    std::optional<int64_t> mLastRecordTime;
    std::optional<int64_t> mLastMoveStepTime;
    std::optional<std::string> mPendingLabel;
    int64_t mPendingLabelTime = 0;
    std::optional<int64_t> mLastClearTime;
    // Changes when the history is cleared, so that a move suspended before is dropped.
    uint64_t mGeneration = 0;
    // Posted continuations hold it weakly: one that outlives the history does nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};
}
