/*
 * Turns a looked-up component into a modulation destination, or throws a message that says which
 * requirement it fails.
 */
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
ModulationManagerDest& ModulationManagerDest::Accept(DeclarativeUI::SmartComponent* component,
                                                     const std::string& action, const std::string& name)
{
    // Must come first: a dynamic_cast of null also gives null, so the next check would report the
    // wrong reason.
    if (component == nullptr)
        VELMORA_THROW(action + ": Component " + name + " not found.");
    if (dynamic_cast<DeclarativeUI::IViewControlled*>(component) == nullptr)
        VELMORA_THROW(action + ": Component " + name + " doesn't control a parameter.");
    // Casts across to an interface unrelated to SmartComponent; the returned reference passes on
    // no ownership.
    auto* destination = dynamic_cast<ModulationManagerDest*>(component);
    if (destination == nullptr)
        VELMORA_THROW(action + ": Component " + name + " doesn't have a parameter for modulation amount.");
    return *destination;
}
}
