#pragma once

#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
class BaseController;

// The plug-in object's MIDI configurations, with the MIDI-learn operations answered over its
// reserved parameters ("MIDI Assign", the learn target and the assignment record). Message thread.
class ControllerMidiAssignmentManager : public VeziVarozedOra::IMidiAssignmentManager
{
public:
    explicit ControllerMidiAssignmentManager(BaseController& controller) : mController(controller) {}

    bool IsAfterTouchController(int32_t controller) const override;
    bool IsPitchBendController(int32_t controller) const override;
    bool MatchesAssignmentDimensions(int32_t channels, int32_t controllersPerChannel) const override;
    bool IsMidiLearnOn() const override;
    void SetMidiLearnOn(bool on) override;
    int32_t GetSelectedParamForAssignment() const override;
    void SelectParamForAssignment(int32_t paramId) override;
    int32_t GetMidiLearnParamId() const override;
    int32_t GetAssignmentChangedParamId() const override;
    std::string GetParamName(int32_t paramId) const override;
    // Asks the plug-in object, whose products may keep controllers out of MIDI learn.
    bool AcceptsMidiLearnController(int32_t controller, int32_t channel) override;

    // The configuration's change, then the record of it in "ParamIdMidiAssignmentChanged" and,
    // with notifyHost, the host asked to read the controller mapping again.
    bool SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel, bool keepUnmodified,
                           bool notifyHost) override;
    // The learn selection is cleared first.
    int32_t DeleteConfig(const std::string& name) override;

private:
    BaseController& mController;
};
}
