#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Velmora::WrapperLib
{
// What went wrong on the audio thread, kept for the message thread to log: the audio thread never
// logs (a log line takes a lock and builds a text). Recording one is two atomic stores into a
// fixed table; ReportRecorded, on the message thread, writes one line per kind seen since the
// last report, with how often it happened and the detail of the last time.
class AudioThreadEvents
{
public:
    enum Kind : uint32_t
    {
        kNotSetUp,
        kWrongQueueSet,
        kNoOutputBus,
        kChannelsNotSupported,
        kAuxChannelsNotSupported,
        kUnknownParam,
        kInvalidSlot,
        kUnboundParam,
        kUnreadablePoint,
        kMacroOverflow,
        kParamOverflow,
        kPacketFailed,
        kMidiOverflow,
        kUnreadableEvent,
        kEngineParamNotFound,
        kOutputDataOverflow,
        kFeedbackStreams,
        kBlockTooLong,
        kMacroPointsCapped,
        kMacroTargetsCapped,
        kLinksCapped,
        kHostBlockMismatch,
        kNoOutputs,
        kOutputChannelEmpty,
        kParamOutputFull,
        kValueNotMapped,
        kDataReleaseFull,
        kCount
    };

    // What the detail of a kind is.
    enum class Detail : uint8_t
    {
        kNone,
        kNumber,
        kParamName, // a parameter id, logged as its name
    };

    struct Row
    {
        Kind mKind;
        const char* mChannel;
        int mLevel;
        const char* mBefore; // the text, or the text before the detail
        Detail mDetail;
        const char* mAfter;  // the text after the detail
    };
    static const Row& RowOf(Kind kind) noexcept;

    // ---- audio thread (any thread) ----
    void Record(Kind kind, int64_t detail = 0) noexcept
    {
        Slot& slot = mSlots[kind];
        slot.mDetail.store(detail, std::memory_order_relaxed);
        slot.mCount.fetch_add(1, std::memory_order_release);
    }

    // ---- one reporting thread ----
    // Times the kind was recorded since the last report.
    uint32_t Pending(Kind kind) const noexcept { return mSlots[kind].mCount.load(std::memory_order_acquire); }
    // Logs every kind recorded since the last report, once; names parameters through nameOf.
    void ReportRecorded(const std::function<std::string(uint32_t paramId)>& nameOf);

private:
    struct Slot
    {
        std::atomic<uint32_t> mCount{0};
        std::atomic<int64_t> mDetail{0};
    };
    std::array<Slot, kCount> mSlots{};
};
}
