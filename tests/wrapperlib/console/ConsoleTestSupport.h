#pragma once

// The console suite's helpers: a private runtime folder for the sockets of each test, and a
// message server whose callback records what it was given and echoes requests that want a reply.

#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "wrapperlib/src/ipc/IMessageServer.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace SolvaneTest
{
// XDG_RUNTIME_DIR pointed at a fresh folder for the scope.
class ScopedRuntimeDir
{
public:
    ScopedRuntimeDir() : mEnv("XDG_RUNTIME_DIR", mDir.Path().string()) {}
    const std::filesystem::path& Path() const { return mDir.Path(); }
    std::filesystem::path ConsoleFolder() const { return mDir.Path() / "velmora"; }

private:
    TempDir mDir;
    ScopedEnv mEnv;
};

struct Delivery
{
    std::string mSource;
    std::string mText;
    bool mReplyWanted = false;
    int64_t mSessionId = 0;
};

// The callback's side: every delivery in order; a request wanting a reply gets "echo:" + text.
class RecordingCallback
{
public:
    Velmora::IPC::IMessageServer::MessageCallback Callback()
    {
        return [this](const std::shared_ptr<Velmora::IPC::IMessageServer::Session>& session, const std::string& text,
                      bool replyWanted) {
            if (replyWanted)
                session->Reply("echo:" + text);
            std::lock_guard<std::mutex> lock(mMutex);
            mDeliveries.push_back({session->GetSourceName(), text, replyWanted, session->GetId()});
            mLastSession = session;
            mChanged.notify_all();
        };
    }
    std::vector<Delivery> Deliveries()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mDeliveries;
    }
    // Waits (2 s at most) for the count of deliveries.
    bool WaitForCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(2), [&] { return mDeliveries.size() >= count; });
    }
    std::weak_ptr<Velmora::IPC::IMessageServer::Session> LastSession()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastSession;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Delivery> mDeliveries;
    std::weak_ptr<Velmora::IPC::IMessageServer::Session> mLastSession;
};
}
