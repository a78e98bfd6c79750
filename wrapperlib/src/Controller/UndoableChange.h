#pragma once

#include <cstddef>
#include <string>

namespace Velmora::WrapperLib
{
// One undoable change of a step of the undo history.
class UndoableChange
{
public:
    explicit UndoableChange(std::string name) : mName(std::move(name)) {}
    virtual ~UndoableChange() = default;
    UndoableChange(const UndoableChange&) = delete;
    UndoableChange& operator=(const UndoableChange&) = delete;

    // False: not finished yet; the history calls again from a later message-thread callback.
    virtual bool Redo() = 0;
    virtual bool Undo() = 0;
    // Absorbs a later change (true), which is then dropped.
    virtual bool Merge(const UndoableChange& /*later*/) { return false; }
    // The change leaves everything as it was.
    virtual bool IsNoOp() const { return false; }
    // A preset load: moving back over it restores its snapshot instead of undoing later edits.
    virtual bool IsPresetLoad() const { return false; }
    // Bytes the change keeps alive, for the history's memory bound.
    virtual std::size_t GetMemorySize() const { return sizeof(*this) + mName.capacity(); }

    const std::string& GetName() const { return mName; }

protected:
    void SetName(std::string name) { mName = std::move(name); }

private:
    std::string mName;
};
}
