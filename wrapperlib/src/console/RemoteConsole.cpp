#include "wrapperlib/src/console/RemoteConsole.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Params/stlutils.h"

#include <juce_events/juce_events.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/tokenizer.hpp>

#include <algorithm>
#include <charconv>

namespace Velmora::WrapperLib
{
namespace
{
const char* const kAutoCompletionError = "Error: internal autocompletion error.";
const char* const kNoController = "Error: no access to controller.";
const char* const kNoMessageManager = "Error: Can't execute command: message manager not created.";

std::string NotFound(const std::string& name)
{
    return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
}

// A whole decimal integer, sign allowed.
bool ParseDecimal(const std::string& text, long long& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

bool StartsWithNoCase(const std::string& word, const std::string& typed)
{
    return boost::algorithm::istarts_with(word, typed);
}

std::vector<std::string> ChannelWords()
{
    std::vector<std::string> words;
    for (int channel = 0; channel < 16; ++channel)
        words.push_back(std::to_string(channel));
    return words;
}
}

RemoteConsole::RemoteConsole(BaseController* controller, const std::string& serverName)
    : mController(controller), mServer(serverName)
{
    const bool started = mServer.Start(
        [this](const std::shared_ptr<IPC::IMessageServer::Session>& session, const std::string& text, bool replyWanted) {
            OnMessage(session, text, replyWanted);
        });
    if (started)
        CLog::GetInstance()->Log("external", CLog::kNotice, "Remote console listening on ", mServer.GetAddress());
    else
        CLog::GetInstance()->Log("external", CLog::kWarning, "Remote console: the server could not start: ",
                                 mServer.GetStartError());
}

RemoteConsole::~RemoteConsole()
{
    mNoteNames.clear();
    for (auto& names : mParamNames)
        names.clear();
    // The server's thread may wait for the message thread: it is let go first, so Stop can join it.
    mHandOver.Close();
    mServer.Stop();
}

void RemoteConsole::OnMessage(const std::shared_ptr<IPC::IMessageServer::Session>& session, const std::string& text,
                              bool replyWanted)
{
    if (mController == nullptr)
        return;
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        if (replyWanted)
            session->Reply(kNoMessageManager);
        return;
    }
    const std::optional<std::string> result = mHandOver.Run([this, text] { return Execute(text); });
    if (result && replyWanted)
        session->Reply(*result);
}

std::string RemoteConsole::Execute(std::string_view line)
{
    try
    {
        return CutReply(DoExecute(line));
    }
    catch (const std::exception& e)
    {
        return std::string("Error: ") + e.what();
    }
    catch (...)
    {
        return "Error: unknown error";
    }
}

std::vector<std::string> RemoteConsole::Tokenize(std::string_view line)
{
    using Separator = boost::escaped_list_separator<char>;
    const std::string text(line);
    boost::tokenizer<Separator> tokens(text, Separator('\\', ' ', '"'));
    return {tokens.begin(), tokens.end()};
}

std::string RemoteConsole::CommandNameCompletion(const std::string& typed)
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : GetHelpTable())
        if (StartsWithNoCase(name, typed))
            names.push_back(name);
    return stlutils::join("\n", names);
}

std::string RemoteConsole::CompleteFromList(const std::string& typed, const std::vector<std::string>& words,
                                            bool showAll)
{
    std::vector<std::string> selected;
    for (const std::string& word : words)
        if (StartsWithNoCase(word, typed))
            selected.push_back(word);
    if (selected.empty() && showAll)
        return stlutils::join("\n", words);
    return stlutils::join("\n", selected);
}

std::string RemoteConsole::ArgumentCountError(const std::string& name, const std::string& usage) const
{
    return "Error: incorrect number of arguments in command '" + name + "'.\nusage: " + usage;
}

std::string RemoteConsole::DoExecute(std::string_view line)
{
    // Blanks around the command go; a line of blanks only stays as it is.
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos)
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);

    std::vector<std::string> tokens = Tokenize(line);
    if (tokens.empty())
        return "Error: empty command";

    std::optional<std::size_t> position;
    if (const auto option = std::find(tokens.begin(), tokens.end(), kCompleteOption); option != tokens.end())
    {
        const auto index = static_cast<std::size_t>(option - tokens.begin());
        tokens.erase(option);
        long long value = 0;
        if (index >= tokens.size() || !ParseDecimal(tokens[index], value))
            return kAutoCompletionError;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(index));
        if (value < 0 || static_cast<unsigned long long>(value) > tokens.size())
            return kAutoCompletionError;
        position = static_cast<std::size_t>(value);
    }
    const std::size_t count = tokens.size();
    const std::string typed = position && *position < count ? tokens[*position] : std::string();
    if (position && *position == 0)
        return CommandNameCompletion(typed);

    const std::string& name = tokens[0];
    const HelpTable& table = GetHelpTable();
    if (table.find(name) == table.end())
        return position ? std::string() : NotFound(name);

    if (name == "help")
    {
        if (position)
            return *position == 1 ? CommandNameCompletion(typed) : std::string();
        return Help(count > 1 ? tokens[1] : std::string());
    }
    if (mController == nullptr && !(name == "midi" && position))
        return kNoController;

    const char last = name.back();
    const uint32_t slot = last == '1' ? 1u : last == '2' ? 2u : 0u;
    const std::string base = slot == 0 ? name : name.substr(0, name.size() - 1);
    auto token = [&](std::size_t i) { return i < count ? tokens[i] : std::string(); };

    if (base == "set")
    {
        if (position)
            return *position % 2 == 1 ? CompleteParamNames(slot, typed) : DescribeParamRange(slot, token(*position - 1));
        if (count < 3 || count % 2 == 0)
            return ArgumentCountError(name, table.at(name).mUsage);
        std::string result;
        for (std::size_t i = 1; i + 1 < count; i += 2)
            result += SetParam(slot, tokens[i], tokens[i + 1]);
        return result;
    }
    if (base == "get")
    {
        if (position)
            return CompleteParamNames(slot, typed);
        if (count < 2)
            return ArgumentCountError(name, table.at(name).mUsage);
        std::string result;
        for (std::size_t i = 1; i < count; ++i)
            result += GetParam(slot, tokens[i]);
        return result;
    }
    if (base == "load")
    {
        if (position)
        {
            switch (*position)
            {
            case 1: return CompletePresetNames(slot, token(1), token(2), token(3));
            case 2: return CompleteBankNames(slot, token(1), token(2), token(3));
            case 3: return CompleteInstrumentNames(slot, token(1), token(2), token(3));
            default: return {};
            }
        }
        if (count < 2 || count > 4)
            return ArgumentCountError(name, name + " preset [bank] [instrument]");
        return LoadPreset(slot, token(1), token(2), token(3));
    }
    if (name == "midi")
    {
        if (position)
            return {};
        return Midi(stlutils::join("", tokens.begin() + 1, tokens.end()));
    }
    if (name == "note")
    {
        if (position)
        {
            if (*position == 1)
                return CompleteFromList(typed, {"on", "off"}, true);
            if (*position == 2)
                return CompleteFromList(typed, ChannelWords(), true);
            return {};
        }
        return Note(tokens);
    }
    if (name == "cc")
    {
        if (position)
            return *position == 1 ? CompleteFromList(typed, ChannelWords(), true) : std::string();
        return ControlChange(tokens);
    }
    if (name == "import")
    {
        if (position)
            return {};
        if (count != 2)
            return "Error: incorrect number of arguments in command 'import'.\nusage:\n" + table.at("import").mUsage;
        return Import(tokens[1]);
    }
    return position ? std::string() : NotFound(name);
}

std::string RemoteConsole::CutReply(std::string reply)
{
    if (reply.size() <= kMaxReplySize)
        return reply;
    // Room for the note; the cut falls after the last whole line that fits.
    constexpr std::size_t kNoteRoom = 64;
    constexpr std::size_t kKept = kMaxReplySize - kNoteRoom;
    std::size_t end = reply.rfind('\n', kKept - 1);
    if (end == std::string::npos)
    {
        // The first line alone is too long (an error repeating a long argument): it is cut
        // inside, between two characters, rather than leaving nothing but the note. A character
        // is at most four bytes; text that is no UTF-8 is cut where the limit falls.
        end = kKept;
        for (std::size_t back = 0; back < 3 && (static_cast<unsigned char>(reply[end]) & 0xC0u) == 0x80u; ++back)
            --end;
        if ((static_cast<unsigned char>(reply[end]) & 0xC0u) == 0x80u)
            end = kKept;
        const std::size_t left = reply.size() - end;
        reply.resize(end);
        reply += "\n(reply cut: " + std::to_string(left) + " more bytes)";
        return reply;
    }
    ++end;
    const std::size_t left = static_cast<std::size_t>(std::count(reply.begin() + static_cast<std::ptrdiff_t>(end),
                                                                 reply.end(), '\n')) +
                             (reply.back() != '\n' ? 1u : 0u);
    reply.resize(end);
    reply += "(reply cut: " + std::to_string(left) + " more lines)";
    return reply;
}
}
