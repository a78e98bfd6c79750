#pragma once

#include "vezivarozedora/src/Accessibility/ISpeechVoice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::Accessibility
{
// A voice of the espeak-ng library (English). The library is one per process: its start and
// every call go through one lock, and each voice selects its own output before it speaks.
// Either it plays on the sound device, asynchronously (a new text cuts off the one being
// spoken), or it renders each text in full into a WAV file (16-bit mono) before Speak returns.
class EspeakVoice : public ISpeechVoice
{
public:
    // Null when the library or the sound device cannot start.
    static std::unique_ptr<EspeakVoice> CreateForSoundDevice();
    // Null when the library cannot start. The file is replaced by each text.
    static std::unique_ptr<EspeakVoice> CreateForWavFile(const std::string& path);
    ~EspeakVoice() override;

    void Speak(const std::string& text) override;

    int GetSampleRate() const { return mSampleRate; }
    // Whether the last text reached its WAV file.
    bool LastWriteSucceeded() const { return mLastWriteSucceeded; }

private:
    EspeakVoice(bool toDevice, std::string wavPath, int sampleRate);
    static int Collect(short* samples, int count, void* events);
    bool WriteWav(const std::vector<int16_t>& samples) const;

    bool mToDevice;
    std::string mWavPath;
    int mSampleRate;
    bool mLastWriteSucceeded = false;
};
}
