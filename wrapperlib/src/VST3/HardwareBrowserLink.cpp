/*
 * Turns hardware browse actions into preset browser calls and the browser's answers into display
 * text. Most methods forward one call; those that return a string also choose between the
 * playlist, result list and library tree forms. Playlist and tree entries are laid out through
 * HWDisplayLines, while preset entries are formatted by the browser itself. An empty string means
 * there is nothing to show. The link keeps no browsing state, so modes are read from the browser
 * on each call.
 */
#include "wrapperlib/src/VST3/HardwareBrowserLink.h"

#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Controller/HWDisplayLines.h"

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

void HardwareBrowserLink::SetStartPage(int32_t page)
{
    mBrowser.SetStartPage(page);
}

void HardwareBrowserLink::ForgetLastSpokenText()
{
    mBrowser.GetTextToSpeech().ForgetLastText();
}

void HardwareBrowserLink::ClearFilters()
{
    mBrowser.ClearAllFilters(false);
}

void HardwareBrowserLink::SetCurrentPresetLiked(bool liked)
{
    mBrowser.SetCurrentPresetFavorite(liked);
}

namespace
{
std::string FormatDisplay(const VeziVarozedOra::PresetBrowser::BrowseDisplay& display)
{
    // Without this test an empty entry would still be formatted, and callers could not tell it
    // from real text. One filled line is enough to be shown.
    if (display.title.empty() && display.value.empty())
        return {};
    HWDisplayLines lines;
    lines.mUpperText = display.title;
    lines.mLowerText = display.value;
    lines.mStarred = display.isCurrent;
    return lines.Format(true);
}
}

bool HardwareBrowserLink::IsPopupShown() const
{
    return mBrowser.IsToolbarMenuOpen();
}

bool HardwareBrowserLink::FilterListHasFocus() const
{
    return mBrowser.IsLibraryLevelBrowsing();
}

void HardwareBrowserLink::BrowseBySteps(int32_t steps)
{
    mBrowser.BrowseBySteps(steps);
}

std::string HardwareBrowserLink::BrowsePresets(int32_t steps, float fraction)
{
    // The move is made before the mode is looked at, so the steps take effect in playlist mode
    // too; only the form of the text differs.
    const VeziVarozedOra::PresetBrowser::BrowseLines lines = mBrowser.BrowseResults({steps, fraction});
    if (mBrowser.IsPlaylistMode())
    {
        HWDisplayLines display;
        display.mUpperText = lines.first;
        display.mLowerText = lines.second;
        return display.Format(true);
    }
    // With no entry name there is nothing to announce or show, so this returns ahead of the speech
    // call.
    if (lines.second.empty())
        return {};
    // Called for its effect, the spoken announcement; the display text comes from the next call.
    mBrowser.GetBrowsingText({lines.second, "presets"});
    return mBrowser.FormatPresetDisplayText(lines, lines.second);
}

void HardwareBrowserLink::ConfirmBrowse()
{
    mBrowser.ConfirmBrowse();
}

std::string HardwareBrowserLink::CurrentEntryText()
{
    // Playlist entries have a title and a value of their own, so they take the two-line form
    // instead of the preset text.
    if (mBrowser.IsPlaylistMode())
        return FormatDisplay(mBrowser.GetBrowseDisplay());
    return mBrowser.GetCurrentPresetDisplayText();
}

void HardwareBrowserLink::SetValidateHeld(bool held)
{
    mBrowser.SetValidateHeld(held);
}

std::string HardwareBrowserLink::BrowseFilters(int32_t steps, float fraction)
{
    return FormatDisplay(mBrowser.BrowseLibrary({steps, fraction}));
}

std::string HardwareBrowserLink::ConfirmFilter()
{
    return FormatDisplay(mBrowser.ConfirmLibrary(1));
}

std::string HardwareBrowserLink::CurrentFilterText()
{
    return FormatDisplay(mBrowser.GetBrowseDisplay());
}

std::string HardwareBrowserLink::BackOneLevel()
{
    return FormatDisplay(mBrowser.LeaveLibraryLevel());
}

void HardwareBrowserLink::SetPreviousHeld(bool held)
{
    mBrowser.SetPreviousHeld(held);
}

void HardwareBrowserLink::SetNextHeld(bool held)
{
    mBrowser.SetNextHeld(held);
}

void HardwareBrowserLink::StepPrevious(bool presetsOnly)
{
    mBrowser.StepPrevious(presetsOnly);
}

void HardwareBrowserLink::StepNext(bool presetsOnly)
{
    mBrowser.StepNext(presetsOnly);
}

void HardwareBrowserLink::SetPartButtonHeld(uint32_t part, bool held)
{
    mBrowser.SetHardwareFlag(static_cast<int32_t>(part), held);
}

std::string HardwareBrowserLink::ActivatePresetFilter()
{
    // Read before ResetBrowse, so the decision below rests on the mode in force when the control
    // was used, even if the reset changes it.
    const bool playlist = mBrowser.IsPlaylistMode();
    const VeziVarozedOra::PresetBrowser::BrowseLines lines = mBrowser.ResetBrowse(true);
    // The reset has already happened here; playlist mode only suppresses the text.
    if (playlist || (lines.first.empty() && lines.second.empty()))
        return {};
    return mBrowser.FormatPresetDisplayText(lines, lines.second);
}

std::string HardwareBrowserLink::ActivateCategoryFilter()
{
    return FormatDisplay(mBrowser.EnterLibraryBrowse());
}

void HardwareBrowserLink::SetStepsThroughResults(bool on)
{
    mBrowser.SetHardwareBrowsesResults(on);
}

bool HardwareBrowserLink::StepsThroughResults() const
{
    return mBrowser.DoesHardwareBrowseResults();
}

std::string HardwareBrowserLink::BrowsingText()
{
    // While the tree is browsed, its current entry is announced and returned, and the result list
    // below is not touched.
    if (mBrowser.IsLibraryLevelBrowsing())
    {
        const VeziVarozedOra::PresetBrowser::BrowseDisplay display = mBrowser.GetBrowseDisplay();
        // An entry without a value is not announced, yet its title alone still reaches the
        // display.
        if (!display.value.empty())
            mBrowser.GetBrowsingText({display.value, display.title});
        return FormatDisplay(display);
    }
    // Zero steps and a zero fraction request the lines without asking for a move. From here on the
    // handling matches that of BrowsePresets outside playlist mode.
    const VeziVarozedOra::PresetBrowser::BrowseLines lines = mBrowser.BrowseResults({0, 0.0f});
    if (lines.second.empty())
        return {};
    mBrowser.GetBrowsingText({lines.second, "presets"});
    return mBrowser.FormatPresetDisplayText(lines, lines.second);
}
}
