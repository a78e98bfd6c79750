#pragma once

namespace Velmora::WrapperLib
{
// The controller's parameter-value interface, as the engine host holds it: the engine manager
// keeps it as its owner and refuses to place engines without one. The value queries the
// parameter binding needs join it with the controller.
class IParametersModifier
{
public:
    virtual ~IParametersModifier() = default;
};
}
