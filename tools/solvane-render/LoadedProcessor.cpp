/*
 * Loads a processor library, creates one processor through its factory and drives it block by
 * block. Open does the whole set-up: library, factory, processor, Init, parameter table, then
 * block size and sample rate. The other calls use mProcessor without testing it, so Open must have
 * returned true first. Output that the processor reports is counted in running totals, which both
 * RenderBlock and ValueText add to.
 */
#include "LoadedProcessor.h"

#include <cstdio>
#include <cstring>

using namespace Velmora::Processor;

// A severity that is neither warning nor error prints as a notice.
void LoadedProcessor::Handler::LogMessage(const char* text, std::int32_t severity)
{
    std::fprintf(stderr, "engine %s: %s\n",
                 severity == kSeverityWarning ? "warning" : severity == kSeverityError ? "error" : "notice", text);
}

LoadedProcessor::~LoadedProcessor()
{
    Close();
}

void LoadedProcessor::Close()
{
    // Processors and factories go before the library that holds their code.
    if (mProcessor != nullptr)
    {
        // Terminate comes before the delete, and the pointer is cleared so that a second Close, as
        // from the destructor, skips this step.
        mProcessor->Terminate();
        delete mProcessor;
        mProcessor = nullptr;
    }
    mFactory.reset();
    mLibrary.Release();
}

bool LoadedProcessor::Open(const std::string& libraryPath, float sampleRate, std::string& error)
{
    // Lets the same object open another library: the earlier processor is gone before its library
    // is replaced.
    Close();
    if (!mLibrary.LoadLib(libraryPath))
    {
        error = "cannot load " + libraryPath + ": " + mLibrary.GetErrorText();
        return false;
    }
    const auto getFactory = mLibrary.GetFunction<GetProcessorFactoryFunction>(kGetProcessorFactoryName);
    if (getFactory == nullptr)
    {
        error = libraryPath + " has no " + kGetProcessorFactoryName;
        return false;
    }
    mFactory.reset(getFactory());
    IProcessor* created = mFactory ? mFactory->CreateProcessor() : nullptr;
    mGeneration = InterfaceGeneration(created);
    mProcessor = dynamic_cast<IProcessor_V5*>(created);
    // Both tests must pass: the object has to be of the V5 type and its generation has to be at
    // least 5.
    if (mProcessor == nullptr || mGeneration < 5)
    {
        // Deletes through created, since mProcessor is null when the cast failed. Clearing
        // mProcessor keeps Close from deleting the object again.
        delete created;
        mProcessor = nullptr;
        error = "the library makes no processor of interface generation 5";
        return false;
    }
    // From here on a failure leaves mProcessor set; the next Open or the destructor disposes of it
    // through Close.
    if (!mProcessor->Init(&mHandler))
    {
        error = "the processor's initialisation failed";
        return false;
    }
    mInfo = CopyProcessorInfo(mProcessor->GetInfo(), mGeneration);
    // RenderBlock hands over two output channels, so a processor with fewer is refused.
    if (mInfo.mParameterNumber <= 0 || mInfo.mOutputsNb < 2 || mInfo.mBlockSize <= 0)
    {
        error = "the processor describes itself as unusable";
        return false;
    }
    mNames.assign(static_cast<std::size_t>(mInfo.mParameterNumber), std::string());
    for (int index = 0; index < mInfo.mParameterNumber; ++index)
    {
        // These defaults stand for fields that the processor leaves unwritten.
        ParameterInfo info{};
        info.mMaxValue = 1.0f;
        info.mKind = ParameterInfo::kKindValue;
        std::uint32_t id = 0;
        if (!mProcessor->GetParameterInfo(static_cast<std::uint32_t>(index), &id, &info))
        {
            error = "parameter info cannot be read for index " + std::to_string(index);
            return false;
        }
        // Ends the name inside its array before it is read as a C string.
        info.mName[sizeof(info.mName) - 1] = '\0';
        // Names are stored by id, not by index. With 10 parameters an id of 12 gets no entry here,
        // though IdOf still finds it by name.
        if (id < mNames.size())
            mNames[id] = info.mName;
        // emplace keeps the first id when two parameters share a name.
        mIds.emplace(info.mName, static_cast<int>(id));
    }
    // Replaces the block size from the info record with the one for this sample rate. RenderBlock
    // uses it as the frame count, so left and right must each hold that many floats.
    mInfo.mBlockSize = mProcessor->GetPreferredBlockSize(sampleRate);
    mProcessor->SetUpProcessing(&sampleRate);
    return true;
}

int LoadedProcessor::IdOf(const std::string& name) const
{
    const auto found = mIds.find(name);
    return found == mIds.end() ? -1 : found->second;
}

float LoadedProcessor::Value(int id)
{
    float value = 0.0f;
    mProcessor->GetParameter(static_cast<std::uint32_t>(id), &value);
    return value;
}

std::string LoadedProcessor::ValueText(int id)
{
    DataPacket* list = nullptr;
    std::int32_t count = 0;
    // What waits (waves) first, then the text alone.
    while (mProcessor->GetOutputDataChanges(&list, &count))
        mDataReports += static_cast<std::uint64_t>(count);
    // The queue has been emptied, so what arrives next is taken as the answer. The last packet
    // with data wins, strnlen stops at mSize when no terminator comes, and without an answer the
    // text is empty.
    mProcessor->RequestValueText(static_cast<std::uint32_t>(id));
    std::string text;
    while (mProcessor->GetOutputDataChanges(&list, &count))
    {
        for (std::int32_t i = 0; i < count; ++i)
            if (list[i].mData != nullptr && list[i].mSize > 0)
                text.assign(static_cast<const char*>(list[i].mData), strnlen(static_cast<const char*>(list[i].mData), list[i].mSize));
    }
    return text;
}

bool LoadedProcessor::GetState(std::vector<std::uint8_t>& bytes)
{
    std::uint64_t size = 0;
    // The first call, with a null buffer, asks for the size alone. Zero or more than 1048576 bytes
    // is refused, and bytes is then left as it was.
    if (!mProcessor->GetState(nullptr, &size) || size == 0 || size > (1u << 20))
        return false;
    bytes.assign(static_cast<std::size_t>(size), 0);
    return mProcessor->GetState(bytes.data(), &size);
}

bool LoadedProcessor::SetState(const std::vector<std::uint8_t>& bytes)
{
    return mProcessor->SetState(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

void LoadedProcessor::RenderBlock(const std::vector<ParameterPacket>& params, const std::vector<VelmoraMIDIPacket>& midi,
                                  float tempo, float* left, float* right)
{
    float* outputs[2] = {left, right};
    VelmoraProcessData block = MakeProcessData();
    block.mOutputs = outputs;
    block.mOutputsNb = 2;
    block.mFrames = mInfo.mBlockSize;
    // The record's pointers are not const, hence the casts; both vectors must outlive the
    // RunEngineBlock call.
    block.mParams = const_cast<ParameterPacket*>(params.data());
    block.mParamCount = static_cast<std::uint32_t>(params.size());
    block.mMidi = const_cast<VelmoraMIDIPacket*>(midi.data());
    block.mMidiCount = static_cast<std::uint32_t>(midi.size());
    block.mTimeInfo.mTempo = tempo;
    block.mTimeInfoV1.mTempo = tempo;
    RunEngineBlock(*mProcessor, mGeneration, block);

    VelmoraProcessData outputsRecord = MakeProcessData();
    // Collected after the block has run, into a separate record, and added to the totals.
    CollectBlockOutputs(*mProcessor, mInfo, outputsRecord);
    mEchoes += outputsRecord.mMidiOutCount;
    mParameterReports += outputsRecord.mOutParamCount;
    mDataReports += outputsRecord.mOutDataCount;
}
