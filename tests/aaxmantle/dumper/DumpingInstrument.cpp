// A module whose instrument dumps each block's process data into a plain record, maps MIDI
// controllers to parameters and binds MIDI channels to units with program lists, so the tests can
// see what the wrapper makes of the host's MIDI and how it sets up buses.
#include "BlockDump.h"

#include "platform/vst3/PluginModule.h"
#include "platform/vst3/SingleComponentEffect.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>

// Built again under other vendor names, as the plug-in the AAX wrapper hosts.
#ifndef SOLVANE_TEST_VENDOR
#define SOLVANE_TEST_VENDOR "Solvane Tests"
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;
using SolvaneTest::DumpRecord;

namespace
{
// One record for the whole module, shared by its instances and the exported functions. It outlives
// an instance, and apart from mLast nothing in this module clears it, so counts go on across
// instances until a test resets the record.
DumpRecord gRecord;

// These ids are used both to register the parameters and to answer the MIDI mapping. All lie below
// 16, so process keeps running totals for each of them.
enum Params : ParamID
{
    kGain = 0,
    kModWheel = 1,
    kVolume = 2,
    kPressure = 3,
    kBend = 4,
    kProgramA = 5,
    kProgramB = 6,
    kLastController = 7
};

// A step count is one less than the number of values: 4 steps give five programs, at 0, 0.25, 0.5,
// 0.75 and 1.
constexpr int32 kProgramASteps = 4;

// Copies at most four buses and four channel pointers of each, the size of the arrays in the
// record. mChannels keeps the real count, so a bus of six channels reports 6 but has only four
// pointers stored. The sample data is not copied.
void DumpBuses(const AudioBusBuffers* buses, int32 count, SolvaneTest::DumpedBus* out)
{
    for (int32 b = 0; b < std::min(count, 4); ++b)
    {
        out[b].mChannels = buses[b].numChannels;
        out[b].mSilence = buses[b].silenceFlags;
        for (int32 c = 0; c < std::min(buses[b].numChannels, 4); ++c)
            out[b].mBuffers[c] = buses[b].channelBuffers32[c];
    }
}

class DumpingInstrument;
// The instance that the exported functions act on: the one initialised last, or null once that one
// is terminated.
DumpingInstrument* gInstance = nullptr;

class DumpingInstrument : public SingleComponentEffect, public IMidiMapping
{
public:
    static const FUID cid;
    // Several bases derive from FUnknown, so a direct conversion would be ambiguous; going through
    // IAudioProcessor picks one of them. The caller receives the new object's first reference.
    static FUnknown* createInstance(void*) { return static_cast<IAudioProcessor*>(new DumpingInstrument); }

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        const tresult result = SingleComponentEffect::initialize(context);
        if (result != kResultOk)
            return result;
        gInstance = this;
        // The layout is read from the record at this point, so a test has to choose it before the
        // host initialises the instrument. A later change needs Relayout.
        AddBuses(gRecord.mLayout);
        parameters.addParameter(STR16("Gain"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, kGain);
        parameters.addParameter(STR16("Mod"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, kModWheel);
        parameters.addParameter(STR16("Volume"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, kVolume);
        parameters.addParameter(STR16("Pressure"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, kPressure);
        parameters.addParameter(STR16("Bend"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, kBend);
        // The last argument is the unit id. It ties this parameter to Part A, as the 2 below ties
        // Program B to Part B, and getUnitByBus leads from a MIDI channel to the same units.
        parameters.addParameter(STR16("Program A"), nullptr, kProgramASteps, 0.0,
                                ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, kProgramA, 1);
        parameters.addParameter(STR16("Program B"), nullptr, 2, 0.0,
                                ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, kProgramB, 2);
        parameters.addParameter(STR16("Breath"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, kLastController);
        // Unit 1 has a program list, unit 2 has none.
        addUnit(new Unit(STR16("Part A"), 1, kRootUnitId, 1));
        addUnit(new Unit(STR16("Part B"), 2, kRootUnitId, kNoProgramListId));
        return kResultOk;
    }

    tresult PLUGIN_API terminate() SMTG_OVERRIDE
    {
        // A newer instance may have taken the pointer over. If A is initialised, then B, and A is
        // terminated first, the exported functions must keep reaching B.
        if (gInstance == this)
            gInstance = nullptr;
        return SingleComponentEffect::terminate();
    }

    // Used at initialisation and again by Relayout, so it first removes the buses that exist;
    // otherwise a second call would append to them. Any value other than kEffectLayout gives the
    // instrument layout. The order of the calls sets the bus indices, with the main bus at 0.
    void AddBuses(int32 layout)
    {
        removeAllBusses();
        if (layout == SolvaneTest::kEffectLayout)
        {
            addAudioInput(STR16("In"), SpeakerArr::kMono);
            addAudioInput(STR16("Side"), SpeakerArr::kStereo, kAux);
            addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
            addAudioOutput(STR16("Out 2"), SpeakerArr::kStereo);
            addEventInput(STR16("Midi In"), 16);
            addEventOutput(STR16("Midi Out"), 16);
        }
        else
        {
            addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
            addAudioOutput(STR16("Stem"), SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
            addEventInput(STR16("Midi In"), 16);
        }
    }

    int32 Relayout(int32 layout)
    {
        AddBuses(layout);
        // The buses are already rebuilt when the host is told, because it may ask for the new
        // arrangement from inside this call.
        return componentHandler ? componentHandler->restartComponent(kIoChanged) : -1;
    }

    // Tells only the host: the instrument's own parameter value is not set here. The answer is
    // that of performEdit, and the results of beginEdit and endEdit are dropped.
    int32 Edit(ParamID id, ParamValue value)
    {
        if (!componentHandler)
            return -1;
        componentHandler->beginEdit(id);
        const tresult result = componentHandler->performEdit(id, value);
        componentHandler->endEdit(id);
        return result;
    }

    int32 Restart(int32 flags) { return componentHandler ? componentHandler->restartComponent(flags) : -1; }

    tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) SMTG_OVERRIDE
    {
        auto& r = gRecord;
        // The count stops at 32 together with the stored entries, so it can be used directly as
        // the loop bound when reading them.
        if (r.mActivationCount < 32)
            r.mActivations[r.mActivationCount++] = {type, dir, index, state != 0};
        return SingleComponentEffect::activateBus(type, dir, index, state);
    }

    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                    UnitID& unitId) SMTG_OVERRIDE
    {
        if (type != kEvent || dir != kInput || busIndex != 0 || channel < 0 || channel > 8)
            return kResultFalse;
        // Channels 0 to 7 belong to unit 1 and channel 8 to unit 2. Channels 9 to 15 were refused
        // above, so a host meets all three cases: a unit with a program list, one without, and no
        // unit.
        unitId = channel < 8 ? 1 : 2;
        return kResultOk;
    }

    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                   ParamID& id) SMTG_OVERRIDE
    {
        if (busIndex != 0)
            return kResultFalse;
        switch (midiControllerNumber)
        {
        case kCtrlModWheel:
            id = kModWheel;
            return kResultOk;
        case kCtrlVolume:
            // Volume is the one controller that depends on the channel; the others answer the same
            // parameter on every channel.
            if (channel != 0)
                return kResultFalse;
            // Looked up at each query, so flipping mMovedVolume takes effect only when the host
            // asks for the assignment again.
            id = gRecord.mMovedVolume ? kGain : kVolume;
            return kResultOk;
        case 127:
            id = kLastController;
            return kResultOk;
        // Aftertouch and pitch bend are not MIDI controllers; VST3 gives them numbers just above
        // 127, so that they can be mapped in the same way.
        case kAfterTouch:
            id = kPressure;
            return kResultOk;
        case kPitchBend:
            id = kBend;
            return kResultOk;
        default:
            return kResultFalse;
        }
    }

    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) SMTG_OVERRIDE
    {
        auto& r = gRecord;
        if (r.mControllerSetCount < 64)
        {
            r.mControllerSetIds[r.mControllerSetCount] = id;
            r.mControllerSetValues[r.mControllerSetCount] = value;
        }
        // Counts on past the 64 stored entries. After 70 calls the count is 70 and the last six
        // are not stored, so a reader has to limit its loop to 64.
        ++r.mControllerSetCount;
        return SingleComponentEffect::setParamNormalized(id, value);
    }

    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE
    {
        auto& r = gRecord;
        auto& d = r.mLast;
        ++r.mBlocks;
        r.mMaxNumSamples = std::max(r.mMaxNumSamples, data.numSamples);
        // The restart requests run before the block is dumped, so the host is called back while
        // its own process call is still open. The dump below still shows the buses the host
        // prepared for this block, not the new layout.
        if (r.mRelayoutDuringBlock >= 0)
        {
            r.mRelayoutDuringBlockResult = Relayout(r.mRelayoutDuringBlock);
            // Back to -1, so that one request gives one relayout and not one in every block.
            r.mRelayoutDuringBlock = -1;
        }
        if (r.mRestartDuringBlock != 0)
        {
            Restart(r.mRestartDuringBlock);
            r.mRestartDuringBlock = 0;
        }
        // Starts each dump from the defaults. Otherwise a block with fewer buses, events or points
        // would keep entries of the one before, and mPointCount would go on from its old value.
        // The totals in r are left to accumulate.
        d = SolvaneTest::BlockDump{};
        d.mNumSamples = data.numSamples;
        d.mContextState = data.processContext ? data.processContext->state : 0;
        d.mNumInputs = data.numInputs;
        d.mNumOutputs = data.numOutputs;
        DumpBuses(data.inputs, data.numInputs, d.mInputs);
        DumpBuses(data.outputs, data.numOutputs, d.mOutputs);
        bool nullChannel = false;
        // Looks at every bus and channel, beyond the four that are dumped. Two null channels in
        // one block still add only 1 to mNullChannelBlocks.
        for (int32 b = 0; b < data.numInputs; ++b)
            for (int32 c = 0; c < data.inputs[b].numChannels; ++c)
                nullChannel = nullChannel || !data.inputs[b].channelBuffers32[c];
        for (int32 b = 0; b < data.numOutputs; ++b)
            for (int32 c = 0; c < data.outputs[b].numChannels; ++c)
                nullChannel = nullChannel || !data.outputs[b].channelBuffers32[c];
        if (nullChannel)
            ++r.mNullChannelBlocks;
        d.mHasInputEvents = data.inputEvents != nullptr;
        d.mHasOutputEvents = data.outputEvents != nullptr;
        if (data.inputEvents)
        {
            d.mEventCount = data.inputEvents->getEventCount();
            // mEventCount keeps the host's full number while only the first 64 events are stored.
            // An event that cannot be read leaves its slot at the defaults, so slot i always
            // belongs to event i.
            for (int32 i = 0; i < std::min(d.mEventCount, 64); ++i)
            {
                Event e{};
                if (data.inputEvents->getEvent(i, e) != kResultOk)
                    continue;
                auto& out = d.mEvents[i];
                out.mType = e.type;
                out.mBus = e.busIndex;
                out.mOffset = e.sampleOffset;
                out.mPpq = e.ppqPosition;
                out.mFlags = e.flags;
                switch (e.type)
                {
                case Event::kNoteOnEvent:
                    out.mChannel = e.noteOn.channel;
                    out.mPitch = e.noteOn.pitch;
                    out.mTuning = e.noteOn.tuning;
                    out.mValue = e.noteOn.velocity;
                    out.mLength = e.noteOn.length;
                    out.mNoteId = e.noteOn.noteId;
                    break;
                // A note-off has no length, and poly pressure has neither length nor tuning, so
                // those fields stay at -1.
                case Event::kNoteOffEvent:
                    out.mChannel = e.noteOff.channel;
                    out.mPitch = e.noteOff.pitch;
                    out.mTuning = e.noteOff.tuning;
                    out.mValue = e.noteOff.velocity;
                    out.mNoteId = e.noteOff.noteId;
                    break;
                case Event::kPolyPressureEvent:
                    out.mChannel = e.polyPressure.channel;
                    out.mPitch = e.polyPressure.pitch;
                    out.mValue = e.polyPressure.pressure;
                    out.mNoteId = e.polyPressure.noteId;
                    break;
                default:
                    break;
                }
            }
        }
        if (IParameterChanges* changes = data.inputParameterChanges)
        {
            d.mQueueCount = changes->getParameterCount();
            for (int32 q = 0; q < d.mQueueCount; ++q)
            {
                IParamValueQueue* queue = changes->getParameterData(q);
                if (!queue)
                    continue;
                const ParamID id = queue->getParameterId();
                for (int32 p = 0; p < queue->getPointCount(); ++p)
                {
                    int32 offset = 0;
                    ParamValue value = 0.0;
                    if (queue->getPoint(p, offset, value) != kResultOk)
                        continue;
                    if (d.mPointCount < 256)
                        d.mPoints[d.mPointCount] = {id, offset, value};
                    // Counted even when the array is full, so a value above 256 shows that points
                    // were left out. The totals below include those points too.
                    ++d.mPointCount;
                    if (id < 16)
                    {
                        ++r.mTotalPoints[id];
                        // The first point has nothing to be compared with. For a parameter that
                        // gets 0.2, 0.6 and 0.4 the total is 3, with one decrease, a last value of
                        // 0.4 and a sum of 1.2. The comparison carries on from one block to the
                        // next.
                        if (r.mTotalPoints[id] > 1 && value < r.mLastValue[id])
                            ++r.mDecreases[id];
                        r.mLastValue[id] = value;
                        r.mValueSum[id] += value;
                    }
                }
            }
        }
        return kResultOk;
    }

    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE
    {
        ++gRecord.mSetStateCalls;
        // The call is already counted when the callback runs, and the base class has not yet read
        // anything from the stream.
        if (gRecord.mDuringSetState)
            gRecord.mDuringSetState(gRecord.mDuringSetStateArgument);
        return SingleComponentEffect::setState(state);
    }

    OBJ_METHODS(DumpingInstrument, SingleComponentEffect)
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE
    {
        // Tested at each query, so clearing mOfferMidiMapping makes the instrument look like one
        // without MIDI mapping, provided this happens before the host asks.
        if (gRecord.mOfferMidiMapping && FUnknownPrivate::iidEqual(iid, IMidiMapping::iid))
        {
            // The caller gets its own reference and has to release it, as with any interface that
            // queryInterface hands out.
            addRef();
            *obj = static_cast<IMidiMapping*>(this);
            return kResultOk;
        }
        return SingleComponentEffect::queryInterface(iid, obj);
    }
    // IMidiMapping brings its own addRef and release. This forwards them to the base class, so
    // that all interfaces share one reference count.
    REFCOUNT_METHODS(SingleComponentEffect)
};

const FUID DumpingInstrument::cid(0x5A1A0101, 0x5A1A0102, 0x5A1A0103, 0x5A1A0104);

CPluginFactory* MakeFactory()
{
    static const PFactoryInfo info(SOLVANE_TEST_VENDOR, "https://tests.solvane.invalid", "mailto:tests@solvane.invalid",
                                   PFactoryInfo::kUnicode);
    auto* factory = new CPluginFactory(info);
    static const PClassInfo2 instrument(DumpingInstrument::cid, PClassInfo::kManyInstances, kVstAudioEffectClass,
                                        "Dumping Instrument", 0, PlugType::kInstrument, nullptr, "1.0.0",
                                        kVstVersionString);
    factory->registerClass(&instrument, &DumpingInstrument::createInstance);
    return factory;
}
}

SOLVANE_VST3_MODULE_EXPORTS(MakeFactory)

extern "C" SMTG_EXPORT_SYMBOL DumpRecord* BlockDumpRecord()
{
    // The address stays the same while the module is loaded, so a test can fetch it once and read
    // it after every block.
    return &gRecord;
}

extern "C" SMTG_EXPORT_SYMBOL int32_t BlockDumpRelayout(int32_t layout)
{
    // The answer is -1 without an instance and also when the instance has no component handler, so
    // the two cases look alike to the caller.
    return gInstance ? gInstance->Relayout(layout) : -1;
}

extern "C" SMTG_EXPORT_SYMBOL int32_t BlockDumpEdit(uint32_t id, double value)
{
    return gInstance ? gInstance->Edit(id, value) : -1;
}

extern "C" SMTG_EXPORT_SYMBOL int32_t BlockDumpRestart(int32_t flags)
{
    return gInstance ? gInstance->Restart(flags) : -1;
}
