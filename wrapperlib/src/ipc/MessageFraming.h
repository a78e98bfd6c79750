#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Velmora::IPC
{
// The text framing of messages between clients and the message server. No I/O: the server,
// the command-line client and the fuzzer share it.
class MessageFraming
{
public:
    static constexpr std::size_t kMaxMessageSize = 65536;
    static constexpr const char* kTooLongError = "Error: message too long (limit 65536 bytes).";

    struct Header
    {
        std::string mSourceName;
        bool mReplyWanted = false;
        bool mNotification = false;
        // Where the payload begins: just behind the ":" of the last key.
        std::size_t mPayloadOffset = 0;
    };

    // The first line is at least 7 characters and begins with "source" (its 7th character is
    // skipped whatever it is); an optional "reply" line of "1" or "0"; then "message" or "notif"
    // up to a ":". False for anything else.
    static bool ReadMessageHeader(std::string_view message, Header& header);
    // The payload's lines joined with "\n": leading empty lines and one final newline dropped,
    // inner empty lines kept.
    static std::string JoinPayloadLines(std::string_view payload);

    static std::string FormatReply(const std::string& serverName, std::string_view text);
    static std::string FormatNotification(const std::string& serverName, std::string_view text);
    static std::string FormatRequest(const std::string& sourceName, std::string_view text, bool replyWanted);
};
}
