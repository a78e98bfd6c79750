/*
 * Replays a preset load in either direction from two stored records and two playlist paths. Redo
 * and Undo follow the same order: check for the browser controller, load the record, then load the
 * playlist entry. A null record skips its load and the playlist step still runs.
 */
#include "wrapperlib/src/Controller/PresetUndoableChange.h"

#include <stdexcept>

namespace Velmora::WrapperLib
{
// The name is made in the base initialiser, while next still holds its record; the move into mNext
// comes later. Without a next record the name is empty.
PresetUndoableChange::PresetUndoableChange(IPresetUndoTarget& presets,
                                           std::unique_ptr<IPresetUndoTarget::Record> previous,
                                           std::unique_ptr<IPresetUndoTarget::Record> next, bool previousWasModified,
                                           int part, std::string previousPlaylistPath, std::string nextPlaylistPath)
    : UndoableChange(next ? MakeName(*next, part) : std::string()), mPresets(presets), mPrevious(std::move(previous)),
      mNext(std::move(next)), mPreviousWasModified(previousWasModified), mPart(part),
      mPreviousPlaylistPath(std::move(previousPlaylistPath)), mNextPlaylistPath(std::move(nextPlaylistPath))
{
}

std::string PresetUndoableChange::MakeName(const IPresetUndoTarget::Record& next, int part)
{
    if (part == 0)
        return "Preset Load : " + next.GetPresetName(0);
    return "Preset Load (Part " + std::to_string(part) + ") : " + next.GetPresetName(part);
}

bool PresetUndoableChange::Redo()
{
    if (!mPresets.HasBrowserController())
        throw std::runtime_error(kNoBrowserMessage);
    // A failed load returns before the playlist entry is touched.
    if (mNext && !mPresets.LoadRecord(*mNext, mPart))
        return false;
    mPresets.LoadPlaylistEntry(mNextPlaylistPath);
    return true;
}

bool PresetUndoableChange::Undo()
{
    if (!mPresets.HasBrowserController())
        throw std::runtime_error(kNoBrowserMessage);
    if (mPrevious && !mPresets.LoadRecord(*mPrevious, mPart))
        return false;
    mPresets.LoadPlaylistEntry(mPreviousPlaylistPath);
    // Done last, once the old record and playlist entry are loaded, so that a preset with unsaved
    // edits is flagged as modified again.
    if (mPreviousWasModified)
        mPresets.MarkCurrentPresetModified();
    return true;
}

std::size_t PresetUndoableChange::GetMemorySize() const
{
    return sizeof(*this) + GetName().capacity() + mPreviousPlaylistPath.capacity() + mNextPlaylistPath.capacity() +
           (mPrevious ? mPrevious->GetMemorySize() : 0) + (mNext ? mNext->GetMemorySize() : 0);
}
}
