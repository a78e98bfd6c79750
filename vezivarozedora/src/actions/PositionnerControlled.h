#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/actions/Positionner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A positionner whose layout follows a discrete parameter, one value per used layout: applied
// when the GUI is loaded, on every parameter change and whenever the parent is resized. It has
// no "UseLayout" slot. Message thread only.
class PositionnerControlled : public Positionner, public DeclarativeUI::IViewControlled
{
public:
    // Throws for a parameter that is not discrete or whose value count differs from the number
    // of used layouts.
    PositionnerControlled(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                          int32_t paramId, std::vector<Layout> layouts, std::vector<std::string> usedLayouts,
                          DeclarativeUI::SmartComponent* parent);
    ~PositionnerControlled() override;

    // The parameter slots of the view stay reachable beside the positionner's own.
    using DeclarativeUI::IViewControlled::RegisterSlots;
    bool RegisterSlots(const std::string& name) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
};
}
