#pragma once

#include "platform/vst3/ParameterChangeTransfer.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <cstdint>

class AAX_IMIDINode;
class CVST3Loader;
namespace Steinberg::Vst
{
class IEditController;
}

// Turns the MIDI the AAX host delivers with a block into what a VST 3 instrument takes: notes
// and poly pressure as events, controllers, channel pressure, pitch bend and program changes as
// points on the parameters the plug-in maps them to. Every value sent that way is also kept for
// the plug-in's controller, which the main thread brings up to date.
class CHandleMidi
{
public:
    // 128 values between two flushes; beyond them the ring keeps each parameter's latest value.
    static constexpr int32_t kControllerRingEntries = 128;

    CHandleMidi();

    // Audio thread, once per block before the processor runs. The lookups (controller map,
    // program-change parameters) come from the loader; `blockLength` bounds the sample offsets.
    // A host block cut into several plug-in blocks hands each its window: the messages from
    // `firstFrame` on, the last window also those stamped past the host block's end.
    // Allocates nothing, takes no lock.
    void PushInputMidiEvents(AAX_IMIDINode* midiIn, Steinberg::Vst::IEventList* events,
                             Steinberg::Vst::IParameterChanges& changes, const CVST3Loader& loader,
                             int32_t blockLength, int32_t firstFrame = 0, bool lastWindow = true);

    // Main thread: every value waiting, the last per parameter, to the controller in increasing
    // order of parameter id.
    void FlushToController(Steinberg::Vst::IEditController* controller);

    // Messages dropped since the last flush, by reason (read by the flush, which logs them).
    struct Drops
    {
        uint32_t mNoControllerMap = 0;
        uint32_t mUnmappedController = 0;
        uint32_t mBadData = 0;
        uint32_t mControllerRingFull = 0;
    };
    Drops TakeDrops();

private:
    void AddParameterPoint(Steinberg::Vst::IParameterChanges& changes, int32_t id, int32_t offset, double value);

    Steinberg::Vst::ParameterChangeTransfer mToController;
    std::atomic<uint32_t> mNoControllerMap{0};
    std::atomic<uint32_t> mUnmappedController{0};
    std::atomic<uint32_t> mBadData{0};
    std::atomic<uint32_t> mControllerRingFull{0};
};
