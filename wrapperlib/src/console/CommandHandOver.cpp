#include "wrapperlib/src/console/CommandHandOver.h"

#include "vezivarozedora/src/MessageThread.h"

namespace Velmora::WrapperLib
{
CommandHandOver::CommandHandOver() : mState(std::make_shared<State>())
{
}

CommandHandOver::~CommandHandOver()
{
    Close();
}

std::optional<std::string> CommandHandOver::Run(std::function<std::string()> job)
{
    if (VeziVarozedOra::MessageThread::IsMessageThread())
        return job();

    const std::shared_ptr<State> state = mState;
    const auto result = std::make_shared<Result>();
    {
        std::lock_guard<std::mutex> lock(state->mMutex);
        if (state->mClosed)
            return std::nullopt;
        ++state->mWaiting;
    }
    // The message could run after this object is gone: it holds only the shared state.
    VeziVarozedOra::MessageThread::Post([state, result, job = std::move(job)] {
        {
            std::lock_guard<std::mutex> lock(state->mMutex);
            if (state->mClosed)
                return;
            ++state->mRunning;
            result->mStarted = true;
        }
        std::string text;
        try
        {
            text = job();
        }
        catch (const std::exception& e)
        {
            text = std::string("Error: ") + e.what();
        }
        catch (...)
        {
            text = "Error: unknown error";
        }
        {
            std::lock_guard<std::mutex> lock(state->mMutex);
            --state->mRunning;
            result->mDone = true;
            result->mText = std::move(text);
        }
        state->mChanged.notify_all();
    });

    std::unique_lock<std::mutex> lock(state->mMutex);
    // A job already running is waited for: it may use what the caller lent it.
    state->mChanged.wait(lock, [&] { return result->mDone || (state->mClosed && !result->mStarted); });
    --state->mWaiting;
    if (!result->mDone)
        return std::nullopt;
    return std::move(result->mText);
}

void CommandHandOver::Close()
{
    std::unique_lock<std::mutex> lock(mState->mMutex);
    mState->mClosed = true;
    mState->mChanged.notify_all();
    // A job running now uses what the owner is about to destroy. On the message thread none
    // can be running (jobs run there, one at a time).
    if (!VeziVarozedOra::MessageThread::IsMessageThread())
        mState->mChanged.wait(lock, [&] { return mState->mRunning == 0; });
}

std::size_t CommandHandOver::GetWaitingCount() const
{
    std::lock_guard<std::mutex> lock(mState->mMutex);
    return mState->mWaiting;
}
}
