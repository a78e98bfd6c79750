#pragma once

#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class InstrumentParamDesc;

// The parameters every instrument description holds besides those its file declares, and the
// check of the parameters a file must declare. Other parts of the system find these by name
// (preset browsing, program changes, MPE, MIDI controller learning, host type, voice limits,
// editor visibility), so their names, order and settings are a contract.
//
// Descriptors are handed to the caller's insertion, which gives each the next id of its group
// and enforces the group's rules; a name the file already uses fails there.
class ReservedParameters
{
public:
    using Insert = std::function<void(ParameterDescriptor&&)>;

    // Number of parameters appended to the VST group: 81, plus 2,080 with the per-channel
    // MIDI controller helpers; and to the internal group (at most).
    static constexpr uint32_t kVstReservedCount = 81;
    static constexpr uint32_t kVstReservedCountWithMidiHelpers = 2161;
    static constexpr uint32_t kAutomaticInternalCount = 56;

    // "VST_ProgramChange_" + n: 128 items "0" to "127" made by the description, host flag
    // kIsProgramChange, host unit 1, not sent to the engine, ignored on load.
    static ParameterDescriptor MakeProgramChangeDescriptor(InstrumentParamDesc& description, int n);

    // Appends, in order: 16 program-change parameters, 16 preset-browsing parameters, 49 MPE
    // parameters bound to the main engine (with their channel controller registrations) and,
    // when wanted, the 2,080 per-channel MIDI controller helpers. mainProcessorIndex is the
    // registry index of the main engine instance, empty when there is none: then CException
    // "No main processor !" is thrown after the browsing parameters. descriptionPath decides
    // the names of two browsing parameters.
    static void InitVstReservedParameters(InstrumentParamDesc& description, const Insert& insert,
                                          std::optional<int32_t> mainProcessorIndex, bool midiHelpersWanted,
                                          const std::string& descriptionPath);

    // Appends the internal parameters: five that a file may already declare (then skipped
    // with a warning), the 40 macro mapping holders when tonariumParams is set, and eleven
    // more. midiControllerNames are the items of "MIDI Controller" ("None" when empty).
    // Throws "No main processor !" before adding anything when mainProcessorIndex is empty.
    static void AddAutomaticInternalParameters(InstrumentParamDesc& description, const Insert& insert,
                                               std::optional<int32_t> mainProcessorIndex, bool tonariumParams,
                                               const std::vector<std::string>& midiControllerNames);

    // The parameters a file must declare, or declare completely: fixes the flags of
    // "PresetLoading" and of the two all-notes/all-sounds-off controllers, checks the
    // KeyboardNote1..128 and NoteColor1..128 runs, and for instrument index 0 requires the
    // two controllers. False (logged) at the first failure, whose message goes to failure
    // when one is given.
    static bool CheckVelmoraMandatoryParameterDescriptors(InstrumentParamDesc& description,
                                                         uint32_t instrumentIndex, std::string* failure = nullptr);
};
}
