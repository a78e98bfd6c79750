#pragma once

#include "wrapperlib/src/Controller/UndoableChange.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>

namespace Velmora::WrapperLib
{
class IParamManager;

// One parameter going from an old to a new value. Repeated edits of the parameter within a
// step merge into one change; one that comes back to its old value becomes a no-op.
class ParameterUndoableChange : public UndoableChange
{
public:
    ParameterUndoableChange(IParamManager& controller, uint32_t paramId, ParamValue oldValue, ParamValue newValue);

    // Set the new (old) value with the system's change source inside its own gesture, then
    // flag the current preset as modified.
    bool Redo() override;
    bool Undo() override;
    // Takes the new value of a later change of the same parameter.
    bool Merge(const UndoableChange& later) override;
    bool IsNoOp() const override { return mOldValue == mNewValue; }
    std::size_t GetMemorySize() const override;

    uint32_t GetParamId() const { return mParamId; }
    const ParamValue& GetOldValue() const { return mOldValue; }
    const ParamValue& GetNewValue() const { return mNewValue; }

    // "<name> : <old> > <new>" for float values, "<name> modified" for byte blocks. A value
    // reads as its item text for a list parameter, with three decimals for an internal
    // parameter, and as the host shows it (with its unit) for a host-visible one.
    static std::string MakeName(IParamManager& controller, uint32_t paramId, const ParamValue& oldValue,
                                const ParamValue& newValue);

private:
    bool Apply(const ParamValue& value);

    IParamManager& mController;
    uint32_t mParamId;
    ParamValue mOldValue;
    ParamValue mNewValue;
};
}
