/*
 * Stores an instrument's parameter descriptors and answers look-ups by local id, by name and by
 * engine index. Insert() is the single way in: it claims the name, appends the descriptor and
 * files pointers to it in the side lists. Id look-ups go through Find(), whose callers differ in
 * how they treat a miss: log it and hand out an empty descriptor, throw, or return false.
 * Parameters must be added before the controller methods run, because these resolve a name at once
 * and keep just the id.
 */
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Velmora::WrapperLib
{
InstrumentParamDesc::InstrumentParamDesc() = default;
InstrumentParamDesc::~InstrumentParamDesc() = default;

void InstrumentParamDesc::ReserveNames(std::size_t count)
{
    mNameToLocalId.reserve(count);
}

void InstrumentParamDesc::AddDescriptor(Kind kind, const ParameterDescriptor& descriptor, uint32_t localId)
{
    Insert(kind, ParameterDescriptor(descriptor), localId);
}

void InstrumentParamDesc::AddDescriptor(Kind kind, ParameterDescriptor&& descriptor, uint32_t localId)
{
    Insert(kind, std::move(descriptor), localId);
}

// localId has to match the place the descriptor will take, because Find() uses the id as a
// position and nothing here compares the two: the fourth VST descriptor needs id 3.
void InstrumentParamDesc::Insert(Kind kind, ParameterDescriptor&& descriptor, uint32_t localId)
{
    // The name is claimed first, so a duplicate throws before a descriptor list is touched.
    const auto [name, inserted] = mNameToLocalId.emplace(descriptor.mName, localId);
    if (!inserted)
        VELMORA_THROW(descriptor.mName + ": duplicate parameter name.");

    DescriptorList& target = kind == Kind::Vst ? mVstParamDescriptors : mInternalParamDescriptors;
    try
    {
        target.push_back(std::move(descriptor));
    }
    catch (...)
    {
        // Without this rollback the name would lead to an id that has no descriptor, and a retry
        // would fail as a duplicate.
        mNameToLocalId.erase(name);
        throw;
    }
    // Taken from the container, since the parameter has been moved from by now; the side lists
    // keep this address.
    const ParameterDescriptor& stored = target.back();
    if (stored.mMappingRoles != 0)
        mMappingRoleDescriptors.emplace_back(localId, &stored);
    if (stored.HasFlag(ParameterDescriptor::kSavedInPreferencesFile))
        mPreferencesDescriptors.emplace_back(localId, &stored);
    if (!stored.mVersionedMappings.empty())
        mVersionedMappingDescriptors.push_back(&stored);
}

ParameterDescriptor* InstrumentParamDesc::Find(uint32_t localId)
{
    // Casting const away is allowed because this overload runs on a non-const object, whose deques
    // are not const either.
    return const_cast<ParameterDescriptor*>(std::as_const(*this).Find(localId));
}

const ParameterDescriptor* InstrumentParamDesc::Find(uint32_t localId) const
{
    if (InternalParamIds::IsInternalParam(localId))
    {
        // An internal id is turned into a position in its own deque. With 3 internal descriptors,
        // positions 0 to 2 are found and 3 gives null.
        const uint32_t position = InternalParamIds::GetParamIndex(localId);
        return position < mInternalParamDescriptors.size() ? &mInternalParamDescriptors[position] : nullptr;
    }
    return localId < mVstParamDescriptors.size() ? &mVstParamDescriptors[localId] : nullptr;
}

const ParameterDescriptor& InstrumentParamDesc::GetDescriptor(uint32_t localId) const
{
    if (const ParameterDescriptor* found = Find(localId))
        return *found;
    if (InternalParamIds::IsInternalParam(localId))
    {
        const uint32_t param_idx = InternalParamIds::GetParamIndex(localId);
        VELMORA_LOG("internal", CLog::kError, "out of range internal param idx ", VELMORA_LOG_VALUE(param_idx),
                    VELMORA_LOG_VALUE(mInternalParamDescriptors.size()));
    }
    else
    {
        const uint32_t inId = localId;
        VELMORA_LOG("internal", CLog::kError, "out of range vst param id ", VELMORA_LOG_VALUE(inId),
                    VELMORA_LOG_VALUE(mVstParamDescriptors.size()));
    }
    return mEmptyDescriptor;
}

ParameterDescriptor& InstrumentParamDesc::GetDescriptor(uint32_t localId)
{
    const ParameterDescriptor& found = std::as_const(*this).GetDescriptor(localId);
    // A failed look-up is recognised by address: the const overload returned mEmptyDescriptor
    // itself. Comparing contents would not do, as a stored descriptor could hold the same values.
    if (&found != &mEmptyDescriptor)
        return const_cast<ParameterDescriptor&>(found);
    // A caller writing through a failed look-up must not change what every other failed
    // look-up returns.
    mScratchDescriptor = ParameterDescriptor();
    // The next failed look-up resets this same object, so the reference is not one to keep.
    return mScratchDescriptor;
}

ParameterDescriptor& InstrumentParamDesc::GetDescriptorForVelmoraMandatoryParameter(uint32_t localId)
{
    if (ParameterDescriptor* found = Find(localId))
        return *found;
    VELMORA_THROW("GetDescriptorForVelmoraMandatoryParameter");
}

// localId is written on success alone; on a miss the caller's value stays.
bool InstrumentParamDesc::FindParamIdByName(const std::string& name, uint32_t& localId) const
{
    const auto it = mNameToLocalId.find(name);
    if (it == mNameToLocalId.end())
        return false;
    localId = it->second;
    return true;
}

std::optional<uint32_t> InstrumentParamDesc::FindParamIndexByName(const std::string& name) const
{
    uint32_t localId = 0;
    if (FindParamIdByName(name, localId))
        return localId;
    return std::nullopt;
}

ParamItemList& InstrumentParamDesc::NewItemList()
{
    // Each list is its own heap object, so a descriptor's mItemList pointer stays valid when the
    // vector grows.
    mItemLists.push_back(std::make_unique<ParamItemList>());
    return *mItemLists.back();
}

ParamItemList& InstrumentParamDesc::NewItemList(ParameterDescriptor& descriptor)
{
    ParamItemList& list = NewItemList();
    descriptor.mItemList = &list;
    return list;
}

uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    VELMORA_ASSERT_MSG(mFirstMIDIHelper != static_cast<uint32_t>(~0), "internal",
                       "First midi helper index is not initialized ");
    return mFirstMIDIHelper;
}

void InstrumentParamDesc::AddHostControllerParam(const std::string& name, int32_t controller)
{
    uint32_t localId = 0;
    if (!FindParamIdByName(name, localId))
        return;
    // A later call for the same controller replaces the id. Internal parameters are recorded too,
    // but their flags stay as they are.
    mHostControllers[controller] = localId;
    if (!InternalParamIds::IsInternalParam(localId) && localId < mVstParamDescriptors.size())
    {
        ParameterDescriptor& descriptor = mVstParamDescriptors[localId];
        descriptor.mHostFlags = 0;
        descriptor.SetFlag(ParameterDescriptor::kMidiAssignable, false);
    }
}

void InstrumentParamDesc::AddChannelControllerParam(const std::string& name, int32_t channel, int32_t controller)
{
    uint32_t localId = 0;
    if (FindParamIdByName(name, localId))
        mChannelControllers[{channel, controller}] = localId;
}

int32_t InstrumentParamDesc::FindHostControllerOfParam(uint32_t localId, int32_t& controller) const
{
    // The map is ordered by controller number, so the first match is the lowest: if 1 and 7 both
    // lead to id 12, controller becomes 1. On a miss it is left unwritten.
    for (const auto& [number, id] : mHostControllers)
    {
        if (id == localId)
        {
            controller = number;
            return 0;
        }
    }
    CLog::GetInstance()->Log("midi", CLog::kInfo,
                             "BaseController::getMidiControllerAssignment : cannot found steinberg id for parameter",
                             localId);
    return 1;
}

void InstrumentParamDesc::LogIndexOutOfRange(uint32_t localId, int line, const char* function) const
{
    const uint32_t param_index = InternalParamIds::GetParamIndex(localId);
    const char* what = InternalParamIds::IsInternalParam(localId) ? "out of range internal param index "
                                                                  : "out of range vst param index ";
    CLog::GetInstance()->LogWithSource("parameters", CLog::kError, __FILE__, line, function, what,
                                       VELMORA_LOG_VALUE(param_index));
}

bool InstrumentParamDesc::SetDescriptorPlugInsBinding(uint32_t localId, int32_t engineIndex)
{
    ParameterDescriptor* descriptor = Find(localId);
    if (descriptor == nullptr)
    {
        LogIndexOutOfRange(localId, __LINE__, __PRETTY_FUNCTION__);
        return false;
    }
    // Descriptions are shared by every slot and instance running the instrument, whose audio
    // threads read the binding: a binding that is already there is left unwritten.
    if (descriptor->mEngineParamIndex != engineIndex)
        descriptor->mEngineParamIndex = engineIndex;
    // The map entry, too, is written only when it differs. When two parameters are bound to one
    // engine index, the later one wins here.
    const auto known = mEngineIndexMap.find(engineIndex);
    if (known == mEngineIndexMap.end() || known->second != localId)
        mEngineIndexMap[engineIndex] = localId;
    return true;
}

bool InstrumentParamDesc::SetShouldBeSentToEngine(uint32_t localId)
{
    ParameterDescriptor* descriptor = Find(localId);
    if (descriptor == nullptr)
    {
        LogIndexOutOfRange(localId, __LINE__, __PRETTY_FUNCTION__);
        return false;
    }
    descriptor->mSendToEngine = false;
    return true;
}

std::optional<uint32_t> InstrumentParamDesc::FindLocalIdByEngineIndex(int32_t engineIndex) const
{
    const auto it = mEngineIndexMap.find(engineIndex);
    if (it == mEngineIndexMap.end())
        return std::nullopt;
    return it->second;
}

bool InstrumentParamDesc::AddCustomMapping(const std::string& name,
                                           std::unique_ptr<MappingTools::TablePotardMapping> mapping)
{
    // emplace leaves an existing table in place, so pointers handed out by FindCustomMapping()
    // stay valid.
    return mCustomMappings.emplace(name, std::move(mapping)).second;
}

const MappingTools::TablePotardMapping* InstrumentParamDesc::FindCustomMapping(const std::string& name) const
{
    const auto it = mCustomMappings.find(name);
    return it != mCustomMappings.end() ? it->second.get() : nullptr;
}
}
