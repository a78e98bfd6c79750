/*
 * Lets a discrete parameter choose the layout: its index goes straight to UseLayout, and the
 * layout is applied again whenever the parameter, the size or the loading of the GUI calls for it.
 */
#include "vezivarozedora/src/actions/PositionnerControlled.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

PositionnerControlled::PositionnerControlled(const std::string& title, IParameterControllerGenerator* generator,
                                             int32_t paramId, std::vector<Layout> layouts,
                                             std::vector<std::string> usedLayouts, SmartComponent* parent)
    : Positionner(title, std::move(layouts), std::move(usedLayouts), parent), IViewControlled(generator, paramId, nullptr)
{
    IParameterController* controller = GetController(-1);
    if (!controller->IsDiscrete())
        VELMORA_THROW("[Positionner] " + title + " : associated parameter should be discrete");
    const int values = controller->GetNbDiscreteValues();
    // The index of the parameter is used as a position in the used layouts, so the counts must
    // match: three values with two layouts throw.
    if (values != static_cast<int>(mUsedLayouts.size()))
        VELMORA_THROW("[Positionner] " + title + " : expected " + std::to_string(values) + " layouts children");
}

PositionnerControlled::~PositionnerControlled() = default;

bool PositionnerControlled::RegisterSlots(const std::string& name)
{
    // Goes past the version in Positionner on purpose, so that "UseLayout" is not created and
    // cannot compete with the parameter.
    return Slots::RegisterSlots(name);
}

void PositionnerControlled::onSmartComponentResized(SmartComponent*)
{
    // The fractions have to be multiplied by the new size.
    UpdateViewFromModel(-1);
}

void PositionnerControlled::onAllGUILoaded()
{
    UpdateViewFromModel(-1);
}

void PositionnerControlled::UpdateViewFromModel(int32_t)
{
    UseLayout(GetController(-1)->GetDiscreteIndex());
}
}
