#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void PlaylistController::SetEntries(std::vector<LiveEntry> entries)
{
    mEntries = std::move(entries);
    mSelectedBank = -1;
}

int32_t PlaylistController::GetBankCount() const
{
    int32_t count = 0;
    for (const LiveEntry& entry : mEntries)
        count += entry.mOpensBank ? 1 : 0;
    return count;
}

const PlaylistController::LiveEntry* PlaylistController::FindEntryByProgramNumber(int32_t program) const
{
    if (program < 0)
        return nullptr;
    const int32_t bank = mSelectedBank < 0 ? 0 : mSelectedBank;
    const int32_t banks = GetBankCount();
    // A playlist without sections counts from its first entry.
    if (banks > 0 && bank >= banks)
        return nullptr;
    if (banks == 0 && bank != 0)
        return nullptr;
    std::size_t at = 0;
    if (banks > 0)
    {
        int32_t seen = -1;
        for (; at < mEntries.size(); ++at)
        {
            if (mEntries[at].mOpensBank && ++seen == bank)
                break;
        }
        ++at;
    }
    int32_t position = 0;
    for (; at < mEntries.size(); ++at)
    {
        if (mEntries[at].mOpensBank)
            continue;
        if (position++ == program)
            return &mEntries[at];
    }
    return nullptr;
}

bool PlaylistController::LoadPresetByProgramNumber(int32_t program)
{
    const LiveEntry* entry = FindEntryByProgramNumber(program);
    return entry != nullptr && mLoader && mLoader(*entry);
}
}
