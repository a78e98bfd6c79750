#pragma once

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// The maker's standalone application as the controller talks to it. Kind 1 names the MIDI input
// device the current hardware controller uses.
class IStandaloneHost
{
public:
    static constexpr int32_t kUseMidiInputDevice = 1;

    virtual ~IStandaloneHost() = default;
    virtual void OnControllerNotice(int32_t kind, const std::string& text) = 0;
};
}
