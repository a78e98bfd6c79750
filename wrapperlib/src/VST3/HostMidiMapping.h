#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Velmora::WrapperLib
{
// The answer to a VST 3 host's question "which parameter stands for this controller on this
// channel": the description's own controller parameters (sustain, wheel, MPE, ...) where they
// apply, else one hidden helper parameter per channel and controller, so that every controller
// reaches the plug-in. Controller numbers are the VST 3 ones (128 aftertouch, 129 pitch bend).
class HostMidiMapping
{
public:
    static constexpr int32_t kResultOk = 0;
    static constexpr int32_t kResultFalse = 1;
    static constexpr int32_t kMpeBrightnessController = 74;

    // What the mapping reads of the plug-in object (slot 0).
    class ISource
    {
    public:
        virtual ~ISource() = default;
        // A reserved parameter's normalized value; -1.0 when the parameter does not exist.
        virtual float GetReservedValue(std::string_view name) const = 0;
        virtual bool HasReserved(std::string_view name) const = 0;
        // The item count of a reserved list parameter; 0 when it has none or does not exist.
        virtual std::size_t GetReservedItemCount(std::string_view name) const = 0;
        // The description's (channel, controller) entries; channel -1 stands for any channel.
        virtual bool FindChannelController(int32_t channel, int32_t controller, uint32_t& id) const = 0;
        virtual bool FindHostController(int32_t controller, uint32_t& id) const = 0;
        // 0xFFFFFFFF when slot 0 has no parameter of that name.
        virtual uint32_t FindParamId(const std::string& name) const = 0;
        virtual std::string GetParamName(uint32_t id) const = 0;
        // 0xFFFFFFFF when there are no helper parameters.
        virtual uint32_t GetFirstHelperId() const = 0;
        // A multi-part preset is edited with no part selected, and the controller is assigned to
        // a slot 0 parameter that such a preset keeps per part.
        virtual bool IsRefusedByMultiPartPreset(int32_t controller, int32_t channel) const = 0;
    };

    // kResultOk with the id, or kResultFalse (id untouched).
    static int32_t Map(const ISource& source, int32_t bus, int16_t channel, int16_t controller, uint32_t& id);

    // The item index of a channel-filter list: 0 all channels, k channel k - 1.
    static int32_t ChannelFilterItem(float value, std::size_t itemCount);
    // Whether a channel filter item lets a channel through.
    static bool FilterAccepts(int32_t item, int32_t channel) { return item == 0 || item - 1 == channel; }

private:
    static int32_t MapController(const ISource& source, int32_t channel, int32_t controller, uint32_t& id);
    static int32_t MapToHelper(const ISource& source, int16_t channel, int16_t controller, uint32_t& id);
};
}
