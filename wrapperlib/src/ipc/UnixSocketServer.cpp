/*
 * Serves local clients over a Unix packet socket with one worker thread. Start opens the listening
 * socket and an eventfd and launches Run, which polls both together with the client sockets, reads
 * requests and calls the callback. Other threads do not send to clients themselves: they put
 * notifications and injected messages into locked queues and wake the poll, and the worker handles
 * them. Stop sets a flag, wakes and joins the worker, and only then releases the descriptors.
 */
#include "wrapperlib/src/ipc/UnixSocketServer.h"

#include "wrapperlib/src/ipc/MessageFraming.h"
#include "wrapperlib/src/ipc/SocketFolder.h"
#include "wrapperlib/src/ipc/UnixSocketSession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Velmora::IPC
{
namespace
{
// Closes the descriptor at scope end unless released.
struct FdGuard
{
    // May be negative, so the result of open or socket can be wrapped before it is checked.
    int mFd;
    ~FdGuard()
    {
        if (mFd >= 0)
            close(mFd);
    }
    // Passes ownership to the caller; the -1 left behind makes the destructor do nothing.
    int Release() { return std::exchange(mFd, -1); }
};

// The path must have passed FitsSocketAddress, as the copy, which includes the ending null, is not
// bounded here.
sockaddr_un MakeAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}
}

UnixSocketServer::UnixSocketServer(std::string name) : IMessageServer(std::move(name))
{
    // One packet at most the limit, plus one byte to tell a longer one apart.
    mReadBuffer.resize(MessageFraming::kMaxMessageSize + 1);
}

UnixSocketServer::~UnixSocketServer()
{
    Stop();
}

// Tries "name", "name-2" and so on up to kMaxInstances and keeps the first name it can bind. A
// taken name moves the search on; other failures end it with an error text. Members are set only
// on success, so a failed attempt leaves nothing for CloseAll to release.
bool UnixSocketServer::OpenListeningSocket(std::string& error)
{
    const std::string folder = SocketFolder::Find(true, error);
    if (folder.empty())
        return false;

    // Instances starting at once take names one after the other.
    const std::string lockPath = folder + "/.lock";
    // The lock lasts until the guard closes the descriptor on return. It covers the gap between
    // the liveness test and listen, in which a second starter could take a freshly bound socket
    // for a stale one and unlink it. If the lock file cannot be opened, the search goes on without
    // it.
    FdGuard lockFd{open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (lockFd.mFd >= 0)
        flock(lockFd.mFd, LOCK_EX);

    for (int index = 1; index <= kMaxInstances; ++index)
    {
        const std::string path = SocketFolder::SocketPath(folder, GetName(), index);
        if (!SocketFolder::FitsSocketAddress(path))
        {
            error = "socket path too long: " + path;
            return false;
        }
        struct stat existing{};
        if (lstat(path.c_str(), &existing) == 0)
        {
            // Another instance's live socket, or something that is not a socket of ours: taken.
            if (!S_ISSOCK(existing.st_mode) || existing.st_uid != geteuid() || SocketFolder::IsLive(path))
                continue;
            // A stale socket of ours (its server died): replaced.
            if (unlink(path.c_str()) != 0)
                continue;
        }

        // SOCK_SEQPACKET keeps message borders, so one recv yields one message. SOCK_NONBLOCK lets
        // AcceptClients loop until no connection is waiting.
        FdGuard fd{socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
        if (fd.mFd < 0)
        {
            error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        const sockaddr_un address = MakeAddress(path);
        // The socket is made private from its first moment; the folder is private as well.
        const mode_t oldMask = umask(077);
        const int bound = bind(fd.mFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        // Saved at once, since later calls may change errno.
        const int bindError = errno;
        // The mask belongs to the whole process, so it is put back right after bind, whether that
        // worked or not.
        umask(oldMask);
        if (bound != 0)
        {
            if (bindError == EADDRINUSE)
                continue;
            error = "bind " + path + ": " + std::strerror(bindError);
            return false;
        }
        struct stat info{};
        if (chmod(path.c_str(), 0600) != 0 || listen(fd.mFd, 16) != 0 || lstat(path.c_str(), &info) != 0)
        {
            error = "listen " + path + ": " + std::strerror(errno);
            // bind has already created the file, and closing the descriptor would not remove it.
            unlink(path.c_str());
            return false;
        }
        mListenFd = fd.Release();
        // Device and inode identify this very file, so CloseAll can tell it from a later one under
        // the same path.
        mSocketDevice = info.st_dev;
        mSocketInode = info.st_ino;
        std::lock_guard<std::mutex> lock(mAddressMutex);
        mSocketPath = path;
        return true;
    }
    error = "no free socket name for " + GetName() + " in " + folder;
    return false;
}

// Everything the worker reads is set before the thread is created, so it needs no lock for the
// callback, the session counter or the descriptors. mLifeMutex keeps Start and Stop from
// overlapping. When the server already runs, the new callback is ignored.
bool UnixSocketServer::Start(MessageCallback callback)
{
    std::lock_guard<std::mutex> life(mLifeMutex);
    if (IsRunning())
        return true;
    // A finished thread that was not joined is still joinable, and assigning a new one over it
    // would call std::terminate.
    if (mThread.joinable())
        mThread.join();

    std::string error;
    const auto failed = [this](const std::string& why) {
        std::lock_guard<std::mutex> lock(mAddressMutex);
        mStartError = why;
        return false;
    };
    if (!OpenListeningSocket(error))
        return failed(error.empty() ? std::string("the socket could not be opened") : error);
    int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Read before the mutex is taken, which might change errno.
    const int wakeError = errno;
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mWakeFd = wakeFd;
    }
    if (wakeFd < 0)
    {
        // The socket is already bound and listening here, so its file must go as well.
        CloseAll();
        return failed(std::string("eventfd: ") + std::strerror(wakeError));
    }
    {
        std::lock_guard<std::mutex> lock(mAddressMutex);
        mStartError.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        mSessions.clear();
    }
    mCallback = std::move(callback);
    mSessionCounter = 0;
    mStop.store(false);
    // Set here and not by the worker, so IsRunning is true as soon as Start returns.
    mThreadRunning.store(true);
    mThread = std::thread([this] { Run(); });
    mStarted.store(true);
    return true;
}

std::string UnixSocketServer::GetStartError() const
{
    std::lock_guard<std::mutex> lock(mAddressMutex);
    return mStartError;
}

bool UnixSocketServer::IsRunning() const
{
    // Pairs with the release store at the end of Run: whoever reads false also sees what the
    // worker did before.
    return mThreadRunning.load(std::memory_order_acquire);
}

// Must not be called from the message callback, which runs on the very thread that is joined here.
// Calling it on a stopped server is harmless and returns false.
bool UnixSocketServer::Stop()
{
    std::lock_guard<std::mutex> life(mLifeMutex);
    // Set before Wake, so the woken loop finds the flag.
    mStop.store(true, std::memory_order_release);
    if (mThread.joinable())
    {
        Wake();
        mThread.join();
    }
    CloseAll();
    return mStarted.exchange(false);
}

// Runs only while no worker exists, because Run uses the listening and wake descriptors without a
// lock. Each part copes with being closed or empty already, so it can be called repeatedly.
// Notifications and injected messages still queued are discarded.
void UnixSocketServer::CloseAll()
{
    {
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        for (const auto& session : mSessions)
            session->Close();
        mSessions.clear();
    }
    if (mListenFd >= 0)
    {
        close(mListenFd);
        mListenFd = -1;
        std::lock_guard<std::mutex> lock(mAddressMutex);
        // Only the socket this server bound: a later instance may have replaced it.
        struct stat info{};
        if (!mSocketPath.empty() && lstat(mSocketPath.c_str(), &info) == 0 && info.st_dev == mSocketDevice &&
            info.st_ino == mSocketInode)
            unlink(mSocketPath.c_str());
        mSocketPath.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        if (mWakeFd >= 0)
            close(mWakeFd);
        mWakeFd = -1;
    }
    {
        std::lock_guard<std::mutex> lock(mNotificationsMutex);
        mNotifications.clear();
    }
    std::lock_guard<std::mutex> lock(mInjectedMutex);
    mInjected.clear();
}

void UnixSocketServer::Wake()
{
    // Held across the write, so CloseAll cannot close the descriptor in between and let its number
    // pass to another file.
    std::lock_guard<std::mutex> lock(mWakeMutex);
    if (mWakeFd < 0)
        return;
    // An eventfd takes an 8-byte number and adds it to its counter, so several wakes before the
    // next poll merge into one.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(mWakeFd, &one, sizeof(one));
}

// Drops the text silently when the server is stopped or the session is gone, disconnected or of
// another type, such as a DummySession.
void UnixSocketServer::SendNotification(const std::weak_ptr<Session>& session, const std::string& text)
{
    if (!IsRunning())
        return;
    auto ours = std::dynamic_pointer_cast<UnixSocketSession>(session.lock());
    if (!ours || !ours->IsConnected())
        return;
    {
        std::lock_guard<std::mutex> lock(mNotificationsMutex);
        // Test and increment happen under the queue's mutex, so senders racing each other cannot
        // pass the limit together. FlushNotifications counts down under the same mutex.
        if (ours->mQueuedNotifications.load() >= kMaxQueuedNotifications)
            throw std::length_error("list too long");
        ++ours->mQueuedNotifications;
        mNotifications.emplace_back(ours, text);
    }
    Wake();
}

bool UnixSocketServer::HasPendingNotifications() const
{
    std::lock_guard<std::mutex> lock(mNotificationsMutex);
    return !mNotifications.empty();
}

bool UnixSocketServer::IsAcceptingClients() const
{
    // Describes this moment only; AcceptClients makes the binding test against kMaxSessions.
    return IsRunning() && GetClientCount() < kMaxSessions;
}

std::size_t UnixSocketServer::GetClientCount() const
{
    std::lock_guard<std::mutex> lock(mSessionsMutex);
    return mSessions.size();
}

void UnixSocketServer::InjectMessage(const std::string& source, const std::string& text)
{
    if (!IsRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(mInjectedMutex);
        // The text reaches the callback as it stands, without header parsing or JoinPayloadLines.
        mInjected.emplace_back(source, text);
    }
    Wake();
}

std::string UnixSocketServer::GetAddress() const
{
    std::lock_guard<std::mutex> lock(mAddressMutex);
    return mSocketPath;
}

// The copy lets callers loop without the mutex, so callbacks can ask for the client count and
// RemoveSession can change the list meanwhile. The shared pointers keep the sessions alive during
// the loop.
std::vector<std::shared_ptr<UnixSocketSession>> UnixSocketServer::SessionsSnapshot() const
{
    std::lock_guard<std::mutex> lock(mSessionsMutex);
    return mSessions;
}

void UnixSocketServer::RemoveSession(const std::shared_ptr<UnixSocketSession>& session)
{
    // Closed explicitly, since a callback may have kept a shared pointer and erasing alone would
    // not end the session.
    session->Close();
    std::lock_guard<std::mutex> lock(mSessionsMutex);
    mSessions.erase(std::remove(mSessions.begin(), mSessions.end(), session), mSessions.end());
}

void UnixSocketServer::CloseIdleSessions(std::chrono::steady_clock::time_point now)
{
    const std::chrono::milliseconds timeout{mIdleTimeoutMs.load()};
    for (const auto& session : SessionsSnapshot())
        if (now - session->GetLastActivity() >= timeout)
            RemoveSession(session);
}

// Each round hands out queued notifications and injected messages, polls, accepts clients and then
// serves the polled sessions. The stop flag is tested between these steps, so a stop takes effect
// after the current one, and a callback in progress always finishes first.
void UnixSocketServer::Run()
{
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<UnixSocketSession>> polled;
    while (!mStop.load(std::memory_order_acquire))
    {
        FlushNotifications();
        DeliverInjectedMessages();
        if (mStop.load(std::memory_order_acquire))
            break;

        // Fixes the index layout for this round: wake descriptor at 0, listening socket at 1,
        // polled[i] at i + 2, so the third session is at fds[4]. Clients accepted below are not in
        // the list and wait for the next round.
        polled = SessionsSnapshot();
        fds.clear();
        fds.push_back({mWakeFd, POLLIN, 0});
        fds.push_back({mListenFd, POLLIN, 0});
        for (const auto& session : polled)
        {
            // A client that does not read its answers is not read from either.
            const short events = session->HasOutgoing() ? POLLOUT : POLLIN;
            fds.push_back({session->GetFd(), events, 0});
        }
        // Timeout or error. The bounded wait makes the idle check run even without any traffic.
        if (poll(fds.data(), fds.size(), kPollMilliseconds) <= 0)
        {
            CloseIdleSessions(std::chrono::steady_clock::now());
            continue;
        }
        if (mStop.load(std::memory_order_acquire))
            break;

        if ((fds[0].revents & POLLIN) != 0)
        {
            uint64_t count = 0;
            // Resets the counter to zero; otherwise the descriptor would stay readable and each
            // poll would return at once.
            [[maybe_unused]] const ssize_t got = read(mWakeFd, &count, sizeof(count));
        }
        if ((fds[1].revents & POLLIN) != 0)
            AcceptClients();
        for (std::size_t i = 0; i < polled.size(); ++i)
        {
            const auto& session = polled[i];
            const short revents = fds[i + 2].revents;
            bool keep = session->IsConnected();
            // Input goes before hang-up: a client that sends and closes at once raises both flags,
            // and its message is still read.
            if (keep && (revents & POLLIN) != 0)
            {
                keep = ReadMessage(*session);
                // Marked after the callback returns, so a slow callback does not count as the
                // client's idle time.
                session->MarkActive(std::chrono::steady_clock::now());
            }
            else if (keep && (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                keep = false;
            if (keep && session->HasOutgoing())
            {
                // Tried in the same round as the request, so an answer need not wait for another
                // poll to report POLLOUT.
                keep = session->FlushOutgoing();
                // Delivered answers count as activity; a client that reads none of them does not.
                if (keep && !session->HasOutgoing())
                    session->MarkActive(std::chrono::steady_clock::now());
            }
            if (!keep)
                RemoveSession(session);
        }
        CloseIdleSessions(std::chrono::steady_clock::now());
        if (mStop.load(std::memory_order_acquire))
            break;
    }
    // Notifications queued before the stop are handed to idle sessions one last time before these
    // are closed.
    FlushNotifications();
    {
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        for (const auto& session : mSessions)
            session->Close();
        mSessions.clear();
    }
    // Comes last, so IsRunning stays true until the worker is done with the sessions.
    mThreadRunning.store(false, std::memory_order_release);
}

void UnixSocketServer::AcceptClients()
{
    // Takes all waiting connections; the non-blocking accept fails once there are none left, which
    // ends the loop.
    for (;;)
    {
        const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Only clients running as this user; anyone else is closed before a byte is read.
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof(peer) ||
            peer.uid != geteuid())
        {
            close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(mSessionsMutex);
        if (mSessions.size() >= kMaxSessions)
        {
            // Over the limit the client is connected and then closed at once, so it sees an ended
            // connection and does not hang in the backlog.
            close(fd);
            continue;
        }
        // Ids start at 1 after each Start, so they never meet the -1 of a DummySession.
        mSessions.push_back(std::make_shared<UnixSocketSession>(++mSessionCounter, GetName(), fd));
    }
}

// Reads and handles one packet; the result tells Run whether to keep the session. A malformed
// header, an ended connection or a throwing callback costs the client its connection, while an
// oversized message does not.
bool UnixSocketServer::ReadMessage(UnixSocketSession& session)
{
    // MSG_TRUNC: the packet's whole length even when the buffer takes less of it.
    const ssize_t length = recv(session.GetFd(), mReadBuffer.data(), mReadBuffer.size(), MSG_TRUNC);
    // These errors only mean that nothing could be read just now, so the session stays.
    if (length < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // End of the connection, or an empty message.
    if (length == 0)
        return false;

    // The length may exceed the buffer: a 70000-byte packet gives length 70000 but size 65537. Its
    // header can still be parsed, so the refusal below can be sent. A packet of exactly 65536
    // bytes is accepted.
    const std::size_t size = std::min(static_cast<std::size_t>(length), mReadBuffer.size());
    const std::string_view message(mReadBuffer.data(), size);
    MessageFraming::Header header;
    if (!MessageFraming::ReadMessageHeader(message, header))
        return false;

    // Paired with EndRequest on both returns below, the one after an exception included.
    session.BeginRequest(header.mSourceName, header.mReplyWanted);
    if (static_cast<std::size_t>(length) > MessageFraming::kMaxMessageSize)
    {
        // Dropped; the client learns why when it waits for an answer.
        session.Reply(MessageFraming::kTooLongError);
    }
    else if (mCallback)
    {
        const std::string text = MessageFraming::JoinPayloadLines(message.substr(header.mPayloadOffset));
        try
        {
            // Passes shared ownership, so the callback can keep the session, or a weak pointer to
            // it, for later notifications.
            mCallback(session.shared_from_this(), text, header.mReplyWanted);
        }
        catch (...)
        {
            // An exception leaving the thread function would end the process, so it stops here and
            // false makes Run remove the session.
            session.EndRequest();
            return false;
        }
    }
    session.EndRequest();
    return true;
}

// Goes through the queue in order under its mutex. Entries of a session that is not idle stay for
// a later round, and those of a vanished or disconnected session are dropped undelivered.
void UnixSocketServer::FlushNotifications()
{
    std::lock_guard<std::mutex> lock(mNotificationsMutex);
    for (auto it = mNotifications.begin(); it != mNotifications.end();)
    {
        auto session = it->first.lock();
        bool drop = session == nullptr || !session->IsConnected();
        if (!drop && session->IsIdle())
        {
            session->QueueNotification(it->second);
            drop = true;
        }
        if (!drop)
        {
            ++it;
            continue;
        }
        // Gives back the place that SendNotification counted; a destroyed session has no counter
        // left to correct.
        if (session)
            --session->mQueuedNotifications;
        it = mNotifications.erase(it);
    }
}

void UnixSocketServer::DeliverInjectedMessages()
{
    std::deque<std::pair<std::string, std::string>> injected;
    {
        std::lock_guard<std::mutex> lock(mInjectedMutex);
        // Taking the whole batch lets callbacks run without the mutex, so one may call
        // InjectMessage itself without locking it twice; that message waits for the next round.
        injected.swap(mInjected);
    }
    for (auto& [source, text] : injected)
    {
        if (!mCallback)
            continue;
        try
        {
            // An exception costs only this message; the rest of the batch is still delivered.
            mCallback(std::make_shared<DummySession>(source), text, false);
        }
        catch (...)
        {
        }
    }
}
}
