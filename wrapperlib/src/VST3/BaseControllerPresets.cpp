// The plug-in object's preset side at start-up: the default preset, the parameters kept in the
// preferences and the preset database the browser uses.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/StringSplit.h"
#include "basictools/XMLReader.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetFileReader.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "vezivarozedora/src/SoundStore/HttpCatalogueSource.h"
#include "vezivarozedora/src/SoundStore/HttpPackTransport.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "wrapperlib/src/Controller/PersistentParamSaver.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/InstrumentDataFolder.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using VeziVarozedOra::PresetData;
namespace fs = std::filesystem;

namespace
{
// Resolves and loads the default preset, carries parameter values between a slot's preferences and
// the live parameters, and builds the preset browser with its database. Slot preferences are the
// shared state: ApplyPreferencesToParameters pushes them out, the save methods collect parameter
// values back into them, and the callbacks set in PrepareDatabase read and write those of slot 0.
// While values are being applied, mApplyingPreferences stops SchedulePreferencesSave from queuing
// them again. PrepareDatabase has to create the browser first, because StartBrowserFill,
// WaitForBrowserFill and ConnectSoundStore do nothing without one.
constexpr const char* kLegacyPlaylistLoaded = "LegacyPlaylistAlreadyLoaded";

void LogLoadFailure(const std::string& what, const std::string& relativePath, const std::string& path)
{
    CLog::GetInstance()->Log("init", CLog::kError, what, "\n[LOG] ## initPresetPath = ", relativePath,
                             "\n[LOG] ## path = ", path);
}

// PrepareDatabase takes an id of 0 as "no such instrument".
uint32_t InstrumentIdOf(const std::string& name)
{
    return VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByAnyName(name);
}
}

// ---- default presets ----

std::string BaseController::ResolveDefaultPresetPath(const std::string& product, const std::string& presetsFolder,
                                                     const std::string& fileName, const std::string& variant)
{
    // The result is relative to presetsFolder, and an empty string means no default preset.
    // LoadPresetRecordFromFile treats that empty string as a missing file.
    if (product.empty())
        return {};
    const std::string featured = presetsFolder + "/" + product + "/" + fileName;
    std::error_code error;
    // The folder search at the end runs only when this list exists and parses but holds no fitting
    // item. A missing or unreadable list gives an empty result straight away.
    if (!fs::is_regular_file(featured, error))
        return {};
    std::unique_ptr<XMLDocument> document;
    try
    {
        if (!XMLReader::ParseFile(featured, document) || !document || document->GetRootNode() == nullptr)
            return {};
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("init", CLog::kError, "featured presets not read: ", e.what());
        return {};
    }
    // Items are tried in document order and the first that fits wins.
    for (auto* item = document->GetRootNode()->first_node("item"); item != nullptr; item = item->next_sibling("item"))
    {
        const auto* attribute = item->first_attribute("path");
        if (attribute == nullptr)
            continue;
        const std::string path(attribute->value(), attribute->value_size());
        const std::vector<std::string> parts = StringSplit::Split(path, '/');
        // With product "Prod" and variant "Lead", "Prod/Factory/Lead/a" splits into four parts and
        // fits, since parts[0] is "Prod" and parts[2] is "Lead". "Prod/a" has no third part, so it
        // fits only when no variant is asked for.
        if (parts.size() < 2 || parts[0] != product)
            continue;
        if (!variant.empty() && (parts.size() < 3 || parts[2] != variant))
            continue;
        // The featured list names files of the presets folder, never beyond it.
        if (!VeziVarozedOra::Preset::PresetPath::IsInside(presetsFolder, presetsFolder + "/" + path))
        {
            CLog::GetInstance()->Log("init", CLog::kError, "featured preset outside the presets folder: ", path);
            // One bad entry does not end the search; later items can still match.
            continue;
        }
        return path;
    }
    // Variant "Lead" searches Prod/Factory/Lead, while an empty variant searches
    // Prod/Factory/Factory.
    const std::string folderName = variant.empty() ? std::string("Factory") : variant;
    const fs::path folder = fs::path(presetsFolder) / product / "Factory" / folderName;
    if (!fs::is_directory(folder, error))
        return {};
    // The order of a directory iterator is unspecified, so with several files the one picked is
    // not fixed. The error_code forms end the loop on a failed step instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // Hidden files such as .DS_Store are passed over, as are subfolders.
        if (it->is_regular_file(error) && (name.size() == 1 || name[0] != '.'))
            return product + "/Factory/" + folderName + "/" + name;
    }
    return {};
}

bool BaseController::LoadPresetRecordFromFile(const std::string& relativePath, const std::string& presetsFolder,
                                              PresetData& record)
{
    // With an empty presetsFolder, relativePath is used as it stands and may be a full path.
    const std::string path = presetsFolder.empty() ? relativePath : presetsFolder + "/" + relativePath;
    // Only a regular file of a preset's size, opened so that nothing in its place can wait.
    using Reader = VeziVarozedOra::Preset::PresetFileReader;
    std::string bytes;
    Reader::Stamp stamp;
    std::string reason;
    // An empty relativePath is settled here without a read, as the joined path would name the
    // presets folder itself.
    const Reader::Result result = relativePath.empty() ? Reader::Result::kMissing
                                                       : Reader::Read(path, PresetData::kMaxFileBytes, bytes, stamp, reason);
    if (result == Reader::Result::kMissing)
    {
        LogLoadFailure("Load preset failed [File not found] ", relativePath, path);
        return false;
    }
    try
    {
        // Results other than kRead and kMissing join the parse errors in the handler below, so
        // both are logged the same way with their reason.
        if (result != Reader::Result::kRead)
            throw std::runtime_error(reason);
        std::istringstream file(bytes);
        // Loaded and normalized in a local object first. If either step throws, record keeps what
        // it held before.
        PresetData read;
        PresetData::LoadFromStream(read, file);
        read.NormalizeAfterLoad();
        record = std::move(read);
        return true;
    }
    catch (const std::exception& e)
    {
        LogLoadFailure(std::string("Read preset failed : ") + e.what(), relativePath, path);
    }
    return false;
}

// Returns false and leaves mDefaultPresetRecord unchanged when no preset is found or it cannot be
// read.
bool BaseController::LoadDefaultPreset(const std::string& variant)
{
    // The factory presets ship in the bundle; a presets root of the user's own may hold them too.
    std::string folder = InstrumentDataFolder::FactoryPresetsRoot(Resources::GetInstance()->GetResourcesFolder());
    if (folder.empty() && mPresetManager)
        folder = mPresetManager->GetPresetsFolder();
    // Both calls must get the same folder, because the resolved path is relative to it.
    return LoadPresetRecordFromFile(ResolveDefaultPresetPath(kProductName, folder, kFeaturedPresetsFile, variant),
                                    folder, mDefaultPresetRecord);
}

// ---- parameters kept in the preferences ----

bool BaseController::ApplyPreferencesToParameters(uint32_t slot)
{
    // A slot with nothing to apply is no failure, so it returns true. Slot 0 is let through even
    // when its mKind is 0, and the range check comes first because mSlots is indexed right after
    // it.
    if (slot >= kSlotCount || (slot != 0 && mSlots[slot].mKind == 0) ||
        mDescriptors.GetInstrumentIndexForSlot(slot) < 0)
        return true;
    const Preferences& preferences = mSlots[slot].mPreferences;
    // What the file holds need not be written back to it.
    const juce::ScopedValueSetter<bool> applying(mApplyingPreferences, true);
    InstrumentParamDesc& description = mDescriptors.GetInstrumentParamDesc(slot);
    // Before initialize ends no audio runs: slot 0's engine takes the value at once.
    PlugInHandler* engine = nullptr;
    // If slot 0's engine cannot be found here, engine stays null. The parameters still get their
    // values, and the loops below log an error where the engine should have been set too.
    if (slot == 0 && !mIsInitialized && mPlugInsManager && !mPlugInsManager->GetPluginSlots().empty())
        engine = mPlugInsManager->GetPluginSlots()[0].mHandler.get();

    // Turns a stored name into its descriptor and the parameter id for this slot. Names that are
    // unknown, or whose parameter is not flagged for the preferences file, give null, so leftover
    // entries are ignored. id is written only on success.
    const auto find = [&](const std::string& name, uint32_t& id) -> const ParameterDescriptor* {
        uint32_t localId = 0;
        if (!description.FindParamIdByName(name, localId))
            return nullptr;
        const ParameterDescriptor& descriptor = description.GetDescriptor(localId);
        if (!descriptor.HasFlag(ParameterDescriptor::kSavedInPreferencesFile))
            return nullptr;
        id = ParamIds::LocalIdToParamId(slot, localId);
        return &descriptor;
    };
    for (const Preferences::ParamEntry& entry : preferences.GetParamValues())
    {
        uint32_t id = 0;
        const ParameterDescriptor* descriptor = find(entry.mName, id);
        // The type of the default decides which list may set a parameter: float entries are
        // skipped for data parameters here, and the second loop does the reverse.
        if (descriptor == nullptr || !descriptor->mDefaultValue.IsFloat())
            continue;
        performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(entry.mValue));
        // A negative mEngineParamIndex marks a parameter without an engine counterpart; it is
        // edited on the controller side only.
        if (slot == 0 && !mIsInitialized && descriptor->mEngineParamIndex >= 0)
        {
            // The engine gets the value CreateParameterPacket puts in the packet, not the stored
            // one. If no packet can be made, the engine is left as it was.
            Processor::ParameterPacket packet{};
            if (engine == nullptr)
                CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
            else if (engine->CreateParameterPacket(*descriptor, entry.mValue, packet))
                engine->SetParameter(static_cast<uint32_t>(descriptor->mEngineParamIndex), packet.mValue);
        }
    }
    for (const Preferences::DataEntry& entry : preferences.GetDataValues())
    {
        uint32_t id = 0;
        const ParameterDescriptor* descriptor = find(entry.mName, id);
        if (descriptor == nullptr || descriptor->mDefaultValue.IsFloat())
            continue;
        ParamValue value;
        value.SetData(entry.mBytes.data(), entry.mBytes.size());
        performEdit(ChangeSource::kSystem, id, value);
        if (slot == 0 && !mIsInitialized && descriptor->mEngineParamIndex >= 0)
        {
            // The engine takes the size by address, hence the local variable. What the call leaves
            // in it is not read afterwards.
            auto size = static_cast<int32_t>(entry.mBytes.size());
            if (engine == nullptr)
                CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
            else
                engine->SetParameterData(static_cast<uint32_t>(descriptor->mEngineParamIndex), entry.mBytes.data(),
                                         &size);
        }
    }
    return true;
}

namespace
{
// One parameter's current value into the preferences under its name. onlyChanged: a float equal
// to its default leaves whatever was stored before.
void StoreInPreferences(Preferences& preferences, const BaseParameter* param, const ParameterDescriptor& descriptor,
                        bool onlyChanged)
{
    // A missing parameter counts as having no value, and then nothing is stored.
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    // The default's type chooses the list, matching the type test in ApplyPreferencesToParameters,
    // so an entry written here is accepted again on loading.
    if (descriptor.mDefaultValue.IsFloat())
    {
        if (value == nullptr || !value->IsFloat())
            return;
        // The comparison is exact: with a default of 0.5, a value of 0.5 writes nothing, while
        // 0.5001 is stored.
        if (onlyChanged && value->GetFloat() == descriptor.mDefaultValue.GetFloat())
            return;
        preferences.SetParamValue(descriptor.mName, value->GetFloat());
    }
    else if (value != nullptr)
        preferences.SetDataValue(descriptor.mName, value->GetData(), static_cast<std::size_t>(value->GetSize()));
}
}

// With a paramId only that parameter is stored, even at its default, and the file is saved at
// once. Without one, the pending edits and then the slot's whole preferences list are stored
// before a single save. Slots without an instrument return true with nothing written.
bool BaseController::SaveParamsToPreferences(uint32_t slot, std::optional<uint32_t> paramId)
{
    if (slot >= kSlotCount || (slot != 0 && mSlots[slot].mKind == 0))
        return true;
    if (mDescriptors.GetInstrumentIndexForSlot(slot) < 0)
        return true;
    Preferences& preferences = mSlots[slot].mPreferences;
    if (paramId)
    {
        StoreInPreferences(preferences, FindParameter(*paramId), mDescriptors.GetDescriptor(*paramId), false);
        return preferences.Save();
    }
    // Edits still waiting for the timer are stored as single edits are, before the whole list.
    if (mPreferencesSaver)
        for (uint32_t id : mPreferencesSaver->Take(slot))
            StoreInPreferences(preferences, FindParameter(id), mDescriptors.GetDescriptor(id), false);
    // The descriptors here carry local ids, while FindParameter wants the slot's parameter id.
    // Parameters flagged kOptimizeSave are skipped at their default: one turned from 0.8 back to a
    // default of 0.5 would keep 0.8 in the file, had the pending pass above not already stored
    // 0.5.
    for (const auto& [localId, descriptor] : mDescriptors.GetInstrumentParamDesc(slot).GetPreferencesDescriptors())
        StoreInPreferences(preferences, FindParameter(ParamIds::LocalIdToParamId(slot, localId)), *descriptor,
                           descriptor->HasFlag(ParameterDescriptor::kOptimizeSave));
    return preferences.Save();
}

// Queues an edited parameter for a later save through SavePreferencesOf. Requests are dropped
// while preferences are being applied, as those values have just come from the file.
void BaseController::SchedulePreferencesSave(uint32_t slot, uint32_t paramId)
{
    // terminate saves every slot itself.
    if (mApplyingPreferences || mIsTerminating || slot >= kSlotCount)
        return;
    // Created on the first edit that needs it, so SaveParamsToPreferences has to allow for a null
    // saver. The callback captures this, which the saver must not outlive; it is held as a member
    // here.
    if (!mPreferencesSaver)
        mPreferencesSaver = std::make_unique<PersistentParamSaver>(
            std::make_unique<MessageThreadTimer>(),
            [this](uint32_t s, const std::vector<uint32_t>& ids) { SavePreferencesOf(s, ids); });
    mPreferencesSaver->Schedule(slot, paramId);
}

// Stores a batch of scheduled edits with one write of the file. The slot is checked again because
// it can have lost its instrument between the edit and the callback.
bool BaseController::SavePreferencesOf(uint32_t slot, const std::vector<uint32_t>& paramIds)
{
    if (slot >= kSlotCount || (slot != 0 && mSlots[slot].mKind == 0) ||
        mDescriptors.GetInstrumentIndexForSlot(slot) < 0)
        return true;
    Preferences& preferences = mSlots[slot].mPreferences;
    // An id without a live parameter is skipped before its descriptor is looked up, and the rest
    // of the batch is still stored. Passing false keeps an edit back to the default from being
    // lost.
    for (uint32_t id : paramIds)
        if (const BaseParameter* param = FindParameter(id))
            StoreInPreferences(preferences, param, mDescriptors.GetDescriptor(id), false);
    return preferences.Save();
}

// ---- preset database ----

bool BaseController::PrepareDatabase(std::vector<int32_t>& instrumentIds)
{
    // Cleared first, so a second call does not add to the old list and a false return leaves it
    // empty.
    instrumentIds.clear();
    std::unique_ptr<XMLDocument> document;
    bool parsed = false;
    try
    {
        // An empty path, a failed parse and an exception all end as parsed == false; they are told
        // apart further down.
        parsed = !mGUIXML.empty() && XMLReader::ParseFile(mGUIXML, document) && document;
    }
    catch (const std::exception&)
    {
        parsed = false;
    }
    // The top level can hold a declaration or comments before the root element, so the siblings
    // are walked until an element named "rootnode" turns up.
    rapidxml::xml_node<char>* root = nullptr;
    if (parsed)
        for (auto* node = document->GetDocument().first_node(); node != nullptr && root == nullptr;
             node = node->next_sibling())
            if (node->type() == rapidxml::node_element && std::string(node->name(), node->name_size()) == "rootnode")
                root = node;
    // Only an empty path gives up with false. A document that cannot be read goes on with root
    // left null.
    if (mGUIXML.empty())
    {
        CLog::GetInstance()->Log("init", CLog::kError, "GUI XML file not found for database initialization ", mGUIXML);
        return false;
    }
    // The database does not need the editor: a damaged editor document leaves the browser on the
    // instrument's own table.
    if (root == nullptr)
        CLog::GetInstance()->Log("init", CLog::kError, "GUI XML file not readable for database initialization ",
                                 mGUIXML, ": the preset database uses the default instrument");

    const std::string presetsRoot = mPresetManager ? mPresetManager->GetPresetsFolder() : std::string();
    // Without any folder to write in, the index lives in memory for this session.
    std::string databasePath = presetsRoot.empty() ? std::string(":memory:") : presetsRoot + "/" + "db.db3";
    // Gives the path one kind of separator: C:\Presets/db.db3 becomes C:/Presets/db.db3. The
    // in-memory name has no backslash and stays as it is.
    for (char& c : databasePath)
        if (c == '\\')
            c = '/';
    const std::string defaultName = "Solvane";
    std::vector<std::string> names;
    // Three cases: an instruments attribute lists the names, a database node without it uses the
    // default name looked up in the table, and no node at all (or no readable document) uses the
    // default name with the fixed own id.
    if (const auto* database = root != nullptr ? root->first_node("database") : nullptr)
    {
        if (const auto* attribute = database->first_attribute("instruments"))
        {
            // "A,B" gives two names. They are all checked before any id is added, so an unknown
            // one throws while instrumentIds is still empty.
            names = StringSplit::Split(std::string(attribute->value(), attribute->value_size()), ',');
            for (const std::string& name : names)
                if (InstrumentIdOf(name) == 0)
                    throw CException("Error: Unknown instrument name '" + name + "' in gui xml. ", __FILE__, __LINE__);
        }
        else
        {
            if (VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByName(defaultName) == 0)
                throw CException("Error: Unknown default instrument name '" + defaultName + "' for browser config. ",
                                 __FILE__, __LINE__);
            names = {defaultName};
        }
        for (const std::string& name : names)
            if (const uint32_t id = InstrumentIdOf(name); id != 0)
                instrumentIds.push_back(static_cast<int32_t>(id));
    }
    else
    {
        names = {defaultName};
        instrumentIds.push_back(static_cast<int32_t>(VeziVarozedOra::Preset::InstrumentTable::kOwnInstrumentId));
    }

    std::error_code error;
    // Asked before the browser is created, since opening the database may create the file and hide
    // that this is a first run.
    const bool existed = fs::exists(databasePath, error);
    CreatePresetBrowserController(databasePath, names, WantsSoundStoreController());
    auto* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    // CreatePresetBrowserController returns quietly when there is no preset manager; here that
    // becomes an exception. Past this check mPresetManager is known to be set.
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    browser->SetDatabaseExistedBefore(existed);
    browser->SetFactoryPresetsRoot(InstrumentDataFolder::FactoryPresetsRoot(Resources::GetInstance()->GetResourcesFolder()));
    // Imported once per user: the flag is kept with the slot's preferences.
    browser->SetLegacyPlaylistFlag(
        [this] { return mSlots[0].mPreferences.GuiValues().count(kLegacyPlaylistLoaded) != 0; },
        [this] {
            // The getter tests only whether the name is present, so the entry itself is the flag
            // and its value is not looked at.
            mSlots[0].mPreferences.GuiValues()[kLegacyPlaylistLoaded] = 1.0f;
            mSlots[0].mPreferences.Save();
        });
    mPresetManager->SetStoredValueStore(
        [this](const std::string& name, float& value) {
            const std::map<std::string, float>& values = mSlots[0].mPreferences.GuiValues();
            const auto found = values.find(name);
            // Returning false leaves value untouched, so the caller can tell "never stored" from a
            // stored 0.
            if (found == values.end())
                return false;
            value = found->second;
            return true;
        },
        [this](const std::string& name, float value, bool save) {
            // Without save the change stays in memory until slot 0's preferences are next saved,
            // which lets a caller set several values and write the file once.
            mSlots[0].mPreferences.GuiValues()[name] = value;
            if (save)
                mSlots[0].mPreferences.Save();
        });
    // Same contract as for the numbers, but kept in a map of its own, so a text and a number may
    // share a name.
    mPresetManager->SetStoredTextStore(
        [this](const std::string& name, std::string& value) {
            const std::map<std::string, std::string>& texts = mSlots[0].mPreferences.GuiTexts();
            const auto found = texts.find(name);
            if (found == texts.end())
                return false;
            value = found->second;
            return true;
        },
        [this](const std::string& name, const std::string& value, bool save) {
            mSlots[0].mPreferences.GuiTexts()[name] = value;
            if (save)
                mSlots[0].mPreferences.Save();
        });
    // Works like the playlist flag: the presence of the name counts, and setting it saves at once.
    browser->SetProjectsMigratedFlag(
        [this] {
            return mSlots[0].mPreferences.GuiValues().count(
                       VeziVarozedOra::PresetBrowser::PresetBrowserController::kProjectsMigratedFlag) != 0;
        },
        [this] {
            mSlots[0].mPreferences.GuiValues()[VeziVarozedOra::PresetBrowser::PresetBrowserController::kProjectsMigratedFlag] =
                1.0f;
            mSlots[0].mPreferences.Save();
        });
    return true;
}

// Builds either a store browser or a plain one, gives it its playlist controller and hands
// ownership to the preset manager. Pointers from FindBrowserController taken before this call must
// not be kept across it.
void BaseController::CreatePresetBrowserController(const std::string& databasePath,
                                                   const std::vector<std::string>& names, bool storeBrowser)
{
    if (!mPresetManager)
        return;
    // The old browser goes below: what reports to it goes first.
    mStoreTransport.reset();
    // The transport was built with a reference to the catalogue, so it is destroyed before it.
    mStoreCatalogue.reset();
    std::unique_ptr<VeziVarozedOra::PresetBrowser::PresetBrowserController> browser;
    if (storeBrowser)
    {
        // Held by its own type until the samples folder is set, as the base pointer it moves into
        // below is of the plain browser type. ConnectSoundStore gets the store type back with a
        // dynamic_cast.
        auto store = std::make_unique<VeziVarozedOra::SoundStore::SoundStoreController>(databasePath, names,
                                                                                        mPresetManager.get());
        store->SetSamplesFolder(ISamplesManager::FindSamplesFolder(""));
        browser = std::move(store);
    }
    else
        browser = std::make_unique<VeziVarozedOra::PresetBrowser::PresetBrowserController>(databasePath, names,
                                                                                           mPresetManager.get());
    browser->CreatePlaylistController();
    mPresetManager->SetBrowserController(std::move(browser));
}

// Does nothing until there are both a browser and instrument ids to fill it for.
// WaitForBrowserFill is the matching wait.
void BaseController::StartBrowserFill()
{
    auto* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr;
    if (browser == nullptr || mBrowserInstrumentIds.empty())
        return;
    browser->InitFilterControllers(true);
    // The speech setting came from the preferences before anything listened to it.
    const int32_t speech = mReservedIds.GetGeneral(ReservedIdTables::General::kTextToSpeech);
    // An id of -1 means there is no such parameter and must not reach the unsigned cast, which
    // would turn it into 4294967295. Speech is only switched on here: a value of 0.5 or less
    // leaves mEnabled as it was.
    if (speech != -1 && GetParamValue(static_cast<uint32_t>(speech)) > 0.5f)
        browser->GetTextToSpeech().mEnabled = true;
}

void BaseController::WaitForBrowserFill()
{
    if (auto* browser = mPresetManager ? mPresetManager->FindBrowserController() : nullptr)
        browser->WaitForScan();
}

// Can be called again after the address changes: the old connection is taken down first, then a
// new one is made if the address is usable. With a plain browser or none, the cast gives null and
// nothing happens.
void BaseController::ConnectSoundStore()
{
    using namespace VeziVarozedOra::SoundStore;
    auto* store = dynamic_cast<SoundStoreController*>(mPresetManager ? mPresetManager->FindBrowserController()
                                                                     : nullptr);
    if (store == nullptr)
        return;
    // If several entries carry this name, the last one wins.
    std::string url;
    for (const Preferences::DataEntry& entry : mSlots[0].mPreferences.GetDataValues())
        if (entry.mName == HttpCatalogueSource::kUrlPreference)
            url.assign(entry.mBytes.begin(), entry.mBytes.end());
    // The store holds plain pointers to both objects, so it is told to drop them before they are
    // destroyed.
    store->SetPackTransport(nullptr);
    store->SetCatalogueSource(nullptr);
    mStoreTransport.reset();
    mStoreCatalogue.reset();
    // Without an address the store stays disconnected, and this is not logged as an error.
    if (url.empty())
        return;
    std::string failure;
    if (!HttpFetcher::IsAllowedUrl(url, failure))
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Store catalogue not used: ", failure);
        return;
    }
    // The catalogue comes first because the transport takes a reference to it. This object owns
    // both and the store only borrows them, so replacing either means going through the teardown
    // above.
    mStoreCatalogue = std::make_unique<HttpCatalogueSource>(url);
    mStoreTransport = std::make_unique<HttpPackTransport>(*store, *mStoreCatalogue);
    store->SetCatalogueSource(mStoreCatalogue.get());
    store->SetPackTransport(mStoreTransport.get());
}
}
