// Browsing the result list from a hardware encoder and its buttons: the encoder's fractional
// movement, the cursor that skips rows without an instrument, the confirm timer, and the
// previous/next buttons over presets, playlist entries and playlists.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// The preset name of the selected playlist entry; empty for a header or outside the list.
std::string SelectedEntryPresetName(const PlaylistController& playlists)
{
    const int32_t selected = playlists.GetSelectedIndex();
    const std::vector<PlaylistItem>& items = playlists.GetItems();
    if (selected < 0 || static_cast<size_t>(selected) >= items.size())
        return {};
    if (items[static_cast<size_t>(selected)].isPlaylist)
        return {};
    return items[static_cast<size_t>(selected)].preset.name;
}
}

void PresetBrowserController::Speak(const std::string& text) { GetTextToSpeech().Speak(text); }

// Whole steps pass straight through, while fractions gather in mBrowseAccumulator across calls and
// give at most one extra step per call. Taking off a full 1.0 instead of clearing the value
// carries the remainder into the next move.
int32_t PresetBrowserController::AccumulateSteps(EncoderMove move)
{
    int32_t steps = move.steps;
    mBrowseAccumulator += move.fraction;
    if (mBrowseAccumulator >= kBrowseStepThreshold)
    {
        mBrowseAccumulator -= 1.0f;
        ++steps;
    }
    else if (mBrowseAccumulator <= -kBrowseStepThreshold)
    {
        mBrowseAccumulator += 1.0f;
        --steps;
    }
    return steps;
}

BrowseLines PresetBrowserController::BrowseResults(EncoderMove move)
{
    const int32_t steps = AccumulateSteps(move);
    if (IsPlaylistMode())
    {
        PlaylistController& playlists = GetPlaylistController();
        // A playlist moves by one entry per call, however many steps came in. Zero steps leave the
        // selection alone but still speak it and return its lines.
        if (steps > 0)
            playlists.SelectNextPreset();
        else if (steps < 0)
            playlists.SelectPreviousPreset();
        Speak(SelectedEntryPresetName(playlists));
        return {playlists.GetSelectedPlaylistName(), playlists.GetSelectedItemDisplayName(true)};
    }

    PresetBrowserModel& model = GetModel();
    int32_t from = model.GetCurrentRow();
    if (from < 0)
    {
        // Without a cursor row the search starts from the current preset's place in the results,
        // or from row 0 when it is not among them.
        from = FindResultIndex(model.GetCurrentPreset(), model.GetCurrentPresetIndex());
        if (from < 0)
            from = 0;
    }
    const int64_t count = static_cast<int64_t>(model.GetRows().size());
    // Must come before the loop's setup is used: an empty list has nothing to select, and count is
    // the divisor below.
    if (count == 0)
        return {};
    int32_t at = from;
    std::pair<std::string, std::string> lines;
    // Tries up to count strides from the start row and stops at the first row that yields a text.
    // With 5 rows, from 1 and steps -2, the first try is row 4 and the second row 2. The last
    // stride is a multiple of count, so a fruitless search ends back on the start row.
    for (int64_t i = 1; i <= count; ++i)
    {
        // The remainder is taken non-negative, so backward steps wrap to the end.
        at = static_cast<int32_t>(((from + i * steps) % count + count) % count);
        lines = model.SelectRow(at);
        if (!lines.first.empty())
            break;
    }
    if (mBrowserView != nullptr)
        mBrowserView->HighlightResultRow(at);
    // Coming back to the start row is not reported as a cursor movement.
    if (at != from)
        OnBrowseCursorMoved();
    return {lines.first, lines.second};
}

void PresetBrowserController::BrowseBySteps(int32_t steps, bool fast)
{
    // Drops any fraction left by the encoder, so that a button press moves by exactly the given
    // steps.
    mBrowseAccumulator = 0.0f;
    BrowseResults({steps, 0.0f});
    // A second step within the confirm time cancels the load; the next one arms it again.
    if (isTimerRunning(kBrowseTimer))
        stopTimer(kBrowseTimer);
    else
        startTimer(kBrowseTimer, fast ? kBrowseFastMs : kBrowseConfirmMs);
}

void PresetBrowserController::ConfirmBrowse()
{
    if (IsPlaylistMode())
    {
        // A playlist entry is loaded at once; the result list below goes through the confirm
        // timer, where a call during a running timer stops it.
        GetPlaylistController().LoadSelectedItem();
        return;
    }
    if (isTimerRunning(kBrowseTimer))
        stopTimer(kBrowseTimer);
    else
        startTimer(kBrowseTimer, kBrowseFastMs);
}

void PresetBrowserController::StepPrevious(bool presetsOnly)
{
    Step(-1, presetsOnly);
}

void PresetBrowserController::StepNext(bool presetsOnly)
{
    Step(+1, presetsOnly);
}

void PresetBrowserController::Step(int32_t direction, bool presetsOnly)
{
    if (IsPlaylistMode())
    {
        PlaylistController& playlists = GetPlaylistController();
        // Moving by whole playlists needs at least two of them; with one, the buttons step through
        // presets even when library level browsing is on.
        const bool byPreset = presetsOnly || !mLibraryLevelBrowsing || playlists.GetPlaylists().size() < 2;
        if (byPreset && direction > 0)
            playlists.LoadNextPreset();
        else if (byPreset)
            playlists.LoadPreviousPreset();
        else if (direction > 0)
            playlists.LoadNextPlaylist();
        else
            playlists.LoadPreviousPlaylist();
        // The current index is read after the load call, so the selection is set from the state
        // that call leaves behind.
        playlists.SelectItem(playlists.GetCurrentIndex());
        return;
    }
    if (presetsOnly || !mLibraryLevelBrowsing)
        BrowseBySteps(direction, true);
    else
        StepLibrary(direction);
}
}
