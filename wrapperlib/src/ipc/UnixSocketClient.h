#pragma once

#include <optional>
#include <string>

namespace Velmora::IPC
{
// A client of a UnixSocketServer: one connection, requests sent in turn, each answer read as one
// packet. Blocking; for tools and tests.
class UnixSocketClient
{
public:
    UnixSocketClient() = default;
    ~UnixSocketClient();
    UnixSocketClient(const UnixSocketClient&) = delete;
    UnixSocketClient& operator=(const UnixSocketClient&) = delete;

    // False with an error text when nothing listens there.
    bool Connect(const std::string& path, std::string& error);
    bool IsConnected() const { return mFd >= 0; }
    // The server has closed the connection (it closes clients silent for long): nothing sent
    // now would arrive.
    bool IsClosedByPeer() const;
    void Disconnect();
    // One packet, as it stands (framing is the caller's); false when the connection is gone.
    bool SendRaw(const std::string& packet);
    // The next packet; nullopt when the server closed the connection (or timeoutMs passed, when
    // not negative).
    std::optional<std::string> ReceiveRaw(int timeoutMs = -1);

    // A command with "reply:1"; the payload of the reply (notifications before it are skipped),
    // nullopt when the connection was closed or refused.
    std::optional<std::string> Request(const std::string& source, const std::string& text, int timeoutMs = -1);

private:
    int mFd = -1;
};
}
