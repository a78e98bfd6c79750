#include "platform/vst2/AudioEffect.h"

#include "platform/vst2/AEffEditor.h"

#include <cstdint>
#include <cstdio>
#include <exception>

namespace
{
AudioEffect* EffectOf(AEffect* e)
{
    return e != nullptr ? static_cast<AudioEffect*>(e->object) : nullptr;
}
}

AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : numPrograms(programs), numParams(params), audioMaster(master)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = &AudioEffect::DispatchEffectClass;
    cEffect.setParameter = &AudioEffect::SetParameterClass;
    cEffect.getParameter = &AudioEffect::GetParameterClass;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = &AudioEffect::ProcessClassReplacing;
    cEffect.processDoubleReplacing = &AudioEffect::ProcessClassDoubleReplacing;
}

AudioEffect::~AudioEffect()
{
    delete editor;
    cEffect.object = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    if (newEditor == editor)
        return;
    delete editor;
    editor = newEditor;
    SetFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::SetFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion()
{
    const VstIntPtr version = CallHost(audioMasterVersion);
    return version != 0 ? static_cast<VstInt32>(version) : (audioMaster != nullptr ? 1 : 0);
}

void AudioEffect::masterIdle()
{
    CallHost(audioMasterIdle);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    setParameter(index, value);
    CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr != nullptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr != nullptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr != nullptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr != nullptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr != nullptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value != 0)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor != nullptr && ptr != nullptr)
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case effGetChunk:
        return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // The host's size is signed; a negative one describes no data.
        if (ptr == nullptr || value < 0 || value > INT32_MAX)
            return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

VstIntPtr AudioEffect::DispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt)
{
    AudioEffect* effect = EffectOf(e);
    if (effect == nullptr)
        return 0;
    VstIntPtr result = 0;
    try
    {
        result = effect->dispatcher(opcode, index, value, ptr, opt);
    }
    catch (const std::exception& x)
    {
        std::fprintf(stderr, "VST 2 request %d failed: %s\n", static_cast<int>(opcode), x.what());
        result = 0;
    }
    catch (...)
    {
        result = 0;
    }
    if (opcode == effClose)
    {
        delete effect;
        return 1;
    }
    return result;
}

void AudioEffect::SetParameterClass(AEffect* e, VstInt32 index, float value)
{
    if (AudioEffect* effect = EffectOf(e))
        effect->setParameter(index, value);
}

float AudioEffect::GetParameterClass(AEffect* e, VstInt32 index)
{
    AudioEffect* effect = EffectOf(e);
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

void AudioEffect::ProcessClassReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (AudioEffect* effect = EffectOf(e))
        effect->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::ProcessClassDoubleReplacing(AEffect* e, double** inputs, double** outputs,
                                              VstInt32 sampleFrames)
{
    if (AudioEffect* effect = EffectOf(e))
        effect->processDoubleReplacing(inputs, outputs, sampleFrames);
}
