#pragma once

#include "vezivarozedora/src/MidiModel/MidiAssignment.h"
#include "vezivarozedora/src/MidiModel/MidiAssignmentConfig.h"

#include <array>
#include <cstdint>

namespace Velmora::VeziVarozedOra
{
class MidiConfig;

// What the audio thread reads: every controller cell's resolved assignment, built whole on the
// message thread and never changed after it is published. It also carries the takeover resets
// that the message thread asked for up to the moment it was built, so the audio thread applies
// them together with the assignments they belong to.
class MidiAssignmentSnapshot
{
public:
    using Cells = std::array<MidiAssignment, MidiAssignmentConfig::kNbAssignableControllers>;
    using ResetCounts = std::array<uint32_t, MidiAssignmentConfig::kNbAssignableControllers>;

    // An empty snapshot: every cell unassigned, no resets asked for.
    MidiAssignmentSnapshot();

    // The resolved lookup of every cell (see ResolveAssignment), and the reset counts as they
    // stand.
    MidiAssignmentSnapshot(const MidiConfig& controllerConfig, const MidiConfig& editedConfig,
                           TakeoverMode globalTakeoverMode, uint32_t tableResets, const ResetCounts& cellResets);

    // Unassigned for a cell outside the table.
    const MidiAssignment& Lookup(int32_t controller, int32_t channel) const noexcept;

    uint32_t GetTableResets() const noexcept { return mTableResets; }
    uint32_t GetCellResets(int32_t cellIndex) const noexcept { return mCellResets[static_cast<std::size_t>(cellIndex)]; }
    const ResetCounts& GetAllCellResets() const noexcept { return mCellResets; }

    // Which configuration drives a cell: the controller configuration when asked for, named,
    // assigning the cell, and not a generic one while a user configuration is current;
    // otherwise the edited configuration with the global takeover mode; otherwise nothing.
    static MidiAssignment ResolveAssignment(const MidiConfig& controllerConfig, const MidiConfig& editedConfig,
                                            TakeoverMode globalTakeoverMode, int32_t controller, int32_t channel,
                                            bool useControllerConfig);

    // The controller configurations that stand back once the user has picked a configuration.
    static bool IsGenericControllerConfigName(const std::string& name);

private:
    Cells mCells{};
    uint32_t mTableResets = 0;
    ResetCounts mCellResets{};
};
}
