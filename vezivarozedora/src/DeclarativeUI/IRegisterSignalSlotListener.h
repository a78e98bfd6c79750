#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class SmartComponent;

// A provider of signals and slots that a widget consults from its own lazy-registration hooks
// (parameter-bound views provide theirs this way). Each answers true when it registered the
// name in the owner's registry.
class IRegisterSignalSlotListener
{
public:
    virtual bool RegisterSignals(SmartComponent* owner, const std::string& name) = 0;
    virtual bool RegisterSlots(SmartComponent* owner, const std::string& name) = 0;

protected:
    ~IRegisterSignalSlotListener() = default;
};
}
