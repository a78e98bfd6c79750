#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Velmora::WrapperLib
{
// Runs a job on the message thread for a waiting thread, and can be closed: Close wakes every
// waiter without a result, and a job that reaches the message thread after it does not run.
// The owner closes it before whatever the jobs touch goes away.
class CommandHandOver
{
public:
    CommandHandOver();
    ~CommandHandOver();
    CommandHandOver(const CommandHandOver&) = delete;
    CommandHandOver& operator=(const CommandHandOver&) = delete;

    // The job's result once it has run on the message thread; nullopt when closed first.
    std::optional<std::string> Run(std::function<std::string()> job);
    // After it, no job starts; a job running on the message thread is waited for (unless
    // closing from that thread).
    void Close();
    // Callers waiting in Run now.
    std::size_t GetWaitingCount() const;

private:
    struct State
    {
        mutable std::mutex mMutex;
        std::condition_variable mChanged;
        bool mClosed = false;
        int mRunning = 0;
        std::size_t mWaiting = 0;
    };
    struct Result
    {
        bool mStarted = false;
        bool mDone = false;
        std::string mText;
    };

    std::shared_ptr<State> mState;
};
}
