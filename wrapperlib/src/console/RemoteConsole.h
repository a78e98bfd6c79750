#pragma once

#include "wrapperlib/src/console/CommandHandOver.h"
#include "wrapperlib/src/ipc/IPCServer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Velmora::WrapperLib
{
class BaseController;

// The remote command console: local clients send command lines over the message server, the
// console runs each on the message thread and answers with its text. Its server's thread waits
// for every command, so commands run one at a time, in arrival order.
class RemoteConsole
{
public:
    static constexpr const char* kServerName = "Solvane V3.control";
    static constexpr const char* kCompleteOption = "--complete";

    struct HelpEntry
    {
        std::string mUsage;
        std::string mDescription;
        std::string mDetails;
    };
    // Sorted by command name, byte order.
    using HelpTable = std::map<std::string, HelpEntry>;

    // Starts the server; a server that cannot start is logged and the console answers nobody.
    RemoteConsole(BaseController* controller, const std::string& serverName);
    // Commands handed over and not run yet are dropped without a reply; then the server stops.
    ~RemoteConsole();
    RemoteConsole(const RemoteConsole&) = delete;
    RemoteConsole& operator=(const RemoteConsole&) = delete;

    // The server's callback (server thread).
    void OnMessage(const std::shared_ptr<IPC::IMessageServer::Session>& session, const std::string& text,
                   bool replyWanted);
    // One command line (message thread); errors come back as "Error: " texts, never thrown.
    std::string Execute(std::string_view line);
    std::string Help(const std::string& name) const;
    static const HelpTable& GetHelpTable();
    // The words beginning with typed (any case), else with showAll the whole list; joined "\n".
    static std::string CompleteFromList(const std::string& typed, const std::vector<std::string>& words,
                                        bool showAll);

    const IPC::IMessageServer& GetServer() const { return mServer; }
    IPC::IMessageServer& GetServer() { return mServer; }
    // Commands waiting for the message thread now.
    std::size_t GetWaitingCommandCount() const { return mHandOver.GetWaitingCount(); }

private:
    std::string DoExecute(std::string_view line);
    // The blank-separated, quoted, escaped tokens of a line; throws on a bad escape.
    static std::vector<std::string> Tokenize(std::string_view line);
    static std::string CommandNameCompletion(const std::string& typed);
    std::string ArgumentCountError(const std::string& name, const std::string& usage) const;

    std::string SetParam(uint32_t slot, const std::string& name, const std::string& value);
    std::string GetParam(uint32_t slot, const std::string& name);
    std::string LoadPreset(uint32_t slot, const std::string& preset, const std::string& bank,
                           const std::string& instrument);
    std::string CompleteParamNames(uint32_t slot, const std::string& typed);
    std::string DescribeParamRange(uint32_t slot, const std::string& name);
    std::string CompletePresetNames(uint32_t slot, const std::string& preset, const std::string& bank,
                                    const std::string& instrument);
    std::string CompleteBankNames(uint32_t slot, const std::string& preset, const std::string& bank,
                                  const std::string& instrument);
    std::string CompleteInstrumentNames(uint32_t slot, const std::string& preset, const std::string& bank,
                                        const std::string& instrument);
    std::string Midi(const std::string& hexDigits);
    std::string Note(const std::vector<std::string>& tokens);
    std::string ControlChange(const std::vector<std::string>& tokens);
    std::string Import(const std::string& path);
    // Each message to the instrument's MIDI input as a VST 3 host delivers it; "" once all went.
    std::string SendMidiBytes(const std::vector<uint8_t>& bytes);
    bool SendMidiMessage(const uint8_t* message, std::size_t length);

    // The full id of a parameter name in the slot.
    std::optional<uint32_t> FindParam(uint32_t slot, const std::string& name) const;
    // The parameter's normalized value; -1 without a parameter object.
    float ReadNormalized(uint32_t id);

public:
    // ---- argument readers, also fed to the fuzzer ----
    // The bytes of a hex text (blanks already removed); "" or the error text.
    static std::string ParseMidiHex(const std::string& text, std::vector<uint8_t>& bytes);
    // The length of the message at the start of bytes, or the error text.
    static std::string MidiMessageLength(const uint8_t* bytes, std::size_t size, std::size_t& length);
    // A decimal integer between 0 and min(highest, 127); throws the reason.
    static int ParseRangedInt(const std::string& text, int highest);
    // The number a "set" value text starts with; false for none, NaN or either infinity.
    static bool ReadSetNumber(const std::string& text, double& number);
    // The names of the set that begin with typed (with case), in order, joined "\n".
    static std::string NamesBeginningWith(const std::set<std::string>& names, const std::string& typed);
    // A reply above the limit cut after its last whole line, with the count of lines left out;
    // a first line longer than the limit is cut inside it, with the count of bytes left out.
    static std::string CutReply(std::string reply);
    static constexpr std::size_t kMaxReplySize = 65536;

private:
    BaseController* mController = nullptr;
    IPC::IPCServer mServer;
    std::array<std::set<std::string>, 3> mParamNames;
    // The description each cache was filled from: a part that changes instrument is read again.
    std::array<const void*, 3> mParamNamesSource{};
    std::unordered_map<std::string, uint8_t> mNoteNames;
    CommandHandOver mHandOver;
};
}
