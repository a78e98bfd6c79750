// The speech setting and the like mark of the current preset, driven from a hardware controller:
// texts on its display, spoken through the preset browser.
#include "wrapperlib/src/VST3/BaseController.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/HardwareBrowserLink.h"

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kSpeechTitle = "TN Settings\nSpeech";
constexpr const char* kSpeechOn = "TN Settings\nSpeech: On";
constexpr const char* kSpeechOff = "TN Settings\nSpeech: Off";
}

void BaseController::EnterSpeechSettings()
{
    const int32_t speech = mReservedIds.GetGeneral(ReservedIdTables::General::kTextToSpeech);
    if (speech == -1)
        return;
    HardwareBrowserLink browser = RequireBrowserLink();
    // The browser's display has no notification signals yet to tell its views.
    mHardwareBrowse.mSpeechSettingsOpen = true;
    ShowHardwareDisplayText(kSpeechTitle);
    browser.ForgetLastSpokenText();
    browser.Speak(kSpeechTitle);
}

void BaseController::ShowSpeechSetting()
{
    mHardwareBrowse.mSpeechValueShown = true;
    const int32_t speech = mReservedIds.GetGeneral(ReservedIdTables::General::kTextToSpeech);
    if (speech == -1)
        return;
    const char* text = GetParamValue(static_cast<uint32_t>(speech)) > 0.0f ? kSpeechOn : kSpeechOff;
    ShowHardwareDisplayText(text);
    RequireBrowserLink().Speak(text);
}

void BaseController::TurnSpeechSetting(int32_t delta)
{
    const int32_t speech = mReservedIds.GetGeneral(ReservedIdTables::General::kTextToSpeech);
    if (delta == 0 || !mHardwareBrowse.mSpeechValueShown || speech == -1)
        return;
    const auto id = static_cast<uint32_t>(speech);
    HardwareBrowserLink browser = RequireBrowserLink();
    if (delta > 0)
    {
        performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(1.0f));
        ShowHardwareDisplayText(kSpeechOn);
        browser.Speak(kSpeechOn);
    }
    else
    {
        // Spoken before the speech goes off, so that it is still heard.
        browser.Speak(kSpeechOff);
        performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(0.0f));
        ShowHardwareDisplayText(kSpeechOff);
    }
}

void BaseController::LeaveSpeechSettings()
{
    // The browser's display has no notification signals yet to tell its views.
    mHardwareBrowse.mSpeechSettingsOpen = false;
    mHardwareBrowse.mSpeechValueShown = false;
}

void BaseController::OnLikeControl(float value)
{
    HardwareBrowseState& state = mHardwareBrowse;
    if (value > 0.5f)
    {
        state.mLikePressNs = HardwareNowNs();
        state.mLikePressed = true;
        return;
    }
    if (!(value < 0.5f))
        return;
    const bool wasPressed = state.mLikePressed;
    state.mLikePressed = false;
    if (wasPressed && HardwareNowNs() - state.mLikePressNs > kLikeHoldNs && mPresetManager)
    {
        // The browser reports neither its browsing mode nor its result list's kind yet: the mark
        // is toggled as outside browsing.
        HardwareBrowserLink browser = RequireBrowserLink();
        const VeziVarozedOra::PresetData& current = mPresetManager->GetCurrentPreset();
        const VeziVarozedOra::PresetDataId* named = &current.mId;
        const uint32_t selected = mPresetManager->GetSelectedPart();
        if (VeziVarozedOra::Preset::InstrumentTable::IsContainerId(current.mId.mInstrumentId) && selected >= 1 &&
            selected <= current.mSlotIds.size())
            named = &current.mSlotIds[selected - 1];
        const bool liked = current.mId.mIsFavorite;
        const std::string name = named->mName;
        browser.SetCurrentPresetLiked(!liked);
        browser.Speak("Preset " + name + (liked ? " unliked" : " liked"));
    }
    if (state.mSpeechSettingsOpen)
    {
        if (state.mSpeechValueShown)
            LeaveSpeechSettings();
        else
            ShowSpeechSetting();
    }
}

void BaseController::ShowBrowsingText()
{
    const std::string text = RequireBrowserLink().BrowsingText();
    if (!text.empty())
        ShowHardwareDisplayText(text);
}
}
