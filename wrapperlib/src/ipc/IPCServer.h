/*
 * Each call goes unchanged to the owned server, so results, exceptions and threading rules are
 * those of that implementation.
 */
#pragma once

#include "wrapperlib/src/ipc/IMessageServer.h"

#include <memory>
#include <string>

namespace Velmora::IPC
{
// The message server of the system: forwards to the platform's implementation, which it owns
// and stops before destroying it.
class IPCServer : public IMessageServer
{
public:
    explicit IPCServer(const std::string& name);
    ~IPCServer() override;

    bool Start(MessageCallback callback) override { return mImpl->Start(std::move(callback)); }
    bool IsRunning() const override { return mImpl->IsRunning(); }
    bool Stop() override { return mImpl->Stop(); }
    void SendNotification(const std::weak_ptr<Session>& session, const std::string& text) override
    {
        // A full queue surfaces here as std::length_error, since nothing on the way catches it.
        mImpl->SendNotification(session, text);
    }
    bool HasPendingNotifications() const override { return mImpl->HasPendingNotifications(); }
    bool IsAcceptingClients() const override { return mImpl->IsAcceptingClients(); }
    std::size_t GetClientCount() const override { return mImpl->GetClientCount(); }
    void InjectMessage(const std::string& source, const std::string& text) override
    {
        mImpl->InjectMessage(source, text);
    }
    std::string GetAddress() const override { return mImpl->GetAddress(); }
    std::string GetStartError() const override { return mImpl->GetStartError(); }

private:
    // Held through the interface, so this header does not need the Unix socket type. Set in the
    // constructor and never reset, which is why the forwards use it without a null check.
    std::unique_ptr<IMessageServer> mImpl;
};
}
