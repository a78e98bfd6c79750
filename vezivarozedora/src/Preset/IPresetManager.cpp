#include "vezivarozedora/src/Preset/IPresetManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/TextNumbers.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/IPresetManagerMessageListener.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetPath.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::Preset
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kChannel = "preset";

std::string InstrumentFolder(const std::string& base, uint32_t instrumentId)
{
    std::string folder = base;
    PresetPath::AppendComponent(folder, InstrumentTable::GetInstrumentNameById(instrumentId));
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder;
}
}

// ---- free functions ----

std::string StripNumericSuffix(const std::string& text)
{
    const std::size_t underscore = text.rfind('_');
    try
    {
        StringToInt(underscore == std::string::npos ? text : text.substr(underscore + 1));
    }
    catch (const std::exception&)
    {
        return text;
    }
    return underscore == std::string::npos ? text : text.substr(0, underscore);
}

DeveloperModes ReadDeveloperModes()
{
    return ReadDeveloperModes(Resources::GetInstance()->GetProgramDataFolder());
}

DeveloperModes ReadDeveloperModes(const std::string& programDataFolder)
{
    const fs::path folder = fs::path(programDataFolder) / "Velmora";
    DeveloperModes modes;
    std::error_code error;
    const fs::path soundDesign = folder / "sounddesignmode.txt";
    if (fs::exists(soundDesign, error))
    {
        modes.mSoundDesignMode = true;
        std::ifstream in(soundDesign, std::ios::binary);
        char first = '\0';
        const bool read = static_cast<bool>(in.get(first));
        modes.mSoundDesignOption = !read || first != '0';
        return modes;
    }
    modes.mValidatorMode = fs::exists(folder / "validatormode.txt", error);
    return modes;
}

// ---- lifecycle ----

IPresetManager::IPresetManager() : mResourcesFolder(Resources::GetInstance()->GetResourcesFolder()) {}

IPresetManager::~IPresetManager()
{
    mParamWrapper.reset();
    std::unique_ptr<IPresetManagerMessageListener> listener = std::move(mMessageListener);
    listener.reset();
    ReplaceBrowser(nullptr, nullptr);
}

PresetBrowser::PresetBrowserController& IPresetManager::GetBrowserController()
{
    if (!mBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *mBrowserController;
}

void IPresetManager::ReplaceBrowser(PresetBrowser::PresetBrowserController* browser,
                                    std::unique_ptr<IPresetLibrary> library)
{
    // As a replaced owner would: the new one is in place before the old one goes.
    mBrowserController = browser;
    mLibrary = std::move(library);
}

IPresetParamWrapper& IPresetManager::RequirePresetParamWrapper()
{
    if (!mParamWrapper)
        throw CException("You need to define a mPresetParamWrapper to use this function ", __FILE__, __LINE__);
    return *mParamWrapper;
}

void IPresetManager::SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper)
{
    mParamWrapper = std::move(wrapper);
}

// ---- notices ----

void IPresetManager::PostAsyncMessage(int32_t code)
{
    if (!mMessageListener)
        mMessageListener = std::make_unique<IPresetManagerMessageListener>(this);
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && MessageThread::HasAccess())
    {
        mMessageListener->handleMessage(IPresetManagerMessageListener::Message(code));
        return;
    }
    mMessageListener->postMessage(new IPresetManagerMessageListener::Message(code));
}

void IPresetManager::DeliverNotice(int32_t code)
{
    // A listener may remove itself while it is told.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
    {
        if (mListeners.count(listener) == 0)
            continue;
        if (code == kNoticePresetLoaded)
            listener->OnPresetLoaded(mNotifiedId, mNotifiedPart, mNotifiedChild);
        else if (code == kNoticeCurrentPresetChanged)
            listener->OnCurrentPresetChanged();
        else if (code == kNoticeManagerChanged)
            listener->OnPresetManagerChanged();
    }
}

void IPresetManager::SetNotice(const PresetDataId& id, uint32_t part, int32_t child)
{
    mNotifiedId = id;
    mNotifiedPart = part;
    mNotifiedChild = child;
}

void IPresetManager::NotifyPartPresetChanged(uint32_t, uint32_t part, int32_t child)
{
    mModified = true;
    const PresetDataId* notice = nullptr;
    if (part >= 1)
    {
        if (part - 1 >= mCurrentPreset.mSlotIds.size())
            return;
        const PresetDataId& partId = mCurrentPreset.mSlotIds[part - 1];
        if (partId.mMode == 1 && part - 1 < mCurrentPreset.mSlotIdLists.size() && child >= 0 &&
            static_cast<std::size_t>(child) < mCurrentPreset.mSlotIdLists[part - 1].size())
            notice = &mCurrentPreset.mSlotIdLists[part - 1][static_cast<std::size_t>(child)];
        else
        {
            notice = &partId;
            child = -1;
        }
    }
    else if (mCurrentPreset.mId.mMode == 1 && child >= 0 &&
             static_cast<std::size_t>(child) < mCurrentPreset.mSlotIds.size())
        notice = &mCurrentPreset.mSlotIds[static_cast<std::size_t>(child)];
    else
    {
        notice = &mCurrentPreset.mId;
        child = -1;
    }
    if (mListeners.empty())
        return;
    SetNotice(*notice, part, child);
    PostAsyncMessage(kNoticePresetLoaded);
}

void IPresetManager::SetChildPresetName(const PresetDataId& named, uint32_t part, uint32_t child)
{
    const PresetDataId* notice = nullptr;
    if (part >= 1)
    {
        if (part - 1 >= mCurrentPreset.mSlotIdLists.size() || child >= mCurrentPreset.mSlotIdLists[part - 1].size() ||
            part - 1 >= mCurrentPreset.mSlotIds.size())
            return;
        mCurrentPreset.mSlotIdLists[part - 1][child].mName = named.mName;
        notice = &mCurrentPreset.mSlotIds[part - 1];
    }
    else
    {
        if (child >= mCurrentPreset.mSlotIds.size())
            return;
        mCurrentPreset.mSlotIds[child].mName = named.mName;
        notice = &mCurrentPreset.mSlotIds[child];
    }
    mModified = true;
    if (mListeners.empty())
        return;
    SetNotice(*notice, part, static_cast<int32_t>(child));
    PostAsyncMessage(kNoticePresetLoaded);
}

// ---- current preset ----

std::vector<PresetDataId>& IPresetManager::GetFocusedPartIds()
{
    if (InstrumentTable::IsContainerId(mCurrentPreset.mId.mInstrumentId) && mSelectedPart >= 1 &&
        mSelectedPart <= mCurrentPreset.mSlotIds.size())
        return mCurrentPreset.mSlotIdLists.at(mSelectedPart - 1);
    return mCurrentPreset.mSlotIds;
}

PresetDataId& IPresetManager::GetEditedId()
{
    if (InstrumentTable::IsContainerId(mCurrentPreset.mId.mInstrumentId) && mSelectedPart >= 1 &&
        mSelectedPart <= mCurrentPreset.mSlotIds.size())
        return mCurrentPreset.mSlotIds[mSelectedPart - 1];
    return mCurrentPreset.mId;
}

void IPresetManager::SetCurrentPreset(const PresetData& record, uint32_t part)
{
    const auto fitChildLists = [this] {
        if (mCurrentPreset.mSlotIdLists.size() != mCurrentPreset.mSlotIds.size())
            mCurrentPreset.mSlotIdLists.resize(mCurrentPreset.mSlotIds.size());
    };
    if (part == 0 || record.mId.mMode == 0)
    {
        mCurrentPreset = record;
        if (part == 0)
            fitChildLists();
        mModified = false;
    }
    else
    {
        if (mCurrentPreset.mSlotIds.empty())
            mCurrentPreset.ConvertPresetToTonariumSlot(part, record.mId.mMode);
        fitChildLists();
        mCurrentPreset.RemoveSlot(part);
        const std::size_t index = part - 1;
        if (index < record.mSlotIds.size())
        {
            if (index >= mCurrentPreset.mSlotIds.size())
                mCurrentPreset.mSlotIds.resize(index + 1);
            mCurrentPreset.mSlotIds[index] = record.mSlotIds[index];
            fitChildLists();
        }
        if (index < record.mSlotIdLists.size() && index < mCurrentPreset.mSlotIdLists.size())
            mCurrentPreset.mSlotIdLists[index] = record.mSlotIdLists[index];
        if (index < mCurrentPreset.mSlotIds.size() && (part == 1 || part == 2))
        {
            const PresetDataId& partId = mCurrentPreset.mSlotIds[index];
            (part == 1 ? mCurrentPreset.mId.mInstrumentPart1 : mCurrentPreset.mId.mInstrumentPart2) =
                partId.mInstrumentId;
            (part == 1 ? mCurrentPreset.mId.mInstrumentPart1Variant : mCurrentPreset.mId.mInstrumentPart2Variant) =
                partId.mVariantIndex;
        }
        for (const auto& [name, value] : record.mValues)
            mCurrentPreset.mValues[name] = value;
        for (const auto& [name, text] : record.mStringValues)
            mCurrentPreset.mStringValues[name] = text;
    }
    if (mParamWrapper)
    {
        mCurrentPreset.mId.mVersion = mParamWrapper->GetVersionText(mCurrentPreset.mId.mInstrumentId);
        for (PresetDataId& id : mCurrentPreset.mSlotIds)
            id.mVersion = mParamWrapper->GetVersionText(id.mInstrumentId);
    }
    PostAsyncMessage(kNoticeCurrentPresetChanged);
}

void IPresetManager::SetCurrentPresetId(const PresetDataId& id, uint32_t containerId)
{
    mCurrentPreset.mId = id;
    if (!InstrumentTable::IsContainerId(containerId))
        return;
    if (InstrumentTable::IsContainerId(mCurrentPreset.mId.mInstrumentId))
    {
        const int32_t mode = mCurrentPreset.mId.mMode;
        mCurrentPreset.mId.mInstrumentId = containerId;
        if (mode != 0)
            return;
    }
    else
    {
        mCurrentPreset.mId.mMode = 0;
        mCurrentPreset.mId.mInstrumentId = containerId;
    }
    mCurrentPreset.mSlotIds.assign(2, PresetDataId());
    mCurrentPreset.mSlotIds[0] = id;
}

// ---- loading ----

bool IPresetManager::Load(PresetData& record, uint32_t part)
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    if (IsRestoringHostState())
        wrapper.SelectForHostState();
    else
        wrapper.SelectForPreset();
    if (record.mId.mName.empty() || record.mId.mPack.empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "can not load a preset that has no bank nor preset name : ",
                    record.mId.ToDebugString());
        return false;
    }
    std::string label = "IPresetManager: Load Preset " + record.mId.ToDebugString();
    for (const PresetDataId& partId : record.mSlotIds)
        label += "\n Single - " + partId.ToDebugString();
    CTiming timing(label);
    mLoading = true;
    bool applied = false;
    try
    {
        applied = wrapper.ApplyPreset(record, part);
    }
    catch (...)
    {
        mLoading = false;
        throw;
    }
    mLoading = false;
    if (!applied)
        return false;
    SetCurrentPreset(record, part);
    return true;
}

PresetData IPresetManager::SnapshotCurrentPreset()
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    wrapper.SelectForPreset();
    return wrapper.BuildPresetData(0);
}

bool IPresetManager::ApplySlotPresetThroughWrapper(int32_t fromChild, int32_t toChild)
{
    const uint32_t part = mSelectedPart;
    SetPresetLoading(true, part);
    bool result = false;
    try
    {
        IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
        wrapper.SelectForPartEdit();
        result = wrapper.CopyChildValues(fromChild, toChild, part);
    }
    catch (...)
    {
        SetPresetLoading(false, part);
        throw;
    }
    SetPresetLoading(false, part);
    return result;
}

bool IPresetManager::LoadPresetIntoChild(const PresetDataId& id, int32_t fromChild, uint32_t toChild)
{
    const uint32_t part = mSelectedPart;
    // Inside a step already open (a whole group loading) the load joins it: a step of its own
    // would close that one and split the group's load into one step per child.
    const bool undo = CanRecordUndo() && !IsUndoTransactionOpen();
    if (undo)
        OpenUndoTransaction("Single " + std::to_string(toChild + 1) + " Load : " + id.mName);
    SetPresetLoading(true, part);
    bool result = false;
    try
    {
        IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
        wrapper.SelectForPartEdit();
        PresetData record;
        if (mLibrary)
        {
            const std::string path = mLibrary->FindPresetFilePath(id, true);
            if (!path.empty())
                PresetData::ReadPresetFile(path, record, PresetData::kCheckLocation | PresetData::kNormalize);
        }
        record.ConvertPresetChildXToChildY(fromChild < 0 ? 0 : fromChild, static_cast<int32_t>(toChild));
        record.ConvertPresetToTonariumSlot(part, 2);
        const std::vector<uint32_t> ids = wrapper.GetChildParamIds(static_cast<int32_t>(toChild), part);
        result = wrapper.ApplyValues(ids, record, part);
        if (result)
        {
            std::vector<PresetDataId>& focused = GetFocusedPartIds();
            if (toChild < focused.size())
                focused[toChild] = id;
        }
    }
    catch (...)
    {
        SetPresetLoading(false, part);
        if (undo)
            CloseUndoTransaction();
        throw;
    }
    SetPresetLoading(false, part);
    if (undo)
        CloseUndoTransaction();
    return result;
}

// ---- saving ----

bool IPresetManager::SaveCurrentPresetAs(const PresetData& target, uint32_t part, bool makeCurrent)
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    wrapper.SelectForPreset();
    PresetData saved = wrapper.BuildPresetData(part);
    saved.mId = target.mId;
    saved.mSlotIds = target.mSlotIds;
    saved.mSlotIdLists = target.mSlotIdLists;
    if (!SavePresetFileAndUpdatePresetList(saved, part, false, makeCurrent))
        return false;
    if (!makeCurrent)
        return true;
    const PresetDataId& current = mCurrentPreset.mId;
    if (current.mName == saved.mId.mName && current.mPack == saved.mId.mPack &&
        current.mInstrumentId == saved.mId.mInstrumentId)
    {
        SetCurrentPreset(saved, part);
        return true;
    }
    // Switching to the saved preset is one undo step.
    BeginPresetUndo(0);
    SetCurrentPreset(saved, part);
    PushPresetUndo();
    return true;
}

bool IPresetManager::SavePresetOfSlot(const PresetData& record, uint32_t part, bool asGiven, bool notify)
{
    const bool saved = asGiven ? SavePresetFileAndUpdatePresetList(record, part, true, false, true)
                               : SaveCurrentPresetAs(record, part, false);
    if (saved && notify)
        PostAsyncMessage(kNoticeManagerChanged);
    return saved;
}

bool IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& record, uint32_t part, bool keepVersions,
                                                       bool selectCurrent, bool keepFactoryFlag)
{
    PresetData c = record;
    if (!keepFactoryFlag)
        c.mId.mIsFactory = GetSoundDesignOption();
    c.ConvertTonariumSlotToPluginSingle(part);
    c.ComputeVariantIndex();
    if (InstrumentTable::IsContainerId(c.mId.mInstrumentId))
    {
        c.mId.mInstrumentPart1 = c.GetInstrumentIdOfSlot(1);
        c.mId.mInstrumentPart2 = c.GetInstrumentIdOfSlot(2);
        c.mId.mInstrumentPart1Variant = c.GetInstrumentVariantOfSlot(1);
        c.mId.mInstrumentPart2Variant = c.GetInstrumentVariantOfSlot(2);
    }
    if (!keepVersions && mParamWrapper)
        mParamWrapper->StampVersions(c);

    bool saved = false;
    std::string path;
    if (c.mId.mPlaylistPreset != 0)
    {
        c.mId.mPlaylistMappingInitialized = true;
        if (mLibrary)
        {
            try
            {
                path = mLibrary->GetCurrentPlaylistEntryPath();
            }
            catch (const std::exception& error)
            {
                VELMORA_LOG(kChannel, CLog::kError, error.what());
            }
        }
        // Without a loaded playlist entry there is no file to write the playlist preset to.
        saved = !path.empty() && PresetData::SaveToFileFromFullPath(c, path);
    }
    else
    {
        const std::string folder = InstrumentFolder(mRelativeFolder, c.mId.mInstrumentId);
        path = c.mId.GetFullPath(folder);
        // Names and packs come from users and files: the file must stay under the folder.
        if (!PresetPath::IsInside(mRelativeFolder, path))
            VELMORA_LOG(kChannel, CLog::kError, "preset path outside of the presets folder: ", path);
        else
            saved = PresetData::SaveToFile(c, folder);
    }
    if (!saved)
    {
        VELMORA_LOG(kChannel, CLog::kError, "could not save to file ", c.mId.ToDebugString());
        return false;
    }
    if (mLibrary)
    {
        mLibrary->AddPresetFile(c.mId, path, false, true);
        if (!mDeferBrowserRefresh)
        {
            mLibrary->Refilter(false);
            mLibrary->RefreshResults(true, selectCurrent);
        }
    }
    mDeferBrowserRefresh = false;
    return true;
}

bool IPresetManager::AddPresetsToDataBase(std::vector<PresetData> presets, bool keepVersions)
{
    if (presets.empty())
        return true;
    std::string pack = presets.front().mId.mPack;
    if (mLibrary)
    {
        for (const PresetData& preset : presets)
        {
            if (mLibrary->FindPresetFilePath(preset.mId, false).empty())
                continue;
            // The pack is taken: the first free of its stem and its numbered variants.
            std::string candidate = StripNumericSuffix(pack);
            for (int counter = 1; mLibrary->PackExists(candidate); ++counter)
                candidate = pack + "_" + std::to_string(counter);
            pack = candidate;
            break;
        }
    }
    bool allSaved = true;
    for (PresetData& preset : presets)
    {
        preset.mId.mPack = pack;
        if (mLibrary && !mLibrary->FindPresetFilePath(preset.mId, true).empty())
        {
            const std::string name = preset.mId.mName;
            std::string candidate = StripNumericSuffix(name);
            for (int counter = 1; mLibrary->PresetNameExists(candidate); ++counter)
                candidate = name + "_" + std::to_string(counter);
            preset.mId.mName = candidate;
        }
        preset.mId.mIsFactory = false;
        mDeferBrowserRefresh = true;
        if (!SavePresetFileAndUpdatePresetList(preset, 0, keepVersions, false))
        {
            VELMORA_LOG(kChannel, CLog::kError, "Import : could not save to file ", preset.mId.ToDebugString());
            allSaved = false;
        }
    }
    mDeferBrowserRefresh = false;
    if (mLibrary)
        mLibrary->Refilter(true);
    return allSaved;
}

bool IPresetManager::ExportPresets(const std::string& destination, std::vector<PresetData> presets)
{
    if (mParamWrapper)
    {
        mParamWrapper->SelectForPreset();
        for (PresetData& preset : presets)
        {
            if (preset.mId.mPack == mCurrentPreset.mId.mPack && preset.mId.mName == mCurrentPreset.mId.mName)
            {
                preset = mParamWrapper->BuildPresetData(0);
                break;
            }
        }
    }
    return Export(destination, presets, [this](PresetData& preset, std::vector<FileToExport>& files) {
        CollectSamplesForExport(preset, files, false);
    });
}

bool IPresetManager::ImportBundle(const std::string& bundlePath, std::vector<PresetData>& records)
{
    return Import(
        bundlePath, records,
        [this](PresetData& preset, std::vector<FileToImport>& files) { ImportSamplesFromArchive(preset, files); },
        GetSamplesImportFolder());
}

// ---- files ----

std::string IPresetManager::GetDataFolder() const
{
    if (mLibrary)
        return pathutils::GetParentFolder(mLibrary->GetDatabasePath());
    return GetPresetsFolder();
}

bool IPresetManager::TempFilePath(const PresetData& record, std::string& path) const
{
    const std::string name = PresetPath::MakeSafeComponent(record.mId.mName);
    if (name.empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "can not name a temporary file after a preset without name");
        return false;
    }
    path = GetDataFolder() + "/tmp/" + name;
    return true;
}

bool IPresetManager::WriteCurrentPresetToTempFile(std::string& path)
{
    PresetData record = RequirePresetParamWrapper().BuildPresetData(0);
    return TempFilePath(record, path) && PresetData::WritePresetFile(path, record);
}

bool IPresetManager::WritePartPresetToTempFile(std::string& path, uint32_t part)
{
    PresetData record = RequirePresetParamWrapper().BuildPresetData(part);
    record.ConvertTonariumSlotToPluginSingle(part);
    return TempFilePath(record, path) && PresetData::WritePresetFile(path, record);
}

bool IPresetManager::WriteFilePartToTempFile(std::string& path, uint32_t part, const std::string& filePath)
{
    PresetData record;
    if (!PresetData::ReadPresetFile(filePath, record, PresetData::kCheckLocation | PresetData::kNormalize))
        return false;
    record.ConvertTonariumSlotToPluginSingle(part);
    return TempFilePath(record, path) && PresetData::WritePresetFile(path, record);
}

bool IPresetManager::PresetFileExists(const PresetDataId& id)
{
    const std::string path = id.GetFullPath(InstrumentFolder(GetDataFolder(), id.mInstrumentId));
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

// ---- wrapper answers ----

std::string IPresetManager::GetParamDisplayName(uint32_t paramId)
{
    return mParamWrapper ? mParamWrapper->GetParamDisplayName(paramId) : std::string();
}

std::string IPresetManager::GetParamName(uint32_t paramId)
{
    return mParamWrapper ? mParamWrapper->GetParamName(paramId) : std::string();
}

std::vector<uint32_t> IPresetManager::GetPresetParamIds(uint32_t slot)
{
    return RequirePresetParamWrapper().GetParamIds(slot);
}

std::vector<uint32_t> IPresetManager::GetMidiAssignableParamIds(uint32_t slot)
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    wrapper.SelectMidiAssignable();
    return wrapper.GetParamIds(slot);
}

// ---- conversions ----

bool IPresetManager::ConvertSingleOnSlot1ToMulti()
{
    PresetDataId& main = mCurrentPreset.mId;
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "Convert Single On Slot 1 To Multi ", main.ToDebugString());
    main.mMode = 1;
    main.mConvertedToMulti = true;
    if ((main.mInstrumentId == 1 || main.mInstrumentId == InstrumentTable::kLibraryInstrumentId) &&
        main.mInstrumentPart1 != 0 && main.mInstrumentPart2 != 0 && !main.mConvertedWithParts)
        main.mConvertedWithParts = true;
    mModified = true;
    PostAsyncMessage(kNoticeCurrentPresetChanged);
    return true;
}

bool IPresetManager::TurnMultiToSingle(uint32_t removedPart)
{
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "Turn Multi to Single By removing slot ", removedPart);
    mCurrentPreset.mId.mMode = 0;
    if (mCurrentPreset.mSlotIds.size() == 2)
        mCurrentPreset.mId.mName = mCurrentPreset.mSlotIds[removedPart == 2 ? 0 : 1].mName;
    PostAsyncMessage(kNoticeCurrentPresetChanged);
    return true;
}

void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool copyPartOne)
{
    PresetDataId& edited = GetEditedId();
    std::vector<PresetDataId>& list = GetFocusedPartIds();
    VELMORA_LOG(kChannel, CLog::kError, "Convert Single To Multi ", edited.ToDebugString());
    if (edited.mMode == 1)
        return;
    const bool undo = CanRecordUndo();
    if (undo)
    {
        BeginPresetUndo(0);
        OpenUndoTransaction("Convert to Multi");
    }
    const PresetDataId copy = edited;
    const int32_t count = InstrumentTable::GetInstrumentPartCount(copy.mInstrumentId);
    list.assign(static_cast<std::size_t>(count > 0 ? count : 0), copy);
    if (mCurrentPreset.mSlotIdLists.size() != mCurrentPreset.mSlotIds.size())
        mCurrentPreset.mSlotIdLists.assign(mCurrentPreset.mSlotIds.size(), {});
    // The edited identity is the main one or lives in the part list, which neither change moved.
    edited.mMode = 1;
    if (copyPartOne)
    {
        RequirePresetParamWrapper().SelectForPartEdit();
        const std::size_t children = GetFocusedPartIds().size();
        for (std::size_t j = 1; j < children; ++j)
            ApplySlotPresetThroughWrapper(0, static_cast<int32_t>(j));
    }
    UpdateModeParam(mSelectedPart);
    PostAsyncMessage(kNoticeCurrentPresetChanged);
    if (undo)
    {
        DropPresetUndo();
        CloseUndoTransaction();
    }
}

void IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    PresetDataId& edited = GetEditedId();
    VELMORA_LOG(kChannel, CLog::kError, "Convert Multi To Single ", edited.ToDebugString());
    edited.mMode = 0;
    UpdateModeParam(mSelectedPart);
    PostAsyncMessage(kNoticeCurrentPresetChanged);
}
}
