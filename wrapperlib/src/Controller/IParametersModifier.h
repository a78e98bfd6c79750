#pragma once

#include <cstdint>

namespace Velmora::WrapperLib
{
// The controller's parameter-value interface, as the engine host uses it: the engine manager
// keeps it as its owner, refuses to place engines without one, and reads the values it pushes
// into engines through it.
class IParametersModifier
{
public:
    virtual ~IParametersModifier() = default;

    // The normalised value of a host-visible parameter (-1.0 when there is none) and its changed
    // flag.
    virtual float GetParamValueWithFlag(uint32_t id, bool& changed) = 0;
    virtual float GetParamValue(uint32_t id) = 0;
    // An internal parameter's value: 4 bytes for a float, else its data; size 0 and no data when
    // the id names no internal parameter.
    virtual void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data, bool& changed) = 0;
    virtual void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data) = 0;
    // Whether the slot's values that are saved nowhere are read back from its engine too.
    virtual bool IsSlotStateFlagSet(uint32_t slot) = 0;
};
}
