/*
 * Forwards each undo or redo step to its stored function and returns that function's answer.
 */
#include "wrapperlib/src/Controller/LambdaUndoableChange.h"

namespace Velmora::WrapperLib
{
LambdaUndoableChange::LambdaUndoableChange(std::string name, std::function<bool()> redo, std::function<bool()> undo)
    : UndoableChange(std::move(name)), mRedo(std::move(redo)), mUndo(std::move(undo))
{
}

bool LambdaUndoableChange::Redo()
{
    // Calling an empty std::function would throw std::bad_function_call.
    return mRedo ? mRedo() : true;
}

bool LambdaUndoableChange::Undo()
{
    return mUndo ? mUndo() : true;
}
}
