/*
 * Resolves fixed lists of parameter names to full parameter ids, one row per engine slot, so that
 * callers address a parameter by table and index. Fill looks the names up in a slot's description
 * and stores the results; Get and ExpandedIds only read what it stored. A slot that has not been
 * filled, or has been cleared, reads as -1 throughout. The ids are a snapshot, so Fill has to run
 * again after the slot's description changes.
 */
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Velmora::WrapperLib
{
namespace
{
// The order must match the General enum in the header, since callers index by those constants:
// "GUI Size" is at 7, the value of kGUISize. The static_assert compares only the counts, so two
// swapped names would still compile and resolve to each other's ids.
constexpr std::array<std::string_view, ReservedIdTables::kReservedCount> kReservedNames = {
    "KeyboardNote1", "NoteColor1", "SlotActive1", "ControllerTabSelect1", "PresetLoading", "PresetMode",
    "", "GUI Size", "Anti-aliasing", "FrameLimiter", "Mono", "MonoInput", "MonoOutput", "MapAssignModeOn",
    "MapControllerTab", "Macro Edited", "CurrentMapAssignTargetParamId", "MacroAssignedParamIdChanged",
    "FirstPlayableNote", "MIDITakeOverMode", "MultiCore", "TextToSpeech", "Split Mode", "Split Point",
    "Bass On/Off", "Grey Keys", "Lower Split", "Upper Split", "MIDI Mode", "Slot1_LowNote", "Slot1_HighNote",
    "Slot1_MidiChannel", "Slot1_Transpose", "Slot1_TransposeOctave", "Slot2_LowNote", "Slot2_HighNote",
    "Slot2_MidiChannel", "Slot2_Transpose", "Slot2_TransposeOctave", "StartPage", "MPE_Enabled",
    "MPE_GlobalChannel", "MPE_NoteChannelsNb", "MPE_SlideCC", "MPE_SlideMode", "LatencyUpdated",
    "Firmware Update"};

// The four names ending in _0 must stay first, because ArrayLength picks the arrays by an index
// below 4.
constexpr std::array<std::string_view, ReservedIdTables::kReservedVstCount> kReservedVstNames = {
    "MPE_PitchBend_0", "MPE_Aftertouch_0", "MPE_Brightness_0", "VST_ProgramChange_0", "Select Preset Timeout",
    "Browse Preset", "Validate Preset", "Browse Filter", "Validate Filter", "Select Multi Filter",
    "Clear Filters", "Active Filter Preset", "Active Filter Category", "Browse Back",
    "SendValuesToMIDIController", "Previous Preset", "Next Preset", "Oct Minus", "Oct Plus",
    "Select KeyvaneMk2 Filter", "MPE_GlobalBrightness"};

constexpr std::array<std::string_view, ReservedIdTables::kReservedInternalCount> kReservedInternalNames = {
    "__Mapped__0", "__HW_Mapped__0", "MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment",
    "ParamIdMidiAssignmentChanged", "MIDI Channel", "CPU", "MIDI Controller", "MidiControllerName",
    "Hardware Display", "Preview Mode", "Hardware KeyvaneMk2 Filter Mode", "Hardware KeyvaneMk2 Filter Display",
    "GUI Visible", "PluginHostType", "PolyLimiter", "PolyBudget", "HardwareMappingChanged"};
}

std::string_view ReservedIdTables::Name(Table table, uint32_t index)
{
    switch (table)
    {
    case kReserved:
        return index < kReservedNames.size() ? kReservedNames[index] : std::string_view();
    case kReservedVst:
        return index < kReservedVstNames.size() ? kReservedVstNames[index] : std::string_view();
    case kReservedInternal:
        return index < kReservedInternalNames.size() ? kReservedInternalNames[index] : std::string_view();
    }
    return {};
}

uint32_t ReservedIdTables::Count(Table table)
{
    switch (table)
    {
    case kReserved:
        return kReservedCount;
    case kReservedVst:
        return kReservedVstCount;
    case kReservedInternal:
        return kReservedInternalCount;
    }
    return 0;
}

uint32_t ReservedIdTables::ArrayLength(Table table, uint32_t index)
{
    // Lengths for general entries 0 to 3: "SlotActive1" at index 2 stands for two ids,
    // "ControllerTabSelect1" at 3 for three.
    static constexpr std::array<uint32_t, 4> kReservedArrays = {128, 128, 2, 3};
    if (table == kReserved && index < kReservedArrays.size())
        return kReservedArrays[index];
    if (table == kReservedVst && index < 4)
        return 16;
    if (table == kReservedInternal && index < 2)
        return 20;
    return 1;
}

ReservedIdTables::ReservedIdTables()
{
    // The in-class initialisers leave zeros, which would read as an id rather than as absent.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        Clear(slot);
}

void ReservedIdTables::Clear(uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    mReserved[slot].fill(-1);
    mReservedVst[slot].fill(-1);
    mReservedInternal[slot].fill(-1);
}

void ReservedIdTables::Fill(uint32_t slot, const InstrumentParamDescProxy& descriptions)
{
    if (slot >= kSlotCount)
        return;
    // Cleared before the instrument check, so a slot that has become empty does not keep the ids
    // of its previous instrument.
    Clear(slot);
    if (descriptions.GetInstrumentIndexForSlot(slot) < 0)
        return;
    auto lookUp = [&](std::string_view name) -> int32_t {
        uint32_t localId = 0;
        if (name.empty() || !descriptions.FindParamIdByName(slot, std::string(name), localId))
            return -1;
        // An id with bit 31 set turns negative here, for example 0x80000005 becomes -2147483643,
        // so a sign test cannot tell found from absent.
        return static_cast<int32_t>(ParamIds::LocalIdToParamId(slot, localId));
    };
    for (uint32_t i = 0; i < kReservedCount; ++i)
        mReserved[slot][i] = lookUp(kReservedNames[i]);
    for (uint32_t i = 0; i < kReservedVstCount; ++i)
        mReservedVst[slot][i] = lookUp(kReservedVstNames[i]);
    for (uint32_t i = 0; i < kReservedInternalCount; ++i)
        mReservedInternal[slot][i] = lookUp(kReservedInternalNames[i]);
}

int32_t ReservedIdTables::Get(Table table, uint32_t index, uint32_t slot) const
{
    // Count gives 0 for a value outside the enum, so an unknown table is refused here too and the
    // subscripts below stay in range.
    if (slot >= kSlotCount || index >= Count(table))
        return -1;
    switch (table)
    {
    case kReserved:
        return mReserved[slot][index];
    case kReservedVst:
        return mReservedVst[slot][index];
    case kReservedInternal:
        return mReservedInternal[slot][index];
    }
    return -1;
}

std::vector<uint32_t> ReservedIdTables::ExpandedIds(uint32_t slot) const
{
    std::vector<uint32_t> ids;
    for (Table table : {kReserved, kReservedVst, kReservedInternal})
    {
        for (uint32_t index = 0; index < Count(table); ++index)
        {
            const int32_t first = Get(table, index, slot);
            // Internal ids carry bit 31, so only -1 means absent.
            if (first == -1)
                continue;
            // Only the base name was looked up; the rest follow by counting. With "SlotActive1" at
            // id 1000 this adds 1000 and 1001. The cast back to unsigned restores ids that were
            // stored as negative.
            for (uint32_t k = 0; k < ArrayLength(table, index); ++k)
                ids.push_back(static_cast<uint32_t>(first) + k);
        }
    }
    return ids;
}
}
