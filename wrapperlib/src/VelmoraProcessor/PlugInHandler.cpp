/*
 * Drives one audio processor, created by a factory, on behalf of a host and translates between
 * host parameter values and the processor's own. Initialize checks the interface generation,
 * records the parameters in two maps and prepares the re-blocking; SetUpProcessing, Process and
 * the parameter calls refuse to work before that, and a successful Terminate undoes it.
 * Generations 3 to 5 process through the re-blocker, while older ones receive the host's block
 * directly. mInfo, the kept copy of the processor's description, steers these choices through its
 * mVersion. An exception from the processor in these calls is caught here and becomes a false
 * result.
 */
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include "wrapperlib/src/VelmoraProcessor/AudioThreadEvents.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace Velmora::WrapperLib
{
using namespace Processor;

namespace
{
// The item a normalised value selects among count items: trunc(count * x) within 0 .. count - 1.
std::int32_t ItemIndex(std::int64_t count, float x)
{
    // An empty list has no last item to clamp to, so index 0 stands for it and callers must still
    // check it against their list.
    if (count <= 0)
        return 0;
    const double position = static_cast<double>(count) * static_cast<double>(x);
    if (!(position >= 0.0)) // negative or not a number
        return 0;
    // The top of the range falls one past the end: 4 items at 1.0 give position 4, which becomes
    // index 3, while 0.99 gives 3.96 and also 3. The test also keeps infinity and huge values away
    // from the integer cast, where they would be undefined.
    if (position >= static_cast<double>(count))
        return static_cast<std::int32_t>(count - 1);
    return static_cast<std::int32_t>(position);
}

// The processor's answer to call; false without an initialised processor or when the call throws.
template <class Call>
bool AskProcessor(bool initialized, IProcessor* processor, Call&& call)
{
    if (!initialized || processor == nullptr)
        return false;
    // The catch turns a throwing processor into a plain refusal, so callers cannot tell an
    // exception from a false answer.
    try
    {
        return call(*processor);
    }
    catch (...)
    {
        return false;
    }
}

// Calls into a processor into the handler's own reading: a class that says it implements a
// generation must be of that generation's interface.
bool ImplementsGeneration(IProcessor* p, int generation)
{
    switch (generation)
    {
    // Generation 1 is IProcessor itself, so there is nothing to cast to.
    case 1: return true;
    case 2: return dynamic_cast<IProcessor_V2*>(p) != nullptr;
    case 3: return dynamic_cast<IProcessor_V3*>(p) != nullptr;
    case 4: return dynamic_cast<IProcessor_V4*>(p) != nullptr;
    case 5: return dynamic_cast<IProcessor_V5*>(p) != nullptr;
    default: return false;
    }
}

// The engine as the re-blocker drives it: one generation-3, -4 or -5 processor.
class EngineBlocks final : public Rebufferizer::Engine
{
public:
    // Only a reference is kept, so the processor must outlive this object; ProcessGenerations3To5
    // builds one on the stack for each block.
    EngineBlocks(IProcessor_V3& processor, int generation) : mProcessor(processor), mGeneration(generation) {}

    float ReadValue(std::int32_t id) override
    {
        float value = 0.0f;
        // A parameter the processor refuses to report reads as 0, even if the call has already
        // written something to value.
        return mProcessor.GetParameter(static_cast<std::uint32_t>(id), &value) ? value : 0.0f;
    }

    bool RunEngineBlock(VelmoraProcessData& block) override
    {
        return Processor::RunEngineBlock(mProcessor, mGeneration, block);
    }

private:
    IProcessor_V3& mProcessor;
    int mGeneration;
};
}

PlugInHandler::PlugInHandler(std::string name, IProcessorFactory* factory, std::string libraryPath)
    : mName(std::move(name)), mLibraryPath(std::move(libraryPath))
{
    // Without a factory, or when creation throws, mProcessor stays empty; construction still
    // succeeds and Initialize is what reports the failure.
    if (factory == nullptr)
        return;
    try
    {
        mProcessor.reset(factory->CreateProcessor());
    }
    catch (...)
    {
        VELMORA_LOG("process", CLog::kError, "ERROR : exception caught while creating a processor of ", Origin());
    }
}

PlugInHandler::~PlugInHandler()
{
    // Terminate has to run while the processor still exists, so it comes before mProcessor is
    // released below.
    if (mInitialized)
    {
        PlugInHandler::Terminate();
        CLog::GetInstance()->Log("process", CLog::kInfo, "Dtor (call terminate) for plugins ", mName, "...");
    }
    try
    {
        mProcessor.reset();
    }
    catch (...)
    {
        VELMORA_LOG("process", CLog::kError, "ERROR : exception caught while destroying a processor of ", Origin());
    }
}

std::string PlugInHandler::Origin() const
{
    // A handler named Synth with the library path synth.so gives "Synth (synth.so)" in log lines.
    return mLibraryPath.empty() ? mName : mName + " (" + mLibraryPath + ")";
}

void PlugInHandler::LogMessage(const char* text, std::int32_t severity)
{
    // Severities other than warning and error are logged as notices.
    const int level = severity == kSeverityWarning ? CLog::kWarning
                      : severity == kSeverityError ? CLog::kError
                                                   : CLog::kNotice;
    CLog::GetInstance()->Log("external", level, text != nullptr ? text : "");
}

void PlugInHandler::DumpData(const void* data, std::uint64_t size)
{
    // The file name is the local time without blanks and line end, such as
    // ThuJan100:00:001970.dumplog. It resolves to seconds, and the file is opened with trunc, so a
    // second dump within the same second replaces the first.
    const std::time_t now = std::time(nullptr);
    char when[32] = {};
    ctime_r(&now, when);
    std::string name;
    for (const char* c = when; *c != '\0'; ++c)
        if (*c != ' ' && *c != '\n')
            name += *c;
    name += ".dumplog";
    // Beside the other diagnosis files, never in whatever folder the host runs in.
    if (const std::string data = Resources::GetInstance()->GetUserDataFolder(); !data.empty())
    {
        // The error code form does not throw when the folder cannot be created; the failure then
        // shows up as a file that does not open.
        std::error_code error;
        std::filesystem::create_directories(data + "/tmp", error);
        name = data + "/tmp/" + name;
    }
    CLog::GetInstance()->Log("external", CLog::kNotice, "Dump data in file ", name);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
    {
        CLog::GetInstance()->Log("external", CLog::kError, "File failed to open", name);
        return;
    }
    // For null or empty data the file is still created and stays empty.
    if (data != nullptr && size > 0)
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

int PlugInHandler::CheckedGeneration(IProcessor* p) const
{
    const int generation = InterfaceGeneration(p);
    // 0 is the refusal value of this method, so callers test for it instead of catching anything.
    // The range is checked first, which lets the log distinguish an unknown generation from a
    // known one that the class does not implement.
    if (generation < 1 || generation > 5)
    {
        VELMORA_LOG("process", CLog::kError, "The processor of ", Origin(), " reports interface generation ",
                    generation, "; only generations 1 to 5 can be driven");
        return 0;
    }
    // The reported number alone is not enough: later code picks static downcasts by generation,
    // and those are undefined on a class without that interface.
    if (!ImplementsGeneration(p, generation))
    {
        VELMORA_LOG("process", CLog::kError, "The processor of ", Origin(), " reports interface generation ",
                    generation, " but does not implement it");
        return 0;
    }
    return generation;
}

bool PlugInHandler::InitProcessor(IProcessor* p, Rebufferizer& r, bool legacyInfo, bool clearMaps)
{
    try
    {
        // The order of the tests matters: a null pointer is never asked for its generation, and a
        // processor with an unusable generation is never started. Init receives this handler,
        // through which the processor can report back.
        if (p == nullptr || CheckedGeneration(p) == 0 || !p->Init(this))
        {
            CLog::GetInstance()->Log("process", CLog::kError, "Processor init failed");
            return false;
        }
        if (clearMaps)
        {
            mIndexMap.clear();
            mNameMap.clear();
        }
        // Taken after the optional clearing, so the ids of a processor added to filled maps are
        // shifted behind the existing entries: with 10 entries present, its id 3 gets the key 13.
        // With cleared maps the offset is 0 and the keys equal the processor's ids.
        mIndexOffset = static_cast<std::int32_t>(mIndexMap.size());

        const ProcessorInfo* own = p->GetInfo();
        // A processor without a description counts as having no parameters.
        const std::int32_t parameters = own != nullptr ? own->mParameterNumber : 0;
        for (std::int32_t i = 0; i < parameters; ++i)
        {
            // The record is preset before the call, so a processor that leaves these fields alone
            // ends up with a maximum of 1 and the plain value kind.
            ParameterInfo info{};
            info.mMaxValue = 1.0f;
            info.mKind = ParameterInfo::kKindValue;
            std::uint32_t id = 0xFFFFFFFFu;
            if (!p->GetParameterInfo(static_cast<std::uint32_t>(i), &id, &info))
            {
                CLog::GetInstance()->Log("process", CLog::kError,
                                         "ERROR : Processor Parameters info can not be accessed for idx ", i);
                return false;
            }
            // The array is filled by the processor; forcing the last character to zero keeps the
            // string construction below within its bounds.
            info.mName[sizeof(info.mName) - 1] = '\0';
            const std::uint32_t k = static_cast<std::uint32_t>(mIndexOffset) + id;
            const std::string name = info.mName;
            // emplace keeps the first entry, so a duplicate name or id is logged and dropped while
            // initialisation goes on. The two maps are filled independently: a parameter with a
            // duplicate name can still be found by its id.
            if (!mNameMap.emplace(name, k).second)
                CLog::GetInstance()->Log("process", CLog::kError, "Duplicate param name: ", name, ", idx: ", i,
                                         ", paramId:", k);
            if (!mIndexMap.emplace(k, info).second)
                CLog::GetInstance()->Log("process", CLog::kError, "Duplicate param id: ", k, " for param: ", name,
                                         ", idx: ", i);
        }
        // Having no parameters is reported loudly but does not stop the initialisation.
        if (parameters == 0)
        {
            CLog::GetInstance()->LogAssertFailure("process", "inProcessor.GetInfo().mParameterNumber != 0", __FILE__,
                                                  __LINE__);
            CLog::GetInstance()->Log("process", CLog::kError, "ERROR : inProcessor.GetInfo().mParameterNumber empty !");
        }

        // The description kept is always the first processor's, in the fields of its generation.
        const int generation = legacyInfo ? 1 : CheckedGeneration(mProcessor.get());
        if (generation == 0)
            return false;
        mGeneration = generation;
        mInfo = CopyProcessorInfo(mProcessor->GetInfo(), generation);

        // The count comes from the processor, so it is limited before it sizes the buffers; a
        // negative count gives none.
        const std::int32_t feedbacks = std::clamp(mInfo.mFeedbacksNb, 0, Rebufferizer::kMaxChannels);
        mFeedbackBuffers.assign(static_cast<std::size_t>(feedbacks), std::vector<float>(kFeedbackBufferSize, 0.0f));
        // The pointers refer into mFeedbackBuffers and must be taken again whenever those buffers
        // are assigned anew.
        mFeedbackPointers.resize(mFeedbackBuffers.size());
        for (std::size_t c = 0; c < mFeedbackBuffers.size(); ++c)
            mFeedbackPointers[c] = mFeedbackBuffers[c].data();

        // For versions below 2 the re-blocker is not initialised at all, because the first test
        // already decides. mInitialized is set only here, after every step has succeeded, as it
        // opens the handler for the processing and parameter calls.
        if (mInfo.mVersion < 2 || r.Init(mInfo))
        {
            mInitialized = true;
            return true;
        }
        CLog::GetInstance()->Log("process", CLog::kError, "Rebufferizer init failed");
        return false;
    }
    catch (...)
    {
        VELMORA_LOG("process", CLog::kError, "ERROR : exception caught while initialising the processor of ", Origin());
        return false;
    }
}

bool PlugInHandler::Initialize(void*, bool legacyInfo)
{
    if (mProcessor == nullptr)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "Processor has not been initialized");
        return false;
    }
    // The maps are always cleared here, so initialising again does not collect duplicates of the
    // earlier entries.
    return InitProcessor(mProcessor.get(), mRebufferizer, legacyInfo, true);
}

bool PlugInHandler::ProcessGenerations3To5(IProcessor* p, Rebufferizer& r, VelmoraProcessData* data)
{
    const std::optional<std::uint32_t> fixed = r.GetFixedHostBlockSize();
    // With a fixed host block size each call must bring exactly that many frames: fixed at 512, a
    // block of 256 is refused. The negative test comes first because the cast would turn a
    // negative count into a large unsigned one.
    if (fixed && (data->mFrames < 0 || static_cast<std::uint32_t>(data->mFrames) != *fixed))
    {
        // When an event recorder is set, the fault is recorded and the method returns before any
        // log text is built; the same pattern repeats in the checks below.
        if (mAudioEvents != nullptr)
        {
            mAudioEvents->Record(AudioThreadEvents::kHostBlockMismatch, data->mFrames);
            return false;
        }
        CLog::GetInstance()->Log("process", CLog::kError,
                                 "Standalone error: called setUpProcessing with a buffer size of ", *fixed,
                                 ", but called process with a buffer size of ", data->mFrames, ".");
        return false;
    }
    // Messages go to the handler the processor itself holds, and to this one if it holds none.
    IProcessorHandler* report = p->mHandler != nullptr ? p->mHandler : this;
    if (data->mOutputs == nullptr)
    {
        if (mAudioEvents != nullptr)
        {
            mAudioEvents->Record(AudioThreadEvents::kNoOutputs);
            return false;
        }
        report->LogMessage("Ctor failed or no output channel", kSeverityError);
        return false;
    }
    // Every channel is checked before the engine runs, so a block with a missing channel is
    // refused whole and no data is passed to the processor.
    for (std::int32_t i = 0; i < data->mOutputsNb; ++i)
    {
        if (data->mOutputs[i] == nullptr)
        {
            if (mAudioEvents != nullptr)
            {
                mAudioEvents->Record(AudioThreadEvents::kOutputChannelEmpty, i);
                return false;
            }
            char text[128];
            std::snprintf(text, sizeof(text), "Output channel %d empty (%d should have been allocated)", i,
                          data->mOutputsNb);
            report->LogMessage(text, kSeverityError);
            return false;
        }
    }

    // This cast is unchecked and valid only because Process comes here for version 3 and above.
    auto& processor = static_cast<IProcessor_V3&>(*p);
    if (data->mData != nullptr)
    {
        for (std::uint32_t i = 0; i < data->mDataCount; ++i)
        {
            // The processor takes the size by pointer, so it gets a local copy and cannot change
            // the size in the host's record.
            std::int32_t size = static_cast<std::int32_t>(data->mData[i].mSize);
            processor.SetParameterData(static_cast<std::uint32_t>(data->mData[i].mId), data->mData[i].mData, &size);
        }
    }
    // The data above is set before the engine runs, so it is in place for the whole block. Outputs
    // are collected afterwards, even when the re-blocker returned false, and only its result is
    // passed on.
    EngineBlocks engine(processor, mInfo.mVersion);
    const bool result = r.Process(*data, engine);
    CollectBlockOutputs(processor, mInfo, *data);
    return result;
}

bool PlugInHandler::Process(VelmoraProcessData* data)
{
    if (!mInitialized || mProcessor == nullptr || data == nullptr)
        return false;
    // Nothing thrown while processing leaves this method; the block then counts as failed, without
    // a log line.
    try
    {
        if (mInfo.mVersion >= 3)
            return ProcessGenerations3To5(mProcessor.get(), mRebufferizer, data);
        // The record goes to the processor as it is, less the keys it cannot play.
        if (data->mMidi != nullptr)
        {
            // The list is compacted in place, in the host's own record. kept never exceeds i, so
            // no unread entry is overwritten: if the second of three entries is not playable, the
            // third moves to the second place and the count becomes 2.
            std::uint32_t kept = 0;
            for (std::uint32_t i = 0; i < data->mMidiCount; ++i)
                if (Rebufferizer::IsPlayableMidi(data->mMidi[i]))
                    data->mMidi[kept++] = data->mMidi[i];
            data->mMidiCount = kept;
        }
        return mProcessor->Process(data);
    }
    catch (...)
    {
        return false;
    }
}

bool PlugInHandler::ProcessSecondary(VelmoraProcessData*)
{
    return false;
}

bool PlugInHandler::SetUpProcessing(const float* sampleRate)
{
    if (!mInitialized || mProcessor == nullptr)
    {
        VELMORA_LOG("init", CLog::kError, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    if (sampleRate == nullptr)
        return false;
    try
    {
        // The downcasts in this branch need a processor that really implements the generation
        // given by mVersion.
        if (mInfo.mVersion >= 2)
        {
            auto& v2 = static_cast<IProcessor_V2&>(*mProcessor);
            // The preferred block size is asked for with the sample rate, so a new rate can change
            // it and the re-blocker has to be set again.
            const std::int32_t blockSize = v2.GetPreferredBlockSize(*sampleRate);
            if (mInfo.mVersion >= 4)
            {
                // From generation 4 on, the block size is stored in the kept description and
                // written back into the processor's own copy, so both agree before its
                // SetUpProcessing runs.
                mInfo.mBlockSize = blockSize;
                if (mInfo.mVersion >= 5)
                {
                    static_cast<IProcessor_V5&>(v2).mInfoV5 = mInfo;
                }
                else
                {
                    // The generation 4 description is a type of its own, so it is built field by
                    // field, in the order of its members.
                    static_cast<IProcessor_V4&>(v2).mInfoV4 =
                        ProcessorInfoV4{mInfo.mParameterNumber, mInfo.mOutputsNb, mInfo.mInputsNb,
                                        mInfo.mFeedbacksNb,     mInfo.mBlockSize, mInfo.mVersion,
                                        mInfo.mAuxInputsNb};
                }
            }
            // If the re-blocker refuses the size, the processor is not set up, although for
            // generations 4 and 5 the descriptions already carry the new size.
            if (!mRebufferizer.SetBlockSize(blockSize))
                return false;
            CLog::GetInstance()->Log("process", CLog::kNotice, "Changed rebufferized buffer size to ", blockSize,
                                     " samples");
        }
        CLog::GetInstance()->Log("process", CLog::kNotice, "SetUpProcessing to audio engine, samplerate=",
                                 *sampleRate);
        // Called last, once the re-blocker and the descriptions have the new block size.
        return mProcessor->SetUpProcessing(sampleRate);
    }
    catch (...)
    {
        VELMORA_LOG("init", CLog::kError, "ERROR : exception caught while setting up the processor of ", Origin());
        return false;
    }
}

bool PlugInHandler::SetHostBlockSize(std::optional<std::uint32_t> frames)
{
    // A size at or above the limit is refused and also removes a size fixed earlier, so the old
    // one does not stay in force. An empty value is accepted and lifts the restriction.
    if (frames && *frames >= Rebufferizer::kMaxBufferSize)
    {
        mRebufferizer.SetFixedHostBlockSize(std::nullopt);
        return false;
    }
    mRebufferizer.SetFixedHostBlockSize(frames);
    return true;
}

bool PlugInHandler::TerminateProcessorAndMaps()
{
    // A failure of the re-blocker is only logged; the processor is terminated regardless, and its
    // answer alone decides the result.
    if (mInfo.mVersion >= 2 && !mRebufferizer.Terminate())
        CLog::GetInstance()->Log("process", CLog::kError, "Rebufferizer Terminate failed");
    bool terminated = false;
    try
    {
        terminated = mProcessor != nullptr && mProcessor->Terminate();
    }
    catch (...)
    {
        VELMORA_LOG("process", CLog::kError, "ERROR : exception caught while terminating the processor of ", Origin());
    }
    // If the processor refuses or throws, the maps and mInitialized stay as they are, so the
    // handler still counts as initialised and Terminate can be called again.
    if (!terminated)
        return false;
    mIndexMap.clear();
    mNameMap.clear();
    mInitialized = false;
    return true;
}

bool PlugInHandler::Terminate()
{
    if (!mInitialized)
    {
        CLog::GetInstance()->Log("process", CLog::kError,
                                 "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    return TerminateProcessorAndMaps();
}

void PlugInHandler::ResetRebufferizer()
{
    mRebufferizer.Reset();
}

bool PlugInHandler::SetParameter(std::uint32_t index, float value)
{
    // The index goes to the processor as it came, without a look into the maps or use of
    // mIndexOffset.
    return AskProcessor(mInitialized, mProcessor.get(), [&](IProcessor& p) { return p.SetParameter(index, value); });
}

bool PlugInHandler::GetParameter(std::uint32_t index, float* value)
{
    return AskProcessor(mInitialized, mProcessor.get(), [&](IProcessor& p) { return p.GetParameter(index, value); });
}

bool PlugInHandler::SetParameterData(std::uint32_t index, const void* data, std::int32_t* size)
{
    return AskProcessor(mInitialized, mProcessor.get(),
                        [&](IProcessor& p) { return p.SetParameterData(index, data, size); });
}

bool PlugInHandler::GetParameterData(std::uint32_t index, void* data, std::int32_t* size)
{
    return AskProcessor(mInitialized, mProcessor.get(),
                        [&](IProcessor& p) { return p.GetParameterData(index, data, size); });
}

const ProcessorInfo* PlugInHandler::GetProcessorInfo() const
{
    // The address stays the same for the handler's lifetime, but the contents change with
    // Initialize and SetUpProcessing.
    return &mInfo;
}

std::optional<std::uint32_t> PlugInHandler::FindParameterIndex(const std::string& name) const
{
    const auto found = mNameMap.find(name);
    if (found == mNameMap.end())
        return std::nullopt;
    // This is the key of mIndexMap, with mIndexOffset already added, so it can be passed to
    // FindParameterInfo.
    return found->second;
}

const ParameterInfo* PlugInHandler::FindParameterInfo(std::uint32_t index) const
{
    const auto found = mIndexMap.find(index);
    // The pointer leads into mIndexMap and becomes invalid when Terminate or a new Initialize
    // clears the map.
    return found == mIndexMap.end() ? nullptr : &found->second;
}

std::int32_t PlugInHandler::GetLatencySamples() const
{
    // Generation 4 and above are asked directly. Older processors, an uninitialised handler and a
    // throwing call all fall through to the block size in mInfo.
    if (mInitialized && mProcessor != nullptr && mInfo.mVersion >= 4)
    {
        try
        {
            return static_cast<IProcessor_V4&>(*mProcessor).GetLatencySamples();
        }
        catch (...)
        {
        }
    }
    return mInfo.mBlockSize;
}

bool PlugInHandler::CreateParameterPacket(const ParameterDescriptor& descriptor, float normalised,
                                          ParameterPacket& packet, AudioThreadEvents* audioEvents,
                                          std::uint32_t paramId) const
{
    // The audio thread never logs: a log line takes a lock and builds a text.
    const bool quiet = audioEvents != nullptr;
    // Id and offset are written before the checks, so they are set even when the method returns
    // false; mValue is not.
    packet.mId = descriptor.mEngineParamIndex;
    packet.mSampleOffset = 0;
    if (!mInitialized)
    {
        if (!quiet)
            CLog::GetInstance()->Log("internal", CLog::kError, " The Pluginhandler is not initialized ",
                                     CLog::SourcePosition(__FILE__, __LINE__, __PRETTY_FUNCTION__));
        return false;
    }
    const ParameterInfo* info = FindParameterInfo(static_cast<std::uint32_t>(descriptor.mEngineParamIndex));
    if (info == nullptr)
    {
        if (!quiet)
            VELMORA_LOG("internal", CLog::kError, "processor param id ", descriptor.mEngineParamIndex, " (",
                        descriptor.mName, ") not found on audio engine");
        return false;
    }
    if (info->mName[0] == '\0')
    {
        if (!quiet)
            VELMORA_LOG("process", CLog::kError, "error paramid unknown");
        return false;
    }
    // The scaling leaves its output untouched on failure, so value is still -1 in that case.
    float value = -1.0f;
    if (!ScaleParamValueToIProcessor(descriptor, normalised, *info, value, quiet))
    {
        if (quiet)
            audioEvents->Record(AudioThreadEvents::kValueNotMapped, paramId);
        else
            VELMORA_LOG("parameters", CLog::kError, "couldnot map");
    }
    packet.mValue = value;
    return true;
}

bool PlugInHandler::ScaleParamValueToIProcessor(const ParameterDescriptor& descriptor, float x,
                                                const ParameterInfo& info, float& out, bool quiet) const
{
    // Without items the normalised value is already what the processor takes.
    if (!descriptor.mHasItems)
    {
        out = x;
        return true;
    }
    const auto items = static_cast<std::int64_t>(descriptor.GetItemCount());
    // Items map to processor values by position. With 4 items, the values 0, 2, 4, 6 and mValuesNb
    // 8, an x of 0.5 selects item 2, whose value 4 is sent as 4 / 7, about 0.571.
    const std::int32_t c = ItemIndex(items, x);
    const std::vector<std::int32_t>& values = descriptor.GetItemList().GetProcessorValues();
    // The value list can be shorter than the item count, so the index is checked against the list
    // itself.
    if (static_cast<std::size_t>(c) >= values.size())
    {
        if (!quiet)
            CLog::GetInstance()->Log("parameters", CLog::kError, "wrong value to map", "\n[LOG] ## _tmp = ", c,
                                     "\n[LOG] ## processor_values_size = ", values.size());
        return false;
    }
    // The processor's own number of values sets the scale; when it gives 0, the item count takes
    // its place.
    const std::int32_t d = info.mValuesNb != 0 ? info.mValuesNb : static_cast<std::int32_t>(items);
    const std::int32_t e = values[static_cast<std::size_t>(c)];
    if (e >= d)
    {
        if (!quiet)
            VELMORA_LOG("parameters", CLog::kError, "wrong value to map", "\n[LOG] ## desc.mName = ", descriptor.mName,
                        "\n[LOG] ## processor_values_size = ", values.size(), "\n[LOG] ## _desc_value_mapped = ", e,
                        "\n[LOG] ## paraminfo.mValuesNb = ", info.mValuesNb);
        return false;
    }
    // A single possible value would divide by zero, so it is sent as 0.
    out = d - 1 == 0 ? 0.0f : static_cast<float>(e) / static_cast<float>(d - 1);
    return true;
}

float PlugInHandler::ScaleIProcessorValueToParam(const ParameterDescriptor& descriptor, float x,
                                                 AudioThreadEvents* audioEvents, std::uint32_t paramId) const
{
    if (!descriptor.mHasItems)
        return x;
    const ParameterInfo* info = FindParameterInfo(static_cast<std::uint32_t>(descriptor.mEngineParamIndex));
    if (info == nullptr)
    {
        if (audioEvents != nullptr)
        {
            audioEvents->Record(AudioThreadEvents::kEngineParamNotFound, descriptor.mEngineParamIndex);
            return 0.0f;
        }
        VELMORA_LOG("internal", CLog::kError, "processor param id ", descriptor.mEngineParamIndex, " (",
                    descriptor.mName, ") not found on audio engine");
        return 0.0f;
    }
    const auto items = static_cast<std::int64_t>(descriptor.GetItemCount());
    // The scale must be chosen as in ScaleParamValueToIProcessor, or values would not return to
    // the item they came from. With 8 values, 4 / 7 gives position 4.57 and so the value 4; found
    // at place 2 of the list 0, 2, 4, 6, it returns 2 / 3, which selects item 2 again.
    const std::int64_t b = info->mValuesNb != 0 ? info->mValuesNb : items;
    const std::int32_t c = ItemIndex(b, x);
    const std::vector<std::int32_t>& values = descriptor.GetItemList().GetProcessorValues();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // The first match wins when several items share a processor value. A single item returns 0
        // because items - 1 would be a zero divisor.
        if (values[i] == c)
            return items == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(items - 1);
    }
    // With a recorder present the method returns here, before the log text below is built. Both
    // paths give 0 for a value that no item carries.
    if (audioEvents != nullptr)
    {
        audioEvents->Record(AudioThreadEvents::kValueNotMapped, paramId);
        return 0.0f;
    }
    VELMORA_LOG("parameters", CLog::kError, "wrong value to map", "\n[LOG] ## inDesc.mName = ", descriptor.mName,
                "\n[LOG] ## processor_values_size = ", values.size(), "\n[LOG] ## processor_int = ", c,
                "\n[LOG] ## info.mValuesNb = ", info->mValuesNb, "\n[LOG] ## nb_processor_values = ", b);
    return 0.0f;
}
}
