// sv-console: the command-line client of the instrument's remote console.
//
//   sv-console [--socket NAME|PATH] [--list] [--no-reply] [COMMAND...]
//
// Each COMMAND argument is one command line (without any, one command per line of standard
// input), sent in turn over one connection; each reply is printed. Exit status 1 when a reply is
// an "Error: " text or the connection is refused or dropped, 2 for a bad command line.

#include "wrapperlib/src/ipc/MessageFraming.h"
#include "wrapperlib/src/ipc/SocketFolder.h"
#include "wrapperlib/src/ipc/UnixSocketClient.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char* const kUsage =
    "usage: sv-console [--socket NAME|PATH] [--list] [--no-reply] [COMMAND...]\n"
    "  --socket NAME|PATH  the console to talk to: a socket name in the user's console folder\n"
    "                      (default \"Solvane V3.control\"; a second instance is \"...-2\"), or a\n"
    "                      path (any name with a \"/\")\n"
    "  --list              print the names of the consoles listening now, one a line\n"
    "  --no-reply          send without asking for replies\n"
    "Each COMMAND is one command line; without any, each line of standard input is one.\n"
    "Try: sv-console help\n";
const char* const kDefaultName = "Solvane V3.control";
const char* const kClientName = "sv-console";

struct Options
{
    std::string mSocket = kDefaultName;
    bool mList = false;
    bool mNoReply = false;
    std::vector<std::string> mCommands;
    bool mFromStdin = true;
};

std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    bool commandsOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (!commandsOnly && arg == "--socket" && i + 1 < argc)
            options.mSocket = argv[++i];
        else if (!commandsOnly && arg == "--list")
            options.mList = true;
        else if (!commandsOnly && arg == "--no-reply")
            options.mNoReply = true;
        else if (!commandsOnly && (arg == "--help" || arg == "-h"))
            return std::nullopt;
        else if (!commandsOnly && arg == "--")
            commandsOnly = true;
        // An unknown option; a command line such as "--complete 0" has a blank.
        else if (!commandsOnly && arg.size() > 2 && arg.compare(0, 2, "--") == 0 &&
                 arg.find(' ') == std::string::npos)
            return std::nullopt;
        else
        {
            options.mCommands.push_back(arg);
            options.mFromStdin = false;
        }
    }
    return options;
}

// The user's console folder, checked to be private; empty (reported) when it is not.
std::string ConsoleFolder()
{
    std::string error;
    const std::string folder = Velmora::IPC::SocketFolder::Find(false, error);
    if (folder.empty())
        std::fprintf(stderr, "sv-console: no console folder: %s\n", error.c_str());
    return folder;
}
}

int main(int argc, char** argv)
{
    const std::optional<Options> parsed = ParseArguments(argc, argv);
    if (!parsed)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Options& options = *parsed;

    if (options.mList)
    {
        const std::string folder = ConsoleFolder();
        if (folder.empty())
            return 1;
        const std::vector<std::string> names = Velmora::IPC::SocketFolder::ListLive(folder);
        for (const std::string& name : names)
            std::printf("%s\n", name.c_str());
        if (names.empty())
            std::fprintf(stderr, "sv-console: no console listening in %s\n", folder.c_str());
        return names.empty() ? 1 : 0;
    }

    std::string path = options.mSocket;
    if (path.find('/') == std::string::npos)
    {
        const std::string folder = ConsoleFolder();
        if (folder.empty())
            return 1;
        path = folder + "/" + path;
    }

    Velmora::IPC::UnixSocketClient client;
    std::string error;
    if (!client.Connect(path, error))
    {
        std::fprintf(stderr, "sv-console: cannot connect: %s\n", error.c_str());
        return 1;
    }

    int status = 0;
    auto sendOne = [&](const std::string& command) {
        // Between lines typed at leisure the instrument may have closed the silent connection:
        // nothing of this command was sent yet, so a fresh connection takes it.
        if (client.IsClosedByPeer() && !client.Connect(path, error))
        {
            std::fprintf(stderr, "sv-console: cannot connect again: %s\n", error.c_str());
            return false;
        }
        if (options.mNoReply)
        {
            if (client.SendRaw(Velmora::IPC::MessageFraming::FormatRequest(kClientName, command, false)))
                return true;
            std::fprintf(stderr, "sv-console: connection closed by the instrument\n");
            return false;
        }
        const std::optional<std::string> reply = client.Request(kClientName, command);
        if (!reply)
        {
            std::fprintf(stderr, "sv-console: connection closed by the instrument, no reply\n");
            return false;
        }
        if (!reply->empty())
            std::printf("%s\n", reply->c_str());
        std::fflush(stdout);
        if (reply->compare(0, 7, "Error: ") == 0)
            status = 1;
        return true;
    };

    if (options.mFromStdin)
    {
        std::string line;
        while (std::getline(std::cin, line))
            if (!sendOne(line))
                return 1;
    }
    else
    {
        for (const std::string& command : options.mCommands)
            if (!sendOne(command))
                return 1;
    }
    return status;
}
