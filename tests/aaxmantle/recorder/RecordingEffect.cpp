// A module with an effect that records how its host drives it. Its factory lists a controller
// class before the audio class, as split plug-ins do.
#include "EffectRecord.h"

#include "platform/vst3/PluginModule.h"
#include "platform/vst3/SingleComponentEffect.h"

#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <cstring>

// Built again under other vendor names, as the plug-in the AAX wrapper hosts.
#ifndef SOLVANE_TEST_VENDOR
#define SOLVANE_TEST_VENDOR "Solvane Tests"
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// One record for the whole module: instances share it, and no code here resets it, so counters run
// on when a host creates the effect a second time.
SolvaneTest::EffectRecord gRecord;

void LogProcessing(char c)
{
    auto& r = gRecord;
    // Stops at 63 characters, so the last of the 64 bytes stays zero and the log can be read as a
    // C string. Calls past that are dropped. Start, stop, start reads "101".
    if (r.mProcessingLogLength < static_cast<int>(sizeof r.mProcessingLog) - 1)
        r.mProcessingLog[r.mProcessingLogLength++] = c;
}

class RecordingEffect : public SingleComponentEffect
{
public:
    static const FUID cid;
    // The cast picks one of several base paths to FUnknown, which a plain conversion could not
    // choose between. The new object's first reference passes to the caller.
    static FUnknown* createInstance(void*) { return static_cast<IAudioProcessor*>(new RecordingEffect); }

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        // Counted before the base class runs, so an initialize that fails is counted too.
        ++gRecord.mInitializeCalls;
        const tresult result = SingleComponentEffect::initialize(context);
        if (result != kResultOk)
            return result;
        FUnknownPtr<IHostApplication> app(context);
        String128 name{};
        if (app && app->getName(name) == kResultOk)
        {
            String text(name);
            text.toMultiByte(kCP_Utf8);
            // Copies at most 127 bytes, so the final zero of the 128-byte field survives and a
            // longer name is cut.
            std::strncpy(gRecord.mHostName, text.text8(), sizeof gRecord.mHostName - 1);
        }
        // Bus order matters: process() takes input 0 as the main bus and input 1 as the side
        // chain.
        addAudioInput(STR16("In"), SpeakerArr::kStereo);
        addAudioInput(STR16("Side"), SpeakerArr::kStereo, kAux);
        addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
        addEventInput(STR16("Midi In"), 16);
        // The last argument is the parameter ID. process() sends its output change to ID 0, so
        // "Level" has to keep that ID.
        parameters.addParameter(STR16("Level"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, 0);
        parameters.addParameter(STR16("Meter"), nullptr, 0, 0.0, ParameterInfo::kIsReadOnly | 0x20, 1);
        parameters.addParameter(STR16("Bypass"), nullptr, 1, 0.0,
                                ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 2);
        parameters.addParameter(STR16("Hidden"), nullptr, 0, 0.25, ParameterInfo::kIsHidden, 3);
        return kResultOk;
    }

    tresult PLUGIN_API terminate() SMTG_OVERRIDE
    {
        ++gRecord.mTerminateCalls;
        return SingleComponentEffect::terminate();
    }

    tresult PLUGIN_API connect(IConnectionPoint* other) SMTG_OVERRIDE
    {
        ++gRecord.mConnectCalls;
        // Asks this object for the same interface the host would have obtained, so that the
        // pointers can be compared. The address of another base could differ even for the same
        // object.
        FUnknownPtr<IConnectionPoint> self(static_cast<IAudioProcessor*>(this));
        if (other == self.getInterface())
            ++gRecord.mConnectedToItself;
        const tresult result = SingleComponentEffect::connect(other);
        // Messages to the peer come from the host context.
        IPtr<IMessage> message = owned(allocateMessage());
        // Counts only a message that also has an attribute list.
        if (message && message->getAttributes())
            ++gRecord.mMessagesAllocated;
        return result;
    }

    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE
    {
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // record.
        ++(state ? gRecord.mActivations : gRecord.mDeactivations);
        return SingleComponentEffect::setActive(state);
    }

    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE
    {
        gRecord.mSetupRate = setup.sampleRate;
        gRecord.mSetupMaxBlock = setup.maxSamplesPerBlock;
        return SingleComponentEffect::setupProcessing(setup);
    }

    tresult PLUGIN_API setProcessing(TBool state) SMTG_OVERRIDE
    {
        LogProcessing(state ? '1' : '0');
        return kResultOk;
    }

    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE { return 7; }

    // Writes no audio and keeps just the latest block, apart from the call counter. Where a part
    // of the data is absent, the values of an earlier block stay in the record.
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE
    {
        auto& r = gRecord;
        ++r.mProcessCalls;
        r.mNumSamples = data.numSamples;
        if (data.processContext)
        {
            r.mContextState = data.processContext->state;
            r.mTempo = data.processContext->tempo;
            r.mTimeSigNumerator = data.processContext->timeSigNumerator;
            r.mTimeSigDenominator = data.processContext->timeSigDenominator;
            r.mProjectTimeMusic = data.processContext->projectTimeMusic;
            r.mProjectTimeSamples = data.processContext->projectTimeSamples;
        }
        // -1 means that the host passed no list at all, 0 that it passed an empty one.
        r.mInputChangeQueues = data.inputParameterChanges ? data.inputParameterChanges->getParameterCount() : -1;
        // Both input buses must be present, otherwise neither is recorded. The loop reads two
        // channel pointers from each, whatever numChannels says, and stores the addresses, not the
        // samples.
        if (data.numInputs >= 2)
        {
            r.mMainInChannels = data.inputs[0].numChannels;
            for (int c = 0; c < 2; ++c)
            {
                r.mMainIn[c] = data.inputs[0].channelBuffers32[c];
                r.mSideIn[c] = data.inputs[1].channelBuffers32[c];
            }
        }
        if (data.numOutputs >= 1)
            for (int c = 0; c < 2; ++c)
                r.mMainOut[c] = data.outputs[0].channelBuffers32[c];
        // The default of -1 sends nothing, while 0 is a value that is sent. With 0.25, each block
        // that has an output list adds one point of 0.25 at sample offset 0.
        if (r.mOutputChange >= 0.0 && data.outputParameterChanges)
        {
            int32 index = 0;
            if (IParamValueQueue* q = data.outputParameterChanges->addParameterData(0, index))
                q->addPoint(0, r.mOutputChange, index);
        }
        return kResultOk;
    }
};

const FUID RecordingEffect::cid(0x5A1A0001, 0x5A1A0002, 0x5A1A0003, 0x5A1A0004);
const FUID kOtherCid(0x5A1A0011, 0x5A1A0012, 0x5A1A0013, 0x5A1A0014);

// Lets the controller class be listed although no object can be made from it.
FUnknown* CreateNothing(void*)
{
    return nullptr;
}

CPluginFactory* MakeFactory()
{
    static const PFactoryInfo info(SOLVANE_TEST_VENDOR, "https://tests.solvane.invalid", "mailto:tests@solvane.invalid",
                                   PFactoryInfo::kUnicode);
    auto* factory = new CPluginFactory(info);
    // The controller takes index 0 and the effect index 1, so a host has to choose by category,
    // not by position. The differing versions, 9.9.9 and 2.0.1, show which entry it read.
    static const PClassInfo2 controller(kOtherCid, PClassInfo::kManyInstances, kVstComponentControllerClass,
                                        "Recording Controller", 0, "", nullptr, "9.9.9", kVstVersionString);
    static const PClassInfo2 effect(RecordingEffect::cid, PClassInfo::kManyInstances, kVstAudioEffectClass,
                                    "Recording Effect", 0, PlugType::kFx, nullptr, "2.0.1", kVstVersionString);
    factory->registerClass(&controller, &CreateNothing);
    factory->registerClass(&effect, &RecordingEffect::createInstance);
    return factory;
}
}

SOLVANE_VST3_MODULE_EXPORTS(MakeFactory)

extern "C" SMTG_EXPORT_SYMBOL SolvaneTest::EffectRecord* RecordingEffectRecord()
{
    // The pointer is writable, which is how mOutputChange gets set, and it is valid only while the
    // module stays loaded.
    return &gRecord;
}
