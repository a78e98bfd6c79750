/*
 * Decides whether an edit may enter the undo history and remembers the last value per parameter
 * name. IsUndoableEdit tests the history's state, the parameter's flags and the source;
 * ShouldRecordUndo adds the recording switch on top. Callers of IsUndoableEdit alone therefore
 * don't see that switch.
 */
#include "wrapperlib/src/Controller/UndoRecordingGate.h"

#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Velmora::WrapperLib
{
UndoRecordingGate::UndoRecordingGate(IUndoSystem& undo, IParamManager& params) : mUndo(undo), mParams(params)
{
}

void UndoRecordingGate::SetUndoRecording(bool on)
{
    mRecording = on;
    if (!on)
        mUndo.Clear();
}

bool UndoRecordingGate::IsUndoableEdit(uint32_t source, uint32_t paramId) const
{
    if (mUndo.IsBusy() || !mUndo.IsEnabled())
        return false;
    if (mParams.GetParamInterface(paramId) == nullptr)
        return false;
    const uint32_t flags = mParams.GetParamDescriptor(paramId).mFlags;
    // Exclusion wins over the undoable bits, and either bit of the mask is enough.
    if ((flags & kExcludedFromUndo) != 0 || (flags & kUndoableMask) == 0)
        return false;
    // The refusals are separate: bit 1 with bit 14 blocks engine edits but still lets editor edits
    // through.
    if (source == ChangeSource::kEngine)
        return (flags & kNoUndoForEngine) == 0;
    if (source >= ChangeSource::kFirstListener)
        return (flags & kNoUndoForEditor) == 0;
    return false;
}

bool UndoRecordingGate::ShouldRecordUndo(int32_t kind, uint32_t paramId) const
{
    // A negative kind is no source at all.
    return mRecording && kind >= 0 && IsUndoableEdit(static_cast<uint32_t>(kind), paramId);
}

bool UndoRecordingGate::ExchangeLastUndoValue(uint32_t paramId, ParamValue& previous, const ParamValue& value)
{
    if (mParams.GetParamInterface(paramId) == nullptr)
        return false;
    const std::string& name = mParams.GetParamDescriptor(paramId).mName;
    if (value.IsFloat())
    {
        // The first value is stored and gives false: after 0.2 then 0.7, the second call returns
        // true with 0.2 in previous and keeps 0.7.
        const auto [entry, inserted] = mLastFloats.try_emplace(name, value.GetFloat());
        if (inserted)
            return false;
        previous.SetFloat(entry->second);
        entry->second = value.GetFloat();
        return true;
    }
    const auto* bytes = static_cast<const char*>(value.GetData());
    std::string copy(bytes, bytes + value.GetSize());
    // Passed as a copy because the bytes are needed again below when an entry exists.
    const auto [entry, inserted] = mLastData.try_emplace(name, copy);
    if (inserted)
        return false;
    previous.SetData(entry->second.data(), entry->second.size());
    entry->second = std::move(copy);
    return true;
}
}
