#include "engine/src/engine/CNoteRing.h"

namespace Velmora::Processor
{
void CNoteRing::Clear() noexcept
{
    for (Entry& e : mEntries)
        e = Entry{kAllNotesOff, 0};
    mWrite = 0;
    mRead = 0;
    for (bool& k : mKeptOff)
        k = false;
    mKeptOffCount = 0;
    mKeptAllOff = false;
}

void CNoteRing::Write(int note, int velocity) noexcept
{
    mEntries[mWrite] = Entry{note, velocity};
    mWrite = (mWrite + 1) % kSize;
}

bool CNoteRing::PushNoteOn(int key, int velocity) noexcept
{
    if (!ValidKey(key) || Full())
        return false;
    Write(key, velocity);
    return true;
}

bool CNoteRing::PushNoteOff(int key, int velocity) noexcept
{
    if (!ValidKey(key))
        return false;
    if (!Full())
    {
        Write(-key, velocity);
        return true;
    }
    if (!mKeptOff[key])
    {
        mKeptOff[key] = true;
        ++mKeptOffCount;
    }
    return true;
}

void CNoteRing::PushAllNotesOff() noexcept
{
    if (!Full())
        Write(kAllNotesOff, 0);
    else
        mKeptAllOff = true;
}

int CNoteRing::Pending() const noexcept
{
    return (mWrite - mRead + kSize) % kSize + mKeptOffCount + (mKeptAllOff ? 1 : 0);
}
}
