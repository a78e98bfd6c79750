/*
 * Turns a parameter change into a two-part display text, a tooltip and a spoken value, then
 * delivers them from timers instead of at once. A change first builds the texts and starts both
 * timers; whichever fires completes the texts if the engine still owes its part, and sends them.
 * The short timer keeps the display moving during a continuous turn of a control, and the long one
 * sends the state once the changes pause. The texts and the engine-text flags are shared between
 * these steps without locking, which relies on everything running on one thread.
 */
#include "wrapperlib/src/Midi/OutputHWDisplay.h"

#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include "basictools/CLog.h"
#include "basictools/FormatFloat.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace Velmora::WrapperLib
{
namespace
{
constexpr uint32_t kSlotStride = 1000000;
constexpr int32_t kCanAutomate = 1;
// Macros mapped to macros end somewhere; a loop of them must not hang the message thread.
constexpr int kMaxMappingDepth = 16;

// Ids are grouped in blocks of kSlotStride: 2000005 / 1000000 gives slot 2. The mask clears the
// top bit first, so the quotient never depends on the sign of the id.
uint32_t DisplaySlotOf(int32_t paramId)
{
    return (static_cast<uint32_t>(paramId) & 0x7FFFFFFFu) / kSlotStride;
}

std::string Head(const std::string& text, std::size_t count)
{
    return text.substr(0, std::min(count, text.size()));
}

std::string UnitText(const std::string& unit)
{
    // Units that switch with the value show the unit of the value as it is written.
    if (unit.rfind("s-ms", 0) == 0)
        return "s";
    if (unit.rfind("ms-s", 0) == 0)
        return "ms";
    return unit;
}
}

OutputHWDisplay::OutputHWDisplay(IHardwareDisplayController& controller, Clock clock, TimerFactory timers)
    : mController(controller), mClock(std::move(clock))
{
    // Now() already needs mClock here, which the initializer list has set. Starting from the
    // current time means the silence before the first change is measured from construction.
    mLastSpeechTime = Now();
    for (auto& timer : mTimers)
        timer = timers ? timers() : std::make_unique<MessageThreadTimer>();
}

OutputHWDisplay::~OutputHWDisplay()
{
    // The callbacks capture this, so no timer may fire once the object is gone.
    for (auto& timer : mTimers)
        timer->Stop();
}

void OutputHWDisplay::StartTimer(int timerId, int periodMs)
{
    // Ids start at 1 and the arrays at 0. There is no range check, so only kFirstTimer and
    // kSecondTimer may be passed.
    const auto at = static_cast<std::size_t>(timerId - kFirstTimer);
    // Stopping first makes a second call restart the full period instead of adding to a running
    // one.
    mTimers[at]->Stop();
    mTimerRunning[at] = true;
    mTimers[at]->Start(periodMs, [this, timerId] { timerCallback(timerId); });
}

void OutputHWDisplay::StopTimer(int timerId)
{
    const auto at = static_cast<std::size_t>(timerId - kFirstTimer);
    mTimerRunning[at] = false;
    mTimers[at]->Stop();
}

bool OutputHWDisplay::IsTimerRunning(int timerId) const
{
    // The id is tested before it is used as an index, so an unknown id simply reports false.
    return (timerId == kFirstTimer || timerId == kSecondTimer) &&
           mTimerRunning[static_cast<std::size_t>(timerId - kFirstTimer)];
}

int64_t OutputHWDisplay::Now() const
{
    if (mClock)
        return mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void OutputHWDisplay::SetDisplayText(const std::string& text)
{
    const int32_t id = mController.GetHardwareDisplayParamId();
    if (id == -1)
        return;
    const ParameterDescriptor* descriptor = mController.GetDisplayDescriptor(id);
    // The size of the default value is the capacity of the data parameter. Without a descriptor it
    // is 0 and an empty value is written.
    const uint64_t maxLength = descriptor != nullptr ? descriptor->mDefaultValue.GetSize() : 0;
    ParamValue value;
    value.SetData(text.data(), std::min<uint64_t>(text.size(), maxLength));
    mController.PerformDisplayEdit(ChangeSource::kSystem, id, value);
}

void OutputHWDisplay::ShowParameterValue(int32_t paramId, float value)
{
    std::string name;
    const ParameterDescriptor* descriptor = mController.GetDisplayDescriptor(paramId);
    // Follows a mapped macro to the parameter it finally controls, one hop per round, as long as
    // there is exactly one mapping. Up to 16 hops are followed; a 17th ends as "Unassigned", as
    // does a target that cannot be found.
    for (int depth = 0; descriptor != nullptr && descriptor->HasMappingRole(ParameterDescriptor::kMappable) &&
                        descriptor->mNbMappings == 1;
         ++depth)
    {
        int32_t target = -1;
        if (depth == kMaxMappingDepth || !mController.GetMappingTarget(paramId, name, target))
        {
            mDisplayText = "Unassigned";
            StartDisplayTimers();
            return;
        }
        paramId = target;
        descriptor = mController.GetDisplayDescriptor(paramId);
    }
    if (descriptor == nullptr)
        return;
    const uint32_t slot = DisplaySlotOf(paramId);
    // Slot 0 parameters that the host cannot automate are skipped before any text is touched, so
    // the previous texts stay as they are.
    if (slot == 0 && (mController.GetHostParamFlags(paramId) & kCanAutomate) == 0)
        return;

    if (name.empty())
        name = mController.GetDisplayParamName(paramId);
    // Removes zero characters anywhere in the name, since std::string keeps them and they would
    // count towards the line width and the comparison below.
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    mTooltipText = name + " ";
    if (name != mShownName)
    {
        mShownName = name;
        mNameChanged = true;
    }
    mDisplayText = Head(name + ":\n", kLineWidth);
    // Forgets the engine text expected for the previous change, so that a timer still running from
    // it cannot append that text to this one.
    mEngineTextParamId = -1;
    mEngineTextAdded = false;

    std::string valueText;
    const std::size_t count = descriptor->GetItemCount();
    const int32_t updateId = mController.FindSlotParam(slot, "TOOLTIP_UPDATE");
    const int32_t textId = mController.FindSlotParam(slot, "TOOLTIP_TEXT");
    if (count > 0)
    {
        const auto n = static_cast<int64_t>(count);
        // Splits 0..1 into count equal steps. With 4 items, 0.5 gives index 2, while 1.0 gives 4
        // and is clamped to 3, the last item.
        const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(n) * value), 0, n - 1);
        valueText = descriptor->GetItemList().GetItemText(static_cast<std::size_t>(index));
    }
    else if (updateId != -1 && textId != -1 && descriptor->mEngineParamIndex != -1)
    {
        // The engine writes the value text of its parameter into "TOOLTIP_TEXT"; the timers
        // pick it up.
        mController.PerformDisplayEdit(ChangeSource::kSystem, updateId,
                                       ParamValue::FromFloat(static_cast<float>(descriptor->mEngineParamIndex)));
        // Marks the texts as incomplete; CompleteAndSend reads this parameter when a timer fires.
        mEngineTextParamId = textId;
    }
    else
    {
        const float plain = descriptor->mMapping.ToPlain(value);
        const std::string unit = UnitText(descriptor->mUnit);
        valueText = FormatFloat(plain, descriptor->mMapping.GetPrecision());
        if (!unit.empty())
            valueText += " " + unit;
    }
    if (!valueText.empty())
    {
        // Only the display is cut to the line width; the tooltip and the spoken text keep the
        // whole value.
        mDisplayText += Head(valueText, kLineWidth);
        mTooltipText += valueText;
        mValueText = valueText;
    }
    StartDisplayTimers();
}

void OutputHWDisplay::StartDisplayTimers()
{
    // Restarting this timer on every change would postpone it for as long as the control moves.
    // With changes every 50 ms it still fires after 100 ms, while the second one waits until 500
    // ms after the last change.
    if (!IsTimerRunning(kFirstTimer))
        StartTimer(kFirstTimer, 100);
    StartTimer(kSecondTimer, 500);
}

void OutputHWDisplay::timerCallback(int timerId)
{
    if (timerId != kFirstTimer && timerId != kSecondTimer)
        return;
    // Makes the periodic timer fire once, and clears the running flag so that the next change can
    // start the first timer again.
    StopTimer(timerId);
    // An exception must not escape into the timer that called; it is logged and this update is
    // dropped.
    try
    {
        CompleteAndSend();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("midi", CLog::kError, "OutputHWDisplay::timerCallback ", timerId, ": ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("midi", CLog::kError, "OutputHWDisplay::timerCallback ", timerId, ": unknown error");
    }
}

void OutputHWDisplay::CompleteAndSend()
{
    // Both timers come through here. The flag lets the first one append the engine's text and the
    // second one send the same texts again without doubling it.
    if (mEngineTextParamId != -1 && !mEngineTextAdded)
    {
        const std::string text = mController.GetValueText(mEngineTextParamId);
        mDisplayText += Head(text, kLineWidth);
        mTooltipText += " " + text;
        mEngineTextAdded = true;
    }
    SetDisplayText(mDisplayText);
    mController.ShowMessageText(mTooltipText);

    VeziVarozedOra::Accessibility::TextToSpeechManager* speech = mController.GetSpeechOutput();
    if (speech == nullptr)
        return;
    const int64_t now = Now();
    // The name is spoken when it differs from the last one or after more than two seconds without
    // an update; otherwise only the value follows. The time is renewed on every pass, spoken or
    // not, so a long continuous turn does not repeat the name.
    if (mNameChanged || now - mLastSpeechTime > kSpeakNameAgainNs)
    {
        speech->SpeakImmediately(mShownName);
        mNameChanged = false;
    }
    mLastSpeechTime = now;
    // The value is handed over for later and the delay started again, so during quick changes the
    // newest value replaces the one waiting.
    speech->mDeferredText = mValueText;
    speech->startTimer(kSpeakValueDelayMs);
}
}
