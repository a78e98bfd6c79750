/*
 * Converts between VST 3 speaker masks, one bit per speaker, and VST 2 arrangement types, and
 * builds the VST 2 arrangement record. Fill takes the type from the pair table, then turns each
 * set bit, lowest first, into one speaker entry with its type and name. The record lives in the
 * caller's storage, so the returned pointer holds only until that storage is resized, freed or
 * filled again.
 */
#include "wrapperlib/src/VST3/Vst2SpeakerMap.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

using Steinberg::Vst::SpeakerArrangement;

namespace WrapperLib
{
namespace
{
// Searched by value in both directions; each mask and each type occurs once in the table, so a
// listed mask survives the round trip.
struct Pair
{
    SpeakerArrangement mVst3;
    VstInt32 mVst2;
};

// Index = VST 2 type 0-28.
constexpr Pair kPairs[] = {
    {0x80000, 0}, {0x3, 1},    {0x30, 2},   {0xC0, 3},   {0x600, 4},  {0xC, 5},    {0x7, 6},    {0x103, 7},
    {0xF, 8},     {0x10B, 9},  {0x107, 10}, {0x33, 11},  {0x10F, 12}, {0x3B, 13},  {0x37, 14},  {0x3F, 15},
    {0x137, 16},  {0x633, 17}, {0x13F, 18}, {0x63B, 19}, {0xF7, 20},  {0x637, 21}, {0xFF, 22},  {0x63F, 23},
    {0x1F7, 24},  {0x737, 25}, {0x1FF, 26}, {0x73F, 27}, {0x6F03F, 28},
};

constexpr const char* kSpeakerNames[] = {"M",   "L",   "R",   "C",   "Lfe", "Ls",  "Rs",  "Lc",  "Rc", "Cs",
                                         "Sl",  "Sr",  "Tm",  "Tfl", "Tfc", "Tfr", "Trl", "Trc", "Trr", "Lfe2"};

constexpr int kMonoSpeakerBit = 19;
}

VstInt32 Vst2SpeakerMap::ToVst2Type(SpeakerArrangement arrangement)
{
    for (const Pair& p : kPairs)
        if (p.mVst3 == arrangement)
            return p.mVst2;
    // Only an exact mask matches: 0x3 gives 1, while the unlisted 0x5 ends here.
    return kSpeakerArrUserDefined;
}

bool Vst2SpeakerMap::ToVst3Arrangement(VstInt32 type, SpeakerArrangement& arrangement)
{
    for (const Pair& p : kPairs)
        if (p.mVst2 == type)
        {
            arrangement = p.mVst3;
            return true;
        }
    return false;
}

VstInt32 Vst2SpeakerMap::SpeakerTypeOfBit(int bit)
{
    // Bit 0 becomes type 1, named "L"; bit 18 becomes 19, "Lfe2".
    if (bit >= 0 && bit < kMonoSpeakerBit)
        return bit + 1;
    if (bit == kMonoSpeakerBit)
        return kSpeakerM;
    return kSpeakerUndefined;
}

std::string Vst2SpeakerMap::SpeakerName(VstInt32 type, int position)
{
    if (type >= 0 && type < static_cast<VstInt32>(std::size(kSpeakerNames)))
        return kSpeakerNames[type];
    return std::to_string(position);
}

VstSpeakerArrangement* Vst2SpeakerMap::Fill(std::vector<std::uint64_t>& storage, SpeakerArrangement arrangement)
{
    const int channels = std::popcount(arrangement);
    // Room for at least eight speakers: 2 channels reserve 8 entries, 12 reserve 12.
    const std::size_t speakers = channels > 8 ? static_cast<std::size_t>(channels) : 8;
    const std::size_t bytes = 8 + speakers * sizeof(VstSpeakerProperties);
    const std::size_t words = (bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    if (storage.size() < words)
        storage.assign(words, 0);
    // The storage never shrinks here, so a reused buffer would keep old entries if it were not
    // wiped whole.
    std::memset(storage.data(), 0, storage.size() * sizeof(std::uint64_t));

    auto* record = reinterpret_cast<VstSpeakerArrangement*>(storage.data());
    record->type = ToVst2Type(arrangement);
    record->numChannels = channels;
    // The record's speakers run on past its declared eight when it was allocated larger.
    auto* speaker = reinterpret_cast<VstSpeakerProperties*>(reinterpret_cast<char*>(storage.data()) + 8);
    int position = 0;
    for (int bit = 0; bit < 64; ++bit)
    {
        if ((arrangement & (SpeakerArrangement(1) << bit)) == 0)
            continue;
        VstSpeakerProperties& s = speaker[position++];
        s.type = SpeakerTypeOfBit(bit);
        // The position has already moved on, so the number given to a nameless type counts from 1.
        const std::string name = SpeakerName(s.type, position);
        // The last byte stays zero from the wipe and ends the name.
        const std::size_t length = std::min(name.size(), sizeof s.name - 1);
        std::memcpy(s.name, name.data(), length);
    }
    return record;
}
}
