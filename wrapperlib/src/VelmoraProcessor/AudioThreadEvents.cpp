/*
 * Turns counts of problems noted on the audio thread into log lines later, so that no text has to
 * be built where they occur. A constant table holds the wording, log channel and level of each
 * kind of event, and a kind's number is at once its row in that table and its slot among the
 * counters. ReportRecorded drains the slots one after another, joins each non-zero count with its
 * row and passes the finished line to CLog. Compile-time checks keep table and enumeration in
 * step, since the lookups go by position alone.
 */
#include "wrapperlib/src/VelmoraProcessor/AudioThreadEvents.h"

#include "basictools/CLog.h"

#include <sstream>

namespace Velmora::WrapperLib
{
namespace
{
using Detail = AudioThreadEvents::Detail;
using Row = AudioThreadEvents::Row;
constexpr int kError = CLog::kError;
constexpr int kWarning = CLog::kWarning;
constexpr int kInfo = CLog::kInfo;

// Each row gives the kind, log channel, level, text before the detail, how the detail is printed,
// and text after it. With Detail::kNone the stored number is left out of the line.
constexpr Row kRows[] = {
    {AudioThreadEvents::kNotSetUp, "message", kError, "you need to call setup first", Detail::kNone, ""},
    {AudioThreadEvents::kWrongQueueSet, "process", kError,
     "This function be called from the audio thread, OR the audio thread ID is wrong which means another "
     "functions has been called from the wrong thread",
     Detail::kNone, ""},
    {AudioThreadEvents::kNoOutputBus, "process", kInfo, "no output bus ...", Detail::kNone, ""},
    {AudioThreadEvents::kChannelsNotSupported, "process", kInfo, "nb of channels not supported: ", Detail::kNumber,
     ""},
    {AudioThreadEvents::kAuxChannelsNotSupported, "process", kInfo, "nb of aux channels not supported: ",
     Detail::kNumber, ""},
    {AudioThreadEvents::kUnknownParam, "process", kError, "error paramid unknown", Detail::kNone, ""},
    {AudioThreadEvents::kInvalidSlot, "process", kError, "invalid processor slot id", Detail::kNone, ""},
    {AudioThreadEvents::kUnboundParam, "process", kError, "can't forward parameter ", Detail::kParamName,
     " as it was not connected to a processor param"},
    {AudioThreadEvents::kUnreadablePoint, "process", kError, "error when reading event", Detail::kNone, ""},
    {AudioThreadEvents::kMacroOverflow, "process", kError,
     "too many param messages in input, overflow, mappable param ", Detail::kParamName, " ignored"},
    {AudioThreadEvents::kParamOverflow, "process", kError, "too many param messages in input, overflow, param ",
     Detail::kParamName, " ignored"},
    {AudioThreadEvents::kPacketFailed, "parameters", kError, "Failed to CreateParameterPacket for param : ",
     Detail::kParamName, ""},
    {AudioThreadEvents::kMidiOverflow, "process", kError,
     "too many midi messages in input, overflow, some message are ignored", Detail::kNone, ""},
    {AudioThreadEvents::kUnreadableEvent, "process", kError, "error when reading event", Detail::kNone, ""},
    {AudioThreadEvents::kEngineParamNotFound, "parameters", kError,
     "Audio Engine parameter not found on processor (ProcessorParamId =", Detail::kNumber, ")"},
    {AudioThreadEvents::kOutputDataOverflow, "process", kError, "overflow too many output messages", Detail::kNone,
     ""},
    {AudioThreadEvents::kFeedbackStreams, "param", kError, "Too many feedback streams in the engine", Detail::kNone,
     ""},
    {AudioThreadEvents::kBlockTooLong, "process", kError, "PlugInsMixer : the requested buffer period is too high : ",
     Detail::kNumber, ""},
    {AudioThreadEvents::kMacroPointsCapped, "process", kWarning, "macro parameter ", Detail::kParamName,
     ": more than 128 points in one block, the later ones were not passed on to its targets"},
    {AudioThreadEvents::kMacroTargetsCapped, "process", kWarning, "macro parameter ", Detail::kParamName,
     ": more than 100 targets, the others were not moved"},
    {AudioThreadEvents::kLinksCapped, "process", kWarning, "parameter ", Detail::kParamName,
     ": more than 100 linked parameters, the others were not moved"},
    {AudioThreadEvents::kHostBlockMismatch, "process", kError,
     "Standalone error: process called with a buffer size of ", Detail::kNumber,
     ", other than the one set up"},
    {AudioThreadEvents::kNoOutputs, "external", kError, "Ctor failed or no output channel", Detail::kNone, ""},
    {AudioThreadEvents::kOutputChannelEmpty, "external", kError, "Output channel ", Detail::kNumber,
     " empty (should have been allocated)"},
    {AudioThreadEvents::kParamOutputFull, "parameters", kError, "No more space available in the parameter output queue",
     Detail::kNone, ""},
    {AudioThreadEvents::kValueNotMapped, "parameters", kError, "wrong value to map for param ", Detail::kParamName,
     ""},
    {AudioThreadEvents::kDataReleaseFull, "process", kError, "data release ring full", Detail::kNone, ""},
};
// A kind added without a row, or a row without a kind, stops the build here instead of shifting or
// overrunning the lookups.
static_assert(std::size(kRows) == AudioThreadEvents::kCount);

// The size check alone would accept two swapped rows, and each kind would then log the other's
// message. This compares every mKind with its index: kNotSetUp must be 0, kWrongQueueSet 1, and so
// on.
constexpr bool RowsInKindOrder()
{
    for (uint32_t i = 0; i < AudioThreadEvents::kCount; ++i)
        if (kRows[i].mKind != i)
            return false;
    return true;
}
static_assert(RowsInKindOrder());
}

const AudioThreadEvents::Row& AudioThreadEvents::RowOf(Kind kind) noexcept
{
    // A kind at or beyond kCount gets row 0, the kNotSetUp row, so the index stays inside the
    // table. The reference is to static storage and never expires.
    return kRows[kind < kCount ? static_cast<uint32_t>(kind) : 0u];
}

// Builds strings and writes to the log, both of which may allocate, so it belongs off the audio
// thread. nameOf turns a parameter detail into a name and may be empty.
void AudioThreadEvents::ReportRecorded(const std::function<std::string(uint32_t)>& nameOf)
{
    for (uint32_t k = 0; k < kCount; ++k)
    {
        Slot& slot = mSlots[k];
        // Reading and zeroing in one atomic step means an event counted meanwhile is either in
        // this count or left for the next report. Acquire keeps the detail load below from moving
        // ahead of it.
        const uint32_t count = slot.mCount.exchange(0, std::memory_order_acquire);
        if (count == 0)
            continue;
        const Row& row = kRows[k];
        // A slot holds one detail, so a line standing for several events shows a single number or
        // name.
        const int64_t detail = slot.mDetail.load(std::memory_order_relaxed);
        std::ostringstream line;
        line << row.mBefore;
        // Calling an empty std::function would throw, so without nameOf the parameter's number is
        // printed.
        if (row.mDetail == Detail::kNumber)
            line << detail;
        else if (row.mDetail == Detail::kParamName)
            line << (nameOf ? nameOf(static_cast<uint32_t>(detail)) : std::to_string(detail));
        line << row.mAfter;
        // A kBlockTooLong slot with count 3 and detail 4096 ends in "too high : 4096 (3 times on
        // the audio thread since the last report)"; with count 1 it ends at 4096.
        if (count > 1)
            line << " (" << count << " times on the audio thread since the last report)";
        CLog::GetInstance()->Log(row.mChannel, row.mLevel, line.str());
    }
}
}
