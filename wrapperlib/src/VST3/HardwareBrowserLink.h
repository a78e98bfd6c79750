#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;
}

namespace Velmora::WrapperLib
{
// The one place where the hardware browse controls reach the preset browser: every browser
// operation the controls drive goes through here. Texts come back ready for the display.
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
    // "StartPage": the page the browser opens on.
    void SetStartPage(int32_t page);
    // The next text is spoken even when it repeats the last one.
    void ForgetLastSpokenText();
    // "Clear Filters".
    void ClearFilters();
    // The liked mark of the current preset set to liked.
    void SetCurrentPresetLiked(bool liked);

    // A toolbar menu is open: the browse controls wait.
    bool IsPopupShown() const;
    // Browsing the library tree stands for the filter list having the focus.
    bool FilterListHasFocus() const;
    // "Select Preset Timeout": whole steps, then the confirm timer.
    void BrowseBySteps(int32_t steps);
    // "Browse Preset": the display text of the browsed entry; outside playlist mode its name is
    // spoken after "Browsing presets, ".
    std::string BrowsePresets(int32_t steps, float fraction);
    // "Validate Preset": a press confirms; the display text of the current entry.
    void ConfirmBrowse();
    std::string CurrentEntryText();
    void SetValidateHeld(bool held);
    // "Browse Filter", "Validate Filter", "Browse Back": the formatted display of the tree.
    std::string BrowseFilters(int32_t steps, float fraction);
    std::string ConfirmFilter();
    std::string CurrentFilterText();
    std::string BackOneLevel();
    // "Previous Preset", "Next Preset".
    void SetPreviousHeld(bool held);
    void SetNextHeld(bool held);
    void StepPrevious(bool presetsOnly);
    void StepNext(bool presetsOnly);
    // The tab buttons' states (Live, Part 1, Part 2).
    void SetPartButtonHeld(uint32_t part, bool held);
    // "Active Filter Preset": back to the results; "Active Filter Category": into the tree.
    // Each answers the display text, empty for none.
    std::string ActivatePresetFilter();
    std::string ActivateCategoryFilter();
    // Controller flag 2: the controller steps through the result list itself.
    void SetStepsThroughResults(bool on);
    bool StepsThroughResults() const;
    // The current browsing text on the display: spoken through the browser, framed while the
    // tree is browsed.
    std::string BrowsingText();

private:
    VeziVarozedOra::PresetBrowser::PresetBrowserController& mBrowser;
};
}
