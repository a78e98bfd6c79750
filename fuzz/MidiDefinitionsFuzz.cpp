// The MIDI controller definitions reader on arbitrary files, as the output manager drives it:
// every problem ends in an exception with a reason, never a crash. Whatever it accepts is sent
// for a few values, and every message must stay valid MIDI: SysEx framed by F0 and F7 with only
// 7-bit bytes between, control changes with 7-bit data.
#include "FuzzFolder.h"

#include "wrapperlib/src/Midi/HardwareMessages.h"
#include "wrapperlib/src/Midi/MidiControllerDefinitionReader.h"

#include "basictools/xml_tools.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;

// Names of the seed files resolve (one to an internal id); the rest are unknown.
int32_t Resolve(const std::string& name)
{
    if (name == "CUTOFF_FILTER")
        return 19;
    if (name == "RESONANCE_FILTER")
        return 20;
    if (name == "Hardware Display")
        return static_cast<int32_t>(0x80000005u);
    if (name == "PITCH_BEND_RANGE")
        return 4;
    if (name == "SYNTH_MODE")
        return 21;
    if (name == "SAW_OSC1")
        return 22;
    if (name == "SYNCHRO_LFO")
        return 23;
    return -1;
}

class CheckingPort : public IMidiOutputPort
{
public:
    void SendMessageNow(std::span<const uint8_t> message) override
    {
        if (message.empty())
            std::abort();
        if (message.front() == 0xF0)
        {
            if (message.size() < 3 || message.back() != 0xF7)
                std::abort();
            for (std::size_t i = 1; i + 1 < message.size(); ++i)
            {
                if (message[i] >= 0x80)
                    std::abort();
            }
            return;
        }
        if (message.size() != 3 || (message[0] & 0xF0) != 0xB0 || message[1] >= 0x80 || message[2] >= 0x80)
            std::abort();
    }
};

void SendAll(const MidiControllerDefinition& definition)
{
    CheckingPort port;
    ParamValue text;
    const std::string display = "Cutoff:\n440 Hz \xC3\xA9\x80";
    text.SetData(display.data(), display.size());
    const ParamValue values[] = {ParamValue::FromFloat(0.0f), ParamValue::FromFloat(0.5f),
                                 ParamValue::FromFloat(1.0f), ParamValue::FromFloat(-3.0f),
                                 ParamValue::FromFloat(std::nanf("")), text};
    const auto send = [&](const MidiOutputAction& action) {
        if (const HardwareMessages::Sender sender = HardwareMessages::FindSender(action.type, action.version))
        {
            for (const ParamValue& value : values)
                sender(port, action, value);
        }
    };
    for (const auto& [id, action] : definition.actions)
        send(action);
    for (const MidiOutputAction& action : definition.initActions)
        send(action);
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("midi-defs");
    SolvaneFuzz::EmptyFolder(folder);
    const std::string path = folder + "/controllers.prefmidi.xml";
    SolvaneFuzz::WriteInput(path, data, size);

    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = nullptr;
    try
    {
        if (xml_tools::LoadFile(path, *doc, buffer))
            root = doc->first_node(xml_tools::kRootNodeName);
    }
    catch (const std::exception&)
    {
        return 0; // not XML
    }
    if (!root || !root->first_node("controller"))
        return 0;

    // Two list parameters of three values, to hold item lists against.
    const MidiControllerDefinitionReader reader(path, Resolve, [](int32_t id) { return id == 20 || id == 21 ? 3 : -1; });
    std::vector<MidiControllerDefinition> definitions;
    try
    {
        MidiControllerDefinitionReader::ReadDefaultName(root);
        reader.ReadControllers(root, definitions);
    }
    catch (const std::exception&)
    {
        return 0; // refused with a reason
    }
    for (const MidiControllerDefinition& definition : definitions)
    {
        if (definition.inputNames.size() != definition.outputNames.size())
            std::abort();
        SendAll(definition);
    }
    return 0;
}
