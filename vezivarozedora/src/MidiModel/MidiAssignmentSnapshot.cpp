#include "vezivarozedora/src/MidiModel/MidiAssignmentSnapshot.h"

#include "vezivarozedora/src/MidiModel/MidiConfig.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
namespace
{
using Dims = MidiAssignmentConfig;

const MidiAssignment kUnassigned{};

MidiAssignment FromCell(const MidiConfig& config, int32_t controller, int32_t channel, TakeoverMode takeover)
{
    return MidiAssignment{.paramId = config.GetAssignedParam(controller, channel),
                          .min = config.GetAssignmentMin(controller, channel),
                          .max = config.GetAssignmentMax(controller, channel),
                          .relative = config.IsAssignmentRelative(controller, channel),
                          .takeover = takeover};
}
}

MidiAssignmentSnapshot::MidiAssignmentSnapshot() = default;

MidiAssignmentSnapshot::MidiAssignmentSnapshot(const MidiConfig& controllerConfig, const MidiConfig& editedConfig,
                                               TakeoverMode globalTakeoverMode, uint32_t tableResets,
                                               const ResetCounts& cellResets)
    : mTableResets(tableResets), mCellResets(cellResets)
{
    for (int32_t channel = 0; channel < Dims::kNbChannels; ++channel)
    {
        for (int32_t controller = 0; controller < Dims::kNbControllersPerChannel; ++controller)
            mCells[Dims::CellKey(controller, channel)] =
                ResolveAssignment(controllerConfig, editedConfig, globalTakeoverMode, controller, channel, true);
    }
}

const MidiAssignment& MidiAssignmentSnapshot::Lookup(int32_t controller, int32_t channel) const noexcept
{
    if (!Dims::IsValidCell(controller, channel))
        return kUnassigned;
    return mCells[Dims::CellKey(controller, channel)];
}

bool MidiAssignmentSnapshot::IsGenericControllerConfigName(const std::string& name)
{
    return name == "Default" || name == "Generic 9 Knobs + 9 Faders";
}

MidiAssignment MidiAssignmentSnapshot::ResolveAssignment(const MidiConfig& controllerConfig,
                                                         const MidiConfig& editedConfig,
                                                         TakeoverMode globalTakeoverMode, int32_t controller,
                                                         int32_t channel, bool useControllerConfig)
{
    if (!Dims::IsValidCell(controller, channel))
        return kUnassigned;
    const std::string& controllerName = controllerConfig.GetName();
    const bool useController =
        useControllerConfig && !controllerName.empty() &&
        controllerConfig.GetAssignedParam(controller, channel) != MidiConfig::kNoParam &&
        (!IsGenericControllerConfigName(controllerName) || editedConfig.GetName().empty());
    if (useController)
        return FromCell(controllerConfig, controller, channel, controllerConfig.GetTakeoverMode(controller, channel));
    if (editedConfig.GetAssignedParam(controller, channel) != MidiConfig::kNoParam)
        return FromCell(editedConfig, controller, channel, globalTakeoverMode);
    return kUnassigned;
}
}
