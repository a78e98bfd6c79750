#pragma once

#include "wrapperlib/src/ipc/IMessageServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora::IPC
{
// One connected client of a UnixSocketServer. The server's thread does all of its I/O; Reply
// only queues the answer, which the server writes once the callback has returned.
class UnixSocketSession : public IMessageServer::Session, public std::enable_shared_from_this<UnixSocketSession>
{
public:
    UnixSocketSession(uint64_t id, std::string serverName, int fd);
    ~UnixSocketSession() override;
    UnixSocketSession(const UnixSocketSession&) = delete;
    UnixSocketSession& operator=(const UnixSocketSession&) = delete;

    bool Reply(const std::string& text) override;
    bool IsConnected() const override { return mConnected.load(std::memory_order_acquire); }
    std::string GetSourceName() const override;
    int64_t GetId() const override { return static_cast<int64_t>(mId); }

    // ---- server thread ----
    int GetFd() const { return mFd; }
    // A request arrived: its client name and whether it wants the one reply.
    void BeginRequest(const std::string& sourceName, bool replyWanted);
    // The callback returned: a reply not given by now is never given.
    void EndRequest();
    // Sends what is queued while the socket takes it; false on an error (the caller closes).
    bool FlushOutgoing();
    bool HasOutgoing() const;
    // Between requests, after at least one reply: notifications may go out now.
    bool IsIdle() const;
    void QueueNotification(const std::string& text);
    void Close();
    // The last packet read from or written to the client.
    void MarkActive(std::chrono::steady_clock::time_point now) { mLastActivity = now; }
    std::chrono::steady_clock::time_point GetLastActivity() const { return mLastActivity; }

    // Notifications queued at the server for this session (any thread).
    std::atomic<int> mQueuedNotifications{0};

private:
    const uint64_t mId;
    const std::string mServerName;
    int mFd = -1;
    std::atomic<bool> mConnected{true};
    std::chrono::steady_clock::time_point mLastActivity = std::chrono::steady_clock::now();

    mutable std::mutex mMutex;
    std::string mClientName;
    bool mReplyWanted = false;
    bool mHasReplied = false;
    std::deque<std::string> mOutgoing;
};
}
