#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
}

// What the modulation manager needs of a destination widget: the list positions it rebinds to
// the selected source's amount (and on/off) parameters, the destination's index in its list,
// the amount that means no modulation, and assign mode. Found on a component by a run-time
// cast (Accept).
class ModulationManagerDest
{
public:
    virtual int32_t GetAmountParamPosition() = 0;
    virtual int32_t GetActivatedParamPosition() = 0;
    virtual int32_t GetAssignedParamPosition() = 0;
    virtual void SetDestinationIndex(int32_t index) = 0;
    virtual float GetNeutralAmount() = 0;
    virtual void SetAssignMode(bool on) = 0;

    // The destination behind a component that a modulation action (titled action) names as
    // name; throws CException when there is none, when it controls no parameter or when it is
    // no destination.
    static ModulationManagerDest& Accept(DeclarativeUI::SmartComponent* component, const std::string& action,
                                         const std::string& name);

protected:
    ModulationManagerDest() = default;
    ModulationManagerDest(const ModulationManagerDest&) = default;
    ModulationManagerDest& operator=(const ModulationManagerDest&) = default;
    virtual ~ModulationManagerDest() = default;
};
}
