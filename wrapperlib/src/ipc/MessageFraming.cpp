/*
 * Splits a text packet into header fields and a payload offset, and builds such packets. The
 * reader moves one cursor over the text, taking the piece up to each delimiter, and never scans
 * the payload, so that may hold colons and newlines. The writers escape nothing: a newline inside
 * a name would end the first line early.
 */
#include "wrapperlib/src/ipc/MessageFraming.h"

#include "wrapperlib/src/ipc/IMessageServer.h"

namespace Velmora::IPC
{
namespace
{
// The text up to the next delimiter from pos, moving pos behind it; false when none follows.
bool ReadUpTo(std::string_view text, std::size_t& pos, char delimiter, std::string_view& piece)
{
    const std::size_t end = text.find(delimiter, pos);
    if (end == std::string_view::npos)
        return false;
    piece = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}
}

bool MessageFraming::ReadMessageHeader(std::string_view message, Header& header)
{
    // Reset first and filled only at the end, so a failed read leaves the defaults, never a
    // half-filled header.
    header = Header{};
    std::size_t pos = 0;
    std::string_view line;
    if (!ReadUpTo(message, pos, '\n', line))
        return false;
    // Seven characters keep substr(7) in range; "source:" alone gives an empty name.
    if (line.size() < 7 || line.substr(0, 6) != kSourceKey)
        return false;
    const std::string sourceName(line.substr(7));

    std::string_view key;
    if (!ReadUpTo(message, pos, ':', key))
        return false;
    bool replyWanted = false;
    if (key == kReplyKey)
    {
        std::string_view value;
        if (!ReadUpTo(message, pos, '\n', value))
            return false;
        if (value == kReplyWanted)
            replyWanted = true;
        else if (value != kReplyNotWanted)
            return false;
        if (!ReadUpTo(message, pos, ':', key))
            return false;
    }
    bool notification = false;
    if (key == kNotificationKey)
        notification = true;
    else if (key != kMessageKey)
        return false;

    header.mSourceName = sourceName;
    header.mReplyWanted = replyWanted;
    header.mNotification = notification;
    // For "source:a\nmessage:hi" the second line starts at 9 and its colon is at 16, so the offset
    // is 17 and the payload "hi".
    header.mPayloadOffset = pos;
    return true;
}

std::string MessageFraming::JoinPayloadLines(std::string_view payload)
{
    std::string text;
    std::size_t pos = 0;
    while (pos < payload.size())
    {
        std::size_t end = payload.find('\n', pos);
        if (end == std::string_view::npos)
            end = payload.size();
        // Tests the text so far, not the line number, so leading empty lines add no separator:
        // "\n\na\n\nb\n" becomes "a\n\nb".
        if (!text.empty())
            text += '\n';
        text.append(payload.substr(pos, end - pos));
        pos = end + 1;
    }
    return text;
}

std::string MessageFraming::FormatReply(const std::string& serverName, std::string_view text)
{
    std::string message = std::string(kSourceKey) + ":" + serverName + "\n" + kMessageKey + ":";
    message.append(text);
    return message;
}

std::string MessageFraming::FormatNotification(const std::string& serverName, std::string_view text)
{
    std::string message = std::string(kSourceKey) + ":" + serverName + "\n" + kNotificationKey + ":";
    message.append(text);
    return message;
}

std::string MessageFraming::FormatRequest(const std::string& sourceName, std::string_view text, bool replyWanted)
{
    std::string message = std::string(kSourceKey) + ":" + sourceName + "\n";
    // Without this line the reader takes the reply as not wanted, so "reply:0" need not be
    // written.
    if (replyWanted)
        message += std::string(kReplyKey) + ":" + kReplyWanted + "\n";
    message += std::string(kMessageKey) + ":";
    message.append(text);
    return message;
}
}
