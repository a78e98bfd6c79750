// The MIDI controller definitions reader on arbitrary files: every problem ends in a false or an
// exception, never a crash. Whatever it accepts is sent for a few values, and every message must
// stay valid MIDI: SysEx framed by F0 and F7 with only 7-bit bytes between, control changes with
// 7-bit data.
#include "FuzzFolder.h"

#include "wrapperlib/src/Midi/HardwareMessages.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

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

    try
    {
        OutputMidiManager::ParseControllerNames(path);
    }
    catch (const std::exception&)
    {
        // A definition without a name is refused with a reason.
    }

    OutputMidiManager manager;
    bool loaded = false;
    try
    {
        loaded = manager.ParseControllerXmlFile(path, Resolve);
    }
    catch (const std::exception&)
    {
        // Refused with a reason; nothing read may survive.
        if (!manager.GetDefinitions().empty())
            std::abort();
        return 0;
    }
    if (!loaded && !manager.GetDefinitions().empty())
        std::abort();
    for (const MidiControllerDefinition& definition : manager.GetDefinitions())
    {
        if (definition.inputNames.size() != definition.outputNames.size())
            std::abort();
        SendAll(definition);
    }
    return 0;
}
