/*
 * Notes what a caller passes in, then hands most calls on to TestSynth, which still makes the
 * sound and keeps the state. The records of blocks and state calls grow from call to call and are
 * not emptied here, so a test that wants only the latest step clears them itself. Other public
 * fields steer the replies, such as a failing getState or a meter value to send, and have to be
 * set before the call they affect. For the controller side it describes one root unit with a
 * program list, reached through event bus 0.
 */
#pragma once

// The test instrument with the parameter kinds, units, MIDI mapping and notifier hand-over that
// the VST 2 adapter treats specially; it records what each block and each state call brought.

#include "testsynth/TestSynth.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace AdapterParams
{
enum ExtraParams : ParamID
{
    kMeterId = 10,   // read-only
    kProgramId = 11, // program change of the root unit, 8 programs
    kBypassId = 12,
    kCutoffId = 13,
};
}
using namespace AdapterParams;

class AdapterSynth : public TestSynth, public IMidiMapping, public WrapperLib::INKSHostNotifierHolder
{
public:
    struct StateCall
    {
        std::string kind;
        std::string stateType; // the "StateType" attribute, empty when none
    };
    struct BlockEvent
    {
        Event event;
    };
    struct Change
    {
        ParamID id;
        // Counted from the start of the block that brought it, not from the first block.
        int32 offset;
        double value;
    };

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        const tresult result = TestSynth::initialize(context);
        if (result != kResultOk)
            return result;
        // The buses as the instrument declares them: its MIDI input gives no channel count.
        removeAllBusses();
        // Only the buses were dropped: Gain and Tune from the base call stay, so the synth ends up
        // with six parameters.
        addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
        addEventInput(STR16("Midi In"), 0);
        parameters.addParameter(STR16("Meter"), nullptr, 0, 0.0, ParameterInfo::kIsReadOnly, kMeterId);
        // A step count of 7 gives the eight programs 0 to 7, so program 3 has the normalized value
        // 3/7; the list below needs as many entries.
        parameters.addParameter(STR16("Program"), nullptr, 7, 0.0, ParameterInfo::kIsProgramChange, kProgramId);
        parameters.addParameter(STR16("Bypass"), nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                                kBypassId);
        parameters.addParameter(STR16("Cutoff"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, kCutoffId);
        // The last argument is the program list id and has to match the list added below, or the
        // unit points at no list.
        addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId, 1));
        auto* list = new ProgramList(STR16("Programs"), 1, kRootUnitId);
        for (int i = 0; i < 8; ++i)
            list->addProgram(STR16("Program"));
        addProgramList(list);
        return kResultOk;
    }

    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 bus, int32, UnitID& unitId) SMTG_OVERRIDE
    {
        // Only the event input belongs to a unit; the channel is ignored, so each channel leads to
        // the root unit's programs.
        if (type != kEvent || dir != kInput || bus != 0)
            return kResultFalse;
        unitId = kRootUnitId;
        return kResultTrue;
    }

    tresult PLUGIN_API getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber cc, ParamID& id) SMTG_OVERRIDE
    {
        // Channel 15 maps its controllers one number up.
        if (bus == 0 && channel == 15)
            cc = static_cast<CtrlNumber>(cc - 1);
        else if (bus != 0 || channel != 0)
            return kResultFalse;
        // Controller 8 on channel 15 has become 7 here and finds Gain, as controller 7 does on
        // channel 0. The first matching entry wins, and id stays untouched without one.
        for (const auto& [number, param] : mAssignments)
            if (number == cc)
            {
                id = param;
                return kResultTrue;
            }
        return kResultFalse;
    }

    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE
    {
        // Recorded before rendering and read without emptying the lists, so TestSynth::process
        // below gets the same input.
        if (data.inputEvents)
            for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
            {
                Event e{};
                data.inputEvents->getEvent(i, e);
                mEvents.push_back({e});
            }
        if (data.inputParameterChanges)
            for (int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
            {
                IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
                for (int32 p = 0; p < queue->getPointCount(); ++p)
                {
                    Change c{queue->getParameterId(), 0, 0.0};
                    queue->getPoint(p, c.offset, c.value);
                    mChanges.push_back(c);
                }
            }
        // Negative means send nothing; from 0 up, each block reports the value once at its first
        // sample.
        if (data.outputParameterChanges && mOutputValue >= 0.0)
        {
            int32 index = 0;
            if (IParamValueQueue* queue = data.outputParameterChanges->addParameterData(kMeterId, index))
                queue->addPoint(0, mOutputValue, index);
        }
        return TestSynth::process(data);
    }

    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE
    {
        return mFailGetState ? kResultFalse : TestSynth::getState(state);
    }
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE
    {
        // Noted before the state is read, so a refused state is recorded as well.
        mStateCalls.push_back({"state", StateType(state)});
        return TestSynth::setState(state);
    }
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE
    {
        mStateCalls.push_back({"component", StateType(state)});
        return kResultOk;
    }

    void SetNKSHostNotifier(WrapperLib::NKSHostNotifier* notifier) override
    {
        // The callback runs first, so it can still see the previous notifier in mNotifier.
        if (mOnNotifier)
            mOnNotifier(notifier);
        mNotifier = notifier;
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE
    {
        QUERY_INTERFACE(iid, obj, IMidiMapping::iid, IMidiMapping)
        return TestSynth::queryInterface(iid, obj);
    }
    // IMidiMapping brings its own FUnknown, so these overrides send both paths to the one count in
    // TestSynth.
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return TestSynth::addRef(); }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return TestSynth::release(); }

    static std::string StateType(IBStream* state)
    {
        FUnknownPtr<IStreamAttributes> attributes(state);
        if (!attributes || !attributes->getAttributes())
            return {};
        TChar text[64] = {};
        // The size is in bytes, hence sizeof rather than 64.
        if (attributes->getAttributes()->getString("StateType", text, sizeof text) != kResultTrue)
            return {};
        std::string out;
        for (const TChar* p = text; *p; ++p)
            out += static_cast<char>(*p);
        return out;
    }

    std::vector<std::pair<CtrlNumber, ParamID>> mAssignments{{7, TestSynth::kGainId},
                                                             {128, TestSynth::kTuneId},
                                                             {129, kCutoffId}};
    std::vector<BlockEvent> mEvents;
    std::vector<Change> mChanges;
    std::vector<StateCall> mStateCalls;
    double mOutputValue = -1.0;
    bool mFailGetState = false;
    // Not owned: nothing here deletes it.
    WrapperLib::NKSHostNotifier* mNotifier = nullptr;
    std::function<void(WrapperLib::NKSHostNotifier*)> mOnNotifier;
};
}
