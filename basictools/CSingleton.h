#pragma once

#include <atomic>
#include <cstdint>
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

// A process-wide object whose lifetime follows its holders: the first Ref creates it through
// CSingleton<T>::GetInstance, the last Ref destroys it.
template <typename T>
class CRefCountedSingleton : public CSingleton<T>
{
public:
    class Ref
    {
    public:
        Ref()
        {
            std::lock_guard<std::mutex> lock(sCountMutex);
            if (sCount == 0)
                CSingleton<T>::GetInstance();
            ++sCount;
        }
        Ref(const Ref&) : Ref() {}
        Ref& operator=(const Ref&) = default;
        virtual ~Ref()
        {
            std::lock_guard<std::mutex> lock(sCountMutex);
            if (sCount-- == 1)
                CSingleton<T>::DestroyInstance();
        }
    };

protected:
    CRefCountedSingleton() = default;

private:
    static inline int64_t sCount = 0;
    static inline std::mutex sCountMutex;
};
