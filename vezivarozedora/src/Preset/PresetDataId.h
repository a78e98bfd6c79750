#pragma once

#include <boost/serialization/version.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora::VeziVarozedOra
{
using TextListMap = std::map<std::string, std::vector<std::string>>;

// Appends the value to the list under the key, making the entry when the key is new.
void AppendToTextListMap(TextListMap& map, const std::string& key, const std::string& value);

// The system clock in whole seconds, as preset writers store it.
uint64_t GetCurrentTimeSeconds();

// The identity and description of one preset: what the database indexes, the browser shows
// and the file path is made of. Archived by value as a member of a preset record; written
// with class version 7, read from version 0 to 9.
class PresetDataId
{
public:
    static constexpr unsigned kWriteVersion = 7;
    static constexpr unsigned kMaxReadVersion = 9;

    PresetDataId() = default;
    PresetDataId(std::string pack, std::string name, std::string type, std::string soundDesigner);

    std::string mName;
    std::string mPack;
    uint32_t mInstrumentId = 0;
    std::string mSoundDesigner;
    std::string mLegacyType = "Unknown";
    std::string mFallbackType = "Custom";
    std::vector<std::string> mLegacyCharacteristics;
    bool mIsFactory = false;
    bool mIsFavorite = false;
    std::string mComment;
    uint64_t mLastSaveTime = 0;
    std::string mVersion;
    int32_t mVariantIndex = -1;
    std::array<uint8_t, 3> mLegacyFlags{};
    int32_t mMode = 0;
    bool mFromHostState = false;
    std::string mHostStateText;
    bool mConvertedToMulti = false;
    bool mConvertedWithParts = false;
    std::vector<int32_t> mProductIds;
    std::string mProductText;
    std::map<std::string, std::string> mMetadata;
    std::vector<std::string> mTags;
    int32_t mPlaylistPreset = 0;
    bool mPlaylistMappingInitialized = false;
    std::string mOriginalPackName;
    std::string mOriginalPresetName;
    uint32_t mInstrumentPart1 = 0;
    uint32_t mInstrumentPart2 = 0;
    int32_t mInstrumentPart1Variant = -1;
    int32_t mInstrumentPart2Variant = -1;
    std::string mTNVersionFirst;
    std::string mTNVersionLast;
    std::string mSubtype;
    std::string mType;
    TextListMap mCharacteristics;
    // In memory only, from the database row: never written to a preset file.
    bool mHideInBrowser = false;
    bool mFileDeleted = false;
    // The panel that edits preset details leaves this identity alone (a preset shown, not owned).
    bool mNoEdit = false;

    // One line describing the preset, as log lines about presets show it.
    std::string ToDebugString() const;

    // Compares what a written preset file must give back; fields that live only in memory,
    // the variant, the metadata map and the product fields are not compared.
    bool operator==(const PresetDataId& other) const;

    // base + "Factory" or "User" + pack + name, with "/" separators. Pack and name are made
    // safe as single path components first (see PresetPath), so the result stays under base.
    std::string GetFullPath(const std::string& baseFolder) const;

    // "preset_name", "type_name" and "instrument_name".
    std::unordered_map<std::string, std::string> GetNamedFields() const;

    // Brings the identity from the older single-level taxonomy to type, sub-type and
    // characteristic categories. A stored variant index beyond a piano row's variants throws
    // std::out_of_range after the changes made so far. Returns true.
    bool NormalizeTypes();

    // The metadata map from the fields that travel in it, and back.
    void RefreshMetadata();
    void RebuildFromMetadata();

    template <class Archive>
    void serialize(Archive& archive, unsigned version);
};
}

BOOST_CLASS_VERSION(Velmora::VeziVarozedOra::PresetDataId, Velmora::VeziVarozedOra::PresetDataId::kWriteVersion)
