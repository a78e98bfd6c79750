#pragma once

#include <cstdint>

namespace Velmora::Processor
{
class IGlobalValueListener;

// A value shared by several objects, with an id and a fixed list of listeners that are told
// when it changes. Listeners are added and removed off the audio thread; telling them never
// allocates.
class CGlobalValue
{
public:
    static constexpr int kCapacity = 8;

    CGlobalValue(std::int32_t id, float value) noexcept;
    virtual ~CGlobalValue() = default;
    CGlobalValue(const CGlobalValue&) = delete;
    CGlobalValue& operator=(const CGlobalValue&) = delete;

    // False when the list is full or the listener is null or already listed.
    bool AddListener(IGlobalValueListener* listener) noexcept;
    // Leaves the place empty, so the others keep their places.
    void RemoveListener(IGlobalValueListener* listener) noexcept;

    float Value() const noexcept { return mValue; }
    std::int32_t Id() const noexcept { return mId; }
    int ListenerCount() const noexcept { return mListenerCount; }

protected:
    // Every listed listener, first to last, receives the id.
    void NotifyListeners() noexcept;

    IGlobalValueListener* mSlots[kCapacity] = {};
    IGlobalValueListener** mListeners = mSlots;
    std::int32_t mCapacity = kCapacity;
    std::int32_t mListenerCount = 0;
    float mValue = 0.0f;
    std::int32_t mId = 0;
};
}
