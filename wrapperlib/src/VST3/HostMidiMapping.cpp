/*
 * Decides which parameter a host's MIDI controller message drives. Map applies the channel filter
 * or the MPE zone first, then tries the MPE lookup, then the ordinary controller table with its
 * per-part copies, and finally the helper parameters. Settings are read from the ISource on every
 * call, so nothing is cached between messages. The id is written only on the paths that return
 * kResultOk.
 */
#include "wrapperlib/src/VST3/HostMidiMapping.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
namespace
{
constexpr std::string_view kMidiChannel = "MIDI Channel";
constexpr std::string_view kPart1Channel = "Slot1_MidiChannel";
constexpr std::string_view kPart2Channel = "Slot2_MidiChannel";
constexpr std::string_view kMpeEnabled = "MPE_Enabled";
constexpr std::string_view kMpeGlobalChannel = "MPE_GlobalChannel";
constexpr std::string_view kMpeNoteChannels = "MPE_NoteChannelsNb";
constexpr std::string_view kMpeSlide = "MPE_SlideCC";
// Channels count from 0 here, so 15 is the sixteenth and last one.
constexpr int32_t kUpperZoneGlobalChannel = 15;

int32_t ClampedInt(float value, float scale, int32_t low, int32_t high)
{
    // NaN and huge values stay inside the range.
    const float scaled = value * scale;
    // Written as a negated comparison because every comparison with NaN is false: NaN lands here
    // and gives low. Both bounds are tested before the cast, since converting an out-of-range
    // float to an integer is undefined.
    if (!(scaled >= static_cast<float>(low)))
        return low;
    if (scaled >= static_cast<float>(high))
        return high;
    return std::clamp(static_cast<int32_t>(scaled), low, high);
}

int32_t FilterItemOf(const HostMidiMapping::ISource& source, std::string_view name)
{
    return HostMidiMapping::ChannelFilterItem(source.GetReservedValue(name), source.GetReservedItemCount(name));
}
}

int32_t HostMidiMapping::ChannelFilterItem(float value, std::size_t itemCount)
{
    // Leaves early because the upper bound n - 1 would otherwise be -1.
    if (itemCount == 0)
        return 0;
    // The cap keeps the count within int32_t and exactly representable as a float.
    const auto n = static_cast<int32_t>(std::min<std::size_t>(itemCount, 1u << 20));
    // Splits 0..1 into n equal parts. With 17 items, 0.5 gives 8.5 and so item 8, while 1.0 gives
    // 17 and is held at 16.
    return ClampedInt(value, static_cast<float>(n), 0, n - 1);
}

int32_t HostMidiMapping::Map(const ISource& source, int32_t bus, int16_t channel, int16_t controller, uint32_t& id)
{
    CLog::GetInstance()->Log("midi", CLog::kInfo, "BaseController::getMidiControllerAssignment : Move a midi controller");
    // The presence test guards the read, so a plug-in without the parameter counts as MPE off.
    const bool mpe = source.HasReserved(kMpeEnabled) && source.GetReservedValue(kMpeEnabled) > 0.5f;
    // With MPE on, the single channel filter is skipped, because notes are spread over several
    // channels and the zone test below decides instead.
    if (!mpe && !FilterAccepts(FilterItemOf(source, kMidiChannel), channel))
        return kResultFalse;
    // Buses other than the first get neither MPE nor part handling, only the helper parameters.
    if (bus != 0)
        return MapToHelper(source, channel, controller, id);

    if (mpe)
    {
        const int32_t global = source.GetReservedValue(kMpeGlobalChannel) > 0.5f ? kUpperZoneGlobalChannel : 0;
        const int32_t slide = source.HasReserved(kMpeSlide)
                                  ? ClampedInt(source.GetReservedValue(kMpeSlide), 120.0f, 0, 119)
                                  : kMpeBrightnessController;
        // The +1 moves the clamped 0..14 to 1..15 channels: 0.5 gives 7.5, cut to 7, hence 8
        // channels; 1.0 is held at 14, hence 15.
        const int32_t noteChannels = source.HasReserved(kMpeNoteChannels)
                                         ? ClampedInt(source.GetReservedValue(kMpeNoteChannels), 15.0f, 0, 14) + 1
                                         : 15;
        // The zone includes its global channel. With 5 note channels, the lower zone takes
        // channels 0 to 5 and the upper zone 10 to 15.
        const bool inZone = global == 0 ? channel <= noteChannels : channel >= kUpperZoneGlobalChannel - noteChannels;
        if (!inZone)
            return kResultFalse;
        // The slide controller stands in for brightness; brightness itself then is an ordinary one.
        if (!(controller == kMpeBrightnessController && slide != kMpeBrightnessController))
        {
            // The global channel is looked up as -1, which sets it apart from the note channels
            // that keep their own number.
            const int32_t lookupChannel = channel == global ? -1 : channel;
            const int32_t lookupController = controller == slide ? kMpeBrightnessController : controller;
            uint32_t found = 0;
            if (source.FindChannelController(lookupChannel, lookupController, found))
            {
                id = found;
                return kResultOk;
            }
        }
    }
    // Also reached in MPE mode, when the lookup found nothing or brightness was displaced by
    // another slide controller.
    return MapController(source, channel, controller, id);
}

int32_t HostMidiMapping::MapController(const ISource& source, int32_t channel, int32_t controller, uint32_t& id)
{
    uint32_t found = 0;
    if (!source.FindHostController(controller, found))
        return MapToHelper(source, static_cast<int16_t>(channel), static_cast<int16_t>(controller), id);
    // Without both part channels there is no per-part routing, so the found parameter serves the
    // whole plug-in.
    if (!source.HasReserved(kPart1Channel) || !source.HasReserved(kPart2Channel))
    {
        id = found;
        return kResultOk;
    }
    const bool part1 = FilterAccepts(FilterItemOf(source, kPart1Channel), channel);
    const bool part2 = FilterAccepts(FilterItemOf(source, kPart2Channel), channel);
    if (part1 && part2)
    {
        id = found;
        return kResultOk;
    }
    // A controller on a channel that neither part listens to is refused, with no fallback to a
    // helper.
    if (!part1 && !part2)
        return kResultFalse;
    // One part listens: the controller's copy that reaches only that part.
    id = source.FindParamId((part1 ? "OnlySlot1_" : "OnlySlot2_") + source.GetParamName(found));
    return kResultOk;
}

int32_t HostMidiMapping::MapToHelper(const ISource& source, int16_t channel, int16_t controller, uint32_t& id)
{
    const auto c = static_cast<uint16_t>(channel);
    const auto n = static_cast<uint16_t>(controller);
    // The unsigned casts let one comparison per value refuse negatives as well: -1 becomes 65535.
    if (n >= ParamIds::kMidiControllerNumbers || c >= ParamIds::kMidiChannelCount)
        return kResultFalse;
    const uint32_t first = source.GetFirstHelperId();
    if (first == ParamIds::kNoParam)
        return kResultFalse;
    // Asked last, once the numbers are in range and helper parameters are known to exist.
    if (source.IsRefusedByMultiPartPreset(n, c))
        return kResultFalse;
    id = ParamIds::GetMidiCCHelperId(first, c, n);
    return kResultOk;
}
}
