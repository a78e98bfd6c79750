#include "wrapperlib/src/Preset/PresetUndoTarget.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Controller/PresetUndoRecord.h"
#include "wrapperlib/src/Preset/PresetManager.h"

namespace Velmora::WrapperLib
{
bool PresetUndoTarget::HasBrowserController() const
{
    return mManager.FindBrowserController() != nullptr;
}

std::unique_ptr<IPresetUndoTarget::Record> PresetUndoTarget::SnapshotCurrentPreset()
{
    return std::make_unique<PresetUndoRecord>(mManager.SnapshotCurrentPreset());
}

std::unique_ptr<IPresetUndoTarget::Record> PresetUndoTarget::CopyCurrentRecord()
{
    return std::make_unique<PresetUndoRecord>(mManager.SnapshotCurrentPreset());
}

bool PresetUndoTarget::IsCurrentPresetModified() const
{
    return mManager.IsCurrentPresetModified();
}

bool PresetUndoTarget::LoadRecord(const Record& record, int part)
{
    const auto* copy = dynamic_cast<const PresetUndoRecord*>(&record);
    if (copy == nullptr || part < 0)
        return true;
    VeziVarozedOra::PresetData data = copy->GetRecord();
    if (!mManager.Load(data, static_cast<uint32_t>(part)))
        CLog::GetInstance()->Log("preset", CLog::kWarning, "undo: the preset ", data.mId.mName, " was not reloaded");
    return true;
}

void PresetUndoTarget::MarkCurrentPresetModified()
{
    mManager.SetCurrentPresetModified(true);
    mManager.PostAsyncMessage(VeziVarozedOra::Preset::IPresetManager::kNoticeCurrentPresetChanged);
}
}
