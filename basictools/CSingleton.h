#pragma once

#include <atomic>
#include <mutex>

// Process-wide object created on first use and shared by every plug-in instance of the
// process. Each instantiation has its own flag and mutex, so creating one singleton never
// waits on another.
template <typename T>
class CSingleton
{
public:
    virtual ~CSingleton() = default;

    static T* GetInstance()
    {
        if (!sCreated.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> lock(sMutex);
            if (!sCreated.load(std::memory_order_relaxed))
            {
                sInstance.store(new T(), std::memory_order_release);
                sCreated.store(true, std::memory_order_release);
            }
        }
        return sInstance.load(std::memory_order_acquire);
    }

    static void DestroyInstance()
    {
        if (sCreated.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> lock(sMutex);
            if (sCreated.load(std::memory_order_relaxed))
            {
                T* instance = sInstance.exchange(nullptr, std::memory_order_acq_rel);
                delete instance;
                sCreated.store(false, std::memory_order_release);
            }
        }
    }

protected:
    CSingleton() = default;

private:
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static inline std::atomic<T*> sInstance{nullptr};
    static inline std::atomic<bool> sCreated{false};
    static inline std::mutex sMutex;
};

// A singleton whose users hold references: created by the first Acquire, destroyed by the
// last Release.
template <typename T>
class CRefCountedSingleton
{
public:
    virtual ~CRefCountedSingleton() = default;

    static T* Acquire()
    {
        std::lock_guard<std::mutex> lock(sMutex);
        if (sCount++ == 0)
            sInstance = new T();
        return sInstance;
    }

    static void Release()
    {
        std::lock_guard<std::mutex> lock(sMutex);
        if (sCount > 0 && --sCount == 0)
        {
            delete sInstance;
            sInstance = nullptr;
        }
    }

    static T* Peek()
    {
        std::lock_guard<std::mutex> lock(sMutex);
        return sInstance;
    }

protected:
    CRefCountedSingleton() = default;

private:
    CRefCountedSingleton(const CRefCountedSingleton&) = delete;
    CRefCountedSingleton& operator=(const CRefCountedSingleton&) = delete;

    static inline T* sInstance = nullptr;
    static inline int sCount = 0;
    static inline std::mutex sMutex;
};
