#pragma once

#include "wrapperlib/src/Controller/UndoableChange.h"

#include <functional>

namespace Velmora::WrapperLib
{
// A change given as a pair of functions.
class LambdaUndoableChange : public UndoableChange
{
public:
    LambdaUndoableChange(std::string name, std::function<bool()> redo, std::function<bool()> undo);

    // An empty function has nothing to do and counts as finished.
    bool Redo() override;
    bool Undo() override;

private:
    std::function<bool()> mRedo;
    std::function<bool()> mUndo;
};
}
