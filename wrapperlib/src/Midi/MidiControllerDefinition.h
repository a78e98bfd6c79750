#pragma once

#include "wrapperlib/src/Midi/MidiOutputAction.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora::WrapperLib
{
// Bits of a definition's flags, read by the plug-in's controller for the current definition.
namespace ControllerFlags
{
inline constexpr uint32_t kDisplayValues = 1;          // hardware changes are shown on the display
inline constexpr uint32_t kCanSelectFilteringMode = 2;
inline constexpr uint32_t kFixBrowsingParams = 4;
}

// One hardware controller the instrument knows: how to recognise it among the MIDI devices and
// which output actions mirror parameters on it.
struct MidiControllerDefinition
{
    std::string name;
    std::vector<std::string> outputNames;
    // One per output name, at the same position.
    std::vector<std::string> inputNames;
    // One action per parameter id.
    std::unordered_map<int32_t, MidiOutputAction> actions;
    // Sent when the device opens, in document order.
    std::vector<MidiOutputAction> initActions;
    bool openOutput = true;
    bool synth = false;
    bool midiForward = false;
    bool substringMatch = false;
    uint32_t flags = 0;

    const MidiOutputAction* FindAction(int32_t paramId) const
    {
        const auto it = actions.find(paramId);
        return it == actions.end() ? nullptr : &it->second;
    }
};
}
