// The hardware controller's browse controls, part buttons, keys and settings as changes of the
// reserved parameters of slot 0, and what the controller does with them.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/PianoRollModel.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/HardwareBrowserLink.h"
#include "wrapperlib/src/VST3/NKSKeyColours.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/console/RemoteConsole.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using namespace Steinberg;
using General = ReservedIdTables::General;
using VstRole = ReservedIdTables::Vst;
using InternalRole = ReservedIdTables::Internal;

namespace
{
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";
constexpr const char* kUsageGroup = "HW";
// The rest position of a control that sends 0 to 127 around 64. HandleHardwareControl writes it
// back after each step, and lround(127 * 64/127) - 64 gives an offset of 0 for it.
constexpr float kTimeoutCentre = 64.0f / 127.0f;
// The VST 3 restart flag for a changed MIDI controller assignment.
constexpr int32 kMidiCCAssignmentChanged = 32;

// The -1 of a role without a reserved id must be ruled out before the cast: as uint32_t it would
// be 0xFFFFFFFF and would match an id of that value.
bool Is(int32_t reserved, uint32_t id)
{
    return reserved != -1 && static_cast<uint32_t>(reserved) == id;
}
}

// Without an injected clock this is the steady clock, which does not jump when the system time is
// changed. Its starting point is arbitrary, so just differences between two results mean
// something.
int64_t BaseController::HardwareNowNs() const
{
    if (mHardwareClock)
        return mHardwareClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool BaseController::HasBrowser()
{
    return mPresetManager && mPresetManager->FindBrowserController() != nullptr;
}

// Throws when there is no preset manager or no browser. Work that is optional asks HasBrowser
// first; a browse control lets the exception rise to ParamChangedNotification, which logs it.
HardwareBrowserLink BaseController::RequireBrowserLink()
{
    VeziVarozedOra::PresetBrowser::PresetBrowserController* browser =
        mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowser);
    return HardwareBrowserLink(*browser);
}

void BaseController::SpeakHardwareText(const std::string& text)
{
    if (HasBrowser())
        RequireBrowserLink().Speak(text);
}

void BaseController::AddHardwareUsageKey(const std::string& key)
{
    if (mPresetManager)
        mPresetManager->AddUsageKey(kUsageGroup, key, 1);
}

// Turns a normalised value into an item index by cutting n * value down to a whole number. With 4
// items 0.25 gives 1 and 0.99 gives 3; 1.0 gives 4, which the clamp brings back to 3. An empty
// list also returns 0, so callers for whom that matters must look at count.
std::size_t BaseController::ParamItemIndex(uint32_t id, float value, std::size_t& count) const
{
    count = mDescriptors.GetDescriptor(id).GetItemCount();
    // NaN and values below 0 are the first item: casting them would be undefined.
    if (count == 0 || !(value > 0.0f))
        return 0;
    const auto n = static_cast<int64_t>(count);
    return static_cast<std::size_t>(std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(n) * value), 0, n - 1));
}

std::string BaseController::CurrentControllerName() const
{
    return mOutputMidiManager ? mOutputMidiManager->GetCurrentName() : std::string();
}

uint32_t BaseController::CurrentControllerFlags() const
{
    // Without an output manager no flag is set, so every flag test by the callers takes the branch
    // for a controller without special browsing.
    if (!mOutputMidiManager)
        return 0;
    return mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentName()).flags;
}

// The name of the input device in use comes first; if that is empty, the first input name in the
// current controller's definition stands in. The result can still be empty, and callers must then
// send no notice.
std::string BaseController::CurrentControllerInputDevice() const
{
    if (!mOutputMidiManager)
        return {};
    std::string device = mOutputMidiManager->GetInputDeviceName();
    if (device.empty())
    {
        const MidiControllerDefinition& definition = mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentName());
        if (!definition.inputNames.empty())
            device = definition.inputNames.front();
    }
    return device;
}

// ---- the listener ----

void BaseController::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    // Handlers below may throw, for instance when a browse button is pressed before the browser
    // exists. The exception ends here as a log entry, but edits made before the throw stay in
    // place.
    try
    {
        ParameterChanged(id, value, source);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "hardware control ", id, " not handled: ", e.what());
    }
}

void BaseController::ParameterChanged(uint32_t id, const ParamValue* value, uint32_t source)
{
    // The null test must stay first, since everything below reads through value.
    if (source == ChangeSource::kShowOnly || value == nullptr)
        return;
    const int32_t controllerId = mReservedIds.GetInternal(InternalRole::kMIDIController);
    // While MIDI learn is on, controls are being assigned, not played.
    const int32_t learnId = mReservedIds.GetInternal(InternalRole::kMIDIAssign);
    // Choosing another controller still passes during learning. With no learn parameter reserved
    // the test is skipped, so the value of id -1 is not asked for.
    if (learnId != -1 && GetParamValue(static_cast<uint32_t>(learnId)) > 0.0f && !Is(controllerId, id))
        return;
    // A value that is not a float counts as 0 from here on. HandleHardwareControl is not called
    // for one, so it can't be mistaken for a released button.
    const float x = value->IsFloat() ? value->GetFloat() : 0.0f;
    // Notes are used up here for any source that gets this far; none of the handlers further down
    // sees them.
    if (HandleKeyboardNote(id, x))
        return;

    // Controllers with one encoder and one button for presets and filters: while the filter
    // list has the focus the preset controls act as the filter controls, otherwise the other way.
    uint32_t role = id;
    // role says what the control acts as, while id stays the parameter that really moved. Both are
    // passed on, because encoder readings and edits that put a control back must address the moved
    // parameter.
    if ((CurrentControllerFlags() & ControllerFlags::kFixBrowsingParams) != 0)
    {
        const bool filterFocus = HasBrowser() && RequireBrowserLink().FilterListHasFocus();
        const int32_t browsePreset = mReservedIds.GetVst(VstRole::kBrowsePreset);
        const int32_t validatePreset = mReservedIds.GetVst(VstRole::kValidatePreset);
        const int32_t browseFilter = mReservedIds.GetVst(VstRole::kBrowseFilter);
        const int32_t validateFilter = mReservedIds.GetVst(VstRole::kValidateFilter);
        // Example: with the focus on the filter list, a turn of the preset encoder gets the role
        // of kBrowseFilter. If the target role has no reserved id, the control keeps its own role.
        if (filterFocus)
        {
            if (Is(browsePreset, id) && browseFilter != -1)
                role = static_cast<uint32_t>(browseFilter);
            else if (Is(validatePreset, id) && validateFilter != -1)
                role = static_cast<uint32_t>(validateFilter);
        }
        else if (Is(browseFilter, id) && browsePreset != -1)
            role = static_cast<uint32_t>(browsePreset);
        else if (Is(validateFilter, id) && validatePreset != -1)
            role = static_cast<uint32_t>(validatePreset);
    }

    if (Is(controllerId, id))
    {
        // This call must come before HandleControllerSelection, which reads the name, flags and
        // input device of the current controller and would otherwise work with the previous one.
        HandleMidiOutputParamChange(id, value, source);
        HandleControllerSelection(source);
        UpdateKeyColours(id, x);
        return;
    }
    // "MidiControllerName" and "SendValuesToMIDIController".
    HandleMidiOutputParamChange(id, value, source);
    HandleEditorSettingChange(id, value, source);
    // Just changes from MIDI operate the browser. The handlers' own edits carry kSystem as their
    // source, so they are not taken for new presses. A false result, given when a previous or next
    // button is released, skips the two calls below.
    if (source == ChangeSource::kMidi && value->IsFloat() && !HandleHardwareControl(id, role, x))
        return;
    HandleOtherReservedParam(id, x);
    UpdateKeyColours(id, x);
}

// Claims the 128 consecutive ids that start at kKeyboardNote1 and returns true for them, even if
// nothing is done with the note. If the first id is 500, id 560 is note 60.
bool BaseController::HandleKeyboardNote(uint32_t id, float x)
{
    const int32_t first = mReservedIds.GetGeneral(General::kKeyboardNote1);
    if (first == -1 || id < static_cast<uint32_t>(first) || id >= static_cast<uint32_t>(first) + 128u)
        return false;
    const auto note = static_cast<int32_t>(id - static_cast<uint32_t>(first));
    if (RunsInNKSHost())
        mNKSHostNotifier->QueueMidiMessage(static_cast<uint8_t>(note), x > 0.0f ? 1 : 0);
    // LearnSplitPoint casts these four ids without testing for -1, so all of them must be known
    // before it is called.
    const bool splitKnown =
        mReservedIds.GetGeneral(General::kSlot1LowNote) != -1 && mReservedIds.GetGeneral(General::kSlot1HighNote) != -1 &&
        mReservedIds.GetGeneral(General::kSlot2LowNote) != -1 && mReservedIds.GetGeneral(General::kSlot2HighNote) != -1;
    // A split is learned on key down while part button 0 is held. The release of the key, with x
    // at 0, leaves it alone.
    if (x > 0.0f && splitKnown && mParamMappingMgr && mParamMappingMgr->IsPartButtonHeld(0))
        LearnSplitPoint(note, x);
    return true;
}

// Sets the split at the played note, or removes it when the same note comes again with a different
// velocity. Note 60 gives slot 1 the range 0 to 59/127 and slot 2 the range 60/127 to 1, so the
// key itself belongs to slot 2.
void BaseController::LearnSplitPoint(int32_t note, float velocity)
{
    AddHardwareUsageKey("SplitPoint");
    mParamMappingMgr->MarkPartButtonCombination();
    HardwareBrowseState& state = mHardwareBrowse;
    // A key repeats its message while held.
    if (note == state.mLastSplitNote && velocity == state.mLastSplitVelocity)
        return;
    const auto set = [this](uint32_t role, float v) {
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(mReservedIds.GetGeneral(role)), ParamValue::FromFloat(v));
    };
    // The same key a second time opens both slots to the full range. mSplitOn is then false, so a
    // third press sets the split again.
    if (note == state.mLastSplitNote && state.mSplitOn)
    {
        set(General::kSlot1LowNote, 0.0f);
        set(General::kSlot1HighNote, 1.0f);
        set(General::kSlot2LowNote, 0.0f);
        set(General::kSlot2HighNote, 1.0f);
        ShowHardwareDisplayText("Split Point:\nOff");
        state.mSplitOn = false;
    }
    else
    {
        set(General::kSlot1LowNote, 0.0f);
        set(General::kSlot1HighNote, static_cast<float>(note - 1) / 127.0f);
        set(General::kSlot2LowNote, static_cast<float>(note) / 127.0f);
        set(General::kSlot2HighNote, 1.0f);
        ShowHardwareDisplayText("Split Point:\n" + VeziVarozedOra::PianoRollModel::NoteName(note));
        state.mSplitOn = true;
    }
    // Both values are needed for the repeat test above: the note alone could not tell a held key
    // from a second press that should switch the split off.
    state.mLastSplitNote = note;
    state.mLastSplitVelocity = velocity;
}

void BaseController::HandleControllerSelection(uint32_t source)
{
    // The selection itself and "MidiControllerName" are made by HandleMidiOutputParamChange.
    if (source != ChangeSource::kHost && mListener != nullptr)
    {
        const std::string device = CurrentControllerInputDevice();
        if (!device.empty())
            mListener->HandleStandaloneHostNotice(kUseMidiInputDevice, device);
    }
    // For controllers with this flag the filter mode follows the focus: 0 while the filter list
    // has it, 1 otherwise and also while there is no browser yet.
    const bool canFilter = (CurrentControllerFlags() & ControllerFlags::kCanSelectFilteringMode) != 0;
    if (!HasBrowser())
    {
        if (canFilter && mPresetManager)
            mPresetManager->SetHardwareFilterMode(1.0f);
        return;
    }
    HardwareBrowserLink browser = RequireBrowserLink();
    // Called with false as well, so that the setting of a previously selected controller doesn't
    // outlast the change.
    browser.SetStepsThroughResults(canFilter);
    if (canFilter)
        mPresetManager->SetHardwareFilterMode(browser.FilterListHasFocus() ? 0.0f : 1.0f);
}

// Runs one hardware control against the browser. Returning true lets ParameterChanged go on with
// its remaining handlers, and that is also the answer for parameters that are not hardware
// controls. Controls are told apart by role, except the tabs, which have a block of three ids.
bool BaseController::HandleHardwareControl(uint32_t id, uint32_t role, float x)
{
    const auto vst = [this, role](uint32_t r) { return Is(mReservedIds.GetVst(r), role); };
    const int32_t tabs = mReservedIds.GetGeneral(General::kControllerTabSelect1);
    const bool isTab = tabs != -1 && id >= static_cast<uint32_t>(tabs) && id < static_cast<uint32_t>(tabs) + 3u;
    const bool isControl =
        isTab || vst(VstRole::kSelectPresetTimeout) || vst(VstRole::kBrowsePreset) || vst(VstRole::kValidatePreset) ||
        vst(VstRole::kBrowseFilter) || vst(VstRole::kValidateFilter) || vst(VstRole::kSelectMultiFilter) ||
        vst(VstRole::kSelectKeyvaneMk2Filter) || vst(VstRole::kPreviousPreset) || vst(VstRole::kNextPreset) ||
        vst(VstRole::kOctMinus) || vst(VstRole::kOctPlus) || vst(VstRole::kClearFilters) ||
        vst(VstRole::kActiveFilterPreset) || vst(VstRole::kActiveFilterCategory) || vst(VstRole::kBrowseBack) ||
        vst(VstRole::kSendValuesToMIDIController);
    // Must come before RequireBrowserLink, which throws without a browser: an ordinary parameter
    // moved by MIDI would otherwise end in the log instead of reaching the later handlers.
    if (!isControl)
        return true;
    HardwareBrowserLink browser = RequireBrowserLink();
    HardwareBrowseState& state = mHardwareBrowse;
    // While a browser menu is open the browse controls wait; octaves, tabs and clearing do not.
    const bool gated = !isTab && !vst(VstRole::kOctMinus) && !vst(VstRole::kOctPlus) &&
                       !vst(VstRole::kClearFilters) && !vst(VstRole::kSendValuesToMIDIController);
    if (gated && browser.IsPopupShown())
        return true;
    const bool stepsThroughResults = (CurrentControllerFlags() & ControllerFlags::kCanSelectFilteringMode) != 0;

    if (vst(VstRole::kSelectPresetTimeout))
    {
        // Zero and the rest position are no turn. The second test also covers the value that the
        // edit below writes.
        if (x == 0.0f || x == kTimeoutCentre)
            return true;
        // The distance from 64 gives a direction, not a speed: 65/127 is offset 1 and steps by 1,
        // 60/127 is offset -4 and steps by -1.
        const int32_t offset = static_cast<int32_t>(std::lround(127.0f * x)) - 64;
        browser.BrowseBySteps(offset > 0 ? 1 : (offset < 0 ? -1 : 0));
        performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(kTimeoutCentre));
        return true;
    }
    if (vst(VstRole::kBrowsePreset) || vst(VstRole::kBrowseFilter))
    {
        // Read before the test for the speech settings, so that the encoder's state and the
        // recentring edit are kept up there too.
        const BrowseEncoder::Steps steps = ReadBrowseEncoder(id, x);
        if (state.mSpeechSettingsOpen)
        {
            // With the settings open the encoder no longer moves through the lists. It changes a
            // setting if a value is shown, and otherwise the turn is dropped.
            if (state.mSpeechValueShown)
                TurnSpeechSetting(steps.mSteps);
            return true;
        }
        // A fraction without a whole step still goes to the browser; a message with neither is
        // dropped before it is counted as usage.
        if (steps.mSteps == 0 && steps.mFraction == 0.0f)
            return true;
        const bool presets = vst(VstRole::kBrowsePreset);
        AddHardwareUsageKey(presets ? "Browse Preset" : "Browse Filter");
        const std::string text = presets ? browser.BrowsePresets(steps.mSteps, steps.mFraction)
                                         : browser.BrowseFilters(steps.mSteps, steps.mFraction);
        if (!text.empty())
            ShowHardwareDisplayText(text);
        return true;
    }
    if (vst(VstRole::kValidatePreset) || vst(VstRole::kValidateFilter))
    {
        const bool presets = vst(VstRole::kValidatePreset);
        // press is the reading made by the encoder object and decides between confirming and
        // showing. The held state below uses the raw x instead, so it follows the button itself.
        const float press = ReadValidateButton(id, x);
        if (presets)
            browser.SetValidateHeld(x > 0.0f);
        // Called for presses and releases alike, and before the return for the speech settings, so
        // OnLikeControl sees the whole course of the button even while they are open.
        OnLikeControl(press);
        if (state.mSpeechSettingsOpen)
            return true;
        std::string text;
        if (press >= 0.5f)
        {
            AddHardwareUsageKey(presets ? "Validate Preset" : "Validate Filter");
            if (presets)
                browser.ConfirmBrowse();
            else
                text = browser.ConfirmFilter();
        }
        else
        {
            // Below the threshold nothing is confirmed; the display gets the text of the entry or
            // filter the browser is on at that moment.
            text = presets ? browser.CurrentEntryText() : browser.CurrentFilterText();
        }
        if (!text.empty())
            ShowHardwareDisplayText(text);
        return true;
    }
    if (vst(VstRole::kSelectMultiFilter))
    {
        // The browser has no multi-filter selection: every request is refused.
        if (x >= 0.5f)
            performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(0.0f));
        return true;
    }
    if (vst(VstRole::kSelectKeyvaneMk2Filter))
    {
        // The factor 128 undoes the rounding of k/127: 3/127 becomes 3.02 and is cut to 3, and 1.0
        // becomes 128 and is clamped to 127. Odd numbers are counted, so 3 is Snapshot_2 and 127
        // is Snapshot_64; even ones are passed over.
        const int32_t k = std::clamp(static_cast<int32_t>(128.0f * x), 0, 127);
        if (k % 2 == 1)
            AddHardwareUsageKey("Snapshot_" + std::to_string(k / 2 + 1));
        // Selecting the snapshot waits for the browser's filter snapshots.
        return true;
    }
    if (vst(VstRole::kPreviousPreset) || vst(VstRole::kNextPreset))
    {
        const bool previous = vst(VstRole::kPreviousPreset);
        // The held state is stored before the return for a release; otherwise the browser would go
        // on treating the button as held.
        if (previous)
            browser.SetPreviousHeld(x > 0.0f);
        else
            browser.SetNextHeld(x > 0.0f);
        // The release does no step and is the one case that returns false, which ends the handling
        // of the change in ParameterChanged.
        if (!(x > 0.0f))
            return false;
        AddHardwareUsageKey(previous ? "Previous" : "Next");
        const bool filterFocus = browser.FilterListHasFocus();
        if (stepsThroughResults && filterFocus)
            performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(0.0f));
        // Only a controller with flag 2 steps through the tree while the filter list has the focus.
        const bool presetsOnly = !(stepsThroughResults && filterFocus);
        if (previous)
            browser.StepPrevious(presetsOnly);
        else
            browser.StepNext(presetsOnly);
        ShowBrowsingText();
        return true;
    }
    if (vst(VstRole::kOctMinus) || vst(VstRole::kOctPlus))
    {
        if (!(x > 0.0f))
            return true;
        const bool minus = vst(VstRole::kOctMinus);
        AddHardwareUsageKey(minus ? "Oct Minus" : "Oct Plus");
        const int32_t delta = minus ? -1 : 1;
        // The two tests are independent: with both part buttons held, both octaves move. With
        // neither held the press is counted and shifts nothing.
        if (mParamMappingMgr && mParamMappingMgr->IsPartButtonHeld(1))
            ShiftPartOctave(1, delta);
        if (mParamMappingMgr && mParamMappingMgr->IsPartButtonHeld(2))
            ShiftPartOctave(2, delta);
        return true;
    }
    if (isTab)
    {
        static constexpr std::array<const char*, 3> kLabels = {"Live", "Part 1", "Part 2"};
        const uint32_t part = id - static_cast<uint32_t>(tabs);
        const std::string label = kLabels[part];
        // Passed on for press and release, with 0 for "Live" and 1 or 2 for the parts.
        browser.SetPartButtonHeld(part, x > 0.0f);
        if (x > 0.0f)
        {
            AddHardwareUsageKey(label);
            browser.Speak("Select " + label);
        }
        else
        {
            // A hold ends: the next one toggles the transfers again.
            state.mTransferToggledIds.clear();
        }
        return true;
    }
    if (vst(VstRole::kClearFilters))
    {
        if (x >= 0.5f)
        {
            AddHardwareUsageKey("Clear Filter");
            browser.ClearFilters();
        }
        return true;
    }
    if (vst(VstRole::kActiveFilterPreset) || vst(VstRole::kActiveFilterCategory))
    {
        const bool preset = vst(VstRole::kActiveFilterPreset);
        const bool held = x >= 0.5f;
        (preset ? state.mActiveFilterPresetHeld : state.mActiveFilterCategoryHeld) = held;
        if (!held)
            return true;
        // While the speech settings are open, a press of either button closes them and does not
        // activate a filter.
        if (state.mSpeechSettingsOpen)
        {
            LeaveSpeechSettings();
            return true;
        }
        AddHardwareUsageKey(preset ? "Active Filter Preset" : "Active Filter Category");
        const std::string text = preset ? browser.ActivatePresetFilter() : browser.ActivateCategoryFilter();
        if (!text.empty())
            ShowHardwareDisplayText(text);
        // Tests the other button: if the preset button is held and the category button is then
        // pressed, the settings open. The category filter has already been activated by that
        // point.
        if (preset ? state.mActiveFilterCategoryHeld : state.mActiveFilterPresetHeld)
            EnterSpeechSettings();
        else
            LeaveSpeechSettings();
        return true;
    }
    if (vst(VstRole::kBrowseBack))
    {
        if (x >= 0.5f)
        {
            const std::string text = browser.BackOneLevel();
            if (!text.empty())
                ShowHardwareDisplayText(text);
        }
        return true;
    }
    // "SendValuesToMIDIController" was sent by HandleMidiOutputParamChange.
    return true;
}

// Applies the reserved parameters that change how the plug-in itself works. It runs for every
// source that ParameterChanged lets through, not just MIDI, so automation and the editor reach it
// as well.
void BaseController::HandleOtherReservedParam(uint32_t id, float x)
{
    const auto general = [this, id](uint32_t role) { return Is(mReservedIds.GetGeneral(role), id); };
    const auto restart = [this](int32 flags) {
        if (componentHandler != nullptr)
            componentHandler->restartComponent(flags);
    };
    HardwareBrowseState& state = mHardwareBrowse;
    if (general(General::kMIDITakeOverMode))
    {
        std::size_t count = 0;
        const std::size_t index = ParamItemIndex(id, x, count);
        // Just the first three items are modes here. A later item or an empty list leaves the
        // previous mode in force.
        if (count > 0 && index < 3)
            state.mMidiTakeOverMode = static_cast<int32_t>(index);
    }
    else if (general(General::kMPEEnabled))
    {
        // The host is asked to read the MIDI assignments again when the value differs from the
        // last one; a repeated value must not cause another restart.
        if (x != state.mLastMpeEnabled)
            restart(kMidiCCAssignmentChanged);
        state.mLastMpeEnabled = x;
    }
    else if (general(General::kMultiCore))
    {
        mMultiCore.exchange(x > 0.5f);
    }
    else if (general(General::kLatencyUpdated))
    {
        const bool high = x > 0.5f;
        // Reacts to the rising edge: a change from 0 to 1 reports new latency, a further 1 does
        // nothing, and a value of 0.5 or less arms it again.
        if (high && !state.mLatencyUpdatedHigh)
            restart(Vst::kLatencyChanged);
        state.mLatencyUpdatedHigh = high;
    }
    else if (general(General::kTextToSpeech))
    {
        // Without a browser the setting is passed over quietly, since RequireBrowserLink would
        // throw.
        if (HasBrowser())
            RequireBrowserLink().SetSpeechEnabled(x > 0.5f);
    }
    else if (general(General::kStartPage))
    {
        std::size_t count = 0;
        const std::size_t index = ParamItemIndex(id, x, count);
        if (count > 0 && HasBrowser())
            RequireBrowserLink().SetStartPage(static_cast<int32_t>(index));
    }
}

// Collects pairs of key and colour code for the change and sends them together at the end. Outside
// an NKS host it returns before mNKSHostNotifier is used.
void BaseController::UpdateKeyColours(uint32_t id, float x)
{
    if (!RunsInNKSHost())
        return;
    const auto general = [this, id](uint32_t role) { return Is(mReservedIds.GetGeneral(role), id); };
    const auto value = [this](uint32_t role) {
        const int32_t reserved = mReservedIds.GetGeneral(role);
        // A missing parameter reads as 0. Where that must not be confused with a real 0, the
        // branches ask exists as well.
        return reserved == -1 ? 0.0f : GetParamValue(static_cast<uint32_t>(reserved));
    };
    const auto exists = [this](uint32_t role) { return mReservedIds.GetGeneral(role) != -1; };
    NKSKeyColours::Notifications out;
    const int32_t colours = mReservedIds.GetGeneral(General::kNoteColor1);
    if (general(General::kFirstPlayableNote))
    {
        std::size_t count = 0;
        NKSKeyColours::FirstPlayableNote(static_cast<int32_t>(ParamItemIndex(id, x, count)), out);
    }
    else if (colours != -1 && id >= static_cast<uint32_t>(colours) && id < static_cast<uint32_t>(colours) + 128u)
    {
        // The key is the distance from the first colour id. The value is taken as the code itself,
        // without scaling: 5.0 gives code 5.
        out.emplace_back(static_cast<uint8_t>(id - static_cast<uint32_t>(colours)), static_cast<uint8_t>(static_cast<int32_t>(x)));
    }
    else if (general(General::kSplitPoint) || general(General::kSplitMode))
    {
        // Both parameters are read afresh instead of using x, because either of them can be the
        // one that changed.
        NKSKeyColours::Split(exists(General::kSplitMode), value(General::kSplitMode), value(General::kSplitPoint), out);
    }
    else if (general(General::kBassOnOff) || general(General::kGreyKeys))
    {
        if (exists(General::kBassOnOff) && exists(General::kGreyKeys))
            NKSKeyColours::BassAndGreyKeys(value(General::kBassOnOff) >= 0.5f, value(General::kGreyKeys) >= 0.5f, out);
    }
    else if (general(General::kMIDIMode))
    {
        NKSKeyColours::MidiMode(NKSKeyColours::MidiModeOf(x), out);
    }
    else if (general(General::kLowerSplit) || general(General::kUpperSplit))
    {
        // The zones have a meaning in MIDI mode 1 alone; in the other modes moving a split leaves
        // the colours as they are.
        if (exists(General::kLowerSplit) && exists(General::kUpperSplit) && exists(General::kMIDIMode) &&
            NKSKeyColours::MidiModeOf(value(General::kMIDIMode)) == 1)
            NKSKeyColours::MidiModeZones(value(General::kLowerSplit), value(General::kUpperSplit), out);
    }
    for (const auto& [key, code] : out)
        mNKSHostNotifier->NotifyTwoBytes(key, code);
}

// ---- encoder arithmetic ----

BrowseEncoder::Steps BaseController::ComputeBrowseEncoderSteps(int32_t relativeStep)
{
    return mBrowseEncoder.ComputeSteps(relativeStep, CurrentControllerName());
}

BrowseEncoder::Steps BaseController::ReadBrowseEncoder(uint32_t id, float value)
{
    bool recentre = false;
    // The encoder object does the arithmetic and reports through recentre whether the parameter
    // has to go back to the middle. The edit is made here, on the id that moved, after the steps
    // have been taken from its value.
    const BrowseEncoder::Steps steps = mBrowseEncoder.ReadEncoder(id, value, CurrentControllerName(), recentre);
    if (recentre)
        performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(BrowseEncoder::kCentre));
    return steps;
}

float BaseController::ReadValidateButton(uint32_t id, float value)
{
    return mBrowseEncoder.ReadValidateButton(id, value, CurrentControllerName(), mHostKind);
}

// ---- part labels, octaves, slot transfer ----

std::string BaseController::FormatHardwareDisplayText(const std::string& name, const std::string& value)
{
    // A display line holds 16 characters: a long name takes them all and loses its colon.
    constexpr std::size_t kNameWithColon = 14;
    constexpr std::size_t kLine = 16;
    constexpr std::size_t kValueKept = 15;
    // "Cutoff" and "50 %" give "Cutoff:" and " 50 %". A name of 14 characters still fits with its
    // colon; one of 20 is cut to 16.
    const std::string first = name.size() <= kNameWithColon ? name + ":" : name.substr(0, kLine);
    // The second line starts with a space, so 15 characters of the value remain within the 16.
    const std::string second = value.size() > kNameWithColon ? value.substr(0, kValueKept) : value;
    return first + "\n " + second;
}

void BaseController::ShowHardwareDisplayText(const std::string& text)
{
    if (mHWDisplay)
        mHWDisplay->SetDisplayText(text);
}

void BaseController::ShiftPartOctave(uint32_t part, int32_t delta)
{
    if (part != 1 && part != 2)
        return;
    if (mParamMappingMgr)
        mParamMappingMgr->MarkPartButtonCombination();
    const int32_t reserved =
        mReservedIds.GetGeneral(part == 1 ? General::kSlot1TransposeOctave : General::kSlot2TransposeOctave);
    if (reserved == -1)
        return;
    const auto id = static_cast<uint32_t>(reserved);
    std::size_t n = 0;
    // The current index is found from the stored value, then moved by delta. Reading back works:
    // item 3 of 5 is stored as 3/4, and 5 * 0.75 is cut to 3 again.
    const std::size_t index = ParamItemIndex(id, GetParamValue(id), n);
    if (n == 0)
        return;
    // The sum is made in signed numbers: index 0 with delta -1 would wrap round as std::size_t. At
    // either end the item stays the same, and its text is still shown and spoken.
    const auto shifted = static_cast<std::size_t>(
        std::clamp<int64_t>(static_cast<int64_t>(index) + delta, 0, static_cast<int64_t>(n) - 1));
    const float value = n == 1 ? 0.0f : static_cast<float>(shifted) / static_cast<float>(n - 1);
    performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(value));
    const std::string item = mDescriptors.GetDescriptor(id).GetItemList().GetItemText(shifted);
    const std::string number = std::to_string(part);
    ShowHardwareDisplayText("Part " + number + " Oct:\n" + item);
    if (mPresetManager)
        RequireBrowserLink().Speak("Octave Part " + number + " " + item);
}

// Flips the transfer switch that belongs to a control moved while part buttons are held. The
// switch is looked up in slot 0 by name, so a parameter called "Cutoff" needs one called
// "SlotTransfer1_Cutoff" for part 1; without it nothing happens for that part.
void BaseController::ToggleSlotTransferForHeldParts(uint32_t id, float)
{
    if (!mParamMappingMgr)
        return;
    HardwareBrowseState& state = mHardwareBrowse;
    const bool both = mParamMappingMgr->IsPartButtonHeld(1) && mParamMappingMgr->IsPartButtonHeld(2);
    const std::string name = mDescriptors.GetDescriptor(id).mName;
    bool toggled = false;
    float newValue = 0.0f;
    for (uint32_t part = 1; part <= 2; ++part)
    {
        if (!mParamMappingMgr->IsPartButtonHeld(part))
            continue;
        const uint32_t transfer = GetSlotParamId(0, "SlotTransfer" + std::to_string(part) + "_" + name);
        if (transfer == ParamIds::kNoParam ||
            std::find(state.mTransferToggledIds.begin(), state.mTransferToggledIds.end(), id) !=
                state.mTransferToggledIds.end())
            continue;
        // A turned knob sends many changes, and without this list each would flip the switch
        // again. HandleHardwareControl empties the list when a tab button is released.
        state.mTransferToggledIds.push_back(id);
        mParamMappingMgr->MarkPartButtonCombination();
        newValue = 1.0f - GetParamValue(transfer);
        performEdit(ChangeSource::kSystem, transfer, ParamValue::FromFloat(newValue));
        toggled = true;
    }
    if (!toggled)
        return;
    const std::string prefix = both ? "Part 1 & 2 : " : (mParamMappingMgr->IsPartButtonHeld(1) ? "Part 1 " : "Part 2 ");
    const std::string text = prefix + (newValue == 1.0f ? "On" : "Off");
    const std::string displayName = mDescriptors.GetDescriptor(id).mDisplayName;
    ShowHardwareDisplayText(displayName + ":\n" + text);
    if (mPresetManager)
        RequireBrowserLink().Speak(displayName + " " + text);
}

// ---- the standalone application ----

void BaseController::SetListener(VeziVarozedOra::IStandaloneHostListener* host)
{
    // The listener is stored first and then told the current input device, because the controller
    // may have been selected before there was anyone to notify. Null just removes the listener.
    StandaloneHostNotifier::SetListener(host);
    if (host == nullptr)
        return;
    const std::string device = CurrentControllerInputDevice();
    if (!device.empty())
        host->HandleStandaloneHostNotice(kUseMidiInputDevice, device);
}

void BaseController::HandleStandaloneHostNotice(int32_t kind, const std::string& text)
{
    if (kind == kStartRemoteConsole)
    {
        // The old console must be gone before the new one is built under the same server name;
        // assigning the new one directly would destroy the old one too late.
        mRemoteConsole.reset();
        try
        {
            mRemoteConsole = std::make_unique<RemoteConsole>(this, RemoteConsole::kServerName);
        }
        catch (const std::exception& e)
        {
            // After a failure mRemoteConsole stays empty and the controller goes on without a
            // console.
            CLog::GetInstance()->Log("external", CLog::kError, "Remote console not created: ", e.what());
        }
        return;
    }
    // The order matters: SelectControllerForDevice changes the selection, so it is reached after
    // the other tests have passed. If it finds nothing to select, the list parameter is left
    // alone.
    if (kind != kMidiInputDeviceOpened || text.empty() || !mOutputMidiManager || !mOutputMidiManager->SelectControllerForDevice(text))
        return;
    const int32_t listId = mReservedIds.GetInternal(InternalRole::kMIDIController);
    if (listId == -1)
        return;
    const std::vector<std::string>& names = mDescriptors.GetDescriptor(static_cast<uint32_t>(listId)).GetItemList().GetItemTexts();
    const std::string current = mOutputMidiManager->GetCurrentName();
    float value = 0.0f;
    if (!current.empty())
    {
        const auto at = std::find(names.begin(), names.end(), current);
        // A current controller that the list doesn't contain has no value to stand for it, so the
        // parameter keeps its old one. An empty name, in contrast, selects the first item.
        if (at == names.end())
            return;
        const std::size_t n = names.size();
        // With 3 names the second one gets 1/2, which ParamItemIndex would read back as 3 * 0.5,
        // cut to 1.
        value = n <= 1 ? 0.0f : static_cast<float>(at - names.begin()) / static_cast<float>(n - 1);
    }
    // kHost as the source keeps HandleControllerSelection from asking the listener to open the
    // device that has just been opened.
    performEdit(ChangeSource::kHost, static_cast<uint32_t>(listId), ParamValue::FromFloat(value));
}
}
