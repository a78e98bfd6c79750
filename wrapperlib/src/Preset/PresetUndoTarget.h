#pragma once

#include "wrapperlib/src/Controller/IPresetUndoTarget.h"

namespace Velmora::WrapperLib
{
class PresetManager;

// The preset manager as the undo history sees it: whole records copied before and after a
// load, and loaded again on undo and redo.
class PresetUndoTarget : public IPresetUndoTarget
{
public:
    explicit PresetUndoTarget(PresetManager& manager) : mManager(manager) {}

    bool HasBrowserController() const override;
    std::unique_ptr<Record> SnapshotCurrentPreset() override;
    std::unique_ptr<Record> CopyCurrentRecord() override;
    bool IsCurrentPresetModified() const override;
    // No playlist entry is tracked by the history here.
    std::string GetCurrentPlaylistPath() const override { return {}; }
    // A load answers at once, so it is never asked again.
    bool LoadRecord(const Record& record, int part) override;
    void LoadPlaylistEntry(const std::string&) override {}
    void MarkCurrentPresetModified() override;

private:
    PresetManager& mManager;
};
}
