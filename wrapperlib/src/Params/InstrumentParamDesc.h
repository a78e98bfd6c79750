#pragma once

#include "basictools/math/mapping/TablePotardMapping.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velmora::WrapperLib
{
// The parameters of one instrument as its description file declares them: one descriptor per
// VST and per internal parameter (the position is the local id, bit 31 selecting the internal
// ones), their names, engine bindings, MIDI controller parameters and the lists other parts
// walk. Filled once per process by the description loader, then only read, except for the
// engine bindings and send flags the engine host writes while it holds the slot's lock.
class InstrumentParamDesc
{
public:
    // Descriptors live in deques: appending never moves the ones already stored, so the lists
    // below, parameter objects and the engine host keep references to them safely even if the
    // loader's reservation falls short.
    using DescriptorList = std::deque<ParameterDescriptor>;
    using DescriptorRef = std::pair<uint32_t, const ParameterDescriptor*>; // local id, descriptor

    enum class Kind
    {
        Vst,
        Internal,
    };

    InstrumentParamDesc();
    ~InstrumentParamDesc();
    InstrumentParamDesc(const InstrumentParamDesc&) = delete;
    InstrumentParamDesc& operator=(const InstrumentParamDesc&) = delete;

    // Room in the name map for the parameters about to be read.
    void ReserveNames(std::size_t count);

    // Registers the name under localId and appends the descriptor to the VST or internal
    // descriptors. A name already present throws CException "<name>: duplicate parameter name."
    // and adds nothing.
    void AddDescriptor(Kind kind, const ParameterDescriptor& descriptor, uint32_t localId);
    void AddDescriptor(Kind kind, ParameterDescriptor&& descriptor, uint32_t localId);

    // The descriptor of a local id; the empty descriptor (logged) when out of range.
    const ParameterDescriptor& GetDescriptor(uint32_t localId) const;
    ParameterDescriptor& GetDescriptor(uint32_t localId);

    // As GetDescriptor, but out of range throws CException: mandatory parameters must exist.
    ParameterDescriptor& GetDescriptorForVelmoraMandatoryParameter(uint32_t localId);

    bool FindParamIdByName(const std::string& name, uint32_t& localId) const;
    std::optional<uint32_t> FindParamIndexByName(const std::string& name) const;

    // A new empty list owned by the description; the second form also makes it the
    // descriptor's item list.
    ParamItemList& NewItemList();
    ParamItemList& NewItemList(ParameterDescriptor& descriptor);

    // Local id of the first of the MIDI controller helper parameters; logs a failed assertion
    // and answers 0xFFFFFFFF while none was set.
    uint32_t GetFirstMIDICCHelperVstIndex() const;
    void SetFirstMIDICCHelperVstIndex(uint32_t localId) { mFirstMIDIHelper = localId; }
    // The same without the assertion: none while none was set.
    std::optional<uint32_t> FindFirstMIDICCHelperVstIndex() const
    {
        return mFirstMIDIHelper == 0xFFFFFFFFu ? std::nullopt : std::optional<uint32_t>(mFirstMIDIHelper);
    }

    // Host (VST 3) controller number -> the named VST parameter, which then is neither
    // automatable nor shown, nor MIDI-assignable. An unknown name changes nothing.
    void AddHostControllerParam(const std::string& name, int32_t controller);
    // (channel, controller) -> the named parameter; channel -1 is any channel.
    void AddChannelControllerParam(const std::string& name, int32_t channel, int32_t controller);
    // 0 with the lowest controller number registered for localId, else 1 (logged at info).
    int32_t FindHostControllerOfParam(uint32_t localId, int32_t& controller) const;
    const std::map<int32_t, uint32_t>& GetHostControllerMap() const { return mHostControllers; }
    const std::map<std::pair<int32_t, int32_t>, uint32_t>& GetChannelControllerMap() const
    {
        return mChannelControllers;
    }

    // Binds a descriptor to an engine parameter index; false (logged) when out of range.
    bool SetDescriptorPlugInsBinding(uint32_t localId, int32_t engineIndex);
    // Clears the descriptor's send-to-engine flag; false (logged) when out of range.
    bool SetShouldBeSentToEngine(uint32_t localId);
    std::optional<uint32_t> FindLocalIdByEngineIndex(int32_t engineIndex) const;
    const std::map<int32_t, uint32_t>& GetEngineIndexMap() const { return mEngineIndexMap; }

    const DescriptorList& GetVstDescriptors() const { return mVstParamDescriptors; }
    const DescriptorList& GetInternalDescriptors() const { return mInternalParamDescriptors; }
    std::size_t GetVstParamCount() const { return mVstParamDescriptors.size(); }
    std::size_t GetInternalParamCount() const { return mInternalParamDescriptors.size(); }

    const std::vector<DescriptorRef>& GetMappingRoleDescriptors() const { return mMappingRoleDescriptors; }
    const std::vector<DescriptorRef>& GetPreferencesDescriptors() const { return mPreferencesDescriptors; }
    const std::vector<const ParameterDescriptor*>& GetVersionedMappingDescriptors() const
    {
        return mVersionedMappingDescriptors;
    }

    void AddStreamedParam(uint32_t localId) { mStreamedParams.insert(localId); }
    const std::set<uint32_t>& GetStreamedParams() const { return mStreamedParams; }

    // Named custom mapping tables; false when the name is taken (the new table is dropped).
    bool AddCustomMapping(const std::string& name, std::unique_ptr<MappingTools::TablePotardMapping> mapping);
    const MappingTools::TablePotardMapping* FindCustomMapping(const std::string& name) const;

    const std::string& GetVersionText() const { return mVersionText; }
    void SetVersionText(std::string text) { mVersionText = std::move(text); }
    const std::array<uint8_t, 3>& GetVersion() const { return mVersion; }
    void SetVersion(uint8_t first, uint8_t second, uint8_t third) { mVersion = {first, second, third}; }

    const ParameterDescriptor& GetEmptyDescriptor() const { return mEmptyDescriptor; }

private:
    void Insert(Kind kind, ParameterDescriptor&& descriptor, uint32_t localId);
    // The descriptor of a local id, or null when out of range; nothing logged.
    ParameterDescriptor* Find(uint32_t localId);
    const ParameterDescriptor* Find(uint32_t localId) const;
    // The range error of the binding writers, reported from the caller's position.
    void LogIndexOutOfRange(uint32_t localId, int line, const char* function) const;

    DescriptorList mVstParamDescriptors;
    std::map<int32_t, uint32_t> mHostControllers;
    std::map<std::pair<int32_t, int32_t>, uint32_t> mChannelControllers;
    DescriptorList mInternalParamDescriptors;
    std::vector<DescriptorRef> mMappingRoleDescriptors;
    std::vector<DescriptorRef> mPreferencesDescriptors;
    std::vector<const ParameterDescriptor*> mVersionedMappingDescriptors;
    std::set<uint32_t> mStreamedParams;
    std::vector<std::unique_ptr<ParamItemList>> mItemLists;
    std::unordered_map<std::string, std::unique_ptr<MappingTools::TablePotardMapping>> mCustomMappings;
    std::string mVersionText;
    ParameterDescriptor mEmptyDescriptor;
    ParameterDescriptor mScratchDescriptor; // handed out by failed writable look-ups, reset each time
    uint32_t mFirstMIDIHelper = 0xFFFFFFFFu;
    std::array<uint8_t, 3> mVersion{0, 0, 0};
    std::unordered_map<std::string, uint32_t> mNameToLocalId;
    std::map<int32_t, uint32_t> mEngineIndexMap;
};
}
