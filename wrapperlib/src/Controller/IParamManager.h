#pragma once

#include <cstdint>

namespace Velmora::WrapperLib
{
class IParamListener;

// The plug-in object's parameter access by id. So far only listener registration, which the
// editor's parameter controllers use; the edit operations (begin, perform, end), the look-ups
// and the reserved-parameter queries join it with the plug-in object.
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    // Registers the listener on the parameter and hands out its own change source (10, 12, ...).
    virtual uint32_t AddParamListener(uint32_t paramId, IParamListener* listener) = 0;
    virtual void RemoveParamListener(uint32_t paramId, IParamListener* listener) = 0;

protected:
    IParamManager() = default;
    IParamManager(const IParamManager&) = default;
    IParamManager& operator=(const IParamManager&) = default;
};
}
