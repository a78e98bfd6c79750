/*
 * Runs a VST 3 module for the AAX side. The constructor opens the library and takes its factory,
 * Init builds the CVST3Loader that owns the plug-in's objects, and Quit drops it again; without a
 * loader the calls do nothing or give default answers. Audio goes from Process through one or more
 * windows into the loader. Parameter changes take two separate paths, one to the processor and one
 * to the controller, and TimerWakeup brings the controller up to date with what happened during
 * processing. State is exchanged as one chunk holding the component's block and then the
 * controller's.
 */
#include "aaxmantle/src/vst3/CFakeHostVST3.h"

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHostOwner.h"
#include "aaxmantle/src/vst3/AAXStateChunk.h"
#include "aaxmantle/src/vst3/CPlugFrame.h"
#include "aaxmantle/src/vst3/CVST3Loader.h"
#include "basictools/CLog.h"
#include "platform/DynamicLibrary.h"
#include "platform/aax/AAX_ITransport.h"
#include "platform/aax/AAX_IViewContainer.h"
#include "platform/vst3/Validator.h"

#include "base/source/fstring.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <sstream>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

constexpr const char* kAudioModuleClass = "Audio Module Class";

// Converts the plug-in's UTF-16 text to UTF-8; a conversion that leaves no text gives an empty
// string, as std::string must not be built from null.
std::string Narrow(const String128 text)
{
    String converted(text);
    converted.toMultiByte(kCP_Utf8);
    return converted.text8() ? converted.text8() : "";
}

// The bytes a part writes as its state, in a stream of its own.
bool ReadState(IBStream& stream, std::vector<char>& out)
{
    // Seeking to the end yields the size, and the second seek is needed because reading starts at
    // the current position. An empty state counts as success without a read; a short read counts
    // as failure.
    int64 size = 0;
    stream.seek(0, IBStream::kIBSeekEnd, &size);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    out.resize(static_cast<size_t>(size));
    int32 read = 0;
    return size == 0 || (stream.read(out.data(), static_cast<int32>(size), &read) == kResultOk && read == size);
}
}

CFakeHostVST3::CFakeHostVST3(IFakeHostOwner* owner, const std::string& path) : IFakeHost(owner)
{
    VELMORA_LOG("fakehost", CLog::kInfo, "CFakeHostVST3::CFakeHostVST3");
    // The validator loads and exercises the plug-in by itself, so it is run just when debug
    // logging for "bundle" is on, and before this object opens the library.
    if (CLog::GetInstance()->IsEnabled("bundle", CLog::kDebug))
        Validate(path);
    VELMORA_LOG("bundle", CLog::kInfo, "Load Bundle ", path);
    mLibrary = OpenPluginLibrary(path, mErrorText);

    GetFactoryProc getFactory = nullptr;
    if (mLibrary)
    {
        // A Linux module wants its entry called with its handle before the factory is asked for.
        if (auto entry = reinterpret_cast<ModuleEntryProc>(Platform::DynamicLibrary::Symbol(mLibrary, "ModuleEntry")))
            mEntered = entry(mLibrary);
        else
            mEntered = true;
        getFactory = reinterpret_cast<GetFactoryProc>(Platform::DynamicLibrary::Symbol(mLibrary, "GetPluginFactory"));
    }
    // A module whose entry reported failure is not asked for its factory. One that exports no
    // entry counts as entered.
    if (mEntered && getFactory)
        mFactory = getFactory();
    // The library stays open here even without a factory; the destructor closes it. Init sees the
    // null factory and creates no loader.
    if (!mFactory)
    {
        VELMORA_LOG("bundle", CLog::kError, "Invalid Module ", path);
        return;
    }

    // getClassInfo writes straight into mClassInfo, so stopping at the first audio class keeps
    // that class there for Init to hand to the loader.
    const int32 count = mFactory->countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        if (mFactory->getClassInfo(i, &mClassInfo) == kResultOk && std::strcmp(mClassInfo.category, kAudioModuleClass) == 0)
            break;
    }
    // The extended class info supplies the version text for GetVersion. The queried interface
    // carries a reference of its own, which is released once the class has been read.
    IPluginFactory2* factory2 = nullptr;
    if (mFactory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)) == kResultOk && factory2)
    {
        for (int32 i = 0; i < count; ++i)
        {
            if (factory2->getClassInfo2(i, &mClassInfo2) == kResultOk &&
                std::strcmp(mClassInfo2.category, kAudioModuleClass) == 0)
                break;
        }
        factory2->release();
    }
    else
        VELMORA_LOG("fakehost", CLog::kInfo, "VST3 cast to IPluginFactory2 failed...");
}

void CFakeHostVST3::Validate(const std::string& path)
{
    // Diagnosis only: whatever it finds, the module is loaded as always.
    std::string program = "vstvalidator";
    // The argument array needs writable characters, so the path is copied instead of pointing into
    // the const string.
    std::string file = path;
    char* arguments[] = {program.data(), file.data()};
    std::ostringstream report;
    // The inner scope destroys the validator before its report is split into log lines.
    int failed = 0;
    {
        Validator validator(2, arguments, &report);
        failed = validator.run();
    }
    std::istringstream lines(report.str());
    for (std::string line; std::getline(lines, line);)
        VELMORA_LOG("bundle", CLog::kDebug, line);
    VELMORA_LOG("bundle", CLog::kDebug, "Validator result ", failed, " for ", path);
}

// The order matters: the view belongs to the controller, the controller to the loader, and the
// code of them all to the library. Each is let go before what it depends on, and the library is
// closed last.
CFakeHostVST3::~CFakeHostVST3()
{
    VELMORA_LOG("fakehost", CLog::kInfo, "CFakeHostVST3::~CFakeHostVST3");
    CloseGUI();
    mVst3Loader.reset();
    if (mFactory)
        mFactory->release();
    mFactory = nullptr;
    if (mLibrary)
    {
        // The exit call pairs with a successful entry, so a module that refused to start is not
        // told to shut down.
        if (mEntered)
            if (auto exitProc = reinterpret_cast<ModuleExitProc>(Platform::DynamicLibrary::Symbol(mLibrary, "ModuleExit")))
                exitProc();
        Platform::DynamicLibrary::Close(mLibrary);
    }
}

// A second call while a loader exists changes nothing. After Quit the factory is still held, so a
// new loader can be made.
void CFakeHostVST3::Init()
{
    if (!mFactory || mVst3Loader)
        return;
    // The loader drops this reference once the plug-in objects exist.
    mFactory->addRef();
    std::function<void()> valuesChanged;
    // The callback is set just when there is an owner, which is why PublishParameterValues uses
    // mOwner without a check.
    if (mOwner)
        valuesChanged = [this] { PublishParameterValues(); };
    mVst3Loader = std::make_unique<CVST3Loader>(mFactory, mClassInfo, mOwner, std::move(valuesChanged));
}

void CFakeHostVST3::Setup()
{
    if (mVst3Loader)
        mVst3Loader->setupProcessing();
}

// Closes the editor before the loader goes, since the view was created by the loader's controller.
// The factory and the library stay until destruction, so GetVendor and GetVersion still answer.
void CFakeHostVST3::Quit()
{
    VELMORA_LOG("fakehost", CLog::kInfo, "CFakeHostVST3::Quit");
    CloseGUI();
    mVst3Loader.reset();
}

std::string CFakeHostVST3::GetVendor()
{
    PFactoryInfo info{};
    if (!mFactory || mFactory->getFactoryInfo(&info) != kResultOk)
        return {};
    // The vendor is a fixed-size character array that may be filled without a terminator, so the
    // length is bounded by the array.
    return std::string(info.vendor, strnlen(info.vendor, sizeof info.vendor));
}

// Reads the class info gathered by the constructor, so the answer does not depend on Init having
// run.
std::string CFakeHostVST3::GetVersion()
{
    if (!mFactory)
        return {};
    return std::string(mClassInfo2.version, strnlen(mClassInfo2.version, sizeof mClassInfo2.version));
}

// -1 tells a missing controller from a plug-in that has no parameters. Loops that count up to this
// value then simply do not run.
int32_t CFakeHostVST3::GetParameterCount()
{
    if (!mVst3Loader || !mVst3Loader->GetController())
        return -1;
    return mVst3Loader->GetController()->getParameterCount();
}

// False has two meanings: the parameter could not be read, or it was read but is read-only or
// hidden. In the second case the outputs are filled all the same.
bool CFakeHostVST3::GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable)
{
    IEditController* controller = mVst3Loader ? mVst3Loader->GetController() : nullptr;
    ParameterInfo info{};
    // Asked only within the count: some controllers do not check the index themselves.
    if (!controller || index < 0 || index >= controller->getParameterCount() ||
        controller->getParameterInfo(index, info) != kResultOk)
        return false;
    outValue = static_cast<float>(controller->getParamNormalized(info.id));
    outName = Narrow(info.title);
    // SetControllerParameter casts its index straight to a ParamID, so index and ID are expected
    // to agree. A mismatch is logged and the values are still returned.
    if (static_cast<int32_t>(info.id) != index)
        VELMORA_LOG("fakehost", CLog::kError, "Bad access to parameters info", VELMORA_LOG_VALUE(index),
                    "\n[LOG] ## info.id = ", info.id, VELMORA_LOG_VALUE(outName));
    outAutomatable = (info.flags & ParameterInfo::kCanAutomate) != 0;
    return (info.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden)) == 0;
}

// Sends the controller's current values to the owner under the decimal text of their index, "0"
// for the first. The result of GetParameterInfo is not consulted, so hidden and read-only
// parameters are published too.
void CFakeHostVST3::PublishParameterValues()
{
    for (int32_t i = 0; i < GetParameterCount(); ++i)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        GetParameterInfo(i, name, value, automatable);
        mOwner->SetParameterNormalizedValue(std::to_string(i), value);
    }
}

void CFakeHostVST3::Process(AAXMantle_AlgorithmContext& context)
{
    if (!mVst3Loader)
        return;
    ProcessContext& pc = mVst3Loader->GetProcessContext();
    // Cleared for each host block, so that no flag or position from the block before, such as the
    // playing flag, carries over.
    pc = ProcessContext{};
    pc.state = ProcessContext::kTimeSigValid | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    pc.sampleRate = context.mSampleRate ? static_cast<double>(*context.mSampleRate) : 0.0;
    bool playing = false;
    if (AAX_ITransport* transport = context.mTransport)
    {
        const TransportState now = ReadTransport(*transport);
        playing = now.mPlaying;
        pc.tempo = now.mTempo;
        pc.timeSigNumerator = now.mNumerator;
        pc.timeSigDenominator = now.mDenominator;
        pc.projectTimeMusic = now.mQuarterNotes;
        pc.projectTimeSamples = now.mSamples;
        if (playing)
            pc.state |= ProcessContext::kPlaying;
    }
    // A missing length counts as 0. A block of zero frames still goes through one window, so
    // queued MIDI and parameter changes get their pass.
    const int32_t frames =
        std::clamp(context.mBufferLength ? *context.mBufferLength : 0, 0, static_cast<int32_t>(CVST3Loader::kMaxFrames));
    if (frames <= CVST3Loader::kMaxBlock)
        ProcessWindow(context, 0, frames, true, playing);
    else
    {
        // The plug-in was promised blocks of at most kMaxBlock frames: a longer host block is
        // rendered as several, each moved on in the song.
        const int64 startSamples = pc.projectTimeSamples;
        // Each window's position is computed from the saved start, so rounding errors do not add
        // up from window to window. At 48000 Hz and 120 quarter notes a minute, 12000 frames are
        // 0.25 seconds, which moves the song on by 0.5 quarter notes.
        const double startMusic = pc.projectTimeMusic;
        for (int32_t first = 0; first < frames; first += CVST3Loader::kMaxBlock)
        {
            // The final window takes whatever remains and may be shorter than kMaxBlock; it is the
            // one for which the last-window argument below becomes true.
            const int32_t length = std::min(frames - first, static_cast<int32_t>(CVST3Loader::kMaxBlock));
            pc.projectTimeSamples = startSamples + first;
            if (pc.sampleRate > 0.0)
                pc.projectTimeMusic = startMusic + first / pc.sampleRate * pc.tempo / 60.0;
            ProcessWindow(context, first, length, first + length >= frames, playing);
        }
    }
    // A negative ID means that there is no meter parameter. The value written is the normalized
    // one the controller holds, which follows the processor's output as the timer wake-up passes
    // it on.
    const int32_t meter = mVst3Loader->GetMeterParameterId();
    if (context.mMeterTap && *context.mMeterTap && mVst3Loader->GetController() && meter >= 0)
        **context.mMeterTap = static_cast<float>(mVst3Loader->GetController()->getParamNormalized(meter));
}

// Renders one stretch of the host block in a fixed order: BeginBlock, MIDI, buffers, ProcessBlock,
// EndBlock. When BeginBlock refuses, the method returns without EndBlock, so a new early return
// after a successful BeginBlock would have to call EndBlock itself.
void CFakeHostVST3::ProcessWindow(AAXMantle_AlgorithmContext& context, int32_t firstFrame, int32_t frames,
                                  bool lastWindow, bool playing)
{
    if (!mVst3Loader->BeginBlock())
    {
        // The buses are being rebuilt: this block stays silent.
        SilenceOutputs(context, firstFrame, frames);
        return;
    }
    // MIDI is turned into the loader's input events and parameter changes before ProcessBlock
    // runs, so that the plug-in gets them together with this window's audio.
    mHandleMidi.PushInputMidiEvents(context.mMIDIIn, mVst3Loader->GetInputEvents(), mVst3Loader->GetInputChanges(),
                                    *mVst3Loader, frames, firstFrame, lastWindow);
    // The first window can use the host's channel arrays as they are, side chain included. Latency
    // is reported here so that it happens once per host block, not once per window.
    if (firstFrame == 0)
    {
        mVst3Loader->BindBuffers(context.mAudioIn, context.mAudioOut, context.mSideChainIndex, frames);
        mVst3Loader->ReportLatency();
    }
    else
    {
        // The host's channels from the window on. Only the channels of the AAX layout are read,
        // and no side chain: the host's array has no more.
        std::array<float*, kHostInputChannels> inputs{};
        // Entries stay null for channels the host did not supply, so no offset is added to a null
        // pointer.
        std::array<float*, kHostOutputChannels> outputs{};
        for (int32_t c = 0; c < kHostInputChannels; ++c)
            if (context.mAudioIn && context.mAudioIn[c])
                inputs[static_cast<size_t>(c)] = context.mAudioIn[c] + firstFrame;
        for (int32_t c = 0; c < kHostOutputChannels; ++c)
            if (context.mAudioOut && context.mAudioOut[c])
                outputs[static_cast<size_t>(c)] = context.mAudioOut[c] + firstFrame;
        mVst3Loader->BindBuffers(context.mAudioIn ? inputs.data() : nullptr, context.mAudioOut ? outputs.data() : nullptr,
                                 nullptr, frames);
    }
    mVst3Loader->ProcessBlock(frames, playing);
    mVst3Loader->EndBlock();
}

// Reaches the processor alone. The controller, and with it the editor, is told through
// SetControllerParameter.
void CFakeHostVST3::AddInputChangeForProcessing(int32_t index, double value)
{
    if (mVst3Loader)
        mVst3Loader->PushToProcessor(index, value, 0);
}

// Changes what the controller shows and reports. It does not alter the sound; that takes
// AddInputChangeForProcessing.
void CFakeHostVST3::SetControllerParameter(int32_t index, double value)
{
    if (mVst3Loader && mVst3Loader->GetController())
        mVst3Loader->GetController()->setParamNormalized(static_cast<ParamID>(index), value);
}

void CFakeHostVST3::CreateGUI(AAX_IViewContainer* container)
{
    if (!container || !mVst3Loader || !mVst3Loader->GetController())
        return;
    // Stays null for a container type without a native view, which sends the code to the error log
    // at the end instead of attaching.
    const char* platformType = nullptr;
    switch (container->GetType())
    {
    case AAX_IViewContainer::eViewContainer_Type_HWND:
        platformType = kPlatformTypeHWND;
        break;
    case AAX_IViewContainer::eViewContainer_Type_NSView:
        platformType = kPlatformTypeNSView;
        break;
    case AAX_IViewContainer::eViewContainer_Type_X11:
        platformType = kPlatformTypeX11EmbedWindowID;
        break;
    case AAX_IViewContainer::eViewContainer_Type_NULL:
        VELMORA_LOG("gui", CLog::kError, "CFakeHostVST3::CreateGUI: no native view type");
        break;
    default:
        VELMORA_LOG("fakehost", CLog::kError, "CFakeHostVST3::CreateGUI: unsupported view type ", container->GetType());
        break;
    }
    // A view that already exists is used again, so there is a single reference for CloseGUI to
    // release.
    if (!mView)
        mView = mVst3Loader->GetController()->createView(ViewType::kEditor);
    if (mView && platformType && container->GetPtr())
    {
        mView->attached(container->GetPtr(), platformType);
        // A frame left from an earlier attachment is released before the pointer is replaced, as
        // this object holds one reference to it.
        if (mFrame)
            mFrame->release();
        mFrame = new CPlugFrame(container);
        mView->setFrame(mFrame);
    }
    else
        VELMORA_LOG("gui", CLog::kError, "Standard View not created by Controller");
}

// Without a view, or when the view gives no size, both outputs keep the values the caller put
// there. A rectangle from 100,50 to 900,650 yields 800 by 600.
void CFakeHostVST3::GetViewSize(float& width, float& height)
{
    ViewRect rect;
    if (mView && mView->getSize(&rect) == kResultOk)
    {
        width = static_cast<float>(rect.right - rect.left);
        height = static_cast<float>(rect.bottom - rect.top);
    }
}

// Quit and the destructor both call this, so it must bear repetition: a null mView ends it at
// once. It has to run while the loader still exists.
void CFakeHostVST3::CloseGUI()
{
    if (!mView)
        return;
    if (mFrame)
        mFrame->release();
    mFrame = nullptr;
    mView->setFrame(nullptr);
    mView->removed();
    // release returns the references left. Anything above 0 means that someone else still holds
    // the view; this is logged, and the pointer is dropped all the same.
    const uint32 remaining = mView->release();
    if (remaining != 0)
        VELMORA_LOG("fakehost", CLog::kError, " mView not released", VELMORA_LOG_VALUE(remaining));
    mView = nullptr;
}

// Must be called on the main thread, because it calls the controller. MIDI-driven changes are
// flushed first, then the loader does its own periodic work. GetState calls it as well, to save
// current values.
int32_t CFakeHostVST3::TimerWakeup()
{
    if (!mVst3Loader)
        return 0;
    mHandleMidi.FlushToController(mVst3Loader->GetController());
    // No window timer of our own (its ticks would call the controller off the main thread): the
    // editor bridge's periodic call also hands the processor's output changes to the controller
    // and makes the plug-in's calls to the AAX side that its own threads left waiting.
    mVst3Loader->onTimer();
    return 0;
}

// Clears just the given stretch, so windows rendered earlier in the same host block keep their
// audio. Starting at 1024 with 512 frames, it zeroes frames 1024 to 1535.
void CFakeHostVST3::SilenceOutputs(AAXMantle_AlgorithmContext& context, int32_t firstFrame, int32_t frames)
{
    if (!context.mAudioOut || frames <= 0)
        return;
    // Mode 0 is mono in and mono out, as UseMonoInputStem sets it; the other modes are treated as
    // having two outputs.
    const int32_t channels = GetChannelMode() == 0 ? 1 : 2;
    for (int32_t c = 0; c < channels; ++c)
        if (float* out = context.mAudioOut[c])
            std::fill(out + firstFrame, out + firstFrame + frames, 0.0f);
}

// Serves two kinds of call: with null data it returns the size to reserve in ioSize, and with a
// buffer it takes ioSize as the room available and fills the buffer. Without a plug-in the state
// is two empty blocks, declared as 60 bytes with 8 written.
AAX_Result CFakeHostVST3::GetState(int32_t& ioSize, void* data)
{
    const int32_t room = ioSize;
    IComponent* component = mVst3Loader ? mVst3Loader->GetComponent() : nullptr;
    IEditController* controller = mVst3Loader ? mVst3Loader->GetController() : nullptr;
    std::vector<char> componentBytes;
    std::vector<char> controllerBytes;
    if (component && controller)
    {
        // The controller's state must hold what MIDI and the processor changed since the last
        // wake-up.
        TimerWakeup();
        VELMORA_LOG("fakehost", CLog::kDebug, "GetState ", "\n[LOG] ## outpData = ", data);
        MemoryStream componentStream;
        MemoryStream controllerStream;
        const bool ok = component->getState(&componentStream) == kResultOk && ReadState(componentStream, componentBytes) &&
                        controller->getState(&controllerStream) == kResultOk &&
                        ReadState(controllerStream, controllerBytes);
        if (!ok)
        {
            VELMORA_LOG("fakehost", CLog::kError, "GetState: the plug-in did not write its state");
            // Both are cleared together, so a chunk does not pair one part's state with a block
            // the other failed to write.
            componentBytes.clear();
            controllerBytes.clear();
        }
    }
    const uint64_t declared = AAXStateChunk::DeclaredSize(componentBytes.size(), controllerBytes.size());
    // Zero can only mean too large, since even two empty blocks declare 60 bytes.
    if (declared == 0)
    {
        VELMORA_LOG("fakehost", CLog::kError, "GetState: state too large for a chunk");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    uint64_t size = declared;
    if (data)
    {
        // The state may have grown since the host asked for the size. The bytes written go into
        // the buffer the host gave when they fit there, never past it; the chunk then declares
        // the buffer's size (readers need only the written bytes).
        const uint64_t given = static_cast<uint64_t>(room < 0 ? 0 : room);
        const uint64_t written = AAXStateChunk::WrittenSize(componentBytes.size(), controllerBytes.size());
        if (written > given)
        {
            VELMORA_LOG("fakehost", CLog::kError, "GetState: state of ", written, " bytes no longer fits the chunk of ",
                        room, " bytes");
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        // The casts lose nothing, because DeclaredSize has already limited both sizes to the int32
        // range.
        AAXStateChunk::Write(data, componentBytes.data(), static_cast<uint32_t>(componentBytes.size()),
                             controllerBytes.data(), static_cast<uint32_t>(controllerBytes.size()));
        // With blocks of 100 and 20 bytes, 180 are declared and 128 written. A buffer of 200 gives
        // 180, one of 150 gives 150, and one of 120 was refused above.
        size = std::min(declared, given);
    }
    ioSize = static_cast<int32_t>(size);
    VELMORA_LOG("fakehost", CLog::kDebug, "GetState ", "\n[LOG] ## controller_size = ", controllerBytes.size(),
                "\n[LOG] ## component_size = ", componentBytes.size());
    return AAX_SUCCESS;
}

// The chunk is parsed before the plug-in is touched, so a malformed one leaves the current state
// alone. A well-formed chunk that arrives while there is no plug-in is accepted and not kept.
AAX_Result CFakeHostVST3::SetState(uint32_t size, const void* data)
{
    VELMORA_LOG("fakehost", CLog::kDebug, "SetState ", "\n[LOG] ## inSize = ", size, "\n[LOG] ## inpData = ", data);
    IComponent* component = mVst3Loader ? mVst3Loader->GetComponent() : nullptr;
    IEditController* controller = mVst3Loader ? mVst3Loader->GetController() : nullptr;
    AAXStateChunk::Blocks blocks;
    std::string error;
    if (!AAXStateChunk::Parse(data, size, blocks, error))
    {
        VELMORA_LOG("fakehost", CLog::kError, "SetState: chunk refused, state kept: ", error);
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    if (!component || !controller)
        return AAX_SUCCESS;
    // Changes still waiting belong to the old state; applied later, they would overwrite restored
    // values.
    mVst3Loader->DiscardPendingChanges();

    MemoryStream componentStream;
    int32 written = 0;
    // The cast is there because IBStream::write takes a non-const pointer; the stream copies the
    // bytes and does not change them.
    componentStream.write(const_cast<uint8_t*>(blocks.mComponent), static_cast<int32>(blocks.mComponentSize), &written);
    // Writing leaves the position at the end, so without this the component would read nothing.
    componentStream.seek(0, IBStream::kIBSeekSet, nullptr);
    const tresult componentResult = component->setState(&componentStream);
    // The component has moved the position by reading. The controller gets the same block from its
    // start, to match the processor's values before it loads its own state.
    componentStream.seek(0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState(&componentStream);

    MemoryStream controllerStream;
    controllerStream.write(const_cast<uint8_t*>(blocks.mController), static_cast<int32>(blocks.mControllerSize), &written);
    controllerStream.seek(0, IBStream::kIBSeekSet, nullptr);
    const tresult controllerResult = controller->setState(&controllerStream);
    VELMORA_LOG("fakehost", CLog::kDebug, "SetState ", "\n[LOG] ## component_size = ", blocks.mComponentSize,
                "\n[LOG] ## controller_size = ", blocks.mControllerSize);
    // A part without a state of its own (not implemented) refuses nothing.
    const auto refused = [](tresult result) { return result != kResultOk && result != kNotImplemented; };
    // Both parts have been called by now, so this error does not mean that nothing was changed.
    if (refused(componentResult) || refused(controllerResult))
    {
        VELMORA_LOG("fakehost", CLog::kError, "SetState: the plug-in refused its state");
        return AAX_ERROR_INVALID_ARGUMENT;
    }
    return AAX_SUCCESS;
}

// Before Init and after Quit the base class supplies the default.
int32_t CFakeHostVST3::GetChannelMode()
{
    return mVst3Loader ? mVst3Loader->GetChannelMode() : IFakeHost::GetChannelMode();
}

// Sets up a mono input with a mono or stereo output. Any other output format leaves the buses and
// the mode as they were. The mode is set whatever the processor answers to the arrangement.
void CFakeHostVST3::UseMonoInputStem(AAX_EStemFormat output)
{
    if (!mVst3Loader)
        return;
    IAudioProcessor* processor = mVst3Loader->GetProcessor();
    SpeakerArrangement in = SpeakerArr::kMono;
    SpeakerArrangement out = SpeakerArr::kMono;
    if (output == AAX_eStemFormat_Mono)
    {
        if (processor)
            processor->setBusArrangements(&in, 1, &out, 1);
        mVst3Loader->SetChannelMode(0);
    }
    else if (output == AAX_eStemFormat_Stereo)
    {
        out = SpeakerArr::kStereo;
        if (processor)
            processor->setBusArrangements(&in, 1, &out, 1);
        mVst3Loader->SetChannelMode(2);
    }
}

int32_t CFakeHostVST3::GetBypassParameterId()
{
    return mVst3Loader ? mVst3Loader->GetBypassParameterId() : IFakeHost::GetBypassParameterId();
}

// The reference may point into the loader, so a caller that needs the text beyond Quit should copy
// it.
const std::string& CFakeHostVST3::GetBypassParameterIdText()
{
    return mVst3Loader ? mVst3Loader->GetBypassParameterIdText() : IFakeHost::GetBypassParameterIdText();
}
