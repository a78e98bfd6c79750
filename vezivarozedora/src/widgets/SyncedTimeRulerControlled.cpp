/*
 * Keeps the ticks per bar of a synced ruler in step with one discrete parameter. The constructor
 * starts from the first table entry and then runs the same update that later parameter changes
 * use, so the resolution, time range, zoom limit and tick levels change together.
 */
#include "vezivarozedora/src/widgets/SyncedTimeRulerControlled.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"

#include <algorithm>
#include <array>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
constexpr int kDivisionMaxZoom = 32;
}

SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom,
                                                     int length, IParameterControllerGenerator* generator,
                                                     int32_t paramId)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, ResolutionOfIndex(0), length),
      IViewControlled(generator, paramId, this)
{
    UpdateViewFromModel(paramId);
}

SyncedTimeRulerControlled::~SyncedTimeRulerControlled() = default;

int SyncedTimeRulerControlled::ResolutionOfIndex(int index)
{
    static constexpr std::array<int, 7> kResolutions{32, 24, 16, 12, 8, 6, 4};
    return kResolutions[static_cast<std::size_t>(std::clamp(index, 0, 6))];
}

void SyncedTimeRulerControlled::UpdateViewFromModel(int32_t paramId)
{
    const IParameterController* controller = GetController(paramId);
    // A missing controller counts as index 0, or 32 ticks per bar. The resolution goes first
    // because the time range is computed from it: 16 ticks per bar and a length of 64 give 16 * 64
    // / 32 = 32 ticks. The levels depend on both and come last.
    SetResolution(ResolutionOfIndex(controller != nullptr ? controller->GetDiscreteIndex() : 0));
    SetMaxZoom(kDivisionMaxZoom);
    // The length counts thirty-second notes.
    SetMaxTime(static_cast<float>(static_cast<long long>(GetResolution()) * GetLength() / 32));
    ComputeLabelLevels();
    ComputeMarkLevels();
    repaint();
}
}
