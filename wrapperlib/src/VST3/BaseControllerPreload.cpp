// Engine preloading of the part slots: the instrument's description, parameters, actions,
// engine, MIDI helpers and preferences for a slot; whether slots 1 and 2 are in use; what follows
// a preset load into a slot.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <algorithm>
#include <cmath>
#include "platform/KnownFolders.h"

#include <filesystem>
#include <fstream>

namespace Velmora::WrapperLib
{
namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;

namespace
{
constexpr const char* kPrefMidiFile = "plugin.prefmidi.xml";

// Tests by opening, so a file that exists but may not be read counts as absent and the search
// moves on to the next place.
bool CanRead(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// Keeps the audio thread out of one slot's first engine for the scope. A caller that already
// holds the slot (a preset load holds every slot it changes) keeps its lock; only the message
// thread ever takes a slot to "locked".
class SlotLockScope
{
public:
    // Each early return leaves mTaken false, and the destructor then does nothing. Without an
    // engine host, or for a slot it does not have, the scope is therefore harmless to create.
    SlotLockScope(PlugInsManager* manager, PlugInsMixer* mixer, uint32_t slot) : mMixer(mixer), mSlot(slot)
    {
        if (manager == nullptr || mixer == nullptr || slot >= manager->GetSlotCount())
            return;
        // Taking the lock again here would make this destructor unlock the slot while the outer
        // holder is still changing it.
        if (manager->GetSlotState(slot).load(std::memory_order_acquire) == PlugInsManager::kSlotLocked)
            return;
        mixer->LockSlotProcessing(true, slot);
        mTaken = true;
    }
    ~SlotLockScope()
    {
        if (mTaken)
            mMixer->LockSlotProcessing(false, mSlot);
    }
    // A copy would carry mTaken with it and unlock the slot twice.
    SlotLockScope(const SlotLockScope&) = delete;
    SlotLockScope& operator=(const SlotLockScope&) = delete;

    // PreloadEngine binds engines itself only when this is true; when the slot was already locked,
    // it leaves the binding out.
    bool Taken() const { return mTaken; }

private:
    PlugInsMixer* mMixer;
    uint32_t mSlot;
    bool mTaken = false;
};
}

// There are three ways through: slot 0 only renews its engine, a part slot that already holds the
// instrument keeps its parameters and actions, and any other request rebuilds the slot under its
// lock. Requests refused by the range checks return before SlotActive, so they leave the slot's
// active parameter unchanged.
void BaseController::PreloadEngine(uint32_t slot, uint32_t instrumentId)
{
    const bool liveSwap = mPlugInsManager && mPlugInsManager->GetSmoothTransition();
    const bool engineHost = mPlugInsManager && mProcessDataManager;

    if (slot == 0)
    {
        // Slot 0 keeps its instrument; in live-swap mode it takes a fresh engine of it.
        if (!liveSwap || !engineHost)
            return;
        SlotLockScope lock(mPlugInsManager.get(), mPlugInsMixer.get(), 0);
        // False is the same choice as !liveSwap in the part slots, because this branch is reached
        // only in live-swap mode.
        mProcessDataManager->GetQueues().ClearSlotQueues(0, false);
        const ProcessorDescriptors& registry = *ProcessorDescriptors::GetInstance();
        const ProcessorDescriptor* main = registry.FindMain();
        if (main == nullptr)
        {
            CLog::GetInstance()->Log("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
            main = &registry.GetDefaultDescriptor();
        }
        mPlugInsManager->PutProcessorInstanceInSlot(main->mProcessorId, 0, instrumentId);
        mPlugInsManager->BindSlotParameters(0);
        return;
    }
    // The slot number indexes mSlots further down, so it is checked before anything else is done
    // with it.
    if (slot >= kSlotCount)
        return;
    // Part ids come from preset files: one outside the table names no instrument we could load.
    if (instrumentId >= InstrumentTable::kInstrumentCount)
    {
        CLog::GetInstance()->Log("description", CLog::kError, "PreloadEngine: unknown instrument id ", instrumentId,
                                 " for slot ", slot);
        return;
    }

    // An instrument whose description declares one engine has no part slots: a multi-part
    // preset plays its main part alone instead of naming slots the engine host never made.
    if (engineHost && slot >= mPlugInsManager->GetSlotCount())
    {
        // Id 0 stands for an empty part. Emptying a slot that does not exist is no error, so only
        // a real instrument is logged.
        if (instrumentId != 0)
            CLog::GetInstance()->Log("description", CLog::kError, "PreloadEngine: this instrument has no engine slot ",
                                     slot, " for instrument ", instrumentId);
        return;
    }

    SlotData& data = mSlots[slot];
    const std::string name = InstrumentTable::GetInstrumentNameById(instrumentId);
    // The comparison is by name. A slot whose description failed to load keeps its name too, so
    // asking for the same instrument again takes this short path and does not read the file again.
    if (data.mInstrumentName == name)
    {
        if (liveSwap && engineHost && instrumentId != 0)
        {
            SlotLockScope lock(mPlugInsManager.get(), mPlugInsMixer.get(), slot);
            mProcessDataManager->GetQueues().ClearSlotQueues(slot, false);
            mPlugInsManager->PutProcessorInstanceInSlot(
                ProcessorDescriptors::GetInstance()->FindDescriptorByLibrary(name).mProcessorId, slot, instrumentId);
            if (lock.Taken())
                BindSlotsToEngines(slot);
        }
        // Sent even though the instrument is unchanged, so the active parameter matches the slot
        // after each accepted request.
        SlotActive(slot, instrumentId);
        return;
    }

    {
        // The inner block ends before the final SlotActive call, so the slot lock is released by
        // the time that parameter is edited.
        CTiming timing("Preload Engine " + name);
        // Must come before the slot is touched: the name, the parameters and the preferences
        // folder still belong to the outgoing instrument here.
        if (!data.mInstrumentName.empty())
            SaveParamsToPreferences(slot);
        const int32_t processor =
            name.empty() ? -1 : ProcessorDescriptors::GetInstance()->FindDescriptorByLibrary(name).mProcessorId;

        // From here the slot changes under its processing lock: engine, queues, descriptions and
        // parameters together.
        SlotLockScope lock(mPlugInsManager.get(), mPlugInsMixer.get(), slot);
        if (engineHost)
        {
            mProcessDataManager->GetQueues().ClearSlotQueues(slot, !liveSwap);
            // The old engine is taken out first. If the name is empty or the description fails,
            // the later call that puts in the new engine is skipped and the slot stays without
            // one.
            mPlugInsManager->PutProcessorInstanceInSlot(-1, slot, 0);
        }

        if (mPresetManager)
            mPresetManager->RemovePart(slot);
        // The view's widgets hold the slot's samples manager and parameters: they go first.
        CloseInstrumentView(slot);
        data.mInstrumentName = name;
        DisconnectSamplesManagerFromGui(slot);
        data.mActions.Clear();

        Resources* resources = Resources::GetInstance();
        // Resources is shared, and AddNewResourcesPath changes it for other users as well. The
        // folder in use is remembered here and put back by restoreResources once the part is set
        // up.
        const std::string savedResources = resources->GetResourcesFolder();
        std::string folder;
        const bool found = !name.empty() && resources->FindFile(name + ".xml", folder);
        if (found)
            resources->AddNewResourcesPath(folder);
        const auto restoreResources = [&] {
            if (found)
                resources->SetResourcesFolder(savedResources);
        };

        // Set only when the loader reports kLoaded. In all other cases the parameters are created
        // for index -1.
        std::optional<int32_t> loadedIndex;
        bool failed = false;
        if (found)
        {
            // The parts are joined without a separator, so the folder from FindFile has to end
            // with one.
            const std::string path = folder + name + ".xml";
            const std::unique_ptr<ContentLoader> loader = CreateContentLoader(instrumentId, {});
            const uint32_t result = loader->Load(path, mHostName);
            if (result == ContentLoader::kFailed)
            {
                CLog::GetInstance()->Log("param", CLog::kError, "The parameter file '", path,
                                         "' has not been parsed correctly");
                // The slot keeps the name but nothing of the instrument it held, and says so.
                failed = true;
            }
            if (result == ContentLoader::kLoaded)
            {
                // A part's parameters are never assigned to MIDI controllers themselves. Written
                // only where set: the description is shared with every instance.
                if (InstrumentParamDesc* description = InstrumentParamDescArray::GetInstance()->GetByIndex(instrumentId))
                {
                    const auto clear = [](ParameterDescriptor& d) {
                        if (d.HasFlag(ParameterDescriptor::kMidiAssignable))
                            d.mFlags &= ~static_cast<uint32_t>(ParameterDescriptor::kMidiAssignable);
                    };
                    // The host-visible and the internal parameters are numbered separately, both
                    // from 0. Internal ones need MakeLocalId to get their marked id; a plain index
                    // would reach the host-visible descriptor of the same number.
                    for (uint32_t i = 0; i < description->GetVstParamCount(); ++i)
                        clear(description->GetDescriptor(i));
                    for (uint32_t i = 0; i < description->GetInternalParamCount(); ++i)
                        clear(description->GetDescriptor(ParamIds::MakeLocalId(i, true)));
                }
                loadedIndex = static_cast<int32_t>(instrumentId);
            }
        }

        // A failed description gives kind 0, which also keeps the engine binding at the end of the
        // block from running.
        data.mKind = failed ? 0 : static_cast<int32_t>(instrumentId);
        CreateAndAddAllParameters(slot, loadedIndex.value_or(-1));

        if (!name.empty() && !failed)
        {
            try
            {
                CreateAndAddAllParamActions(slot, name);
            }
            catch (const std::exception& e)
            {
                // The actions read before the fault stay; the slot still gets its engine.
                CLog::GetInstance()->Log("param", CLog::kError, "actions of ", name, " not read: ", e.what());
            }
            if (engineHost)
            {
                // Cleared a second time, so that nothing queued since the first clear, while
                // parameters and actions were being created, reaches the new engine.
                mProcessDataManager->GetQueues().ClearSlotQueues(slot, !liveSwap);
                mPlugInsManager->PutProcessorInstanceInSlot(processor, slot, instrumentId);
                if (slot < mPlugInsManager->GetSlotCount())
                {
                    const PlugInsManager::Plugin& record = mPlugInsManager->GetPluginSlots()[slot];
                    const Processor::ProcessorInfo* info =
                        record.mHandler != nullptr ? record.mHandler->GetProcessorInfo() : nullptr;
                    // A slot without a handler or processor info counts as zero streams. The sign
                    // is tested before the cast, since a negative count would turn into a huge
                    // unsigned one.
                    const auto streams = info != nullptr && info->mFeedbacksNb > 0
                                             ? static_cast<std::size_t>(info->mFeedbacksNb)
                                             : std::size_t{0};
                    // Comes after the engine is in place, because the stream count is read from
                    // that engine.
                    PublishSampleStreams(slot, streams, mPlugInsManager->GetSampleRate());
                }
                else
                {
                    CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
                }
            }
            // Looks names up in the slot's descriptors, so it has to follow
            // CreateAndAddAllParameters.
            ResolveMidiHelperParams(slot, name);

            // The part's own data folder, never its (read-only) description's folder.
            std::string why;
            const std::string dataFolder =
                Platform::KnownFolders::InstrumentDataIn(resources->GetProgramDataFolder(), name, why);
            if (dataFolder.empty())
                CLog::GetInstance()->Log("description", CLog::kError, "Settings of ", name, " will not be kept: ", why);
            // Set even when the folder is empty. Otherwise the slot would keep the previous
            // instrument's folder and this part's settings would end up there.
            data.mPreferences.SetDataFolder(dataFolder);
        }

        restoreResources();
        UpdateSlotTransferMap(slot);
        // Loaded on its own (no preset load holding the slot): the engine is bound before the
        // audio thread may play it again.
        if (lock.Taken() && data.mKind != 0)
            BindSlotsToEngines(slot);
        // The caller's id names an instrument that did not load, so SlotActive is told 0 and
        // reports the slot as unused.
        if (failed)
            instrumentId = 0;
    }
    SlotActive(slot, instrumentId);
}

// Only the two part slots have such a parameter. False means that the slot has none, that the
// instrument does not reserve the ids, or that the edit itself was refused.
bool BaseController::SlotActive(uint32_t slot, uint32_t instrumentId)
{
    if (slot != 1 && slot != 2)
        return false;
    const int32_t first = mReservedIds.GetGeneral(ReservedIdTables::General::kSlotActive1);
    if (first == -1)
        return false;
    CLog::GetInstance()->Log("audio_engine", CLog::kNotice, "[Controller] set param SlotActive to ", instrumentId,
                             " on slot ", slot);
    // The two ids are consecutive: slot 1 uses the first one and slot 2 the one after it. Any
    // non-zero instrument id counts as active.
    return performEdit(ChangeSource::kSystem, static_cast<uint32_t>(first) + slot - 1,
                       ParamValue::FromFloat(instrumentId != 0 ? 1.0f : 0.0f));
}

// For each transfer controller, a parameter of that name in the slot itself wins. Failing that,
// slot 0's parameter of that name gives a host controller number, and the part's MIDI
// configuration tells which parameter that controller moves.
void BaseController::ResolveMidiHelperParams(uint32_t slot, const std::string& instrumentName)
{
    if (slot != 1 && slot != 2)
        return;
    // The user's copy first, then the instrument's own, then the one the preset-library host
    // installs for it.
    VeziVarozedOra::MidiConfigManager configuration;
    bool loaded = false;
    const std::string programData = Resources::GetInstance()->GetProgramDataFolder();
    if (!programData.empty() && !instrumentName.empty())
    {
        const std::string base = programData + "/Velmora/";
        const std::string host = InstrumentTable::GetInstrumentNameById(InstrumentTable::kLibraryInstrumentId);
        for (const std::string& path :
             {base + instrumentName + "/tmp/" + kPrefMidiFile, base + instrumentName + "/resources/" + kPrefMidiFile,
              base + host + "/resources/" + instrumentName + "/resources/" + kPrefMidiFile})
        {
            if (!CanRead(path))
                continue;
            // The first readable file ends the search whether or not it loads. If it does not
            // load, the places after it are not tried and only direct name matches remain.
            loaded = configuration.LoadMIDIConfigs(path, false, nullptr);
            break;
        }
    }

    for (uint32_t index = 0; index < SlotTransferMap::kControllerCount; ++index)
    {
        const std::string name(SlotTransferMap::ControllerName(index));
        std::optional<uint32_t> entry;
        uint32_t localId = 0;
        if (mDescriptors.FindParamIdByName(slot, name, localId))
        {
            entry = ParamIds::LocalIdToParamId(slot, localId);
        }
        else if (loaded && mDescriptors.FindParamIdByName(0, name, localId))
        {
            int32_t controller = -1;
            // Zero is the success result here; only then does controller hold a usable number.
            if (mDescriptors.GetInstrumentParamDesc(0).FindHostControllerOfParam(localId, controller) == 0)
            {
                const int32_t assigned = configuration.LookupAssignment(controller, 0, false).paramId;
                if (assigned >= 0)
                {
                    const auto id = static_cast<uint32_t>(assigned);
                    const bool internal = InternalParamIds::IsInternalParam(id);
                    // The stored id carries the internal mark as a bit. It is split into plain
                    // index and mark so that the index can be checked against this slot's
                    // parameters and the id rebuilt for this slot. An index from the file that is
                    // out of range leaves the entry empty.
                    const uint32_t paramIndex = id & ~InternalParamIds::kInternalBit;
                    if (!mDescriptors.IsParamIndexOutOfRange(slot, paramIndex, internal))
                        entry = ParamIds::MakeParamId(slot, paramIndex, internal);
                }
            }
        }
        // Written for every index, also when nothing was found, so an entry left by the previous
        // instrument is cleared.
        mSlotTransferMap.SetControllerParam(slot, index, entry);
    }
}

// The macros come first, then the pick-up state or the part's preferences, then the selected part,
// and the browser is told last so that it sees the settled state.
void BaseController::OnPresetLoadedInSlot(uint32_t slot)
{
    if (ParamMappingMgr* macros = GetParamMappingMgr())
    {
        macros->OnSlotChanged(slot);
        // The macros follow the preset: its selectors are checked and every mapping applied again;
        // a main preset without macro mappings gets the instrument's default macros.
        if (slot == macros->GetWorkingSlot())
        {
            VeziVarozedOra::Preset::IPresetManager* presets = GetPresetManager();
            // Defaults are considered for slot 0 only. Without a preset manager there is no preset
            // to examine, and none are asked for.
            const bool defaults = slot == 0 && presets != nullptr &&
                                  !ParamMappingMgr::PresetHasMacroMappings(presets->GetCurrentPreset(), 0);
            macros->LoadCurrentSlot(ChangeSource::kSystem, false, defaults);
        }
    }
    if (slot == 0)
    {
        // A controller picks its parameter up afresh after a whole preset changed under it.
        mMidiConfig.ResetPickUpState();
    }
    else if (slot < kSlotCount)
    {
        // Loaded from the data folder that PreloadEngine set for this part, then copied to the
        // parameters. Applying first would use whatever the preferences held before.
        mSlots[slot].mPreferences.Load();
        ApplyPreferencesToParameters(slot);
    }

    PresetManager* manager = mPresetManager.get();
    if (manager == nullptr)
        return;
    // Without a GUI document there is no browser to tell; the host's state must still load.
    auto* browser = manager->FindBrowserController();
    if (browser == nullptr)
        CLog::GetInstance()->Log("preset", CLog::kWarning, "The preset Browser Controller hasn't been created yet");
    if (manager->GetSelectedPart() != 0)
    {
        // A browse step still waiting to load would replace the preset just loaded.
        if (browser != nullptr)
            browser->stopTimer(VeziVarozedOra::PresetBrowser::PresetBrowserController::kBrowseTimer);
        // Show a part that holds an instrument.
        const auto& parts = manager->GetCurrentPreset().mSlotIds;
        // mSlotIds lists only the part slots, so index 0 is slot 1 and index 1 is slot 2.
        const bool first = parts.at(0).mInstrumentId != 0;
        const bool second = parts.at(1).mInstrumentId != 0;
        uint32_t part = manager->GetSelectedPart();
        // With both parts filled the selection stays. If only one is filled it moves there: with
        // part 2 selected and only slot 1 holding an instrument, it becomes 1. With neither filled
        // the selection is left alone.
        if (first)
            part = second ? part : 1;
        else if (second)
            part = 2;
        manager->SetSelectedPart(part);
    }
    if (browser != nullptr)
        browser->NotifyPresetLoaded(slot);
}


}

namespace Velmora::WrapperLib
{
// Collects the slot's valid stream parameters, sizes the buffers to fit them, then hands each
// parameter its handle. The buffers must be resized before the handles are made, since the handles
// refer to streams of the resized set.
void BaseController::PublishSampleStreams(uint32_t slot, std::size_t engineStreams, float sampleRate)
{
    if (!mProcessDataManager || slot >= ParamIds::kSlotCount)
        return;
    std::vector<std::pair<uint32_t, uint32_t>> published; // parameter id, stream index
    std::size_t streams = engineStreams;
    // The slot's internal parameters, as the controller holds them for whichever description.
    for (uint32_t i = 0; i < ParamIds::kSlotStride; ++i)
    {
        const uint32_t paramId = ParamIds::MakeParamId(slot, i, true);
        // Internal ids run without gaps, so the first one with no parameter marks the end of the
        // slot's list.
        if (GetParamInterface(paramId) == nullptr)
            break;
        const ParameterDescriptor& descriptor = GetParamDescriptor(paramId);
        if (!descriptor.mHasStream)
            continue;
        // The negative case is tested first, because the cast to an unsigned type would hide it.
        if (descriptor.mStreamNumber < 0 ||
            static_cast<std::size_t>(descriptor.mStreamNumber) >= ProcessDataManager::kMaxSampleStreams)
        {
            CLog::GetInstance()->Log("param", CLog::kError, "stream parameter ", descriptor.mName,
                                     " names no stream (", descriptor.mStreamNumber, ")");
            continue;
        }
        const auto index = static_cast<uint32_t>(descriptor.mStreamNumber);
        // A description fault: the second claimant gets no stream, the slot still plays.
        if (std::any_of(published.begin(), published.end(), [index](const auto& p) { return p.second == index; }))
        {
            CLog::GetInstance()->Log("param", CLog::kError,
                                     "Multiple streams define the same id for their \"stream\" attribute. ",
                                     descriptor.mName, " (", index, ") at ", __FILE__, ":", __LINE__);
            continue;
        }
        // The count covers both the engine's own streams and the highest index named: an engine
        // with 2 streams and a parameter naming stream 4 gives 5.
        streams = std::max<std::size_t>(streams, index + 1u);
        published.emplace_back(paramId, index);
    }
    mProcessDataManager->ResizeSampleBuffers(slot, streams, sampleRate);
    ScopeNotes& notes = mScopeNotes[slot];
    // Forgets the keys held under the previous instrument. If the new one lacks either parameter
    // its id is kNoParam, and FollowPlayingNote passes the slot over.
    notes = ScopeNotes{};
    notes.mFirstKey = GetSlotParamId(slot, "KeyboardNote1");
    notes.mFrequencies = GetSlotParamId(slot, "ScopeFrequencies");
    for (const auto& [paramId, index] : published)
    {
        const SampleStreamHandle handle = mProcessDataManager->MakeSampleStreamHandle(slot, index);
        ParamValue value;
        // The handle travels as the raw bytes of a data value, and ResolveSampleStream turns such
        // a value back into the buffer.
        value.SetData(&handle, sizeof(handle));
        performEdit(ChangeSource::kEngine, paramId, value);
    }
}

// A float value carries no handle, so it gives null, as does a call made before the engine host
// exists.
VeziVarozedOra::SampleHistoryBuffer* BaseController::ResolveSampleStream(const ParamValue& value)
{
    if (!mProcessDataManager || value.IsFloat())
        return nullptr;
    return mProcessDataManager->ResolveSampleStream(value.GetData(), static_cast<std::size_t>(value.GetSize()));
}

// The stream is found from the parameter's descriptor and the slot within its id. False means no
// claim was made or the claim was refused.
bool BaseController::ClaimSampleStream(uint32_t paramId, const void* reader)
{
    const ParameterDescriptor& descriptor = GetParamDescriptor(paramId);
    if (!mProcessDataManager || !descriptor.mHasStream || descriptor.mStreamNumber < 0)
        return false;
    return mProcessDataManager->ClaimSampleStream(ParamIds::GetSlot(paramId),
                                                  static_cast<uint32_t>(descriptor.mStreamNumber), reader);
}

// Derives slot and stream exactly as ClaimSampleStream does, so a release with the same parameter
// id and reader meets its claim. Nothing happens for a parameter that has no stream.
void BaseController::ReleaseSampleStream(uint32_t paramId, const void* reader)
{
    const ParameterDescriptor& descriptor = GetParamDescriptor(paramId);
    if (mProcessDataManager && descriptor.mHasStream && descriptor.mStreamNumber >= 0)
        mProcessDataManager->ReleaseSampleStream(ParamIds::GetSlot(paramId),
                                                 static_cast<uint32_t>(descriptor.mStreamNumber), reader);
}

// The keys are 128 consecutive parameters starting at mFirstKey. If that is 1000, id 1069 is key
// 69. The changed key is recorded for its slot, then the whole frequency list is rebuilt from the
// keys held.
void BaseController::FollowPlayingNote(uint32_t paramId, float velocity)
{
    for (ScopeNotes& notes : mScopeNotes)
    {
        // The kNoParam tests must come before the range test, which would otherwise calculate with
        // an id that does not exist.
        if (notes.mFirstKey == ParamIds::kNoParam || notes.mFrequencies == ParamIds::kNoParam ||
            paramId < notes.mFirstKey || paramId >= notes.mFirstKey + 128u)
            continue;
        notes.mHeld[paramId - notes.mFirstKey] = velocity > 0.0f;
        // The size of the default value in bytes, at 4 bytes per float, sets how many notes fit.
        const std::size_t capacity = static_cast<std::size_t>(GetParamDescriptor(notes.mFrequencies).mDefaultValue.GetSize()) / 4;
        std::vector<float> frequencies(capacity, 0.0f);
        std::size_t n = 0;
        // Keys are taken from low to high, so when more are held than fit, the highest are left
        // out. Unused places stay 0.
        for (int key = 0; key < 128 && n < capacity; ++key)
            if (notes.mHeld[static_cast<std::size_t>(key)])
                frequencies[n++] = 440.0f * std::exp2(static_cast<float>(key - 69) / 12.0f);
        if (capacity == 0)
            return;
        ParamValue value;
        value.SetData(frequencies.data(), capacity * 4);
        performEdit(ChangeSource::kEngine, notes.mFrequencies, value);
        // A parameter id belongs to one slot, so the remaining slots need no check.
        return;
    }
}
}
