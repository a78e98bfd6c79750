#pragma once

#include "wrapperlib/src/Params/ParamValue.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Velmora::WrapperLib
{
// Work for the controller that must run on the message thread, posted from any thread: kind 0 an
// edit (first argument the change source, second the parameter id), 1 apply a read host state,
// 2 a preset loaded (first argument the refresh reason, second the slot), 3 the sample-rate check,
// 4 load the mono/stereo default preset, 5 a host restart (first argument the restart flags),
// 6 play a program of the live playlists (first argument the program, second the bank), 7 the
// instrument's variation (the value, 0..1).
class PostMessageToMessageQueue : public juce::Message
{
public:
    enum Kind : int32_t
    {
        kPerformEdit = 0,
        kApplyLoadedState = 1,
        kPresetLoaded = 2,
        kCheckSampleRate = 3,
        kLoadMonoStereoDefaultPreset = 4,
        kRestartComponent = 5,
        kLoadProgram = 6,
        kSetVariation = 7,
    };

    PostMessageToMessageQueue(int32_t kind, int32_t first, int32_t second, ParamValue value)
        : mKind(kind), mFirst(first), mSecond(second), mValue(std::move(value))
    {
    }

    int32_t mKind;
    int32_t mFirst;
    int32_t mSecond;
    ParamValue mValue; // owns a data value's bytes
};
}
