#pragma once

#include "wrapperlib/src/Controller/UndoableChange.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// One step of the undo history: its changes in recorded order and how many of them are
// applied right now (the cursor), so that a move interrupted by an unfinished change resumes
// where it stopped.
class UndoTransaction
{
public:
    UndoTransaction(std::string name, bool undoLastFirst);

    // Offers the change to the step's changes from the last back, stopping at a preset load
    // (an edit made after a load must stay after it); the first that merges it absorbs it and
    // is dropped if it became a no-op. Otherwise the change is appended. A preset load appended
    // after another one makes the changes between the two unreachable (moves restart at the
    // first load going back and at the last going forward), so they are dropped. The cursor
    // then counts every change.
    void Add(std::unique_ptr<UndoableChange> change);

    bool IsEmpty() const { return mChanges.empty(); }
    std::size_t GetChangeCount() const { return mChanges.size(); }
    const UndoableChange& GetChange(std::size_t index) const { return *mChanges[index]; }
    UndoableChange& GetChange(std::size_t index) { return *mChanges[index]; }

    std::size_t GetCursor() const { return mCursor; }
    void SetCursor(std::size_t cursor) { mCursor = cursor; }

    const std::string& GetName() const { return mName; }
    bool GetUndoLastFirst() const { return mUndoLastFirst; }
    void SetUndoLastFirst(bool undoLastFirst) { mUndoLastFirst = undoLastFirst; }

    std::optional<std::size_t> FirstPresetLoad() const;
    std::optional<std::size_t> LastPresetLoad() const;

    // The change the next undo step runs: cursor - 1 when undone last first, else the change
    // count - cursor. Only while the cursor is above 0.
    UndoableChange& NextToUndo();
    // The change at the cursor. Only while the cursor is below the change count.
    UndoableChange& NextToRedo() { return *mChanges[mCursor]; }

    // The step's name, else its changes' names joined with " | ", else "<Empty Transaction>".
    std::string Describe() const;
    std::size_t GetMemorySize() const;

private:
    std::vector<std::unique_ptr<UndoableChange>> mChanges;
    std::size_t mCursor = 0;
    std::string mName;
    bool mUndoLastFirst;
};
}
