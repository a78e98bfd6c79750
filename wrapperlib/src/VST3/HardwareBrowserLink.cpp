#include "wrapperlib/src/VST3/HardwareBrowserLink.h"

#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

namespace Velmora::WrapperLib
{
void HardwareBrowserLink::Speak(const std::string& text)
{
    mBrowser.GetTextToSpeech().Speak(text);
}

void HardwareBrowserLink::SetSpeechEnabled(bool on)
{
    mBrowser.GetTextToSpeech().mEnabled = on;
}

void HardwareBrowserLink::ForgetLastSpokenText()
{
    mBrowser.GetTextToSpeech().ForgetLastText();
}

void HardwareBrowserLink::ClearFilters()
{
    mBrowser.ClearFilters(false);
}

void HardwareBrowserLink::SetCurrentPresetLiked(bool liked)
{
    mBrowser.SetCurrentPresetFavorite(liked);
}
}
