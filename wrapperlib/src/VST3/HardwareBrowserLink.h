#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;
}

namespace Velmora::WrapperLib
{
// The one place where the hardware browse controls reach the preset browser: every browser
// operation the controls drive goes through here.
//
// Not offered by the browser yet, so their controls do nothing so far: browsing by steps
// ("Select Preset Timeout", "Browse Preset"), confirming the browsed preset ("Validate Preset"),
// moving through and applying filters ("Browse Filter", "Validate Filter"), multi-filter
// selection, filter snapshots ("Select KeyvaneMk2 Filter"), stepping to the previous or next
// preset, the active filters, going back a level, the button states, the filter-list focus, the
// modal popups, playlist and browsing modes, the display texts and signals, the start page and
// the filtering-mode flag of the controller.
class HardwareBrowserLink
{
public:
    explicit HardwareBrowserLink(VeziVarozedOra::PresetBrowser::PresetBrowserController& browser)
        : mBrowser(browser)
    {
    }

    // Through the browser's text-to-speech manager.
    void Speak(const std::string& text);
    // "TextToSpeech": spoken feedback on or off.
    void SetSpeechEnabled(bool on);
    // The next text is spoken even when it repeats the last one.
    void ForgetLastSpokenText();
    // "Clear Filters".
    void ClearFilters();
    // The liked mark of the current preset set to liked.
    void SetCurrentPresetLiked(bool liked);

private:
    VeziVarozedOra::PresetBrowser::PresetBrowserController& mBrowser;
};
}
