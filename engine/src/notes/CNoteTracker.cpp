/*
 * Turns key presses and releases into pitch and gate calls on the performance state, for the
 * voices of one list. NoteOn stamps the key and picks one entry, or all of them in the monophonic
 * modes; NoteOff hands the voices to a key still held or closes their gates. Voice, pitch and key
 * of an entry share one index in three arrays. Glide, meant to run once per block, moves each
 * entry's pitch towards its key. Init has to run first, as it sets the performance pointer and
 * marks the keys as up.
 */
#include "engine/src/notes/CNoteTracker.h"

#include "engine/src/notes/CPerformanceState.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Velmora::Processor
{
void CNoteTracker::Init(CPerformanceState* performance) noexcept
{
    mPerformance = performance;
    mVoiceCount = 0;
    mRotation = 0;
    std::fill(std::begin(mVoices), std::end(mVoices), 0);
    std::fill(std::begin(mEntryPitch), std::end(mEntryPitch), 0.0f);
    std::fill(std::begin(mEntryNote), std::end(mEntryNote), 0);
    mPlayMode = kRotating;
    mHeldNotes = 0;
    mAgeCounter = 0;
    mKeysDown = 0;
    // A key that is up needs -1, because 0 is a valid stamp and would make NoteOn ignore the key
    // as already down.
    std::fill(std::begin(mKeyAge), std::end(mKeyAge), -1);
    mGlideActive = 0;
    mGlideStep = 1.0f;
    mPortamentoMode = kPortamentoOff;
    mLegato = 0;
}

void CNoteTracker::AddVoice(int voice) noexcept
{
    if (mVoiceCount >= kMaxVoices)
    {
        std::fputs("Couldn't affect voice. Not enough space\n", stdout);
        return;
    }
    mVoices[mVoiceCount] = voice;
    mEntryPitch[mVoiceCount] = 0.0f;
    mEntryNote[mVoiceCount] = 0;
    ++mVoiceCount;
}

void CNoteTracker::RemoveVoice(int voice) noexcept
{
    for (int i = 0; i < mVoiceCount; ++i)
    {
        if (mVoices[i] != voice)
            continue;
        for (int j = i; j + 1 < mVoiceCount; ++j)
        {
            mVoices[j] = mVoices[j + 1];
            mEntryPitch[j] = mEntryPitch[j + 1];
            mEntryNote[j] = mEntryNote[j + 1];
        }
        mVoiceCount = std::max(0, mVoiceCount - 1);
        // Keeps the rotation on the same voice: at position 3, removing entry 1 gives 2. If its
        // own entry goes, the number stays and the modulo in NoteOn brings it back into range.
        if (i < mRotation)
            mRotation = std::max(0, mRotation - 1);
        return;
    }
}

void CNoteTracker::SetPortamentoTime(float milliseconds) noexcept
{
    // A time of 100 ms gives 0.127 semitones per block. Glide reads exactly 1.0 as a jump straight
    // to the key.
    mGlideStep = milliseconds > 0.0f ? kGlideSemitones / milliseconds : 1.0f;
}

int CNoteTracker::PortamentoModeFor(float value) noexcept
{
    // Compared as double: the floats nearest to 1/3 and 2/3 lie just above the double values, so
    // those positions give always and overlapping.
    const double x = value;
    if (x < 1.0 / 3.0)
        return kPortamentoOff;
    if (x < 2.0 / 3.0)
        return kPortamentoAlways;
    return kPortamentoOverlapping;
}

// Stamps a newly pressed key. When the counter passes its limit, the stamps of the keys still
// down are renumbered 0, 1, 2 ... in their order, so the most recent key keeps the largest stamp.
void CNoteTracker::StampKey(int key) noexcept
{
    mKeyAge[key] = mAgeCounter++;
    if (mAgeCounter <= kAgeWrap)
        return;
    // Stamps are unique and at most kAgeWrap: index the keys by stamp, then renumber in order.
    std::int8_t byAge[kAgeWrap + 1];
    // Keys reach 127, so they fit in eight bits with -1 left to mark an unused stamp.
    std::fill(std::begin(byAge), std::end(byAge), static_cast<std::int8_t>(-1));
    for (int k = 0; k < kKeys; ++k)
        if (mKeyAge[k] >= 0 && mKeyAge[k] <= kAgeWrap)
            byAge[mKeyAge[k]] = static_cast<std::int8_t>(k);
    // Keys stamped 5 and 128 come out as 0 and 1, with the counter at 2.
    mAgeCounter = 0;
    for (std::int8_t k : byAge)
        if (k >= 0)
            mKeyAge[k] = mAgeCounter++;
}

bool CNoteTracker::IsEntryNote(int key) const noexcept
{
    // After key 60 is released its entry holds -60, so it no longer matches 60 here.
    for (int i = 0; i < mVoiceCount; ++i)
        if (mEntryNote[i] == key)
            return true;
    return false;
}

// A key that is down and played by no entry: the highest for high-note priority, the most recent
// for first-free and last-note priority, the lowest otherwise.
int CNoteTracker::ReplacementKey() const noexcept
{
    if (mPlayMode == kHighNote)
    {
        for (int k = kKeys - 1; k >= 0; --k)
            if (mKeyAge[k] >= 0 && !IsEntryNote(k))
                return k;
        return kKeys - 1;
    }
    if (mPlayMode == kFirstFree || mPlayMode == kLastNote)
    {
        int best = 0;
        int bestAge = -1;
        for (int k = 0; k < kKeys; ++k)
        {
            // Keys that are up hold -1, the starting value of bestAge, so the strict comparison
            // skips them too.
            if (mKeyAge[k] > bestAge && !IsEntryNote(k))
            {
                best = k;
                bestAge = mKeyAge[k];
            }
        }
        return best;
    }
    for (int k = 0; k < kKeys; ++k)
        if (mKeyAge[k] >= 0 && !IsEntryNote(k))
            return k;
    return 0;
}

// With gate false the voice changes pitch and velocity without a new attack, which is how NoteOn
// plays legato.
void CNoteTracker::StartVoice(int entry, int key, int velocity, bool gate) noexcept
{
    const int voice = mVoices[entry];
    if (gate)
        mPerformance->OpenGate(voice);
    mPerformance->SetVoicePitch(static_cast<float>(key), velocity, voice);
}

void CNoteTracker::NoteOn(int key, int velocity) noexcept
{
    // A key already down is ignored, so a repeated press neither restamps it nor counts it twice
    // in mKeysDown.
    if (key < 0 || key >= kKeys || mKeyAge[key] >= 0 || mVoiceCount == 0)
        return;
    ++mKeysDown;
    StampKey(key);

    if (mPlayMode == kRotating || mPlayMode == kFirstFree)
    {
        int entry = -1;
        if (mPlayMode == kRotating)
        {
            // Begins one place after the last entry used and reaches that entry last: at position
            // 2 of 4 the order is 3, 0, 1, 2.
            for (int i = 1; i <= mVoiceCount && entry < 0; ++i)
            {
                const int candidate = (mRotation + i) % mVoiceCount;
                if (!mPerformance->GateValue(mVoices[candidate]))
                    entry = candidate;
            }
            // A takeover leaves mHeldNotes alone although mKeysDown has grown; that gap later
            // tells NoteOff that a key is waiting for a voice.
            if (entry >= 0)
                ++mHeldNotes;
            else
                entry = (mRotation + 1) % mVoiceCount; // every voice busy: take the next one over
        }
        else
        {
            for (int i = 0; i < mVoiceCount && entry < 0; ++i)
                if (!mPerformance->GateValue(mVoices[i]))
                    entry = i;
            if (entry >= 0)
                ++mHeldNotes;
            else
                entry = mVoiceCount - 1;
        }
        mRotation = entry;
        mEntryNote[entry] = key;
        StartVoice(entry, key, velocity, true);
        return;
    }

    // Monophonic: every entry plays the chosen key.
    const bool first = mHeldNotes == 0;
    if (first)
        mHeldNotes = 1;
    if (!first && mPlayMode != kLastNote)
    {
        // A key turned away here stays stamped as down. With low-note priority and 60 playing, 64
        // is not played, but takes over when 60 is released.
        int bound = mEntryNote[0];
        for (int i = 1; i < mVoiceCount; ++i)
            bound = std::max(bound, mEntryNote[i]);
        // Low-note priority plays only keys below the one playing, high-note only keys above.
        if (mPlayMode == kLowNote ? key >= bound : key <= bound)
            return;
    }
    for (int i = 0; i < mVoiceCount; ++i)
    {
        mEntryNote[i] = key;
        StartVoice(i, key, velocity, mLegato == 0 || first);
        // The first key of a phrase starts at its own pitch; keys that overlap it glide from the
        // pitch before.
        if (mPortamentoMode == kPortamentoOverlapping && first)
            mEntryPitch[i] = static_cast<float>(key);
    }
    mRotation = 0;
}

void CNoteTracker::NoteOff(int key) noexcept
{
    if (key == -1)
    {
        for (int i = 0; i < mVoiceCount; ++i)
            mPerformance->CloseGate(mVoices[i]);
        std::fill(std::begin(mKeyAge), std::end(mKeyAge), -1);
        mAgeCounter = 0;
        mKeysDown = 0;
        mHeldNotes = 0;
        return;
    }
    if (key < 0 || key >= kKeys || mKeyAge[key] < 0)
        return;
    mKeyAge[key] = -1;
    // Taken before the decrement, since the released key still counts: 3 keys down on 2 voices
    // gives 2 < 3 and a handover.
    const int downBefore = mKeysDown;
    mKeysDown = std::max(0, mKeysDown - 1);

    if (mHeldNotes < downBefore)
    {
        // More keys are down than voices play: hand the released key's voices to a waiting key,
        // keeping their gates open.
        const int replacement = ReplacementKey();
        for (int i = 0; i < mVoiceCount; ++i)
        {
            // If the released key was itself waiting, no entry matches and the voices play on
            // unchanged.
            if (mEntryNote[i] != key)
                continue;
            // Velocity 0 makes SetVoicePitch keep the velocity the voice already has.
            mPerformance->SetVoicePitch(static_cast<float>(replacement), 0, mVoices[i]);
            mEntryNote[i] = replacement;
        }
        return;
    }

    mHeldNotes = std::max(0, mHeldNotes - 1);
    for (int i = 0; i < mVoiceCount; ++i)
    {
        if (mEntryNote[i] != key)
            continue;
        mPerformance->CloseGate(mVoices[i]);
        // The negated key marks the entry as released, so Glide no longer moves its pitch.
        mEntryNote[i] = -key;
    }
}

void CNoteTracker::Glide(float rateFactor) noexcept
{
    mGlideActive = mPortamentoMode != kPortamentoOff ? 1 : 0;
    if (mGlideActive == 0 || mGlideStep == 1.0f)
    {
        for (int i = 0; i < mVoiceCount; ++i)
        {
            // The entry pitch follows the key even without a glide, so one switched on later
            // starts from the note last played.
            const float note = static_cast<float>(mEntryNote[i]);
            if (mEntryNote[i] > 0 && note != mEntryPitch[i])
            {
                mEntryPitch[i] = note;
                mPerformance->SetVoicePitch(note, 0, mVoices[i]);
            }
        }
        return;
    }

    const float step = mGlideStep * rateFactor;
    for (int i = 0; i < mVoiceCount; ++i)
    {
        if (mEntryNote[i] > 0)
        {
            const float note = static_cast<float>(mEntryNote[i]);
            float& pitch = mEntryPitch[i];
            // The clamp ends the glide on the key: from 60.0 towards 60.1 a step of 0.127 gives
            // 60.1.
            if (pitch < note)
                pitch = std::min(pitch + step, note);
            else if (pitch > note)
                pitch = std::max(pitch - step, note);
        }
        // Sent even when the pitch has not moved, because NoteOn has already sent the plain key
        // number and the gliding pitch must replace it.
        mPerformance->SetVoicePitch(mEntryPitch[i], 0, mVoices[i]);
    }
}
}
