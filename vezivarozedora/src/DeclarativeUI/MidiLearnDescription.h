#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// What a view tells the MIDI-learn list about one of its parameters.
struct MidiLearnDescription
{
    int mParamId = -1;
    std::string mDisplayName;
    std::string mValueText;
    uint32_t mColour = 0x00FFFFFFu; // ARGB
    int mSecond = 0;
    std::string mNormalizedText;
    std::string mParamName;
};
}
