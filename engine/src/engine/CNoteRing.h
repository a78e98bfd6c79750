#pragma once

#include <cstdint>

namespace Velmora::Processor
{
// Note events waiting for the next block, in order of arrival. An entry is a key and a velocity:
// a positive key is a note on, -key the note off of that key, -1 all notes off.
//
// The ring holds 63 events between two blocks. When it is full a note on is dropped (the newest
// event goes), but a note off is never lost: it is kept aside, one flag per key (an all notes off
// as one flag), and delivered after the ring's entries. Everything kept aside arrived after
// everything in the ring, and every note on that arrived meanwhile was dropped, so the order of
// what is delivered is the order of arrival.
class CNoteRing
{
public:
    static constexpr int kSize = 64;
    static constexpr int kCapacity = kSize - 1;
    static constexpr int kAllNotesOff = -1;
    static constexpr int kKeys = 128;
    // Keys the engine plays; others are refused before anything is stored or indexed.
    static constexpr int kLowestKey = 21;
    static constexpr int kHighestKey = 127;
    static constexpr bool ValidKey(int key) noexcept { return key >= kLowestKey && key <= kHighestKey; }

    CNoteRing() noexcept { Clear(); }

    // Empties the ring and the kept note offs; every entry becomes {-1, 0}.
    void Clear() noexcept;

    // Keys outside 21-127 are refused (false). A note on also returns false when the ring is full
    // and it is dropped.
    bool PushNoteOn(int key, int velocity) noexcept;
    // Never dropped once the key is valid.
    bool PushNoteOff(int key, int velocity) noexcept;
    void PushAllNotesOff() noexcept;

    // Waiting events (ring entries plus kept note offs).
    int Pending() const noexcept;

    // Hands every waiting event to handler(key, velocity) in order and empties the ring.
    template <typename Handler>
    void Drain(Handler&& handler) noexcept(noexcept(handler(0, 0)))
    {
        while (mRead != mWrite)
        {
            const Entry e = mEntries[mRead];
            mRead = (mRead + 1) % kSize;
            handler(e.mNote, e.mVelocity);
        }
        if (mKeptOffCount == 0 && !mKeptAllOff)
            return;
        for (int key = kLowestKey; key <= kHighestKey; ++key)
        {
            if (mKeptOff[key])
            {
                mKeptOff[key] = false;
                handler(-key, 0);
            }
        }
        mKeptOffCount = 0;
        if (mKeptAllOff)
        {
            mKeptAllOff = false;
            handler(kAllNotesOff, 0);
        }
    }

private:
    struct Entry
    {
        std::int32_t mNote;
        std::int32_t mVelocity;
    };

    bool Full() const noexcept { return (mWrite + 1) % kSize == mRead; }
    void Write(int note, int velocity) noexcept;

    Entry mEntries[kSize];
    int mWrite = 0;
    int mRead = 0;
    bool mKeptOff[kKeys] = {};
    int mKeptOffCount = 0;
    bool mKeptAllOff = false;
};
}
