/*
 * Prepares a preset record in mPending and later passes it to the owning manager. InitPresetToLoad
 * reads the file, checks instrument and version, normalizes the record and converts it for the
 * target slot; LoadPendingPreset then works from the slot, path and notify flag that call left
 * behind. Slot 0 stands for the whole preset and needs a file, while another slot is one part,
 * whose missing file means that the part is removed.
 */
#include "vezivarozedora/src/Preset/PresetLoader.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <charconv>
#include <exception>
#include <fstream>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace InstrumentTable = Preset::InstrumentTable;

int PresetLoader::InitPresetToLoad(uint32_t slot, const std::string& path, uint32_t currentKind, int readFlags,
                                   bool notify)
{
    // Has to come before the assignments below, because it also clears the slot, the path and the
    // notify flag. The file is then read into an empty record.
    ResetPendingPreset();
    mSlot = slot;
    mPendingPath = path;
    mNotify = notify;
    mOwner.PrepareSlotForLoading(slot);

    const bool opens = std::ifstream(path, std::ios::binary).is_open();
    if (!opens && slot == 0)
        return kCannotOpen;
    if (!opens)
    {
        // A part without a file of its own leaves the current preset without that part.
        mPending = mOwner.GetCurrentPreset();
        // HasPendingPreset takes an empty name as nothing pending, so an unnamed current preset
        // gets a placeholder name here.
        if (mPending.mId.mName.empty())
            mPending.mId.mName = "Tmp";
        mPending.mId.mMode = 1;
        mPending.RemoveSlot(slot);
        MarkOwnerModified();
        return kReady;
    }

    if (!PresetData::ReadPresetFile(path, mPending, readFlags))
    {
        // Drops whatever the failed read had filled in, so HasPendingPreset is false and
        // LoadPendingPreset does nothing.
        mPending = PresetData();
        return kRefused;
    }
    if (IsKindRefused(mPending))
        return kRefused;
    if (CheckVersion(mPending.mId) != kReady)
    {
        mPending = PresetData();
        return kRefused;
    }
    try
    {
        mPending.NormalizeAfterLoad();
    }
    catch (const std::exception& error)
    {
        // A damaged identity (a variant beyond its instrument's) is refused like an unreadable file.
        VELMORA_LOG("preset", CLog::kError, "Invalid preset : could not read data ", path, " with error : ",
                    error.what());
        mPending = PresetData();
        return kRefused;
    }

    if (slot == 0)
    {
        // Only a plain instrument's preset opened while the browser shows a container is
        // converted, to slot 1. A container's own preset, or any preset opened for a plain
        // instrument, stays as read.
        if (InstrumentTable::IsContainerId(currentKind) && !InstrumentTable::IsContainerId(mPending.mId.mInstrumentId))
        {
            mPending.ConvertPresetToTonariumSlot(1, 0);
            mPending.FixFxSelectors();
        }
        // Between the two steps no file counts as loaded; LoadPendingPreset sets the path again.
        mLoadedPath.clear();
        if (Preset::IPresetLibrary* library = mOwner.FindPresetLibrary())
            library->SetPresetLastOpened(path);
        return kReady;
    }
    mPending.ConvertPresetToTonariumSlot(slot, 1);
    mPending.FixFxSelectors();
    MarkOwnerModified();
    return kReady;
}

bool PresetLoader::LoadPendingPreset()
{
    if (!HasPendingPreset() || (mSlot == 0 && mPendingPath.empty()))
        return false;
    // Only a whole preset names the loaded file. Loading a part keeps the path of the preset
    // around it.
    if (mSlot == 0)
        mLoadedPath = mPendingPath;
    // The manager's load may make the manager reset this loader: keep what it needs.
    PresetData pending = mPending;
    const uint32_t slot = mSlot;
    const bool notify = mNotify;
    const bool loaded = mOwner.Load(pending, slot);
    if (notify)
    {
        mOwner.SetCurrentPresetModified(true);
        mOwner.DeliverNotice(Preset::IPresetManager::kNoticeCurrentPresetChanged);
    }
    // With the record cleared, a second call without a new InitPresetToLoad returns false.
    ResetPendingPreset();
    return loaded;
}

void PresetLoader::ResetPendingPreset()
{
    mPending = PresetData();
    mPendingPath.clear();
    mSlot = 0;
    mNotify = false;
}

bool PresetLoader::IsKindRefused(const PresetData& record) const
{
    // With no refused kinds there is nothing to find, so the record's parts are not walked.
    if (mRefusedKinds.empty())
        return false;
    if (mRefusedKinds.count(static_cast<int32_t>(record.mId.mInstrumentId)) != 0)
        return true;
    for (const PresetDataId& part : record.mSlotIds)
        if (mRefusedKinds.count(static_cast<int32_t>(part.mInstrumentId)) != 0)
            return true;
    return false;
}

// Compares only the number before the first dot. For "5.2.1" the major is 5: an instrument at
// version 4 refuses the preset, one at 5 or 6 accepts it. A text that is empty or has no dot is
// accepted unchecked, while ".5" is refused because no digit stands before the dot.
int PresetLoader::CheckVersion(const PresetDataId& id) const
{
    const std::size_t dot = id.mVersion.find('.');
    if (id.mVersion.empty() || dot == std::string::npos)
        return kReady;
    int32_t major = 0;
    const char* first = id.mVersion.data();
    const char* last = first + dot;
    // Leading blanks and a plus sign read as a number, as the version texts of old files have them.
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, major);
    if (error != std::errc() || end == first)
    {
        CLog::GetInstance()->Log("preset", CLog::kError,
                                 "Error while checking if the current plugin's version is compatible with the "
                                 "preset's version",
                                 error == std::errc::result_out_of_range ? " out of range: " : " not a number: ",
                                 id.mVersion);
        return kRefused;
    }
    return InstrumentTable::GetInfo(id.mInstrumentId).version < major ? kRefused : kReady;
}

void PresetLoader::MarkOwnerModified()
{
    mOwner.SetCurrentPresetModified(true);
    if (!mOwner.HasMessageListener())
        return;
    // The notice is filled in before the message is posted, so its content is in place when the
    // message is handled. mSlot has to be set by then.
    mOwner.SetNotice(mOwner.GetCurrentPreset().mId, mSlot, -1);
    mOwner.PostAsyncMessage(Preset::IPresetManager::kNoticePresetLoaded);
}
}
