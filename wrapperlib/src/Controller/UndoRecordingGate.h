#pragma once

#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <map>
#include <string>

namespace Velmora::WrapperLib
{
class IParamManager;
class IUndoSystem;

// Whether a parameter edit enters the undo history, and the value last recorded per parameter
// (by name, so that slot parameters, whose names carry their slot, stay apart). Owned by the
// controller; message thread only.
class UndoRecordingGate
{
public:
    // Description flags read here (bits of ParameterDescriptor::mFlags).
    static constexpr uint32_t kExcludedFromUndo = 1u << 5;
    static constexpr uint32_t kUndoableMask = (1u << 1) | (1u << 7);
    static constexpr uint32_t kNoUndoForEngine = 1u << 14; // edits of source 3
    static constexpr uint32_t kNoUndoForEditor = 1u << 13; // edits of sources 10 and up

    UndoRecordingGate(IUndoSystem& undo, IParamManager& params);

    // Switched off, the history is cleared at once.
    void SetUndoRecording(bool on);
    bool IsUndoRecording() const { return mRecording; }

    // The description and the source allow recording the edit, and the history is idle and
    // enabled: engine feedback (3) unless the description refuses it, editor widgets (10 and
    // up) unless it refuses them, nothing else. An id without a parameter never records.
    bool IsUndoableEdit(uint32_t source, uint32_t paramId) const;
    // IsUndoableEdit, and undo recording is on.
    bool ShouldRecordUndo(int32_t kind, uint32_t paramId) const;

    // Stores value as the parameter's last recorded value. True with the value stored before
    // in previous; false (previous untouched) for the parameter's first value of that kind or
    // an id without a parameter.
    bool ExchangeLastUndoValue(uint32_t paramId, ParamValue& previous, const ParamValue& value);

private:
    IUndoSystem& mUndo;
    IParamManager& mParams;
    bool mRecording = true;
    std::map<std::string, float> mLastFloats;
    std::map<std::string, std::string> mLastData;
};
}
