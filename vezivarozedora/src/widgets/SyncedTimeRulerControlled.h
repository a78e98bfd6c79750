#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/SyncedTimeRuler.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A synced ruler whose ticks per bar follow a tempo-sync division parameter of seven steps
// (32, 24, 16, 12, 8, 6, 4); its length counts thirty-second notes.
class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom, int length,
                              DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~SyncedTimeRulerControlled() override;

    // Ticks per bar at a division index; indexes past either end take the nearest step.
    static int ResolutionOfIndex(int index);

    void UpdateViewFromModel(int32_t paramId) override;
};
}
