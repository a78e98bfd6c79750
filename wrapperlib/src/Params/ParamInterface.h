#pragma once

#include "wrapperlib/src/Params/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
class IParamListener;

// What every parameter object offers: identity, value, default, item list and listeners.
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;

    // Registers the listener with the parameter and the parameter with the listener.
    virtual void AddListener(IParamListener* listener) = 0;
    // False (and a warning) when the listener was not registered.
    virtual bool RemoveListener(IParamListener* listener) = 0;
    // The current value; valid until the parameter changes.
    virtual const ParamValue* GetValue() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual uint32_t GetId() const = 0;
    // The normalized default.
    virtual float GetDefaultValue() const = 0;
    // True when values are item indices of the item list.
    virtual bool IsList() const = 0;
    virtual std::size_t GetItemCount() const = 0;

protected:
    ParamInterface() = default;
    ParamInterface(const ParamInterface&) = default;
    ParamInterface& operator=(const ParamInterface&) = default;
};
}
