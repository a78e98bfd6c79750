/*
 * Keeps listeners in a fixed array where a removal leaves a null, so the count marks the end of
 * the used places and can exceed the number of listeners.
 */
#include "engine/src/global/CGlobalValue.h"

#include "engine/src/global/IGlobalValueListener.h"

namespace Velmora::Processor
{
CGlobalValue::CGlobalValue(std::int32_t id, float value) noexcept : mValue(value), mId(id)
{
}

bool CGlobalValue::AddListener(IGlobalValueListener* listener) noexcept
{
    if (listener == nullptr)
        return false;
    // The whole list is searched for a duplicate before a gap is filled, because the listener may
    // already stand behind that gap.
    for (int i = 0; i < mListenerCount; ++i)
        if (mListeners[i] == listener)
            return false;
    // Reuse a place left by a removal before growing the list.
    for (int i = 0; i < mListenerCount; ++i)
    {
        if (mListeners[i] == nullptr)
        {
            mListeners[i] = listener;
            return true;
        }
    }
    if (mListenerCount >= mCapacity)
        return false;
    mListeners[mListenerCount++] = listener;
    return true;
}

void CGlobalValue::RemoveListener(IGlobalValueListener* listener) noexcept
{
    for (int i = 0; i < mListenerCount; ++i)
        if (mListeners[i] == listener)
            mListeners[i] = nullptr;
}

void CGlobalValue::NotifyListeners() noexcept
{
    // Places emptied by a removal are still within the count and must be skipped.
    for (int i = 0; i < mListenerCount; ++i)
        if (mListeners[i] != nullptr)
            mListeners[i]->OnGlobalValueChanged(mId);
}
}
