/*
 * Holds one blocking connection to a local server and exchanges whole packets over it. Connect
 * sets the descriptor and Disconnect puts it back to -1, the value the other methods test before
 * touching the socket. Replies carry no request number, so Request matches them by order alone:
 * the first packet that is not a notification is the answer.
 */
#include "wrapperlib/src/ipc/UnixSocketClient.h"

#include "wrapperlib/src/ipc/MessageFraming.h"
#include "wrapperlib/src/ipc/SocketFolder.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Velmora::IPC
{
UnixSocketClient::~UnixSocketClient()
{
    Disconnect();
}

bool UnixSocketClient::Connect(const std::string& path, std::string& error)
{
    Disconnect();
    // Checked first, because the copy into sun_path below has no bound of its own.
    if (!SocketFolder::FitsSocketAddress(path))
    {
        error = "socket path too long: " + path;
        return false;
    }
    mFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (mFd < 0)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        error = path + ": " + std::strerror(errno);
        Disconnect();
        return false;
    }
    return true;
}

bool UnixSocketClient::IsClosedByPeer() const
{
    if (mFd < 0)
        return true;
    pollfd fd{mFd, POLLIN, 0};
    // A zero timeout only asks for the present state; nothing pending means the connection still
    // stands.
    if (poll(&fd, 1, 0) <= 0)
        return false;
    if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return true;
    // Readable: a waiting packet, or the end of the connection.
    char byte = 0;
    // Peeking leaves a waiting packet in place for ReceiveRaw.
    return recv(mFd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void UnixSocketClient::Disconnect()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
}

bool UnixSocketClient::SendRaw(const std::string& packet)
{
    if (mFd < 0)
        return false;
    // MSG_NOSIGNAL turns a closed connection into an error result; otherwise SIGPIPE could end the
    // process.
    return send(mFd, packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());
}

std::optional<std::string> UnixSocketClient::ReceiveRaw(int timeoutMs)
{
    if (mFd < 0)
        return std::nullopt;
    pollfd fd{mFd, POLLIN, 0};
    int ready = 0;
    do
        ready = poll(&fd, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return std::nullopt;
    // The packet's size first, then the packet whole.
    char probe = 0;
    // MSG_TRUNC reports the full length although one byte is taken, and MSG_PEEK keeps the packet
    // queued: a 300-byte packet gives 300, and the second recv reads it into a buffer of that
    // size.
    const ssize_t size = recv(mFd, &probe, 1, MSG_PEEK | MSG_TRUNC);
    if (size <= 0)
        return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    const ssize_t got = recv(mFd, buffer.data(), buffer.size(), 0);
    if (got != size)
        return std::nullopt;
    return std::string(buffer.data(), buffer.size());
}

std::optional<std::string> UnixSocketClient::Request(const std::string& source, const std::string& text,
                                                     int timeoutMs)
{
    if (!SendRaw(MessageFraming::FormatRequest(source, text, true)))
        return std::nullopt;
    for (;;)
    {
        // The timeout applies to each packet, so skipped notifications can make the whole call
        // last longer.
        std::optional<std::string> packet = ReceiveRaw(timeoutMs);
        if (!packet)
            return std::nullopt;
        MessageFraming::Header header;
        if (!MessageFraming::ReadMessageHeader(*packet, header))
            return std::nullopt;
        if (!header.mNotification)
            return packet->substr(header.mPayloadOffset);
    }
}
}
