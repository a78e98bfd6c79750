#pragma once

#include "wrapperlib/src/ipc/IMessageServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora::IPC
{
class UnixSocketSession;

// The message server over a local AF_UNIX SOCK_SEQPACKET socket: one packet per message. The
// socket lives in the user's private SocketFolder; every client is checked to run as the same
// user (SO_PEERCRED) and closed at once otherwise. One thread polls the listening socket, the
// clients and an eventfd that wakes it for stop, injected messages and notifications.
class UnixSocketServer : public IMessageServer
{
public:
    static constexpr std::size_t kMaxSessions = 64;
    static constexpr int kMaxQueuedNotifications = 256;
    static constexpr int kPollMilliseconds = 50;
    // Names tried after the first: name + "-2" up to name + "-<kMaxInstances>".
    static constexpr int kMaxInstances = 64;
    // A client silent this long is closed, so idle connections never hold every slot.
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{60000};

    explicit UnixSocketServer(std::string name);
    ~UnixSocketServer() override;

    bool Start(MessageCallback callback) override;
    bool IsRunning() const override;
    bool Stop() override;
    void SendNotification(const std::weak_ptr<Session>& session, const std::string& text) override;
    bool HasPendingNotifications() const override;
    bool IsAcceptingClients() const override;
    std::size_t GetClientCount() const override;
    void InjectMessage(const std::string& source, const std::string& text) override;
    std::string GetAddress() const override;
    std::string GetStartError() const override;
    void SetIdleTimeout(std::chrono::milliseconds timeout) { mIdleTimeoutMs.store(timeout.count()); }

private:
    // Binds the first free name in the folder; a stale socket of ours is replaced, a live one
    // (another instance) is left alone.
    bool OpenListeningSocket(std::string& error);
    void Run();
    void Wake();
    void AcceptClients();
    // One packet from the client; false when the session must close.
    bool ReadMessage(UnixSocketSession& session);
    void FlushNotifications();
    void DeliverInjectedMessages();
    std::vector<std::shared_ptr<UnixSocketSession>> SessionsSnapshot() const;
    void RemoveSession(const std::shared_ptr<UnixSocketSession>& session);
    void CloseIdleSessions(std::chrono::steady_clock::time_point now);
    void CloseAll();

    MessageCallback mCallback;
    int mListenFd = -1;
    // Written from any thread to wake the server; closed only under its mutex.
    std::mutex mWakeMutex;
    int mWakeFd = -1;
    mutable std::mutex mAddressMutex;
    std::string mSocketPath;
    std::string mStartError;
    // The socket's identity, so that Stop unlinks only what it bound.
    uint64_t mSocketDevice = 0;
    uint64_t mSocketInode = 0;

    mutable std::mutex mSessionsMutex;
    std::vector<std::shared_ptr<UnixSocketSession>> mSessions;

    mutable std::mutex mNotificationsMutex;
    std::list<std::pair<std::weak_ptr<UnixSocketSession>, std::string>> mNotifications;

    mutable std::mutex mInjectedMutex;
    std::deque<std::pair<std::string, std::string>> mInjected;

    // Start and Stop from the owner's thread; the flags from any.
    mutable std::mutex mLifeMutex;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mThreadRunning{false};
    uint64_t mSessionCounter = 0;
    std::atomic<int64_t> mIdleTimeoutMs{kDefaultIdleTimeout.count()};
    std::vector<char> mReadBuffer;
};
}
