// Initialisation and termination of the plug-in object, parameter creation and the engine host's
// set-up.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/console/RemoteConsole.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "platform/ModulePath.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "wrapperlib/src/Controller/PersistentParamSaver.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/HostRunLoopDriver.h"
#include "wrapperlib/src/VST3/InstrumentDataFolder.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "wrapperlib/src/Midi/HostMidiOutput.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/ControllerHardwareDisplay.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "vezivarozedora/src/dialogs/SampleMissingPopup.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/ParamActionsReader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <mutex>
#include <atomic>
#include <cstdlib>
#include <stdlib.h>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// The instances using the GUI layer; touched on the message thread only (initialize, terminate).
std::vector<BaseController*>& GuiLayerUsers()
{
    static std::vector<BaseController*> users;
    return users;
}

std::string Utf8(const Vst::String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
    {
        const auto c = static_cast<uint32_t>(text[i]);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
}

int32_t BaseController::GetGuiLayerUserCount()
{
    VeziVarozedOra::MessageThread::Ref thread;
    VeziVarozedOra::MessageThread::ScopedAccess access;
    return static_cast<int32_t>(GuiLayerUsers().size());
}

void BaseController::StartGuiLayer(BaseController* controller)
{
    auto& users = GuiLayerUsers();
    if (!users.empty())
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "JUCE already initialized, ", users.size(), " running.");
    }
    else
    {
        CLog::GetInstance()->Log("gui", CLog::kNotice, "JUCE INITIALIZE GUI");
        // Every JUCE component the GUI does not draw itself (menus, scroll bars, text fields,
        // alert windows) takes the instrument's look; components already on the desktop are told.
        juce::LookAndFeel::setDefaultLookAndFeel(VeziVarozedOra::VLookAndFeel::GetInstance());
    }
    users.push_back(controller);
}

void BaseController::StopGuiLayer(BaseController* controller)
{
    auto& users = GuiLayerUsers();
    const auto it = std::find(users.begin(), users.end(), controller);
    // A controller terminated twice (or never started) has nothing to stop.
    if (it == users.end())
        return;
    users.erase(it);
    if (users.capacity() > 8 && users.size() < users.capacity() / 2)
        users.shrink_to_fit();
    if (!users.empty())
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "JUCE shutdowned asked, still ", users.size(), " running.");
        return;
    }
    CLog::GetInstance()->Log("gui", CLog::kNotice, "JUCE SHUTDOWN GUI ", users.size(), " instance");
    // JUCE's own look is the default again before ours goes; a later start makes a new one.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == VeziVarozedOra::VLookAndFeel::GetInstance())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    CSingleton<VeziVarozedOra::VLookAndFeel>::DestroyInstance();
    VeziVarozedOra::GuiLayer::ReleaseSharedRegistries();
}

void BaseController::SetUpDataFolder(const std::string& resourcesFolder)
{
    Resources* resources = Resources::GetInstance();
    std::string why;
    mDataFolder = resources->MakeUserDataFolder(why);
    mDataFolderProblem.clear();
    if (mDataFolder.empty())
    {
        // It still plays: the browser and the settings live in a folder of this session only.
        mDataFolderProblem = "Your settings, presets and MIDI assignments cannot be saved: " + why + ".";
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true))
            CLog::GetInstance()->Log("description", CLog::kError, mDataFolderProblem);
        std::string pattern = "/tmp/Velmora-session-XXXXXX";
        if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp == '/')
            pattern = std::string(tmp) + "/Velmora-session-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            mSessionDataFolder = mDataFolder = pattern;
        mSlots[0].mPreferences.SetDataFolder({});
    }
    else
    {
        if (!resourcesFolder.empty())
        {
            std::vector<std::string> problems;
            const std::vector<std::string> moved = InstrumentDataFolder::MoveFromBundle(
                pathutils::GetParentFolder(resourcesFolder), mDataFolder, problems);
            for (const std::string& path : moved)
                CLog::GetInstance()->Log("description", CLog::kNotice, "Moved into ", mDataFolder, ": ", path);
            for (const std::string& problem : problems)
                CLog::GetInstance()->Log("description", CLog::kError, "Data of an older version left in the bundle: ",
                                         problem);
        }
        mSlots[0].mPreferences.SetDataFolder(mDataFolder);
    }
    if (!mDataFolder.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(InstrumentDataFolder::TmpFolder(mDataFolder), error);
        std::filesystem::create_directories(InstrumentDataFolder::PresetsRoot(mDataFolder), error);
        VeziVarozedOra::PresetData::SetFactoryEditsRoot(InstrumentDataFolder::PresetsRoot(mDataFolder));
        // Once a process and folder: the samples folder may be large, and instances start by the dozen.
        static std::mutex sweptLock;
        static std::set<std::string> swept;
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(sweptLock);
            first = swept.insert(mDataFolder).second;
        }
        if (first)
        {
            const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
            if (const int removed = InstrumentDataFolder::RemoveStaleTemporaries(
                    mDataFolder, ISamplesManager::FindSamplesFolder(""), now);
                removed > 0)
                CLog::GetInstance()->Log("description", CLog::kNotice, "Removed ", removed,
                                         " files that interrupted saves left");
        }
    }
    CLog::GetInstance()->Log("description", CLog::kNotice, "Data folder: ", mDataFolder);
}

tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    bool tookHost = false;
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        if (DoInitialize(context, tookHost) == kResultOk)
            return kResultOk;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogAssertFailure("internal", e.what(), __FILE__, __LINE__);
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__);
    }
    // A refused start keeps nothing of the host: hosts need not call terminate after it, and the
    // host context (a VST 2 or AAX adapter, say) may be gone before this object is released.
    if (tookHost)
    {
        CLog::GetInstance()->Log("init", CLog::kError, "initialisation failed: the instance lets the host go");
        terminate();
    }
    return kResultFalse;
}

tresult BaseController::DoInitialize(FUnknown* context, bool& tookHost)
{
    if (mIsInitialized && !IsWrapperHostName(mHostName))
        return kResultOk;
    CLog::GetInstance()->Log("init", CLog::kDebug, "In : ",
                             CLog::SourcePosition(__FILE__, __LINE__, "Velmora::WrapperLib::BaseController::initialize"));
    CLog::GetInstance()->Log("description", CLog::kNotice, "VST3 64 bits");

    // A second call under a wrapper's name is refused while the first host is held: before
    // anything is touched, or the GUI layer would count this instance twice.
    if (hostContext != nullptr)
        return kResultFalse;

    StartGuiLayer(this);
    if (mMessageListener)
        mMessageListener->Detach();
    mMessageListener = std::make_unique<BaseControllerMessageListener>(this);

    if (SingleComponentEffect::initialize(context) != kResultOk)
        return kResultFalse;
    tookHost = true;

    // A host with a run loop drives the message thread from its UI thread.
    if (context != nullptr && !mRunLoopDriver)
    {
        FUnknownPtr<Linux::IRunLoop> runLoop(context);
        if (runLoop)
            mRunLoopDriver = HostRunLoopDriver::Attach(runLoop);
    }

    const std::string resourcesFolder = mParamXML.empty() ? std::string() : pathutils::GetParentFolder(mParamXML);
    CLog::GetInstance()->Log("description", CLog::kNotice, "Set Resources Folder to : ", resourcesFolder);
    if (!resourcesFolder.empty())
    {
        Resources::GetInstance()->SetResourcesFolder(resourcesFolder + "/");
    }
    SetUpDataFolder(resourcesFolder);

    mPresetManager = std::make_unique<PresetManager>(*this);
    mPresetManager->AddListener(this);
    // The user's presets root (database, banks); the factory presets stay in the bundle.
    mPresetManager->SetPresetsFolder(mDataFolder.empty() ? std::string() : InstrumentDataFolder::PresetsRoot(mDataFolder));
    PrepareDatabase(mBrowserInstrumentIds);

    mSlots[0].mPreferences.Load();
    ConnectSoundStore();

    if (FUnknownPtr<Vst::IHostApplication> host(context); host)
    {
        Vst::String128 name{};
        if (host->getName(name) == kResultOk)
            mHostName = Utf8(name);
    }

    // The controller definitions' names are the items of "MIDI Controller".
    std::vector<std::string> controllerNames;
    if (!mMidiControllersXML.empty())
    {
        try
        {
            controllerNames = OutputMidiManager::ParseControllerNames(mMidiControllersXML);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance()->Log("midi", CLog::kError, "MIDI controller names not read: ", error.what());
        }
    }
    {
        const std::unique_ptr<ContentLoader> loader = CreateContentLoader(0, controllerNames);
        if (mParamXML.empty() || loader->Load(mParamXML, mHostName) == ContentLoader::kFailed)
            return kResultFalse;
    }
    // Before the engine host, which takes its queue.
    if (!mOutputMidiManager)
        CreateOutputMidiManager();
    mDescriptors.SetInstrumentIndexForSlot(0, 0);
    // This instance's own file, not whichever instrument another instance of the process read last.
    mDescriptors.PinDescription(0, InstrumentParamDescArray::GetInstance()->FindEntryForFile(0, mParamXML));
    mSlots[0].mKind = kOwnInstrumentKind;
    LoadDefaultPreset("");
    if (!mParamMappingMgr)
    {
        mParamMappingMgr = std::make_unique<ParamMappingMgr>(*this, &mMidiConfig, mDescriptors);
        mParamMappingMgr->SetUndoSystem(mUndoSystem.get());
    }
    // The mappings are kept where the instance writes; a session folder goes at exit.
    mParamMappingMgr->SetUserConfigFolder(mSessionDataFolder.empty() ? mDataFolder : std::string());

    if (!CreateAndAddAllParameters(0))
        return kResultFalse;
    CreateUnitsAndProgramList();
    CreateAndAddAllParamActions(0);
    if (!InitProcessing())
        return kResultFalse;

    if (!mDefaultPresetRecord.mId.mName.empty() && !mDefaultPresetRecord.mId.mPack.empty())
    {
        mInitialPresetApplied = setStateFromPresetData(mDefaultPresetRecord, true);
    }
    else
    {
        mBindingSlots = true;
        BindSlotsToEngines(0);
        mBindingSlots = false;
    }
    ApplyPreferencesToParameters(0);

    SubscribeReservedParameters(true);
    mPanicParamId = static_cast<int32_t>(GetSlotParamId(0, "Panic"));
    if (BaseParameter* second = FindParameter(2))
        second->AddListener(this);

    // MIDI configurations: the factory ones, then the user's (the later load wins). An unreadable
    // user file is kept aside before the exit writes over it.
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    if (std::filesystem::exists(resources + "/plugin.prefmidi.xml"))
        mMidiConfig.LoadUserMIDIConfigs(resources + "/plugin.prefmidi.xml");
    if (!mDataFolder.empty() && mSessionDataFolder.empty())
    {
        std::string keptAside;
        const std::string saved = InstrumentDataFolder::TmpFolder(mDataFolder) + "/plugin.prefmidi.xml";
        if (std::filesystem::exists(saved))
            mMidiConfig.LoadSavedMIDIConfigs(saved, keptAside);
    }
    if (!mHWDisplay)
    {
        mHWDisplayLink = std::make_unique<ControllerHardwareDisplay>(*this);
        mHWDisplay = std::make_unique<OutputHWDisplay>(*mHWDisplayLink);
    }
    StartMidiOutput(controllerNames);

    // The hardware controller's filter display starts at its first page.
    if (mPresetManager)
        mPresetManager->SetHardwareFilterDisplay(0.0f);
    OnInitialized();
    mIsInitialized = true;
    mIsTerminating = false;

    // Each part slot reports its own instrument (none until a preset of several parts loads).
    for (uint32_t n = 1; n <= 2; ++n)
        SlotActive(n, static_cast<uint32_t>(mSlots[n].mKind));
    StartBrowserFill();

    const int32_t kind = HostDetection::DetectHostKind();
    mHostKind = kind;
    mHostFamily = HostDetection::GetHostFamily(kind);
    if (mPresetManager)
    {
        const std::string_view kindName = HostDetection::GetHostKindName(kind);
        const std::string host = kind != 0 ? std::string(kindName) : pathutils::GetFileName(Platform::ModulePath::Executable());
        std::string controller;
        if (mOutputMidiManager && !mMidiControllersXML.empty())
            controller = mOutputMidiManager->GetCurrentName();
        const std::pair<const char*, std::string> session[] = {
            {"AppName", kProductName}, {"wrapper", mHostName}, {"host", host},
            {"Controller", controller}, {"Version_Id", kBuildVersion}, {"is_64", "1"}};
        for (const auto& [key, text] : session)
            mPresetManager->AddUsageText("session_data", key, text, 1);
    }
    // Digital Performer takes no MIDI from instruments.
    if (kind == 14 && mProcessDataManager)
        mProcessDataManager->SetSendMidiToHost(false);

    // The remote console in every host; one of an earlier start goes first.
    mRemoteConsole.reset();
    try
    {
        mRemoteConsole = std::make_unique<RemoteConsole>(this, RemoteConsole::kServerName);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("external", CLog::kError, "Remote console not created: ", e.what());
    }

    CLog::GetInstance()->Log("init", CLog::kDebug, "Out : ",
                             CLog::SourcePosition(__FILE__, __LINE__, "Velmora::WrapperLib::BaseController::initialize"));
    return kResultOk;
}

tresult PLUGIN_API BaseController::setComponentHandler(Vst::IComponentHandler* handler)
{
    VeziVarozedOra::MessageThread::ScopedAccess access;
    // Gestures belong to the handler they were opened with: a new one starts with none.
    mOpenHostGestures.clear();
    mFollowerGestures.clear();
    mControllerGestureKeys.clear();
    mControllerGestures = 0;
    mHostReadAfterGestures = false;
    return EditControllerEx1::setComponentHandler(handler);
}

tresult PLUGIN_API BaseController::terminate()
{
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        return DoTerminate();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not terminate with exception : ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not terminate");
    }
    return kResultFalse;
}

tresult BaseController::DoTerminate()
{
    CLog::GetInstance()->Log("exit", CLog::kDebug, "In : ",
                             CLog::SourcePosition(__FILE__, __LINE__, "Velmora::WrapperLib::BaseController::terminate"));
    mIsTerminating = true;
    // The hardware controller's display shows nothing of an instrument that has gone.
    ShowHardwareDisplayText("");
    // Commands touch everything below: the console goes first, dropping those still waiting.
    mRemoteConsole.reset();

    // The mixer first (its worker is joined), then the exchange (its timer stops), then the engines.
    auto mixer = std::move(mPlugInsMixer);
    mixer.reset();
    auto dataManager = std::move(mProcessDataManager);
    dataManager.reset();
    auto plugIns = std::move(mPlugInsManager);
    plugIns.reset();
    // With the engines gone there is nothing left to unload; the listener's timer must not call into
    // a controller that is being taken down (or destroyed right after).
    if (mMessageListener)
    {
        mMessageListener->stopTimer(BaseControllerMessageListener::kUnloadSlotsTimer);
        mMessageListener->stopTimer(BaseControllerMessageListener::kBuildGuiTimer);
        mMessageListener->Detach();
    }

    WaitForBrowserFill();

    // The editor goes before the parameters it shows.
    while (mPlugView != nullptr)
    {
        ZirovBaseView* view = mPlugView;
        mPlugView = nullptr;
        view->ForgetController();
    }
    // The GUI shows the parameters that go below; the next initialize builds it again.
    ReleasePartGuis();
    DestroyGui();

    StopMidiOutput();
    SaveMacroMappings();
    SubscribeReservedParameters(false);
    if (BaseParameter* second = FindParameter(2))
        second->RemoveListener(this);
    // The engines that read its tables are gone; it leaves the parameters it follows.
    if (mParamMappingMgr)
        mParamMappingMgr->Shutdown();
    mParamMappingMgr.reset();

    // The colour refresh announces slot 0's parameters: it stops before they go.
    mNKSColorUpdater.reset();


    if (mIsInitialized && !mDataFolder.empty() && mSessionDataFolder.empty())
        mMidiConfig.SaveMIDIConfigs(InstrumentDataFolder::TmpFolder(mDataFolder) + "/plugin.prefmidi.xml");

    if (mIsInitialized)
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            SaveParamsToPreferences(slot);
    mPreferencesSaver.reset();
    mUndoSystem->Clear();
    for (auto& limiter : mPolyLimiters)
        limiter.reset();
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        mSlots[slot].mActions.Clear();
    if (mPresetManager)
    {
        mPresetManager->FinishUsageRecords();
        mPresetManager->RemoveListener(this);
    }
    mPresetManager.reset();
    if (!mSessionDataFolder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(mSessionDataFolder, error);
        mSessionDataFolder.clear();
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        DestroySlotParameters(slot);
        mReservedIds.Clear(slot);
    }
    mAudioValues.reset();
    mAudioValueCount = mAudioVstCount = 0;
    ClearUnitsAndProgramLists();

    CLog::GetInstance()->Log("exit", CLog::kDebug, "Out : ",
                             CLog::SourcePosition(__FILE__, __LINE__, "Velmora::WrapperLib::BaseController::terminate"));
    const tresult result = SingleComponentEffect::terminate();
    mIsInitialized = false;
    mRunLoopDriver.reset();
    StopGuiLayer(this);
    return result;
}

std::unique_ptr<ContentLoader> BaseController::CreateContentLoader(uint32_t instrumentIndex,
                                                                  std::vector<std::string> controllerNames)
{
    return std::make_unique<ContentLoader>(instrumentIndex, std::move(controllerNames));
}

void BaseController::SaveMacroMappings()
{
    if (!mIsInitialized || !mParamMappingMgr)
        return;
    // A mapping file that cannot be written costs the next run the edits, not this exit.
    try
    {
        if (mParamMappingMgr->SaveUserConfig())
            CLog::GetInstance()->Log("parameters", CLog::kNotice, "Macro mappings saved: ",
                                     mParamMappingMgr->GetUserConfigPath());
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("parameters", CLog::kError, "Macro mappings not saved: ", error.what());
    }
}

void BaseController::ClearUnitsAndProgramLists()
{
    for (const auto& list : programLists)
        if (list)
            list->removeDependent(this);
    units.clear();
    programLists.clear();
    programIndexMap.clear();
}

void BaseController::DestroySlotParameters(uint32_t slot)
{
    // Edits not saved yet name parameters that go now (a part's instrument changes: it was
    // saved just before).
    if (mPreferencesSaver)
        mPreferencesSaver->Take(slot);
    SlotData& data = mSlots[slot];
    data.mInternalParameters.clear();
    data.mVstParameters.clear();
    if (slot == 0)
        parameters.removeAll();
}

bool BaseController::CreateAndAddAllParameters(uint32_t slot, std::optional<int32_t> instrument)
{
    if (slot >= kSlotCount)
    {
        CLog::GetInstance()->Log("internal", CLog::kError,
                                 CLog::SourcePosition(__FILE__, __LINE__,
                                                      "Velmora::WrapperLib::BaseController::CreateAndAddAllParameters"),
                                 "Bad slot id ", slot);
        return false;
    }
    if (ParamMappingMgr* macros = GetParamMappingMgr())
        macros->ClearSlotMappings(slot);
    // Slot 0 keeps the instrument bound at initialisation; a part takes the one it is given.
    if (slot != 0)
        mDescriptors.SetInstrumentIndexForSlot(slot, instrument.value_or(-1));
    const bool hasInstrument = mDescriptors.GetInstrumentIndexForSlot(slot) >= 0;

    DestroySlotParameters(slot);
    SlotData& data = mSlots[slot];
    std::size_t vstCount = 0;
    if (hasInstrument)
    {
        InstrumentParamDesc& description = mDescriptors.GetInstrumentParamDesc(slot);
        {
            CTiming timing("Add internal params");
            const auto& internals = description.GetInternalDescriptors();
            data.mInternalParameters.reserve(internals.size());
            for (std::size_t i = 0; i < internals.size(); ++i)
            {
                const ParameterDescriptor& d =
                    description.GetDescriptor(ParamIds::MakeLocalId(static_cast<uint32_t>(i), true));
                const float fallback = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
                data.mInternalParameters.push_back(std::make_unique<InternalParam>(
                    ParamIds::MakeParamId(slot, static_cast<uint32_t>(i), true), d.mName, d.mHasItems, d.mItemList,
                    d.mUnit, fallback, d.mDefaultValue));
            }
        }
        CTiming timing("Add vst params");
        vstCount = description.GetVstParamCount();
        if (slot != 0)
            data.mVstParameters.reserve(vstCount);
        for (std::size_t i = 0; i < vstCount; ++i)
        {
            const ParameterDescriptor& d = description.GetDescriptor(static_cast<uint32_t>(i));
            float fallback = 0.0f;
            if (d.mDefaultValue.IsFloat())
                fallback = d.mDefaultValue.GetFloat();
            else
                CLog::GetInstance()->Log("internal", CLog::kError, "GetFloat called on a ParamValue containing data.");
            const uint32_t id = ParamIds::MakeParamId(slot, static_cast<uint32_t>(i), false);
            // Hosts show the display name; the name stays the parameter's key inside the plug-in.
            auto param = std::make_unique<VstParam>(id, d.mHasItems, d.mName, d.mUnit, fallback, d.mHostFlags,
                                                    d.mItemList, d.mHostUnitId, d.mMapping, d.mDisplayName);
            param->SetValueNames(d.mValueNames);
            if (slot == 0)
                parameters.addParameter(param.release());
            else
                data.mVstParameters.push_back(std::move(param));
        }
    }
    ApplyPartDefaults(slot);
    ResolveReservedParamIds(slot);

    if (slot == 0)
    {
        const std::size_t internalCount = data.mInternalParameters.size();
        mAudioVstCount = vstCount;
        mAudioValueCount = vstCount + internalCount;
        mAudioValues = std::make_unique<std::atomic<float>[]>(mAudioValueCount);
        for (std::size_t i = 0; i < vstCount; ++i)
            mAudioValues[i].store(GetParamValue(static_cast<uint32_t>(i)));
        for (std::size_t i = 0; i < internalCount; ++i)
        {
            const ParamValue* value = data.mInternalParameters[i]->GetValue();
            mAudioValues[vstCount + i].store(value != nullptr && value->IsFloat() ? value->GetFloat() : 0.0f);
        }
    }
    if (hasInstrument)
        mSlotTransferMap.Update(slot, true, [this](uint32_t s, const std::string& name) -> std::optional<uint32_t> {
            const uint32_t id = GetSlotParamId(s, name);
            return id == ParamIds::kNoParam ? std::nullopt : std::optional<uint32_t>(id);
        });

    // The macros follow once presets can be loaded: the manager binds itself once, then reads the
    // slot's mapping tables from its new parameters.
    VeziVarozedOra::Preset::IPresetManager* presets = GetPresetManager();
    if (presets == nullptr || !mParamMappingMgr)
        return true;
    const bool bound = mParamMappingMgr->Init(presets, kOwnInstrumentKind);
    mParamMappingMgr->InitializeSlot(slot, hasInstrument ? data.mKind : 0);
    // The main part starts with the instrument's default macros unless its preset brings its own.
    if (slot == 0 && hasInstrument)
        mParamMappingMgr->LoadCurrentSlot(ChangeSource::kSystem, false,
                                          !ParamMappingMgr::PresetHasMacroMappings(presets->GetCurrentPreset(), 0));
    return bound;
}

void BaseController::ApplyPartDefaults(uint32_t slot)
{
    if (mDescriptors.GetInstrumentIndexForSlot(0) < 0)
        return;
    // Slot 0's macros of a part ("Part1...", "Part2...") go back to their defaults when the part
    // is rebuilt.
    const std::string prefix = "Part" + std::to_string(slot);
    const InstrumentParamDesc& description = mDescriptors.GetInstrumentParamDesc(0);
    auto reset = [&](uint32_t localId) {
        const ParameterDescriptor& d = description.GetDescriptor(localId);
        if (!d.HasMappingRole(ParameterDescriptor::kMappable) || !d.HasMappingRole(ParameterDescriptor::kMapAssignable) ||
            d.mNbMappings != 1 || d.mName.compare(0, prefix.size(), prefix) != 0)
            return;
        if (BaseParameter* param = FindParameter(localId))
            param->SetValue(ParamValue(d.mDefaultValue), ChangeSource::kPreset, NotifyPolicy::Always);
    };
    for (std::size_t i = 0; i < description.GetVstParamCount(); ++i)
        reset(static_cast<uint32_t>(i));
    for (std::size_t i = 0; i < description.GetInternalDescriptors().size(); ++i)
        reset(ParamIds::MakeLocalId(static_cast<uint32_t>(i), true));
}

void BaseController::ResolveReservedParamIds(uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    if (mDescriptors.GetInstrumentIndexForSlot(slot) < 0)
    {
        mReservedIds.Clear(slot);
        UpdateSlotTransferMap(slot);
        return;
    }
    mReservedIds.Fill(slot, mDescriptors);
}

void BaseController::UpdateSlotTransferMap(uint32_t slot)
{
    const bool hasInstrument = slot < kSlotCount && mDescriptors.GetInstrumentIndexForSlot(slot) >= 0;
    mSlotTransferMap.Update(slot, hasInstrument, [this](uint32_t s, const std::string& name) -> std::optional<uint32_t> {
        const uint32_t id = GetSlotParamId(s, name);
        return id == ParamIds::kNoParam ? std::nullopt : std::optional<uint32_t>(id);
    });
}

void BaseController::CreateAndAddAllParamActions(uint32_t slot, const std::string& instrumentName)
{
    if (slot >= kSlotCount)
    {
        CLog::GetInstance()->Log("internal", CLog::kError,
                                 CLog::SourcePosition(__FILE__, __LINE__,
                                                      "Velmora::WrapperLib::BaseController::CreateAndAddAllParamActions"),
                                 "Bad slot id ", slot);
        return;
    }
    mSlots[slot].mActions.Clear();
    std::string path;
    if (slot == 0)
        path = mActionsXML;
    else if (!instrumentName.empty())
    {
        const std::string name = instrumentName + "_actions.xml";
        std::string folder;
        if (Resources::GetInstance()->FindFile(name, folder))
            path = folder + name;
    }
    if (path.empty())
        return;
    ParamActionsReader reader(slot, this, ParamActionsReader::MakeSlotNameResolver(mDescriptors, slot),
                              mSlots[slot].mActions);
    reader.SetPolyLimiters(&mPolyLimiters);
    reader.SetInstrumentId(slot == 0 && WantsSamplesManager() ? 0 : mSlots[slot].mKind);
    reader.SetBaseFolder(Resources::GetInstance()->GetResourcesFolder());
    // A part loaded while the editor is open reports its missing samples to the editor's list at
    // once, also when the file stops at a fault after its samples manager.
    const auto joinEditor = [this, slot] {
        SamplesManager* samples = mSlots[slot].mActions.mSamplesManager.get();
        if (slot == 0 || samples == nullptr)
            return;
        if (VeziVarozedOra::SampleMissingPopup* hub = GetSlotListenerHub())
            hub->AddSource(samples);
    };
    try
    {
        reader.ReadFile(path);
    }
    catch (...)
    {
        joinEditor();
        throw;
    }
    joinEditor();
    // A new samples manager looks where the store installs samples too.
    UpdateSamplesFolders(static_cast<int32_t>(slot));
}

void BaseController::CreateUnitsAndProgramList()
{
    addUnit(new Vst::Unit(STR16("Root"), Vst::kRootUnitId, Vst::kNoParentUnitId, Vst::kNoProgramListId));
    addUnit(new Vst::Unit(STR16("Program"), 1, Vst::kRootUnitId, 0));
    auto* list = new Vst::ProgramList(STR16("ProgramList"), 0, 1);
    addProgramList(list);
    for (int n = 1; n <= 128; ++n)
    {
        const std::string name = "ProgramChange" + std::to_string(n);
        Vst::String128 text{};
        for (std::size_t i = 0; i < name.size() && i < 127; ++i)
            text[i] = static_cast<Vst::TChar>(name[i]);
        list->addProgram(text);
    }
}

void BaseController::SubscribeReservedParameters(bool subscribe)
{
    for (uint32_t id : mReservedIds.ExpandedIds(0))
    {
        BaseParameter* param = FindParameter(id);
        if (param == nullptr)
            continue;
        if (subscribe)
            param->AddListener(this);
        else
            param->RemoveListener(this);
    }
}

bool BaseController::InitProcessing()
{
    static constexpr const char* kInitProcessingName = "Velmora::WrapperLib::BaseController::InitProcessing";
    // Prepared once per initialisation: terminate takes the engine host down again.
    if (mPlugInsManager)
        return true;
    removeAllBusses();
    addAudioOutput(STR16("Stereo Out"), Vst::SpeakerArr::kStereo);
    // Declared without channels; the MIDI mapping still answers for all 16.
    addEventInput(STR16("Midi In"), 0);
    // The hardware controller's messages go out through the host.
    addEventOutput(STR16("Midi Out"), 16);

    {
        auto manager = std::make_unique<PlugInsManager>();
        auto data = std::make_unique<ProcessDataManager>(std::make_unique<MessageThreadTimer>());
        auto mixer = std::make_unique<PlugInsMixer>(*manager, *data);
        ReplaceEngineHost(std::move(manager), std::move(data), std::move(mixer));
    }
    mProcessDataManager->SetUp(this);
    mPlugInsManager->SetDescriptions(&mDescriptors);
    bool result = true;
    if (!mPlugInsManager->Init(this))
    {
        CLog::GetInstance()->Log("init", CLog::kError, "mPlugInsManager->Init(this) failed: ",
                                 CLog::SourcePosition(__FILE__, __LINE__, kInitProcessingName));
        result = false;
    }
    if (const EngineCache* cache = mSlots[0].mActions.mEngineCache.get())
    {
        mPlugInsManager->SetEngineCacheLimits(cache->GetLimits(), cache->GetTotalLimit());
        mPlugInsManager->SetSmoothTransition(cache->GetSmoothTransition());
    }
    if (!mPlugInsManager->LoadPlugInsFactories())
    {
        CLog::GetInstance()->Log("init", CLog::kError, "mPlugInsManager->LoadPlugInsFactories() failed: ",
                                 CLog::SourcePosition(__FILE__, __LINE__, kInitProcessingName));
        result = false;
    }
    // The mixer publishes its load through slot 0's "CPU" parameter.
    mPlugInsMixer->SetCPUParamId(mReservedIds.GetInternal(ReservedIdTables::Internal::kCPU));
    if (mPlugInsManager->GetSlotCount() == 0)
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
    else if (const PlugInHandler* handler = mPlugInsManager->GetPluginSlots()[0].mHandler.get(); handler != nullptr)
        AddEngineInputBuses(handler->GetProcessorInfo());
    return result;
}

void BaseController::AddEngineInputBuses(const Processor::ProcessorInfo* info)
{
    if (info == nullptr)
        return;
    if (info->mInputsNb > 0)
        addAudioInput(STR16("Stereo In"), Vst::SpeakerArr::kStereo);
    if (info->mAuxInputsNb > 0)
    {
        // A VST 2 host and the maker's standalone application without audio inputs only feed
        // main buses.
        const bool main = IsHostedByVst2Wrapper() || (IsStandaloneHost() && info->mInputsNb <= 0);
        addAudioInput(STR16("Sidechain"), IsHostedThroughAax() ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo,
                      main ? Vst::kMain : Vst::kAux);
    }
}

bool BaseController::BindSlotsToEngines(uint32_t slot)
{
    // Nothing to bind yet, or no such slot: nothing failed.
    if (!mPlugInsManager || !mProcessDataManager || slot >= kSlotCount)
        return true;
    bool result = true;
    const uint32_t first = slot == 0 ? 0 : slot;
    const uint32_t last = slot == 0 ? kSlotCount - 1 : slot;
    for (uint32_t s = first; s <= last && s < mPlugInsManager->GetSlotCount(); ++s)
    {
        if (mSlots[s].mKind == 0)
            continue;
        result = mPlugInsManager->InitBindingParamIdForSlot(s, mApplyingState != 0 ? 0 : 1) && result;
        mProcessDataManager->SetUpSlot(s);
        // The slot's polyphony limiter, when it declares one, takes the slot's instrument. One that
        // names a host-visible polyphony parameter limits nothing; the slot plays.
        if (mPolyLimiters[s] != nullptr)
        {
            try
            {
                mPolyLimiters[s]->SetInstrument(static_cast<uint32_t>(std::max<int32_t>(mSlots[s].mKind, 0)));
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance()->Log("parameters", CLog::kError, "PolyLimiter of slot ", s, " not applied: ",
                                         e.what());
            }
        }
    }
    return result;
}
}
