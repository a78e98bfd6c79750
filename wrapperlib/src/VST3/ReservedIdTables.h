#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Velmora::WrapperLib
{
class InstrumentParamDescProxy;

// The parameters the controller, the editor, the macros and the engine host find by name: three
// tables of reserved names (general, host-visible, internal) with one row of ids per engine slot.
// A name the slot's description lacks, and every name of an empty slot, has the id -1. A few names
// stand for arrays of consecutive ids starting at the id of the name.
class ReservedIdTables
{
public:
    static constexpr uint32_t kReservedCount = 47;
    static constexpr uint32_t kReservedVstCount = 21;
    static constexpr uint32_t kReservedInternalCount = 18;
    static constexpr uint32_t kSlotCount = 3;

    enum Table : uint32_t
    {
        kReserved = 0,
        kReservedVst = 1,
        kReservedInternal = 2,
    };

    // Where each name sits in its table: the index callers pass to Get.
    struct General
    {
        enum : uint32_t
        {
            kKeyboardNote1, kNoteColor1, kSlotActive1, kControllerTabSelect1, kPresetLoading, kPresetMode,
            kUnnamed6, kGUISize, kAntiAliasing, kFrameLimiter, kMono, kMonoInput, kMonoOutput, kMapAssignModeOn,
            kMapControllerTab, kMacroEdited, kCurrentMapAssignTargetParamId, kMacroAssignedParamIdChanged,
            kFirstPlayableNote, kMIDITakeOverMode, kMultiCore, kTextToSpeech, kSplitMode, kSplitPoint, kBassOnOff,
            kGreyKeys, kLowerSplit, kUpperSplit, kMIDIMode, kSlot1LowNote, kSlot1HighNote, kSlot1MidiChannel,
            kSlot1Transpose, kSlot1TransposeOctave, kSlot2LowNote, kSlot2HighNote, kSlot2MidiChannel,
            kSlot2Transpose, kSlot2TransposeOctave, kStartPage, kMPEEnabled, kMPEGlobalChannel,
            kMPENoteChannelsNb, kMPESlideCC, kMPESlideMode, kLatencyUpdated, kFirmwareUpdate, kCount
        };
    };
    struct Vst
    {
        enum : uint32_t
        {
            kMPEPitchBend0, kMPEAftertouch0, kMPEBrightness0, kVSTProgramChange0, kSelectPresetTimeout,
            kBrowsePreset, kValidatePreset, kBrowseFilter, kValidateFilter, kSelectMultiFilter, kClearFilters,
            kActiveFilterPreset, kActiveFilterCategory, kBrowseBack, kSendValuesToMIDIController, kPreviousPreset,
            kNextPreset, kOctMinus, kOctPlus, kSelectKeyvaneMk2Filter, kMPEGlobalBrightness, kCount
        };
    };
    struct Internal
    {
        enum : uint32_t
        {
            kMapped0, kHWMapped0, kMIDIAssign, kCurrentParamIdSelectedForMidiCCAssignment,
            kParamIdMidiAssignmentChanged, kMIDIChannel, kCPU, kMIDIController, kMidiControllerName,
            kHardwareDisplay, kPreviewMode, kHardwareKeyvaneMk2FilterMode, kHardwareKeyvaneMk2FilterDisplay,
            kGUIVisible, kPluginHostType, kPolyLimiter, kPolyBudget, kHardwareMappingChanged, kCount
        };
    };
    static_assert(General::kCount == kReservedCount && Vst::kCount == kReservedVstCount &&
                  Internal::kCount == kReservedInternalCount);

    // The name at an index of a table; empty for the unnamed entry 6 of the general table and for
    // an index beyond the table.
    static std::string_view Name(Table table, uint32_t index);
    static uint32_t Count(Table table);
    // How many consecutive ids the entry stands for (1 for a plain name).
    static uint32_t ArrayLength(Table table, uint32_t index);

    ReservedIdTables();

    // Looks every name up in the slot's description (full ids); an empty slot gets -1 throughout.
    void Fill(uint32_t slot, const InstrumentParamDescProxy& descriptions);
    void Clear(uint32_t slot);
    // -1 for an index or slot out of range.
    int32_t Get(Table table, uint32_t index, uint32_t slot) const;
    int32_t GetGeneral(uint32_t index, uint32_t slot = 0) const { return Get(kReserved, index, slot); }
    int32_t GetVst(uint32_t index, uint32_t slot = 0) const { return Get(kReservedVst, index, slot); }
    int32_t GetInternal(uint32_t index, uint32_t slot = 0) const { return Get(kReservedInternal, index, slot); }

    // Every id the slot's tables stand for, arrays expanded, in table order (ids that are -1 left
    // out): what the controller follows as a listener.
    std::vector<uint32_t> ExpandedIds(uint32_t slot) const;

private:
    std::array<std::array<int32_t, kReservedCount>, kSlotCount> mReserved{};
    std::array<std::array<int32_t, kReservedVstCount>, kSlotCount> mReservedVst{};
    std::array<std::array<int32_t, kReservedInternalCount>, kSlotCount> mReservedInternal{};
};
}
