#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/console/RemoteConsole.h"

#include "basictools/CLog.h"
#include "basictools/LogConfLoader.h"
#include "basictools/Resources.h"
#include "basictools/SafeFile.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Controller/PersistentParamSaver.h"
#include "wrapperlib/src/Controller/UndoRecorder.h"
#include "wrapperlib/src/Controller/UndoRecordingGate.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "vezivarozedora/src/SoundStore/HttpCatalogueSource.h"
#include "vezivarozedora/src/SoundStore/HttpPackTransport.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "wrapperlib/src/Midi/HostMidiOutput.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/ControllerHardwareDisplay.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/Preset/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/HostRunLoopDriver.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// The first constructor of the process reads log.conf; the last destructor destroys the logger.
std::mutex gFirstCtorLastDtorMutex;
int32_t gInstanceCount = 0;

bool CanOpen(const std::string& path)
{
    std::ifstream file(path);
    return file.good();
}

// The file name of a path without a leading "lib" (the extension stays).
std::string ModuleBaseName(const std::string& path)
{
    std::string name = pathutils::GetFileName(path);
    if (name.rfind("lib", 0) == 0)
        name = name.substr(3);
    return name;
}
}

FUnknown* BaseController::CreateInstance(void*)
{
    try
    {
        auto* controller = new BaseController;
        return static_cast<Vst::IEditController*>(controller);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not create instance of controller\n", e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not create instance of controller\n");
    }
    return nullptr;
}

BaseController::FirstCtorLastDtor::FirstCtorLastDtor()
{
    std::lock_guard<std::mutex> lock(gFirstCtorLastDtorMutex);
    if (gInstanceCount == 0)
    {
        const std::string conf = FindLogConf();
        if (!conf.empty())
        {
            try
            {
                CLog::GetInstance()->InitLog(conf, "");
            }
            catch (const std::exception& e)
            {
                // A broken log.conf leaves logging off; the instrument still runs.
                std::fprintf(stderr, "log.conf not used: %s\n", e.what());
            }
        }
    }
    ++gInstanceCount;
}

BaseController::FirstCtorLastDtor::~FirstCtorLastDtor()
{
    std::lock_guard<std::mutex> lock(gFirstCtorLastDtorMutex);
    if (--gInstanceCount <= 0)
        CLog::ReleaseInstance();
}

BaseController::BaseController()
    : mCreationTimeNs(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count())
{
    CLog::GetInstance()->Log("init", CLog::kDebug, "In : ",
                             CLog::SourcePosition(__FILE__, __LINE__, "Velmora::WrapperLib::BaseController::BaseController"),
                             static_cast<const void*>(this));
    mHostMidiOutput = std::make_shared<HostMidiOutput>();
    std::string base = ModuleBaseName(Resources::GetDyLibFullPath());
    LoadInstrumentResources(base);
    mUndoSystem = std::make_unique<UndoSystem>(&UndoSystem::SteadyClockNanoseconds, [](std::function<void()> fn) {
        VeziVarozedOra::MessageThread::Post(std::move(fn));
    });
    mUndoGate = std::make_unique<UndoRecordingGate>(*mUndoSystem, *this);
    mUndoRecorder = std::make_unique<UndoRecorder>(*mUndoSystem, *mUndoGate, *this);
    mUndoRecorder->SetSlotInstrumentKind([this](uint32_t slot) { return slot < kSlotCount ? mSlots[slot].mKind : 0; });
}

BaseController::~BaseController()
{
    CLog::GetInstance()->Log("exit", CLog::kDebug, "In : ",
                             CLog::SourcePosition(__FILE__, __LINE__, "Velmora::WrapperLib::BaseController::~BaseController"),
                             static_cast<const void*>(this), " FirstCtorLastDtor::Id ", GetInstanceCount());
    if (mPlugView != nullptr)
        CLog::GetInstance()->LogAssertFailure("internal", "mPlugView == 0", __FILE__, __LINE__,
                                              "PlugView should have been reset in terminate");
    {
        // Whatever terminate did not take down goes before the logger does.
        VeziVarozedOra::MessageThread::ScopedAccess access;
        DestroyGui();
        // Its commands use everything below.
        mRemoteConsole.reset();
        // The hardware output follows parameters that go below; its sender thread stops here.
        mMidiOutputReportTimer.reset();
        mHWDisplay.reset();
        mHWDisplayLink.reset();
        mOutputMidiManager.reset();
        // Its ticks read the parameters that go below.
        mPreferencesSaver.reset();
        mPlugInsMixer.reset();
        mProcessDataManager.reset();
        mPlugInsManager.reset();
        mParamMappingMgr.reset();
        mUndoSystem->Clear();
        for (auto& limiter : mPolyLimiters)
            limiter.reset();
        // Actions leave the preset manager's listeners, so they go first.
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            mSlots[slot].mActions.Clear();
        mStoreTransport.reset();
        mStoreCatalogue.reset();
        mPresetManager.reset();
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            DestroySlotParameters(slot);
        if (mMessageListener)
            mMessageListener->Detach();
        mMessageListener.reset();
    }
    mRunLoopDriver.reset();
}

int32_t BaseController::GetInstanceCount()
{
    std::lock_guard<std::mutex> lock(gFirstCtorLastDtorMutex);
    return gInstanceCount;
}

bool BaseController::IsWrapperHostName(const std::string& name)
{
    return name == "VST2 Wrapper" || name == "VST3-AU Wrapper" || name == "Standalone Velmora" ||
           name == "Velmora AAX Mantle";
}

void BaseController::LoadInstrumentResources(const std::string& name)
{
    const std::string base = pathutils::RemoveFileExtension(name);
    Resources* resources = Resources::GetInstance();
    std::string folder;

    const std::string descriptionName = base + ".xml";
    mParamXML.clear();
    if (resources->FindFile(descriptionName, folder, true))
        mParamXML = folder + descriptionName;
    else
        CLog::GetInstance()->Log("description", CLog::kError, "assert fail  => fileStatus\nat file : ", __FILE__, " +",
                                 __LINE__, "\n[XML] File not found, unlock and exit.\n[LOG] ## filename = ",
                                 descriptionName, "\n[LOG] ## mParamXML = ", mParamXML);

    const std::string actionsName = base + "_actions.xml";
    mActionsXML.clear();
    if (resources->FindFile(actionsName, folder))
        mActionsXML = folder + actionsName;
    else
        CLog::GetInstance()->Log("description", CLog::kNotice, "There's no parameter actions XML.");

    mMidiControllersXML.clear();
    if (!mParamXML.empty())
    {
        const std::string parent = pathutils::GetParentFolder(mParamXML);
        for (const char* candidate : {"/controllers/controllers.prefmidi.xml", "/controllers/controllers-common.prefmidi.xml"})
        {
            if (CanOpen(parent + candidate))
            {
                mMidiControllersXML = parent + candidate;
                break;
            }
        }
    }

    const std::string guiName = base + "_gui.xml";
    mGUIXML.clear();
    if (resources->FindFile(guiName, folder, true))
        mGUIXML = folder + guiName;
    else
        CLog::GetInstance()->Log("description", CLog::kError, "assert fail  => fileStatus\nat file : ", __FILE__, " +",
                                 __LINE__, "\n[XML] File not found, unlock and exit.\n[LOG] ## filename_gui = ",
                                 guiName, "\n[LOG] ## mGUIXML = ", mGUIXML);
    mInstrumentName = base;
}

// ---- parameters ----

BaseParameter* BaseController::FindParameter(uint32_t paramId) const
{
    const uint32_t slot = ParamIds::GetSlot(paramId);
    if (slot >= kSlotCount)
        return nullptr;
    const uint32_t index = ParamIds::GetIndex(paramId);
    if (InternalParamIds::IsInternalParam(paramId))
    {
        const auto& list = mSlots[slot].mInternalParameters;
        return index < list.size() ? list[index].get() : nullptr;
    }
    if (slot == 0)
    {
        auto* param = dynamic_cast<VstParam*>(const_cast<BaseController*>(this)->parameters.getParameter(paramId));
        return param;
    }
    const auto& list = mSlots[slot].mVstParameters;
    return index < list.size() ? list[index].get() : nullptr;
}

ParamInterface* BaseController::GetParamInterface(uint32_t paramId)
{
    return FindParameter(paramId);
}

ParamInterface& BaseController::RequireParamInterface(uint32_t paramId)
{
    if (ParamInterface* param = FindParameter(paramId))
        return *param;
    CLog* log = CLog::GetInstance();
    log->Log("internal", CLog::kError, "Param not found (wrong id) \n[LOG] ## inParamId = ", paramId,
             "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", InternalParamIds::GetParamIndex(paramId),
             "\n[LOG] ## mSlots[0].mInternalParameters.size() = ", mSlots[0].mInternalParameters.size(),
             "\n[LOG] ## parameters.getParameterCount() = ", parameters.getParameterCount());
    log->Log("internal", CLog::kError, "paraminterface is null \n[LOG] ## inParamId = ", paramId,
             "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = ",
             InternalParamIds::IsInternalParam(paramId) ? 1 : 0);
    throw std::out_of_range("ParamInterface " + std::to_string(paramId) + " not found");
}

ParamInterface* BaseController::GetReservedParamInterface(uint32_t role, uint32_t slot)
{
    const int32_t id = mReservedIds.Get(ReservedIdTables::kReserved, role, slot);
    if (id == -1)
        return nullptr;
    return &RequireParamInterface(static_cast<uint32_t>(id));
}

ParamInterface& BaseController::GetReservedVstParamInterface(uint32_t role, uint32_t slot)
{
    const int32_t id = mReservedIds.Get(ReservedIdTables::kReservedVst, role, slot);
    if (id == -1)
        throw std::out_of_range("ParamInterface for reserved vst " +
                                std::string(ReservedIdTables::Name(ReservedIdTables::kReservedVst, role)) +
                                " not found");
    return RequireParamInterface(static_cast<uint32_t>(id));
}

ParamInterface& BaseController::GetReservedInternalParamInterface(uint32_t role, uint32_t slot)
{
    const int32_t id = mReservedIds.Get(ReservedIdTables::kReservedInternal, role, slot);
    if (id == -1)
        throw std::out_of_range("ParamInterface for reserved internal " +
                                std::string(ReservedIdTables::Name(ReservedIdTables::kReservedInternal, role)) +
                                " not found");
    return RequireParamInterface(static_cast<uint32_t>(id));
}

bool BaseController::HasReservedVstParam(uint32_t role, uint32_t slot) const
{
    return mReservedIds.Get(ReservedIdTables::kReservedVst, role, slot) != -1;
}

bool BaseController::HasReservedInternalParam(uint32_t role, uint32_t slot) const
{
    return mReservedIds.Get(ReservedIdTables::kReservedInternal, role, slot) != -1;
}

bool BaseController::GetParamDisplayInfo(uint32_t paramId, bool& isList, std::size_t& itemCount,
                                         std::string& name) const
{
    if (InternalParamIds::IsInternalParam(paramId))
        return false;
    const BaseParameter* param = FindParameter(paramId);
    if (param == nullptr)
        return false;
    isList = param->IsList();
    itemCount = param->GetItemCount();
    name = param->GetName();
    return true;
}

const ParameterDescriptor& BaseController::GetParamDescriptor(uint32_t paramId) const
{
    return mDescriptors.GetDescriptor(paramId);
}

namespace
{
// The descriptor of a parameter named as from outside ("_Slot<n>_" for a part's), or null.
const ParameterDescriptor* FindNamedDescriptor(const InstrumentParamDescProxy& descriptors, const std::string& name)
{
    uint32_t id = 0;
    if (name.empty() || !descriptors.GetParamIdFromName(name, id))
        return nullptr;
    return &descriptors.GetDescriptor(id);
}

bool NamedDescriptorFlag(const InstrumentParamDescProxy& descriptors, const std::string& name, uint32_t flag,
                         float* defaultValue)
{
    const ParameterDescriptor* descriptor = FindNamedDescriptor(descriptors, name);
    if (descriptor == nullptr)
        return false;
    if (defaultValue != nullptr && descriptor->mDefaultValue.IsFloat())
        *defaultValue = descriptor->mDefaultValue.GetFloat();
    return descriptor->HasFlag(flag);
}
}

bool BaseController::IsOptimizeSaveParam(const std::string& name, float& defaultValue) const
{
    return NamedDescriptorFlag(mDescriptors, name, ParameterDescriptor::kOptimizeSave, &defaultValue);
}

bool BaseController::IsSavedInStateParam(const std::string& name, float& defaultValue) const
{
    return NamedDescriptorFlag(mDescriptors, name, ParameterDescriptor::kSavedInState, &defaultValue);
}

bool BaseController::IsSavedInPresetParam(const std::string& name, float& defaultValue) const
{
    return NamedDescriptorFlag(mDescriptors, name, ParameterDescriptor::kSavedInPreset, &defaultValue);
}

bool BaseController::IsResetOnLoadParam(const std::string& name) const
{
    return NamedDescriptorFlag(mDescriptors, name, ParameterDescriptor::kResetOnLoad, nullptr);
}

void BaseController::SetParamLinkedMaster(uint32_t paramId, uint32_t masterId)
{
    uint32_t slot = 0;
    if (!mDescriptors.GetSlotIdFromParamId(paramId, slot) || mDescriptors.GetInstrumentIndexForSlot(slot) < 0)
        return;
    try
    {
        mDescriptors.GetInstrumentParamDesc(slot).GetDescriptor(ParamIds::GetLocalId(paramId)).mLinkedMasterId =
            static_cast<int32_t>(masterId);
    }
    catch (const std::exception&)
    {
        // Logged by the description.
    }
}

bool BaseController::IsAnySlotFlagged() const
{
    if (mBindingSlots)
        return true;
    for (const SlotData& slot : mSlots)
        if (slot.mBusy)
            return true;
    return false;
}

uint32_t BaseController::GetSlotParamId(uint32_t slot, const std::string& name) const
{
    uint32_t localId = 0;
    if (slot >= kSlotCount || !mDescriptors.FindParamIdByName(slot, name, localId))
        return ParamIds::kNoParam;
    return ParamIds::LocalIdToParamId(slot, localId);
}

uint32_t BaseController::TakeListenerSourceId()
{
    const uint32_t source = mNextListenerSourceId;
    // 10, 12, 14, ...; sources below 10 belong to the system, so the count wraps to 11 or 12.
    constexpr uint64_t kPeriod = 4'294'967'285u;
    mNextListenerSourceId = static_cast<uint32_t>((static_cast<uint64_t>(source) - 9u) % kPeriod + 11u);
    return source;
}

uint32_t BaseController::AddParamListener(uint32_t paramId, IParamListener* listener)
{
    if (BaseParameter* param = FindParameter(paramId))
        param->AddListener(listener);
    return TakeListenerSourceId();
}

void BaseController::RemoveParamListener(uint32_t paramId, IParamListener* listener)
{
    BaseParameter* param = FindParameter(paramId);
    if (param == nullptr)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "param != nullptr", __FILE__, __LINE__,
                                              "[LOG] ## inParamId = " + std::to_string(paramId) +
                                                  "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = " +
                                                  std::to_string(InternalParamIds::GetParamIndex(paramId)));
        return;
    }
    param->RemoveListener(listener);
}

void BaseController::ChangeRegisteredController(IParamListener* listener, uint32_t oldParamId, uint32_t newParamId)
{
    BaseParameter* oldParam = FindParameter(oldParamId);
    if (oldParam == nullptr)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "oldparam != nullptr", __FILE__, __LINE__,
                                              "[LOG] ## inOldParamId = " + std::to_string(oldParamId) +
                                                  "\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = " +
                                                  std::to_string(InternalParamIds::GetParamIndex(oldParamId)));
        return;
    }
    if (!oldParam->RemoveListener(listener))
        CLog::GetInstance()->LogAssertFailure("ChangeRegisteredController: must be registered previously",
                                              "was_registered", __FILE__, __LINE__,
                                              "[LOG] ## inOldParamId = " + std::to_string(oldParamId) +
                                                  "\n[LOG] ## inNewParamId = " + std::to_string(newParamId));
    BaseParameter* newParam = FindParameter(newParamId);
    if (newParam == nullptr)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "newparam != nullptr", __FILE__, __LINE__,
                                              "[LOG] ## inNewParamId = " + std::to_string(newParamId) +
                                                  "\n[LOG] ## InternalParamIds::GetParamIndex(inNewParamId) = " +
                                                  std::to_string(InternalParamIds::GetParamIndex(newParamId)));
        return;
    }
    newParam->AddListener(listener);
}

bool BaseController::ReplaceParamListener(IParamListener* listener, uint32_t oldParamId, uint32_t newParamId)
{
    // Moved as ChangeRegisteredController moves it: a new id without a parameter still takes the
    // listener off the old one, and either missing parameter is reported.
    const bool moved = FindParameter(oldParamId) != nullptr && FindParameter(newParamId) != nullptr;
    ChangeRegisteredController(listener, oldParamId, newParamId);
    return moved;
}

int32_t BaseController::SetParamName(uint32_t paramId, const std::string& name)
{
    BaseParameter* param = FindParameter(paramId);
    if (param == nullptr || param->GetName() == name)
        return 0;
    param->SetName(name.empty() ? mDescriptors.GetDescriptor(paramId).mDisplayName : name);
    // Internal ids (bit 31) name nothing the host shows.
    if (mIsInitialized && static_cast<int32_t>(paramId) >= 0 && componentHandler != nullptr)
        return componentHandler->restartComponent(Vst::kParamTitlesChanged);
    return 0;
}

void BaseController::SetParamDefaultValue(uint32_t paramId, float normalizedDefault)
{
    if (BaseParameter* param = FindParameter(paramId))
        param->SetDefaultValue(normalizedDefault);
}

void BaseController::SetParamMapping(uint32_t paramId, const MappingTools::MappingDescriptor& mapping)
{
    if (auto* param = dynamic_cast<VstParam*>(FindParameter(paramId)))
        param->SetMapping(mapping);
    uint32_t slot = 0;
    if (mDescriptors.GetSlotIdFromParamId(paramId, slot) && mDescriptors.GetInstrumentIndexForSlot(slot) >= 0)
        mDescriptors.GetInstrumentParamDesc(slot).GetDescriptor(ParamIds::GetLocalId(paramId)).mMapping = mapping;
}

void BaseController::SetParamUnit(uint32_t paramId, const std::string& unit)
{
    uint32_t slot = 0;
    if (mDescriptors.GetSlotIdFromParamId(paramId, slot) && mDescriptors.GetInstrumentIndexForSlot(slot) >= 0)
        mDescriptors.GetInstrumentParamDesc(slot).GetDescriptor(ParamIds::GetLocalId(paramId)).mUnit = unit;
    // The value texts carry the unit.
    if (auto* param = dynamic_cast<VstParam*>(FindParameter(paramId)))
        param->SetUnit(unit);
}

// ---- value queries ----

void BaseController::MirrorValue(uint32_t paramId, float value)
{
    if (!mAudioValues || ParamIds::GetSlot(paramId) != 0)
        return;
    const std::size_t index = ParamIds::GetIndex(paramId);
    const std::size_t at = InternalParamIds::IsInternalParam(paramId) ? mAudioVstCount + index : index;
    if (at < mAudioValueCount && (InternalParamIds::IsInternalParam(paramId) || index < mAudioVstCount))
        mAudioValues[at].store(value, std::memory_order_relaxed);
}

float BaseController::GetNormalizedValue(uint32_t paramId) const noexcept
{
    if (!mAudioValues || ParamIds::GetSlot(paramId) != 0)
        return -1.0f;
    const std::size_t index = ParamIds::GetIndex(paramId);
    const bool internal = InternalParamIds::IsInternalParam(paramId);
    if ((!internal && index >= mAudioVstCount) || (internal && mAudioVstCount + index >= mAudioValueCount))
        return -1.0f;
    return mAudioValues[internal ? mAudioVstCount + index : index].load(std::memory_order_relaxed);
}

int32_t BaseController::GetReservedParamId(uint32_t index) const noexcept
{
    return mReservedIds.Get(ReservedIdTables::kReserved, index, 0);
}

float BaseController::GetParamFloatValue(uint32_t paramId) const
{
    const BaseParameter* param = FindParameter(paramId);
    if (param == nullptr)
        return -1.0f;
    const ParamValue* value = param->GetValue();
    return value != nullptr && value->IsFloat() ? value->GetFloat() : -1.0f;
}

float BaseController::GetParamValueWithFlag(uint32_t id, bool& changed)
{
    const BaseParameter* param = FindParameter(id);
    changed = param != nullptr && param->IsChanged();
    return GetParamFloatValue(id);
}

float BaseController::GetParamValue(uint32_t id)
{
    return GetParamFloatValue(id);
}

void BaseController::GetInternalParamData(uint32_t id, uint64_t& size, const void*& data, bool& changed)
{
    size = 0;
    data = nullptr;
    changed = false;
    if (!InternalParamIds::IsInternalParam(id))
        return;
    BaseParameter* param = FindParameter(id);
    if (param == nullptr || param->GetValue() == nullptr)
        return;
    size = param->GetValue()->GetSize();
    data = param->GetValue()->GetData();
    changed = param->IsChanged();
}

void BaseController::GetInternalParamData(uint32_t id, uint64_t& size, const void*& data)
{
    bool changed = false;
    GetInternalParamData(id, size, data, changed);
}

bool BaseController::IsSlotStateFlagSet(uint32_t slot)
{
    return slot < kSlotCount && mGuiVisible[slot].load(std::memory_order_relaxed);
}

uint32_t BaseController::GetMappingEditStates() const noexcept
{
    const ParamMappingMgr* macros = mParamMappingMgr.get();
    return macros != nullptr ? macros->GetEditStates() : 0u;
}

bool BaseController::GetSmoothTransition() const noexcept
{
    const PlugInsManager* engines = mPlugInsManager.get();
    return engines != nullptr && engines->GetSmoothTransition();
}

std::size_t BaseController::GetLinkedParamIds(uint32_t paramId, std::span<int32_t> out) const noexcept
{
    std::size_t count = 0;
    mParamLinks.ForEachLink(static_cast<int32_t>(paramId), [&](const ParamLinkTable::Link& link) {
        if (!link.mEnabled)
            return;
        // Only values the audio thread can read decide; others let the link through.
        if (link.mConditional && GetNormalizedValue(static_cast<uint32_t>(link.mCondition)) == 0.0f)
            return;
        if (count < out.size())
            out[count] = link.mTarget;
        ++count;
    });
    return count;
}

bool BaseController::GetParamValue(uint32_t paramId, float& value) const
{
    BaseParameter* param = FindParameter(paramId);
    if (param == nullptr || InternalParamIds::IsInternalParam(paramId))
        return false;
    const ParamValue* stored = param->GetValue();
    if (stored == nullptr || !stored->IsFloat())
        return false;
    value = stored->GetFloat();
    return true;
}

bool BaseController::GetInternalParamData(uint32_t paramId, ParamValue& value) const
{
    if (!InternalParamIds::IsInternalParam(paramId))
        return false;
    BaseParameter* param = FindParameter(paramId);
    if (param == nullptr || param->GetValue() == nullptr)
        return false;
    value = *param->GetValue();
    return true;
}

// ---- services: mono settings, undo switch, live records, parameter-name list, part GUIs ----

bool BaseController::SetMonoMode(bool monoInput, bool monoOutput)
{
    using General = ReservedIdTables::General;
    const std::pair<uint32_t, bool> settings[] = {
        {General::kMono, monoInput && monoOutput},
        {General::kMonoInput, monoInput},
        {General::kMonoOutput, monoOutput},
    };
    bool any = false;
    for (const auto& [role, on] : settings)
    {
        const int32_t id = mReservedIds.GetGeneral(role);
        if (id == -1)
            continue;
        any = true;
        performEdit(ChangeSource::kEngine, static_cast<uint32_t>(id), ParamValue::FromFloat(on ? 1.0f : 0.0f));
    }
    return any;
}

void BaseController::ResetMidiController()
{
    const int32_t id = mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIController);
    if (id != -1)
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id), ParamValue::FromFloat(0.0f));
}

bool BaseController::HasMappingA() const
{
    if (!mParamMappingMgr || mParamMappingMgr->GetCurrentSlot() >= kSlotCount)
        return false;
    const std::size_t macros = mParamMappingMgr->GetSlot(mParamMappingMgr->GetCurrentSlot()).macroParams.size();
    for (std::size_t i = 0; i < macros; ++i)
        if (mParamMappingMgr->IsMacroMapped(static_cast<int32_t>(i)))
            return true;
    return false;
}

bool BaseController::HasMappingB() const
{
    if (!mParamMappingMgr || mParamMappingMgr->GetCurrentSlot() >= kSlotCount)
        return false;
    const std::size_t macros = mParamMappingMgr->GetSlot(mParamMappingMgr->GetCurrentSlot()).macroParams.size();
    for (std::size_t i = 0; i < macros; ++i)
        if (mParamMappingMgr->IsMacroMappedToInternal(static_cast<int32_t>(i)))
            return true;
    return false;
}

bool BaseController::GenerateDefaultMacros(uint32_t slot, std::optional<int32_t> macroIndex)
{
    return mParamMappingMgr && mParamMappingMgr->GenerateDefaultMacros(static_cast<int32_t>(slot), macroIndex);
}

bool BaseController::ReloadSlotMappings(uint32_t slot, std::optional<int32_t> macroIndex)
{
    if (!mParamMappingMgr)
        return false;
    mParamMappingMgr->LoadCurrentSlot(ChangeSource::kSystem, false, false, slot, macroIndex);
    return true;
}

VeziVarozedOra::PresetData BaseController::GetCurrentPresetSnapshot()
{
    return mPresetManager ? mPresetManager->GetCurrentPresetSnapshot() : VeziVarozedOra::PresetData();
}

int32_t BaseController::GetParamIdByName(const std::string& name) const
{
    const uint32_t id = GetSlotParamId(0, name);
    return id == ParamIds::kNoParam ? -1 : static_cast<int32_t>(id);
}

void BaseController::SetUndoEnabled(bool on)
{
    mUndoEnabled = on;
    if (!on && mUndoSystem)
        mUndoSystem->Clear();
}

VeziVarozedOra::PresetData BaseController::GetPresetRecord(uint32_t slot)
{
    if (slot >= kSlotCount || !mPresetManager)
        return {};
    VeziVarozedOra::MessageThread::ScopedAccess access;
    PresetParamWrapper& wrapper = mPresetManager->GetParamWrapper();
    wrapper.SelectForPreset();
    VeziVarozedOra::PresetData record = wrapper.BuildPresetData(mPresetManager->GetCurrentPreset(), slot);
    wrapper.SelectNone();
    return record;
}

std::string BaseController::ParamNamesFilePath(uint32_t slot) const
{
    std::string desktop;
    pathutils::GetKnownFolderPath(pathutils::KnownFolderId::Desktop, desktop);
    // A slot's kind is an instrument table id; ids outside the table give an empty name.
    const int32_t kind = slot < kSlotCount ? mSlots[slot].mKind : 0;
    const std::string instrument =
        kind > 0 ? VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(static_cast<uint32_t>(kind)) : "";
    return desktop + "/" + instrument + "_ParamNames.txt";
}

bool BaseController::DumpParamNames(uint32_t slot)
{
    if (slot >= kSlotCount)
        return false;
    std::string text;
    const auto line = [&text](const char* kind, const std::string& name) { text += kind + name + "\n"; };
    if (slot == 0)
    {
        for (int32_t i = 0; i < parameters.getParameterCount(); ++i)
            if (const BaseParameter* param = FindParameter(static_cast<uint32_t>(i)))
                line("[VST] ", param->GetName());
    }
    else
    {
        for (const auto& param : mSlots[slot].mVstParameters)
            line("[VST] ", param->GetName());
    }
    for (const auto& param : mSlots[slot].mInternalParameters)
        line("[Internal] ", param->GetName());

    const std::string path = ParamNamesFilePath(slot);
    std::string error;
    if (!SafeFile::Write(path, text, error))
        CLog::GetInstance()->Log("internal", CLog::kWarning, "Parameter names not written to ", path, ": ", error);
    return true;
}

void BaseController::ReleasePartGuis()
{
    for (uint32_t slot = 1; slot < kSlotCount; ++slot)
    {
        if (!mUIBuilders[slot])
            continue;
        // Gives the lent toolbar and settings pieces back to the slot's builder, which then goes.
        CloseInstrumentView(slot);
        mUIBuilders[slot].reset();
    }
}

// ---- messages ----

void BaseController::HandleControllerMessage(int32_t kind, int32_t first, int32_t second, const ParamValue& value)
{
    switch (kind)
    {
    case PostMessageToMessageQueue::kPerformEdit:
        performEdit(static_cast<uint32_t>(first), static_cast<uint32_t>(second), value);
        break;
    case PostMessageToMessageQueue::kApplyLoadedState:
        ApplyLoadedState();
        break;
    case PostMessageToMessageQueue::kPresetLoaded: {
        const uint32_t source = static_cast<uint32_t>(first);
        const uint32_t loaded = second < 0 ? 0 : static_cast<uint32_t>(second);
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            if (mSlots[slot].mNeedsFullRefresh)
                NotifySlotParameters(slot, source);
        // The load ends (its undo step, its listeners) even when the slot's own follow-up fails.
        const auto finishLoad = [this, loaded] {
            if (IsPresetLoading() && mPresetManager)
                mPresetManager->SetPresetLoading(false, loaded);
        };
        try
        {
            OnPresetLoadedInSlot(loaded);
        }
        catch (...)
        {
            finishLoad();
            throw;
        }
        finishLoad();
        break;
    }
    case PostMessageToMessageQueue::kRestartComponent:
        if ((first & Vst::kParamValuesChanged) != 0)
            mHostValuesRefreshPending.store(false);
        if (mIsInitialized && componentHandler != nullptr)
            componentHandler->restartComponent(first);
        break;
    case PostMessageToMessageQueue::kCheckSampleRate:
        // Answered once until a rate the engine plays comfortably is set again.
        ShowSampleRateWarning();
        break;
    case PostMessageToMessageQueue::kLoadMonoStereoDefaultPreset:
        LoadMonoStereoDefaultPreset(value);
        break;
    case PostMessageToMessageQueue::kLoadProgram:
        LoadProgram(first, second);
        break;
    case PostMessageToMessageQueue::kSetVariation:
        if (value.IsFloat())
            SetVariation(value.GetFloat());
        break;
    default:
        break;
    }
}

void BaseController::LoadMonoStereoDefaultPreset(const ParamValue& value)
{
    const float v = value.IsFloat() ? value.GetFloat() : -1.0f;
    if (v != 1.0f && v != 0.5f)
    {
        CLog::GetInstance()->Log("preset", CLog::kWarning,
                                 "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not "
                                 "load a default preset.");
        return;
    }
    // The host's own state wins over a default.
    if (mStateLoaded)
        return;
    if (v == 1.0f)
    {
        if (!LoadDefaultPreset("Mono"))
            LoadDefaultPreset("Factory");
    }
    else if (!LoadDefaultPreset("MonoToStereo"))
    {
        LoadDefaultPreset("Stereo");
        LoadDefaultPreset("Factory");
    }
    mMonoStereoDefault = v;
    setStateFromPresetData(mDefaultPresetRecord, false);
}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    stopTimer(kUnloadSlotsTimer);
    stopTimer(kBuildGuiTimer);
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    BaseController* owner = mOwner.load();
    const auto* posted = dynamic_cast<const PostMessageToMessageQueue*>(&message);
    if (owner == nullptr || posted == nullptr)
        return;
    try
    {
        owner->HandleControllerMessage(posted->mKind, posted->mFirst, posted->mSecond, posted->mValue);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("message", CLog::kError, "controller message failed: ", e.what());
    }
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    BaseController* owner = mOwner.load();
    if (owner != nullptr && timerId == kUnloadSlotsTimer)
        owner->UnloadPendingSlots();
    if (timerId == kBuildGuiTimer)
    {
        stopTimer(kBuildGuiTimer);
        // A tick before the splash's time asks again for what is left of it.
        const double left = mBuildGuiDueMs - juce::Time::getMillisecondCounterHiRes();
        if (left >= 1.0)
        {
            startTimer(kBuildGuiTimer, static_cast<int>(left + 0.5));
            return;
        }
        if (owner != nullptr)
            owner->FinishPendingGuiBuilds();
    }
}

void BaseControllerMessageListener::StartBuildGuiTimer(int ms)
{
    mBuildGuiDueMs = juce::Time::getMillisecondCounterHiRes() + ms;
    startTimer(kBuildGuiTimer, ms);
}

bool BaseController::RunsInNKSHost() const
{
    return mNKSHostNotifier != nullptr && mNKSHostNotifier->IsNKSHost();
}
}
