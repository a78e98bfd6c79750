#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Velmora::WrapperLib
{
// The key colours an NKS host shows on its keyboard for the instrument's zone settings, as the
// sequence of (key, code) notifications that sets them. A key may be sent twice; the later code
// stands.
class NKSKeyColours
{
public:
    enum Code : uint8_t
    {
        kLowerZone = 1,
        kUpperZone = 6,
        kBassZone = 10,
        kNoZone = 16,
        kOutsideRange = 17,
    };
    static constexpr int32_t kKeyCount = 128;
    using Notifications = std::vector<std::pair<uint8_t, uint8_t>>;

    // Keys below the first playable one are outside the range.
    static void FirstPlayableNote(int32_t firstNote, Notifications& out);
    // Without a split mode, or with the mode on, the split point divides the keyboard in two.
    static void Split(bool splitModeExists, float splitMode, float splitPoint, Notifications& out);
    // The 88 keys (21-108) split at the bass boundary: 60 with the grey keys, else 48.
    static void BassAndGreyKeys(bool bassOn, bool greyKeysOn, Notifications& out);
    // The keyboard of a MIDI mode (0-4); mode 1 takes its zones from the two split values.
    static void MidiMode(int32_t mode, Notifications& out);
    static void MidiModeZones(float lowerSplit, float upperSplit, Notifications& out);
    // m = round(4 x).
    static int32_t MidiModeOf(float value);

    // The codes the notifications leave, from a keyboard of `initial`.
    static std::vector<uint8_t> Apply(const Notifications& notifications, uint8_t initial = 0);

private:
    static void Fill(int32_t first, int32_t last, uint8_t code, Notifications& out);
};
}
