/*
 * Implements the two operations that need only the manager's own virtual functions: moving a
 * listener between parameters and playing a keyboard note as a complete edit gesture.
 */
#include "wrapperlib/src/Controller/IParamManager.h"

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

namespace Velmora::WrapperLib
{
bool IParamManager::ReplaceParamListener(IParamListener* listener, uint32_t oldParamId, uint32_t newParamId)
{
    // Both parameters are looked up before either is touched, so a failed call leaves the listener
    // where it was.
    ParamInterface* oldParam = GetParamInterface(oldParamId);
    ParamInterface* newParam = GetParamInterface(newParamId);
    if (oldParam == nullptr || newParam == nullptr)
        return false;
    oldParam->RemoveListener(listener);
    newParam->AddListener(listener);
    return true;
}

void IParamManager::PlayKeyboardNote(int32_t note, bool on, bool force)
{
    const int32_t first = GetReservedTableId(ReservedIdTables::kReserved, ReservedIdTables::General::kKeyboardNote1, 0);
    if (first == -1 || note < 0)
        return;
    // Relies on the note parameters having consecutive ids: note 60 is the first id plus 60.
    const uint32_t id = static_cast<uint32_t>(first + note);
    ParamInterface* param = GetParamInterface(id);
    if (param == nullptr)
        return;
    const ParamValue* current = param->GetValue();
    // Read before the bit is updated below. Notes from 128 up have no bit and never count as
    // played.
    const bool played = note < 128 && mKeyboardNotesPlayed.test(static_cast<std::size_t>(note));
    if (!on && !force && !played && current != nullptr && current->IsFloat() && current->GetFloat() == 0.0f)
        return;
    if (note < 128)
        mKeyboardNotesPlayed.set(static_cast<std::size_t>(note), on);
    BeginEdit(ChangeSource::kSystem, id);
    performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(on ? 100.0f / 127.0f : 0.0f));
    EndEdit(ChangeSource::kSystem, id);
}
}
