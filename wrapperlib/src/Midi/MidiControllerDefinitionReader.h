#pragma once

#include "wrapperlib/src/Midi/MidiControllerDefinition.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/MidiModel/MidiConfigXml.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// Reads the "defaultcontroller" and "controller" elements of a MIDI controller definitions file
// (its "midiconfig" elements belong to the configuration manager). Every problem throws
// CException with a message naming the definition, and reading stops there.
class MidiControllerDefinitionReader
{
public:
    using ParamNameResolver = VeziVarozedOra::ParamNameResolver;
    // How many named values a list parameter has; -1 for any other parameter.
    using ParamItemCounter = std::function<int32_t(int32_t paramId)>;

    // path only serves the messages. Without a resolver no parameter name resolves; without a
    // counter item lists are not held against the parameters.
    MidiControllerDefinitionReader(std::string path, ParamNameResolver resolver, ParamItemCounter itemCounter);

    // The "name" of root's "defaultcontroller" child.
    static std::string ReadDefaultName(const xml_tools::Node* root);

    // Appends one definition per "controller" child of root, in document order. On an error the
    // definitions appended so far stay in the list.
    void ReadControllers(const xml_tools::Node* root, std::vector<MidiControllerDefinition>& definitions) const;

private:
    void ReadController(const xml_tools::Node* node, std::vector<MidiControllerDefinition>& definitions) const;
    void ParseActions(const xml_tools::Node* node, MidiControllerDefinition& definition) const;
    MidiOutputActionType ParseActionType(const xml_tools::Node* node, const MidiControllerDefinition& definition,
                                         std::string& typeText) const;
    int32_t ParseActionVersion(const xml_tools::Node* node, MidiOutputActionType type, const std::string& typeText,
                               const MidiControllerDefinition& definition) const;
    int32_t ResolveActionParam(const xml_tools::Node* node, const MidiControllerDefinition& definition,
                               std::string& paramText) const;
    void ParseActionAttributes(const xml_tools::Node* node, MidiOutputAction& action, MidiOutputActionType type,
                               int32_t version, const std::string& typeText,
                               const MidiControllerDefinition& definition) const;
    void ParseItems(const xml_tools::Node* node, MidiOutputAction& action, const std::string& typeText,
                    const MidiControllerDefinition& definition) const;
    static void ApplyFlags(const xml_tools::Node* node, MidiControllerDefinition& definition);

    std::string mPath;
    ParamNameResolver mResolver;
    ParamItemCounter mItemCounter;
};
}
