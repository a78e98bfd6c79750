#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// What a parameter controller may add: the id under which the engine library knows its
// parameter (the bound message area asks the engine to describe that id). Controllers without
// it stand for no engine parameter.
class IEngineParamIndex
{
public:
    virtual ~IEngineParamIndex() = default;
    // -1 for none.
    virtual int32_t GetEngineParamIndex() const = 0;

protected:
    IEngineParamIndex() = default;
    IEngineParamIndex(const IEngineParamIndex&) = default;
    IEngineParamIndex& operator=(const IEngineParamIndex&) = default;
};
}
