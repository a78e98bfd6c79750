#pragma once

#include "wrapperlib/src/Controller/IPresetUndoTarget.h"
#include "wrapperlib/src/Controller/UndoableChange.h"

#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
// A preset load: redo loads the new record, undo the record that was current before it.
class PresetUndoableChange : public UndoableChange
{
public:
    static constexpr const char* kNoBrowserMessage = "The preset Browser Controller hasn't been created yet";

    // part 0: the whole preset; 1, 2, ...: that part of a multi-part preset.
    PresetUndoableChange(IPresetUndoTarget& presets, std::unique_ptr<IPresetUndoTarget::Record> previous,
                         std::unique_ptr<IPresetUndoTarget::Record> next, bool previousWasModified, int part,
                         std::string previousPlaylistPath, std::string nextPlaylistPath);

    // Both throw std::runtime_error (kNoBrowserMessage) without the browser's controller.
    bool Redo() override;
    bool Undo() override;
    bool IsPresetLoad() const override { return true; }
    std::size_t GetMemorySize() const override;

    int GetPart() const { return mPart; }

    // "Preset Load : <name>", or "Preset Load (Part n) : <name of part n>".
    static std::string MakeName(const IPresetUndoTarget::Record& next, int part);

private:
    IPresetUndoTarget& mPresets;
    std::unique_ptr<IPresetUndoTarget::Record> mPrevious;
    std::unique_ptr<IPresetUndoTarget::Record> mNext;
    bool mPreviousWasModified;
    int mPart;
    std::string mPreviousPlaylistPath;
    std::string mNextPlaylistPath;
};
}
