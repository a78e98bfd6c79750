#include "vezivarozedora/src/Accessibility/EspeakVoice.h"

#include "basictools/CLog.h"

#include <espeak-ng/espeak_ng.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace Velmora::VeziVarozedOra::Accessibility
{
namespace
{
std::mutex gLibraryMutex;
bool gStarted = false;
bool gStartFailed = false;
// The output the library was last set to: 0 none, else an espeak_ng_OUTPUT_MODE.
int gOutputMode = 0;

// Starts the library once per process; call with the lock held.
bool StartLibrary()
{
    if (gStarted || gStartFailed)
        return gStarted;
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status == ENS_OK)
    {
        gOutputMode = ENOUTPUT_MODE_SYNCHRONOUS;
        status = espeak_ng_SetVoiceByName("en");
    }
    espeak_ng_ClearErrorContext(&context);
    if (status != ENS_OK)
    {
        char message[256] = {};
        espeak_ng_GetStatusCodeMessage(status, message, sizeof(message));
        CLog::GetInstance()->Log("accessibility", CLog::kError, "Speech unavailable: ", message);
        gStartFailed = true;
        return false;
    }
    gStarted = true;
    return true;
}

bool SelectOutput(int mode)
{
    if (gOutputMode == mode)
        return true;
    const espeak_ng_STATUS status =
        espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(mode), 0, nullptr);
    gOutputMode = status == ENS_OK ? mode : 0;
    return status == ENS_OK;
}

void PutLittleEndian(std::vector<char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}
}

std::unique_ptr<EspeakVoice> EspeakVoice::CreateForSoundDevice()
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (!StartLibrary() || !SelectOutput(ENOUTPUT_MODE_SPEAK_AUDIO))
        return nullptr;
    return std::unique_ptr<EspeakVoice>(new EspeakVoice(true, {}, espeak_ng_GetSampleRate()));
}

std::unique_ptr<EspeakVoice> EspeakVoice::CreateForWavFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (!StartLibrary())
        return nullptr;
    return std::unique_ptr<EspeakVoice>(new EspeakVoice(false, path, espeak_ng_GetSampleRate()));
}

EspeakVoice::EspeakVoice(bool toDevice, std::string wavPath, int sampleRate)
    : mToDevice(toDevice), mWavPath(std::move(wavPath)), mSampleRate(sampleRate)
{
}

EspeakVoice::~EspeakVoice()
{
    if (!mToDevice)
        return;
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (gOutputMode == ENOUTPUT_MODE_SPEAK_AUDIO)
        espeak_ng_Cancel();
}

int EspeakVoice::Collect(short* samples, int count, void* events)
{
    auto* event = static_cast<espeak_EVENT*>(events);
    auto* buffer = event != nullptr ? static_cast<std::vector<int16_t>*>(event->user_data) : nullptr;
    if (buffer != nullptr && samples != nullptr && count > 0)
        buffer->insert(buffer->end(), samples, samples + count);
    return 0;
}

void EspeakVoice::Speak(const std::string& text)
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (mToDevice)
    {
        if (!SelectOutput(ENOUTPUT_MODE_SPEAK_AUDIO))
            return;
        espeak_ng_Cancel();
        espeak_SetSynthCallback(nullptr);
        // Plain text only: markup in a preset name is read out, never obeyed.
        espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        return;
    }
    mLastWriteSucceeded = false;
    if (!SelectOutput(ENOUTPUT_MODE_SYNCHRONOUS))
        return;
    std::vector<int16_t> samples;
    espeak_SetSynthCallback([](short* wav, int count, espeak_EVENT* events) { return Collect(wav, count, events); });
    const espeak_ng_STATUS status = espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                         espeakCHARS_UTF8, nullptr, &samples);
    espeak_SetSynthCallback(nullptr);
    if (status != ENS_OK)
        return;
    mLastWriteSucceeded = WriteWav(samples);
}

bool EspeakVoice::WriteWav(const std::vector<int16_t>& samples) const
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, 1, 2); // mono
    PutLittleEndian(bytes, static_cast<uint32_t>(mSampleRate), 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(mSampleRate) * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(bytes, dataBytes, 4);
    for (int16_t sample : samples)
        PutLittleEndian(bytes, static_cast<uint16_t>(sample), 2);

    // Written beside the target, then renamed over it.
    const std::string temporary = mWavPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, mWavPath, error);
    if (error)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
}
