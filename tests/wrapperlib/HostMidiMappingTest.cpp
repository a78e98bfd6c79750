/*
 * Checks how a host's question about a bus, a channel and a controller becomes a parameter id or a
 * refusal. Each row of a table pairs one set of reserved parameters with one question; a fake
 * source built from that set answers the lookups made by HostMidiMapping::Map. The expected id in
 * a row tells which lookup must have answered: a described controller, a channel's MPE parameter,
 * a part's copy or a helper. A second table checks the step below it, which turns a normalized
 * value into an item of a channel list.
 */
#include "wrapperlib/src/VST3/HostMidiMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

using Velmora::WrapperLib::HostMidiMapping;

namespace
{
constexpr uint32_t kFirstHelper = 300;
constexpr uint32_t kSustain = 10;
constexpr uint32_t kModWheel = 11;
constexpr uint32_t kOnlyPart1Sustain = 20;
constexpr uint32_t kBrightness = 1000; // + channel
constexpr uint32_t kMpeBend = 1100;    // + channel
constexpr uint32_t kGlobalBrightness = 1200;
constexpr uint32_t kPitchBend = 1300;
// FindParamId's answer for a name it does not know. It differs from the 0 that refused cases
// expect.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Helper ids lie in one block of 130 controllers (0 to 129) per channel: channel 2, controller 7
// gives 300 + 260 + 7 = 567, and the last one, channel 15, controller 129, gives 2379. Controller
// 130 would land in the next channel's block, so Map has to refuse it.
uint32_t Helper(uint32_t channel, uint32_t controller)
{
    return kFirstHelper + channel * 130 + controller;
}

// What a description with the MPE parameters and two parts would hold; reserved parameters are
// present only when a case sets them.
struct Reserved
{
    // An empty optional means the parameter is not declared at all, which is a different case from
    // one declared with the value 0.
    std::optional<float> midiChannel; // "MIDI Channel", 17 items
    std::optional<float> mpe;
    std::optional<float> global;
    std::optional<float> noteChannels;
    std::optional<float> slide;
    std::optional<float> part1; // "Slot1_MidiChannel", 17 items
    std::optional<float> part2;
    bool multiPartRefuses = false;
};

// The normalized value that selects item k of a 17-item channel list.
float Item(int k)
{
    // The half puts the value in the middle of the item's span, so float rounding cannot tip it
    // into a neighbour: item 3 is 3.5 / 17, and times 17 that truncates to 3. Item 0 means all
    // channels, item k the zero-based channel k - 1.
    return (static_cast<float>(k) + 0.5f) / 17.0f;
}

class FakeSource : public HostMidiMapping::ISource
{
public:
    explicit FakeSource(const Reserved& setup) : mSetup(setup)
    {
        // Every channel gets its own ids for controllers 74 and 129. The key channel -1 holds the
        // pair that the MPE cases expect for the zone's global channel.
        for (int j = 0; j < 16; ++j)
        {
            mChannelControllers[{j, 74}] = kBrightness + static_cast<uint32_t>(j);
            mChannelControllers[{j, 129}] = kMpeBend + static_cast<uint32_t>(j);
        }
        mChannelControllers[{-1, 74}] = kGlobalBrightness;
        mChannelControllers[{-1, 129}] = kPitchBend;
    }

    // Never returns null: an unknown name gets the shared empty optional, so callers dereference
    // without a check. It is static because its address is used after the return.
    const std::optional<float>* Field(std::string_view name) const
    {
        static const std::optional<float> absent;
        if (name == "MIDI Channel")
            return &mSetup.midiChannel;
        if (name == "MPE_Enabled")
            return &mSetup.mpe;
        if (name == "MPE_GlobalChannel")
            return &mSetup.global;
        if (name == "MPE_NoteChannelsNb")
            return &mSetup.noteChannels;
        if (name == "MPE_SlideCC")
            return &mSetup.slide;
        if (name == "Slot1_MidiChannel")
            return &mSetup.part1;
        if (name == "Slot2_MidiChannel")
            return &mSetup.part2;
        return &absent;
    }
    // An undeclared parameter reads as -1, outside the normalized range of 0 to 1.
    float GetReservedValue(std::string_view name) const override { return Field(name)->value_or(-1.0f); }
    bool HasReserved(std::string_view name) const override { return Field(name)->has_value(); }
    std::size_t GetReservedItemCount(std::string_view name) const override
    {
        const bool list = name == "MIDI Channel" || name == "Slot1_MidiChannel" || name == "Slot2_MidiChannel";
        return list && HasReserved(name) ? 17 : 0;
    }
    // Writes id only on a hit, so a miss leaves the caller's value as it was. FindHostController
    // keeps the same rule.
    bool FindChannelController(int32_t channel, int32_t controller, uint32_t& id) const override
    {
        const auto it = mChannelControllers.find({channel, controller});
        if (it == mChannelControllers.end())
            return false;
        id = it->second;
        return true;
    }
    bool FindHostController(int32_t controller, uint32_t& id) const override
    {
        const std::map<int32_t, uint32_t> host = {{64, kSustain}, {1, kModWheel}, {129, kPitchBend}};
        const auto it = host.find(controller);
        if (it == host.end())
            return false;
        id = it->second;
        return true;
    }
    uint32_t FindParamId(const std::string& name) const override
    {
        // Only part 1 has a copy of the sustain parameter. The same name for part 2 falls through
        // to kNone, which the "only part 2" case relies on.
        if (name == "OnlySlot1_VST3_CtrlSustainOnOff")
            return kOnlyPart1Sustain;
        // No case expects 5000, so a reserved parameter handed out as a mapping would show up as a
        // wrong id.
        return HasReserved(name) ? 5000 : kNone;
    }
    std::string GetParamName(uint32_t id) const override
    {
        // Must stay in step with FindParamId, where the part 1 copy has this name behind
        // "OnlySlot1_".
        return id == kSustain ? "VST3_CtrlSustainOnOff" : "other";
    }
    uint32_t GetFirstHelperId() const override { return kFirstHelper; }
    bool IsRefusedByMultiPartPreset(int32_t, int32_t) const override { return mSetup.multiPartRefuses; }

private:
    Reserved mSetup;
    std::map<std::pair<int32_t, int32_t>, uint32_t> mChannelControllers;
};
}

TEST(HostMidiMapping, MapsEveryChannelAndControllerByFilterMpeZoneAndPart)
{
    const Reserved plain;
    Reserved filtered;
    filtered.midiChannel = Item(3); // channel 2
    // Still filtered to channel 2, so a pass on channel 5 can only come from MPE being on.
    Reserved filteredMpe = filtered;
    filteredMpe.mpe = 1.0f;
    Reserved mpe; // lower zone, 15 note channels, slide 74
    mpe.mpe = 1.0f;
    mpe.global = 0.0f;
    mpe.noteChannels = 1.0f;
    mpe.slide = 74.5f / 120.0f;
    Reserved slide20 = mpe;
    slide20.slide = 20.5f / 120.0f;
    Reserved lowerFour = mpe;
    // 3.5 / 15 selects item 3, which is four note channels. With the global channel at 0 these are
    // channels 1 to 4, and 5 is the first one outside.
    lowerFour.noteChannels = 3.5f / 15.0f;
    Reserved upperFour = lowerFour;
    // The upper zone counts down from global channel 15, so its four note channels are 11 to 14
    // and channel 10 is outside.
    upperFour.global = 1.0f;
    Reserved mpeDefaults; // only "MPE_Enabled": 15 note channels, slide 74, lower zone
    mpeDefaults.mpe = 0.75f;
    Reserved mpeOff = filtered;
    mpeOff.mpe = 0.5f; // not above 0.5: the channel filter applies
    Reserved bothParts;
    bothParts.part1 = Item(2);
    bothParts.part2 = Item(2);
    Reserved onlyPart2 = bothParts;
    // The cases for two parts ask on channel 1, which is Item(2). Part 1 moves to channel 2 here,
    // leaving only part 2 on the channel asked for.
    onlyPart2.part1 = Item(3);
    Reserved onlyPart1 = bothParts;
    // Part 1 takes all channels and part 2 only channel 4, so channel 1 reaches part 1 alone.
    onlyPart1.part1 = Item(0);
    onlyPart1.part2 = Item(5);
    Reserved neither = bothParts;
    neither.part1 = Item(3);
    neither.part2 = Item(4);
    Reserved onePartDeclared;
    onePartDeclared.part1 = Item(3);
    Reserved multiPart;
    multiPart.multiPartRefuses = true;
    Reserved oddChannelValue;
    oddChannelValue.midiChannel = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        // Refers to the setups above instead of copying them, so they have to live as long as the
        // table.
        const Reserved& setup;
        int32_t bus;
        int16_t channel;
        int16_t controller;
        int32_t result;
        uint32_t id;
    };
    constexpr int32_t ok = HostMidiMapping::kResultOk;
    constexpr int32_t refused = HostMidiMapping::kResultFalse;
    // Result and id are separate answers: a refused row expects id 0, the value the loop starts
    // with, while an ok row can still carry kNone when the wanted part has no copy of the
    // parameter.
    const Case cases[] = {
        {"ordinary controller", plain, 0, 0, 7, ok, Helper(0, 7)},
        {"ordinary controller, channel 2", plain, 0, 2, 7, ok, Helper(2, 7)},
        {"described controller", plain, 0, 0, 1, ok, kModWheel},
        {"described controller on any channel", plain, 0, 9, 64, ok, kSustain},
        {"pitch bend", plain, 0, 4, 129, ok, kPitchBend},
        {"second bus skips the description", plain, 1, 0, 1, ok, Helper(0, 1)},
        {"last helper", plain, 1, 15, 129, ok, Helper(15, 129)},
        {"controller past pitch bend", plain, 0, 0, 130, refused, 0},
        {"controller past pitch bend, bus 1", plain, 1, 3, 130, refused, 0},
        {"channel 16", plain, 0, 16, 7, refused, 0},
        {"negative channel", plain, 1, -1, 7, refused, 0},
        {"negative controller", plain, 1, 0, -1, refused, 0},
        {"filter lets channel 2 through", filtered, 0, 2, 7, ok, Helper(2, 7)},
        {"filter refuses channel 5", filtered, 0, 5, 7, refused, 0},
        {"filter refuses a described controller too", filtered, 0, 5, 64, refused, 0},
        {"filter refuses on bus 1", filtered, 1, 5, 7, refused, 0},
        {"MPE skips the filter", filteredMpe, 0, 5, 7, ok, Helper(5, 7)},
        {"MPE at 0.5 is off", mpeOff, 0, 5, 7, refused, 0},
        {"MPE brightness of channel 3", mpe, 0, 3, 74, ok, kBrightness + 3},
        {"MPE pitch bend of channel 7", mpe, 0, 7, 129, ok, kMpeBend + 7},
        {"MPE global channel's bend", mpe, 0, 0, 129, ok, kPitchBend},
        {"MPE global channel's brightness", mpe, 0, 0, 74, ok, kGlobalBrightness},
        {"MPE undescribed controller", mpe, 0, 0, 7, ok, Helper(0, 7)},
        {"MPE described elsewhere", mpe, 0, 3, 64, ok, kSustain},
        {"MPE defaults", mpeDefaults, 0, 15, 74, ok, kBrightness + 15},
        {"slide 20: brightness is ordinary", slide20, 0, 3, 74, ok, Helper(3, 74)},
        {"slide 20 stands for brightness", slide20, 0, 3, 20, ok, kBrightness + 3},
        {"lower zone of 4: channel 4 in", lowerFour, 0, 4, 74, ok, kBrightness + 4},
        {"lower zone of 4: channel 5 out", lowerFour, 0, 5, 74, refused, 0},
        {"lower zone of 4: channel 6 out", lowerFour, 0, 6, 7, refused, 0},
        {"upper zone of 4: channel 10 out", upperFour, 0, 10, 74, refused, 0},
        {"upper zone of 4: channel 11 in", upperFour, 0, 11, 74, ok, kBrightness + 11},
        {"upper zone: global channel 15", upperFour, 0, 15, 74, ok, kGlobalBrightness},
        {"upper zone: channel 0 out", upperFour, 0, 0, 129, refused, 0},
        {"both parts listen", bothParts, 0, 1, 64, ok, kSustain},
        {"only part 2, no such copy", onlyPart2, 0, 1, 64, ok, kNone},
        {"only part 1", onlyPart1, 0, 1, 64, ok, kOnlyPart1Sustain},
        {"neither part", neither, 0, 1, 64, refused, 0},
        {"parts leave helpers alone", neither, 0, 1, 7, ok, Helper(1, 7)},
        {"one part declared: no part check", onePartDeclared, 0, 9, 64, ok, kSustain},
        {"multi-part preset refuses a helper", multiPart, 0, 0, 7, refused, 0},
        {"multi-part preset keeps described ones", multiPart, 0, 0, 64, ok, kSustain},
        {"a NaN filter value is all channels", oddChannelValue, 0, 12, 7, ok, Helper(12, 7)},
    };
    for (const Case& c : cases)
    {
        const FakeSource source(c.setup);
        uint32_t id = 0;
        EXPECT_EQ(HostMidiMapping::Map(source, c.bus, c.channel, c.controller, id), c.result) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
    }
}

// The item is the value scaled by the item count and held inside the list: 1.0 * 17 would be item
// 17, one past the end, so 16 is expected.
TEST(HostMidiMapping, ChannelFilterItemStaysInTheList)
{
    struct Case
    {
        float value;
        std::size_t items;
        int32_t expected;
    };
    // NaN and infinity need an answer of their own, because converting them to an integer is
    // undefined in C++: NaN gives item 0, infinity the last item. An empty list gives 0 as well,
    // where an unsigned count minus one would wrap round.
    const Case cases[] = {
        {0.0f, 17, 0},  {Item(3), 17, 3}, {1.0f, 17, 16}, {-1.0f, 17, 0}, {2.5f, 17, 16},
        {std::numeric_limits<float>::quiet_NaN(), 17, 0}, {std::numeric_limits<float>::infinity(), 17, 16},
        {0.7f, 0, 0},   {0.7f, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostMidiMapping::ChannelFilterItem(c.value, c.items), c.expected) << c.value << " of " << c.items;
}
