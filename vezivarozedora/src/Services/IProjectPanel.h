#pragma once

namespace Velmora::VeziVarozedOra
{
// What the stage asks of the project panel: a new project (concert), its name asked first.
class IProjectPanel
{
public:
    virtual ~IProjectPanel() = default;
    virtual void New() = 0;
};
}
