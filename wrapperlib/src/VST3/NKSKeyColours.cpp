/*
 * Turns zone settings into lists of key and colour code pairs. Every method appends to the
 * caller's list through Fill, often painting a broad range first and narrower zones over it, so
 * the order of the calls decides the result. Apply replays such a list into a full keyboard.
 */
#include "wrapperlib/src/VST3/NKSKeyColours.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib
{
void NKSKeyColours::Fill(int32_t first, int32_t last, uint8_t code, Notifications& out)
{
    // Clamping keeps each key within 0-127, so it fits the pair and indexes Apply's table. An
    // empty range, such as 0 to -1, adds nothing.
    first = std::max(first, 0);
    last = std::min(last, kKeyCount - 1);
    for (int32_t key = first; key <= last; ++key)
        out.emplace_back(static_cast<uint8_t>(key), code);
}

void NKSKeyColours::FirstPlayableNote(int32_t firstNote, Notifications& out)
{
    Fill(0, firstNote - 1, kOutsideRange, out);
}

void NKSKeyColours::Split(bool splitModeExists, float splitMode, float splitPoint, Notifications& out)
{
    if (splitModeExists && splitMode == 0.0f)
    {
        Fill(0, kKeyCount - 1, kNoZone, out);
        return;
    }
    // A split point of 0.5 gives 64. Both fills include key 64 and the later one wins, so the
    // upper zone starts there. At 1.0 the result is 128 and the upper fill is empty.
    const auto s = static_cast<int32_t>(128.0f * splitPoint);
    Fill(0, std::min(s, kKeyCount - 1), kLowerZone, out);
    Fill(s, kKeyCount - 1, kUpperZone, out);
}

void NKSKeyColours::BassAndGreyKeys(bool bassOn, bool greyKeysOn, Notifications& out)
{
    Fill(0, 20, kOutsideRange, out);
    if (bassOn)
    {
        const int32_t boundary = greyKeysOn ? 60 : 48;
        Fill(21, boundary - 1, kLowerZone, out);
        Fill(boundary, 108, kUpperZone, out);
    }
    else
    {
        Fill(21, 108, kNoZone, out);
    }
    Fill(109, kKeyCount - 1, kOutsideRange, out);
}

int32_t NKSKeyColours::MidiModeOf(float value)
{
    return static_cast<int32_t>(std::lround(4.0f * value));
}

void NKSKeyColours::MidiMode(int32_t mode, Notifications& out)
{
    Fill(0, kKeyCount - 1, kOutsideRange, out);
    switch (mode)
    {
    case 0:
    case 4:
        Fill(36, 84, kUpperZone, out);
        break;
    case 2:
        Fill(36, 48, kBassZone, out);
        break;
    case 3:
        Fill(36, 84, kLowerZone, out);
        break;
    default:
        Fill(0, kKeyCount - 1, kNoZone, out);
        break;
    }
}

void NKSKeyColours::MidiModeZones(float lowerSplit, float upperSplit, Notifications& out)
{
    Fill(0, kKeyCount - 1, kOutsideRange, out);
    // Split values of 49/129 and 61/129 give 48 and 60: bass on 36-47, lower on 48-59, upper on
    // 60-84. A lower split of 0 gives -1, so there is no bass zone.
    const int32_t lower = static_cast<int32_t>(std::lround(129.0f * lowerSplit)) - 1;
    const int32_t upper = static_cast<int32_t>(std::lround(129.0f * upperSplit)) - 1;
    int32_t lowerStart = 36;
    if (lower > 35)
    {
        Fill(36, std::min(lower, 49) - 1, kBassZone, out);
        lowerStart = lower;
    }
    // At 85 the upper zone is empty, at 36 the lower one is.
    const int32_t u = std::clamp(upper, 36, 85);
    Fill(lowerStart, u - 1, kLowerZone, out);
    Fill(u, 84, kUpperZone, out);
}

std::vector<uint8_t> NKSKeyColours::Apply(const Notifications& notifications, uint8_t initial)
{
    std::vector<uint8_t> keys(kKeyCount, initial);
    for (const auto& [key, code] : notifications)
        keys[key] = code;
    return keys;
}
}
