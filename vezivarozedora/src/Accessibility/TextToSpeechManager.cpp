#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Accessibility/EspeakVoice.h"

#include <algorithm>
#include <chrono>

namespace Velmora::VeziVarozedOra::Accessibility
{
TextToSpeechManager::TextToSpeechManager() : TextToSpeechManager(EspeakVoice::CreateForSoundDevice()) {}

TextToSpeechManager::TextToSpeechManager(std::unique_ptr<ISpeechVoice> voice) : mVoice(std::move(voice)) {}

TextToSpeechManager::~TextToSpeechManager()
{
    stopTimer();
    mVoice.reset();
}

int64_t TextToSpeechManager::Now() const
{
    if (mClock)
        return mClock();
    // Monotonic, so a clock set back cannot silence a repeated text for longer than the window.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(since).count();
}

void TextToSpeechManager::Speak(const std::string& text)
{
    if (!mEnabled)
        return;
    const int64_t now = Now();
    if (text == mLastText && now - mLastTime < kRepeatWindowTicks)
        return;
    mLastTime = now;
    mLastText = text;
    const std::string spoken = mPrefixPending ? mPrefix + " " + text : text;
    mPrefixPending = false;
    SpeakImmediately(spoken);
    CLog::GetInstance()->Log("accessibility", CLog::kNotice, "[Speak] ", text);
}

void TextToSpeechManager::SpeakImmediately(const std::string& text)
{
    if (mVoice != nullptr)
        mVoice->Speak(text);
}

void TextToSpeechManager::timerCallback()
{
    if (mDeferredText.has_value())
    {
        const int64_t waitMs = kDeferBaseMs + kDeferMsPerByte * static_cast<int64_t>(mLastText.size());
        const int64_t elapsedMs = (Now() - mLastTime) / kTicksPerMs;
        if (elapsedMs < waitMs)
        {
            startTimer(static_cast<int>(std::min<int64_t>(waitMs - elapsedMs, 1 << 30)));
            return;
        }
        Speak(*mDeferredText);
    }
    stopTimer();
}
}
