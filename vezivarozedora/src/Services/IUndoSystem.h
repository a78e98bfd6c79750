#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Velmora::WrapperLib
{
// The controller's undo history as the editor's undo buttons and history list drive it.
// Message thread only.
class IUndoSystem
{
public:
    // Told after every change of the history (a step recorded, removed, undone or redone).
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnUndoHistoryChanged() = 0;
    };

    virtual ~IUndoSystem() = default;

    // Records a step made of two functions; each answers false while it has not finished and
    // is then called again later.
    virtual void PushLambda(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The number of steps applied: 0 is the initial state.
    virtual int GetCurrentIndex() const = 0;
    virtual std::size_t GetHistorySize() const = 0;
    // "Initial State" for 0; else the step's name, its changes' names joined with " | ", or
    // "<Empty Transaction>".
    virtual std::string GetTransactionName(int index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    // An undo or redo is running (perhaps waiting for a change to finish).
    virtual bool IsBusy() const = 0;
    virtual void Clear() = 0;
    // Undoes or redoes steps until index steps are applied; ignored beyond the history or
    // while busy.
    virtual void GoTo(int index) = 0;
    // Every change until EndTransaction goes into one new step named name. undoLastFirst:
    // undone last change first (true) or in recorded order (false).
    virtual void BeginTransaction(const std::string& name, bool undoLastFirst) = 0;
    // keepAppending: the next change may still join this step while the merge window lasts.
    virtual void EndTransaction(bool keepAppending) = 0;
    // Names the step the next change starts (within the merge window).
    virtual void SetNextChangeName(const std::string& label) = 0;
    // Changes join the last step until EndTransaction, without starting a new one.
    virtual void OpenTransaction() = 0;
    // Restarts the merge window, as if a change had just been recorded.
    virtual void TouchMergeWindow() = 0;
    virtual bool IsTransactionOpen() const = 0;
    virtual bool HasPendingChangeName() const = 0;
    // Whether the next change would start a new step.
    virtual bool WillStartNewTransaction() const = 0;
    virtual void SetTransactionUndoOrder(bool undoLastFirst) = 0;
    // The views that follow the history add and remove themselves (once each).
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;

protected:
    IUndoSystem() = default;
    IUndoSystem(const IUndoSystem&) = default;
    IUndoSystem& operator=(const IUndoSystem&) = default;
};
}
