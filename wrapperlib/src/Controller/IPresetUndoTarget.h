#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
// What the undo history needs of the preset layer to record and replay preset loads: copies
// of whole preset records, taken before and after a load, and loading them again. The preset
// manager implements it; the records stay opaque to the history.
class IPresetUndoTarget
{
public:
    // A copy of a whole preset record as the history keeps it.
    class Record
    {
    public:
        virtual ~Record() = default;
        // The preset's name (part 0) or that of the preset of part n (1, 2, ...).
        virtual std::string GetPresetName(int part) const = 0;
        // Bytes the copy keeps alive, for the history's memory bound.
        virtual std::size_t GetMemorySize() const = 0;
    };

    virtual ~IPresetUndoTarget() = default;

    // False while the preset browser's controller does not exist yet: no snapshot can be taken
    // and no load replayed.
    virtual bool HasBrowserController() const = 0;
    // The current preset as the parameters hold it, completed with the current identity and
    // per-part data: the state a load is about to replace.
    virtual std::unique_ptr<Record> SnapshotCurrentPreset() = 0;
    // The preset manager's now current record, after a load.
    virtual std::unique_ptr<Record> CopyCurrentRecord() = 0;
    virtual bool IsCurrentPresetModified() const = 0;
    // The path of the playlist entry now loaded; empty when none.
    virtual std::string GetCurrentPlaylistPath() const = 0;

    // Loads the record (part 0: the whole preset, else that part). False while the load has
    // not finished; it is then called again later.
    virtual bool LoadRecord(const Record& record, int part) = 0;
    // Loads the playlist entry of that path, if any has it.
    virtual void LoadPlaylistEntry(const std::string& path) = 0;
    // Marks the current preset modified and posts the manager's modified notification.
    virtual void MarkCurrentPresetModified() = 0;

protected:
    IPresetUndoTarget() = default;
    IPresetUndoTarget(const IPresetUndoTarget&) = default;
    IPresetUndoTarget& operator=(const IPresetUndoTarget&) = default;
};
}
