#include "aaxmantle/src/COwnerCallQueue.h"

COwnerCallQueue::COwnerCallQueue() : mMainThread(std::this_thread::get_id()) {}

void COwnerCallQueue::Call(std::function<void()> call)
{
    if (!call)
        return;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // A call made while Apply runs (from inside an applied call) goes behind the rest.
        if (!OnMainThread() || mApplying || !mWaiting.empty())
        {
            mWaiting.push_back(std::move(call));
            return;
        }
    }
    call();
}

void COwnerCallQueue::Apply()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mApplying)
            return; // from inside an applied call: the running Apply goes on
        mApplying = true;
    }
    // A call that throws ends this Apply, not the next ones.
    struct Done
    {
        COwnerCallQueue& mQueue;
        ~Done()
        {
            std::lock_guard<std::mutex> lock(mQueue.mLock);
            mQueue.mApplying = false;
        }
    } done{*this};
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            batch.clear();
            batch.swap(mWaiting);
            if (batch.empty())
                return;
        }
        // Made without the lock: the plug-in's thread may post meanwhile, and a call may post.
        for (auto& call : batch)
            call();
    }
}

void COwnerCallQueue::Clear()
{
    std::lock_guard<std::mutex> lock(mLock);
    mWaiting.clear();
}
