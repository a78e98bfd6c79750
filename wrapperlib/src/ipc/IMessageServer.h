#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velmora::IPC
{
// Keys of the message framing: "source:NAME\n[reply:1|0\n]message:PAYLOAD" from a client,
// "source:NAME\nmessage:TEXT" (or "notif:TEXT") from the server.
inline constexpr const char* kSourceKey = "source";
inline constexpr const char* kReplyKey = "reply";
inline constexpr const char* kReplyWanted = "1";
inline constexpr const char* kReplyNotWanted = "0";
inline constexpr const char* kMessageKey = "message";
inline constexpr const char* kNotificationKey = "notif";

// A local message server: clients send text messages with a small header, the server hands each
// to one callback with the conversation (session) it came from, and sends replies and
// notifications back.
class IMessageServer
{
public:
    // One client conversation.
    class Session
    {
    public:
        virtual ~Session() = default;
        // Only from the message callback, before it returns; false when no reply is wanted (or
        // one was given already).
        virtual bool Reply(const std::string& text) = 0;
        virtual bool IsConnected() const = 0;
        virtual std::string GetSourceName() const = 0;
        virtual int64_t GetId() const = 0;
    };

    // Stands for an injected message: nobody to answer.
    class DummySession : public Session
    {
    public:
        explicit DummySession(std::string sourceName) : mSourceName(std::move(sourceName)) {}
        bool Reply(const std::string&) override { return false; }
        bool IsConnected() const override { return false; }
        std::string GetSourceName() const override { return mSourceName; }
        int64_t GetId() const override { return -1; }

    private:
        std::string mSourceName;
    };

    // (session, message text, reply wanted); runs on the server's thread.
    using MessageCallback = std::function<void(const std::shared_ptr<Session>&, const std::string&, bool)>;

    explicit IMessageServer(std::string name) : mName(std::move(name)) {}
    virtual ~IMessageServer() = default;
    IMessageServer(const IMessageServer&) = delete;
    IMessageServer& operator=(const IMessageServer&) = delete;

    // True at once when running; else true once clients can connect, false when the server
    // could not be set up.
    virtual bool Start(MessageCallback callback) = 0;
    virtual bool IsRunning() const = 0;
    // Waits for the server's thread; the previous started state.
    virtual bool Stop() = 0;
    // Queued for the server's thread, which sends it once the session is between requests.
    // Throws std::length_error("list too long") when the session's queue is full.
    virtual void SendNotification(const std::weak_ptr<Session>& session, const std::string& text) = 0;
    virtual bool HasPendingNotifications() const = 0;
    virtual bool IsAcceptingClients() const = 0;
    virtual std::size_t GetClientCount() const = 0;
    // Delivered on the server's thread as if a client named source had sent text, no reply wanted.
    virtual void InjectMessage(const std::string& source, const std::string& text) = 0;
    // Where clients connect (empty while stopped).
    virtual std::string GetAddress() const = 0;
    // Why the last Start failed, for the log; empty after one that succeeded.
    virtual std::string GetStartError() const { return {}; }

    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};
}
