// What a console client sends, on arbitrary bytes: the message framing the server reads, then the
// command line the console parses (quotes, escapes, completion positions, dispatch, help), and
// the readers of the commands' arguments (set values, MIDI hex and messages, ranged integers) and
// the cut of long replies. Every input must end in a text, an "Error: " text for a bad one,
// never a crash or an exception.
#include "FuzzFolder.h"

#include "wrapperlib/src/console/RemoteConsole.h"
#include "wrapperlib/src/ipc/MessageFraming.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Velmora;

namespace
{
WrapperLib::RemoteConsole& Console()
{
    // The console's socket goes to a private folder of the fuzzer's; no controller, so the
    // commands that need one answer their error after the arguments are read.
    static const bool env = setenv("XDG_RUNTIME_DIR", SolvaneFuzz::FuzzFolder("console").c_str(), 1) == 0;
    static WrapperLib::RemoteConsole console(nullptr, "fuzz.control");
    (void)env;
    return console;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    WrapperLib::RemoteConsole& console = Console();

    IPC::MessageFraming::Header header;
    std::string line(input);
    if (IPC::MessageFraming::ReadMessageHeader(input, header))
    {
        if (header.mPayloadOffset > input.size())
            std::abort();
        line = IPC::MessageFraming::JoinPayloadLines(input.substr(header.mPayloadOffset));
    }
    const std::string result = console.Execute(line);
    if (result.size() > WrapperLib::RemoteConsole::kMaxReplySize)
        std::abort();

    // The argument readers, on the line's blank-separated words.
    std::vector<std::string> words;
    std::string hex;
    for (std::size_t at = 0; at <= line.size();)
    {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        if (words.size() > 1)
            hex += words.back();
        at = end + 1;
    }
    for (const std::string& word : words)
    {
        double number = 0.0;
        if (WrapperLib::RemoteConsole::ReadSetNumber(word, number) && !std::isfinite(number))
            std::abort();
        try
        {
            const int value = WrapperLib::RemoteConsole::ParseRangedInt(word, 127);
            if (value < 0 || value > 127)
                std::abort();
        }
        catch (const std::invalid_argument&)
        {
        }
        catch (const std::out_of_range&)
        {
        }
    }
    std::vector<std::uint8_t> bytes;
    if (WrapperLib::RemoteConsole::ParseMidiHex(hex, bytes).empty())
    {
        for (std::size_t at = 0; at < bytes.size();)
        {
            std::size_t length = 0;
            if (!WrapperLib::RemoteConsole::MidiMessageLength(bytes.data() + at, bytes.size() - at, length).empty())
                break;
            if (length == 0 || length > bytes.size() - at)
                std::abort();
            at += length;
        }
    }
    // A long reply stays under the limit and keeps its start, in lines or as one long line.
    for (const char* end : {"\n", ""})
    {
        const std::string repeated = line.size() > 64 ? std::string(line) + end : std::string();
        std::string big;
        while (!repeated.empty() && big.size() <= WrapperLib::RemoteConsole::kMaxReplySize)
            big += repeated;
        const std::string cut = WrapperLib::RemoteConsole::CutReply(big);
        if (cut.size() > WrapperLib::RemoteConsole::kMaxReplySize || cut.compare(0, 32, big, 0, 32) != 0)
            std::abort();
    }
    // An empty line is the one input without any token.
    if (line.empty() && result != "Error: empty command")
        std::abort();
    return 0;
}
