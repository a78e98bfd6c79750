#include "wrapperlib/src/ipc/UnixSocketSession.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/ipc/MessageFraming.h"

#include <cstring>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace Velmora::IPC
{
UnixSocketSession::UnixSocketSession(uint64_t id, std::string serverName, int fd)
    : mId(id), mServerName(std::move(serverName)), mFd(fd)
{
}

UnixSocketSession::~UnixSocketSession()
{
    Close();
}

bool UnixSocketSession::Reply(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mReplyWanted || !IsConnected())
        return false;
    mReplyWanted = false;
    mOutgoing.push_back(MessageFraming::FormatReply(mServerName, text));
    mHasReplied = true;
    return true;
}

std::string UnixSocketSession::GetSourceName() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mClientName;
}

void UnixSocketSession::BeginRequest(const std::string& sourceName, bool replyWanted)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mClientName = sourceName;
    mReplyWanted = replyWanted;
}

void UnixSocketSession::EndRequest()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReplyWanted = false;
}

bool UnixSocketSession::FlushOutgoing()
{
    std::lock_guard<std::mutex> lock(mMutex);
    while (!mOutgoing.empty() && mFd >= 0)
    {
        const std::string& message = mOutgoing.front();
        // One packet per message: the socket takes it whole or not at all.
        const ssize_t sent = send(mFd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (sent != static_cast<ssize_t>(message.size()))
        {
            // The connection goes: say why, or the client only sees it close.
            const int code = sent < 0 ? errno : 0;
            CLog::GetInstance()->Log("external", CLog::kWarning, "Message server: a message of ", message.size(),
                                     " bytes could not be sent to client ", mId, ": ",
                                     code != 0 ? std::strerror(code) : "short send");
            return false;
        }
        mOutgoing.pop_front();
    }
    return true;
}

bool UnixSocketSession::HasOutgoing() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return !mOutgoing.empty();
}

bool UnixSocketSession::IsIdle() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mHasReplied && mOutgoing.empty() && IsConnected();
}

void UnixSocketSession::QueueNotification(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOutgoing.push_back(MessageFraming::FormatNotification(mServerName, text));
}

void UnixSocketSession::Close()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mConnected.store(false, std::memory_order_release);
    mOutgoing.clear();
    if (mFd >= 0)
    {
        close(mFd);
        mFd = -1;
    }
}
}
