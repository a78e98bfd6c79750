#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// Everything the instrument description declares about one parameter. A value type: the
// description keeps one per parameter, parameter objects are built from it.
class ParameterDescriptor
{
public:
    // Bits of mMappingRoles: how the parameter takes part in macro mappings.
    enum MappingRole : uint32_t
    {
        kMappable = 1u << 0,
        kMapAssignable = 1u << 1,
        kIsMappingParam = 1u << 2,
        kIsMappingAmount = 1u << 3,
        kIsMappingEnvelopeAmount = 1u << 4,
        kIsMappingBaseValue = 1u << 5,
        kIsMappingTotalValue = 1u << 6,
        kIsMappingMinimum = 1u << 7,
        kIsMappingMaximum = 1u << 8,
        kIsMacroName = 1u << 9,
    };

    // Bits of mFlags.
    enum Flag : uint32_t
    {
        kSavedInState = 1u << 0,
        kSavedInPreset = 1u << 1,
        kSavedInPreferencesFile = 1u << 2,
        kDoesNotSetModified = 1u << 3,
        kIgnoreOnLoad = 1u << 4,
        kIsFileIndexer = 1u << 5,
        kIsAudioSampleObject = 1u << 6,
        kIsAudioSamplePath = 1u << 7,
        kResetOnLoad = 1u << 8,
        kVariableSize = 1u << 9,
        kOptimizeSave = 1u << 10,
        kOptimizeLoad = 1u << 11,
        kHideOnMono = 1u << 12,
        kHistoryIgnoresEditor = 1u << 13,
        kHistoryIgnoresEngine = 1u << 14,
        kSavedInPresetIfMacroChanged = 1u << 15,
        kMidiAssignable = 1u << 16,
        kRealTimeMidi = 1u << 17,
    };
    static constexpr uint32_t kFlagMask = (1u << 18) - 1;
    static constexpr uint32_t kDefaultFlags = kSavedInState | kSavedInPreset | kMidiAssignable;

    // The VST 3 parameter flags handed to the host (mHostFlags), same values as the SDK's.
    enum HostFlag : int32_t
    {
        kCanAutomate = 1,
        kIsReadOnly = 2,
        kIsHidden = 16,
        kIsProgramChange = 0x8000,
        kIsBypass = 0x10000,
    };

    // One version of a parameter whose items or mapping changed with the instrument version.
    struct VersionedMapping
    {
        std::array<int32_t, 3> mVersion{0, 0, 0};
        const ParamItemList* mItemList = nullptr;
        MappingTools::MappingDescriptor mMapping;
    };

    ParameterDescriptor() = default;

    // Number of item texts; 0 without a list.
    std::size_t GetItemCount() const { return mItemList != nullptr ? mItemList->GetItemCount() : 0; }
    // The item list, or the shared empty list.
    const ParamItemList& GetItemList() const { return mItemList != nullptr ? *mItemList : ParamItemList::Empty(); }

    bool HasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on)
    {
        mFlags = on ? ((mFlags | flag) & kFlagMask) : (mFlags & ~flag);
    }
    bool HasMappingRole(uint32_t role) const { return (mMappingRoles & role) != 0; }

    std::string mMidiPrefixName;
    uint32_t mMappingRoles = 0;
    std::string mMappingParamName;
    int32_t mNbMappings = 1;
    int32_t mMappedSlot = -1;
    int32_t mMappingIndex = -1;
    std::string mMappableParamName;
    int32_t mLinkedMasterId = -1; // master assigned by a reversed link action
    bool mHasItems = false;       // values are item indices
    float mRpnScaleFactor = 1.0f;
    const ParamItemList* mItemList = nullptr; // owned by the description
    // Names of the steps a continuous parameter takes in the engine (a wave's name), from its
    // "value-names" list; null for none. Owned by the description.
    const ParamItemList* mValueNames = nullptr;
    std::vector<VersionedMapping> mVersionedMappings;
    ParamValue mDefaultValue = ParamValue::FromFloat(0.5f);
    bool mResetable = false;
    float mResetValue = 0.5f;
    int32_t mHostFlags = kCanAutomate;
    std::string mName; // unique within the description
    std::string mDisplayName;
    std::string mUnit;
    std::string mDescriptionText;
    MappingTools::MappingDescriptor mMapping;
    int32_t mSingleId = -1;
    int32_t mHostUnitId = 0;
    uint32_t mFlags = kDefaultFlags;
    bool mEngineListener = false;
    bool mMayLoseEngineMessages = false;
    bool mHasStream = false;
    int32_t mStreamNumber = -1; // meaningful once mHasStream is set
    int32_t mProcessorIndex = -1;
    std::string mEngineParamName;
    int32_t mEngineParamIndex = -1; // bound by the engine host
    bool mSendToEngine = true;
};
}
