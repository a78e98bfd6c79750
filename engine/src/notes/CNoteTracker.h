#pragma once

#include <cstdint>

namespace Velmora::Processor
{
class CPerformanceState;

// Tracks the keys of one key range and decides which of its voices play them.
//
// The tracker owns a list of voices. In the polyphonic play modes each key takes one voice of the
// list (rotating, or the first free one); in the monophonic modes every voice of the list plays
// the same key, chosen by low-, high- or last-note priority. Unison is a monophonic mode with
// several voices in the list. When a key is released while more keys are down than voices play,
// the voices of the released key move to a waiting key without a new attack.
//
// Keys are stamped with an age when pressed, so "most recent" can be found for last-note
// priority. Everything here runs on the engine's thread, between or at the start of blocks.
class CNoteTracker
{
public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kKeys = 128;
    static constexpr int kAgeWrap = 128;

    // Play modes.
    static constexpr int kRotating = 0;
    static constexpr int kFirstFree = 1;
    static constexpr int kLowNote = 3;
    static constexpr int kHighNote = 4;
    static constexpr int kLastNote = 5;

    // Portamento modes.
    static constexpr int kPortamentoOff = 0;
    static constexpr int kPortamentoAlways = 1;
    static constexpr int kPortamentoOverlapping = 2;

    // Semitones per block at 44.1 kHz for a glide time t in ms: kGlideSemitones / t.
    static constexpr float kGlideSemitones = 12.7f;

    // Empty list, play mode 0, every key up, no glide.
    void Init(CPerformanceState* performance) noexcept;

    void NoteOn(int key, int velocity) noexcept;
    // Key -1 releases every key and closes every gate of the list.
    void NoteOff(int key) noexcept;

    // Appends a voice; a full list prints a warning on the standard output and stays unchanged.
    void AddVoice(int voice) noexcept;
    // Removes a voice (with its entry) if present; later entries move down one place.
    void RemoveVoice(int voice) noexcept;

    void SetPlayMode(int mode) noexcept { mPlayMode = mode; }
    void SetLegato(bool on) noexcept { mLegato = on ? 1 : 0; }
    void SetPortamentoMode(int mode) noexcept { mPortamentoMode = mode; }
    // Glide time in ms: the step per block is kGlideSemitones / t, or 1.0 (no glide) for t <= 0.
    void SetPortamentoTime(float milliseconds) noexcept;

    // Portamento mode of a switch position: below 1/3 off, below 2/3 always, else overlapping.
    static int PortamentoModeFor(float value) noexcept;

    // Moves the list's pitches one block towards their keys and sends them to the voices.
    // rateFactor scales the glide step so a glide lasts the same time at every sample rate.
    void Glide(float rateFactor) noexcept;

    int VoiceCount() const noexcept { return mVoiceCount; }
    int Voice(int entry) const noexcept { return mVoices[entry]; }
    float EntryPitch(int entry) const noexcept { return mEntryPitch[entry]; }
    int EntryNote(int entry) const noexcept { return mEntryNote[entry]; }
    int RotationPosition() const noexcept { return mRotation; }
    int PlayMode() const noexcept { return mPlayMode; }
    int HeldNotes() const noexcept { return mHeldNotes; }
    int AgeCounter() const noexcept { return mAgeCounter; }
    int KeysDown() const noexcept { return mKeysDown; }
    int KeyAge(int key) const noexcept { return mKeyAge[key]; }
    bool IsKeyDown(int key) const noexcept { return key >= 0 && key < kKeys && mKeyAge[key] >= 0; }
    float GlideStep() const noexcept { return mGlideStep; }
    int PortamentoMode() const noexcept { return mPortamentoMode; }
    bool Legato() const noexcept { return mLegato != 0; }
    bool GlideActive() const noexcept { return mGlideActive != 0; }

private:
    bool IsEntryNote(int key) const noexcept;
    int ReplacementKey() const noexcept;
    void StampKey(int key) noexcept;
    void StartVoice(int entry, int key, int velocity, bool gate) noexcept;

    std::int32_t mVoiceCount = 0;
    std::int32_t mRotation = 0;
    std::int32_t mVoices[kMaxVoices] = {};
    float mEntryPitch[kMaxVoices] = {};
    std::int32_t mEntryNote[kMaxVoices] = {}; // key played (> 0), -key once released, 0 before the first
    std::int32_t mPlayMode = 0;
    std::int32_t mHeldNotes = 0;
    std::int32_t mAgeCounter = 0;
    std::int32_t mKeysDown = 0;
    std::int32_t mKeyAge[kKeys] = {};
    std::int32_t mGlideActive = 0;
    float mGlideStep = 1.0f;
    std::int32_t mPortamentoMode = 0;
    std::int32_t mLegato = 0;
    CPerformanceState* mPerformance = nullptr;
};
}
