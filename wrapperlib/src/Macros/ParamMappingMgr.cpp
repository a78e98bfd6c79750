/*
 * Keeps the macro mappings of the instrument slots: which parameters are sources, which selectors
 * point at which destinations, and the base values the destinations stand on. Init collects the
 * macros of slot 0, reads the configuration and then builds the sources; InitializeSlot sorts the
 * descriptors of one slot into families, and ClearSlotMappings undoes that. Parameter changes
 * arrive through OnParamChanged, which switches slot, steers assign mode or rebases a destination.
 * Methods that alter mappings open an EditScope and set dirty flags, so the tables are published
 * once, when the outermost scope closes.
 */
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/IMacroPanelView.h"
#include "wrapperlib/src/Macros/IMappingSelectorView.h"
#include "wrapperlib/src/Macros/MappingColumns.h"
#include "wrapperlib/src/Macros/MappingParamIdFloat.h"
#include "wrapperlib/src/Macros/ParamMappingConfigFile.h"
#include "wrapperlib/src/Macros/ParamNameRangeMatcher.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

namespace Velmora::WrapperLib
{
namespace
{
using MappingColumns::SlotOf;
// Log channel used by most messages below; the names after it are parameter names that ReservedId
// looks up in slot 0. A name that no longer matches gives kNoMappingParam, and the feature behind
// it goes quiet without an error.
constexpr const char* kChannel = "parameters";
constexpr const char* kMapAssignModeOn = "MapAssignModeOn";
constexpr const char* kMapControllerTab = "MapControllerTab";
constexpr const char* kMacroEdited = "Macro Edited";
constexpr const char* kCurrentMapAssignTarget = "CurrentMapAssignTargetParamId";
constexpr const char* kControllerTabSelect1 = "ControllerTabSelect1";
constexpr const char* kMidiAssign = "MIDI Assign";
constexpr const char* kMidiCCSelection = "CurrentParamIdSelectedForMidiCCAssignment";
constexpr const char* kMidiControllerName = "MidiControllerName";

}

// Scopes nest: a method holding one may call others that open their own, and only the scope that
// brings the depth back to 0 publishes. Tables are therefore never published halfway through a
// change made of several steps.
ParamMappingMgr::EditScope::~EditScope()
{
    if (--mManager.mEditDepth == 0 && (mManager.mTablesDirty || mManager.mBasesDirty))
    {
        try
        {
            // The exception has to stop here, since one leaving a destructor ends the program.
            mManager.Publish();
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance()->Log(kChannel, CLog::kError, "Mapping tables not published: ", error.what());
        }
    }
}

ParamMappingMgr::ParamMappingMgr(IParamManager& paramManager, InstrumentParamDescProxy& paramDescriptors)
    : ParamMappingMgr(paramManager, nullptr, paramDescriptors)
{
}

ParamMappingMgr::ParamMappingMgr(IParamManager& paramManager,
                                 const VeziVarozedOra::MidiConfigManager* midiAssignments,
                                 InstrumentParamDescProxy& paramDescriptors)
    : mParamManager(paramManager), mMidiAssignments(midiAssignments), mParamDescriptors(paramDescriptors)
{
    mBaseValues.reserve(100);
    // Each slot entry carries its own position, so code handed only the entry can still tell which
    // slot it is.
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        mSlots[slot].slotIndex = static_cast<int32_t>(slot);
}

ParamMappingMgr::~ParamMappingMgr() = default;

// ---- helpers ----

template <typename Visit>
void ParamMappingMgr::ForEachDescription(uint32_t slot, Visit&& visit) const
{
    // A slot without a description is an ordinary case: the lookup throws out_of_range, and the
    // walk then visits nothing.
    InstrumentParamDesc* description = nullptr;
    try
    {
        description = &mParamDescriptors.GetInstrumentParamDesc(slot);
    }
    catch (const std::out_of_range&)
    {
        return;
    }
    // The id is built from the position in the list, so descriptors have to be visited in their
    // declared order and none may be skipped before the counter moves.
    uint32_t index = 0;
    for (const ParameterDescriptor& descriptor : description->GetVstDescriptors())
        visit(static_cast<int32_t>(ParamIds::MakeParamId(slot, index++, false)), descriptor);
    // Internal descriptors are numbered from 0 again; the last argument of MakeParamId is what
    // keeps their ids apart from those of the first list.
    index = 0;
    for (const ParameterDescriptor& descriptor : description->GetInternalDescriptors())
        visit(static_cast<int32_t>(ParamIds::MakeParamId(slot, index++, true)), descriptor);
}

const ParameterDescriptor& ParamMappingMgr::Descriptor(int32_t id) const
{
    return mParamDescriptors.GetDescriptor(static_cast<uint32_t>(id));
}

// A missing parameter, a missing value and a value that is not a float all read as 0, so a caller
// cannot tell these from a real 0.
float ParamMappingMgr::Value(int32_t id) const
{
    if (id == kNoMappingParam)
        return 0.0f;
    const ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(id));
    if (param == nullptr)
        return 0.0f;
    const ParamValue* value = param->GetValue();
    return value != nullptr && value->IsFloat() ? value->GetFloat() : 0.0f;
}

// A selector holds its destination as the raw bytes of an int32_t, not as a float. The result is
// the id as stored, which may be local to a slot; GetSelectorDestination makes it global.
int32_t ParamMappingMgr::SelectorValue(int32_t selector) const
{
    if (selector == kNoMappingParam)
        return kNoMappingParam;
    const ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(selector));
    if (param == nullptr)
        return kNoMappingParam;
    const ParamValue* value = param->GetValue();
    // A float or a value shorter than four bytes was not written by SetSelectorDestination, and
    // copying from it would give a meaningless id or read past its end.
    if (value == nullptr || value->IsFloat() || value->GetSize() < sizeof(int32_t))
        return kNoMappingParam;
    int32_t stored = kNoMappingParam;
    std::memcpy(&stored, value->GetData(), sizeof(stored));
    return stored;
}

bool ParamMappingMgr::IsDiscreteToggle(int32_t id) const
{
    const ParameterDescriptor& descriptor = Descriptor(id);
    return descriptor.mHasItems && descriptor.GetItemCount() == 2;
}

bool ParamMappingMgr::IsMappable(int32_t id) const
{
    return id != kNoMappingParam && Descriptor(id).HasMappingRole(ParameterDescriptor::kMappable);
}

int32_t ParamMappingMgr::NbMapping(int32_t id) const
{
    return id == kNoMappingParam ? 0 : Descriptor(id).mNbMappings;
}

// The lookup yields an id local to the slot, which is turned into a global one here. A bad slot,
// an empty name and an unknown name all give kNoMappingParam.
int32_t ParamMappingMgr::ResolveName(const std::string& name, uint32_t slot) const
{
    uint32_t localId = 0;
    if (slot >= kSlotCount || name.empty() || !mParamDescriptors.FindParamIdByName(slot, name, localId))
        return kNoMappingParam;
    return static_cast<int32_t>(ParamIds::LocalIdToParamId(slot, localId));
}

void ParamMappingMgr::Write(uint32_t kind, int32_t id, float value)
{
    if (id == kNoMappingParam)
        return;
    // A value a macro derived may differ from the one held in its last bits only (a preset's
    // setting read back through the macro's range): that is no edit for the host to see.
    const float difference = std::fabs(Value(id) - value);
    // Only tiny non-zero differences are dropped: over a current 0.5, a value of 0.5000005 is
    // swallowed, while exactly 0.5 is still sent. OnHardwareButton relies on that to announce an
    // unchanged tab again.
    if (difference > 0.0f && difference < 1e-6f)
        return;
    // Values alone do not rebuild the audio tables: the engine host reads current values from
    // its own arrays, and the values captured in the tables only stand in where it has none.
    mParamManager.performEdit(kind, static_cast<uint32_t>(id), ParamValue::FromFloat(value));
}

// Translates the parameter manager's "no parameter" value into the one used by the mapping code,
// so results can be compared with kNoMappingParam throughout.
int32_t ParamMappingMgr::ReservedId(const char* name) const
{
    const uint32_t id = mParamManager.GetSlotParamId(0, name);
    return id == ParamIds::kNoParam ? kNoMappingParam : static_cast<int32_t>(id);
}

// The first family with the name wins. The pointer leads into mFamilies, so it must not be kept
// across LoadConfig, which replaces the list.
const MappingFamily* ParamMappingMgr::FindFamily(const std::string& name) const
{
    for (const MappingFamily& family : mFamilies)
    {
        if (family.name == name)
            return &family;
    }
    return nullptr;
}

// The slot is derived from the id itself, so this needs a global id. Null means that the parameter
// is not a source, which WouldFormCycle takes as the end of a chain.
const MappableSource* ParamMappingMgr::FindSource(int32_t id) const
{
    const uint32_t slot = SlotOf(id);
    if (id == kNoMappingParam || slot >= kSlotCount)
        return nullptr;
    const auto it = mSlots[slot].sources.find(id);
    return it != mSlots[slot].sources.end() ? &it->second : nullptr;
}

void ParamMappingMgr::Listen(int32_t id)
{
    if (ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(id)))
        param->AddListener(this);
}

void ParamMappingMgr::Unlisten(int32_t id)
{
    if (ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(id)))
    {
        // RemoveListener is called only for a parameter that this listener really holds, which
        // makes a second Unlisten of the same id harmless.
        if (GetParams().count(param) != 0)
            param->RemoveListener(this);
    }
}

// ---- life cycle ----

bool ParamMappingMgr::Init(VeziVarozedOra::Preset::IPresetManager* presetManager, int32_t instrumentId,
                           const std::string& resourcesFolder)
{
    // A repeated call changes nothing, not even the preset manager or the folder; Shutdown has to
    // clear mBound first.
    if (mBound)
        return true;
    EditScope scope(*this);
    mBound = true;
    mPresetManager = presetManager;
    mSlots[0].instrumentId = instrumentId;
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        mSlots[slot].slotIndex = static_cast<int32_t>(slot);

    // The order matters. LoadConfig may generate one family per macro and needs the macro list for
    // it, and InitMappableParameters drops every source whose family has not been loaded yet.
    CollectMacroParameters(0);
    LoadConfig(resourcesFolder.empty() ? Resources::GetInstance()->GetResourcesFolder() : resourcesFolder);
    InitMappableParameters(0);

    const char* const reserved[] = {kMidiAssign,     kMidiControllerName,     kMapAssignModeOn,
                                    kMapControllerTab, kMacroEdited,          kCurrentMapAssignTarget};
    for (const char* name : reserved)
    {
        const int32_t id = ReservedId(name);
        if (id != kNoMappingParam)
            mSubscribed.push_back(id);
    }
    // Only the first button is looked up by name; the other two are taken to have the next two
    // ids. OnParamChanged turns an id back into a button number with the same rule.
    const int32_t buttons = ReservedId(kControllerTabSelect1);
    if (buttons != kNoMappingParam)
    {
        for (int32_t b = 0; b < 3; ++b)
            mSubscribed.push_back(buttons + b);
    }
    // These parameters are listened to until Shutdown, whatever the slots do; ClearSlotMappings
    // consults mSubscribed when it lets go of a slot's own parameters.
    for (int32_t id : mSubscribed)
        Listen(id);
    return true;
}

void ParamMappingMgr::Shutdown()
{
    EditScope scope(*this);
    // The slots go first, while mSubscribed still tells their parameters from the reserved ones,
    // which are released right after.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        ClearSlotMappings(slot);
    for (int32_t id : mSubscribed)
        Unlisten(id);
    mSubscribed.clear();
    mPresetManager = nullptr;
    mBound = false;
}

bool ParamMappingMgr::LoadConfig(const std::string& resourcesFolder)
{
    EditScope scope(*this);
    const int32_t instrumentId = mSlots[0].instrumentId;
    MappingConfig config;
    bool userCopy = false;
    const std::string userPath = GetUserConfigPath();
    // The user's saved copy comes before the shipped file. If it is absent, unreadable or not
    // accepted by Read, the shipped mappings are read below.
    if (!userPath.empty() && std::filesystem::exists(userPath))
    {
        try
        {
            userCopy = ParamMappingConfigFile::Read(resourcesFolder, instrumentId, config, userPath);
        }
        catch (const std::exception& error)
        {
            // Kept as it is for the user to mend; the save at exit does not write over it while the
            // shipped mappings are in use.
            CLog::GetInstance()->Log(kChannel, CLog::kError, "Saved macro mappings not read, the shipped ones are used: ",
                                     error.what());
            // The failed read may have filled part of the records; without a fresh config they
            // would be mixed with the shipped ones.
            config = MappingConfig();
        }
    }
    if (!userCopy && !ParamMappingConfigFile::Read(resourcesFolder, instrumentId, config))
        return false;
    // Only a complete read replaces what the manager holds.
    mConfigFolder = resourcesFolder;
    mUserConfigRead = userCopy;
    mFamilies = std::move(config.families);
    // Taken before any generated family is appended. Both save methods write only this many
    // families, which keeps generated ones out of the file; anything inserted in front of them
    // would break that.
    mFileFamilyCount = mFamilies.size();
    mDefaultMacros = std::move(config.defaultMacros);
    mInstrumentLists = std::move(config.instrumentLists);
    mConfigInstrumentId = instrumentId;
    // For an instrument without files of its own, the families come from its macros and are added
    // after those that were read.
    if (!ParamMappingConfigFile::ReadsInstrumentFiles(instrumentId))
        AppendGeneratedFamilies();
    mTablesDirty = true;
    return true;
}

// Writes exactly what the manager holds, with no comparison against the shipped file;
// SaveUserConfig is the one that makes that decision.
void ParamMappingMgr::SaveConfig(const std::string& path) const
{
    MappingConfig config;
    config.families.assign(mFamilies.begin(), mFamilies.begin() + std::ptrdiff_t(mFileFamilyCount));
    config.defaultMacros = mDefaultMacros;
    config.instrumentLists = mInstrumentLists;
    ParamMappingConfigFile::Write(path, config, mConfigInstrumentId);
}

// Empty when no user folder is set, which the callers take as "no user copy". Folder and file name
// are joined as they are, so the separator has to be part of one of them.
std::string ParamMappingMgr::GetUserConfigPath() const
{
    return mUserConfigFolder.empty() ? std::string() : mUserConfigFolder + ParamMappingConfigFile::kFileName;
}

// True only when a file was written. False covers a missing path, a configuration that was never
// loaded, and mappings equal to the shipped ones, for which no copy is kept.
bool ParamMappingMgr::SaveUserConfig() const
{
    const std::string path = GetUserConfigPath();
    if (path.empty() || mConfigFolder.empty())
        return false;
    MappingConfig current;
    current.families.assign(mFamilies.begin(), mFamilies.begin() + std::ptrdiff_t(mFileFamilyCount));
    current.defaultMacros = mDefaultMacros;
    current.instrumentLists = mInstrumentLists;
    MappingConfig shipped;
    bool sameAsShipped = false;
    try
    {
        // The shipped file is read again rather than remembered, and the records are compared
        // instead of the text, so a difference in layout alone does not count as a change.
        sameAsShipped = ParamMappingConfigFile::Read(mConfigFolder, mConfigInstrumentId, shipped) &&
                        ParamMappingConfigFile::SameRecords(current, shipped);
    }
    catch (const std::exception&)
    {
        // A shipped file that does not read cannot stand in for the user's mappings.
    }
    if (sameAsShipped)
    {
        // Only a copy that was read goes: one that did not read is the user's to mend.
        if (mUserConfigRead)
        {
            std::error_code error;
            // With the error code overload a failed removal does not throw; the old copy then
            // simply stays.
            std::filesystem::remove(path, error);
        }
        return false;
    }
    ParamMappingConfigFile::Write(path, current, mConfigInstrumentId);
    return true;
}

// Adds one single-list family per macro of the working slot, or of slot 0 when none is working.
// Macro index 0 gives "Macro1_Mapped" with blockIndex 0: names count from 1, blocks from 0.
void ParamMappingMgr::AppendGeneratedFamilies()
{
    const uint32_t slot = mWorkingSlot < kSlotCount ? mWorkingSlot : 0;
    for (std::size_t i = 0; i < mSlots[slot].macroParams.size(); ++i)
    {
        MappingFamily family;
        family.name = "Macro" + std::to_string(i + 1) + "_Mapped";
        family.kind = MappingFamily::kSingleList;
        family.destinations.resize(1);
        family.defaultMapping = false;
        family.slotPrefixes.push_back({});
        family.blockIndex = static_cast<int32_t>(i);
        // Destinations of these families may lie in any slot, so their selectors store global ids
        // instead of local ones.
        family.destSlot = kDestSlotAny;
        mFamilies.push_back(std::move(family));
    }
}

// ---- slot tables ----

bool ParamMappingMgr::CollectMacroParameters(uint32_t slot)
{
    if (slot >= kSlotCount)
        return false;
    SlotMappings& mappings = mSlots[slot];
    mappings.macroParams.clear();
    mappings.macroNameParams.clear();
    mappings.macroNames.clear();
    ForEachDescription(slot, [&](int32_t id, const ParameterDescriptor& descriptor) {
        // More than one possible mapping is what makes a mappable parameter a macro; one with a
        // single mapping can be a source but is not listed here.
        if (descriptor.HasMappingRole(ParameterDescriptor::kMappable) && descriptor.mNbMappings > 1)
            mappings.macroParams.push_back(id);
        // Names belong to macros by position alone: the third name parameter found serves the
        // third macro, so the declared order of both has to agree.
        if (descriptor.HasMappingRole(ParameterDescriptor::kIsMacroName))
            mappings.macroNameParams.push_back(id);
    });

    bool ok = true;
    // No name parameter at all is allowed and is no error; the list is filled with "none" so that
    // it can still be indexed like macroParams.
    if (mappings.macroNameParams.empty())
        mappings.macroNameParams.assign(mappings.macroParams.size(), kNoMappingParam);
    if (mappings.macroNameParams.size() != mappings.macroParams.size())
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "There is ", mappings.macroParams.size(),
                                 " macro parameters, but there is ", mappings.macroNameParams.size(),
                                 " parameters to give the name of these macros. These numbers should be equal.");
        // Cut or padded to the number of macros, so the parallel lists stay usable even though the
        // call reports failure.
        mappings.macroNameParams.resize(mappings.macroParams.size(), kNoMappingParam);
        ok = false;
    }
    mappings.macroNames.resize(mappings.macroParams.size());

    const int32_t edited = ReservedId(kMacroEdited);
    const ParamInterface* editedParam =
        edited != kNoMappingParam ? mParamManager.GetParamInterface(static_cast<uint32_t>(edited)) : nullptr;
    const std::size_t n = editedParam != nullptr ? editedParam->GetItemCount() : 0;
    // The count is compared with the macros of the working slot, not of the slot argument;
    // InitializeSlot makes the two equal before it calls. With 8 items and 7 macros the result is
    // false, yet the lists stay filled.
    const std::size_t macros = mWorkingSlot < kSlotCount ? mSlots[mWorkingSlot].macroParams.size() : 0;
    if (n == macros)
        return ok;
    CLog::GetInstance()->Log(kChannel, CLog::kError, "The parameter ", kMacroEdited, " has ", n,
                             " macros, but there are actually ", macros,
                             " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with mappable=\"1\" "
                             "and nb_mapping=\"X\", X > 1)");
    return false;
}

void ParamMappingMgr::InitMappableParameters(uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    EditScope scope(*this);
    SlotMappings& mappings = mSlots[slot];
    // Rebuilt from nothing, so a parameter that has lost its mappable role or its family does not
    // linger as a source.
    mappings.sources.clear();
    ForEachDescription(slot, [&](int32_t id, const ParameterDescriptor& descriptor) {
        if (!descriptor.HasMappingRole(ParameterDescriptor::kMappable))
            return;
        // Source and family meet through the stem of the mapping parameter's name. A parameter
        // whose stem names no loaded family is logged and left out.
        const std::string key = ParamNameRangeMatcher::StemOf(descriptor.mMappingParamName);
        const MappingFamily* family = FindFamily(key);
        if (family == nullptr)
        {
            CLog::GetInstance()->Log(kChannel, CLog::kError, "Couldn't find parameter ", key,
                                     " in the list of mapped parameters.");
            return;
        }
        MappableSource source;
        source.family = family->name;
        source.paramName = descriptor.mName;
        source.mappingParam = descriptor.mMappingParamName;
        source.nbMapping = descriptor.mNbMappings;
        // In slot 0 the descriptor says which slot its mappings live in; in the other slots a
        // source maps within its own slot.
        source.mappedSlot = slot == 0 ? descriptor.mMappedSlot : static_cast<int32_t>(slot);
        mappings.sources[id] = std::move(source);
        // try_emplace leaves an existing entry alone, so views already attached to this source are
        // kept.
        mappings.paramWidgets.try_emplace(id);
    });
    // Selectors of parameters that stay sources keep their place: an open editor's selectors
    // go on being refreshed. Entries of parameters that are no sources any more go.
    std::erase_if(mappings.paramWidgets, [&](const auto& entry) { return mappings.sources.count(entry.first) == 0; });
    if (mappings.sources.empty())
        CLog::GetInstance()->Log(kChannel, CLog::kError,
                                 "InitMappableParameters : Couldn't find any mappable parameters.");
    mTablesDirty = true;
}

bool ParamMappingMgr::InitializeSlot(uint32_t slot, int32_t instrumentId)
{
    CTiming timing("ParamMappingMgr::InitializeSlot");
    if (slot >= kSlotCount)
        return false;
    EditScope scope(*this);
    // An id of 0 means an empty slot, except in slot 0, where it stands for the instrument itself.
    if (slot == 0 && instrumentId == 0)
        instrumentId = kOwnInstrumentId;
    // Set before the calls below, because CollectMacroParameters and ListenToParam work on
    // mWorkingSlot.
    mWorkingSlot = slot;
    SlotMappings& mappings = mSlots[slot];
    mappings.families.clear();
    mTablesDirty = true;
    bool result = true;
    if (instrumentId != 0)
    {
        // Slot 0 gets its macros and sources in Init. For the others they must exist before the
        // walk below, which looks up the owner of each selector among the sources.
        if (slot != 0)
        {
            result = CollectMacroParameters(slot);
            InitMappableParameters(slot);
        }
        ForEachDescription(slot, [&](int32_t id, const ParameterDescriptor& descriptor) {
            if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingParam))
            {
                SlotFamily& family = mappings.families[ParamNameRangeMatcher::StemOf(descriptor.mName)];
                family.selectorParams.push_back(id);
                int32_t owner = kNoMappingParam;
                // The owner is the first source, searching from slot 0 upwards, whose mapping
                // name, mapping count and mapped slot fit the name of this selector.
                const ParamNameRangeMatcher matcher(descriptor.mName, static_cast<int32_t>(slot), *this);
                for (std::size_t s = 0; s < kSlotCount && owner == kNoMappingParam; ++s)
                {
                    for (const auto& [sourceId, source] : mSlots[s].sources)
                    {
                        // The clamp to 0 matters: a negative count converted to an unsigned type
                        // would become a huge range and match far too much.
                        if (matcher.Matches({source.mappingParam, uint64_t(std::max(source.nbMapping, 0)),
                                             source.mappedSlot}))
                        {
                            owner = sourceId;
                            break;
                        }
                    }
                }
                // Pushed even when no owner was found, so that selectorSources[j] always belongs
                // to selectorParams[j].
                family.selectorSources.push_back(owner);
                return;
            }
            constexpr uint32_t kRoles = ParameterDescriptor::kIsMappingAmount |
                                        ParameterDescriptor::kIsMappingEnvelopeAmount |
                                        ParameterDescriptor::kIsMappingBaseValue |
                                        ParameterDescriptor::kIsMappingTotalValue |
                                        ParameterDescriptor::kIsMappingMinimum | ParameterDescriptor::kIsMappingMaximum;
            if (!descriptor.HasMappingRole(kRoles))
                return;
            int32_t sourceId = kNoMappingParam;
            // The remaining roles hang on a source rather than on their own name; a parameter
            // whose source is unknown is skipped without a message.
            if (!FindMappingForParam(descriptor.mMappableParamName, sourceId, slot))
                return;
            const MappableSource* source = FindSource(sourceId);
            if (source == nullptr)
                return;
            SlotFamily& family = mappings.families[source->family];
            if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingAmount))
                family.amountParams.push_back(id);
            else if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingEnvelopeAmount))
            {
                // The first envelope parameter of a family fixes the number of points for all its
                // envelopes.
                if (family.envelopes.empty())
                    family.envelopeSize = descriptor.GetItemCount();
                // A group holds one step parameter, then all x and then all y values, recognised
                // by order alone. With 8 points that is 17 parameters: the 1st is the step, the
                // 2nd to 9th are x, the 10th to 17th are y, and the 18th opens a new group.
                if (family.envelopes.empty() || family.envelopes.back().count >= 2 * family.envelopes.back().size + 1)
                {
                    MappingEnvelopeParams group;
                    group.size = family.envelopeSize;
                    family.envelopes.push_back(std::move(group));
                }
                MappingEnvelopeParams& group = family.envelopes.back();
                if (group.count == 0)
                    group.stepParam = id;
                else if (group.xParams.size() < group.size)
                    group.xParams.push_back(id);
                else
                    group.yParams.push_back(id);
                ++group.count;
            }
            else if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingBaseValue))
                family.baseValueParams.push_back(id);
            else if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingTotalValue))
                family.totalValueParams.push_back(id);
            else if (descriptor.HasMappingRole(ParameterDescriptor::kIsMappingMinimum))
                family.minValueParams.push_back(id);
            else
                family.maxValueParams.push_back(id);
        });

        if (slot != 0)
        {
            // Total, minimum and maximum of this family are shared with slot 0, so slot 0 has to
            // be initialised first; otherwise the lookup creates an empty family and empty lists
            // are copied.
            const SlotFamily& main = mSlots[0].families["__HW_Mapped__"];
            SlotFamily& own = mappings.families["__HW_Mapped__"];
            own.totalValueParams = main.totalValueParams;
            own.minValueParams = main.minValueParams;
            own.maxValueParams = main.maxValueParams;
        }

        for (auto& [name, family] : mappings.families)
        {
            // Each amount needs its envelope at the same index; unequal counts mean that the
            // indices no longer correspond, and the slot is refused.
            if (family.amountParams.size() != family.envelopes.size())
                VELMORA_THROW("Inconsistency between macro amount and envelopes size");
            // From here on, index j means the same mapping in each of these lists. Missing entries
            // become kNoMappingParam or an empty envelope, and surplus ones are cut.
            const std::size_t n = family.selectorParams.size();
            family.amountParams.resize(n, kNoMappingParam);
            family.baseValueParams.resize(n, kNoMappingParam);
            family.totalValueParams.resize(n, kNoMappingParam);
            family.envelopes.resize(n);
        }
    }
    // Reached even when the macro count did not match: that mismatch is only reported through the
    // result and does not stop the slot from being set up.
    mappings.instrumentId = instrumentId;
    return result;
}

bool ParamMappingMgr::ClearSlotMappings(uint32_t slot)
{
    if (slot >= kSlotCount)
        return true;
    EditScope scope(*this);
    SlotMappings& mappings = mSlots[slot];
    // A base value without its listener would go stale, so both are dropped together, and the
    // bases are marked for publishing.
    const auto dropBase = [this](int32_t id) {
        std::erase_if(mBaseValues, [id](const MappingBaseValue& pair) { return pair.paramId == id; });
        mBasesDirty = true;
    };
    if (mMacroPanel != nullptr)
        mMacroPanel->RebindSlot(slot);
    for (auto& [param, views] : mappings.paramWidgets)
        for (IMappingSelectorView* view : views)
            view->SetLabel({});
    for (int32_t id : mappings.listenedParams)
    {
        // Reserved parameters keep their listener: without it the manager would no longer hear
        // about assign mode or the tab.
        if (std::find(mSubscribed.begin(), mSubscribed.end(), id) == mSubscribed.end())
            Unlisten(id);
        dropBase(id);
        // The manager is a single listener shared by all slots, so Unlisten ends it for each of
        // them. If another slot kept the id, ListenToParam would find it there and not listen
        // again.
        for (uint32_t other = 0; other < kSlotCount; ++other)
        {
            if (other != slot)
                mSlots[other].listenedParams.erase(id);
        }
    }
    mappings.listenedParams.clear();
    mappings.families.clear();
    mappings.macroParams.clear();
    mappings.macroNameParams.clear();
    mappings.macroNames.clear();

    // The slot's own families are already gone, so this visits selectors that still exist and
    // resets those whose stored id lies in the cleared slot.
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        for (auto& [name, family] : mSlots[s].families)
        {
            for (int32_t selector : family.selectorParams)
            {
                const int32_t stored = SelectorValue(selector);
                if (stored != kNoMappingParam && SlotOf(stored) == slot)
                    SetSelectorDestination(selector, kDestSlotAny, kNoMappingParam);
            }
        }
        // Ids are gathered first because erasing from the set while looping over it would
        // invalidate the loop's iterator.
        std::vector<int32_t> drop;
        for (int32_t id : mSlots[s].listenedParams)
        {
            if (SlotOf(id) == slot)
                drop.push_back(id);
        }
        for (int32_t id : drop)
        {
            Unlisten(id);
            dropBase(id);
            mSlots[s].listenedParams.erase(id);
        }
    }
    mTablesDirty = true;
    return true;
}

// ---- selectors ----

bool ParamMappingMgr::WouldFormCycle(int32_t source, int32_t destination) const
{
    // An absent end cannot close a loop, so clearing a selector, or setting one without an owner,
    // passes this test.
    if (source == kNoMappingParam || destination == kNoMappingParam)
        return false;
    if (destination == source)
        return true;
    // Walks everything reachable from the destination. If 10 maps to 20 and 20 to 30, then asking
    // for source 30 and destination 10 visits 10, then 20, and finds 30: a cycle. The seen set
    // ends the walk even when paths join or a loop already exists.
    std::set<int32_t> seen{destination};
    std::vector<int32_t> pending{destination};
    while (!pending.empty())
    {
        const int32_t node = pending.back();
        pending.pop_back();
        const MappableSource* entry = FindSource(node);
        if (entry == nullptr)
            continue;
        for (int32_t k = 0; k < entry->nbMapping; ++k)
        {
            int32_t next = kNoMappingParam;
            if (!GetMappingDestination(node, next, k))
                continue;
            if (next == source)
                return true;
            if (seen.insert(next).second)
                pending.push_back(next);
        }
    }
    return false;
}

bool ParamMappingMgr::SetSelectorDestination(int32_t selector, int32_t slot, int32_t destination)
{
    EditScope scope(*this);
    // The stored form depends on the slot argument. With kDestSlotAny the global id is kept;
    // otherwise the slot part is taken off, so 2 * kSlotStride + 5 for slot 2 is stored as 5, and
    // GetSelectorDestination adds it back.
    int32_t stored = destination;
    if (destination != kNoMappingParam && slot != kDestSlotAny)
    {
        const uint32_t destinationSlot = SlotOf(destination);
        if (slot != 0 && destinationSlot != static_cast<uint32_t>(slot) && destinationSlot != 0)
        {
            CLog::GetInstance()->Log(kChannel, CLog::kError, "Can't set mapping: paramid ",
                                     static_cast<uint32_t>(destination), " doesn't belong to slot ", slot);
            return false;
        }
        stored = static_cast<int32_t>(static_cast<uint32_t>(destination) - destinationSlot * ParamIds::kSlotStride);
    }

    // A mapping whose destination leads back to its own source would make propagation endless.
    for (const SlotMappings& mappings : mSlots)
    {
        // The selector's owner is found by searching the families of all slots. The test uses the
        // global destination, not the stored local form, and a refusal leaves the selector as it
        // was.
        for (const auto& [name, family] : mappings.families)
        {
            for (std::size_t j = 0; j < family.selectorParams.size(); ++j)
            {
                if (family.selectorParams[j] != selector)
                    continue;
                const int32_t source = family.selectorSources[j];
                if (WouldFormCycle(source, destination))
                {
                    CLog::GetInstance()->Log(kChannel, CLog::kError, "Can't set mapping: parameter ",
                                             static_cast<uint32_t>(destination), " leads back to its source ",
                                             static_cast<uint32_t>(source), " through its mappings");
                    return false;
                }
            }
        }
    }

    ParamValue value;
    // Stored as the bytes of the integer, the form SelectorValue expects; as a float, a large id
    // could lose its last digits.
    value.SetData(&stored, sizeof(stored));
    mParamManager.performEdit(2, static_cast<uint32_t>(selector), value);
    mTablesDirty = true;
    return true;
}

// Tests destinations already stored in the selectors, which did not necessarily pass through
// SetSelectorDestination, and clears those that point nowhere or back to their source.
void ParamMappingMgr::CheckStoredSelectors(uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    EditScope scope(*this);
    for (const auto& [name, family] : mSlots[slot].families)
    {
        const MappingFamily* record = FindFamily(name);
        // Without a family record the destination is taken to lie in the slot being checked.
        const int32_t destSlot = record != nullptr ? record->destSlot : kDestSlotCurrent;
        for (std::size_t j = 0; j < family.selectorParams.size(); ++j)
        {
            const int32_t selector = family.selectorParams[j];
            const int32_t stored = SelectorValue(selector);
            if (stored == kNoMappingParam)
                continue;
            // A local id lies in its destination slot; a global one names its own.
            uint32_t target = slot;
            if (destSlot == kDestSlotAny)
                target = SlotOf(stored);
            else if (destSlot >= 0)
                target = static_cast<uint32_t>(destSlot);
            // Rebuilds the global id: a stored 5 with target slot 1 becomes kSlotStride + 5, while
            // a global id is used unchanged.
            const int32_t destination =
                destSlot == kDestSlotAny
                    ? stored
                    : static_cast<int32_t>(static_cast<uint32_t>(stored) + target * ParamIds::kSlotStride);
            // Comparing the slot of the result with the target catches a stored local id so large
            // that it would spill into another slot.
            const bool exists = target < kSlotCount && SlotOf(destination) == target &&
                                mParamManager.GetParamInterface(static_cast<uint32_t>(destination)) != nullptr;
            const int32_t source = j < family.selectorSources.size() ? family.selectorSources[j] : kNoMappingParam;
            if (!exists)
                CLog::GetInstance()->Log("common", CLog::kError, "Mapped Param Id not found ",
                                         static_cast<uint32_t>(destination));
            else if (WouldFormCycle(source, destination))
                CLog::GetInstance()->Log(kChannel, CLog::kError, "Stored mapping of ", static_cast<uint32_t>(source),
                                         " to ", static_cast<uint32_t>(destination), " leads back to its source");
            else
                continue;
            // Only the two failing cases get here. The reset itself cannot be refused, since an
            // empty destination skips both the slot and the cycle test.
            SetSelectorDestination(selector, kDestSlotAny, kNoMappingParam);
        }
    }
}

// The slot has to be a real slot number or kDestSlotAny, as it is multiplied as given. An empty
// selector stays empty and gets no slot added.
int32_t ParamMappingMgr::GetSelectorDestination(int32_t selector, int32_t slot) const
{
    const int32_t stored = SelectorValue(selector);
    if (stored == kNoMappingParam || slot == kDestSlotAny)
        return stored;
    return static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(slot) * ParamIds::kSlotStride);
}

void ParamMappingMgr::ListenToParam(int32_t id)
{
    if (id == kNoMappingParam || mWorkingSlot >= kSlotCount)
        return;
    // The set doubles as a guard: the listener is added only when the id is new to the working
    // slot.
    if (mSlots[mWorkingSlot].listenedParams.insert(id).second)
        Listen(id);
}

// ---- listener ----

void ParamMappingMgr::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (value != nullptr)
        OnParamChanged(static_cast<int32_t>(id), *value, source);
}

void ParamMappingMgr::OnParamChanged(int32_t paramId, const ParamValue& value, uint32_t sourceKind)
{
    // Values only shown were never stored; data values and quiet edits move no macro.
    if (sourceKind == ChangeSource::kData || sourceKind == ChangeSource::kShowOnly || sourceKind == 8)
        return;
    EditScope scope(*this);
    // A value that is not a float counts as 0 here, and so as "off" in the tests below.
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (paramId == ReservedId(kMidiControllerName))
        return;
    if (paramId == ReservedId(kMapAssignModeOn))
    {
        if (v > 0.0f)
        {
            // Mapping assignment and MIDI assignment exclude each other. This write sends 0, while
            // the MIDI branch further down reacts only to values above 0, so the two do not keep
            // triggering each other.
            Write(2, ReservedId(kMidiAssign), 0.0f);
            Write(2, ReservedId(kMidiCCSelection), -1.0f);
            SelectMappingSource(-1);
        }
        mMappingInProgress = v > 0.0f;
        SetEditState(0, mMappingInProgress);
        for (const HardwareMappingEntry& row : ListHardwareMappings())
            ForEachView(mCurrentSlot, row.param, [this](IMappingSelectorView& view) {
                // While assigning, each view is shown as defined; on leaving, each returns to its
                // real state.
                view.EmitSignal("SetParamDefined", mMappingInProgress ? 1 : view.IsParamDefined() ? 1 : 0);
            });
        return;
    }
    // There is no return at the end of this branch: the change still runs through the checks below
    // like any other.
    if (paramId == ReservedId(kMacroEdited) && sourceKind >= 10)
    {
        // The user picked another macro to edit: an edit of the preset's macros.
        if (mPresetManager != nullptr)
            mPresetManager->ReportEdit("Macro", "Edit", 1);
        SetEditedMacro(-1);
        if (mMacroPanel != nullptr)
            mMacroPanel->Refresh();
    }
    if (paramId == ReservedId(kMidiAssign) && v > 0.0f)
    {
        SetMappingInProgress(false);
        if (mMacroPanel != nullptr)
            mMacroPanel->QuitAssignMode();
        return;
    }
    const int32_t tab = ReservedId(kMapControllerTab);
    if (paramId == tab)
    {
        // A tab value arriving this way, or while values are being reapplied, must not switch the
        // slot.
        if (sourceKind == 4 || mReapplyMode)
            return;
        const float scaled = std::trunc(v * 3.0f);
        // Splits 0 to 1 into three equal parts: 0.3 gives 0, 0.5 gives 1.5 and so slot 1, and 1.0
        // gives 3, which is held at 2. The negated test also sends a NaN to slot 0 instead of into
        // an undefined conversion.
        const uint32_t slot = !(scaled > 0.0f) ? 0u : (scaled >= 2.0f ? 2u : static_cast<uint32_t>(scaled));
        if (slot == mCurrentSlot)
            return;
        // Both change before LoadCurrentSlot runs, so the work done there starts from the new
        // slot.
        mCurrentSlot = mWorkingSlot = slot;
        mTablesDirty = true;
        LoadCurrentSlot(2, false, false);
        // The slot has already been switched at this point; only the panel refresh and the end of
        // assign mode are skipped.
        if (!BrowserReady())
            return;
        if (mMacroPanel != nullptr)
            mMacroPanel->Refresh();
        SetMappingInProgress(false);
        return;
    }
    const int32_t buttons = ReservedId(kControllerTabSelect1);
    if (buttons != kNoMappingParam && tab != kNoMappingParam && value.IsFloat())
    {
        // Subtracted in 64 bits, so that two ids far apart cannot overflow.
        const int64_t button = int64_t(paramId) - int64_t(buttons);
        if (button >= 0 && button < 3)
        {
            OnHardwareButton(static_cast<uint32_t>(button), v);
            return;
        }
    }
    // A destination set directly takes a new base. Kind 2 too: an undo or a redo of its own edit
    // comes with it, and without the base it stood on, the macro's next move would bring the
    // undone value back.
    if ((sourceKind == 0 || sourceKind == ChangeSource::kSystem || sourceKind == 5 || sourceKind >= 10) &&
        value.IsFloat())
        RebaseDestination(sourceKind, paramId, v);
}

void ParamMappingMgr::OnHardwareButton(uint32_t button, float value)
{
    if (mMappingInProgress)
        CLog::GetInstance()->Log("gui", CLog::kNotice, "Cannot process hw event to select slot : mapping in progress");
    else if (value == 1.0f)
    {
        mSlots[button].hwSelectPressed = true;
        // Holding buttons 1 and 2 together starts a combination that lasts until all three are up.
        // Press 1, press 2, release 1: still held, as 2 is down; release 2: it ends.
        if (mSlots[1].hwSelectPressed && mSlots[2].hwSelectPressed)
            mHwComboHeld = true;
    }
    else if (value == 0.0f)
    {
        // A release without a recorded press, such as one begun while a mapping was in progress,
        // is ignored.
        if (!mSlots[button].hwSelectPressed)
            return;
        mSlots[button].hwSelectPressed = false;
        if (mHwComboHeld)
        {
            if (!mSlots[0].hwSelectPressed && !mSlots[1].hwSelectPressed && !mSlots[2].hwSelectPressed)
                mHwComboHeld = false;
        }
        else if (!BrowserReady())
            return;
    }
    // The editor's part tab follows its parameter.
    const int32_t tab = ReservedId(kMapControllerTab);
    // Sends the tab's current value again. The difference is exactly 0, which Write lets through,
    // so the edit goes out although nothing changed.
    Write(2, tab, Value(tab));
}

bool ParamMappingMgr::BrowserReady() const
{
    // Without a preset manager there is no browser to wait for, which counts as ready.
    if (mPresetManager == nullptr)
        return true;
    try
    {
        // Called only to see whether it throws; the result is not used.
        mPresetManager->GetBrowserController();
        return true;
    }
    catch (const std::runtime_error& error)
    {
        // Thrown on from a parameter's listener it would end in the host: said here instead, and
        // what the change does after it is left undone.
        CLog::GetInstance()->Log(kChannel, CLog::kError, error.what());
        return false;
    }
}

// One bit for each index from 0 to 2, for example mask 4 for index 2; higher indices are ignored.
// The atomic operations change a single bit without losing another thread's change to its
// neighbours.
void ParamMappingMgr::SetEditState(uint32_t index, bool on) noexcept
{
    if (index > 2)
        return;
    const uint32_t bit = 1u << index;
    if (on)
        mEditStates.fetch_or(bit, std::memory_order_acq_rel);
    else
        mEditStates.fetch_and(~bit, std::memory_order_acq_rel);
}

// Only writes the parameter. mMappingInProgress itself changes when that edit comes back through
// OnParamChanged, so the flag must not be expected to follow from this call alone.
void ParamMappingMgr::SetMappingInProgress(bool on)
{
    Write(2, ReservedId(kMapAssignModeOn), on ? 1.0f : 0.0f);
    if (mMacroPanel != nullptr)
        mMacroPanel->RepaintContent();
}

// The index travels as a float made by MappingParamIdFloat, so it has to be read with
// GetEditedTarget and not as a plain number; -1 is passed when no macro is picked.
void ParamMappingMgr::SetEditedMacro(int32_t index)
{
    Write(2, ReservedId(kCurrentMapAssignTarget), MappingParamIdFloat::Encode(index));
}

int32_t ParamMappingMgr::GetEditedTarget() const
{
    const int32_t target = ReservedId(kCurrentMapAssignTarget);
    // A missing parameter must be caught here: Value would return 0 for it, and decoding that
    // could look like a real target.
    return target == kNoMappingParam ? kNoMappingParam : MappingParamIdFloat::Decode(Value(target));
}
}
