/*
 * Maps the ids of slot 0's controller parameters and "Panic" to the matching parameters of slots 1
 * and 2. The first Update for a part slot builds the entries from slot 0's names; later calls only
 * rewrite the target ids of that part's entries. Update copies the ids out of the controller
 * table, so SetControllerParam has to come before the Update that should pick them up.
 */
#include "wrapperlib/src/VST3/SlotTransferMap.h"

namespace Velmora::WrapperLib
{
namespace
{
constexpr std::array<std::string_view, SlotTransferMap::kControllerCount> kControllerNames = {
    "VST3_PitchBend",         "VST3_AfterTouch",      "VST3_CtrlSustainOnOff", "VST3_CtrlSustenutoOnOff",
    "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",  "VST3_CtrlModWheel",     "VST3_CtrlBreath",
    "VST3_CtrlAllNotesOff",   "VST3_CtrlAllSoundsOff", "VST3_CtrlOmniModeOff",  "VST3_CtrlOmniModeOn",
    "VST3_CtrlPolyModeOnOff", "VST3_CtrlPolyModeOn"};

constexpr const char* kPanic = "Panic";
// Two entries for "Panic" plus 14 controllers x 2 parts x 2 names: 2 + 56 = 58.
constexpr std::size_t kExpectedEntries = 58;
}

std::string_view SlotTransferMap::ControllerName(uint32_t index)
{
    return index < kControllerNames.size() ? kControllerNames[index] : std::string_view();
}

void SlotTransferMap::Build(const Lookup& lookup)
{
    mEntries.reserve(kExpectedEntries);
    if (const auto panic = lookup(0, kPanic))
        for (uint32_t target = 1; target < kSlotCount; ++target)
            mEntries.emplace(*panic, Entry{target, 0, false, std::nullopt});

    for (uint32_t index = 0; index < kControllerCount; ++index)
    {
        const std::string name(kControllerNames[index]);
        for (uint32_t target = 1; target < kSlotCount; ++target)
        {
            const auto plain = lookup(0, name);
            const auto onlyHere = lookup(0, "OnlySlot" + std::to_string(target) + "_" + name);
            const auto transfer = lookup(0, "SlotTransfer" + std::to_string(target) + "_" + name);
            // The SlotTransfer id is a provisional target: it holds until Update runs for that
            // part. The plain name gets an entry for each part and so can reach both, while
            // "OnlySlot1_..." reaches slot 1 alone.
            const Entry entry{target, index, true, transfer};
            if (plain)
                mEntries.emplace(*plain, entry);
            if (onlyHere)
                mEntries.emplace(*onlyHere, entry);
        }
    }
}

void SlotTransferMap::Update(uint32_t slot, bool slotHasInstrument, const Lookup& lookup)
{
    if (slot == 0 || slot >= kSlotCount)
        return;
    // The map stays empty when slot 0 has none of the names, in which case the next Update tries
    // again.
    if (mEntries.empty())
        Build(lookup);
    const std::optional<uint32_t> panic = slotHasInstrument ? lookup(slot, kPanic) : std::nullopt;
    for (auto& [key, entry] : mEntries)
    {
        if (entry.mTargetSlot != slot)
            continue;
        // A controller without a parameter in the part's row ends up without a target, so an old
        // target is dropped rather than kept.
        if (!slotHasInstrument)
            entry.mTargetId.reset();
        else if (entry.mUsesControllerTable)
            entry.mTargetId = mControllerParams[slot][entry.mControllerIndex];
        else
            entry.mTargetId = panic;
    }
}

void SlotTransferMap::SetControllerParam(uint32_t slot, uint32_t index, std::optional<uint32_t> id)
{
    if (slot < kSlotCount && index < kControllerCount)
        mControllerParams[slot][index] = id;
}

std::optional<uint32_t> SlotTransferMap::GetControllerParam(uint32_t slot, uint32_t index) const
{
    if (slot < kSlotCount && index < kControllerCount)
        return mControllerParams[slot][index];
    return std::nullopt;
}

std::vector<uint32_t> SlotTransferMap::GetTargets(uint32_t id) const
{
    std::vector<uint32_t> targets;
    const auto [first, last] = mEntries.equal_range(id);
    for (auto it = first; it != last; ++it)
        if (it->second.mTargetId)
            targets.push_back(*it->second.mTargetId);
    return targets;
}
}
