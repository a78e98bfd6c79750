// The MIDI configuration file readers on arbitrary files: as user configurations over the
// factory ones, as controller configurations with parameter names, and as an import. Every
// problem ends in a false or an exception, never a crash. What a manager holds after reading
// must save, and the saved file must read again with the same user configurations.
#include "FuzzFolder.h"

#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// A few names of the factory controller file resolve (one to an internal id); the rest are unknown.
int32_t Resolve(const std::string& name)
{
    if (name == "CUTOFF_FILTER")
        return 19;
    if (name == "ATTACK_ENV_VCA")
        return 1;
    if (name == "PAD_X")
        return static_cast<int32_t>(0x80000005u);
    return -1;
}

std::vector<std::string> UserNames(const MidiConfigManager& manager)
{
    std::vector<std::string> names;
    for (const MidiConfig& config : manager.GetUserConfigs())
        names.push_back(config.GetName());
    return names;
}

void Exercise(MidiConfigManager& manager)
{
    for (const std::string& name : manager.GetConfigNames())
        manager.SetCurrentConfig(name);
    for (const int32_t controller : {0, 1, 7, 64, 127, 128, 129})
        for (const int32_t channel : {0, 15})
        {
            manager.LookupAssignment(controller, channel, false);
            manager.LookupAssignment(controller, channel, true);
        }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("midiconfig");
    SolvaneFuzz::EmptyFolder(folder);
    const std::string path = folder + "/plugin.prefmidi.xml";
    SolvaneFuzz::WriteInput(path, data, size);

    MidiConfigManager manager;
    manager.LoadUserMIDIConfigs(path);
    try
    {
        manager.LoadControllerMIDIConfigs(path, Resolve);
    }
    catch (const std::exception&)
    {
        // A controller file that cannot be used is refused with a reason.
    }
    manager.ImportMIDIConfigFromFile(path);
    Exercise(manager);

    const std::string saved = folder + "/saved.prefmidi.xml";
    if (!manager.SaveMIDIConfigs(saved))
        return 0;
    MidiConfigManager again;
    if (!again.LoadUserMIDIConfigs(saved))
        std::abort();
    // A reading that gets as far as the current configuration adds the reserved empty one.
    std::vector<std::string> expected = UserNames(manager);
    if (!manager.HasConfig(MidiConfigManager::kEmptyConfigName))
        expected.push_back(MidiConfigManager::kEmptyConfigName);
    if (UserNames(again) != expected)
        std::abort();
    Exercise(again);
    return 0;
}
