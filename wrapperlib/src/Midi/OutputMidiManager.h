#pragma once

#include "wrapperlib/src/Midi/IMidiOutputController.h"
#include "wrapperlib/src/Midi/MidiControllerDefinition.h"
#include "wrapperlib/src/Midi/MidiControllerDefinitionReader.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Midi/MidiConfig.h"

#include <atomic>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// Keeps a connected hardware controller in step with the instrument. This part holds the
// controller definitions read from the definitions file, the current definition's name and
// the RPN/NRPN actions added from a MIDI configuration. Opening the device, listening to the
// parameters and the sender thread come on top of it.
class OutputMidiManager
{
public:
    using ParamNameResolver = MidiControllerDefinitionReader::ParamNameResolver;

    // Key of the controller's text store under which the current definition's name is kept.
    static constexpr const char* kControllerKey = "MidiController";

    // controller may be null (no parameters to check item lists against, nothing remembered).
    explicit OutputMidiManager(IMidiOutputController* controller = nullptr);
    virtual ~OutputMidiManager();
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // The "defaultcontroller" name, then the name of every "controller" in document order: the
    // item names of the "MIDI Controller" list. Empty when the file cannot be read or names no
    // controller; a definition without a name throws CException.
    static std::vector<std::string> ParseControllerNames(const std::string& path);

    // Reads the file's definitions. An error is logged, leaves the manager without definitions
    // and is thrown again (CException).
    bool ParseControllerXmlFile(const std::string& path, ParamNameResolver resolver);
    // Replaces the definitions with those under root (null: none), then selects one. False when
    // there is no root or no "controller" element; throws CException at the first error.
    bool LoadMIDIControllers(const xml_tools::Node* root, const std::string& path, ParamNameResolver resolver);

    // Adds an "rpn" (or "nrpn") action for every assignment of a configuration's RPN (or NRPN)
    // map that asks to be sent, for parameters that have no action yet. The action's item is the
    // assignment's key, number + channel * 16384.
    static void AddParamActions(MidiControllerDefinition& definition, const VeziVarozedOra::MidiConfig::RpnMap& map,
                                bool isNrpn);

    // The first definition of that name; the built-in empty one for any other name.
    const MidiControllerDefinition& FindController(const std::string& name) const;
    // The definition of that name to add actions to; null when there is none.
    MidiControllerDefinition* FindDefinition(const std::string& name);

    // Makes the named definition current; acts only with access to the message thread (on it,
    // or holding its lock). Opening its device
    // is not part of this yet: the selection records the name (also in the controller's text
    // store) and the definition's MIDI forwarding.
    virtual void SelectControllerByName(const std::string& name);

    const std::vector<MidiControllerDefinition>& GetDefinitions() const { return mDefinitions; }
    const std::string& GetCurrentName() const { return mCurrentName; }
    // Read by the engine host on the audio thread.
    bool IsMidiForwardOn() const { return mCurrentMidiForward.load(std::memory_order_acquire); }

protected:
    void SetCurrentController(const MidiControllerDefinition& definition);

private:
    // The controller's named-value count of a list parameter, -1 for others.
    int32_t CountParamItems(int32_t paramId) const;

    std::vector<MidiControllerDefinition> mDefinitions;
    MidiControllerDefinition mDefaultDefinition;
    std::atomic<bool> mCurrentMidiForward{false};
    std::string mCurrentName;
    IMidiOutputController* mController = nullptr;
};
}
