#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// Groups the parameter writes a widget makes while it lives into one undo step: a named new
// step, or (without a name) the step of the edit that caused them. Opened only when no step
// is open, closed when it goes, whatever the exit path.
class ScopedUndoStep
{
public:
    ScopedUndoStep(DeclarativeUI::IParameterControllerGenerator* generator, const std::string& name)
    {
        Preset::IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
        WrapperLib::IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
        if (undo == nullptr || undo->IsTransactionOpen())
            return;
        mUndo = undo;
        if (name.empty())
            mUndo->OpenTransaction();
        else
            mUndo->BeginTransaction(name, true);
    }
    ~ScopedUndoStep()
    {
        if (mUndo != nullptr)
            mUndo->EndTransaction(false);
    }
    ScopedUndoStep(const ScopedUndoStep&) = delete;
    ScopedUndoStep& operator=(const ScopedUndoStep&) = delete;

private:
    WrapperLib::IUndoSystem* mUndo = nullptr;
};
}
