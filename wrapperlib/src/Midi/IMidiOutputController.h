#pragma once

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
class ParamInterface;

// What the MIDI output side uses of the plug-in's controller: its parameters and its
// key-to-text store (where the current controller definition's name is remembered).
class IMidiOutputController
{
public:
    virtual ~IMidiOutputController() = default;
    // Null when the id names no parameter.
    virtual ParamInterface* GetParamInterface(uint32_t paramId) = 0;
    // False when nothing is stored under the key.
    virtual bool GetTextValue(const std::string& key, std::string& text) = 0;
    virtual void SetTextValue(const std::string& key, const std::string& text) = 0;
};
}
