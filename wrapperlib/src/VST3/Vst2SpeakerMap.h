#pragma once

#include "platform/vst2/Vst2Abi.h"

#include "pluginterfaces/vst/vsttypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WrapperLib
{
// Speaker arrangements between the two plug-in formats: the VST 3 speaker bits of a bus and the
// VST 2 arrangement type and speaker records a host reads.
class Vst2SpeakerMap
{
public:
    // The VST 2 type of a VST 3 arrangement; kSpeakerArrUserDefined when it has none.
    static VstInt32 ToVst2Type(Steinberg::Vst::SpeakerArrangement arrangement);
    // The VST 3 arrangement of a VST 2 type; false for a type without one.
    static bool ToVst3Arrangement(VstInt32 type, Steinberg::Vst::SpeakerArrangement& arrangement);
    // The VST 2 speaker type of one VST 3 speaker bit (0-63).
    static VstInt32 SpeakerTypeOfBit(int bit);
    // A speaker's name by its VST 2 type; an undefined type is named by its 1-based position.
    static std::string SpeakerName(VstInt32 type, int position);

    // Fills a record for the arrangement into `storage`, growing it only when the speakers do
    // not fit, and answers the record.
    static VstSpeakerArrangement* Fill(std::vector<std::uint64_t>& storage,
                                       Steinberg::Vst::SpeakerArrangement arrangement);
};
}
