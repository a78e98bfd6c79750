// The console's command table and help texts.
#include "wrapperlib/src/console/RemoteConsole.h"

#include "wrapperlib/src/Params/stlutils.h"

namespace Velmora::WrapperLib
{
namespace
{
// The slot variant of a command's details: its examples name the variant.
std::string ForSlot(std::string details, const std::string& command, const std::string& suffix)
{
    // The trailing blank keeps the match to the whole command word, and the "Ex: " in front leaves
    // running prose alone. For command "get" and suffix "1", "Ex: get Cutoff" becomes "Ex: get1
    // Cutoff".
    const std::string from = "Ex: " + command + " ";
    const std::string to = "Ex: " + command + suffix + " ";
    // The search goes on behind the text just written. For the main slot the suffix is empty and
    // both strings are equal, so searching again from pos would find the same place forever.
    for (std::size_t pos = details.find(from); pos != std::string::npos; pos = details.find(from, pos + to.size()))
        details.replace(pos, from.size(), to);
    return details;
}

// Fills the table that Help prints. The keys are also read elsewhere: Note and ControlChange fetch
// their usage text with at("note") and at("cc"), which throws if the key is gone, so a renamed
// entry has to be renamed there too.
RemoteConsole::HelpTable MakeHelpTable()
{
    // The map sorts by name, so the order of the assignments below has no effect on the listing;
    // "get1" comes out right after "get".
    RemoteConsole::HelpTable table;
    table["help"] = {"help [command] :", "this help. Type 'help <command>' for more info on a specific commmand.", ""};
    table["cc"] = {"cc channel number value [number value ...] :", "send one or more MIDI CCs on a channel.",
                   "    channel: 0..15, number: 0..127, value: 0..127\n"
                   "    This command accepts as many pairs number/value as you want.\n"
                   "    Ex: cc 0 64 127 // activate Sustain\n"
                   "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
                   "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n"};
    // The usage holds two lines because the "all" form takes no velocity. Note repeats both lines
    // when the argument count is wrong.
    table["note"] = {"note on|off channel note velo [note velo ...] :\nnote off channel all :",
                     "Press or release MIDI notes on a channel.",
                     "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n"
                     "    Ex: note on 0 C3 100\n"
                     "    Ex: note on 0 60 100 // same as above\n"
                     "    Ex: note on 0 C3 127 E3 127 G3 127\n"
                     "    Ex: note off 0 C3 0 E3 0 G3 0\n"
                     "    Ex: note off 0 all // All Notes Off\n"};
    table["midi"] = {"midi message :", "Send any kind of MIDI message.",
                     "    message : any list of hex digits. spaces are removed.\n"
                     "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
                     "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
                     "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
                     "    Ex: midi f0 ... f7 // sysex \n"};

    // The three detail texts are written once for the main slot; ForSlot then adapts the example
    // lines for the parts. In "0.5n" the leading number is read first and the last character
    // selects the normalized form.
    const std::string setDetails = "    By default, sets the mapped value.\n"
                                   "    If the values ends with a 'n', set the normalized value instead.\n"
                                   "    This command accepts as many pairs name/value as you want.\n"
                                   "    Ex: set Cutoff 1234.5\n"
                                   "    Ex: set Cutoff 0.5n\n"
                                   "    Ex: set Cutoff 0.5n \"Master Volume\" -6\n";
    const std::string getDetails = "    This command accepts as many parameter names as you want.\n"
                                   "    Returns for each parameter on a separated line:\n"
                                   "    name: mapped_value (normalized_value)\n"
                                   "    Ex: get Cutoff \n"
                                   "    > Cutoff: 441.00 (0.4321)\n"
                                   "    Ex: get Cutoff \"Master Volume\"\n"
                                   "    > Cutoff: 441.00 (0.4321)\n"
                                   "    > Master Volume: -6 (0.0000)\n";
    // The "" in the last example holds the bank's place, so that the next word is taken as the
    // instrument. LoadPreset skips its bank check when the bank is empty.
    const std::string loadDetails = "    Usually you can give only the preset name,\n"
                                    "    but for presets that have the same name,\n"
                                    "    you will need to specify the instrument and/or bank.\n"
                                    "    Ex: load \"Mystic Pluck\" // instrument and bank are deduced\n"
                                    "    Ex: load Saw Factory Pellora // Saw exists also in Quillon and Orvanth\n"
                                    "    Ex: load Saw \"\" Pellora // the bank is deduced\n";
    // Indexed by slot, so it needs an entry for each pass of the loop below.
    const char* const where[] = {"the main slot", "Part 1", "Part 2"};
    for (int slot = 0; slot < 3; ++slot)
    {
        // Slot 0 keeps the bare names, while slots 1 and 2 give "set1" and "set2", "get1" and
        // "get2", "load1" and "load2".
        const std::string suffix = slot == 0 ? std::string() : std::to_string(slot);
        const std::string in = std::string(" in ") + where[slot] + ".";
        table["set" + suffix] = {"set" + suffix + " param value [param value ...] :",
                                 "set a parameter's value" + in, ForSlot(setDetails, "set", suffix)};
        table["get" + suffix] = {"get" + suffix + " param [param ...] :", "get a parameter's value" + in,
                                 ForSlot(getDetails, "get", suffix)};
        table["load" + suffix] = {"load" + suffix + " preset [bank] [instrument] :", "load a preset" + in,
                                  ForSlot(loadDetails, "load", suffix)};
    }
    // Import takes no slot, so it stands outside the loop and has no numbered variants.
    table["import"] = {"import path_to_file :", "Import a preset/bank/playlist/concert.",
                       "    path_to_file must be an absolute path to an exported file on the disk.\n"
                       "    Ex: import /root/.config/MyBank.tonx // Import TNV preset or bank\n"
                       "    Ex: import /root/.config/MyConcert.tnconcert // Import concert\n"};
    return table;
}
}

// The reference stays valid after the call, so callers read usage texts from it without copying
// the table.
const RemoteConsole::HelpTable& RemoteConsole::GetHelpTable()
{
    // Built once, thread-safe, for the life of the process.
    static const HelpTable table = MakeHelpTable();
    return table;
}

// An empty name gives the list of commands, any other name the full entry. An unknown command is
// answered with an "Error: " text and not thrown.
std::string RemoteConsole::Help(const std::string& name) const
{
    const HelpTable& table = GetHelpTable();
    if (name.empty())
    {
        std::vector<std::string> entries;
        entries.reserve(table.size());
        for (const auto& [command, entry] : table)
            entries.push_back(entry.mUsage + "\n        " + entry.mDescription);
        // The separator indents the entries after the first, and the literal before it indents the
        // first one. A line break inside a usage text gets no indent from here.
        return "Available commands: (type 'help <command>' for more info)\n    " + stlutils::join("\n    ", entries);
    }
    // The lookup is exact and minds case: "set1" is found, "Set1" is not.
    const auto it = table.find(name);
    if (it == table.end())
        return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
    return it->second.mUsage + "\n    " + it->second.mDescription + "\n" + it->second.mDetails;
}
}
