/*
 * Holds one step's changes, folds a new change into an earlier one where possible, and picks which
 * change a move runs next; UndoSystem drives the move by setting the cursor and running what
 * NextToUndo or NextToRedo returns.
 */
#include "wrapperlib/src/Controller/UndoTransaction.h"

namespace Velmora::WrapperLib
{
UndoTransaction::UndoTransaction(std::string name, bool undoLastFirst)
    : mName(std::move(name)), mUndoLastFirst(undoLastFirst)
{
}

void UndoTransaction::Add(std::unique_ptr<UndoableChange> change)
{
    for (std::size_t i = mChanges.size(); i-- > 0;)
    {
        UndoableChange& earlier = *mChanges[i];
        if (earlier.IsPresetLoad())
            break;
        if (earlier.Merge(*change))
        {
            // This can leave the step empty; UndoSystem::Prune removes it once no gesture is open.
            if (earlier.IsNoOp())
                mChanges.erase(mChanges.begin() + static_cast<std::ptrdiff_t>(i));
            mCursor = mChanges.size();
            return;
        }
    }
    const bool presetLoad = change->IsPresetLoad();
    // Looked up before the append, so it can only find an earlier load and not the new one.
    const auto first = FirstPresetLoad();
    mChanges.push_back(std::move(change));
    if (presetLoad && first)
    {
        // For example, edit, load A, edit, load B becomes edit, load A, load B.
        const auto begin = mChanges.begin() + static_cast<std::ptrdiff_t>(*first + 1);
        mChanges.erase(begin, mChanges.end() - 1);
    }
    mCursor = mChanges.size();
}

std::optional<std::size_t> UndoTransaction::FirstPresetLoad() const
{
    for (std::size_t i = 0; i < mChanges.size(); ++i)
    {
        if (mChanges[i]->IsPresetLoad())
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> UndoTransaction::LastPresetLoad() const
{
    for (std::size_t i = mChanges.size(); i-- > 0;)
    {
        if (mChanges[i]->IsPresetLoad())
            return i;
    }
    return std::nullopt;
}

UndoableChange& UndoTransaction::NextToUndo()
{
    // With three changes and the cursor going 3, 2, 1, this yields indices 2, 1, 0 when undone
    // last first, else 0, 1, 2.
    return mUndoLastFirst ? *mChanges[mCursor - 1] : *mChanges[mChanges.size() - mCursor];
}

std::string UndoTransaction::Describe() const
{
    if (!mName.empty())
        return mName;
    if (mChanges.empty())
        return "<Empty Transaction>";
    std::string text;
    for (const auto& change : mChanges)
    {
        if (!text.empty())
            text += " | ";
        text += change->GetName();
    }
    return text;
}

std::size_t UndoTransaction::GetMemorySize() const
{
    // Capacities are used rather than sizes, so reserved but unused storage counts too.
    std::size_t bytes = sizeof(*this) + mName.capacity() + mChanges.capacity() * sizeof(mChanges[0]);
    for (const auto& change : mChanges)
        bytes += change->GetMemorySize();
    return bytes;
}
}
