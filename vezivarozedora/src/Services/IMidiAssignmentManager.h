#pragma once

#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The configuration manager plus the MIDI-learn operations that reach the instrument's
// parameters. The plug-in controller derives from it and implements them over its reserved
// parameters ("MIDI Assign", the learn target and the assignment record).
class IMidiAssignmentManager : public MidiConfigManager
{
public:
    virtual bool IsAfterTouchController(int32_t controller) const = 0;
    virtual bool IsPitchBendController(int32_t controller) const = 0;
    virtual bool MatchesAssignmentDimensions(int32_t channels, int32_t controllersPerChannel) const = 0;
    virtual bool IsMidiLearnOn() const = 0;
    virtual void SetMidiLearnOn(bool on) = 0;
    // -1 when no parameter is the learn target.
    virtual int32_t GetSelectedParamForAssignment() const = 0;
    virtual void SelectParamForAssignment(int32_t paramId) = 0;
    virtual int32_t GetMidiLearnParamId() const = 0;
    virtual int32_t GetAssignmentChangedParamId() const = 0;
    virtual std::string GetParamName(int32_t paramId) const = 0;

    // Whether learn may take this controller; everything by default.
    virtual bool AcceptsMidiLearnController(int32_t controller, int32_t channel);

    // Bank select (0, 32) and data entry (6, 38) are read by the controller itself and never
    // learned.
    static bool IsLearnableController(int32_t controller);

    // MIDI learn, on the message thread, for a moved controller cell before its value is
    // applied: while learn is on and a target is selected, the cell is freed from any other
    // parameter and the target moves to it. The target stays selected, so the next controller
    // moved takes the assignment over.
    void HandleMidiLearnEvent(int32_t controller, int32_t channel);
};
}
