// What a console client sends, on arbitrary bytes: the message framing the server reads, then the
// command line the console parses (quotes, escapes, completion positions, dispatch, help). Every
// input must end in a text, an "Error: " text for a bad one, never a crash or an exception.
#include "FuzzFolder.h"

#include "wrapperlib/src/console/RemoteConsole.h"
#include "wrapperlib/src/ipc/MessageFraming.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
    // An empty line is the one input without any token.
    if (line.empty() && result != "Error: empty command")
        std::abort();
    return 0;
}
