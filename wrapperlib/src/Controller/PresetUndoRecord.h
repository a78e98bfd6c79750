#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Controller/IPresetUndoTarget.h"

namespace Velmora::WrapperLib
{
// A preset record as the undo history keeps it: a copy of the whole record.
class PresetUndoRecord : public IPresetUndoTarget::Record
{
public:
    explicit PresetUndoRecord(VeziVarozedOra::PresetData record) : mRecord(std::move(record)) {}

    // The main identity's name for part 0, that of part n's identity otherwise (empty for a
    // part the record lacks).
    std::string GetPresetName(int part) const override;
    // An estimate of the heap the copy holds: its values, texts and identities, with a map
    // node's bookkeeping per entry.
    std::size_t GetMemorySize() const override;

    const VeziVarozedOra::PresetData& GetRecord() const { return mRecord; }

private:
    VeziVarozedOra::PresetData mRecord;
};
}
